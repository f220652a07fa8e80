#pragma once
// Builds a whole query expression: a query specification, a sorted subquery, a native query, a
// VALUES list, a set operation or a WITH query, in the caller's scope or in a new child scope, and
// tells whether the query refers to an enclosing one.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEWithClause;
    class PSNonTerminalParseNode;

    class AERelationalExprBuilder : public AEBuilderBaseT<AERelationalExpr, Support::AutoPtr<AERelationalExpr>>
    {
    public:
        /// With in_newScope each query specification built here gets a child scope of in_scope
        /// (a subquery); without, it uses in_scope itself. An empty scope throws
        /// SEInvalidArgumentException.
        AERelationalExprBuilder(Support::SharedPtr<AEQueryScope> in_scope, bool in_newScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// Build for a subquery used as a value or in a predicate: it names no column of the
        /// statement, so its select lists may hold unnamed expressions even where the enclosing
        /// query's may not (CREATE TABLE ... AS SELECT without a column list).
        Support::AutoPtr<AERelationalExpr> BuildExpressionSubQuery(PSParseNode* in_node);

        /// After Build: whether the query refers to columns of an enclosing query.
        bool IsQueryCorrelated() const { return m_isCorrelated; }

    private:
        void BuildSelectStatement(PSNonTerminalParseNode* in_node);
        void BuildSortedSelectStatement(PSNonTerminalParseNode* in_node);
        void BuildNativeQuery(PSNonTerminalParseNode* in_node);
        void BuildCommonTableExprScope(PSNonTerminalParseNode* in_node);
        void BuildWithClauseElement(PSParseNode* in_node, const Support::SharedPtr<AEQueryScope>& in_scope,
                                    AEWithClause& io_withClause);

        Support::SharedPtr<AEQueryScope> QueryScope() const;

        bool m_isNewScope;
        bool m_isCorrelated;
    };
}
}
