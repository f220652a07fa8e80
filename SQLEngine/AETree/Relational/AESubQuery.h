#pragma once
// A subquery as a named relation: child 0 is its query, whose columns it presents under its
// correlation name.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESubQuery
        : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        explicit AESubQuery(Support::AutoPtr<AERelationalExpr> in_query);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESubQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_SUBQUERY; }

        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        AESubQuery* GetAsSubQuery() override { return this; }
        const AESubQuery* GetAsSubQuery() const override { return this; }

        /// Empty: a subquery belongs to no catalog or schema.
        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;

        /// The correlation name.
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        /// The query's column.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override;

    private:
        AESubQuery(const AESubQuery& in_other);
    };
}
}
