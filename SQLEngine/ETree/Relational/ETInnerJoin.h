#pragma once
// The pairs of left and right rows for which the condition is TRUE, in left-major order.

#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETInnerJoin : public ETNestedLoopJoin
    {
    public:
        /// A null operand or condition raises SEInvalidArgumentException.
        ETInnerJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                    Support::AutoPtr<ETBooleanExpr> in_condition);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_INNER_JOIN; }
        Support::talvo_wstring GetLogString() const override;

    protected:
        Step RightMoved(bool in_moved) override;
    };
}
}
