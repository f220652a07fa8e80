#pragma once
// Routes each algebra relational node to the materializer operation for its kind, with the
// push-down container of the operator above.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERelationalExpr;
    class ETMaterializer;
    class ETRelationalExpr;
    class IPushDownContainer;

    class ETRelationalExprMaterializer : public AENodeVisitor
    {
    public:
        /// A null materializer raises SEInvalidArgumentException; the container may be null.
        ETRelationalExprMaterializer(ETMaterializer* in_materializer, IPushDownContainer* in_container);

        ~ETRelationalExprMaterializer() override;

        /// The operator built for in_node, owned by the caller; a null node raises
        /// SEInvalidArgumentException.
        ETRelationalExpr* Materialize(AERelationalExpr* in_node);

        void VisitAggregate(AEAggregate* in_node) override;
        void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
        void VisitCommonTableExprScope(AECommonTableExprScope* in_node) override;
        void VisitCrossJoin(AECrossJoin* in_node) override;
        void VisitDistinct(AEDistinct* in_node) override;
        void VisitDummyTable(AEDummyTable* in_node) override;
        void VisitExcept(AEExcept* in_node) override;
        void VisitIntersect(AEIntersect* in_node) override;
        void VisitJoin(AEJoin* in_node) override;
        void VisitProject(AEProject* in_node) override;
        void VisitSelect(AESelect* in_node) override;
        void VisitSubQuery(AESubQuery* in_node) override;
        void VisitTable(AETable* in_node) override;
        void VisitTableConstructor(AETableConstructor* in_node) override;
        void VisitTop(AETop* in_node) override;
        void VisitTopNSort(AETopNSort* in_node) override;
        void VisitUnion(AEUnion* in_node) override;
        void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
        void VisitProcedure(AEProcedure* in_node) override;
        void VisitSort(AESort* in_node) override;
        void VisitInsertionTable(AEInsertionTable* in_node) override;
        void VisitUnpivot(AEUnpivot* in_node) override;

        /// A named WITH query is not executable.

    private:
        ETMaterializer* m_materializer;
        IPushDownContainer* m_container;
        Support::AutoPtr<ETRelationalExpr> m_etRelExpr;
    };
}
}
