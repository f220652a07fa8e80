// SQL_C_TYPE_DATE, SQL_C_TYPE_TIME and SQL_C_TYPE_TIMESTAMP parameters into date-time values and
// text.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace ConvTest;

namespace
{
    // in_fraction counts billionths of a second, so 120000000 is .120 and 5 is .000000005. The
    // order of the arguments is that of the structure's fields.
    SQL_TIMESTAMP_STRUCT Stamp(short in_year, unsigned short in_month, unsigned short in_day, unsigned short in_hour, unsigned short in_minute,
                               unsigned short in_second, unsigned int in_fraction)
    {
        return SQL_TIMESTAMP_STRUCT{ in_year, in_month, in_day, in_hour, in_minute, in_second, in_fraction };
    }
}

// Formats each structure into a character column, covering exact fits, columns one character short
// and invalid fields. The state depends on the source: a date or time that does not fit gives
// 22003, a timestamp 22001. Invalid fields give 22008 for all three.
TEST(CToSqlDateTimeFunctorsTest, DateTimeStructuresIntoText)
{
    struct Case
    {
        talvo_int16 m_cType;
        std::vector<unsigned char> m_value;
        // For a timestamp, the number of fraction digits to write. The date and time rows leave it
        // at 0.
        talvo_int16 m_cPrecision;
        talvo_int16 m_sqlType;
        // Compared with the length in characters: "07:05:09" fits a UTF-16 column of 8 although it
        // takes 16 bytes.
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        // Decides what happens to a fraction of zero at precision 3: ".000" is written when set,
        // and nothing after the seconds when not. At precision 0 no fraction appears even when it
        // is set.
        bool m_keepZero;
        std::string m_state;
        std::vector<unsigned char> m_text;
    };
    const SQL_DATE_STRUCT date = { 2024, 3, 5 };
    const SQL_DATE_STRUCT bc = { -44, 3, 5 };
    // 2023 is not a leap year, so the day is invalid although each field alone is in range.
    const SQL_DATE_STRUCT bad = { 2023, 2, 29 };
    const SQL_TIME_STRUCT time = { 7, 5, 9 };
    const SQL_TIME_STRUCT badTime = { 24, 0, 0 };
    // Timestamp lengths: 19 characters up to the seconds, 23 with ".120", 24 with a minus sign
    // before the year. So 20 is too small for the first with a fraction, and 24 just fits the year
    // -1. Cutting 123456789 to three digits loses 456789 and gives the warning 01004, while
    // 120000000 loses nothing and gives none.
    const Case cases[] = {
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(date), 0, SQL_CHAR, 10, ENC_UTF8, false, "", CToSqlFixture::Bytes("2024-03-05") },
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(date), 0, SQL_CHAR, 9, ENC_UTF8, false, "22003", {} },
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(bc), 0, SQL_VARCHAR, 20, ENC_UTF8, false, "", CToSqlFixture::Bytes("-0044-03-05") },
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(bad), 0, SQL_VARCHAR, 20, ENC_UTF8, false, "22008", {} },
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(date), 0, SQL_WVARCHAR, 20, ENC_UTF16_LE, false, "", CToSqlFixture::Wide("2024-03-05", 2) },
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(date), 0, SQL_WVARCHAR, 9, ENC_UTF16_LE, false, "22003", {} },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(time), 0, SQL_VARCHAR, 20, ENC_UTF8, false, "", CToSqlFixture::Bytes("07:05:09") },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(time), 0, SQL_VARCHAR, 7, ENC_UTF8, false, "22003", {} },
        // A column size of 0 states none (a marker described as of unknown length): the whole text.
        { SQL_C_TYPE_DATE, CToSqlFixture::BytesOf(date), 0, SQL_VARCHAR, 0, ENC_UTF8, false, "", CToSqlFixture::Bytes("2024-03-05") },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(time), 0, SQL_WVARCHAR, 0, ENC_UTF16_LE, false, "", CToSqlFixture::Wide("07:05:09", 2) },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(badTime), 0, SQL_VARCHAR, 20, ENC_UTF8, false, "22008", {} },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(time), 0, SQL_WVARCHAR, 8, ENC_UTF16_LE, false, "", CToSqlFixture::Wide("07:05:09", 2) },
        { SQL_C_TYPE_TIME, CToSqlFixture::BytesOf(time), 0, SQL_WVARCHAR, 7, ENC_UTF16_LE, false, "22003", {} },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 120000000)), 3, SQL_VARCHAR, 30, ENC_UTF8, false, "", CToSqlFixture::Bytes("2024-01-02 03:04:05.120") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 123456789)), 3, SQL_VARCHAR, 30, ENC_UTF8, false, "01004", CToSqlFixture::Bytes("2024-01-02 03:04:05.123") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 0)), 3, SQL_VARCHAR, 30, ENC_UTF8, false, "", CToSqlFixture::Bytes("2024-01-02 03:04:05") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 0)), 3, SQL_VARCHAR, 30, ENC_UTF8, true, "", CToSqlFixture::Bytes("2024-01-02 03:04:05.000") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 5)), 0, SQL_VARCHAR, 30, ENC_UTF8, true, "", CToSqlFixture::Bytes("2024-01-02 03:04:05") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 120000000)), 3, SQL_CHAR, 20, ENC_UTF8, false, "22001", {} },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(-1, 1, 2, 3, 4, 5, 120000000)), 3, SQL_CHAR, 24, ENC_UTF8, false, "", CToSqlFixture::Bytes("-0001-01-02 03:04:05.120") },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 13, 2, 3, 4, 5, 0)), 3, SQL_CHAR, 30, ENC_UTF8, false, "22008", {} },
        { SQL_C_TYPE_TIMESTAMP, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 0)), 0, SQL_WCHAR, 30, ENC_UTF32_LE, false, "", CToSqlFixture::Wide("2024-01-02 03:04:05", 4) },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " -> " + std::to_string(c.m_sqlType) + "(" + std::to_string(c.m_columnSize) + ") " + c.m_state);
        // The fixture is shared by all rows, so the flag is set for each one; otherwise a row that
        // keeps zeros would change those after it.
        fx.m_flags.m_keepTimestampZero = c.m_keepZero;
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        cMeta->SetPrecision(c.m_cPrecision);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        // 01004 is a warning and the shortened text is still stored, so it is compared as on
        // success. For the error states only the state is checked.
        if (c.m_state.empty() || ("01004" == c.m_state))
        {
            EXPECT_EQ(c.m_text, out.m_bytes);
        }
    }
}

// Converts between the date-time types themselves. Fields the source lacks are filled in, and
// parts the target cannot hold must be zero or the conversion fails. An invalid structure gives
// 22007 in the cases here, not the 22008 that the text targets give.
TEST(CToSqlDateTimeFunctorsTest, DateTimeStructuresIntoValues)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> dateSource = fx.CType(SQL_C_TYPE_DATE);
    AutoPtr<SqlCTypeMetadata> timeSource = fx.CType(SQL_C_TYPE_TIME);
    AutoPtr<SqlCTypeMetadata> stampSource = fx.CType(SQL_C_TYPE_TIMESTAMP);
    // Sets the precision before the column is used for a converter. For time and timestamp columns
    // it is the number of fraction digits they can hold.
    auto column = [&](talvo_int16 in_type, talvo_int16 in_precision) {
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(in_type);
        meta->SetPrecision(in_precision);
        return meta;
    };
    AutoPtr<SqlTypeMetadata> date = column(SQL_TYPE_DATE, 0);
    AutoPtr<SqlTypeMetadata> time = column(SQL_TYPE_TIME, 0);
    AutoPtr<SqlTypeMetadata> stamp1 = column(SQL_TYPE_TIMESTAMP, 1);

    const SQL_DATE_STRUCT leap = { 2024, 2, 29 };
    const SQL_DATE_STRUCT bad = { 2023, 2, 29 };
    CToSqlOutcome out = fx.Convert(*dateSource, *date, CToSqlFixture::BytesOf(leap));
    EXPECT_EQ("", out.m_state);
    // Compares raw memory, so this relies on the stored date having the same layout as
    // SQL_DATE_STRUCT. The timestamp comparison below relies on the same for SQL_TIMESTAMP_STRUCT.
    EXPECT_EQ(CToSqlFixture::BytesOf(leap), out.m_bytes);
    EXPECT_EQ("22007", fx.Convert(*dateSource, *date, CToSqlFixture::BytesOf(bad)).m_state);
    out = fx.Convert(*dateSource, *stamp1, CToSqlFixture::BytesOf(leap));
    // A date becomes midnight of that day: the time fields and the fraction are all zero.
    EXPECT_EQ(CToSqlFixture::BytesOf(Stamp(2024, 2, 29, 0, 0, 0, 0)), out.m_bytes);

    const SQL_TIME_STRUCT noon = { 12, 30, 0 };
    out = fx.Convert(*timeSource, *stamp1, CToSqlFixture::BytesOf(noon));
    EXPECT_EQ("", out.m_state);
    // The starting value is only a placeholder. The copy below overwrites the whole object, so the
    // outcome must hold at least sizeof(value) bytes.
    TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
    std::memcpy(static_cast<void*>(&value), out.m_bytes.data(), sizeof(value));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A bare time has no date, so the converter supplies the current one. The expected year is
    // taken from the local clock, not from a constant.
    EXPECT_EQ(local.tm_year + 1900, value.GetYear());
    EXPECT_EQ(12, value.GetHour());
    EXPECT_EQ(30, value.GetMinute());
    out = fx.Convert(*timeSource, *time, CToSqlFixture::BytesOf(noon));
    EXPECT_EQ("", out.m_state);
    // The length of the stored time value, not of the SQL_TIME_STRUCT, which has just three
    // two-byte fields and no fraction.
    EXPECT_EQ(12, out.m_convertedLength);
    const SQL_TIME_STRUCT badTime = { 24, 0, 0 };
    EXPECT_EQ("22007", fx.Convert(*timeSource, *time, CToSqlFixture::BytesOf(badTime)).m_state);

    EXPECT_EQ("", fx.Convert(*stampSource, *stamp1, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 500000000))).m_state);
    // A column with one fraction digit holds .5 but not .55. The lost digit is the error 22008
    // here, not the warning 01004 that text gives.
    EXPECT_EQ("22008", fx.Convert(*stampSource, *stamp1, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 3, 4, 5, 550000000))).m_state);
    out = fx.Convert(*stampSource, *date, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 0, 0, 0, 0)));
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ("2024-01-02", TDWDate(2024, 1, 2).ToString());
    // One second past midnight would be lost in a date column, so it is refused; the midnight
    // value above converts.
    EXPECT_EQ("22008", fx.Convert(*stampSource, *date, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 0, 0, 1, 0))).m_state);
    // The date part is validated even though a time column drops it: month 13 gives 22007.
    EXPECT_EQ("22007", fx.Convert(*stampSource, *time, CToSqlFixture::BytesOf(Stamp(2024, 13, 2, 0, 0, 1, 0))).m_state);
    // Precision 0 leaves no room for a fraction of 5 billionths. The column with precision 9 below
    // takes the same fraction without a state.
    EXPECT_EQ("22008", fx.Convert(*stampSource, *time, CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 0, 0, 1, 5))).m_state);
    out = fx.Convert(*stampSource, *column(SQL_TYPE_TIME, 9), CToSqlFixture::BytesOf(Stamp(2024, 1, 2, 10, 20, 30, 5)));
    EXPECT_EQ("", out.m_state);
    TDWTime t;
    std::memcpy(static_cast<void*>(&t), out.m_bytes.data(), sizeof(t));
    // All nine digits are printed, which shows that the smallest unit survived and that only the
    // date was dropped.
    EXPECT_EQ("10:20:30.000000005", t.ToString(9, false));
}
