/*
 * Adds a FORMAT text to the scalar function node and leaves name, arguments and types to the base
 * class. The text takes part in copying, logging and comparison, so two casts that differ only in
 * it are different nodes. It can be replaced after construction.
 */
#include "SQLEngine/AETree/Value/AECastFn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
AECastFn::AECastFn(const Support::talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                   Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                   Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata, Support::AutoPtr<AEValueList> in_arguments,
                   std::vector<Support::SqlTypeMetadata*>& io_expectedArgMetadata,
                   const Support::talvo_wstring& in_formatString)
    : AEScalarFn(in_scalarFnName, in_scalarFnID, std::move(in_metadata), std::move(in_columnMetadata),
                 std::move(in_arguments), io_expectedArgMetadata),
      m_formatString(in_formatString)
{
}

// The base copy constructor copies the call itself; only the text is added here.
AECastFn::AECastFn(const AECastFn& in_other) : AEScalarFn(in_other), m_formatString(in_other.m_formatString) {}

void AECastFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCastFn(this);
}

AECastFn* AECastFn::Clone() const
{
    return new AECastFn(*this);
}

Support::talvo_wstring AECastFn::GetLogString() const
{
    Support::talvo_wstring text(L"AECastFn: ");
    // A NULL and an empty text both log as the bare prefix.
    if (!m_formatString.IsNull() && (0 < m_formatString.GetLength()))
    {
        text += Support::talvo_wstring(L"FORMAT: \"");
        // Works on a copy and doubles inner quotes: a"b is logged as FORMAT: "a""b".
        Support::talvo_wstring format(m_formatString);
        text += format.Replace(Support::talvo_wstring(L"\""), Support::talvo_wstring(L"\"\""));
        text += Support::talvo_wstring(L"\"");
    }
    return text;
}

bool AECastFn::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    // The node type is tested first, because the static_cast below relies on it.
    return (AE_NT_VX_CAST_FN == in_another->GetNodeType()) && AEScalarFn::IsEqual(in_another) &&
           (m_formatString == static_cast<const AECastFn*>(in_another)->m_formatString);
}

void AECastFn::SetFormatString(const Support::talvo_wstring& in_formatString)
{
    m_formatString = in_formatString;
}
}
}
