#pragma once
// A subquery as a named relation: child 0 is its query, whose columns it presents under its
// correlation name. It knows whether it is correlated and in which clause it stands.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The clause of a subquery that stands in none: that of EXISTS or IN, or a common table
    /// expression's body.
    constexpr AEQSClauseType AE_QS_NO_CLAUSE = static_cast<AEQSClauseType>(-1);

    class AESubQuery
        : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// An uncorrelated subquery without a name, in no clause (as of EXISTS or IN). A null
        /// query throws SEInvalidArgumentException.
        explicit AESubQuery(Support::AutoPtr<AERelationalExpr> in_query);

        /// Named in_name; in_clause is where it stands. A null query throws
        /// SEInvalidArgumentException.
        AESubQuery(Support::AutoPtr<AERelationalExpr> in_query, const Support::talvo_wstring& in_name,
                   bool in_isCorrelated, AEQSClauseType in_clause);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESubQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_SUBQUERY; }

        /// "AESubQuery: " and the correlation name.
        Support::talvo_wstring GetLogString() const override;

        talvo_uint16 GetColumnCount() const override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// Uncorrelated, the whole query may be cached; correlated, only the tables in it, as the
        /// query runs again for each outer row.
        void EvaluateUseCaching() override;

        AESubQuery* GetAsSubQuery() override { return this; }
        const AESubQuery* GetAsSubQuery() const override { return this; }

        /// Empty: a subquery belongs to no catalog or schema.
        void GetCatalogName(Support::talvo_wstring& out_catalogName) override;
        void GetSchemaName(Support::talvo_wstring& out_schemaName) override;

        /// The correlation name.
        void GetTableName(Support::talvo_wstring& out_tableName) override;

        /// The query's column.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override;

        bool IsCorrelated() const { return m_isCorrelated; }

        bool IsInFromClause() const { return AE_QS_FROM == m_clauseType; }
        bool IsInUnpivotClause() const { return AE_QS_UNPIVOT == m_clauseType; }
        bool IsInPivotClause() const { return AE_QS_PIVOT == m_clauseType; }

    private:
        AESubQuery(const AESubQuery& in_other);

        bool m_isCorrelated;
        AEQSClauseType m_clauseType;
    };
}
}
