#pragma once
// Walks the logical structure of an aggregating query's HAVING condition (or a boolean value of
// its select list) and composes the values of each predicate over the aggregation.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AEValueExpr;
    class AEValueList;

    class AEBooleanExprProcessor : public AENodeVisitor
    {
    public:
        /// Processes in_expr in place; AND, OR and NOT chains in a loop.
        static void Process(AEBooleanExpr& io_expr, Support::SharedPtr<AEQueryScope> in_scope);

        /// The scope must not be empty (assertion).
        explicit AEBooleanExprProcessor(Support::SharedPtr<AEQueryScope> in_scope);

        /// The composition of in_expr (not null, assertion).
        Support::SharedPtr<AEValueExpr> ProcessValue(AEValueExpr* in_expr);

        /// Composes in_list (not null, assertion) in place.
        void ProcessValueList(AEValueList* in_list);

        void VisitAnd(AEAnd* in_node) override;
        void VisitComparison(AEComparison* in_node) override;
        void VisitExistsPredicate(AEExistsPredicate* in_node) override;
        void VisitInPredicate(AEInPredicate* in_node) override;
        void VisitLikePredicate(AELikePredicate* in_node) override;
        void VisitNot(AENot* in_node) override;
        void VisitNullPredicate(AENullPredicate* in_node) override;
        void VisitOr(AEOr* in_node) override;
        void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;

        /// SEInvalidOperationException.
        void DefaultVisit(AENode* in_node) override;

    private:
        Support::SharedPtr<AEQueryScope> m_queryScope;
        // The connectives' operands still to process, the next one last.
        std::vector<AEBooleanExpr*> m_pending;
        // The values composition replaced, released newest first at the end.
        std::vector<Support::SharedPtr<AEValueExpr>> m_replaced;
    };
}
}
