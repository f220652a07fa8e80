#pragma once
// column above and/or below bound values; an open side has no endpoint.

#include "SQLEngine/Indexes/AEIndexablePredicate.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;

    /// One side of a range: the comparison that gives it and its bound.
    struct RangePredicateEndpoint
    {
        AEBooleanExpr* m_booleanExpr;
        AEValueExpr* m_boundValue;
        /// True for >= and <=.
        bool m_isInclusive;
    };

    class AERangePredicate : public AEIndexablePredicate
    {
    public:
        /// Copies the endpoints given; their comparisons are the parents, the minimum's first.
        /// Neither endpoint throws SEInvalidArgumentException.
        AERangePredicate(AERelationalExpr* in_relation, talvo_uint16 in_column, const RangePredicateEndpoint* in_minimum,
                         const RangePredicateEndpoint* in_maximum);

        using AEIndexablePredicate::GetAsRangePredicate;
        const AERangePredicate* GetAsRangePredicate() const override { return this; }

        /// Null for an open side.
        const RangePredicateEndpoint* GetMinimum() const { return m_minimum.Get(); }
        const RangePredicateEndpoint* GetMaximum() const { return m_maximum.Get(); }

    private:
        Support::AutoPtr<RangePredicateEndpoint> m_minimum;
        Support::AutoPtr<RangePredicateEndpoint> m_maximum;
    };
}
}
