// The date and time function nodes: the parts of a timestamp, the day and month names in every
// locale, the clock sampled once per execution, and EXTRACT of every field it reads.

#include "ScalarFnValues.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurDateFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimeFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestamp1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestampFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurrentTime1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfYearFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExtractFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETHourFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMinuteFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNowFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuarterFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSecondFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekIsoFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETYearFn.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <sqlext.h>
#include <thread>
#include <vector>

using namespace ScalarFnTest;
using Support::TDWTimestamp;

namespace
{
    // A function of one TIMESTAMP argument given as text (null for NULL), evaluated once.
    template <class F>
    Evaluation OfTimestamp(const char* in_timestamp, talvo_int16 in_resultType)
    {
        // The node is built fresh for each call, so no state passes from one evaluation to the
        // next, and in_resultType picks the type the answer is asked for in, such as SQL_INTEGER
        // for parts and SQL_VARCHAR for names.
        SharedPtr<ETValueExpr> node = Make<F>({LitOrNull(SQL_TYPE_TIMESTAMP, in_timestamp)});
        return EvaluateOnce(*node, *MakeType(in_resultType));
    }

    // Reads the answer as a 32-bit integer, which matches the SQL_INTEGER asked for. It makes no
    // test for NULL, so NULL arguments go through OfTimestamp and IsNull instead.
    template <class F>
    talvo_int32 PartOf(const char* in_timestamp)
    {
        // The word template is needed because the type of the call depends on F; without it the
        // compiler would take the < after As for a comparison.
        return OfTimestamp<F>(in_timestamp, SQL_INTEGER).template As<talvo_int32>();
    }

    // One timestamp with the answer expected from each of the eleven part functions. The rows are
    // filled by position, so the order of the fields must stay in step with the table below.
    struct PartsCase
    {
        const char* timestamp;
        // dayOfWeek counts from 1 for Sunday to 7 for Saturday. week counts from the week holding
        // January 1 and turns over on Sundays, while weekIso follows ISO 8601, so early January
        // can still belong to the last week of the year before.
        int dayOfMonth, dayOfWeek, dayOfYear, hour, minute, month, quarter, second, week, weekIso, year;
    };

    // The rows sit on calendar edges. 2000-12-31 is day 366 of a year that began on a Saturday, so
    // week is (365 + 6) / 7 + 1 = 54. 2021-01-03 is in week 2 but in ISO week 53 of 2020. March 1
    // of 1900 is day 60 because 1900 is no leap year, the same number as February 29 of 2024. Year
    // -44 is the 44th before year 1 with no year zero between, so it is a common year and March 15
    // is day 31 + 28 + 15 = 74.
    const PartsCase PARTS_CASES[] = {
        {"2024-01-01 13:14:15.999", 1, 2, 1, 13, 14, 1, 1, 15, 1, 1, 2024},
        {"2023-12-31 00:00:59", 31, 1, 365, 0, 0, 12, 4, 59, 53, 52, 2023},
        {"2000-12-31 23:59:00", 31, 1, 366, 23, 59, 12, 4, 0, 54, 52, 2000},
        {"1900-03-01 06:30:00", 1, 5, 60, 6, 30, 3, 1, 0, 9, 9, 1900},
        {"2024-02-29 12:00:00", 29, 5, 60, 12, 0, 2, 1, 0, 9, 9, 2024},
        {"2021-01-03 00:00:00", 3, 1, 3, 0, 0, 1, 1, 0, 2, 53, 2021},
        {"2024-04-01 00:00:00", 1, 2, 92, 0, 0, 4, 2, 0, 14, 14, 2024},
        {"2024-10-31 00:00:00", 31, 5, 305, 0, 0, 10, 4, 0, 44, 44, 2024},
        {"2024-07-01 00:00:00", 1, 2, 183, 0, 0, 7, 3, 0, 27, 27, 2024},
        {"0001-01-01 00:00:00", 1, 2, 1, 0, 0, 1, 1, 0, 1, 1, 1},
        {"-0044-03-15 00:00:00", 15, 6, 74, 0, 0, 3, 1, 0, 11, 11, -44},
    };

    // Runs every part function over every row. The checks are EXPECT, so one wrong part does not
    // hide the others of the same row.
    TEST(ETDateTimeFunctionsTest, PartsOfATimestamp)
    {
        for (const PartsCase& c : PARTS_CASES)
        {
            // Adds the timestamp to a failure message, which would otherwise show just the two
            // numbers.
            SCOPED_TRACE(c.timestamp);
            EXPECT_EQ(c.dayOfMonth, PartOf<ETDayOfMonthFn>(c.timestamp));
            EXPECT_EQ(c.dayOfWeek, PartOf<ETDayOfWeekFn>(c.timestamp));
            EXPECT_EQ(c.dayOfYear, PartOf<ETDayOfYearFn>(c.timestamp));
            EXPECT_EQ(c.hour, PartOf<ETHourFn>(c.timestamp));
            EXPECT_EQ(c.minute, PartOf<ETMinuteFn>(c.timestamp));
            EXPECT_EQ(c.month, PartOf<ETMonthFn>(c.timestamp));
            EXPECT_EQ(c.quarter, PartOf<ETQuarterFn>(c.timestamp));
            EXPECT_EQ(c.second, PartOf<ETSecondFn>(c.timestamp));
            EXPECT_EQ(c.week, PartOf<ETWeekFn>(c.timestamp));
            EXPECT_EQ(c.weekIso, PartOf<ETWeekIsoFn>(c.timestamp));
            EXPECT_EQ(c.year, PartOf<ETYearFn>(c.timestamp));
        }
    }

    // A NULL argument has to come out as a NULL result from each function, not as zero or an empty
    // name. The two name functions are asked for one narrow and one wide string, so both kinds of
    // character result meet a NULL.
    TEST(ETDateTimeFunctionsTest, NullTimestampGivesNull)
    {
        EXPECT_TRUE(OfTimestamp<ETDayOfMonthFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETDayOfWeekFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETDayOfYearFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETHourFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETMinuteFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETMonthFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETQuarterFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETSecondFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETWeekFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETWeekIsoFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETYearFn>(nullptr, SQL_INTEGER).IsNull());
        EXPECT_TRUE(OfTimestamp<ETDayNameFn>(nullptr, SQL_VARCHAR).IsNull());
        EXPECT_TRUE(OfTimestamp<ETMonthNameFn>(nullptr, SQL_WVARCHAR).IsNull());
    }

    // Each day of one week and each month of one year, in a narrow and a wide result.
    void ExpectEnglishNames()
    {
        // Index 0 is Sunday, to match the loop below, which starts on a Sunday. The months array
        // is also counted from 0, hence the month - 1 when it is read.
        const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
        // The expected text is the same for both result types; the trace shows the SQL type code
        // of the one that failed.
        for (talvo_int16 resultType : {SQL_VARCHAR, SQL_WVARCHAR})
        {
            SCOPED_TRACE(resultType);
            for (int day = 0; day < 7; ++day)
            {
                // 2024-01-07 is a Sunday.
                const int dayOfMonth = 7 + day;
                // The day runs from 7 to 13, so 7, 8 and 9 need a leading zero to keep the
                // two-digit form: day 2 gives 2024-01-09, a Tuesday.
                const std::string timestamp =
                    "2024-01-" + std::string(dayOfMonth < 10 ? "0" : "") + std::to_string(dayOfMonth) + " 00:00:00";
                EXPECT_EQ(days[day], OfTimestamp<ETDayNameFn>(timestamp.c_str(), resultType).Text());
            }
            for (int month = 1; month <= 12; ++month)
            {
                // Day 10 exists in each month and already has two digits, so the month alone needs
                // padding.
                const std::string timestamp =
                    "2024-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-10 00:00:00";
                EXPECT_EQ(months[month - 1], OfTimestamp<ETMonthNameFn>(timestamp.c_str(), resultType).Text());
            }
        }
        // The Gregorian calendar is carried back before its introduction, which makes 0001-01-01 a
        // Monday. Year -1 comes directly before year 1 and is a leap year of 366 days, or 52 weeks
        // and 2 days, so its January 1 falls two weekdays earlier, on a Saturday.
        EXPECT_EQ("Monday", OfTimestamp<ETDayNameFn>("0001-01-01 00:00:00", SQL_VARCHAR).Text());
        EXPECT_EQ("Saturday", OfTimestamp<ETDayNameFn>("-0001-01-01 00:00:00", SQL_VARCHAR).Text());
    }

    // Runs under whatever locale the process has at this point; the German test below repeats the
    // same checks after changing it.
    TEST(ETDateTimeFunctionsTest, DayAndMonthNamesInEnglish)
    {
        ExpectEnglishNames();
    }

    // The process's locale for the life of the object, restored whatever the test does.
    class ScopedLocale
    {
    public:
        // Calling setlocale with a null name only asks for the current locale. The string it
        // returns may be overwritten by the next setlocale call, so it is copied into m_previous
        // before the body sets the new one.
        explicit ScopedLocale(const char* in_name) : m_previous(std::setlocale(LC_ALL, nullptr))
        {
            // setlocale returns null for a locale that is not installed and then leaves the
            // current one in force, so a failed object changes nothing and IsSet tells the caller.
            m_isSet = (nullptr != std::setlocale(LC_ALL, in_name));
        }
        // Runs on every way out of the scope, including the early returns made by FAIL and
        // GTEST_SKIP. Without it, later tests in the same process would run under the changed
        // locale.
        ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
        bool IsSet() const { return m_isSet; }

    private:
        // Holds a copy of the name, not the pointer from setlocale, since the destructor needs it
        // after further setlocale calls.
        const std::string m_previous;
        bool m_isSet;
    };

    // The names are part of the SQL result, so they must not follow the locale of the host
    // process. A function that built them with strftime would pass the English test and fail here
    // with Montag for Monday.
    TEST(ETDateTimeFunctionsTest, DayAndMonthNamesStayEnglishUnderAGermanLocale)
    {
        // Must stay alive until ExpectEnglishNames has returned, because its destructor puts the
        // old locale back.
        const ScopedLocale german("de_DE.UTF-8");
        if (!german.IsSet())
        {
            // CI installs the locale, so there its absence is a fault of the set-up.
            if (nullptr != std::getenv("CI"))
            {
                // FAIL returns from the test at once, so the skip below is reached only outside
                // CI.
                FAIL() << "the de_DE.UTF-8 locale is missing";
            }
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed here";
        }
        char probe[64] = {};
        std::tm monday = {};
        // %A looks at tm_wday alone, where 1 is Monday, so the other fields can stay zero.
        monday.tm_wday = 1;
        std::strftime(probe, sizeof(probe), "%A", &monday);
        // Guards against an empty pass: if the German names were not in use, finding English ones
        // afterwards would prove nothing.
        EXPECT_STREQ("Montag", probe); // the locale is really in force
        ExpectEnglishNames();
    }

    // A result longer than the buffer is handed out in parts, and the second read has to go on
    // where the first stopped. Wednesday has nine letters, so a first piece of four leaves five.
    TEST(ETDateTimeFunctionsTest, NamesComeInPieces)
    {
        SharedPtr<ETValueExpr> node = Make<ETDayNameFn>({Lit(SQL_TYPE_TIMESTAMP, "2024-01-03 00:00:00")});
        // Opened and closed by hand because both reads belong to one execution of the same node.
        node->Open();
        const TwoPieces pieces = ReadInTwoPieces(*node, *MakeType(SQL_VARCHAR), 4);
        EXPECT_EQ("Wedn", pieces.first);
        // The flag must say that data is left after the first piece and, below, that none is left
        // after the second; a caller relies on it to know when to stop reading.
        EXPECT_TRUE(pieces.firstMore);
        EXPECT_EQ("esday", pieces.rest);
        EXPECT_FALSE(pieces.restMore);
        node->Close();
    }

    // The local time now, as the clock functions should see it.
    std::tm LocalNow()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        // localtime_r fills the caller's own struct, unlike localtime, whose result lives in
        // storage shared by later calls. In the struct tm_year counts from 1900 and tm_mon from 0,
        // so the tests add 1900 and 1 before comparing.
        localtime_r(&now, &local);
        return local;
    }

    // Turns the time into one number so that a tolerance works across a minute or hour boundary:
    // 13:14:15 is 46800 + 840 + 15 = 47655. The date and the fraction are left out.
    long long SecondsOfDay(const TDWTimestamp& in_value)
    {
        return in_value.GetHour() * 3600LL + in_value.GetMinute() * 60 + in_value.GetSecond();
    }

    // Rows of one execution must agree on the current time, so a node takes its sample per Open
    // and not per read. The test reads each node twice in one execution with a pause between, then
    // once more after a Close and a new Open.
    TEST(ETDateTimeFunctionsTest, ClockIsSampledOncePerOpen)
    {
        SharedPtr<ETValueExpr> timestampNode(new ETCurTimestampFn());
        SharedPtr<ETValueExpr> nowNode(new ETNowFn());
        SharedPtr<ETValueExpr> preciseNode = Make<ETCurTimestamp1Fn>({Lit(SQL_INTEGER, "6")});
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_TYPE_TIMESTAMP);
        // Borrowed pointers, used to loop over the three nodes; the shared pointers above own them
        // and live until the end of the test.
        ETValueExpr* const nodes[] = {timestampNode.Get(), nowNode.Get(), preciseNode.Get()};
        // Taken before the nodes are opened, so their samples can be equal or slightly later but
        // not earlier on a steady clock.
        const std::tm before = LocalNow();
        std::vector<TDWTimestamp> first;
        for (ETValueExpr* node : nodes)
        {
            // The node is left open here on purpose: the second loop reads it again in this same
            // execution.
            node->Open();
            first.push_back(Evaluation(*node, *type).As<TDWTimestamp>());
            EXPECT_EQ(before.tm_year + 1900, first.back().GetYear());
            // Two seconds of slack cover the time that passes between LocalNow and the sample.
            EXPECT_NEAR(before.tm_hour * 3600 + before.tm_min * 60 + before.tm_sec, SecondsOfDay(first.back()), 2);
        }
        // Rows read more than a second later, in the same execution, see the same time; a new
        // execution sees a new one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // The pause of 1100 milliseconds is longer than a second, so a fresh sample differs even
        // from a node whose timestamp has no fraction. With a shorter one the EXPECT_NE below
        // could meet the same second twice.
        for (size_t i = 0; i < first.size(); ++i)
        {
            SCOPED_TRACE(nodes[i]->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
            EXPECT_EQ(first[i], Evaluation(*nodes[i], *type).As<TDWTimestamp>());
            // Close has to come before the new Open, as this pair is what ends one execution and
            // starts the next.
            nodes[i]->Close();
            nodes[i]->Open();
            EXPECT_NE(first[i], Evaluation(*nodes[i], *type).As<TDWTimestamp>());
            nodes[i]->Close();
        }
    }

    // The current date and time are checked against the C library's local time, not UTC, so a
    // function that forgot the time zone would be hours out and fail wherever local time differs
    // from UTC.
    TEST(ETDateTimeFunctionsTest, DateAndTimeOfTheClock)
    {
        SharedPtr<ETValueExpr> dateNode(new ETCurDateFn());
        SharedPtr<ETValueExpr> timeNode(new ETCurTimeFn());
        const std::tm before = LocalNow();
        const Support::TDWDate date = EvaluateOnce(*dateNode, *MakeType(SQL_TYPE_DATE)).As<Support::TDWDate>();
        const Support::TDWTime time = EvaluateOnce(*timeNode, *MakeType(SQL_TYPE_TIME)).As<Support::TDWTime>();
        EXPECT_EQ(before.tm_year + 1900, date.GetYear());
        EXPECT_EQ(before.tm_mon + 1, date.GetMonth());
        // A tolerance of one day lets midnight pass between LocalNow and the sample.
        EXPECT_NEAR(before.tm_mday, date.GetDay(), 1);
        EXPECT_NEAR(before.tm_hour * 3600 + before.tm_min * 60 + before.tm_sec,
                    time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond(), 2);
        // Without a precision argument the time comes in whole seconds, and the same is asked of
        // the timestamp below.
        EXPECT_EQ(0u, time.GetFraction());
        const TDWTimestamp timestamp =
            EvaluateOnce(*SharedPtr<ETValueExpr>(new ETCurTimestampFn()), *MakeType(SQL_TYPE_TIMESTAMP)).As<TDWTimestamp>();
        EXPECT_EQ(0u, timestamp.GetFraction());
    }

    // The argument is the number of fraction digits kept, limited to the range 0 to 6: -1 acts
    // like 0, and 9 and 20 leave nothing finer than a microsecond. Fractions are held in
    // nanoseconds whatever the precision.
    TEST(ETDateTimeFunctionsTest, PrecisionCutsTheFraction)
    {
        struct Case
        {
            const char* precision;
            // At precision 3 a fraction of 123000000 passes, while 123456000 leaves 456000 and
            // fails. A unit of 1000000000 is larger than any fraction, so there only zero passes.
            unsigned unit; // the fraction is a whole number of these nanoseconds
        };
        const Case cases[] = {{"0", 1000000000}, {"-1", 1000000000}, {"3", 1000000}, {"6", 1000}, {"9", 1000}, {"20", 1000}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.precision);
            SharedPtr<ETValueExpr> timestampNode = Make<ETCurTimestamp1Fn>({Lit(SQL_INTEGER, c.precision)});
            const TDWTimestamp timestamp = EvaluateOnce(*timestampNode, *MakeType(SQL_TYPE_TIMESTAMP)).As<TDWTimestamp>();
            EXPECT_EQ(0u, timestamp.GetFraction() % c.unit);

            // The time function takes its precision by the same rule, so it goes through the same
            // cases as the timestamp.
            SharedPtr<ETValueExpr> timeNode = Make<ETCurrentTime1Fn>({Lit(SQL_INTEGER, c.precision)});
            const Support::TDWTime time = EvaluateOnce(*timeNode, *MakeType(SQL_TYPE_TIME)).As<Support::TDWTime>();
            EXPECT_EQ(0u, time.GetFraction() % c.unit);
        }
        // Precision 9 and 20 keep the same microseconds of one sample.
        SharedPtr<ETValueExpr> node = Make<ETCurTimestamp1Fn>({Lit(SQL_INTEGER, "9")});
        // A single Open spans both reads; with a new execution for each, the microseconds would be
        // expected to differ.
        node->Open();
        const TDWTimestamp first = Evaluation(*node, *MakeType(SQL_TYPE_TIMESTAMP)).As<TDWTimestamp>();
        EXPECT_EQ(first, Evaluation(*node, *MakeType(SQL_TYPE_TIMESTAMP)).As<TDWTimestamp>());
        node->Close();
    }

    // An unknown precision makes the result NULL; it is not taken as zero digits or as the
    // default.
    TEST(ETDateTimeFunctionsTest, NullPrecisionGivesNull)
    {
        EXPECT_TRUE(EvaluateOnce(*Make<ETCurrentTime1Fn>({Null(SQL_INTEGER)}), *MakeType(SQL_TYPE_TIME)).IsNull());
        EXPECT_TRUE(
            EvaluateOnce(*Make<ETCurTimestamp1Fn>({Null(SQL_INTEGER)}), *MakeType(SQL_TYPE_TIMESTAMP)).IsNull());
    }

    // EXTRACT(field FROM value) for a value of in_type, as text: the INTEGER, or the exact
    // numeric of SECOND, or "NULL".
    template <typename V>
    std::string Extract(TypePtr in_type, const char* in_value, SEExtractType in_field)
    {
        // The field to read is fixed by in_field when the node is built. The first argument is
        // just a placeholder text, which is why FIELD, the name of no field, will do. V must be
        // the value class that belongs to in_type.
        SharedPtr<ETValueExpr> node =
            Make<ETExtractFn<V>>({Lit(SQL_VARCHAR, "FIELD"), LitOrNull(in_type, in_value)}, in_field);
        // SECOND can have a fraction and so is asked for as NUMERIC; the other fields are whole
        // numbers. The same flag has to steer both the type requested and the way the result is
        // read back.
        const bool isSecond = SE_EXTRACT_SECOND == in_field;
        Evaluation result = EvaluateOnce(*node, *MakeType(isSecond ? SQL_NUMERIC : SQL_INTEGER));
        // Must come before the value is read, since a NULL result holds no number to convert.
        if (result.IsNull())
        {
            return "NULL";
        }
        return isSecond ? result.template As<Support::TDWExactNumericType>().ToString(true)
                        : std::to_string(result.template As<talvo_int32>());
    }

    // in_precision is the number of digits in the fraction of a second, and in_leading the number
    // allowed in the first field of an interval. Zero for in_leading leaves the type's own default
    // in place.
    TypePtr TypeWithPrecision(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int32 in_leading = 0)
    {
        TypePtr type = ScalarFnTest::TypeOf(in_sqlType, in_precision);
        if (0 != in_leading)
        {
            type->SetIntervalPrecision(in_leading);
        }
        return type;
    }

    // Surplus fraction digits are cut, not rounded: 30.9 at precision 0 gives 30, and .123456789
    // at precision 6 gives .123456, where rounding would give .123457. A year before year 1 keeps
    // its minus sign.
    TEST(ETDateTimeFunctionsTest, ExtractOfDatesTimesAndTimestamps)
    {
        EXPECT_EQ("-44", Extract<Support::TDWDate>(ScalarFnTest::TypeOf(SQL_TYPE_DATE), "-0044-03-15", SE_EXTRACT_YEAR));
        EXPECT_EQ("3", Extract<Support::TDWDate>(ScalarFnTest::TypeOf(SQL_TYPE_DATE), "-0044-03-15", SE_EXTRACT_MONTH));
        EXPECT_EQ("29", Extract<Support::TDWDate>(ScalarFnTest::TypeOf(SQL_TYPE_DATE), "2024-02-29", SE_EXTRACT_DAY));
        EXPECT_EQ("10", Extract<Support::TDWTime>(ScalarFnTest::TypeOf(SQL_TYPE_TIME), "10:20:30", SE_EXTRACT_HOUR));
        EXPECT_EQ("20", Extract<Support::TDWTime>(ScalarFnTest::TypeOf(SQL_TYPE_TIME), "10:20:30", SE_EXTRACT_MINUTE));
        EXPECT_EQ("30.123",
                  Extract<Support::TDWTime>(TypeWithPrecision(SQL_TYPE_TIME, 3), "10:20:30.123456789", SE_EXTRACT_SECOND));
        EXPECT_EQ("30", Extract<Support::TDWTime>(TypeWithPrecision(SQL_TYPE_TIME, 0), "10:20:30.9", SE_EXTRACT_SECOND));
        const char* const timestamp = "2024-02-29 10:20:30.123456789";
        // Makes a new type for each call, so no two nodes share one.
        auto timestampType = [] { return TypeWithPrecision(SQL_TYPE_TIMESTAMP, 3); };
        EXPECT_EQ("2024", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_YEAR));
        EXPECT_EQ("2", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_MONTH));
        EXPECT_EQ("29", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_DAY));
        EXPECT_EQ("10", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_HOUR));
        EXPECT_EQ("20", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_MINUTE));
        EXPECT_EQ("30.123", Extract<TDWTimestamp>(timestampType(), timestamp, SE_EXTRACT_SECOND));
        EXPECT_EQ("30.123456", Extract<TDWTimestamp>(TypeWithPrecision(SQL_TYPE_TIMESTAMP, 6), timestamp,
                                                     SE_EXTRACT_SECOND));
        // The field asked for makes no difference to a NULL value.
        EXPECT_EQ("NULL", Extract<TDWTimestamp>(timestampType(), nullptr, SE_EXTRACT_YEAR));
        EXPECT_EQ("NULL", Extract<Support::TDWDate>(ScalarFnTest::TypeOf(SQL_TYPE_DATE), nullptr, SE_EXTRACT_DAY));
    }

    // An interval has one sign for the whole, and each field taken from it carries that sign: -3
    // 04 gives -3 for DAY and -4 for HOUR. In -2-11 the first dash is the sign and the second
    // separates years from months, so MONTH is -11.
    TEST(ETDateTimeFunctionsTest, ExtractOfIntervalsCarriesTheirSign)
    {
        using namespace Support;
        EXPECT_EQ("-3", Extract<TDWDayHourInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_DAY_TO_HOUR), "-3 04", SE_EXTRACT_DAY));
        EXPECT_EQ("-4", Extract<TDWDayHourInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_DAY_TO_HOUR), "-3 04", SE_EXTRACT_HOUR));
        EXPECT_EQ("-2", Extract<TDWYearMonthInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_YEAR_TO_MONTH), "-2-11", SE_EXTRACT_YEAR));
        EXPECT_EQ("-11", Extract<TDWYearMonthInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_YEAR_TO_MONTH), "-2-11", SE_EXTRACT_MONTH));
        // A single-field interval is not normalised: 14 months stay 14 and are not turned into one
        // year and 2.
        EXPECT_EQ("14", Extract<TDWSingleFieldInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_MONTH), "14", SE_EXTRACT_MONTH));
        EXPECT_EQ("-7", Extract<TDWSingleFieldInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_DAY), "-7", SE_EXTRACT_DAY));
        // Precision 6 sets the scale of the answer, so 4.5 seconds read back as 4.500000.
        auto daySecond = [] { return TypeWithPrecision(SQL_INTERVAL_DAY_TO_SECOND, 6); };
        EXPECT_EQ("1", Extract<TDWDaySecondInterval>(daySecond(), "1 02:03:04.5", SE_EXTRACT_DAY));
        EXPECT_EQ("2", Extract<TDWDaySecondInterval>(daySecond(), "1 02:03:04.5", SE_EXTRACT_HOUR));
        EXPECT_EQ("3", Extract<TDWDaySecondInterval>(daySecond(), "1 02:03:04.5", SE_EXTRACT_MINUTE));
        EXPECT_EQ("4.500000", Extract<TDWDaySecondInterval>(daySecond(), "1 02:03:04.5", SE_EXTRACT_SECOND));
        auto minuteSecond = [] { return TypeWithPrecision(SQL_INTERVAL_MINUTE_TO_SECOND, 2); };
        EXPECT_EQ("-5", Extract<TDWMinuteSecondInterval>(minuteSecond(), "-05:07.25", SE_EXTRACT_MINUTE));
        EXPECT_EQ("-7.25", Extract<TDWMinuteSecondInterval>(minuteSecond(), "-05:07.25", SE_EXTRACT_SECOND));
        // The value has nine digits before the point, so the leading precision is set to 9 to make
        // room for them.
        EXPECT_EQ("123456789.125", Extract<TDWSecondInterval>(TypeWithPrecision(SQL_INTERVAL_SECOND, 3, 9),
                                                              "123456789.125", SE_EXTRACT_SECOND));
        EXPECT_EQ("NULL", Extract<TDWSecondInterval>(TypeWithPrecision(SQL_INTERVAL_SECOND, 3, 9), nullptr,
                                                     SE_EXTRACT_SECOND));
    }

    // Asking for a field outside the value's type is a mistake in building the node, not in the
    // user's data, so it must end in an assertion and not in NULL or zero. The pairs are YEAR of a
    // time, MINUTE of a day-to-hour interval and SECOND of a date.
    TEST(ETDateTimeFunctionsTest, ExtractOfAFieldTheValueLacksIsAnInternalError)
    {
        EXPECT_EQ("Assertion", Raised([] {
                      Extract<Support::TDWTime>(ScalarFnTest::TypeOf(SQL_TYPE_TIME), "10:20:30", SE_EXTRACT_YEAR);
                  }));
        EXPECT_EQ("Assertion", Raised([] {
                      Extract<Support::TDWDayHourInterval>(ScalarFnTest::TypeOf(SQL_INTERVAL_DAY_TO_HOUR), "3 04",
                                                           SE_EXTRACT_MINUTE);
                  }));
        EXPECT_EQ("Assertion", Raised([] {
                      Extract<Support::TDWDate>(ScalarFnTest::TypeOf(SQL_TYPE_DATE), "2024-01-01", SE_EXTRACT_SECOND);
                  }));
    }

    // The first argument exists for the shape of the call alone, so evaluating it would be wasted
    // work and could raise errors that have no bearing on the result.
    TEST(ETDateTimeFunctionsTest, ExtractNeverReadsTheField)
    {
        // A field argument that fails when read: only the value is retrieved.
        class FailingField : public ETreeTest::CountingValue
        {
        public:
            // If the node did read this argument, the exception would leave EvaluateOnce and fail
            // the test, so no separate check of a counter is needed.
            bool RetrieveData(Support::DataRequest&) override { throw std::logic_error("the field was read"); }
        };
        // Arg is filled by hand here because Lit makes a literal, while this argument needs a node
        // class of its own.
        SharedPtr<ETValueExpr> node = Make<ETExtractFn<Support::TDWDate>>(
            {Arg{ScalarFnTest::TypeOf(SQL_VARCHAR), SharedPtr<ETValueExpr>(new FailingField())}, Lit(SQL_TYPE_DATE, "2024-05-06")},
            SE_EXTRACT_MONTH);
        EXPECT_EQ(5, EvaluateOnce(*node, *MakeType(SQL_INTEGER)).As<talvo_int32>());
    }
}
