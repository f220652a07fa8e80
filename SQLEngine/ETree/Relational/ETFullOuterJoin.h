#pragma once
// The pairs for which the condition is TRUE, each left row without one extended with NULLs, and
// then each right row that matched no left row, with NULL for every left column. One flag a right
// row remembers which right rows matched.

#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETFullOuterJoin : public ETNestedLoopJoin
    {
    public:
        /// A null operand or condition raises SEInvalidArgumentException.
        ETFullOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                        Support::AutoPtr<ETBooleanExpr> in_condition);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_FULL_OUTER_JOIN; }
        Support::talvo_wstring GetLogString() const override;

        /// Whatever the positioning gave, the restored row has a right part when the condition
        /// holds on it.

    protected:
        /// The right-only pass once the left operand ended.
        Step Resume() override;
        Step RightMoved(bool in_moved) override;
        /// Whether the restored pair matches.
        void BookmarkReached() override;
        void StartLeftRow() override;
        Step LeftEnded() override;
        bool IsNullSide(bool in_isLeftSide) const override { return in_isLeftSide ? m_rightOnly : !m_hasRightPart; }
        void ClearState() override;
        /// The flags are sized from the right operand's row count, 1000 when it tells none.
        void Opened() override;

    private:
        void CoverPosition(size_t in_entries);

        talvo_int64 m_rightPosition;
        std::vector<talvo_uint8> m_rightMatched;
        bool m_hasRightPart;
        bool m_rightOnly;
    };
}
}
