/*
 * Each supported pairing of a date-time type, an interval layout and an operation is one instance
 * of ETOperIntervalFunctorT, named by a typedef at the end. A call enters through the base class,
 * which deals with NULL and then calls Execute. Execute reads the interval through its
 * ETIntervalFieldsT description, turns the sign and the operation into a direction, and hands
 * magnitude and nanoseconds to the ETMoveDateTime overload for the date-time type. Operand
 * requests and buffer addresses are captured at construction and shared by all calls, so both must
 * stay in place while the functor is in use.
 */
#pragma once
// A date, time or timestamp plus or minus an interval. The interval becomes one signed count in
// the unit of a value-class operation (years, months, days or seconds and nanoseconds), and the
// value class does the calendar work and its checks.

#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// The node's two operand requests and the addresses of their values, taken once, and the
    /// interval operand's fractional precision.
    class ETOperIntervalFunctorBase
    {
    public:
        /// An interval left operand raises SEInvalidArgumentException, a right operand's
        /// precision outside 0 to 9 SEInvalidOperationException.
        ETOperIntervalFunctorBase(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData);

        /// Writes the result of the current operand values, which are not NULL.
        virtual void Execute(Support::DataRequest& io_dataRequest) = 0;

        /// The node template's call: NULL when an operand is, else Execute. False: the whole
        /// value delivered.
        bool operator()(Support::DataRequest& io_dataRequest);

    protected:
        // Held by value in the node, never deleted through the base.
        ~ETOperIntervalFunctorBase() = default;

        /// The fraction in nanoseconds; a fraction of 10^precision or more raises
        /// QV_ERR_FRACTIONAL_PRECISION_EXCEEDED.
        talvo_uint32 ConvertIntervalFractionalSecondsToNanoSeconds(talvo_uint32 in_fraction) const;

        // Kept as references, because the NULL state is asked anew at each call; the requests must
        // outlive the functor.
        Support::DataRequest& m_leftData;
        Support::DataRequest& m_rightData;
        // Addresses only: a new operand value has to be written into the same buffer for the next
        // call to see it.
        void* m_leftBuffer;
        // Untyped here; the derived class casts it to the layout its FieldsT names.
        const void* m_rightBuffer;
        // Number of digits in the interval's seconds fraction, 0 to 9, read from the right
        // operand's metadata at construction and not refreshed later.
        talvo_uint8 m_fractionalPrecision;
    };

    // Selects the value-class operation, not the interval's own field: hour and minute intervals,
    // and those joining days with a time part, are all counted in SECONDS.
    enum class ETIntervalUnit
    {
        // Kept apart from MONTHS because a date has year operations of its own, while a timestamp
        // converts to months.
        YEARS,
        MONTHS,
        // Whole days only; an interval of days and hours does not use this unit.
        DAYS,
        // The only unit that can come with nanoseconds.
        SECONDS
    };

    /// One interval layout read as a magnitude in its unit, and its seconds fraction if any.
    template <typename IntervalT, ETIntervalUnit UNIT, long long (*MAGNITUDE)(const IntervalT&), bool HAS_FRACTION>
    struct ETIntervalFieldsT
    {
        // The type Execute casts the right operand's buffer to. Nothing checks the cast at run
        // time, so it must match the layout the operand really has.
        typedef IntervalT Interval;
        // A compile-time constant, so that Execute can refuse a wrong pairing of type and unit in
        // a static_assert.
        static constexpr ETIntervalUnit Unit = UNIT;
        // When false, Execute does not compile its GetFraction call, so a layout without that
        // method can be used.
        static constexpr bool HasFraction = HAS_FRACTION;
        // Gives the size without the sign, which Execute takes from IsNegative, and without the
        // seconds fraction, which it fetches itself.
        static long long Magnitude(const IntervalT& in_interval) { return MAGNITUDE(in_interval); }
    };

    namespace ETIntervalMagnitudes
    {
        // Serves years, months and days alike; the count is left as it is and the unit beside it
        // in the typedef gives it meaning.
        inline long long Value(const Support::TDWSingleFieldInterval& in_i) { return in_i.GetValue(); }
        // The LL factor makes the product 64 bits wide: 1000000 hours are 3600000000 seconds, more
        // than a signed 32-bit integer holds.
        inline long long Hours(const Support::TDWSingleFieldInterval& in_i) { return 3600LL * in_i.GetValue(); }
        // 90 minutes give 5400.
        inline long long Minutes(const Support::TDWSingleFieldInterval& in_i) { return 60LL * in_i.GetValue(); }
        // Whole seconds only; 7.25 seconds give 7 here and the .25 travels as nanoseconds.
        inline long long Seconds(const Support::TDWSecondInterval& in_i) { return in_i.GetSecond(); }
        inline long long YearToMonth(const Support::TDWYearMonthInterval& in_i)
        {
            // 2 years and 3 months give 27 months.
            return 12LL * in_i.GetYear() + in_i.GetMonth();
        }
        inline long long DayToHour(const Support::TDWDayHourInterval& in_i)
        {
            // 1 day and 2 hours give 86400 + 7200 = 93600 seconds. A day is a fixed 86400 seconds
            // here.
            return 86400LL * in_i.GetDay() + 3600LL * in_i.GetHour();
        }
        inline long long DayToMinute(const Support::TDWDayMinuteInterval& in_i)
        {
            // 1 day, 2 hours and 3 minutes give 93600 + 180 = 93780 seconds.
            return 86400LL * in_i.GetDay() + 3600LL * in_i.GetHour() + 60LL * in_i.GetMinute();
        }
        inline long long DayToSecond(const Support::TDWDaySecondInterval& in_i)
        {
            // 1 day, 2 hours, 3 minutes and 4 seconds give 93784. The seconds need no factor, as
            // the sum is already 64 bits wide.
            return 86400LL * in_i.GetDay() + 3600LL * in_i.GetHour() + 60LL * in_i.GetMinute() + in_i.GetSecond();
        }
        inline long long HourToMinute(const Support::TDWHourMinuteInterval& in_i)
        {
            // 2 hours and 30 minutes give 7200 + 1800 = 9000 seconds.
            return 3600LL * in_i.GetHour() + 60LL * in_i.GetMinute();
        }
        inline long long HourToSecond(const Support::TDWHourSecondInterval& in_i)
        {
            // 1 hour, 1 minute and 1 second give 3661.
            return 3600LL * in_i.GetHour() + 60LL * in_i.GetMinute() + in_i.GetSecond();
        }
        inline long long MinuteToSecond(const Support::TDWMinuteSecondInterval& in_i)
        {
            // 5 minutes and 30 seconds give 330.
            return 60LL * in_i.GetMinute() + in_i.GetSecond();
        }
    }

    // Years, months, days, hours and minutes share the single-field layout, so the compiler cannot
    // tell a wrong choice among them: the unit and the magnitude function in each typedef must
    // agree.
    typedef ETIntervalFieldsT<Support::TDWSingleFieldInterval, ETIntervalUnit::YEARS, ETIntervalMagnitudes::Value, false>
        ETIntervalYearFields;
    typedef ETIntervalFieldsT<Support::TDWSingleFieldInterval, ETIntervalUnit::MONTHS, ETIntervalMagnitudes::Value, false>
        ETIntervalMonthFields;
    // Both fields are merged into months, so the value moves in one step and not first by years
    // and then by months.
    typedef ETIntervalFieldsT<Support::TDWYearMonthInterval, ETIntervalUnit::MONTHS, ETIntervalMagnitudes::YearToMonth,
                              false>
        ETIntervalYearToMonthFields;
    // Stays in days, which lets a date use it; counted in seconds it would be refused by the
    // assertion in Execute.
    typedef ETIntervalFieldsT<Support::TDWSingleFieldInterval, ETIntervalUnit::DAYS, ETIntervalMagnitudes::Value, false>
        ETIntervalDayFields;
    // The hours force the whole interval into seconds, so this layout cannot move a date.
    typedef ETIntervalFieldsT<Support::TDWDayHourInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::DayToHour, false>
        ETIntervalDayToHourFields;
    typedef ETIntervalFieldsT<Support::TDWDayMinuteInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::DayToMinute,
                              false>
        ETIntervalDayToMinuteFields;
    // The flag is true for the layouts that end in seconds, and only for those; it makes Execute
    // add the fraction.
    typedef ETIntervalFieldsT<Support::TDWDaySecondInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::DayToSecond,
                              true>
        ETIntervalDayToSecondFields;
    // The unit says seconds, not hours: the magnitude function has already multiplied by 3600.
    typedef ETIntervalFieldsT<Support::TDWSingleFieldInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::Hours, false>
        ETIntervalHourFields;
    typedef ETIntervalFieldsT<Support::TDWHourMinuteInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::HourToMinute,
                              false>
        ETIntervalHourToMinuteFields;
    typedef ETIntervalFieldsT<Support::TDWHourSecondInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::HourToSecond,
                              true>
        ETIntervalHourToSecondFields;
    // Same layout as the hour interval; only the factor of 60 in the magnitude function differs.
    typedef ETIntervalFieldsT<Support::TDWSingleFieldInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::Minutes,
                              false>
        ETIntervalMinuteFields;
    typedef ETIntervalFieldsT<Support::TDWMinuteSecondInterval, ETIntervalUnit::SECONDS,
                              ETIntervalMagnitudes::MinuteToSecond, true>
        ETIntervalMinuteToSecondFields;
    // Uses a layout of its own rather than the single-field one, since it carries a fraction
    // beside the value.
    typedef ETIntervalFieldsT<Support::TDWSecondInterval, ETIntervalUnit::SECONDS, ETIntervalMagnitudes::Seconds, true>
        ETIntervalSecondFields;

    /// D moved by the interval of FieldsT, forward for an addition of a positive interval. The
    /// whole part and the fraction move the same way, also when the whole part is 0.
    template <typename D, typename FieldsT, bool IS_ADD>
    class ETOperIntervalFunctorT final : public ETOperIntervalFunctorBase
    {
    public:
        // The operand checks are in the base constructor, so an unsuitable operand raises here,
        // before any value is computed.
        ETOperIntervalFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : ETOperIntervalFunctorBase(in_leftData, in_rightData)
        {
        }

        // Reached through the base's call operator, which has already ruled out NULL operands; a
        // direct caller must do the same.
        void Execute(Support::DataRequest& io_dataRequest) override;
    };

    /// Moves in_value forward or back by in_magnitude (not negative) in UNIT, with in_nanos for
    /// seconds.
    Support::TDWDate ETMoveDateTime(const Support::TDWDate& in_value, ETIntervalUnit in_unit, bool in_forward,
                                    long long in_magnitude, talvo_uint32 in_nanos);
    // Execute picks among the overloads by the type of the left operand, so a further date-time
    // type needs an overload of its own.
    Support::TDWTime ETMoveDateTime(const Support::TDWTime& in_value, ETIntervalUnit in_unit, bool in_forward,
                                    long long in_magnitude, talvo_uint32 in_nanos);
    // The only overload that handles all four units.
    Support::TDWTimestamp ETMoveDateTime(const Support::TDWTimestamp& in_value, ETIntervalUnit in_unit,
                                         bool in_forward, long long in_magnitude, talvo_uint32 in_nanos);

    // Reads both operands afresh from the captured buffers at each call and keeps no state between
    // calls.
    template <typename D, typename FieldsT, bool IS_ADD>
    void ETOperIntervalFunctorT<D, FieldsT, IS_ADD>::Execute(Support::DataRequest& io_dataRequest)
    {
        // Without this the date overload would take a count of seconds for days: an interval of 1
        // hour would move the date by 3600 days.
        static_assert(!(std::is_same<D, Support::TDWDate>::value && (ETIntervalUnit::SECONDS == FieldsT::Unit)),
                      "a date moves by years, months and days only");
        // The time overload ignores its unit, so an interval of 2 days would otherwise move the
        // time by 2 seconds.
        static_assert(!std::is_same<D, Support::TDWTime>::value || (ETIntervalUnit::SECONDS == FieldsT::Unit),
                      "a time moves by seconds only");
        const typename FieldsT::Interval& interval = *static_cast<const typename FieldsT::Interval*>(m_rightBuffer);
        // Stays 0 for a layout without a fraction and is still passed on, as the overloads share
        // one parameter list.
        talvo_uint32 nanos = 0;
        if constexpr (FieldsT::HasFraction)
        {
            // Converted before the move, so a fraction too large for its precision raises while
            // the result is still unwritten.
            nanos = ConvertIntervalFractionalSecondsToNanoSeconds(interval.GetFraction());
        }
        // Adding a positive interval (true != false) and subtracting a negative one (false !=
        // true) move forward; the two other cases move back. The moved value is complete before it
        // is stored, so an error raised during the move leaves the result buffer as it was.
        const D moved = ETMoveDateTime(*static_cast<const D*>(m_leftBuffer), FieldsT::Unit,
                                       IS_ADD != interval.IsNegative(), FieldsT::Magnitude(interval), nanos);
        *static_cast<D*>(io_dataRequest.GetSqlData()->GetBuffer()) = moved;
    }

    // The classes by operation, date-time type and interval fields.
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalYearFields, true>
        ETIntervalFunctorAddDateAndIntervalYear;
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalMonthFields, true>
        ETIntervalFunctorAddDateAndIntervalMonth;
    // 1 year and 2 months add 14 months to the date in a single AddMonths call.
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalYearToMonthFields, true>
        ETIntervalFunctorAddDateAndIntervalYearToMonth;
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalDayFields, true>
        ETIntervalFunctorAddDateAndIntervalDay;
    // The subtracting classes differ from the adding ones in the last argument alone, which
    // reverses the direction for the same magnitude.
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalYearFields, false>
        ETIntervalFunctorSubtractDateAndIntervalYear;
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalMonthFields, false>
        ETIntervalFunctorSubtractDateAndIntervalMonth;
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalYearToMonthFields, false>
        ETIntervalFunctorSubtractDateAndIntervalYearToMonth;
    typedef ETOperIntervalFunctorT<Support::TDWDate, ETIntervalDayFields, false>
        ETIntervalFunctorSubtractDateAndIntervalDay;
    // For a time the hours and minutes are turned into seconds first, so all six adding classes
    // end in AddSeconds.
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourFields, true>
        ETIntervalFunctorAddTimeAndIntervalHour;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourToMinuteFields, true>
        ETIntervalFunctorAddTimeAndIntervalHourToMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourToSecondFields, true>
        ETIntervalFunctorAddTimeAndIntervalHourToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalMinuteFields, true>
        ETIntervalFunctorAddTimeAndIntervalMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalMinuteToSecondFields, true>
        ETIntervalFunctorAddTimeAndIntervalMinuteToSecond;
    // An interval of 1.5 seconds at precision 1 calls AddSeconds with 1 and 500000000.
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalSecondFields, true>
        ETIntervalFunctorAddTimeAndIntervalSecond;
    // Subtracting a negative hour interval ends in AddSeconds, as the direction and not the class
    // decides the call.
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalHour;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourToMinuteFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalHourToMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalHourToSecondFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalHourToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalMinuteFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalMinuteToSecondFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalMinuteToSecond;
    // An interval of 0.5 seconds has magnitude 0 and still moves the time back, since the
    // direction is passed apart from the magnitude.
    typedef ETOperIntervalFunctorT<Support::TDWTime, ETIntervalSecondFields, false>
        ETIntervalFunctorSubtractTimeAndIntervalSecond;
    // Timestamps accept every interval description above, thirteen for each operation.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalYearFields, true>
        ETIntervalFunctorAddTimestampAndIntervalYear;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMonthFields, true>
        ETIntervalFunctorAddTimestampAndIntervalMonth;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalYearToMonthFields, true>
        ETIntervalFunctorAddTimestampAndIntervalYearToMonth;
    // Moves by AddDays, while the day-to-hour class below counts its days as seconds.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayFields, true>
        ETIntervalFunctorAddTimestampAndIntervalDay;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToHourFields, true>
        ETIntervalFunctorAddTimestampAndIntervalDayToHour;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToMinuteFields, true>
        ETIntervalFunctorAddTimestampAndIntervalDayToMinute;
    // 1 day, 2 hours, 3 minutes and 4.5 seconds at precision 1 pass 93784 seconds and 500000000
    // nanoseconds to AddSeconds.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToSecondFields, true>
        ETIntervalFunctorAddTimestampAndIntervalDayToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourFields, true>
        ETIntervalFunctorAddTimestampAndIntervalHour;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourToMinuteFields, true>
        ETIntervalFunctorAddTimestampAndIntervalHourToMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourToSecondFields, true>
        ETIntervalFunctorAddTimestampAndIntervalHourToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMinuteFields, true>
        ETIntervalFunctorAddTimestampAndIntervalMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMinuteToSecondFields, true>
        ETIntervalFunctorAddTimestampAndIntervalMinuteToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalSecondFields, true>
        ETIntervalFunctorAddTimestampAndIntervalSecond;
    // Subtracting 1 year from a timestamp calls SubtractMonths with 12.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalYearFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalYear;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMonthFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalMonth;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalYearToMonthFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalYearToMonth;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalDay;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToHourFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalDayToHour;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToMinuteFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalDayToMinute;
    // Whole seconds and nanoseconds go back together in one SubtractSeconds call, so no borrow
    // between them is worked out here.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalDayToSecondFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalDayToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalHour;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourToMinuteFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalHourToMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalHourToSecondFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalHourToSecond;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMinuteFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalMinute;
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalMinuteToSecondFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalMinuteToSecond;
    // At precision 0 the fraction can only be 0, and the timestamp moves by whole seconds.
    typedef ETOperIntervalFunctorT<Support::TDWTimestamp, ETIntervalSecondFields, false>
        ETIntervalFunctorSubtractTimestampAndIntervalSecond;
}
}
