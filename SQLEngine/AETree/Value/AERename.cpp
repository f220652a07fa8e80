#include "SQLEngine/AETree/Value/AERename.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AERename::AERename(const Support::talvo_wstring& in_name, Support::SharedPtr<AEValueExpr> in_operand)
    : AEUnaryExprT(std::move(in_operand))
{
    const AEValueExpr* operand = GetOperand();
    Support::AutoPtr<DSI::DSIColumnMetadata> columnMetadata(operand->GetColumnMetadata()->Clone());
    columnMetadata->m_name = in_name;
    columnMetadata->m_label = in_name;
    columnMetadata->m_unnamed = false;
    // A copy, not a forward to the operand: a chain of renames answers without recursion.
    SetColumnMetadata(operand->GetMetadata()->Clone(), std::move(columnMetadata));
}

AERename::AERename(const AERename& in_other) : AEUnaryExprT(in_other)
{
}

void AERename::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitRename(this);
}

AERename* AERename::Clone() const
{
    return new AERename(*this);
}

Support::talvo_wstring AERename::GetLogString() const
{
    return Support::talvo_wstring(L"AERename");
}

bool AERename::IsEqual(const AENode* in_another) const
{
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    Support::talvo_wstring mine;
    Support::talvo_wstring theirs;
    GetName(mine);
    static_cast<const AERename*>(in_another)->GetName(theirs);
    return mine == theirs;
}
}
}
