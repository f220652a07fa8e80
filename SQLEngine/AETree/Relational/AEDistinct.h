#pragma once
// SELECT DISTINCT: the operand's rows without duplicates, in the operand's columns.

#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDistinct : public AEUnaryRelationalExpr
    {
    public:
        /// A null operand throws SEInvalidArgumentException.
        explicit AEDistinct(Support::AutoPtr<AERelationalExpr> in_operand);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEDistinct* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_DISTINCT; }

        Support::talvo_wstring GetLogString() const override;

        /// The operand's; without an operand both throw AEInvalidAetException.
        talvo_uint16 GetColumnCount() const override;
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AEDistinct* GetAsDistinct() override { return this; }
        const AEDistinct* GetAsDistinct() const override { return this; }

    private:
        AEDistinct(const AEDistinct& in_other) : AEUnaryRelationalExpr(in_other) {}
    };
}
}
