#pragma once
// Rewrites the outer references of a nested query's values once a clause is built: a reference,
// or a whole expression, that the grouped enclosing query groups by becomes that query's proxy
// column; an aggregate over an enclosing query's columns alone becomes one of that query's
// aggregates; an ungrouped reference into a grouped query is refused; a select-list subquery's
// reference into a query that does not aggregate is recorded with that query's scope.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;
    class AEValueList;

    class AEValueExprOuterRefProcessor : public AENodeVisitor
    {
    public:
        /// Replaces every element of in_list by its processed form; an empty list throws
        /// SEInvalidArgumentException.
        static void Process(AEValueList& io_list, Support::SharedPtr<AEQueryScope> in_scope);

        /// The processed form of in_expr: the same node, perhaps with replaced operands, or a proxy.
        static Support::SharedPtr<AEValueExpr> Process(AEValueExpr& io_expr, Support::SharedPtr<AEQueryScope> in_scope);

        /// The scope must not be empty (assertion).
        explicit AEValueExprOuterRefProcessor(Support::SharedPtr<AEQueryScope> in_scope);

        /// The processed form of in_node (not null, assertion).
        Support::SharedPtr<AEValueExpr> Process(AENode* in_node);

        /// When every column of in_expr resolves in one grouped enclosing scope that groups by
        /// in_expr, stores that scope's proxy for it and answers true.
        bool CreateEquivalent(AEValueExpr* in_expr);

        void VisitAdd(AEAdd* in_node) override;
        void VisitAggrFunction(AEAggrFunction* in_node) override;
        void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
        void VisitColumn(AEColumn* in_node) override;
        void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
        void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
        void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
        void VisitDivide(AEDivide* in_node) override;
        void VisitIntervalLiteral(AEIntervalLiteral* in_node) override;
        void VisitLiteral(AELiteral* in_node) override;
        void VisitMultiply(AEMultiply* in_node) override;
        void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
        void VisitNegate(AENegate* in_node) override;
        void VisitNull(AENull* in_node) override;
        void VisitParameter(AEParameter* in_node) override;
        void VisitRename(AERename* in_node) override;
        void VisitScalarFn(AEScalarFn* in_node) override;
        void VisitSearchedCase(AESearchedCase* in_node) override;
        void VisitSearchedWhenClause(AESearchedWhenClause* in_node) override;
        void VisitSimpleCase(AESimpleCase* in_node) override;
        void VisitSimpleWhenClause(AESimpleWhenClause* in_node) override;
        void VisitSubtract(AESubtract* in_node) override;
        void VisitValueSubQuery(AEValueSubQuery* in_node) override;

        /// SE_ERR_NON_GROUPING_COL naming the node.
        void DefaultVisit(AENode* in_node) override;

    private:
        void SetResult(AEValueExpr* in_expr);

        void SetResult(Support::SharedPtr<AEValueExpr> in_expr);

        template <typename NodeT>
        void ProcessBinary(NodeT* in_node);

        /// Arithmetic and negation, down the chain of left operands in a loop.
        void ProcessChain(AEValueExpr* in_top);

        /// The proxy of in_owner's grouping expression equivalent to in_expr, when in_owner is an
        /// enclosing scope that groups.
        Support::SharedPtr<AEValueExpr> EnclosingGroupingProxy(AEValueExpr* in_expr, AEQueryScope* in_owner);

        void ProcessAggregate(AEValueExpr* in_node, AEValueExpr* in_operand);

        Support::SharedPtr<AEQueryScope> m_queryScope;
        Support::SharedPtr<AEValueExpr> m_processedValExpr;
    };

    /// Whether in_scope is building its HAVING clause, or the select list of an aggregating query.
    bool AEIsGroupedScope(AEQueryScope& in_scope);
}
}
