#pragma once
// Routes each algebra value node to the materializer operation for its kind and records the built
// value on its algebra node.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;
    class ETMaterializer;
    class ETValueExpr;

    class ETValueExprMaterializer : public AENodeVisitor
    {
    public:
        /// A null materializer raises SEInvalidArgumentException.
        explicit ETValueExprMaterializer(ETMaterializer* in_materializer);

        ~ETValueExprMaterializer() override;

        /// The value built for in_node; a null node raises SEInvalidArgumentException.
        Support::SharedPtr<ETValueExpr> Materialize(AEValueExpr* in_node);

        /// CAST with a format string is refused; every other cast is a scalar function.
        void VisitCastFn(AECastFn* in_node) override;
        void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
        void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
        void VisitAdd(AEAdd* in_node) override;
        void VisitAggrFunction(AEAggrFunction* in_node) override;
        void VisitColumn(AEColumn* in_node) override;
        void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
        void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
        void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
        void VisitDefault(AEDefault* in_node) override;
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

    private:
        ETMaterializer* m_materializer;
        Support::SharedPtr<ETValueExpr> m_etValExpr;
    };
}
}
