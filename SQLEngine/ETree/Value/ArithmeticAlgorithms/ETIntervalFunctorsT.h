#pragma once
// The interval forms of the arithmetic functors: the sum and difference of two values of one
// class, and the product and quotient of a value and a number, the fractions of the classes with
// seconds counted at the left operand's precision. The arithmetic and its range checks are the
// value classes'; a zero result is always positive.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETIntervalFunctorSupport.h"
#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNumericFunctorsT.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The fractional precision of the interval operand, always the left one.
    inline talvo_int16 ETIntervalOperandPrecision(Support::DataRequest& in_leftData)
    {
        return in_leftData.GetSqlData()->GetMetadata()->GetPrecision();
    }

    /// I + I and I - I; the operands arrive as one type.
    template <typename I, typename OpT>
    class ETIntervalSumFunctorT : public ETArithFunctorBaseT<I, I, I>
    {
        static_assert(ETIntervalShape<I>::IS_INTERVAL, "interval classes only");

    public:
        ETIntervalSumFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<I, I, I>(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            const I& left = *this->m_leftBuffer;
            const I& right = *this->m_rightBuffer;
            constexpr bool isAddition = (SE_ARITH_ADDITION == OpT::OPERATOR);
            if constexpr (ETIntervalShape<I>::HAS_FRACTION)
            {
                const talvo_int16 precision = ETIntervalOperandPrecision(this->m_leftData);
                ETCheckIntervalFraction(left.GetFraction(), precision);
                ETCheckIntervalFraction(right.GetFraction(), precision);
                this->Store(io_result, isAddition ? left.Add(right, precision) : left.Subtract(right, precision));
            }
            else
            {
                this->Store(io_result, isAddition ? left + right : left - right);
            }
            return false;
        }
    };

    /// I times or divided by a number of type N. Integers scale exactly; a REAL or DOUBLE counts
    /// as the exact value of its shortest decimal text, so 1.16 is 1.16 and not the binary
    /// 1.15999999999999992 (whose product with 25 minutes truncates to 28); an exact number is
    /// taken as it is. Whatever the fraction of the last field, it is dropped. A product's leading
    /// field is checked against the result type's leading precision, a quotient's is not.
    template <typename I, typename N, bool IS_DIVISION>
    class ETIntervalScaleFunctorT : public ETArithFunctorBaseT<I, I, N>
    {
        static_assert(ETIntervalShape<I>::IS_INTERVAL, "interval classes only");
        static_assert(std::is_arithmetic<N>::value || std::is_same<N, Support::TDWExactNumericType>::value,
                      "numbers only");

    public:
        ETIntervalScaleFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<I, I, N>(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            const N& number = *this->m_rightBuffer;
            if (IS_DIVISION && ETIsZeroNumber(number))
            {
                ETThrowArithmeticError(SE_ERR_DIVISION_BY_ZERO);
            }
            const I& value = *this->m_leftBuffer;
            talvo_int16 precision = 0;
            if constexpr (ETIntervalShape<I>::HAS_FRACTION)
            {
                precision = ETIntervalOperandPrecision(this->m_leftData);
                ETCheckIntervalFraction(value.GetFraction(), precision);
            }
            I result = Scale(value, number, precision);
            ETClearZeroSign(result);
            Support::SqlData& output = *io_result.GetSqlData();
            *static_cast<I*>(output.GetBuffer()) = result;
            if (!IS_DIVISION)
            {
                // The product stays written when it is refused.
                ETCheckLeadingPrecision(ETIntervalShape<I>::Leading(result), output);
            }
            return false;
        }

    private:
        static constexpr const char* OPERATION = IS_DIVISION ? "/" : "*";

        static I Scale(const I& in_value, const N& in_number, talvo_int16 in_precision)
        {
            if constexpr (std::is_integral<N>::value)
            {
                I result = ScaleByInteger(in_value, ETIntegerMagnitude(in_number), in_precision);
                if constexpr (std::is_signed<N>::value)
                {
                    if (in_number < 0)
                    {
                        -result;
                    }
                }
                return result;
            }
            else if constexpr (std::is_floating_point<N>::value)
            {
                return ScaleByExact(in_value, ETExactOfFloating(in_number, OPERATION), in_precision);
            }
            else
            {
                return ScaleByExact(in_value, in_number, in_precision);
            }
        }

        static I ScaleByInteger(const I& in_value, unsigned long long in_magnitude, talvo_int16 in_precision)
        {
            if constexpr (ETIntervalShape<I>::HAS_FRACTION)
            {
                return IS_DIVISION ? in_value.DoDivide(in_magnitude, in_precision)
                                   : in_value.DoMultiply(in_magnitude, in_precision);
            }
            else
            {
                return IS_DIVISION ? in_value.Divide(in_magnitude) : in_value.Multiply(in_magnitude);
            }
        }

        static I ScaleByExact(const I& in_value, const Support::TDWExactNumericType& in_number,
                              talvo_int16 in_precision)
        {
            try
            {
                if constexpr (ETIntervalShape<I>::HAS_FRACTION)
                {
                    return IS_DIVISION ? in_value.Divide(in_number, in_precision)
                                       : in_value.Multiply(in_number, in_precision);
                }
                else
                {
                    return IS_DIVISION ? in_value / in_number : in_value * in_number;
                }
            }
            catch (const Support::ErrorException& e)
            {
                // A result too large for 32 or 64 whole units is far past the leading limit.
                if (ETIsNumericRangeError(e))
                {
                    ETThrowIntervalOverflow(OPERATION);
                }
                throw;
            }
        }
    };

    /// The functor of one interval operation, checked against the class family it serves:
    /// R is the result and L the interval operand, both one class; Rt the other operand.
    template <typename R, typename L, typename Rt, bool WITH_SECONDS, typename FunctorT>
    struct ETCheckedIntervalFunctor
    {
        static_assert(std::is_same<R, L>::value, "the result has the interval's class");
        static_assert(WITH_SECONDS == ETIntervalShape<R>::HAS_FRACTION,
                      "the classes with and without seconds have functors of their own");
        typedef FunctorT Type;
    };

    /// Interval sums and differences for the classes with seconds.
    template <typename R, typename L, typename Rt>
    using ETAddIntervalSecondFunctorT =
        typename ETCheckedIntervalFunctor<R, L, Rt, true, ETIntervalSumFunctorT<R, ETAddOperation>>::Type;

    template <typename R, typename L, typename Rt>
    using ETSubtractIntervalSecondFunctorT =
        typename ETCheckedIntervalFunctor<R, L, Rt, true, ETIntervalSumFunctorT<R, ETSubtractOperation>>::Type;

    /// Interval times number for the classes without seconds; N is the number's type.
    template <typename R, typename L, typename N>
    using ETMultiplyIntervalFunctorT =
        typename ETCheckedIntervalFunctor<R, L, N, false, ETIntervalScaleFunctorT<R, N, false>>::Type;

    template <typename R, typename L, typename N>
    using ETMultiplyIntervalSecondFunctorT =
        typename ETCheckedIntervalFunctor<R, L, N, true, ETIntervalScaleFunctorT<R, N, false>>::Type;

    template <typename R, typename L, typename N>
    using ETDivideIntervalSecondFunctorT =
        typename ETCheckedIntervalFunctor<R, L, N, true, ETIntervalScaleFunctorT<R, N, true>>::Type;

    /// The forms of ETAddFunctorT, ETSubtractFunctorT and ETDivideFunctorT for the classes
    /// without seconds; their products have a functor of their own.
    template <typename I, typename Rt, typename OpT>
    struct ETIntervalFunctorForm
    {
        static_assert(!ETIntervalShape<I>::HAS_FRACTION, "the classes with seconds have functors of their own");
        static_assert(SE_ARITH_MULTIPLICATION != OpT::OPERATOR, "interval products are ETMultiplyIntervalFunctorT");
        static_assert(OpT::IS_DIVISION || std::is_same<I, Rt>::value, "sums of one interval class");
        typedef typename std::conditional<OpT::IS_DIVISION, ETIntervalScaleFunctorT<I, Rt, true>,
                                          ETIntervalSumFunctorT<I, OpT>>::type Type;
    };

    template <typename Rt, typename OpT>
    struct ETNumericFunctorForm<Support::TDWSingleFieldInterval, Support::TDWSingleFieldInterval, Rt, OpT>
        : ETIntervalFunctorForm<Support::TDWSingleFieldInterval, Rt, OpT>
    {
    };

    template <typename Rt, typename OpT>
    struct ETNumericFunctorForm<Support::TDWYearMonthInterval, Support::TDWYearMonthInterval, Rt, OpT>
        : ETIntervalFunctorForm<Support::TDWYearMonthInterval, Rt, OpT>
    {
    };

    template <typename Rt, typename OpT>
    struct ETNumericFunctorForm<Support::TDWDayHourInterval, Support::TDWDayHourInterval, Rt, OpT>
        : ETIntervalFunctorForm<Support::TDWDayHourInterval, Rt, OpT>
    {
    };

    template <typename Rt, typename OpT>
    struct ETNumericFunctorForm<Support::TDWDayMinuteInterval, Support::TDWDayMinuteInterval, Rt, OpT>
        : ETIntervalFunctorForm<Support::TDWDayMinuteInterval, Rt, OpT>
    {
    };

    template <typename Rt, typename OpT>
    struct ETNumericFunctorForm<Support::TDWHourMinuteInterval, Support::TDWHourMinuteInterval, Rt, OpT>
        : ETIntervalFunctorForm<Support::TDWHourMinuteInterval, Rt, OpT>
    {
    };
}
}
