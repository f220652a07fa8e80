/*
 * Filters the operand's rows by a condition that the node owns next to the operand. The
 * constructor installs the condition through SetSelectCond, which also makes this node its parent,
 * and TakeSelectCond undoes both. Replacing a condition therefore takes two steps, a take and then
 * a set. In between, the node still reports two children, and child 1 is null. Column and index
 * requests go straight to the operand.
 */
#include "SQLEngine/AETree/Relational/AESelect.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AESelect::AESelect(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEBooleanExpr> in_condition)
    : AEUnaryRelationalExpr(std::move(in_operand))
{
    SetSelectCond(std::move(in_condition));
}

AESelect::AESelect(const AESelect& in_other) : AEUnaryRelationalExpr(in_other)
{
    TALVO_ASSERT(!in_other.m_selectCond.IsNull());
    AECloneOperand(in_other.m_selectCond, m_selectCond, this);
}

AESelect::~AESelect()
{
    AEOperandOwnership<Support::AutoPtr<AEBooleanExpr>>::Dispose(m_selectCond);
}

void AESelect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSelect(this);
}

AESelect* AESelect::Clone() const
{
    return new AESelect(*this);
}

Support::talvo_wstring AESelect::GetLogString() const
{
    return Support::talvo_wstring(L"AESelect");
}

size_t AESelect::GetChildCount() const
{
    return 2;
}

AENode* AESelect::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AESelect::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AESelect::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return m_selectCond.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

talvo_uint16 AESelect::GetColumnCount() const
{
    return PresentOperand().GetColumnCount();
}

DSI::IColumn* AESelect::GetColumn(talvo_uint16 in_column)
{
    return PresentOperand().GetColumn(in_column);
}

const DSIExtIndexMetadataList* AESelect::GetIndexes() const
{
    TALVO_ASSERT(GetOperand());
    return GetOperand()->GetIndexes();
}

Support::AutoPtr<AEBooleanExpr> AESelect::TakeSelectCond()
{
    if (m_selectCond.IsNull())
    {
        SE_THROW_INVALID_OPR("TakeSelectCond");
    }
    // The parent link is cleared while the member still points to the condition; Detach leaves the
    // member null.
    m_selectCond->SetParent(nullptr);
    return Support::AutoPtr<AEBooleanExpr>(m_selectCond.Detach());
}

void AESelect::SetSelectCond(Support::AutoPtr<AEBooleanExpr> in_condition)
{
    if (in_condition.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // A condition in place is not overwritten: it has to be taken out first. As the test comes
    // before the move, the old condition stays attached when this throws.
    if (!m_selectCond.IsNull())
    {
        SE_THROW_INVALID_OPR("SetSelectCond");
    }
    m_selectCond = std::move(in_condition);
    m_selectCond->SetParent(this);
}
}
}
