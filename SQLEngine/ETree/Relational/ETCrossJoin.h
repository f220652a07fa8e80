#pragma once
// Every left row paired with every right row, in left-major order.

#include "SQLEngine/ETree/Relational/ETNestedLoopJoin.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCrossJoin : public ETNestedLoopJoin
    {
    public:
        ETCrossJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_CROSS_JOIN; }
        Support::talvo_wstring GetLogString() const override;

        /// The product of the operands' counts, while both know theirs and it fits in 64 bits.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

    protected:
        Step RightMoved(bool in_moved) override;
    };
}
}
