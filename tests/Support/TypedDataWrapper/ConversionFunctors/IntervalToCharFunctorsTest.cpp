// SQL interval values into SQL_C_CHAR and SQL_C_WCHAR buffers: text forms of the thirteen kinds,
// whole-or-nothing delivery without seconds, cut delivery with seconds, and wide widths.

#include "../ConversionTestSupport.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToOtherTypesConversion.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Checks how SQL interval values become text, first through the static FormatText alone and
    // then through whole conversions into narrow and wide buffers. Interval describes the source
    // type, and ToText joins it with a value and a C type and hands both to the fixture's Convert,
    // whose Outcome carries the state, the reported length, the bytes and the guard check. The
    // size tests are built around one shared value, m_minus3d. The padding flag and the static
    // driver manager encoding act on later conversions, so a test sets them before it calls
    // ToText.
    class IntervalToCharTest : public ::testing::Test, public ConversionFixture
    {
    protected:
        // The two precisions live in different places of the same metadata: digits of the leading
        // field in the interval precision, digits of the second's fraction in the plain precision.
        // Swapping them would turn 2 and 3 into a three-digit day with two fraction digits.
        AutoPtr<SqlTypeMetadata> Interval(talvo_int16 in_sqlType, talvo_int32 in_leading, talvo_int16 in_fraction)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sqlType);
            meta->SetIntervalPrecision(in_leading);
            meta->SetPrecision(in_fraction);
            return meta;
        }

        template <typename T>
        Outcome ToText(talvo_int16 in_sqlType, talvo_int32 in_leading, talvo_int16 in_fraction, const T& in_value,
                       talvo_int16 in_cType, talvo_int64 in_capacity)
        {
            AutoPtr<SqlTypeMetadata> meta = Interval(in_sqlType, in_leading, in_fraction);
            AutoPtr<SqlData> value = Fixed(*meta, in_value);
            // The capacity goes both into the C type's description and into Convert, so the size
            // the conversion is told and the buffer under test agree.
            AutoPtr<SqlCTypeMetadata> cMeta = CType(in_cType, in_capacity);
            return Convert(*value, *cMeta, in_capacity);
        }

        // Its text is "-3 04:05:06.789" with fraction precision 3: 11 characters up to the
        // seconds, 15 in all, 16 with the terminator. The limits in the size tests follow from
        // these numbers.
        const TDWDaySecondInterval m_minus3d{ 3, 4, 5, 6, 789, true };
    };

    /// The units of a wide outcome narrowed back (each unit's low byte).
    std::string Units(const Outcome& in_outcome, size_t in_width, size_t in_at)
    {
        std::string text;
        // The bound needs a whole unit, so left-over bytes are not read: 9 bytes at width 2 give
        // four units and the ninth byte is ignored.
        for (size_t i = 0; i + in_width <= in_outcome.m_bytes.size(); i += in_width)
        {
            // in_at picks the byte of each unit that holds the ASCII character: 0 for
            // little-endian, 1 for UTF-16 big-endian. A zero there is taken as the terminator, so
            // guard bytes behind it do not get into the text.
            if (0 == in_outcome.m_bytes[i + in_at])
            {
                break;
            }
            text += static_cast<char>(in_outcome.m_bytes[i + in_at]);
        }
        return text;
    }
}

// Calls FormatText directly, so no target size plays a part. The leading field stands without
// padding, later fields take two digits, and the fraction is filled with zeros on the left up to
// its precision: 5 at precision 3 becomes "005".
TEST_F(IntervalToCharTest, TextFormsOfEveryKind)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        IntervalFieldsView m_view;
        const char* m_text;
    };
    // Leading precision 2, fractional precision 3, pad off.
    const Case cases[] = {
        { SQL_INTERVAL_YEAR, ViewOf(TDWSingleFieldInterval(7, true)), "-7" },
        { SQL_INTERVAL_SECOND, ViewOf(TDWSecondInterval(42, 500, false)), "42.500" },
        { SQL_INTERVAL_YEAR_TO_MONTH, ViewOf(TDWYearMonthInterval(1, 2, false)), "1-02" },
        { SQL_INTERVAL_DAY_TO_HOUR, ViewOf(TDWDayHourInterval(3, 4, false)), "3 04" },
        { SQL_INTERVAL_DAY_TO_MINUTE, ViewOf(TDWDayMinuteInterval(3, 4, 5, false)), "3 04:05" },
        { SQL_INTERVAL_DAY_TO_SECOND, ViewOf(TDWDaySecondInterval(3, 4, 5, 6, 789, true)), "-3 04:05:06.789" },
        { SQL_INTERVAL_HOUR_TO_MINUTE, ViewOf(TDWHourMinuteInterval(7, 5, false)), "7:05" },
        { SQL_INTERVAL_HOUR_TO_SECOND, ViewOf(TDWHourSecondInterval(7, 5, 6, 0, false)), "7:05:06.000" },
        { SQL_INTERVAL_MINUTE_TO_SECOND, ViewOf(TDWMinuteSecondInterval(5, 6, 789, false)), "5:06.789" },
        { SQL_INTERVAL_SECOND, ViewOf(TDWSecondInterval(5, 5, false)), "5.005" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        char text[IntervalToOtherTypesConversion::MAX_TEXT_LENGTH];
        // The comparison uses the returned count and not a terminator, so the count itself is
        // under test too.
        const talvo_int64 n = IntervalToOtherTypesConversion::FormatText(c.m_view, 2, 3, false, text);
        EXPECT_EQ(c.m_text, std::string(text, static_cast<size_t>(n)));
    }
}

TEST_F(IntervalToCharTest, LeadingFieldPaddingAndLimits)
{
    char text[IntervalToOtherTypesConversion::MAX_TEXT_LENGTH];
    // All calls write into the one text array, so each result is copied into a string before the
    // next call overwrites it.
    auto format = [&](talvo_uint32 in_value, bool in_negative, bool in_pad) {
        const talvo_int64 n = IntervalToOtherTypesConversion::FormatText(ViewOf(TDWSingleFieldInterval(in_value, in_negative)), 2, 0, in_pad, text);
        return std::string(text, static_cast<size_t>(n));
    };
    // Padding fills the leading field to its precision, here 2. The sign comes in front and is not
    // counted in that width, hence "-07".
    EXPECT_EQ("07", format(7, false, true));
    EXPECT_EQ("-07", format(7, true, true));
    EXPECT_EQ("123", format(123, false, false));  // one digit beyond the precision is allowed
    // Precision 2 lets three digits through but not four, and the failure is an exception, not a
    // shortened number.
    EXPECT_THROW(format(1234, false, false), NumberConversionInvalidDataException);
    EXPECT_THROW(format(123, true, false), std::runtime_error);  // no room left for the sign
    // With padding on, just the leading 3 changes, to "03"; the later fields have two digits
    // either way.
    EXPECT_EQ("-03 04:05:06.789",
              std::string(text, static_cast<size_t>(IntervalToOtherTypesConversion::FormatText(ViewOf(m_minus3d), 2, 3, true, text))));
    // Fraction precision 0 drops the point together with the digits.
    EXPECT_EQ("3 04:05:06", std::string(text, static_cast<size_t>(IntervalToOtherTypesConversion::FormatText(
                                                 ViewOf(TDWDaySecondInterval(3, 4, 5, 6, 0, false)), 2, 0, false, text))));
    // The stored fraction counts units of its precision, so 123 means .000123 at precision 6 but
    // would mean .123 at precision 3.
    EXPECT_EQ("5.000123", std::string(text, static_cast<size_t>(IntervalToOtherTypesConversion::FormatText(
                                               ViewOf(TDWSecondInterval(5, 123, false)), 2, 6, false, text))));
    // A fraction with more digits than its precision is not a value of the type.
    EXPECT_THROW(IntervalToOtherTypesConversion::FormatText(ViewOf(TDWSecondInterval(5, 1234, false)), 2, 3, false, text),
                 NumberConversionInvalidDataException);
}

TEST_F(IntervalToCharTest, NarrowBufferSizesWithSeconds)
{
    struct Case
    {
        talvo_int64 m_capacity;
        const char* m_state;
        const char* m_text;
        // The whole text's length without terminator when something was written, even if cut; with
        // 22003 the capacity that was passed in.
        talvo_int64 m_length;
    };
    // Sizes sit on the limits: 16 takes everything with the terminator, 15 loses one fraction
    // digit, 12 holds exactly the 11 characters of the whole fields and a terminator, and 11 gets
    // nothing.
    const Case cases[] = {
        { 16, "", "-3 04:05:06.789", 15 },
        { 15, "01S07", "-3 04:05:06.78", 15 },
        { 12, "01S07", "-3 04:05:06", 15 },
        { 11, "22003", "", 11 },
        { 4, "22003", "", 4 },
        { 3, "22003", "", 3 },
        { 0, "22003", "", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_capacity);
        const Outcome o = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_CHAR, c.m_capacity);
        EXPECT_EQ(c.m_state, o.m_state);
        EXPECT_EQ(c.m_length, o.m_length);
        EXPECT_TRUE(o.m_guardIntact);
        // An empty expected text means the buffer must be untouched, so its bytes are compared
        // with the guard instead of being read as a string.
        if ('\0' != c.m_text[0])
        {
            EXPECT_EQ(c.m_text, o.Text());
        }
        else
        {
            for (unsigned char b : o.m_bytes)
            {
                EXPECT_EQ(GUARD, b);
            }
        }
    }
    // A positive value cut is rounded down; the sign of the specifier follows the value's.
    AutoPtr<SqlTypeMetadata> meta = Interval(SQL_INTERVAL_DAY_TO_SECOND, 2, 3);
    AutoPtr<SqlData> value = Fixed(*meta, TDWDaySecondInterval(3, 4, 5, 6, 789, false));
    // 13 bytes leave 12 characters, "3 04:05:06.7". The value shrinks from 6.789 to 6.7 seconds,
    // which is why rounded down is expected.
    AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_CHAR, 13);
    SqlCData target(m_cTypeFactory, *cMeta);
    // The conversion is run by hand here because the rounding specifier is read from the
    // ConversionResult itself. The pointer and its valid flag have to be in place before Convert
    // is called.
    AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(*value, target, &m_listener);
    std::vector<char> buffer(13);
    target.SetDataPointer(buffer.data());
    target.SetBufferValid(true);
    AutoPtr<ConversionResult> result = converter->Convert(*value, target);
    // ASSERT stops the test here, since the next two checks dereference the result.
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(CONV_FRACTIONAL_TRUNCATION, result->GetConversionState());
    EXPECT_EQ(CONV_FRAC_TRUNC_ROUNDED_DOWN, result->GetFractionalTruncationSpecifier());
}

// "7:05" needs 5 bytes with its terminator. There is no fraction to give up, so one byte less
// leaves the buffer full of guard bytes.
TEST_F(IntervalToCharTest, KindsWithoutSecondsArriveWholeOrNotAtAll)
{
    const Outcome fits = ToText(SQL_INTERVAL_HOUR_TO_MINUTE, 2, 0, TDWHourMinuteInterval(7, 5, false), SQL_C_CHAR, 5);
    EXPECT_EQ("", fits.m_state);
    EXPECT_EQ("7:05", fits.Text());
    EXPECT_EQ(4, fits.m_length);
    const Outcome shortBy1 = ToText(SQL_INTERVAL_HOUR_TO_MINUTE, 2, 0, TDWHourMinuteInterval(7, 5, false), SQL_C_CHAR, 4);
    EXPECT_EQ("22003", shortBy1.m_state);
    EXPECT_EQ(4, shortBy1.m_length);
    EXPECT_EQ(std::vector<unsigned char>(4, GUARD), shortBy1.m_bytes);
}

TEST_F(IntervalToCharTest, PadSwitchComesFromTheFlags)
{
    // Has to be set before ToText, because the conversion takes place inside that call. The padded
    // text has 16 characters and fits easily into 32 bytes.
    m_flags.m_padInterval = true;
    const Outcome o = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_CHAR, 32);
    EXPECT_EQ("-03 04:05:06.789", o.Text());
}

TEST_F(IntervalToCharTest, WideTargets)
{
    // Without seconds, UTF-16LE: whole or nothing, length in bytes.
    const Outcome ym = ToText(SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, TDWYearMonthInterval(1, 2, false), SQL_C_WCHAR, 10);
    // 10 bytes are exactly four two-byte units and a two-byte terminator; the length of 8 leaves
    // the terminator out.
    EXPECT_EQ("", ym.m_state);
    EXPECT_EQ(8, ym.m_length);
    EXPECT_EQ("1-02", Units(ym, 2, 0));
    // The OR is zero only if both bytes of the terminator are zero.
    EXPECT_EQ(0, ym.m_bytes[8] | ym.m_bytes[9]);
    const Outcome ymShort = ToText(SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, TDWYearMonthInterval(1, 2, false), SQL_C_WCHAR, 9);
    EXPECT_EQ("22003", ymShort.m_state);
    // A kind without seconds reports the length of its text, 8, and not the 9 bytes offered. The
    // day-to-second cases below report the capacity instead.
    EXPECT_EQ(8, ymShort.m_length);

    // With seconds: decisions in characters.
    const Outcome u16short = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_WCHAR, 7);
    EXPECT_EQ("22003", u16short.m_state);
    EXPECT_EQ(7, u16short.m_length);
    const Outcome u16none = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_WCHAR, 1);
    EXPECT_EQ("22003", u16none.m_state);
    EXPECT_EQ(1, u16none.m_length);

    // The encoding is static and stays in force for the following conversions until it is set
    // again.
    talvo_wstring::s_driverManagerEncoding = ENC_UTF32_LE;
    // 56 bytes are 14 units: 13 characters and the terminator, so one fraction digit survives. The
    // length is still that of the whole text, 15 times 4.
    const Outcome u32 = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_WCHAR, 56);
    EXPECT_EQ("01S07", u32.m_state);
    EXPECT_EQ(60, u32.m_length);
    EXPECT_EQ("-3 04:05:06.7", Units(u32, 4, 0));
    EXPECT_TRUE(u32.m_guardIntact);
    // 40 bytes are 10 units, fewer than the 12 that the whole fields and a terminator need, so
    // nothing is delivered.
    const Outcome u32whole = ToText(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_C_WCHAR, 40);
    EXPECT_EQ("22003", u32whole.m_state);
    EXPECT_EQ(40, u32whole.m_length);

    talvo_wstring::s_driverManagerEncoding = ENC_UTF16_BE;
    const Outcome be = ToText(SQL_INTERVAL_MINUTE_TO_SECOND, 2, 3, TDWMinuteSecondInterval(5, 6, 789, false), SQL_C_WCHAR, 64);
    EXPECT_EQ("", be.m_state);
    EXPECT_EQ(16, be.m_length);
    EXPECT_EQ("5:06.789", Units(be, 2, 1));
    // "5" has a zero high byte, and finding it first shows the big-endian order.
    EXPECT_EQ(0, be.m_bytes[0]);
}

TEST_F(IntervalToCharTest, NullValueLeavesTheLength)
{
    AutoPtr<SqlTypeMetadata> meta = Interval(SQL_INTERVAL_DAY, 2, 0);
    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*meta);
    value->SetNull(true);
    AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_CHAR, 8);
    SqlCData target(m_cTypeFactory, *cMeta);
    // 77 is a marker: a null value must set the target's null state without touching the length
    // already there.
    target.SetResultLength(77);
    AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(*value, target, &m_listener);
    char buffer[8];
    target.SetDataPointer(buffer);
    target.SetBufferValid(true);
    EXPECT_TRUE(converter->Convert(*value, target).IsNull());
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(77, target.GetResultLength());
}

// "-3 04:05:06.789" at every buffer size, narrow and wide: a cut drops only fraction digits
// (never ending on the point) with 01S07 and the whole length; a buffer too small for the whole
// fields gets nothing and 22003, whatever the leading precision.
TEST_F(IntervalToCharTest, CutsNeverReachTheWholeFields)
{
    struct Expected
    {
        const char* m_state;
        const char* m_text;  // null: nothing written
    };
    // in_room counts characters with the terminator. 13 gives the same text as 12, because its
    // extra character would be the point with no digit behind it.
    const auto expectedAt = [](talvo_int64 in_room) -> Expected {
        if (in_room >= 16) return { "", "-3 04:05:06.789" };
        if (in_room == 15) return { "01S07", "-3 04:05:06.78" };
        if (in_room == 14) return { "01S07", "-3 04:05:06.7" };
        if (in_room >= 12) return { "01S07", "-3 04:05:06" };
        return { "22003", nullptr };
    };
    const EncodingType encodings[] = { ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE };
    // Both leading precisions expect the same results: the limits depend on the text actually
    // produced, not on the longest one the type allows.
    for (const talvo_int32 leading : { 2, 9 })
    {
        for (const EncodingType encoding : encodings)
        {
            const talvo_int64 width = (ENC_UTF8 == encoding) ? 1 : ((ENC_UTF16_LE == encoding) ? 2 : 4);
            talvo_wstring::s_driverManagerEncoding = encoding;
            const talvo_int16 cType = (ENC_UTF8 == encoding) ? SQL_C_CHAR : SQL_C_WCHAR;
            // Capacity grows by single bytes, so sizes that end inside a unit are covered as well.
            // The division below drops such a remainder: 63 bytes of UTF-32 count as 15
            // characters.
            for (talvo_int64 capacity = 0; capacity <= 17 * width; ++capacity)
            {
                SCOPED_TRACE("leading " + std::to_string(leading) + " encoding " + std::to_string(encoding) + " capacity " +
                             std::to_string(capacity));
                const Expected e = expectedAt(capacity / width);
                const Outcome o = ToText(SQL_INTERVAL_DAY_TO_SECOND, leading, 3, m_minus3d, cType, capacity);
                EXPECT_EQ(e.m_state, o.m_state);
                EXPECT_TRUE(o.m_guardIntact);
                // The expected image starts as all guard, then text and one zero unit are laid
                // over it. Comparing whole buffers also proves that nothing behind the terminator
                // was changed.
                std::vector<unsigned char> bytes(static_cast<size_t>(capacity), GUARD);
                if (nullptr != e.m_text)
                {
                    EXPECT_EQ(15 * width, o.m_length);
                    const std::string text = InEncoding(e.m_text, encoding) + std::string(static_cast<size_t>(width), '\0');
                    std::copy(text.begin(), text.end(), bytes.begin());
                }
                else
                {
                    EXPECT_EQ(capacity, o.m_length);
                }
                EXPECT_EQ(bytes, o.m_bytes);
            }
        }
    }
    // At the driver's leading precision 9, 12 bytes hold no cut that keeps the number.
    const TDWDaySecondInterval big(123456789, 2, 3, 4, 5, false);
    talvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE;
    for (const talvo_int16 cType : { SQL_C_CHAR, SQL_C_WCHAR })
    {
        // 24 bytes of UTF-16 give the same 12 characters as the narrow case. The whole fields
        // "123456789 02:03:04" alone take 18.
        const talvo_int64 capacity = (SQL_C_CHAR == cType) ? 12 : 24;
        const Outcome o = ToText(SQL_INTERVAL_DAY_TO_SECOND, 9, 1, big, cType, capacity);
        EXPECT_EQ("22003", o.m_state);
        EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(capacity), GUARD), o.m_bytes);
        // The control: 20 characters and a terminator fit exactly into 21 bytes.
        EXPECT_EQ("123456789 02:03:04.5", ToText(SQL_INTERVAL_DAY_TO_SECOND, 9, 1, big, SQL_C_CHAR, 21).Text());
    }
}
