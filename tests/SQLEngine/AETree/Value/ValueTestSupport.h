#pragma once
// For the value-node tests: a value with the column metadata of the test's choosing, a named
// relation over such values, and an execution-tree relation of a given node type whose output
// columns are values too.

#include "../AETreeTestNodes.h"

#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "../../ETree/InertRelation.h"

#include <utility>
#include <vector>

namespace AETreeTest
{
    /// A column of a table: type, names and flags as given.
    class DescribedValueBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        DescribedValueBase(talvo_int16 in_sqlType, AutoPtr<DSI::DSIColumnMetadata> in_column)
        {
            SetColumnMetadata(Types().CreateNewSqlTypeMetadata(in_sqlType), std::move(in_column));
        }
        DescribedValueBase(const DescribedValueBase& in_other) : AETerminalExprT(in_other) {}
    };
    typedef Counted<DescribedValueBase, AE_NT_VX_NATIVE> DescribedValue;

    /// Column metadata named in_name of table in_table, not nullable unless said.
    inline AutoPtr<DSI::DSIColumnMetadata> ColumnMetadata(const char* in_name, const char* in_table,
                                                          DSI::DSINullable in_nullable = DSI::DSI_NO_NULLS)
    {
        AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
        column->m_name = Support::talvo_wstring(in_name);
        column->m_label = Support::talvo_wstring(in_name);
        column->m_tableName = Support::talvo_wstring(in_table);
        column->m_nullable = in_nullable;
        column->m_unnamed = false;
        return column;
    }

    /// A named relation with catalog, schema and table names over columns of its own: a copy
    /// copies them, so a source's columns die with the source.
    class NamedColumnsBase : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        NamedColumnsBase(const char* in_catalog, const char* in_schema, const char* in_table,
                         std::vector<SharedPtr<AEValueExpr>> in_columns)
            : m_catalog(in_catalog), m_schema(in_schema), m_table(in_table), m_columns(std::move(in_columns))
        {
        }

        NamedColumnsBase(const NamedColumnsBase& in_other)
            : AETerminalExprT(in_other), m_catalog(in_other.m_catalog), m_schema(in_other.m_schema), m_table(in_other.m_table)
        {
            for (const SharedPtr<AEValueExpr>& column : in_other.m_columns)
            {
                m_columns.emplace_back(column->Clone());
            }
            RebaseRenamedColumnsAfterClone();
        }

        talvo_uint16 GetColumnCount() const override { return static_cast<talvo_uint16>(m_columns.size()); }

        void SetDataNeeded(talvo_uint16, bool) override {}

        void GetCatalogName(Support::talvo_wstring& out_name) override { out_name = m_catalog; }

        void GetSchemaName(Support::talvo_wstring& out_name) override { out_name = m_schema; }

        void GetTableName(Support::talvo_wstring& out_name) override { out_name = m_table; }

        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override { return m_columns.at(in_index).Get(); }

        Support::talvo_wstring m_catalog;
        Support::talvo_wstring m_schema;
        Support::talvo_wstring m_table;
        std::vector<SharedPtr<AEValueExpr>> m_columns;
    };
    typedef Counted<NamedColumnsBase, AE_NT_RX_TABLE> NamedColumns;

    /// Table in_table with one column of each given name, all INTEGER and not nullable.
    inline AutoPtr<NamedColumns> MakeNamedColumns(const char* in_table, const std::vector<const char*>& in_names)
    {
        std::vector<SharedPtr<AEValueExpr>> columns;
        for (const char* name : in_names)
        {
            columns.emplace_back(new DescribedValue(SQL_INTEGER, ColumnMetadata(name, in_table)));
        }
        return AutoPtr<NamedColumns>(new NamedColumns("", "", in_table, std::move(columns)));
    }

    /// An execution node of a given type whose output columns are nullable DOUBLE values.
    class ExecutionNode : public ETreeTest::InertRelation
    {
    public:
        ExecutionNode(ETNodeType in_type, size_t in_columns) : m_type(in_type)
        {
            for (size_t i = 0; i < in_columns; ++i)
            {
                m_columns.emplace_back(new DescribedValue(SQL_DOUBLE, ColumnMetadata("joined", "join", DSI::DSI_NULLABLE)));
            }
        }

        ETNodeType GetNodeType() const override { return m_type; }

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.at(in_column).Get(); }

        ETNodeType m_type;
        std::vector<SharedPtr<AEValueExpr>> m_columns;
    };
}
