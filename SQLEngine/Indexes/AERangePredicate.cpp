/*
 * Builds a range from one or two endpoints, gathering their comparisons as parents for the base
 * class and then copying the endpoints.
 */
#include "SQLEngine/Indexes/AERangePredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Runs while the base class's arguments are evaluated, so a range open on both sides throws
    // before the column is checked. For x >= 5 and x < 9 it returns both comparisons in that
    // order.
    std::vector<AEBooleanExpr*> ParentsOf(const RangePredicateEndpoint* in_minimum,
                                          const RangePredicateEndpoint* in_maximum)
    {
        if ((nullptr == in_minimum) && (nullptr == in_maximum))
        {
            SE_THROW_INVALID_ARG();
        }
        std::vector<AEBooleanExpr*> parents;
        for (const RangePredicateEndpoint* endpoint : {in_minimum, in_maximum})
        {
            if (nullptr != endpoint)
            {
                parents.push_back(endpoint->m_booleanExpr);
            }
        }
        return parents;
    }

    // The copy is shallow: the caller's struct may go away, but the comparison and the bound must
    // stay alive in the tree.
    Support::AutoPtr<RangePredicateEndpoint> CopyOf(const RangePredicateEndpoint* in_endpoint)
    {
        return Support::AutoPtr<RangePredicateEndpoint>(
            (nullptr == in_endpoint) ? nullptr : new RangePredicateEndpoint(*in_endpoint));
    }
}

    AERangePredicate::AERangePredicate(AERelationalExpr* in_relation, talvo_uint16 in_column,
                                       const RangePredicateEndpoint* in_minimum,
                                       const RangePredicateEndpoint* in_maximum)
        : AEIndexablePredicate(AE_INDEXABLE_RANGE, ParentsOf(in_minimum, in_maximum), in_relation, in_column),
          m_minimum(CopyOf(in_minimum)),
          m_maximum(CopyOf(in_maximum))
    {
    }
}
}
