#pragma once
// Walks the logical structure of a nested query's condition and hands every value in it to the
// value processor, putting back what it answers.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <initializer_list>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;

    class AEBooleanExprOuterRefProcessor : public AENodeVisitor
    {
    public:
        /// Processes in_expr in place.
        static void Process(AEBooleanExpr& io_expr, Support::SharedPtr<AEQueryScope> in_scope);

        /// The scope must not be empty (assertion).
        explicit AEBooleanExprOuterRefProcessor(Support::SharedPtr<AEQueryScope> in_scope);

        void VisitAnd(AEAnd* in_node) override;
        void VisitComparison(AEComparison* in_node) override;
        void VisitExistsPredicate(AEExistsPredicate* in_node) override;
        void VisitInPredicate(AEInPredicate* in_node) override;
        void VisitLikePredicate(AELikePredicate* in_node) override;
        void VisitNot(AENot* in_node) override;
        void VisitNullPredicate(AENullPredicate* in_node) override;
        void VisitOr(AEOr* in_node) override;
        void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;

        /// SE_ERR_NON_GROUPING_COL naming the node.
        void DefaultVisit(AENode* in_node) override;

    private:
        /// Processes in_operands, and the connectives' operands under them, from a work list:
        /// AND and OR chains are as deep as the parser allows.
        void Walk(std::initializer_list<AENode*> in_operands);

        Support::SharedPtr<AEQueryScope> m_queryScope;
        std::vector<AENode*> m_pending;
        bool m_isWalking;
    };
}
}
