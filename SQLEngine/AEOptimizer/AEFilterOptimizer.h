#pragma once
// Filter push-down, for queries: every condition of a WHERE or ON moves as far down the tree as
// the joins' semantics allow, so rows go before they reach a join. Then Selects left with TRUE
// go, a Select over a cross join becomes an inner join, and an inner join left with TRUE a
// cross join.

#include "SQLEngine/AEOptimizer/AEOptimizer.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AENamedRelationalExpr;
    class AENode;
    class AERelationalExpr;
    class DSIExtDataEngineContext;
    class DSIExtPassdownInformation;

    class AEFilterOptimizer : public AEOptimizer
    {
    public:
        AEFilterOptimizer(DSIExtDataEngineContext& in_context, DSIExtPassdownInformation& in_passdownInfo);

        /// A null statement fails an assertion. Conditions of any length and subqueries nested
        /// as deep as the builders allow take no stack beyond a frame per subquery.
        void Optimize(AEStatement* io_node) override;

        /// A join examined while a condition looks for its place.
        struct PushdownInfo
        {
            AERelationalExpr* joinNode = nullptr;
            bool foundInLeft = false;
            bool foundInRight = false;
            bool allInLeft = false;
            bool isOuterJoinCondition = false;
            std::set<AENamedRelationalExpr*> relations;
        };

    private:
        void OptimizeFrom(AENode* in_start);

        /// One node of that walk: true when the walk goes into its children. A condition that
        /// was pushed down gives its relational parent in out_movedUnder.
        bool VisitForPushDown(AENode* in_node, AENode* in_start, AENode*& out_movedUnder);

        /// An AND's clauses go one by one; OR and NOT go whole.
        void PushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition);

        /// Moves the condition above the lowest join side or join that holds every relation it
        /// names, or marks it where it stands. in_relationalParent: the relation that holds it,
        /// or null to find it.
        void DoPushDownFilter(AEBooleanExpr* in_filter, bool in_isOuterJoinCondition, AENode* in_relationalParent);

        AENode* FindRelationalParent(AEBooleanExpr* in_filter) const;

        /// Whether the join accepts the condition, and on which side (see PushdownInfo).
        static bool ProcessJoinNode(PushdownInfo& io_info);

        void PostProcessAET(AEStatement* io_node);

        AENode* m_root;
        std::set<AENode*> m_processedSubqueries;
        [[maybe_unused]] DSIExtDataEngineContext& m_context;
        DSIExtPassdownInformation& m_passdownInfo;
    };
}
}
