// Interval text (literals and bare values) read into fields and folded into SQL interval values.

#include "../CToSqlTestSupport.h"

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharToIntervalTypesConversion.h"

#include <cstring>

using namespace ConvTest;

// Each row parses one text as a wanted interval kind and compares the status, then the numbers,
// field mask and sign of accepted text. In the mask 1 stands for a year and 2 for a month, so 3
// means that both were read. Bare values and INTERVAL literals go through the same call.
TEST(CharToIntervalTypesConversionTest, YearMonthText)
{
    struct Case
    {
        const char* m_text;
        IntervalType m_kind;
        ConversionStatus m_status;
        // Holds the first number of the text whichever field it belongs to: "5" read as a month
        // gives 5 here, 0 in the month member and mask 2, so the mask decides what the number
        // means.
        talvo_uint32 m_year;
        talvo_uint32 m_month;
        talvo_uint32 m_mask;
        bool m_isNegative;
    };
    // Months stop at 11 and at two digits, so "1-12" and "1-011" are refused. The leading field is
    // limited by its digit count and not by its size: ten digits overflow even in "-0000000001",
    // whose value is 1, and the sign picks which overflow status is returned. A literal has to
    // name the wanted kind and fill its fields, so '5' YEAR TO MONTH is invalid.
    const Case cases[] = {
        { "5", INTERVAL_TYPE_MONTH, CONV_STATUS_OK, 5, 0, 2, false },
        { "5", INTERVAL_TYPE_YEAR, CONV_STATUS_OK, 5, 0, 1, false },
        { "  -12-3  ", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_OK, 12, 3, 3, true },
        { "1-12", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 1, 12, 3, false },
        { "1-011", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 1, 1, 3, false },
        { "1 -2", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 1, 0, 0, false },
        { "1-", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 1, 0, 3, false },
        { "+ 5", INTERVAL_TYPE_YEAR, CONV_STATUS_INVALID, 0, 0, 0, false },
        { "", INTERVAL_TYPE_YEAR, CONV_STATUS_INVALID, 0, 0, 0, false },
        { "1234567890", INTERVAL_TYPE_YEAR, CONV_STATUS_LEADING_OVERFLOW_POSITIVE, 123456789, 0, 0, false },
        { "-0000000001", INTERVAL_TYPE_YEAR, CONV_STATUS_LEADING_OVERFLOW_NEGATIVE, 0, 0, 0, true },
        { "INTERVAL '2-3' YEAR TO MONTH", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_OK, 2, 3, 3, false },
        { "INTERVAL '2-3' YEAR TO MONTH", INTERVAL_TYPE_YEAR, CONV_STATUS_INVALID, 2, 3, 3, false },
        { "INTERVAL '5' YEAR TO MONTH", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 5, 0, 1, false },
        { "INTERVAL '7' MONTH", INTERVAL_TYPE_MONTH, CONV_STATUS_OK, 7, 0, 2, false },
        { "INTERVAL -'2-3' YEAR TO MONTH", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_OK, 2, 3, 3, true },
        { "{INTERVAL '1' YEAR}", INTERVAL_TYPE_YEAR, CONV_STATUS_OK, 1, 0, 1, false },
        { "'5'", INTERVAL_TYPE_YEAR, CONV_STATUS_INVALID, 0, 0, 0, false },
        { "INTERVAL '1-2' MONTH TO YEAR", INTERVAL_TYPE_YEAR_TO_MONTH, CONV_STATUS_INVALID, 0, 0, 0, false },
    };
    IntervalParserFacade parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        YearMonthValueStruct value;
        EXPECT_EQ(c.m_status, CharToIntervalTypesConversion::CharIntervalLiteralToYearMonthInterval(c.m_text, std::strlen(c.m_text), value, c.m_kind, parser));
        // Fields are compared for accepted text alone; for a refused row the status is the whole
        // check.
        if (CONV_STATUS_OK == c.m_status)
        {
            EXPECT_EQ(c.m_year, value.year);
            EXPECT_EQ(c.m_month, value.month);
            EXPECT_EQ(c.m_mask, value.fieldMask);
            EXPECT_EQ(c.m_isNegative, value.isNegative);
        }
    }
    YearMonthValueStruct literal;
    // The length argument, 31, counts the characters without the terminator and has to follow the
    // text if that is edited. YEAR(1) must come back as an explicit leading precision of 1.
    ASSERT_EQ(CONV_STATUS_OK, CharToIntervalTypesConversion::CharIntervalLiteralToYearMonthInterval(
        "INTERVAL '2-3' YEAR(1) TO MONTH", 31, literal, INTERVAL_TYPE_YEAR_TO_MONTH, parser));
    EXPECT_TRUE(literal.hasLeadingPrecision);
    EXPECT_EQ(1, literal.leadingPrecision);
}

// The mask adds 1 for a day, 2 for an hour, 4 for a minute and 8 for a second. A fraction has no
// bit of its own, so "1 02:03:04.5" gives 15.
TEST(CharToIntervalTypesConversionTest, DayTimeText)
{
    struct Case
    {
        const char* m_text;
        IntervalType m_kind;
        ConversionStatus m_status;
        // In the order day, hour, minute, second, fraction, which the array built from the parsed
        // value must match.
        talvo_uint32 m_fields[5];
        talvo_uint32 m_mask;
    };
    // A lone number takes the leading field of the wanted kind, but the shape of bare text can
    // outweigh that kind: "12:30" is hours and minutes for HOUR TO MINUTE, yet minutes and seconds
    // for SECOND, and "12:30.5" is minutes and seconds even for HOUR. Bare fields after the first
    // may exceed their natural range, as in "1 25:70", because folding comes later; the same 25
    // hours inside a literal are refused.
    const Case cases[] = {
        { "1 02:03:04.5", INTERVAL_TYPE_DAY_TO_SECOND, CONV_STATUS_OK, { 1, 2, 3, 4, 500000 }, 15 },
        { "-1 2:3:4.123456789", INTERVAL_TYPE_DAY_TO_SECOND, CONV_STATUS_OK, { 1, 2, 3, 4, 123456789 }, 15 },
        { "1.1234567890", INTERVAL_TYPE_SECOND, CONV_STATUS_FRACTION_TOO_LONG, {}, 0 },
        { "1.12345678x", INTERVAL_TYPE_SECOND, CONV_STATUS_INVALID, {}, 0 },
        { "5", INTERVAL_TYPE_DAY_TO_SECOND, CONV_STATUS_OK, { 5, 0, 0, 0, 0 }, 1 },
        { "5", INTERVAL_TYPE_HOUR, CONV_STATUS_OK, { 0, 5, 0, 0, 0 }, 2 },
        { "5", INTERVAL_TYPE_MINUTE_TO_SECOND, CONV_STATUS_OK, { 0, 0, 5, 0, 0 }, 4 },
        { "5", INTERVAL_TYPE_SECOND, CONV_STATUS_OK, { 0, 0, 0, 5, 0 }, 8 },
        { "12:30", INTERVAL_TYPE_HOUR_TO_MINUTE, CONV_STATUS_OK, { 0, 12, 30, 0, 0 }, 6 },
        { "12:30", INTERVAL_TYPE_SECOND, CONV_STATUS_OK, { 0, 0, 12, 30, 0 }, 12 },
        { "12:30.5", INTERVAL_TYPE_HOUR, CONV_STATUS_OK, { 0, 0, 12, 30, 500000 }, 12 },
        { "1:2:3", INTERVAL_TYPE_HOUR_TO_SECOND, CONV_STATUS_OK, { 0, 1, 2, 3, 0 }, 14 },
        { "1:2:3:4", INTERVAL_TYPE_HOUR_TO_SECOND, CONV_STATUS_INVALID, {}, 0 },
        { "1 2 3", INTERVAL_TYPE_DAY_TO_HOUR, CONV_STATUS_INVALID, {}, 0 },
        { "1 2.5", INTERVAL_TYPE_DAY_TO_HOUR, CONV_STATUS_INVALID, {}, 0 },
        { "1  02", INTERVAL_TYPE_DAY_TO_HOUR, CONV_STATUS_INVALID, {}, 0 },
        { "1234567890 1", INTERVAL_TYPE_DAY_TO_HOUR, CONV_STATUS_LEADING_OVERFLOW_POSITIVE, {}, 0 },
        { "-1234567890", INTERVAL_TYPE_DAY, CONV_STATUS_LEADING_OVERFLOW_NEGATIVE, {}, 0 },
        { "1 123:00", INTERVAL_TYPE_DAY_TO_MINUTE, CONV_STATUS_INVALID, {}, 0 },
        { ".5", INTERVAL_TYPE_SECOND, CONV_STATUS_INVALID, {}, 0 },
        { "- 5", INTERVAL_TYPE_DAY, CONV_STATUS_INVALID, {}, 0 },
        { "1:.5", INTERVAL_TYPE_SECOND, CONV_STATUS_INVALID, {}, 0 },
        { "1:", INTERVAL_TYPE_HOUR_TO_MINUTE, CONV_STATUS_OK, { 0, 1, 0, 0, 0 }, 2 },
        { "7.", INTERVAL_TYPE_SECOND, CONV_STATUS_OK, { 0, 0, 0, 7, 0 }, 8 },
        { "1 25:70", INTERVAL_TYPE_DAY_TO_MINUTE, CONV_STATUS_OK, { 1, 25, 70, 0, 0 }, 7 },
        { "INTERVAL '1 25' DAY TO HOUR", INTERVAL_TYPE_DAY_TO_HOUR, CONV_STATUS_INVALID, {}, 0 },
        { "INTERVAL '1.5' SECOND(2,3)", INTERVAL_TYPE_SECOND, CONV_STATUS_OK, { 0, 0, 0, 1, 500 }, 8 },
        { "INTERVAL '5' HOUR", INTERVAL_TYPE_HOUR, CONV_STATUS_OK, { 0, 5, 0, 0, 0 }, 2 },
        { "INTERVAL '5:30' MINUTE TO SECOND", INTERVAL_TYPE_MINUTE_TO_SECOND, CONV_STATUS_OK, { 0, 0, 5, 30, 0 }, 12 },
        { "INTERVAL '5' MINUTE TO SECOND", INTERVAL_TYPE_MINUTE_TO_SECOND, CONV_STATUS_INVALID, {}, 0 },
    };
    IntervalParserFacade parser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        DaySecondValueStruct value;
        // The final 6 is the number of digits a short bare fraction is scaled to, so .5 becomes
        // 500000, while nine digits are kept as they are. A literal with its own precision uses
        // that instead: '1.5' SECOND(2,3) gives 500.
        EXPECT_EQ(c.m_status, CharToIntervalTypesConversion::CharIntervalLiteralToDaySecondInterval(c.m_text, std::strlen(c.m_text), value, c.m_kind, parser, 6));
        if (CONV_STATUS_OK == c.m_status)
        {
            const talvo_uint32 got[5] = { value.day, value.hour, value.minute, value.second, value.fraction };
            for (int i = 0; i < 5; ++i)
            {
                EXPECT_EQ(c.m_fields[i], got[i]) << i;
            }
            EXPECT_EQ(c.m_mask, value.fieldMask);
        }
    }
}

// Runs the whole path from text to stored interval bytes, so parsing, folding into the column's
// fields and both precision checks are seen together. State 22018 marks text that cannot be read
// as the column's kind, and 22015 marks a value that does not fit or loses a part.
TEST(CharToIntervalTypesConversionTest, TextIntoIntervalColumns)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_type;
        talvo_int32 m_leading;
        talvo_int16 m_fractional;
        std::string m_state;
        std::vector<talvo_uint32> m_fields; // then the negative flag as the last element
    };
    // Folding works on the total: "1 25:70" is 1440 + 1500 + 70 = 3010 minutes, stored as 2 days,
    // 2 hours and 10 minutes. Dropping a zero part of a day-time value is silent, as in "2 0" into
    // days, but "2-0" into years still reports 22015. Fractions are cut, not rounded, and then
    // scaled to the column: '1.12345' SECOND(2,3) keeps 123 and is stored as 123000.
    const Case cases[] = {
        { "1 12", SQL_INTERVAL_DAY, 2, 0, "22015", { 1, 0 } },
        { "-1 12", SQL_INTERVAL_DAY, 2, 0, "22015", { 1, 1 } },
        { "2 0", SQL_INTERVAL_DAY, 2, 0, "", { 2, 0 } },
        { "0 48", SQL_INTERVAL_DAY, 2, 0, "", { 2, 0 } },
        { "1 25:70", SQL_INTERVAL_DAY_TO_MINUTE, 2, 0, "", { 2, 2, 10, 0 } },
        { "30", SQL_INTERVAL_HOUR_TO_MINUTE, 2, 0, "", { 30, 0, 0 } },
        { "1 6", SQL_INTERVAL_HOUR, 2, 0, "", { 30, 0 } },
        { "7200.0", SQL_INTERVAL_HOUR, 2, 0, "", { 2, 0 } },
        { "7200.5", SQL_INTERVAL_HOUR, 2, 0, "22015", { 2, 0 } },
        { "2-6", SQL_INTERVAL_MONTH, 2, 0, "", { 30, 0 } },
        { "2-6", SQL_INTERVAL_YEAR, 2, 0, "22015", { 2, 0 } },
        { "2-0", SQL_INTERVAL_YEAR, 2, 0, "22015", { 2, 0 } },
        { "2", SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, "", { 2, 0, 0 } },
        { "100", SQL_INTERVAL_DAY, 2, 0, "22015", { 100, 0 } },
        { "100", SQL_INTERVAL_DAY, 3, 0, "", { 100, 0 } },
        { "999999999 23", SQL_INTERVAL_HOUR, 9, 0, "22015", {} },
        { "1.1234567", SQL_INTERVAL_SECOND, 2, 6, "22015", { 1, 123456, 0 } },
        { "1.123456", SQL_INTERVAL_SECOND, 2, 6, "", { 1, 123456, 0 } },
        { "1.5", SQL_INTERVAL_SECOND, 2, 6, "", { 1, 500000, 0 } },
        { "1.0123456", SQL_INTERVAL_SECOND, 2, 6, "22015", { 1, 12345, 0 } },
        { "1.1234567890", SQL_INTERVAL_SECOND, 2, 6, "22015", {} },
        { "1.x", SQL_INTERVAL_SECOND, 2, 6, "22018", {} },
        { "INTERVAL '1.12345' SECOND(2,3)", SQL_INTERVAL_SECOND, 2, 6, "22015", { 1, 123000, 0 } },
        { "INTERVAL '123' DAY(2)", SQL_INTERVAL_DAY, 3, 0, "22015", {} },
        { "INTERVAL '12' DAY(2)", SQL_INTERVAL_DAY, 1, 0, "22015", {} },
        { "INTERVAL '5' HOUR", SQL_INTERVAL_DAY, 2, 0, "22018", {} },
        { "INTERVAL -'1 2:3:4.5' DAY TO SECOND", SQL_INTERVAL_DAY_TO_SECOND, 2, 6, "", { 1, 2, 3, 4, 500000, 1 } },
        { "90:30", SQL_INTERVAL_MINUTE_TO_SECOND, 2, 0, "", { 90, 30, 0, 0 } },
        { "1:30:30.25", SQL_INTERVAL_HOUR_TO_SECOND, 2, 2, "", { 1, 30, 30, 25, 0 } },
        { "", SQL_INTERVAL_DAY, 2, 0, "22018", {} },
        { "   ", SQL_INTERVAL_MONTH, 2, 0, "22018", {} },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_text) + " " + std::to_string(c.m_type));
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_type);
        column->SetIntervalPrecision(c.m_leading);
        column->SetPrecision(c.m_fractional);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        // An empty list means that the row checks the state alone.
        if (!c.m_fields.empty())
        {
            // The bound leaves out the last element, which is the sign and is compared separately
            // below.
            for (size_t i = 0; i + 1 < c.m_fields.size(); ++i)
            {
                talvo_uint32 field = 0;
                // Fields lie back to back as four-byte integers. Copying them out avoids reading
                // the byte vector through a pointer of another type.
                std::memcpy(&field, out.m_bytes.data() + 4 * i, 4);
                EXPECT_EQ(c.m_fields[i], field) << i;
            }
            // The sign is one byte straight after the fields: five fields put it at offset 20.
            EXPECT_EQ(c.m_fields.back(), out.m_bytes.at(4 * (c.m_fields.size() - 1))) << "sign";
        }
    }
}

// The input is UTF-16 little-endian for "1" followed by U+4E00. The readable digit must not be
// accepted on its own, so the whole value gives 22018, for a single-field column and for a
// multi-field one.
TEST(CharToIntervalTypesConversionTest, WideTextThatCannotBeNarrowedIsRefused)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    wide->SetEncoding(ENC_UTF16_LE);
    for (talvo_int16 type : { SQL_INTERVAL_DAY, SQL_INTERVAL_DAY_TO_SECOND })
    {
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(type);
        EXPECT_EQ("22018", fx.Convert(*wide, *column, { '1', 0, 0x00, 0x4E }).m_state) << type;
    }
}
