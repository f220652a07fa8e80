#pragma once
// value op ANY (subquery) and value op ALL (subquery) over one value type, the operator and the
// type fixed by the functor. Each evaluation reads the subquery again from its first row.

#include "SQLEngine/ETree/Boolean/ETQuantifiedComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    template <SEQuantifierType QUANTIFIER, typename FunctorT>
    class ETQuantifiedComparisonT : public ETQuantifiedComparison
    {
    public:
        /// in_metadata is the type both sides were coerced to and must store the functor's value
        /// type. A null value or subquery raises SEInvalidArgumentException.
        ETQuantifiedComparisonT(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                                Support::AutoPtr<ETRelationalExpr> in_subquery)
            : ETQuantifiedComparison(QUANTIFIER, in_metadata, std::move(in_left), std::move(in_subquery)),
              m_compare(m_leftData, m_rightData)
        {
        }

        ETBoolean Evaluate() override { return EvaluateTypedQuantified<SE_QUANT_ANY == QUANTIFIER>(m_compare); }

    private:
        FunctorT m_compare;
    };

    /// TRUE at the first row the comparison holds for.
    template <typename FunctorT>
    using ETAnyQuantifiedComparisonT = ETQuantifiedComparisonT<SE_QUANT_ANY, FunctorT>;

    /// FALSE at the first row the comparison fails for.
    template <typename FunctorT>
    using ETAllQuantifiedComparisonT = ETQuantifiedComparisonT<SE_QUANT_ALL, FunctorT>;
}
}
