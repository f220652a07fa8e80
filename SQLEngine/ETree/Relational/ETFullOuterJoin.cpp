/*
 * Makes two kinds of pass over the right operand, steered by the Step values its overrides return.
 * While left rows last, RightMoved() counts the right position and flags it when the pair
 * satisfies the condition; LeftEnded() then rewinds the right operand, and RightMoved() returns
 * the positions left unflagged. Flags are found by position alone, so the right operand must give
 * its rows in the same order on each pass.
 */
#include "SQLEngine/ETree/Relational/ETFullOuterJoin.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_uint64 UNKNOWN_RIGHT_ROWS = 1000;
}

ETFullOuterJoin::ETFullOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                                 Support::AutoPtr<ETBooleanExpr> in_condition)
    : ETNestedLoopJoin(std::move(in_left), std::move(in_right), std::move(in_condition), false),
      m_rightPosition(-1),
      m_hasRightPart(false),
      m_rightOnly(false)
{
}

void ETFullOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitFullOuterJoin(this);
}

Support::talvo_wstring ETFullOuterJoin::GetLogString() const
{
    return Support::talvo_wstring(L"ETFullOuterJoin");
}

void ETFullOuterJoin::Opened()
{
    talvo_uint64 rows = 0;
    if (!m_rightOperand->GetRowCount(rows))
    {
        rows = UNKNOWN_RIGHT_ROWS;
    }
    m_rightMatched.clear();
    m_rightMatched.reserve(static_cast<size_t>(rows));
    m_rightMatched.resize(static_cast<size_t>(rows), 0);
}

void ETFullOuterJoin::BookmarkReached()
{
    m_hasRightPart = ConditionHolds();
}

void ETFullOuterJoin::CoverPosition(size_t in_entries)
{
    if (m_rightMatched.size() < in_entries)
    {
        m_rightMatched.resize(in_entries, 0);
    }
}

ETNestedLoopJoin::Step ETFullOuterJoin::Resume()
{
    return m_rightOnly ? Step::NEED_RIGHT : ETNestedLoopJoin::Resume();
}

ETNestedLoopJoin::Step ETFullOuterJoin::RightMoved(bool in_moved)
{
    if (m_rightOnly)
    {
        // The right rows that matched no left row, NULL for the left columns.
        if (!in_moved)
        {
            return Step::END;
        }
        const size_t position = static_cast<size_t>(++m_rightPosition);
        // A position past the flags was never matched, so it counts as unmatched. With flags {1,
        // 0}, position 0 is skipped, while positions 1 and 2 are returned.
        return ((position >= m_rightMatched.size()) || (0 == m_rightMatched[position])) ? Step::ROW : Step::NEED_RIGHT;
    }
    if (in_moved)
    {
        const size_t position = static_cast<size_t>(++m_rightPosition);
        if (!ConditionHolds())
        {
            return Step::NEED_RIGHT;
        }
        m_hasRightPart = true;
        CoverPosition(position + 1);
        m_rightMatched[position] = 1;
        return Step::ROW;
    }
    // The right rows are used up for this left row. If none matched, m_hasRightPart is still
    // false, so the left row is returned once with NULL on the right.
    m_needsLeftRow = true;
    CoverPosition(static_cast<size_t>(m_rightPosition + 1));
    return m_hasRightPart ? Step::NEED_LEFT : Step::ROW;
}

void ETFullOuterJoin::StartLeftRow()
{
    ETNestedLoopJoin::StartLeftRow();
    m_rightPosition = -1;
    m_hasRightPart = false;
}

ETNestedLoopJoin::Step ETFullOuterJoin::LeftEnded()
{
    m_rightOnly = true;
    // Right columns must read from the operand in this pass; only the left side is NULL, through
    // m_rightOnly.
    m_hasRightPart = true;
    m_rightOperand->Reset();
    m_rightPosition = -1;
    return Step::NEED_RIGHT;
}

void ETFullOuterJoin::ClearState()
{
    ETNestedLoopJoin::ClearState();
    m_hasRightPart = false;
    m_rightOnly = false;
    m_rightPosition = -1;
    // Every pass starts with no right row matched.
    std::fill(m_rightMatched.begin(), m_rightMatched.end(), 0);
}
}
}
