// Parameter text into dates, times and timestamps, escapes included; and the non-strict form
// that the other conversion directions use.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace ConvTest;

namespace
{
    // Drives text through the parameter conversion into date, time and timestamp columns and
    // compares the SQLSTATE, the converted length and the decoded value. The table tests go
    // through the fixture's ConvertText, which converts each text as narrow and as UTF-16LE
    // characters and hands back the narrow outcome. Other checks call the StringTypesConversion
    // parsers directly, because the non-strict rules are chosen by an argument there; these read
    // the SQLSTATE from the listener passed in. Each direct call that is checked gets its own
    // listener, so a state seen there belongs to that call.
    AutoPtr<SqlTypeMetadata> WithPrecision(CToSqlFixture& io_fx, talvo_int16 in_type, talvo_int16 in_precision)
    {
        AutoPtr<SqlTypeMetadata> meta = io_fx.SqlType(in_type);
        meta->SetPrecision(in_precision);
        return meta;
    }

    // Gives the SQLSTATE a directly called parser left in its listener, or "" where it posted
    // nothing, so both ways of testing compare the same kind of string.
    std::string StateOfPost(const SingleRowConversionListener& in_listener)
    {
        return StateOf(in_listener.GetResult());
    }
}

TEST(CCharToSqlDateTimeTest, TextToDate)
{
    struct Case
    {
        const char* m_text;
        std::string m_state;
        // Null where only the state and the length are checked, since after most errors the target
        // holds no meaningful value.
        const char* m_value;
    };
    // The states separate shape from content: 2023-02-29 is well formed but no real day, so it
    // gives 22007, while 2024/01/05 is no date text at all and gives 22018. A time part is
    // validated even though a date cannot store it, hence 22007 for 24:00:01. A valid time other
    // than midnight gives 22008. The escape keyword must be lower case.
    const Case cases[] = {
        { "2024-02-29", "", "2024-02-29" },
        { "  2024-01-05  ", "", "2024-01-05" },
        { "2024-01-05 00:00:00", "", "2024-01-05" },
        { "2024-01-05 10:00:00", "22008", "2024-01-05" },
        { "{d '2024-01-05'}", "", "2024-01-05" },
        { "  {d '2024-01-05'}  ", "", "2024-01-05" },
        { "{ts '2024-01-05 00:00:00'}", "", "2024-01-05" },
        { "-0001-01-01", "", "-0001-01-01" },
        { "2023-02-29", "22007", nullptr },
        { "2024-13-01", "22007", nullptr },
        { "0000-01-01", "22007", nullptr },
        { "2024-01-05 24:00:01", "22007", nullptr },
        { "{D '2024-01-05'}", "22018", nullptr },
        { "{d '2024-01-05'", "22018", nullptr },
        { "12:30:45", "22018", nullptr },
        { "2024/01/05", "22018", nullptr },
        { "", "22018", nullptr },
        { "   ", "22018", nullptr },
        { "yesterday", "22018", nullptr },
    };
    CToSqlFixture fx;
    AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_TYPE_DATE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        // Year, month and day take two bytes each, and the length is reported on failed rows too.
        EXPECT_EQ(6, out.m_convertedLength);
        // The 22008 row has a value as well: the date is written although the lost time is an
        // error.
        if (nullptr != c.m_value)
        {
            TDWDate date(1900, 1, 1);
            // The outcome holds raw bytes, so they are copied over a whole TDWDate to use its own
            // formatting. The cast to void* keeps compilers from warning about a raw copy onto a
            // class object.
            std::memcpy(static_cast<void*>(&date), out.m_bytes.data(), sizeof(date));
            EXPECT_EQ(c.m_value, date.ToString());
        }
    }
}

TEST(CCharToSqlDateTimeTest, TextToTime)
{
    struct Case
    {
        const char* m_text;
        // Fraction digits the column accepts; a row is clean if the digits beyond them are all
        // zero.
        talvo_int16 m_precision;
        std::string m_state;
        const char* m_value;
    };
    // With precision 2, .120 loses nothing and is clean; with precision 3, .123456789 would lose
    // digits and gives 22008, yet the target still receives the uncut fraction. A date in front
    // must have the right shape but is not checked against the calendar, so 2023-02-29 10:00:00
    // passes. Second 61 is accepted, hour 24 is not.
    const Case cases[] = {
        { "12:30:45", 0, "", "12:30:45" },
        { " {t '12:30:45'} ", 0, "", "12:30:45" },
        { "{ts '2024-01-05 12:30:45'}", 0, "", "12:30:45" },
        { "2024-01-05 00:00:00", 0, "", "00:00:00" },
        { "2023-02-29 10:00:00", 0, "", "10:00:00" },
        { "23:59:61", 0, "", "23:59:61" },
        { "12:30:45.120", 2, "", "12:30:45.120000000" },
        { "12:30:45.123456789", 3, "22008", "12:30:45.123456789" },
        { "10:20:30.5", 0, "22008", "10:20:30.500000000" },
        { "24:00:00", 0, "22007", nullptr },
        { "24:00:01", 0, "22007", nullptr },
        { "12:60:00", 0, "22007", nullptr },
        { "2024-01-05", 0, "22018", nullptr },
        { "{t '2024-01-05'}", 0, "22018", nullptr },
        { "2024-01-05T10:00:00", 0, "22018", nullptr },
        { "{t '12:30'}", 0, "22018", nullptr },
        { "", 0, "22018", nullptr },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        AutoPtr<SqlTypeMetadata> column = WithPrecision(fx, SQL_TYPE_TIME, c.m_precision);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        // Three two-byte fields, two bytes of padding and a four-byte fraction: 6 + 2 + 4 = 12.
        EXPECT_EQ(12, out.m_convertedLength);
        if (nullptr != c.m_value)
        {
            TDWTime time;
            std::memcpy(static_cast<void*>(&time), out.m_bytes.data(), sizeof(time));
            // Asking for nine digits prints the whole stored fraction, which shows that nothing
            // was cut; a zero fraction prints no decimal point, as in 12:30:45.
            EXPECT_EQ(c.m_value, time.ToString(9, false));
        }
    }

    // Not strict (other directions): the fraction is cut with 01S07.
    SingleRowConversionListener listener;
    talvo_uint16 h = 0, m = 0, s = 0;
    talvo_uint32 f = 0;
    // The 18 is the text's length, 8 for the time, 1 for the point and 9 digits; the 3 is the
    // number of fraction digits to keep.
    StringTypesConversion::StringToTime("12:30:45.123456789", 18, false, 3, h, m, s, f, listener);
    EXPECT_EQ("01S07", StateOfPost(listener));
    // The fraction counts billionths of a second, so keeping three digits of 123456789 leaves
    // 123000000.
    EXPECT_EQ(123000000u, f);
}

TEST(CCharToSqlDateTimeTest, TextToTimestamp)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_precision;
        std::string m_state;
        const char* m_value;
    };
    // A bare date is completed with midnight, but inside a ts escape the time is required, so {ts
    // '2024-01-05'} gives 22018. Unlike a time target, a timestamp stores the date, so 2023-02-29
    // gives 22007 here.
    const Case cases[] = {
        { "2024-01-05 10:20:30", 0, "", "2024-01-05 10:20:30" },
        { "2024-01-05", 0, "", "2024-01-05 00:00:00" },
        { " {ts '2024-01-05 10:20:30.25'} ", 2, "", "2024-01-05 10:20:30.250000000" },
        { "2024-01-05 10:20:30.125", 2, "22008", "2024-01-05 10:20:30.125000000" },
        { "2023-02-29 10:20:30", 0, "22007", nullptr },
        { "2024-01-05 24:00:01", 0, "22007", nullptr },
        { "{ts '2024-01-05'}", 0, "22018", nullptr },
        { "{ts '2024-01-05 10:20:30.25'", 0, "22018", nullptr },
        { "{d '2024-01-05 10:20:30.25'}", 0, "22018", nullptr },
        { "", 0, "22018", nullptr },
        { "2024-01-05 10:20", 0, "22018", nullptr },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        AutoPtr<SqlTypeMetadata> column = WithPrecision(fx, SQL_TYPE_TIMESTAMP, c.m_precision);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        // Six two-byte fields and a four-byte fraction: 12 + 4 = 16.
        EXPECT_EQ(16, out.m_convertedLength);
        if (nullptr != c.m_value)
        {
            TDWTimestamp stamp(1900, 1, 1, 0, 0, 0, 0);
            std::memcpy(static_cast<void*>(&stamp), out.m_bytes.data(), sizeof(stamp));
            EXPECT_EQ(c.m_value, stamp.ToString(9, false));
        }
    }

    // A time alone takes today's date.
    AutoPtr<SqlTypeMetadata> column = WithPrecision(fx, SQL_TYPE_TIMESTAMP, 0);
    const CToSqlOutcome out = fx.ConvertText("12:30:45", *column);
    EXPECT_EQ("", out.m_state);
    TDWTimestamp stamp(1900, 1, 1, 0, 0, 0, 0);
    std::memcpy(static_cast<void*>(&stamp), out.m_bytes.data(), sizeof(stamp));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900. Local time is used because the conversion fills in the local date.
    EXPECT_EQ(local.tm_year + 1900, stamp.GetYear());
    EXPECT_EQ(12, stamp.GetHour());

    // Not strict: empty text is 22003, an impossible value 22018.
    SingleRowConversionListener empty;
    // The same kind of text gives 22018 in the strict table above, so the two forms must not be
    // merged.
    StringTypesConversion::StringToTimestamp("  ", 2, false, 0, stamp, empty);
    EXPECT_EQ("22003", StateOfPost(empty));
    SingleRowConversionListener impossible;
    StringTypesConversion::StringToTimestamp("2023-02-29", 10, false, 0, stamp, impossible);
    EXPECT_EQ("22018", StateOfPost(impossible));
}

// One parser serves three callers: parameters (strict), fetched text (lenient) and the SQL
// engine (lenient, impossible values refused as 22007). Where their rules part, each keeps its own.
TEST(CCharToSqlDateTimeTest, CallerRulesOfTheSharedParsers)
{
    enum Target { DATE, TIME, TIMESTAMP };
    enum Caller { PARAMETER, FETCH, ENGINE };
    struct Case
    {
        Target m_target;
        const char* m_text;
        // Expected SQLSTATE for each caller, "" meaning that nothing was posted.
        const char* m_parameter;
        const char* m_fetch;
        const char* m_engine;
    };
    // Blanks before a d or ts escape are accepted from a parameter only, but before a t escape
    // from all three callers. Lost digits or a lost time are an error for a parameter and a
    // warning for the other two.
    const Case cases[] = {
        { DATE, "{d '2024-01-05'}", "", "", "" },
        { DATE, "  {d '2024-01-05'}", "", "22018", "22018" },
        { DATE, "{x '2024-01-05'}", "22018", "22003", "22003" },
        { DATE, "2023-02-29", "22007", "22018", "22007" },
        { DATE, "2024-01-05 10:00:00", "22008", "01S07", "01S07" },
        { TIME, "  {t '10:00:00'}", "", "", "" },
        { TIME, "25:00:00", "22007", "22018", "22007" },
        { TIME, "2023-02-30 10:00:00", "", "", "" },
        { TIMESTAMP, "{ts '2024-01-05 10:00:00'}", "", "", "" },
        { TIMESTAMP, " {ts '2024-01-05 10:00:00'}", "", "22018", "22018" },
        { TIMESTAMP, "2024-01-05 10:00:00.1234567", "22008", "01S07", "01S07" },
        { TIMESTAMP, "2023-02-29 10:00:00", "22007", "22018", "22007" },
    };
    for (const Case& c : cases)
    {
        for (Caller caller : { PARAMETER, FETCH, ENGINE })
        {
            // The caller shows as its enum number: 0 parameter, 1 fetch, 2 engine.
            SCOPED_TRACE(std::string(c.m_text) + " by caller " + std::to_string(caller));
            const bool strict = (PARAMETER == caller);
            // Matters to the lenient form: it turns 22018 for an impossible value into 22007. The
            // parameter caller passes false and still expects 22007, which strictness alone
            // brings.
            const bool impossibleIsDatetimeError = (ENGINE == caller);
            const talvo_uint64 length = std::strlen(c.m_text);
            SingleRowConversionListener listener;
            if (DATE == c.m_target)
            {
                talvo_int16 year = 0;
                talvo_uint16 month = 0;
                talvo_uint16 day = 0;
                // The parsed fields are not compared; this test is about the posted state alone.
                StringTypesConversion::StringToDate(c.m_text, length, strict, year, month, day, listener, impossibleIsDatetimeError);
            }
            else if (TIME == c.m_target)
            {
                talvo_uint16 hour = 0;
                talvo_uint16 minute = 0;
                talvo_uint16 second = 0;
                talvo_uint32 fraction = 0;
                StringTypesConversion::StringToTime(c.m_text, length, strict, 6, hour, minute, second, fraction, listener, impossibleIsDatetimeError);
            }
            else
            {
                TDWTimestamp stamp(1900, 1, 1, 0, 0, 0, 0);
                // Six digits are kept, so the seventh digit of .1234567 is what triggers 22008 or
                // 01S07.
                StringTypesConversion::StringToTimestamp(c.m_text, length, strict, 6, stamp, listener, impossibleIsDatetimeError);
            }
            const char* expected = (PARAMETER == caller) ? c.m_parameter : ((FETCH == caller) ? c.m_fetch : c.m_engine);
            EXPECT_EQ(expected, StateOfPost(listener));
        }
    }
}
