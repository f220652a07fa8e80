/*
 * Reuses the left outer join by giving it the operands in swapped order, then undoes the swap
 * wherever a column number is mapped to an operand. In this class m_leftOperand is therefore the
 * declared right operand, and m_rightOperand the declared left one.
 */
#include "SQLEngine/ETree/Relational/ETRightOuterJoin.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETRightOuterJoin::ETRightOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                                   Support::AutoPtr<ETBooleanExpr> in_condition)
    : ETLeftOuterJoin(std::move(in_right), std::move(in_left), std::move(in_condition)),
      m_declaredLeftColumnCount(static_cast<talvo_uint16>(GetColumnCount() - m_leftOperand->GetColumnCount()))
{
}

void ETRightOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitRightOuterJoin(this);
}

Support::talvo_wstring ETRightOuterJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETRightOuterJoin");
}

ETRelationalExpr* ETRightOuterJoin::ColumnOperand(talvo_uint16& io_column)
{
    // The declared left operand is the right child here.
    if (io_column < m_declaredLeftColumnCount)
    {
        return m_rightOperand.Get();
    }
    // Renumbers the column for its operand: with 3 declared left columns, output column 4 becomes
    // column 1.
    io_column = static_cast<talvo_uint16>(io_column - m_declaredLeftColumnCount);
    return m_leftOperand.Get();
}

ETRelationalExpr* ETRightOuterJoin::DataNeededOperand(talvo_uint16& io_column)
{
    if (io_column < m_rightOperand->GetColumnCount())
    {
        return m_rightOperand.Get();
    }
    // The range is checked before renumbering, so a caller's column number is unchanged when this
    // raises: with 5 columns in all, 5 is refused.
    if (io_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    io_column = static_cast<talvo_uint16>(io_column - m_declaredLeftColumnCount);
    return m_leftOperand.Get();
}
}
}
