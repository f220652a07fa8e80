/*
 * Adds counts of units to timestamps, counts the units between two timestamps and turns keywords
 * into units. ETAddToTimestamp loads the fields and the count into a TimestampAdder and enters its
 * chain at the unit's own field; from there m_carry moves up from fraction to second, minute, hour
 * and day, or from month to year. ETTimestampDifference divides whole seconds for minutes and
 * hours, and for days and longer units takes a calendar difference that WholeUnits corrects by the
 * lower fields. ETTimestampIntervalReader keeps its last lookup, so a reader carries state from
 * one call to the next.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_int16 MIN_YEAR = -9999;
    const talvo_int16 MAX_YEAR = 9999;
    // Nanoseconds in a second, the unit of the fraction field; 64 bits wide so that it can serve
    // as a base in Carry.
    const long long NANOSECONDS = 1000000000;

    // Holds a pointer to the function that returns the keyword, so the table needs no string
    // objects of its own and the text is fetched at lookup.
    struct IntervalName
    {
        const Support::talvo_wstring& (*keyword)();
        ETTimestampInterval interval;
    };

    const IntervalName INTERVAL_NAMES[] = {
        {SE_SCALAR_INTERVAL_DAY, ET_TSI_DAY},         {SE_SCALAR_INTERVAL_HOUR, ET_TSI_HOUR},
        {SE_SCALAR_INTERVAL_MINUTE, ET_TSI_MINUTE},   {SE_SCALAR_INTERVAL_YEAR, ET_TSI_YEAR},
        {SE_SCALAR_INTERVAL_MONTH, ET_TSI_MONTH},     {SE_SCALAR_INTERVAL_SECOND, ET_TSI_SECOND},
        {SE_SCALAR_INTERVAL_WEEK, ET_TSI_WEEK},       {SE_SCALAR_INTERVAL_QUARTER, ET_TSI_QUARTER},
        {SE_SCALAR_INTERVAL_FRACTION, ET_TSI_FRAC_SECOND},
    };

    // The date as a whole day count. Only differences between two such counts are used here, so it
    // does not matter which day counts as zero.
    long long DayNumber(const Support::TDWDate& in_date)
    {
        return static_cast<long long>(in_date.GetAsDouble64());
    }

    [[noreturn]] void ThrowYearRange(long long in_value)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_YEAR_RANGE_ERROR),
                                        {Support::talvo_wstring(std::to_string(in_value))}));
    }

    /// The fields of the result as wide signed numbers while the carry moves through them. Each
    /// step adds the carry to its field, keeps what the field holds and leaves the rest as the
    /// carry of the next field up.
    class TimestampAdder
    {
    public:
        // The count starts out as the carry, so the first Adjust method called adds it to its own
        // field. m_count keeps the caller's number for error messages.
        TimestampAdder(const Support::TDWTimestamp& in_timestamp, long long in_count)
            : m_year(in_timestamp.GetYear()),
              m_month(in_timestamp.GetMonth()),
              m_day(in_timestamp.GetDay()),
              m_hour(in_timestamp.GetHour()),
              m_minute(in_timestamp.GetMinute()),
              m_second(in_timestamp.GetSecond()),
              m_fraction(in_timestamp.GetFraction()),
              m_carry(in_count),
              m_count(in_count)
        {
        }

        // Turns weeks into days or quarters into months, and so has to run before the Adjust call
        // that uses up the carry. On overflow the error names m_count, because m_carry no longer
        // holds a meaningful number.
        void MultiplyCarry(long long in_factor)
        {
            if (__builtin_mul_overflow(m_carry, in_factor, &m_carry))
            {
                ThrowYearRange(m_count);
            }
        }

        // Entry point for nanosecond steps. With fraction 999999999 and a count of 1 the total is
        // 1000000000, so the fraction becomes 0 and a carry of 1 goes to the seconds.
        void AdjustFraction()
        {
            if (Carry(Sum(m_fraction), NANOSECONDS, m_fraction))
            {
                AdjustSecond();
            }
        }

        // Runs either as the entry point for a count of seconds or with the carry AdjustFraction
        // left; both arrive in m_carry. Second 0 with a carry of -1 becomes 59 and passes -1 on to
        // the minutes.
        void AdjustSecond()
        {
            if (Carry(Sum(m_second), 60, m_second))
            {
                AdjustMinute();
            }
        }

        void AdjustMinute()
        {
            if (Carry(Sum(m_minute), 60, m_minute))
            {
                AdjustHour();
            }
        }

        void AdjustHour()
        {
            if (Carry(Sum(m_hour), 24, m_hour))
            {
                AdjustDay();
            }
        }

        /// Moves the date by day numbers: the same date as a walk month by month, and the same
        /// error, since such a walk first leaves the calendar at year 10000 or -10000.
        void AdjustDay()
        {
            // The two ends of the calendar are worked out once, on the first call, and reused
            // after that.
            static const long long FIRST_DAY = DayNumber(Support::TDWDate(MIN_YEAR, 1, 1));
            static const long long LAST_DAY = DayNumber(Support::TDWDate(MAX_YEAR, 12, 31));
            // Days counted from the first of the current month: 31 January plus 1 gives offset 31,
            // and 1 January plus 31 days is 1 February. The day is at least 1, so the subtraction
            // cannot run below the 64-bit range once Sum has succeeded.
            const long long offset = Sum(m_day) - 1;
            const Support::TDWDate first(static_cast<talvo_int16>(m_year), static_cast<talvo_uint16>(m_month), 1);
            const long long firstDay = DayNumber(first);
            // The offset is compared with the room left instead of being added to firstDay first,
            // because that sum could overflow for a huge count. Both checks must come before the
            // date addition below.
            if (offset > LAST_DAY - firstDay)
            {
                ThrowYearRange(MAX_YEAR + 1LL);
            }
            if (offset < FIRST_DAY - firstDay)
            {
                ThrowYearRange(MIN_YEAR - 1LL);
            }
            const Support::TDWDate date = first + offset;
            m_year = date.GetYear();
            m_month = date.GetMonth();
            m_day = date.GetDay();
        }

        void AdjustMonth()
        {
            // The month field runs from 1 to 12, not from 0, so Carry does not fit and the floored
            // division is written out for each direction.
            const long long months = Sum(m_month);
            if (months <= 0)
            {
                // Month 1 minus 1 is December of the year before.
                m_carry = -(((-months) / 12) + 1);
                // March minus 15 months gives months = -12: the carry is -(1 + 1) = -2 and the
                // month 12 - 0 = 12, December two years earlier. The month is set before
                // AdjustYear, which checks the day against it.
                m_month = 12 - ((-months) % 12);
                AdjustYear();
            }
            else if (months > 12)
            {
                // Subtracting 1 first keeps December in its own year: 24 gives a carry of 23 / 12
                // = 1 and month 12, while 25 gives a carry of 2 and month 1.
                m_carry = (months - 1) / 12;
                m_month = months - 12 * m_carry;
                AdjustYear();
            }
            else
            {
                m_month = months;
            }
            // Needed for the branch that stays within the year; after AdjustYear the day already
            // fits and this changes nothing.
            KeepDayInMonth();
        }

        void AdjustYear()
        {
            long long years = Sum(m_year);
            // There is no year 0: year 1 minus one year is -1.
            if (((m_year > 0) && (years < 1)) || ((m_year < 0) && (years >= 0)))
            {
                // One more step in the direction of travel makes up for the missing year: -1 plus
                // 2 sums to 1 and becomes 2, and 1 minus 2 sums to -1 and becomes -2. The test
                // needs m_year as it was before the move.
                years += (m_carry < 0) ? -1 : 1;
            }
            // Checked while the year is still 64 bits wide, since the later casts to 16 bits would
            // wrap a larger one.
            if ((years < MIN_YEAR) || (years > MAX_YEAR))
            {
                ThrowYearRange(years);
            }
            m_year = years;
            // A year step alone can leave the day too high: 29 February 2024 plus one year becomes
            // 28 February 2025.
            KeepDayInMonth();
        }

        // Call it after the Adjust chain has finished. Each field is then back within its own
        // range, so the narrowing casts keep its value.
        Support::TDWTimestamp GetResult() const
        {
            return Support::TDWTimestamp(static_cast<talvo_int16>(m_year), static_cast<talvo_uint16>(m_month),
                                         static_cast<talvo_uint16>(m_day), static_cast<talvo_uint16>(m_hour),
                                         static_cast<talvo_uint16>(m_minute), static_cast<talvo_uint16>(m_second),
                                         static_cast<talvo_uint32>(m_fraction));
        }

    private:
        /// The field plus the carry; a sum past 64 bits lies far outside the years anyway.
        long long Sum(long long in_field) const
        {
            long long sum = 0;
            if (__builtin_add_overflow(in_field, m_carry, &sum))
            {
                ThrowYearRange(m_count);
            }
            return sum;
        }

        /// Keeps in_total modulo in_base in the field and the floored rest as the carry; true
        /// when there is a carry to pass on.
        bool Carry(long long in_total, long long in_base, long long& out_field)
        {
            // The quotient is floored, not truncated, so that a negative total borrows from the
            // next field. For -61 in base 60 the carry is -2 and the field 59, since -2 * 60 + 59
            // = -61.
            m_carry = ETScalarUtils::FloorDivide(in_total, in_base);
            const long long remainder = in_total % in_base;
            // The % operator takes the sign of in_total, so a negative remainder is lifted by one
            // base into 0 to in_base - 1.
            out_field = (remainder < 0) ? remainder + in_base : remainder;
            return 0 != m_carry;
        }

        // Lowers the day to the last one of the month reached, as in 31 January plus one month.
        // m_year and m_month must already hold their new values.
        void KeepDayInMonth()
        {
            // No month has fewer than 28 days, so smaller days need no lookup.
            if (m_day >= 28)
            {
                const long long last = Support::TDWDate::GetNumberDays(static_cast<talvo_int16>(m_year),
                                                                       static_cast<talvo_uint16>(m_month));
                m_day = (m_day < last) ? m_day : last;
            }
        }

        long long m_year;
        long long m_month;
        long long m_day;
        long long m_hour;
        long long m_minute;
        long long m_second;
        long long m_fraction;
        // What the next Adjust method adds to its field: at first the count, later the rest handed
        // up by the field below.
        long long m_carry;
        const long long m_count;
    };

    /// -1, 0 or 1 as the fields of in_left from in_first on come before, with or after in_right's.
    int CompareFrom(int in_first, const Support::TDWTimestamp& in_left, const Support::TDWTimestamp& in_right)
    {
        // The year is left out because the callers count it separately. The order of the fields
        // must match the FROM_ constants, which are indexes into these arrays, and must be the
        // same on both sides.
        const long long left[] = {in_left.GetMonth(),  in_left.GetDay(),    in_left.GetHour(),
                                  in_left.GetMinute(), in_left.GetSecond(), in_left.GetFraction()};
        const long long right[] = {in_right.GetMonth(),  in_right.GetDay(),    in_right.GetHour(),
                                   in_right.GetMinute(), in_right.GetSecond(), in_right.GetFraction()};
        for (int field = in_first; field < 6; ++field)
        {
            if (left[field] != right[field])
            {
                return (left[field] < right[field]) ? -1 : 1;
            }
        }
        return 0;
    }

    // Each constant names the first field below the unit being counted: the month for years, the
    // day for months and the hour for days.
    const int FROM_MONTH = 0;
    const int FROM_DAY = 1;
    const int FROM_HOUR = 2;

    /// A count moved one toward zero when the end's remaining fields have not yet reached the
    /// start's (for a later end) or have passed them (for an earlier one).
    long long WholeUnits(long long in_count, int in_restComparison)
    {
        // From 15 January to 14 March the fields give 2 months, but day 14 comes before day 15, so
        // 1 whole month remains. The other way round, -2 becomes -1.
        if ((in_count > 0) && (in_restComparison < 0))
        {
            return in_count - 1;
        }
        if ((in_count < 0) && (in_restComparison > 0))
        {
            return in_count + 1;
        }
        return in_count;
    }

    /// The years between the two year fields, without a year 0 between them.
    long long YearSpan(const Support::TDWTimestamp& in_start, const Support::TDWTimestamp& in_end)
    {
        long long years = static_cast<long long>(in_end.GetYear()) - in_start.GetYear();
        // The subtraction counts a year 0 that the calendar lacks: from -1 to 1 it gives 2,
        // although the years are neighbours.
        if ((in_start.GetYear() < 0) && (in_end.GetYear() > 0))
        {
            --years;
        }
        else if ((in_start.GetYear() > 0) && (in_end.GetYear() < 0))
        {
            ++years;
        }
        return years;
    }

    // Counts months from the year and month fields alone, then drops an unfinished last one by
    // comparing from the day down.
    long long MonthSpan(const Support::TDWTimestamp& in_start, const Support::TDWTimestamp& in_end)
    {
        const long long months =
            YearSpan(in_start, in_end) * 12 + static_cast<long long>(in_end.GetMonth()) - in_start.GetMonth();
        return WholeUnits(months, CompareFrom(FROM_DAY, in_end, in_start));
    }

    long long DaySpan(const Support::TDWTimestamp& in_start, const Support::TDWTimestamp& in_end)
    {
        // The difference counts dates and leaves out the time of day, which the comparison then
        // supplies: 10 January 23:00 to 11 January 01:00 is 1 date apart but 0 whole days.
        const long long days = static_cast<long long>(in_end - in_start);
        return WholeUnits(days, CompareFrom(FROM_HOUR, in_end, in_start));
    }
}

// On failure out_interval is left as it was.
bool ETGetTimestampInterval(const Support::talvo_wstring& in_keyword, ETTimestampInterval& out_interval)
{
    if (in_keyword.IsNull())
    {
        return false;
    }
    Support::talvo_wstring keyword(in_keyword);
    // The parameter is const, so a copy is upper-cased to match the table's keywords.
    keyword.ToUpper(Support::talvo_wstring::LOCALE_US);
    for (const IntervalName& name : INTERVAL_NAMES)
    {
        if (keyword == name.keyword())
        {
            out_interval = name.interval;
            return true;
        }
    }
    return false;
}

bool ETTimestampIntervalReader::Read(Support::SqlData& in_keyword, ETTimestampInterval& out_interval)
{
    const talvo_uint8* bytes = static_cast<const talvo_uint8*>(in_keyword.GetBuffer());
    const size_t length = in_keyword.GetLength();
    // The lengths are compared first, so memcmp reads no more than both buffers hold; a zero
    // length skips it, as the pointers may then be null.
    const bool same = (m_lastBytes.size() == length) &&
                      ((0 == length) || (0 == std::memcmp(m_lastBytes.data(), bytes, length)));
    if (!same)
    {
        // The lookup comes before the bytes are stored. If it throws, the old bytes still stand
        // beside the old answer, and the next call does not take the failed keyword for a known
        // one.
        m_lastKnown = ETGetTimestampInterval(Support::talvo_wstring(in_keyword), m_lastInterval);
        m_lastBytes.assign(bytes, bytes + length);
    }
    // For an unknown keyword this is the interval of an earlier call or the initial one, so the
    // caller must test the result before using it. Failures are remembered as well as hits.
    out_interval = m_lastInterval;
    return m_lastKnown;
}

Support::TDWTimestamp ETAddToTimestamp(ETTimestampInterval in_interval, long long in_count,
                                       const Support::TDWTimestamp& in_timestamp)
{
    // The adder serves one addition: its carry is used up on the way, so each call builds a new
    // one.
    TimestampAdder adder(in_timestamp, in_count);
    switch (in_interval)
    {
        case ET_TSI_FRAC_SECOND: adder.AdjustFraction(); break;
        case ET_TSI_SECOND: adder.AdjustSecond(); break;
        case ET_TSI_MINUTE: adder.AdjustMinute(); break;
        case ET_TSI_HOUR: adder.AdjustHour(); break;
        case ET_TSI_DAY: adder.AdjustDay(); break;
        case ET_TSI_WEEK:
            adder.MultiplyCarry(7);
            adder.AdjustDay();
            break;
        case ET_TSI_MONTH: adder.AdjustMonth(); break;
        case ET_TSI_QUARTER:
            adder.MultiplyCarry(3);
            adder.AdjustMonth();
            break;
        case ET_TSI_YEAR: adder.AdjustYear(); break;
    }
    return adder.GetResult();
}

long long ETTimestampDifference(ETTimestampInterval in_interval, const Support::TDWTimestamp& in_start,
                                const Support::TDWTimestamp& in_end)
{
    // Whole seconds between the two, fractions aside; the calendar's span keeps it far inside
    // 64 bits.
    const long long seconds = static_cast<long long>(in_end - in_start) * 86400 +
                              (static_cast<long long>(in_end.GetHour()) - in_start.GetHour()) * 3600 +
                              (static_cast<long long>(in_end.GetMinute()) - in_start.GetMinute()) * 60 +
                              (static_cast<long long>(in_end.GetSecond()) - in_start.GetSecond());
    switch (in_interval)
    {
        case ET_TSI_FRAC_SECOND:
        {
            // Spans over about 292 years pass 2^63 nanoseconds.
            const __int128 nanoseconds = static_cast<__int128>(seconds) * NANOSECONDS +
                                         (static_cast<long long>(in_end.GetFraction()) - in_start.GetFraction());
            // The range is tested in 128 bits, because after the cast an overflow could no longer
            // be seen.
            if ((nanoseconds > INT64_MAX) || (nanoseconds < INT64_MIN))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_RANGE_ERROR), {SE_TIMESTAMPDIFF_STR()}));
            }
            return static_cast<long long>(nanoseconds);
        }
        case ET_TSI_SECOND: return seconds;
        case ET_TSI_MINUTE: return seconds / 60;
        case ET_TSI_HOUR: return seconds / 3600;
        case ET_TSI_DAY: return DaySpan(in_start, in_end);
        // Dividing the whole days truncates toward zero too, so 13 days give 1 week and -13 give
        // -1.
        case ET_TSI_WEEK: return DaySpan(in_start, in_end) / 7;
        case ET_TSI_MONTH: return MonthSpan(in_start, in_end);
        case ET_TSI_QUARTER: return MonthSpan(in_start, in_end) / 3;
        case ET_TSI_YEAR: return WholeUnits(YearSpan(in_start, in_end), CompareFrom(FROM_MONTH, in_end, in_start));
    }
    // Reached only if in_interval holds none of the enumerators, since each case returns or
    // throws.
    return 0;
}
}
}
