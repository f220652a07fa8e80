#pragma once
// column = value.

#include "SQLEngine/Indexes/AEIndexablePredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExpr;

    class AEEqualityPredicate : public AEIndexablePredicate
    {
    public:
        /// A null value throws SEInvalidArgumentException, as the base's checks do.
        AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, talvo_uint16 in_column,
                            AEValueExpr* in_value);

        using AEIndexablePredicate::GetAsEqualityPredicate;
        const AEEqualityPredicate* GetAsEqualityPredicate() const override { return this; }

        /// The value the column must equal.
        AEValueExpr* GetComparisonValue() const { return m_comparisonValue; }

    private:
        AEValueExpr* m_comparisonValue;
    };
}
}
