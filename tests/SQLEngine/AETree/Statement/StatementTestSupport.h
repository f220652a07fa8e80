#pragma once
// For the statement tests: a statement over one relational operand, dynamic parameters, and
// stand-ins for execution nodes, which the algebra nodes only point at.

#include "../ParameterTestSupport.h"
#include "../Relational/RelationalTestSupport.h"
#include "../Value/ValueTestSupport.h"

#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <memory>

namespace StatementTest
{
    using namespace RelationalTest;

    /// A statement of no particular kind over one relational operand.
    class PlainStatement : public AEUnaryExprT<AEStatement, AERelationalExpr, AutoPtr<AERelationalExpr>>
    {
    public:
        explicit PlainStatement(AutoPtr<AERelationalExpr> in_operand) : AEUnaryExprT(std::move(in_operand)) {}
        PlainStatement(const PlainStatement& in_other) : AEUnaryExprT(in_other) {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        PlainStatement* Clone() const override { return new PlainStatement(*this); }
        AENodeType GetNodeType() const override { return AE_NT_STMT_QUERY; }
        talvo_wstring GetLogString() const override { return talvo_wstring(L"PlainStatement"); }
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::SELECT_CURSOR; }
    };

    /// A named table with the given columns.
    inline ColumnTable* NamedTable(const char* in_name, const std::vector<ColumnSpec>& in_columns)
    {
        return new ColumnTable(in_name, in_columns);
    }

    /// A table reference over a data-engine table of catalog c and schema s. Unlike the named
    /// table above, the clone validator walks it, as it walks every node class it knows.
    inline AETable* EngineTable(const char* in_name, const std::vector<TalvoTest::TableDescription::Column>& in_columns)
    {
        return new AETable(TalvoTest::TableResultSetDouble::Make(TalvoTest::TableDescription{"c", "s", in_name, in_columns}));
    }

    /// SET column i = value, for each pair, over columns of in_table.
    inline AutoPtr<AESetClauseList> SetsOf(AETable& in_table,
                                           const std::vector<std::pair<talvo_uint16, SharedPtr<AEValueExpr>>>& in_sets)
    {
        AutoPtr<AESetClauseList> list(new AESetClauseList());
        for (const auto& set : in_sets)
        {
            SharedPtr<AEColumn> column(new AEColumn(&in_table, set.first));
            list->AddNode(SharedPtr<AESetClause>(new AESetClause(column, set.second)));
        }
        return list;
    }

    /// Execution nodes for the links the materializer sets. An execution value expression is
    /// only declared, so its stand-in is memory of its own: once freed, a read through a link
    /// left behind is a use after free.
    class ExecutionNodes
    {
    public:
        ETRelationalExpr* Relation(ETNodeType in_type)
        {
            m_relations.emplace_back(new ExecutionNode(in_type, 8));
            return m_relations.back().get();
        }

        SEMaterializedValue* Value()
        {
            m_values.emplace_back(new char[64]);
            return reinterpret_cast<SEMaterializedValue*>(m_values.back().get());
        }

        void DestroyAll()
        {
            m_relations.clear();
            m_values.clear();
        }

    private:
        std::vector<std::unique_ptr<ExecutionNode>> m_relations;
        std::vector<std::unique_ptr<char[]>> m_values;
    };
}
