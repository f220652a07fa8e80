#pragma once
// Negation of one operand's value, taken in place.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETArithFunctorBaseT.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorSupport.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Signed integers, floating and exact numbers, dates and timestamps (the year negated) and
    /// intervals (the sign flipped, a zero kept positive); the node applies the NULL rule before
    /// the call.
    template <typename T>
    class ETNegateFunctorT
    {
        static_assert(std::is_signed<T>::value || std::is_same<T, Support::TDWExactNumericType>::value ||
                          std::is_same<T, Support::TDWDate>::value || std::is_same<T, Support::TDWTimestamp>::value ||
                          ETIntervalShape<T>::IS_INTERVAL,
                      "signed numeric, date, timestamp and interval types only");

    public:
        explicit ETNegateFunctorT(Support::DataRequest& in_operandData)
            : m_operandBuffer(static_cast<const T*>(in_operandData.GetSqlData()->GetBuffer()))
        {
            TALVO_ASSERT(m_operandBuffer);
        }

        /// Writes the negated value into io_result.
        void operator()(Support::DataRequest& io_result) const
        {
            T& result = *static_cast<T*>(io_result.GetSqlData()->GetBuffer());
            if constexpr (std::is_integral<T>::value)
            {
                CheckIfMin(*m_operandBuffer);
                result = static_cast<T>(-*m_operandBuffer);
            }
            else if constexpr (std::is_floating_point<T>::value)
            {
                // The sign flips; NaN stays NaN.
                result = -*m_operandBuffer;
            }
            else if constexpr (ETIntervalShape<T>::IS_INTERVAL)
            {
                T value = *m_operandBuffer;
                -value;
                ETClearZeroSign(value);
                result = value;
            }
            else
            {
                // Negated and checked on a copy, so a refused value leaves the result unwritten.
                T value = *m_operandBuffer;
                -value;
                result = value;
            }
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
