#pragma once
// The engine's materializer: the execution node for each algebra node kind.

#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/Materializer/ETMaterializer.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// Keeps the first specification of each column, whatever the direction of later ones, in
    /// their order.
    void DeduplicateSortSpecs(std::vector<SESortSpec>& io_specs);

    class ETTalvoMaterializer : public ETMaterializer
    {
    public:
        /// A null context fails an assertion.
        explicit ETTalvoMaterializer(DSIExtExecutorContext* in_context);

        ~ETTalvoMaterializer() override;

        ETBooleanExpr* MaterializeAnd(AEAnd* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeBooleanValue(AEBooleanValueExpr* in_node) override;
        ETBooleanExpr* MaterializeBooleanTrue(AEBooleanTrue* in_node) override;
        ETBooleanExpr* MaterializeComparison(AEComparison* in_node) override;
        ETBooleanExpr* MaterializeExistsPredicate(AEExistsPredicate* in_node) override;
        ETBooleanExpr* MaterializeInPredicate(AEInPredicate* in_node) override;
        ETBooleanExpr* MaterializeLikePredicate(AELikePredicate* in_node) override;
        ETBooleanExpr* MaterializeNot(AENot* in_node) override;
        ETBooleanExpr* MaterializeNullPredicate(AENullPredicate* in_node) override;
        ETBooleanExpr* MaterializeOr(AEOr* in_node) override;
        ETBooleanExpr* MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node) override;
        ETRelationalExpr* MaterializeAggregate(AEAggregate* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeDistinct(AEDistinct* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeExcept(AEExcept* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeIntersect(AEIntersect* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeJoin(AEJoin* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeProject(AEProject* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeSelect(AESelect* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeSort(AESort* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeSubQuery(AESubQuery* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeTable(AETable* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeTableConstructor(AETableConstructor* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeTop(AETop* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeTopNSort(AETopNSort* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeUnion(AEUnion* in_node, IPushDownContainer* in_container) override;
        ETRelationalExpr* MaterializeUnpivot(AEUnpivot* in_node) override;
        ETRelationalExpr* MaterializeInsertionTable(AEInsertionTable* in_node, IPushDownContainer* in_container) override;
        Support::SharedPtr<ETValueExpr> MaterializeAdd(AEAdd* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeAggrFunction(AEAggrFunction* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeColumn(AEColumn* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeCustomAggregateFn(AECustomAggregateFn* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeCustomScalarFn(AECustomScalarFn* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeDefault(AEDefault* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeDivide(AEDivide* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeLiteral(AELiteral* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeIntervalLiteral(AEIntervalLiteral* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeMultiply(AEMultiply* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeNativeValue(AENativeValueExpr* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeNegate(AENegate* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeNull(AENull* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeParameter(AEParameter* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeProxyColumn(AEProxyColumn* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeRename(AERename* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeScalarFn(AEScalarFn* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeSearchedCase(AESearchedCase* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeSearchedWhenClause(AESearchedWhenClause* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeSimpleCase(AESimpleCase* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeSimpleWhenClause(AESimpleWhenClause* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeSubtract(AESubtract* in_node) override;
        Support::SharedPtr<ETValueExpr> MaterializeValueSubQuery(AEValueSubQuery* in_node) override;
        ETRelationalExpr* MaterializeProcedure(AEProcedure* in_node) override;
        ETSetClause* MaterializeSetClause(AESetClause* in_node) override;
    };
}
}
