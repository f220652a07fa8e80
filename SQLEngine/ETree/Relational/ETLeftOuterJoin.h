#pragma once
// The pairs for which the condition is TRUE, and each left row that has none once, with NULL for
// every right column.

#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETLeftOuterJoin : public ETNestedLoopJoin
    {
    public:
        /// A null operand or condition raises SEInvalidArgumentException.
        ETLeftOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                        Support::AutoPtr<ETBooleanExpr> in_condition);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_LEFT_OUTER_JOIN; }
        Support::talvo_wstring GetLogString() const override;

        /// Whatever the positioning gave, the restored pair is matched when the condition holds
        /// on it.

    protected:
        Step RightMoved(bool in_moved) override;
        /// Whether the restored pair matches.
        void BookmarkReached() override;
        void StartLeftRow() override;
        bool IsNullSide(bool in_isLeftSide) const override { return !in_isLeftSide && !m_leftRowMatched; }
        void ClearState() override;

        bool m_leftRowMatched;
    };
}
}
