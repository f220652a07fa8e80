/*
 * Presents the operand's rows in the order of a key list, which the node owns and checks once, at
 * construction. The restricted column count decides how many leading operand columns are visible,
 * and both GetColumnCount and GetColumn follow it. Comparison looks at the node's own settings and
 * does not descend into the operand.
 */
#include "SQLEngine/AETree/Relational/AESort.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AESemantics.h"

namespace Talvo
{
namespace SQLEngine
{
AESort::AESort(Support::AutoPtr<AERelationalExpr> in_operand,
               Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
               talvo_uint16 in_restrictedColCount)
    : AEUnaryRelationalExpr(std::move(in_operand)),
      m_sortSpecs(std::move(in_sortSpecs)),
      m_restrictedColCount(in_restrictedColCount)
{
    // GetSortSpecs, IsEqual and the copy constructor dereference the list without a test, so a
    // null one must not get past this point.
    if (m_sortSpecs.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // The operand is asked directly, because this node's own GetColumnCount would return the
    // restricted count and the comparison would prove nothing.
    TALVO_ASSERT_MSG(in_restrictedColCount <= GetOperand()->GetColumnCount(), "%s",
                     "in_restrictedColCount <= m_operand->GetColumnCount()");
    AESemantics::ValidateSortNode(this);
}

AESort::AESort(const AESort& in_other)
    : AEUnaryRelationalExpr(in_other),
      m_sortSpecs(new std::vector<SESortSpec>(*in_other.m_sortSpecs)),
      m_restrictedColCount(in_other.m_restrictedColCount)
{
}

void AESort::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSort(this);
}

AESort* AESort::Clone() const
{
    return new AESort(*this);
}

Support::talvo_wstring AESort::GetLogString() const
{
    return Support::talvo_wstring(L"AESort");
}

talvo_uint16 AESort::GetColumnCount() const
{
    // Zero stands for no restriction. Over an operand of 5 columns, a count of 3 gives 3 and a
    // count of 0 gives 5.
    if (0 != m_restrictedColCount)
    {
        return m_restrictedColCount;
    }
    return PresentOperand().GetColumnCount();
}

DSI::IColumn* AESort::GetColumn(talvo_uint16 in_column)
{
    AERelationalExpr& operand = PresentOperand();
    // Checked against the visible count, not the operand's: with 3 of 5 columns shown, index 3
    // throws although the operand has such a column.
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return operand.GetColumn(in_column);
}

bool AESort::IsEqual(const AENode* in_another) const
{
    if (!AENode::IsEqual(in_another))
    {
        return false;
    }
    const AESort& other = static_cast<const AESort&>(*in_another);
    if ((m_restrictedColCount != other.m_restrictedColCount) || (m_sortSpecs->size() != other.m_sortSpecs->size()))
    {
        return false;
    }
    // Keys are compared position by position, so the same keys in another order make a different
    // sort. The equal sizes tested above keep the index valid for both lists.
    for (size_t i = 0; i < m_sortSpecs->size(); ++i)
    {
        const SESortSpec& mine = (*m_sortSpecs)[i];
        const SESortSpec& theirs = (*other.m_sortSpecs)[i];
        if ((mine.m_column != theirs.m_column) || (mine.m_isAscending != theirs.m_isAscending))
        {
            return false;
        }
    }
    return true;
}
}
}
