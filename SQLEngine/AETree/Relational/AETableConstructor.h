#pragma once
// One row of a VALUES list: child 0 is the row, whose values are the node's columns.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AETableConstructor
        : public AEUnaryExprT<AERelationalExpr, AEValueList, Support::AutoPtr<AEValueList>>
    {
    public:
        /// A null row throws SEInvalidArgumentException.
        explicit AETableConstructor(Support::AutoPtr<AEValueList> in_row);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AETableConstructor* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_TABLE_CONSTRUCTOR; }

        Support::talvo_wstring GetLogString() const override;

        /// The row's values; without a row both throw AEInvalidAetException.
        talvo_uint16 GetColumnCount() const override;

        /// The row's value in_column; past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// Every value is computed anyway: nothing to pass on.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        AETableConstructor* GetAsTableConstructor() override { return this; }
        const AETableConstructor* GetAsTableConstructor() const override { return this; }

    private:
        AETableConstructor(const AETableConstructor& in_other) : AEUnaryExprT(in_other) {}
    };
}
}
