#pragma once
// Rewrites the select list and HAVING values of an aggregating query over the aggregation's
// output: an aggregate becomes the proxy column the scope registers it under, an expression the
// query groups by becomes that grouping expression's proxy, and a column of the query that is
// neither is refused. Types are left as they are; only proxies are new.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryValueExpr;
    class AEUnaryValueExpr;
    class AEValueExpr;
    class AEValueList;

    class AEValueExprComposer : public AENodeVisitor
    {
    public:
        /// Replaces every element of in_list, first to last, by its composition; an empty list
        /// throws SEInvalidArgumentException. What was replaced before an error stays replaced.
        static void Compose(AEValueList& io_list, Support::SharedPtr<AEQueryScope> in_scope);

        /// As above, handing the replaced elements to io_replaced, for the caller to release
        /// newest first.
        static void Compose(AEValueList& io_list, Support::SharedPtr<AEQueryScope> in_scope,
                            std::vector<Support::SharedPtr<AEValueExpr>>& io_replaced);

        /// The composition of in_expr: the same node, perhaps with replaced operands, or a proxy.
        static Support::SharedPtr<AEValueExpr> Compose(AEValueExpr& io_expr, Support::SharedPtr<AEQueryScope> in_scope);

        /// The scope must not be empty (assertion).
        explicit AEValueExprComposer(Support::SharedPtr<AEQueryScope> in_scope);

        /// The composition of in_node (not null, assertion).
        Support::SharedPtr<AEValueExpr> Compose(AENode* in_node);

        /// When in_expr's columns all belong to this scope and it groups by in_expr, stores the
        /// grouping expression's proxy as the result and answers true.
        bool CreateEquivalent(AEValueExpr* in_expr);

        void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
        void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
        void VisitAdd(AEAdd* in_node) override;
        void VisitAggrFunction(AEAggrFunction* in_node) override;
        void VisitColumn(AEColumn* in_node) override;
        void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
        void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
        void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
        void VisitDivide(AEDivide* in_node) override;
        void VisitLiteral(AELiteral* in_node) override;
        void VisitIntervalLiteral(AEIntervalLiteral* in_node) override;
        void VisitMultiply(AEMultiply* in_node) override;
        void VisitNegate(AENegate* in_node) override;
        void VisitNull(AENull* in_node) override;
        void VisitParameter(AEParameter* in_node) override;
        void VisitProxyColumn(AEProxyColumn* in_node) override;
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
        /// Arithmetic and negation, down the chain of left operands in a loop.
        void ComposeBinary(AEBinaryValueExpr* in_node);

        void ComposeUnary(AEUnaryValueExpr* in_node);

        void ComposeChain(AEValueExpr* in_top);

        /// The proxy of the grouping expression equivalent to in_expr, when in_owner is this scope.
        Support::SharedPtr<AEValueExpr> GroupingProxy(AEValueExpr* in_expr, AEQueryScope* in_owner);

        void RegisterAggregate(AEValueExpr* in_function);

        void SetResult(AEValueExpr* in_expr);

        void SetResult(Support::SharedPtr<AEValueExpr> in_expr);

        Support::SharedPtr<AEQueryScope> m_queryScope;
        Support::SharedPtr<AEValueExpr> m_composedValueExpr;
    };
}
}
