/*
 * Checks four kinds of date-time arithmetic: adding or subtracting a number of days, the day
 * difference of two values, negation, and adding or subtracting an interval. Most tests walk a
 * table: text is parsed into scripted operands, Built asks the factory for a node and evaluates
 * it, and the outcome is compared as text. Errors met while evaluating arrive in that text as a
 * key such as InvalidDateValue, so the separate error string must stay empty even for refused
 * values. The final test builds a node directly to show that operand types are checked on
 * construction.
 */
#include "ArithmeticFactoryTestSupport.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETOperIntervalFunctors.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprT.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <climits>
#include <cstdio>

using namespace ArithmeticFactoryTest;
using Support::TDWDate;
using Support::TDWTime;
using Support::TDWTimestamp;

namespace
{
    // "[-]YYYY-MM-DD[ HH:MM:SS[.fffffffff]]" as a timestamp; a date takes the first three fields.
    TDWTimestamp ParseTimestamp(const std::string& in_text)
    {
        // Fields that the text leaves out keep their zero, so a plain date gets midnight. A
        // leading sign belongs to the year alone: "-0001-12-31" is read as -1, 12 and 31. The
        // fraction is taken as a whole number and not scaled, so it must be written with nine
        // digits: .500000000 is half a second, while .5 would be 5 billionths.
        int year = 0;
        unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
        std::sscanf(in_text.c_str(), "%d-%u-%u %u:%u:%u.%u", &year, &month, &day, &hour, &minute, &second, &fraction);
        return TDWTimestamp(static_cast<talvo_int16>(year), month, day, hour, minute, second, fraction);
    }

    TDWDate ParseDate(const std::string& in_text)
    {
        return ParseTimestamp(in_text).GetDate();
    }

    std::string DateText(const TDWDate& in_date) { return in_date.ToString(); }
    std::string TimestampText(const TDWTimestamp& in_value) { return in_value.ToString(9, false); }
    std::string TimeText(const TDWTime& in_value) { return in_value.ToString(9, false); }
    // std::to_string prints six decimals, hence "2.000000" for two days. The reference parameter
    // gives this function the same shape as the other text functions handed to Evaluate.
    std::string NumberText(const double& in_value) { return std::to_string(in_value); }

    // A scripted number of the SQL type's C type, signed or not.
    SharedPtr<ETValueExpr> Number(TypeOf in_type, std::optional<long long> in_value)
    {
        // The argument is a zero whose type alone matters: it picks the C type of the operand. The
        // cast follows the C++ conversion rules, so -1 as an unsigned 64-bit count becomes
        // 18446744073709551615.
        auto as = [&](auto in_zero) -> SharedPtr<ETValueExpr> {
            typedef decltype(in_zero) N;
            return SharedPtr<ETValueExpr>(new ScriptedValue<N>(in_value ? std::optional<N>(static_cast<N>(*in_value))
                                                                        : std::nullopt));
        };
        switch (in_type.m_sqlType)
        {
            case SQL_TINYINT: return in_type.m_isUnsigned ? as((unsigned char)0) : as((signed char)0);
            case SQL_SMALLINT: return in_type.m_isUnsigned ? as((unsigned short)0) : as((short)0);
            case SQL_INTEGER: return in_type.m_isUnsigned ? as(0U) : as(0);
            default: return in_type.m_isUnsigned ? as(0ULL) : as(0LL);
        }
    }

    // Makes a date or timestamp operand, with a null pointer standing for an SQL NULL of that
    // type. Times are not handled here, since the parser expects the date fields first; DateTimeOf
    // covers them.
    template <typename D>
    SharedPtr<ETValueExpr> DateTime(const char* in_text)
    {
        if (!in_text)
        {
            return SharedPtr<ETValueExpr>(new ScriptedValue<D>(std::nullopt));
        }
        // Chosen at compile time because the two parsers return different types, and the branch
        // not taken need not compile for D.
        if constexpr (std::is_same<D, TDWDate>::value)
        {
            return SharedPtr<ETValueExpr>(new ScriptedValue<D>(ParseDate(in_text)));
        }
        else
        {
            return SharedPtr<ETValueExpr>(new ScriptedValue<D>(ParseTimestamp(in_text)));
        }
    }

    // Has the factory build the node and evaluates it, both inside RaisedBy. Returns the error
    // that came out, or an empty text if none did; the value goes to out_value, which stays as it
    // was if the building throws. The metadata and the functor factory are locals of this call, so
    // the evaluation has to happen here and the node must not be kept.
    std::string Built(SEArithmeticExprType in_op, TypeOf in_result, TypeOf in_leftType, SharedPtr<ETValueExpr> in_left,
                      TypeOf in_rightType, SharedPtr<ETValueExpr> in_right, std::string* out_value,
                      const std::function<std::string(ETValueExpr&, const Support::SqlTypeMetadata&)>& in_evaluate)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> result = in_result.Make();
        Support::AutoPtr<Support::SqlTypeMetadata> left = in_leftType.Make();
        Support::AutoPtr<Support::SqlTypeMetadata> right = in_rightType.Make();
        DSIExtFunctorFactory functors;
        return RaisedBy([&] {
            SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(in_op, *result, *left, in_left,
                                                                                    *right, in_right, functors));
            *out_value = in_evaluate(*node, *result);
        });
    }

    // One count of days added to or taken from a date or timestamp. A null m_date or an empty
    // m_number makes that operand NULL.
    struct DayCountCase
    {
        SEArithmeticExprType m_op;
        // Puts the number on the left, as in 5 + date; the result is still a date-time value.
        bool m_numberFirst;
        const char* m_date;
        TypeOf m_numberType;
        std::optional<long long> m_number;
        const char* m_expected;
    };

    const TypeOf INT{SQL_INTEGER};
    const TypeOf BIGINT{SQL_BIGINT};

    // Days counted across month and year ends in the Gregorian calendar without a year 0, within
    // -9999 to 9999; NULL before any check.
    const DayCountCase DATE_DAY_CASES[] = {
        {ADD, false, "2024-02-28", INT, 1, "2024-02-29"},
        {ADD, false, "2023-02-28", INT, 1, "2023-03-01"},
        {ADD, false, "1900-02-28", INT, 1, "1900-03-01"},
        {ADD, false, "2000-02-28", INT, 1, "2000-02-29"},
        {ADD, false, "2024-12-31", INT, 1, "2025-01-01"},
        {ADD, false, "2024-03-01", INT, 0, "2024-03-01"},
        {SUB, false, "2024-03-01", INT, 1, "2024-02-29"},
        {ADD, false, "2024-03-01", INT, -1, "2024-02-29"},
        {ADD, true, "2024-01-01", INT, 5, "2024-01-06"},
        {ADD, false, "2024-01-01", INT, 366, "2025-01-01"},
        {SUB, false, "0001-01-01", INT, 1, "-0001-12-31"},
        {ADD, false, "-0001-12-31", INT, 1, "0001-01-01"},
        {ADD, false, "-0005-02-28", INT, 1, "-0005-02-29"},
        {ADD, false, "9999-12-31", INT, 1, "InvalidDateValue"},
        {SUB, false, "-9999-01-01", INT, 1, "InvalidDateValue"},
        {ADD, false, "9999-12-30", INT, 1, "9999-12-31"},
        {ADD, false, "2000-01-01", INT, 2000000000, "InvalidDateValue"},
        {SUB, false, "2000-01-01", BIGINT, LLONG_MIN, "InvalidDateValue"},
        {ADD, false, "2000-01-01", BIGINT, LLONG_MAX, "InvalidDateValue"},
        {ADD, false, "2000-01-01", {SQL_TINYINT}, -128, "1999-08-26"},
        {ADD, false, "2000-01-01", {SQL_SMALLINT}, -32768, "1910-04-15"},
        // Unsigned counts are read as unsigned.
        {ADD, false, "2000-01-01", {SQL_TINYINT, true}, 200, "2000-07-19"},
        {SUB, false, "2000-01-01", {SQL_SMALLINT, true}, 40000, "1890-06-26"},
        {ADD, false, "2000-01-01", {SQL_BIGINT, true}, -1, "InvalidDateValue"},
        {ADD, false, nullptr, INT, 1, "NULL"},
        {ADD, false, "2000-01-01", INT, std::nullopt, "NULL"},
        {ADD, true, nullptr, INT, 1, "NULL"},
    };

    // Each case in both orders that the case names, the date-time D first in the node.
    template <typename D>
    void ExpectDayCounts(const DayCountCase* in_begin, const DayCountCase* in_end, talvo_int16 in_type,
                         std::string (*in_text)(const D&))
    {
        for (const DayCountCase* c = in_begin; c != in_end; ++c)
        {
            SCOPED_TRACE(std::string(c->m_date ? c->m_date : "NULL") + (ADD == c->m_op ? " + " : " - ") +
                         (c->m_number ? std::to_string(*c->m_number) : "NULL"));
            const TypeOf dateTime{in_type};
            std::string value;
            auto evaluate = [in_text](ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result) {
                return Evaluate<D>(in_node, in_result, in_text);
            };
            // Types and operands switch sides together, so each operand keeps its own metadata.
            const std::string raised =
                c->m_numberFirst
                    ? Built(c->m_op, dateTime, c->m_numberType, Number(c->m_numberType, c->m_number), dateTime,
                            DateTime<D>(c->m_date), &value, evaluate)
                    : Built(c->m_op, dateTime, dateTime, DateTime<D>(c->m_date), c->m_numberType,
                            Number(c->m_numberType, c->m_number), &value, evaluate);
            EXPECT_EQ("", raised);
            // Only as many characters as the case gives are compared. That lets a case name just
            // the error key, or leave out a fraction; a value shorter than expected still fails.
            EXPECT_EQ(c->m_expected, value.substr(0, std::string(c->m_expected).size()));
        }
    }

    // Year -1 is followed directly by year 1, so the leap years before it are shifted by one:
    // -0005 has a 29 February. Two edges concern the count itself. Subtracting the smallest 64-bit
    // number cannot be done by negating it, since its positive counterpart does not fit. And 200
    // in an unsigned byte would be -56 if read as signed, giving 1999-11-06 instead of 2000-07-19.
    TEST(ETDateTimeArithmeticTest, DatePlusAndMinusDays)
    {
        ExpectDayCounts<TDWDate>(std::begin(DATE_DAY_CASES), std::end(DATE_DAY_CASES), SQL_TYPE_DATE, DateText);
    }

    // The number counts days only; the time of day is kept.
    TEST(ETDateTimeArithmeticTest, TimestampPlusAndMinusDays)
    {
        // A start at 23:59:59 exposes a count applied to the wrong field, as one second more would
        // already reach midnight. The last day of 9999 is refused even at 00:00:00, because the
        // next date is outside the range.
        const DayCountCase cases[] = {
            {ADD, false, "2024-01-31 22:30:00.500000000", INT, 1, "2024-02-01 22:30:00.500000000"},
            {ADD, false, "2024-01-31 23:59:59", INT, 1, "2024-02-01 23:59:59"},
            {SUB, false, "2024-01-31 23:59:59", INT, 1, "2024-01-30 23:59:59"},
            {ADD, true, "2024-02-28 01:02:03", {SQL_SMALLINT}, 2, "2024-03-01 01:02:03"},
            {ADD, false, "9999-12-31 00:00:00", INT, 1, "InvalidDateValue"},
            {ADD, false, nullptr, INT, 1, "NULL"},
        };
        ExpectDayCounts<TDWTimestamp>(std::begin(cases), std::end(cases), SQL_TYPE_TIMESTAMP, TimestampText);
    }

    // The two flags choose each side's type separately, and the table contains all four pairings
    // of date and timestamp.
    struct DifferenceCase
    {
        bool m_leftIsTimestamp;
        const char* m_left;
        bool m_rightIsTimestamp;
        const char* m_right;
        const char* m_expected;
    };

    SharedPtr<ETValueExpr> DateOrTimestamp(bool in_isTimestamp, const char* in_text)
    {
        return in_isTimestamp ? DateTime<TDWTimestamp>(in_text) : DateTime<TDWDate>(in_text);
    }

    // Whole days from the right date to the left one; times of day take no part.
    TEST(ETDateTimeArithmeticTest, DaysBetweenDatesAndTimestamps)
    {
        // The widest span is 3652060 days for the years -9999 to -1 plus 3652059 for 1 to 9999,
        // less one because only one of the two end days counts: 7304118. Two seconds across
        // midnight count as one day, while 23:59:59 against 00:00:00 of the same day is zero.
        const DifferenceCase cases[] = {
            {false, "2024-03-01", false, "2024-02-28", "2.000000"},
            {false, "2024-02-28", false, "2024-03-01", "-2.000000"},
            {false, "2001-01-01", false, "2000-01-01", "366.000000"},
            {false, "0001-01-01", false, "-0001-12-31", "1.000000"},
            {false, "9999-12-31", false, "-9999-01-01", "7304118.000000"},
            {false, "2024-03-02", true, "2024-03-01 18:00:00", "1.000000"},
            {true, "2024-03-02 06:00:00", false, "2024-03-01", "1.000000"},
            {true, "2024-03-02 00:00:01", true, "2024-03-01 23:59:59", "1.000000"},
            {true, "2024-03-01 23:59:59", true, "2024-03-01 00:00:00", "0.000000"},
            {false, nullptr, false, "2024-03-01", "NULL"},
            {true, "2024-03-01 00:00:00", true, nullptr, "NULL"},
        };
        for (const DifferenceCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_left ? c.m_left : "NULL") + " - " + (c.m_right ? c.m_right : "NULL"));
            // The cast is needed because the conditional has type int, and braces reject narrowing
            // a value that is not known at compile time.
            const TypeOf leftType{static_cast<talvo_int16>(c.m_leftIsTimestamp ? SQL_TYPE_TIMESTAMP : SQL_TYPE_DATE)};
            const TypeOf rightType{static_cast<talvo_int16>(c.m_rightIsTimestamp ? SQL_TYPE_TIMESTAMP : SQL_TYPE_DATE)};
            std::string value;
            const std::string raised = Built(
                SUB, {SQL_DOUBLE}, leftType, DateOrTimestamp(c.m_leftIsTimestamp, c.m_left), rightType,
                DateOrTimestamp(c.m_rightIsTimestamp, c.m_right), &value,
                [](ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result) {
                    return Evaluate<double>(in_node, in_result, NumberText);
                });
            EXPECT_EQ("", raised);
            EXPECT_EQ(c.m_expected, value);
        }
    }

    // The year is negated with the leap rule of the new year; a refused value is not written.
    TEST(ETDateTimeArithmeticTest, NegatedDatesAndTimestamps)
    {
        struct NegationCase
        {
            bool m_isTimestamp;
            const char* m_value;
            const char* m_expected;
        };
        // Without a year 0, -2024 follows the leap rule as if it were -2023, so 29 February
        // vanishes when 2024 is negated. The other direction fails too: -0005 is a leap year and 5
        // is not. The refused date cases also expect the negated date after the key, while the
        // timestamp case has a key of its own.
        const NegationCase cases[] = {
            {false, "2023-05-01", "-2023-05-01"},
            {false, "-2023-05-01", "2023-05-01"},
            {false, "2024-02-29", "InvalidDateValue -2024-02-29"},
            {false, "-0005-02-29", "InvalidDateValue 0005-02-29"},
            {true, "2023-05-01 10:00:00", "-2023-05-01 10:00:00"},
            {true, "2024-02-29 10:00:00", "InvalidTimestampValue"},
            {false, nullptr, "NULL"},
        };
        for (const NegationCase& c : cases)
        {
            SCOPED_TRACE(c.m_value ? c.m_value : "NULL");
            Support::AutoPtr<Support::SqlTypeMetadata> type =
                MetadataOf(c.m_isTimestamp ? SQL_TYPE_TIMESTAMP : SQL_TYPE_DATE, false);
            DSIExtFunctorFactory functors;
            // Building is not wrapped in RaisedBy here, so an error from the factory would end the
            // whole test and not just fail one case.
            SharedPtr<ETValueExpr> node(
                ETArithmeticExprFactory::MakeNewUnaryExpr(*type, DateOrTimestamp(c.m_isTimestamp, c.m_value), functors));
            const std::string value = c.m_isTimestamp ? Evaluate<TDWTimestamp>(*node, *type, TimestampText)
                                                      : Evaluate<TDWDate>(*node, *type, DateText);
            EXPECT_EQ(c.m_expected, value.substr(0, std::string(c.m_expected).size()));
        }
    }

    // Returns a maker rather than a finished operand. The differing interval types thus fit one
    // std::function type in the case table, and each call yields a new node. An empty optional
    // makes the interval NULL.
    template <typename I>
    std::function<SharedPtr<ETValueExpr>()> Interval(std::optional<I> in_value)
    {
        return [in_value] { return SharedPtr<ETValueExpr>(new ScriptedValue<I>(in_value)); };
    }

    struct IntervalCase
    {
        SEArithmeticExprType m_op;
        talvo_int16 m_dateTimeType;
        const char* m_value;
        // Must name the same kind of interval that m_interval makes. Where a third number is
        // given, it is the count of digits that the interval's fraction is read with.
        TypeOf m_intervalType;
        std::function<SharedPtr<ETValueExpr>()> m_interval;
        const char* m_expected;
    };

    // Picks the value class that matches the result type; whatever is neither date nor time is
    // read as a timestamp.
    std::string EvaluateDateTime(talvo_int16 in_type, ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result)
    {
        switch (in_type)
        {
            case SQL_TYPE_DATE: return Evaluate<TDWDate>(in_node, in_result, DateText);
            case SQL_TYPE_TIME: return Evaluate<TDWTime>(in_node, in_result, TimeText);
            default: return Evaluate<TDWTimestamp>(in_node, in_result, TimestampText);
        }
    }

    SharedPtr<ETValueExpr> DateTimeOf(talvo_int16 in_type, const char* in_text)
    {
        if (SQL_TYPE_TIME != in_type)
        {
            return DateOrTimestamp(SQL_TYPE_TIMESTAMP == in_type, in_text);
        }
        if (!in_text)
        {
            return SharedPtr<ETValueExpr>(new ScriptedValue<TDWTime>(std::nullopt));
        }
        // The fixed date only satisfies the parser, which wants year, month and day first; GetTime
        // leaves it behind.
        return SharedPtr<ETValueExpr>(new ScriptedValue<TDWTime>(ParseTimestamp(std::string("2000-01-01 ") + in_text).GetTime()));
    }

    // The calendar rules are the value classes'; what matters here is each interval's count, its
    // direction (the fraction moving with the sign, also without whole seconds) and its unit.
    TEST(ETDateTimeArithmeticTest, DateTimesPlusAndMinusIntervals)
    {
        using Support::TDWDayHourInterval;
        using Support::TDWDaySecondInterval;
        using Support::TDWHourSecondInterval;
        using Support::TDWSecondInterval;
        using Support::TDWSingleFieldInterval;
        using Support::TDWYearMonthInterval;
        const talvo_int16 DATE = SQL_TYPE_DATE;
        const talvo_int16 TIME = SQL_TYPE_TIME;
        const talvo_int16 TIMESTAMP = SQL_TYPE_TIMESTAMP;
        // Steps by years and months keep the day where the target month has it and otherwise take
        // its last day: 2000-01-31 plus one month is 2000-02-29, and 2000-02-29 plus one year is
        // 2001-02-28. A negative interval turns the direction: adding minus 1 year 6 months goes
        // back 18 months, from 2000-01-01 to 1998-07-01.
        const TypeOf YEAR{SQL_INTERVAL_YEAR};
        const TypeOf MONTH{SQL_INTERVAL_MONTH};
        const TypeOf DAY{SQL_INTERVAL_DAY};
        // Hours and minutes carry into the date of a timestamp, but a time alone wraps at
        // midnight: 23:30 plus one hour is 00:30, and 00:10 minus 20 minutes is 23:50.
        const TypeOf HOUR{SQL_INTERVAL_HOUR};
        const TypeOf MINUTE{SQL_INTERVAL_MINUTE};
        auto single = [](talvo_uint32 in_value, bool in_negative) {
            return Interval<TDWSingleFieldInterval>(TDWSingleFieldInterval(in_value, in_negative));
        };
        // The fraction counts units of the type's last fraction digit: 5 with one digit is .5, 250
        // with three is .250, and 250 with nine is .000000250. With one digit, 10 does not fit and
        // raises FractionalPrecisionExceeded. The sign covers the fraction as well, so adding
        // minus 0.5 seconds to 12:00:00 gives 11:59:59.5.
        auto seconds = [](talvo_uint32 in_seconds, talvo_uint32 in_fraction, bool in_negative) {
            return Interval<TDWSecondInterval>(TDWSecondInterval(in_seconds, in_fraction, in_negative));
        };
        // 357913942 years are 4294967304 months, which in 32 bits would wrap to 8 and pass as a
        // small step; the case expects an overflow instead. The day-to-second case goes back 1 day
        // 2:03:04.5 from the start of 2000: the day leads to 1999-12-31 00:00:00 and the rest to
        // 1999-12-30 21:56:55.5. Leaving the range by a year step and by a day step gives
        // different keys, DatetimeFieldOverflow and InvalidDateValue.
        const IntervalCase cases[] = {
            {ADD, DATE, "2000-02-29", YEAR, single(1, false), "2001-02-28"},
            {ADD, DATE, "2000-01-31", MONTH, single(1, false), "2000-02-29"},
            {SUB, DATE, "2001-03-31", MONTH, single(1, false), "2001-02-28"},
            {ADD, DATE, "2000-01-01", {SQL_INTERVAL_YEAR_TO_MONTH},
             Interval<TDWYearMonthInterval>(TDWYearMonthInterval(1, 6, true)), "1998-07-01"},
            {SUB, DATE, "2000-01-01", {SQL_INTERVAL_YEAR_TO_MONTH},
             Interval<TDWYearMonthInterval>(TDWYearMonthInterval(1, 6, true)), "2001-07-01"},
            {ADD, DATE, "-0001-06-15", YEAR, single(1, false), "0001-06-15"},
            {ADD, DATE, "2024-03-01", DAY, single(1, true), "2024-02-29"},
            {SUB, DATE, "2024-02-28", DAY, single(2, true), "2024-03-01"},
            {ADD, DATE, "9999-06-01", YEAR, single(1, false), "DatetimeFieldOverflow"},
            {ADD, DATE, "9999-12-31", DAY, single(1, false), "InvalidDateValue"},
            {ADD, DATE, nullptr, DAY, single(1, false), "NULL"},
            {ADD, DATE, "2000-01-01", DAY, Interval<TDWSingleFieldInterval>(std::nullopt), "NULL"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", YEAR, single(357913942, false), "DatetimeFieldOverflow"},
            {ADD, TIMESTAMP, "2024-02-29 08:00:00", YEAR, single(1, false), "2025-02-28 08:00:00"},
            {ADD, TIMESTAMP, "2000-01-31 10:00:00", MONTH, single(1, false), "2000-02-29 10:00:00"},
            {SUB, TIMESTAMP, "2000-03-01 10:00:00", DAY, single(1, false), "2000-02-29 10:00:00"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", {SQL_INTERVAL_DAY_TO_HOUR},
             Interval<TDWDayHourInterval>(TDWDayHourInterval(1, 12, false)), "2000-01-02 12:00:00"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", {SQL_INTERVAL_DAY_TO_SECOND, false, 1},
             Interval<TDWDaySecondInterval>(TDWDaySecondInterval(1, 2, 3, 4, 5, true)),
             "1999-12-30 21:56:55.500000000"},
            {ADD, TIMESTAMP, "2000-12-31 23:59:59.750000000", {SQL_INTERVAL_SECOND, false, 1}, seconds(0, 5, false),
             "2001-01-01 00:00:00.250000000"},
            {SUB, TIMESTAMP, "2000-01-01 00:00:00", {SQL_INTERVAL_SECOND, false, 1}, seconds(0, 5, false),
             "1999-12-31 23:59:59.500000000"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", {SQL_INTERVAL_SECOND, false, 3}, seconds(1, 250, false),
             "2000-01-01 00:00:01.250000000"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", {SQL_INTERVAL_SECOND, false, 9}, seconds(0, 250, false),
             "2000-01-01 00:00:00.000000250"},
            {ADD, TIMESTAMP, "2000-01-01 00:00:00", MINUTE, single(90, true), "1999-12-31 22:30:00"},
            {ADD, TIMESTAMP, "9999-12-31 23:00:00", HOUR, single(1, false), "InvalidDateValue"},
            {ADD, TIME, "23:30:00", HOUR, single(1, false), "00:30:00"},
            {SUB, TIME, "00:10:00", MINUTE, single(20, false), "23:50:00"},
            {SUB, TIME, "12:00:00", {SQL_INTERVAL_SECOND, false, 1}, seconds(0, 5, false), "11:59:59.500000000"},
            {ADD, TIME, "12:00:00", {SQL_INTERVAL_SECOND, false, 1}, seconds(0, 5, true), "11:59:59.500000000"},
            {ADD, TIME, "12:00:00", {SQL_INTERVAL_HOUR_TO_SECOND, false, 2},
             Interval<TDWHourSecondInterval>(TDWHourSecondInterval(1, 0, 0, 25, true)), "10:59:59.750000000"},
            {ADD, TIME, "12:00:00", {SQL_INTERVAL_SECOND, false, 1}, seconds(0, 10, false),
             "FractionalPrecisionExceeded"},
            {ADD, TIME, nullptr, HOUR, single(1, false), "NULL"},
        };
        for (const IntervalCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_value ? c.m_value : "NULL") + (ADD == c.m_op ? " + " : " - ") +
                         "interval " + std::to_string(c.m_intervalType.m_sqlType));
            std::string value;
            const TypeOf dateTime{c.m_dateTimeType};
            // The interval operand is made here, when the case runs, and the result takes the
            // date-time operand's own type.
            const std::string raised =
                Built(c.m_op, dateTime, dateTime, DateTimeOf(c.m_dateTimeType, c.m_value), c.m_intervalType,
                      c.m_interval(), &value, [&](ETValueExpr& in_node, const Support::SqlTypeMetadata& in_result) {
                          return EvaluateDateTime(c.m_dateTimeType, in_node, in_result);
                      });
            EXPECT_EQ("", raised);
            EXPECT_EQ(c.m_expected, value.substr(0, std::string(c.m_expected).size()));
        }
    }

    // An interval on the left, where the date-time belongs, is refused when the node is built.
    TEST(ETDateTimeArithmeticTest, IntervalLeftOperandIsRefused)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> day = MetadataOf(SQL_INTERVAL_DAY, false);
        // One NULL interval serves as both operands. It holds no value to judge and the node is
        // not read, so the refusal has to come from the types alone.
        SharedPtr<ETValueExpr> operand(new ScriptedValue<Support::TDWSingleFieldInterval>(std::nullopt));
        EXPECT_THROW(ETBinaryArithmeticExprT<ETIntervalFunctorAddDateAndIntervalDay>(ADD, *day, operand, *day, operand),
                     SEInvalidArgumentException);
    }
}
