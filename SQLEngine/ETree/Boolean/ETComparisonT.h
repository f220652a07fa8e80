#pragma once
// A comparison of two values of one type, the operator and the type fixed by the functor: the
// values are compared in place in the node's own requests, with nothing dispatched per row.

#include "SQLEngine/ETree/Boolean/ETComparison.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename FunctorT>
    class ETComparisonT : public ETComparison
    {
    public:
        /// in_metadata is the type both operands were coerced to and must store the functor's
        /// value type. A null operand raises SEInvalidArgumentException.
        ETComparisonT(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                      Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right)
            : ETComparison(in_compType, in_metadata, std::move(in_left), std::move(in_right),
                           Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
              m_compare(m_leftData, m_rightData)
        {
        }

        /// UNKNOWN when either value is NULL; the right operand is not read after a NULL left one.
        ETBoolean Evaluate() override
        {
            ResetCache();
            m_leftOperand->RetrieveData(m_leftData);
            if (m_leftData.GetSqlData()->IsNull())
            {
                return ET_UNKNOWN;
            }
            m_rightOperand->RetrieveData(m_rightData);
            if (m_rightData.GetSqlData()->IsNull())
            {
                return ET_UNKNOWN;
            }
            return m_compare() ? ET_TRUE : ET_FALSE;
        }

    private:
        FunctorT m_compare;
    };
}
}
