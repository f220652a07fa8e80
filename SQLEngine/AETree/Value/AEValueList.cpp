/*
 * Presents one list of children both as tree nodes and as columns, keeping no separate column
 * storage. The casts to AEValueExpr rely on that being the list's element type.
 */
#include "SQLEngine/AETree/Value/AEValueList.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
// The copy starts its own reference count, and its typed-members record starts unknown, so the
// search runs afresh.
AEValueList::AEValueList(const AEValueList& in_other)
    : AENodeListT(in_other), DSI::IColumns(), Support::UnsafeSharedObject()
{
}

AEValueList::~AEValueList() {}

void AEValueList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueList(this);
}

AEValueList* AEValueList::Clone() const
{
    return new AEValueList(*this);
}

Support::talvo_wstring AEValueList::GetLogString() const
{
    return Support::talvo_wstring(L"AEValueList");
}

DSI::IColumn* AEValueList::GetColumn(talvo_uint16 in_columnNum) const
{
    // A const list still hands out a mutable column, hence the const_cast; the column is the child
    // itself, not a copy.
    return static_cast<AEValueExpr*>(const_cast<AENode*>(GetChild(in_columnNum)));
}

talvo_uint16 AEValueList::GetColumnCount() const
{
    return Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(GetChildCount()));
}

void AEValueList::LogColumns(Support::ILogger* in_log) const
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        static_cast<const AEValueExpr*>(GetChild(i))->LogColumn(in_log);
    }
}

bool AEValueList::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    // Shallow: (a, b) equals (c, d) here, but not (a).
    return (AE_NT_VALUELIST == in_another->GetNodeType()) && (GetChildCount() == in_another->GetChildCount());
}

bool AEValueList::HasDynamicParameterExpr() const
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        if (static_cast<const AEValueExpr*>(GetChild(i))->HasDynamicParameter())
        {
            return true;
        }
    }
    return false;
}
}
}
