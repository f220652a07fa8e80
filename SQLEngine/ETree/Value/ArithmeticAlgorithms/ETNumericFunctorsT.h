#pragma once
// The floating and exact numeric forms of the four binary operators, and the choice of form by
// value type that the operator functors make.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETArithFunctorBaseT.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
    /// "(left op right)", each operand with six digits after the point, for error messages.
    std::string MakeBinaryExpr(double in_left, double in_right, SEArithmeticExprType in_exprType);

    /// Raises in_error with the result and the operation's text.
    [[noreturn]] void ETThrowFloatingResultError(SESqlErrorType in_error, double in_result, double in_left,
                                                 double in_right, SEArithmeticExprType in_exprType);

    /// double and float: only a zero divisor is refused.
    template <typename T, typename OpT>
    class ETFloatingFunctorT : public ETArithFunctorBaseT<T, T, T>
    {
    public:
        ETFloatingFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<T, T, T>(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            const T left = *this->m_leftBuffer;
            const T right = *this->m_rightBuffer;
            if (OpT::IS_DIVISION && (0 == right))
            {
                ETThrowArithmeticError(SE_ERR_DIVISION_BY_ZERO);
            }
            const T result = OpT::Apply(left, right);
            CheckTypeRange(result, OpT::OPERATOR);
            this->Store(io_result, result);
            return false;
        }

    private:
        /// A result of finite operands that is not finite raises: an infinite one the range
        /// error, a NaN the invalid-value error. NaN and infinite operands carry through as IEEE
        /// has them.
        void CheckTypeRange(T in_result, SEArithmeticExprType in_exprType) const
        {
            const T left = *this->m_leftBuffer;
            const T right = *this->m_rightBuffer;
            if (std::isfinite(in_result) || !std::isfinite(left) || !std::isfinite(right))
            {
                return;
            }
            ETThrowFloatingResultError(std::isnan(in_result) ? SE_ERR_INVALID_VALUE : SE_ERR_RANGE_OVERFLOW, in_result,
                                       left, right, in_exprType);
        }
    };

    class ETOperatorUtils
    {
    public:
        /// Brings io_value to the scale of the result type with in_adjust, then checks a NUMERIC
        /// result's precision; a DECIMAL result is not checked.
        static void CoerceExactNumericResult(Support::TDWExactNumericType& io_value,
                                             const Support::SqlTypeMetadata& in_medadata,
                                             void (Support::TDWExactNumericType::*in_adjust)(short));
    };

    /// Exact numbers: the result rounds to the scale the caller's request asks for, a quotient
    /// truncates to it.
    template <typename OpT>
    class ETExactFunctorT
        : public ETArithFunctorBaseT<Support::TDWExactNumericType, Support::TDWExactNumericType,
                                     Support::TDWExactNumericType>
    {
    public:
        ETExactFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (IsNullResult(io_result))
            {
                return false;
            }
            if (OpT::IS_DIVISION && m_rightBuffer->IsZero())
            {
                ETThrowArithmeticError(SE_ERR_DIVISION_BY_ZERO);
            }
            Support::TDWExactNumericType& result =
                *static_cast<Support::TDWExactNumericType*>(io_result.GetSqlData()->GetBuffer());
            result = OpT::Apply(*m_leftBuffer, *m_rightBuffer);
            ETOperatorUtils::CoerceExactNumericResult(result, *io_result.GetSqlData()->GetMetadata(),
                                                      OpT::IS_DIVISION ? &Support::TDWExactNumericType::Truncate
                                                                       : &Support::TDWExactNumericType::Round);
            return false;
        }
    };

    /// The form of an operator's functor for its value type.
    template <typename R, typename L, typename Rt, typename OpT>
    struct ETNumericFunctorForm
    {
        static_assert(std::is_same<R, L>::value && std::is_same<R, Rt>::value, "one numeric type throughout");
        typedef ETIntegerFunctorT<R, OpT> Type;
    };

    template <typename OpT>
    struct ETNumericFunctorForm<double, double, double, OpT>
    {
        typedef ETFloatingFunctorT<double, OpT> Type;
    };

    template <typename OpT>
    struct ETNumericFunctorForm<float, float, float, OpT>
    {
        typedef ETFloatingFunctorT<float, OpT> Type;
    };

    template <typename OpT>
    struct ETNumericFunctorForm<Support::TDWExactNumericType, Support::TDWExactNumericType,
                                Support::TDWExactNumericType, OpT>
    {
        typedef ETExactFunctorT<OpT> Type;
    };
}
}
