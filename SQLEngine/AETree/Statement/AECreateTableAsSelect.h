#pragma once
// CREATE TABLE ... AS query: the name of the table, the column names listed after it (empty when
// none) and the query, its one operand.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AECreateTableAsSelect : public AEUnaryExprT<AERowCountStatement, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// The schema comes before the catalog. A null query throws SEInvalidArgumentException.
        AECreateTableAsSelect(const Support::talvo_wstring& in_schema, const Support::talvo_wstring& in_catalog,
                              const Support::talvo_wstring& in_table, const std::vector<Support::talvo_wstring>& in_columns,
                              Support::AutoPtr<AERelationalExpr> in_query);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly; a failed validation destroys the copy and passes
        /// the exception on.
        AECreateTableAsSelect* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_CREATE_TABLE_AS_SELECT; }

        Support::talvo_wstring GetLogString() const override;

        AECreateTableAsSelect* GetAsCreateTableAsSelect() override { return this; }
        const AECreateTableAsSelect* GetAsCreateTableAsSelect() const override { return this; }

        /// CREATE TABLE.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        const Support::talvo_wstring& GetCatalogName() const { return m_catalogName; }

        const Support::talvo_wstring& GetSchemaName() const { return m_schemaName; }

        const Support::talvo_wstring& GetTableName() const { return m_tableName; }

        /// The column names, in order.
        const std::vector<Support::talvo_wstring>& GetColumns() const { return m_columnNames; }

    private:
        AECreateTableAsSelect(const AECreateTableAsSelect& in_other);

        Support::talvo_wstring m_catalogName;
        Support::talvo_wstring m_schemaName;
        Support::talvo_wstring m_tableName;
        std::vector<Support::talvo_wstring> m_columnNames;
    };
}
}
