#pragma once
// A character value against the rows of a one-column subquery through the column's collator:
// op ANY, op ALL and IN. The functor owns the collator and applies its NULL treatment to each row.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETCharFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETCharQuantifiedComparison.h"
#include "SQLEngine/ETree/Boolean/ETInSQPredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    template <SEQuantifierType QUANTIFIER, typename FunctorT>
    class ETCharQuantifiedComparisonT : public ETCharQuantifiedComparison
    {
    public:
        /// Takes the collator. With in_compareNullLeft clear, a NULL value is UNKNOWN against any
        /// row without reading one; set, it is compared with every row as the functor says.
        ETCharQuantifiedComparisonT(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                                    Support::AutoPtr<ETRelationalExpr> in_subquery,
                                    Support::AutoPtr<DSI::ICollator> in_collator, bool in_compareNullLeft)
            : ETCharQuantifiedComparison(QUANTIFIER, in_metadata, std::move(in_left), std::move(in_subquery)),
              m_compare(m_leftData, m_rightData, std::move(in_collator)),
              m_compareNullLeft(in_compareNullLeft)
        {
        }

        ETBoolean Evaluate() override
        {
            return EvaluateQuantified<SE_QUANT_ANY == QUANTIFIER>([this]() { return m_compare.Evaluate(); },
                                                                  !m_compareNullLeft);
        }

    private:
        FunctorT m_compare;
        bool m_compareNullLeft;
    };

    template <typename FunctorT>
    using ETAnyCharQuantifiedComparisonT = ETCharQuantifiedComparisonT<SE_QUANT_ANY, FunctorT>;

    template <typename FunctorT>
    using ETAllCharQuantifiedComparisonT = ETCharQuantifiedComparisonT<SE_QUANT_ALL, FunctorT>;

    template <typename FunctorT>
    class ETCharInSQPredicateT : public ETInSQPredicate
    {
    public:
        /// As the quantified form, for = ANY.
        ETCharInSQPredicateT(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                             Support::AutoPtr<ETRelationalExpr> in_subquery, Support::AutoPtr<DSI::ICollator> in_collator,
                             bool in_compareNullLeft)
            : ETInSQPredicate(in_metadata, std::move(in_left), std::move(in_subquery),
                              Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
              m_compare(m_leftData, m_rightData, std::move(in_collator)),
              m_compareNullLeft(in_compareNullLeft)
        {
        }

        ETBoolean Evaluate() override
        {
            return EvaluateQuantified<true>([this]() { return m_compare.Evaluate(); }, !m_compareNullLeft);
        }

    private:
        FunctorT m_compare;
        bool m_compareNullLeft;
    };
}
}
