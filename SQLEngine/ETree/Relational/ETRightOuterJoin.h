#pragma once
// A left outer join with its operands swapped: the declared right operand is preserved and read
// in the outer loop, and the columns are still the declared left operand's first.

#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRightOuterJoin : public ETLeftOuterJoin
    {
    public:
        /// A null operand or condition raises SEInvalidArgumentException.
        ETRightOuterJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                         Support::AutoPtr<ETBooleanExpr> in_condition);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNodeType GetNodeType() const override { return ET_NT_RIGHT_OUTER_JOIN; }
        Support::talvo_wstring GetLogString() const override;

    protected:
        ETRelationalExpr* ColumnOperand(talvo_uint16& io_column) override;
        ETRelationalExpr* DataNeededOperand(talvo_uint16& io_column) override;

    private:
        talvo_uint16 m_declaredLeftColumnCount;
    };
}
}
