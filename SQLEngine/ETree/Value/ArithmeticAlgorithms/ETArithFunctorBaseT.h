#pragma once
// What the typed two-operand arithmetic functors share: the node's two operand requests and the
// addresses of the two values, taken once; the NULL rule; and the engine's arithmetic errors.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <limits>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// Raises the engine's arithmetic error in_error, without parameters.
    [[noreturn]] inline void ETThrowArithmeticError(SESqlErrorType in_error)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_error)));
    }

    /// R is the result type, L the left and Rt the right operand's.
    template <typename R, typename L, typename Rt>
    class ETArithFunctorBaseT
    {
    protected:
        /// Both addresses are fetched before either is tested, the left one first.
        ETArithFunctorBaseT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : m_leftData(in_leftData),
              m_rightData(in_rightData),
              m_leftBuffer(static_cast<const L*>(in_leftData.GetSqlData()->GetBuffer())),
              m_rightBuffer(static_cast<const Rt*>(in_rightData.GetSqlData()->GetBuffer()))
        {
            TALVO_ASSERT(m_leftBuffer);
            TALVO_ASSERT(m_rightBuffer);
        }

        /// A NULL operand, the left one tested first, makes the result NULL before any check.
        bool IsNullResult(Support::DataRequest& io_result) const
        {
            if (m_leftData.GetSqlData()->IsNull() || m_rightData.GetSqlData()->IsNull())
            {
                io_result.GetSqlData()->SetNull(true);
                return true;
            }
            return false;
        }

        static void Store(Support::DataRequest& io_result, const R& in_value)
        {
            *static_cast<R*>(io_result.GetSqlData()->GetBuffer()) = in_value;
        }

        Support::DataRequest& m_leftData;
        Support::DataRequest& m_rightData;
        const L* m_leftBuffer;
        const Rt* m_rightBuffer;
    };

    // Each operation computes an integer result and says whether it overflowed, and applies to
    // floating and exact values.

    /// Integer arithmetic in T's own width: a result outside T raises the overflow error rather
    /// than wrapping, and a zero divisor the division error. OpT computes one operation and says
    /// whether it overflowed.
    template <typename T, typename OpT>
    class ETIntegerFunctorT : public ETArithFunctorBaseT<T, T, T>
    {
        static_assert(std::is_integral<T>::value, "integer types only; other types have functors of their own");

    public:
        ETIntegerFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<T, T, T>(in_leftData, in_rightData)
        {
        }

        /// Writes the result into io_result, or marks it NULL; false, the whole value delivered.
        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            T result;
            if (OpT::Compute(*this->m_leftBuffer, *this->m_rightBuffer, result))
            {
                ETThrowArithmeticError(SE_ERR_ARITHMETIC_OVERFLOW_ERROR);
            }
            this->Store(io_result, result);
            return false;
        }
    };

    struct ETAddOperation
    {
        static constexpr SEArithmeticExprType OPERATOR = SE_ARITH_ADDITION;
        static constexpr bool IS_DIVISION = false;

        /// The floating and exact forms.
        template <typename T>
        static T Apply(const T& in_left, const T& in_right)
        {
            return in_left + in_right;
        }

        template <typename T>
        static bool Compute(T in_left, T in_right, T& out_result)
        {
            return __builtin_add_overflow(in_left, in_right, &out_result);
        }
    };

    struct ETSubtractOperation
    {
        static constexpr SEArithmeticExprType OPERATOR = SE_ARITH_SUBTRACTION;
        static constexpr bool IS_DIVISION = false;

        /// The floating and exact forms.
        template <typename T>
        static T Apply(const T& in_left, const T& in_right)
        {
            return in_left - in_right;
        }

        template <typename T>
        static bool Compute(T in_left, T in_right, T& out_result)
        {
            return __builtin_sub_overflow(in_left, in_right, &out_result);
        }
    };

    struct ETMultiplyOperation
    {
        static constexpr SEArithmeticExprType OPERATOR = SE_ARITH_MULTIPLICATION;
        static constexpr bool IS_DIVISION = false;

        /// The floating and exact forms.
        template <typename T>
        static T Apply(const T& in_left, const T& in_right)
        {
            return in_left * in_right;
        }

        template <typename T>
        static bool Compute(T in_left, T in_right, T& out_result)
        {
            return __builtin_mul_overflow(in_left, in_right, &out_result);
        }
    };

    struct ETDivideOperation
    {
        static constexpr SEArithmeticExprType OPERATOR = SE_ARITH_DIVISION;
        static constexpr bool IS_DIVISION = true;

        /// The floating and exact forms.
        template <typename T>
        static T Apply(const T& in_left, const T& in_right)
        {
            return in_left / in_right;
        }

        /// Truncates toward zero; the minimum of a signed T divided by -1 overflows.
        template <typename T>
        static bool Compute(T in_left, T in_right, T& out_result)
        {
            if (0 == in_right)
            {
                ETThrowArithmeticError(SE_ERR_DIVISION_BY_ZERO);
            }
            if (std::is_signed<T>::value && (static_cast<T>(-1) == in_right) &&
                (std::numeric_limits<T>::min() == in_left))
            {
                return true;
            }
            out_result = static_cast<T>(in_left / in_right);
            return false;
        }
    };
}
}
