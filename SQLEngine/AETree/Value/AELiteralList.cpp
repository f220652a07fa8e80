#include "SQLEngine/AETree/Value/AELiteralList.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
AELiteralList::AELiteralList(Support::SharedPtr<PSLiteralValues> in_values, bool in_isWide)
    : m_values(std::move(in_values)), m_isWide(in_isWide)
{
    if (m_values.IsNull() || (0 == m_values->GetCount()))
    {
        SE_THROW_INVALID_ARG();
    }
}

AELiteralList::AELiteralList(const AELiteralList& in_other)
    : AETerminalExprT(in_other), m_values(in_other.m_values), m_isWide(in_other.m_isWide)
{
}

void AELiteralList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLiteralList(this);
}

AELiteralList* AELiteralList::Clone() const
{
    return new AELiteralList(*this);
}

Support::talvo_wstring AELiteralList::GetLogString() const
{
    return Support::talvo_wstring("AELiteralList: " + std::to_string(GetCount()) + " literals");
}

bool AELiteralList::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_LITERALLIST != in_another->GetNodeType())
    {
        return false;
    }
    const AELiteralList& other = *static_cast<const AELiteralList*>(in_another);
    if ((m_values.Get() == other.m_values.Get()) || (*m_values == *other.m_values))
    {
        return m_isWide == other.m_isWide;
    }
    if ((GetCount() != other.GetCount()) || (m_isWide != other.m_isWide))
    {
        return false;
    }
    for (size_t i = 0; i < GetCount(); ++i)
    {
        if (!MakeValue(i)->IsEqual(other.MakeValue(i).Get()))
        {
            return false;
        }
    }
    return true;
}

Support::AutoPtr<AEValueExpr> AELiteralList::MakeValue(size_t in_index) const
{
    if (IsNull(in_index))
    {
        return Support::AutoPtr<AEValueExpr>(new AENull());
    }
    Support::AutoPtr<AELiteral> literal = MakeLiteral(in_index);
    if (!IsNegated(in_index))
    {
        return Support::AutoPtr<AEValueExpr>(literal.Detach());
    }
    return Support::AutoPtr<AEValueExpr>(new AENegate(Support::SharedPtr<AEValueExpr>(literal.Detach())));
}

Support::AutoPtr<AELiteral> AELiteralList::MakeLiteral(size_t in_index) const
{
    if (IsNull(in_index))
    {
        SE_THROW_INVALID_ARG();
    }
    // Under a minus sign the literal is typed as a signed value; its text keeps no sign.
    return Support::AutoPtr<AELiteral>(new AELiteral(m_values->GetKind(in_index), m_values->GetText(in_index),
                                                     m_isWide, !IsNegated(in_index)));
}

Support::AutoPtr<AEValueList> AELiteralList::MakeValueList() const
{
    Support::AutoPtr<AEValueList> list(new AEValueList());
    for (size_t i = 0; i < GetCount(); ++i)
    {
        list->AddNode(Support::SharedPtr<AEValueExpr>(MakeValue(i).Detach()));
    }
    return list;
}
}
}
