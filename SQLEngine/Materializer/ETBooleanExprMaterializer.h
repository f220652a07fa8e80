#pragma once
// Routes each algebra predicate to the materializer operation for its kind and records the built
// predicate on its algebra node.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class ETBooleanExpr;
    class ETMaterializer;

    class ETBooleanExprMaterializer : public AENodeVisitor
    {
    public:
        /// A null materializer raises SEInvalidArgumentException.
        explicit ETBooleanExprMaterializer(ETMaterializer* in_materializer);

        ~ETBooleanExprMaterializer() override;

        /// The predicate built for in_node, owned by the caller; a null node raises
        /// SEInvalidArgumentException.
        ETBooleanExpr* Materialize(AEBooleanExpr* in_node);

        /// The conjunction, in their order, of the conjuncts under the ANDs of in_node that are in
        /// in_selected; TRUE when none is. The ANDs themselves are not materialized.
        ETBooleanExpr* Materialize(AEBooleanExpr* in_node, const std::set<AEBooleanExpr*>& in_selected);

        void VisitAnd(AEAnd* in_node) override;
        void VisitBooleanTrue(AEBooleanTrue* in_node) override;
        void VisitComparison(AEComparison* in_node) override;
        void VisitExistsPredicate(AEExistsPredicate* in_node) override;
        void VisitInPredicate(AEInPredicate* in_node) override;
        void VisitLikePredicate(AELikePredicate* in_node) override;
        void VisitNot(AENot* in_node) override;
        void VisitNullPredicate(AENullPredicate* in_node) override;
        void VisitOr(AEOr* in_node) override;
        void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;

    private:
        // Visits in_node and records the result on it.
        ETBooleanExpr* MaterializeOne(AEBooleanExpr* in_node);

        ETMaterializer* m_materializer;
        Support::AutoPtr<ETBooleanExpr> m_etBoolExpr;
    };
}
}
