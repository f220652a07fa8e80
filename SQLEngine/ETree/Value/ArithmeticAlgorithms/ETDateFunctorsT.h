#pragma once
// Dates and timestamps with day counts, and the days between two of them. The calendar work and
// its checks are the value classes'; a functor reads its operands and stores what they return.

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNumericFunctorsT.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    /// A day count of any integer type as the value classes take it. An unsigned count keeps its
    /// value: one past the largest long long moves any date out of range either way.
    template <typename N>
    long long ETDayCount(N in_count)
    {
        static_assert(std::is_integral<N>::value, "day counts are integers");
        if constexpr (std::is_unsigned<N>::value)
        {
            if (in_count > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            {
                return std::numeric_limits<long long>::max();
            }
        }
        return static_cast<long long>(in_count);
    }

    /// D + n and D - n: the date, or the timestamp's date part, moved by n days.
    template <typename D, typename N, typename OpT>
    class ETDayCountFunctorT : public ETArithFunctorBaseT<D, D, N>
    {
        static_assert((SE_ARITH_ADDITION == OpT::OPERATOR) || (SE_ARITH_SUBTRACTION == OpT::OPERATOR),
                      "days are only added or subtracted");

    public:
        ETDayCountFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<D, D, N>(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            const long long days = ETDayCount(*this->m_rightBuffer);
            if (SE_ARITH_ADDITION == OpT::OPERATOR)
            {
                this->Store(io_result, *this->m_leftBuffer + days);
            }
            else
            {
                this->Store(io_result, *this->m_leftBuffer - days);
            }
            return false;
        }
    };

    /// The date part of a value: a date as it stands, a timestamp's through the checking
    /// constructor.
    inline const Support::TDWDate& ETDatePart(const Support::TDWDate& in_date)
    {
        return in_date;
    }

    inline Support::TDWDate ETDatePart(const Support::TDWTimestamp& in_timestamp)
    {
        return in_timestamp.GetDate();
    }

    /// The days from the right date to the left one as a whole-numbered double; the times of
    /// day take no part. Each operand is read as its own class, so a date is never read as a
    /// timestamp.
    template <typename L, typename Rt>
    class ETDateDifferenceFunctorT : public ETArithFunctorBaseT<double, L, Rt>
    {
    public:
        ETDateDifferenceFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETArithFunctorBaseT<double, L, Rt>(in_leftData, in_rightData)
        {
        }

        bool operator()(Support::DataRequest& io_result) const
        {
            if (this->IsNullResult(io_result))
            {
                return false;
            }
            const Support::TDWDate left = ETDatePart(*this->m_leftBuffer);
            this->Store(io_result, left - ETDatePart(*this->m_rightBuffer));
            return false;
        }
    };

    template <typename N, typename OpT>
    struct ETNumericFunctorForm<Support::TDWDate, Support::TDWDate, N, OpT>
    {
        typedef ETDayCountFunctorT<Support::TDWDate, N, OpT> Type;
    };

    template <typename N, typename OpT>
    struct ETNumericFunctorForm<Support::TDWTimestamp, Support::TDWTimestamp, N, OpT>
    {
        typedef ETDayCountFunctorT<Support::TDWTimestamp, N, OpT> Type;
    };

    template <>
    struct ETNumericFunctorForm<double, Support::TDWDate, Support::TDWDate, ETSubtractOperation>
    {
        typedef ETDateDifferenceFunctorT<Support::TDWDate, Support::TDWDate> Type;
    };

    template <>
    struct ETNumericFunctorForm<double, Support::TDWDate, Support::TDWTimestamp, ETSubtractOperation>
    {
        typedef ETDateDifferenceFunctorT<Support::TDWDate, Support::TDWTimestamp> Type;
    };

    template <>
    struct ETNumericFunctorForm<double, Support::TDWTimestamp, Support::TDWTimestamp, ETSubtractOperation>
    {
        typedef ETDateDifferenceFunctorT<Support::TDWTimestamp, Support::TDWTimestamp> Type;
    };

    template <>
    struct ETNumericFunctorForm<double, Support::TDWTimestamp, Support::TDWDate, ETSubtractOperation>
    {
        typedef ETDateDifferenceFunctorT<Support::TDWTimestamp, Support::TDWDate> Type;
    };
}
}
