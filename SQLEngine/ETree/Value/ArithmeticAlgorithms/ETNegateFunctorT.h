#pragma once
// Negation of one operand's value, taken in place.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETArithFunctorBaseT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The signed integer form; the node applies the NULL rule before the call.
    template <typename T>
    class ETNegateFunctorT
    {
        static_assert(std::is_integral<T>::value && std::is_signed<T>::value, "signed integer types only");

    public:
        explicit ETNegateFunctorT(Support::DataRequest& in_operandData)
            : m_operandBuffer(static_cast<const T*>(in_operandData.GetSqlData()->GetBuffer()))
        {
            TALVO_ASSERT(m_operandBuffer);
        }

        /// Writes the negated value into io_result.
        void operator()(Support::DataRequest& io_result) const
        {
            CheckIfMin(*m_operandBuffer);
            *static_cast<T*>(io_result.GetSqlData()->GetBuffer()) = static_cast<T>(-*m_operandBuffer);
        }

        /// The minimum of T has no negation.
        static void CheckIfMin(const T& in_value)
        {
            if (std::numeric_limits<T>::min() == in_value)
            {
                ETThrowArithmeticError(SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR);
            }
        }

    private:
        const T* m_operandBuffer;
    };
}
}
