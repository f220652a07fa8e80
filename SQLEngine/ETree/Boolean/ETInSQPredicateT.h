#pragma once
// value IN (subquery) over one value type, with that type's equality.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETEQFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETInSQPredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETInSQPredicateT : public ETInSQPredicate
    {
    public:
        /// in_metadata is the type both sides were coerced to and must store T. A null value or
        /// subquery raises SEInvalidArgumentException.
        ETInSQPredicateT(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                         Support::AutoPtr<ETRelationalExpr> in_subquery)
            : ETInSQPredicate(in_metadata, std::move(in_left), std::move(in_subquery),
                              Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
              m_compare(m_leftData, m_rightData)
        {
        }

        /// As = ANY.
        ETBoolean Evaluate() override { return EvaluateTypedQuantified<true>(m_compare); }

    private:
        ETEQFunctorT<T> m_compare;
    };
}
}
