#pragma once
// A comparison of two character values through the column's collator. Both operands are read
// before the functor decides, whatever the NULL treatment.

#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETCharFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename FunctorT>
    class ETCharComparisonT : public ETComparison
    {
    public:
        /// Takes the collator. A null operand raises SEInvalidArgumentException, an absent
        /// collator the functor's assertion.
        ETCharComparisonT(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                          Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right,
                          Support::AutoPtr<DSI::ICollator> in_collator)
            : ETComparison(in_compType, in_metadata, std::move(in_left), std::move(in_right),
                           Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
              m_compare(m_leftData, m_rightData, std::move(in_collator))
        {
        }

        ETBoolean Evaluate() override
        {
            ResetCache();
            m_leftOperand->RetrieveData(m_leftData);
            m_rightOperand->RetrieveData(m_rightData);
            return m_compare.Evaluate();
        }

    private:
        FunctorT m_compare;
    };
}
}
