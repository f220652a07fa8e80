#pragma once
// The relation of a query specification without a FROM clause: no columns, no children, no names.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDummyTable : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        AEDummyTable() {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEDummyTable* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_DUMMY_TABLE; }

        Support::talvo_wstring GetLogString() const override;

        /// 0.
        talvo_uint16 GetColumnCount() const override;

        /// Nothing to pass on.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// Each clears the string.
        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        /// There is no column: an assertion error.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override;

        AEDummyTable* GetAsDummyTable() override { return this; }
        const AEDummyTable* GetAsDummyTable() const override { return this; }

        /// Whether in_another is a dummy table too; it must not be null (an assertion error).
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEDummyTable(const AEDummyTable& in_other);
    };
}
}
