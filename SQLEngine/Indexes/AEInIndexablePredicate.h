#pragma once
// column IN (values).

#include "SQLEngine/Indexes/AEIndexablePredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEInPredicate;
    class AEValueExpr;

    class AEInIndexablePredicate : public AEIndexablePredicate
    {
    public:
        /// The IN predicate is the parent, and the values of its right operand, a value list,
        /// are the values; another right operand throws SEInvalidArgumentException.
        AEInIndexablePredicate(AEInPredicate* in_in, AERelationalExpr* in_relation, talvo_uint16 in_column);

        using AEIndexablePredicate::GetAsInPredicate;
        const AEInIndexablePredicate* GetAsInPredicate() const override { return this; }

        /// The list's values, in list order.
        std::vector<AEValueExpr*> GetComparisonValues() const { return m_comparisonValues; }

    private:
        std::vector<AEValueExpr*> m_comparisonValues;
    };
}
}
