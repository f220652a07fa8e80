// SQL_C_INTERVAL_* parameters into SQL intervals, text and numbers, and the rescaling of a
// fraction of a second between two precisions.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

using namespace ConvTest;

namespace
{
    /// A structure whose type member names no kind, so nothing may read it.
    SQL_INTERVAL_STRUCT DayTime(talvo_uint32 in_day, talvo_uint32 in_hour, talvo_uint32 in_minute, talvo_uint32 in_second, talvo_uint32 in_fraction,
                                SQLSMALLINT in_sign = SQL_FALSE)
    {
        SQL_INTERVAL_STRUCT value;
        std::memset(&value, 0, sizeof(value));
        value.interval_type = static_cast<SQLINTERVAL>(99);
        value.interval_sign = in_sign;
        value.intval.day_second.day = in_day;
        value.intval.day_second.hour = in_hour;
        value.intval.day_second.minute = in_minute;
        value.intval.day_second.second = in_second;
        value.intval.day_second.fraction = in_fraction;
        return value;
    }

    SQL_INTERVAL_STRUCT YearMonth(talvo_uint32 in_year, talvo_uint32 in_month, SQLSMALLINT in_sign = SQL_FALSE)
    {
        SQL_INTERVAL_STRUCT value;
        std::memset(&value, 0, sizeof(value));
        value.interval_type = static_cast<SQLINTERVAL>(99);
        value.interval_sign = in_sign;
        value.intval.year_month.year = in_year;
        value.intval.year_month.month = in_month;
        return value;
    }

    /// An interval value read back: its whole fields leading first, then the fraction (when
    /// the kind has seconds) and the sign.
    struct IntervalRead
    {
        std::vector<talvo_uint32> m_fields;
        bool m_isNegative = false;
    };

    IntervalRead ReadInterval(TDWType in_sqlType, const std::vector<unsigned char>& in_bytes)
    {
        const IntervalKindShape shape = ShapeOfIntervalKind(in_sqlType);
        const size_t count = shape.m_count + (shape.m_hasSecond ? 1 : 0);
        IntervalRead out;
        out.m_fields.resize(count);
        std::memcpy(out.m_fields.data(), in_bytes.data(), 4 * count);
        std::memcpy(&out.m_isNegative, in_bytes.data() + 4 * count, sizeof(bool));
        return out;
    }

    class CIntervalFixture : public CToSqlFixture
    {
    public:
        AutoPtr<SqlCTypeMetadata> IntervalType(talvo_int16 in_cType, talvo_int32 in_leadingPrecision, talvo_int16 in_fractionalPrecision)
        {
            AutoPtr<SqlCTypeMetadata> meta = CType(in_cType);
            meta->SetIntervalPrecision(in_leadingPrecision);
            meta->SetPrecision(in_fractionalPrecision);
            return meta;
        }

        CToSqlOutcome ConvertInterval(SqlCTypeMetadata& in_cMeta, const SqlTypeMetadata& in_column, const SQL_INTERVAL_STRUCT& in_value)
        {
            return Convert(in_cMeta, in_column, BytesOf(in_value));
        }
    };
}

TEST(CToSqlIntervalFunctorsTest, FractionRescaledExactlyOrRefused)
{
    struct Case
    {
        talvo_uint32 m_fraction;
        talvo_int16 m_from;
        talvo_int16 m_to;
        talvo_uint32 m_result;
        bool m_posts;
    };
    const Case cases[] = {
        { 5, 1, 6, 500000, false },
        { 1, 1, 9, 100000000, false },
        { 3, 3, 6, 3000, false },
        { 0, 3, 6, 0, false },
        { 429496729, 1, 2, 4294967290U, false },
        { 429496730, 1, 2, 0, true },
        { 500, 3, 1, 5, false },
        { 501, 3, 1, 0, true },
        { 7, 6, 0, 0, true },
        { 0, 6, 0, 0, false },
        { 7, 0, 0, 0, true },
        { 7, 0, 6, 0, true },
        { 0, 0, 6, 0, false },
        { 999999999, 9, 9, 999999999, false },
        { 5000, 3, 3, 5000, false },
        { 0, -1, 3, 0, true },
        { 0, 3, -1, 0, true },
        { 0, 1, 12, 0, true },
        { 0, 12, 1, 0, false },
        { 5, 12, 1, 0, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_fraction) + " at " + std::to_string(c.m_from) + " to " + std::to_string(c.m_to));
        SingleRowConversionListener listener;
        EXPECT_EQ(c.m_result, CTSConvertFractionalSeconds(c.m_fraction, c.m_from, c.m_to, listener));
        AutoPtr<ConversionResult> result = listener.TakeResult();
        EXPECT_EQ(c.m_posts ? "22015" : "", StateOf(result.Get()));
    }
}

TEST(CToSqlIntervalFunctorsTest, IntervalsIntoIntervals)
{
    struct Case
    {
        talvo_int16 m_cType;
        SQL_INTERVAL_STRUCT m_value;
        talvo_int16 m_sourceFractionalPrecision;
        talvo_int16 m_sqlType;
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_fractionalPrecision;
        std::string m_state;
        std::vector<talvo_uint32> m_fields;
        bool m_isNegative;
    };
    const Case cases[] = {
        // Copied, folded and split leading fields.
        { SQL_C_INTERVAL_DAY, DayTime(4, 77, 77, 77, 77), 6, SQL_INTERVAL_HOUR, 2, 6, "", { 96 }, false },
        { SQL_C_INTERVAL_DAY, DayTime(178956970, 0, 0, 0, 0), 6, SQL_INTERVAL_HOUR, 10, 6, "", { 4294967280U }, false },
        { SQL_C_INTERVAL_DAY, DayTime(178956971, 0, 0, 0, 0), 6, SQL_INTERVAL_HOUR, 10, 6, "22015", { 0 }, false },
        { SQL_C_INTERVAL_DAY, DayTime(5, 0, 0, 0, 0), 6, SQL_INTERVAL_HOUR, 2, 6, "22015", { 0 }, false },
        { SQL_C_INTERVAL_DAY, DayTime(5, 0, 0, 0, 0, SQL_TRUE), 6, SQL_INTERVAL_HOUR, 0, 6, "22015", { 0 }, true },
        { SQL_C_INTERVAL_DAY, DayTime(123, 0, 0, 0, 0), 6, SQL_INTERVAL_DAY, 2, 6, "22015", { 123 }, false },
        { SQL_C_INTERVAL_DAY, DayTime(123, 0, 0, 0, 0, 2), 6, SQL_INTERVAL_DAY, 2, 6, "22015", { 123 }, false },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 48, 0, 0, 0), 6, SQL_INTERVAL_DAY, 2, 6, "", { 2 }, false },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 49, 0, 0, 0), 6, SQL_INTERVAL_DAY, 2, 6, "22015", { 2 }, false },
        { SQL_C_INTERVAL_MINUTE, DayTime(0, 0, 1500, 0, 0), 6, SQL_INTERVAL_DAY_TO_HOUR, 2, 6, "", { 1, 1 }, false },
        { SQL_C_INTERVAL_MINUTE, DayTime(0, 0, 1501, 0, 0), 6, SQL_INTERVAL_DAY_TO_HOUR, 2, 6, "22015", { 1, 1 }, false },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(5, 0, 0, 0, 1), 6, SQL_INTERVAL_DAY, 2, 6, "22015", { 5 }, false },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 3661, 5), 6, SQL_INTERVAL_HOUR_TO_MINUTE, 2, 6, "22015", { 1, 1 }, false },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 30, 0, 0, 0), 6, SQL_INTERVAL_DAY_TO_HOUR, 2, 6, "", { 1, 30 }, false },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 30, 0, 0, 0), 6, SQL_INTERVAL_HOUR, 2, 6, "", { 54 }, false },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 2, 9, 9, 9), 6, SQL_INTERVAL_DAY_TO_SECOND, 2, 6, "", { 1, 2, 0, 0, 0 }, false },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 500000), 6, SQL_INTERVAL_SECOND, 9, 3, "", { 93784, 500 }, false },
        { SQL_C_INTERVAL_DAY_TO_MINUTE, DayTime(1, 2, 3, 0, 0), 6, SQL_INTERVAL_HOUR, 2, 6, "22015", { 26 }, false },
        { SQL_C_INTERVAL_HOUR_TO_SECOND, DayTime(0, 50, 0, 0, 0), 6, SQL_INTERVAL_DAY_TO_HOUR, 2, 6, "", { 2, 2 }, false },
        { SQL_C_INTERVAL_HOUR_TO_SECOND, DayTime(0, 50, 1, 0, 0), 6, SQL_INTERVAL_DAY_TO_HOUR, 2, 6, "22015", { 2, 2 }, false },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 90060, 0), 6, SQL_INTERVAL_DAY_TO_MINUTE, 2, 6, "", { 1, 1, 1 }, false },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 90061, 0), 6, SQL_INTERVAL_DAY_TO_MINUTE, 2, 6, "22015", { 1, 1, 1 }, false },
        { SQL_C_INTERVAL_MINUTE_TO_SECOND, DayTime(0, 0, 1501, 7, 5, SQL_TRUE), 1, SQL_INTERVAL_DAY_TO_SECOND, 2, 6, "", { 1, 1, 1, 7, 500000 }, true },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 4294967295U, 0), 6, SQL_INTERVAL_SECOND, 9, 6, "22015", { 4294967295U, 0 }, false },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 5000), 6, SQL_INTERVAL_DAY_TO_SECOND, 2, 3, "", { 1, 2, 3, 4, 5 }, false },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 5001), 6, SQL_INTERVAL_DAY_TO_SECOND, 2, 3, "22015", { 1, 2, 3, 4, 0 }, false },
        // Year-month.
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(1, 13), 0, SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, "", { 1, 13 }, false },
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(1, 13), 0, SQL_INTERVAL_MONTH, 2, 0, "", { 25 }, false },
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(1, 13, SQL_TRUE), 0, SQL_INTERVAL_YEAR, 2, 0, "22015", { 1 }, true },
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 25), 0, SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, "", { 2, 1 }, false },
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 25), 0, SQL_INTERVAL_YEAR, 2, 0, "22015", { 2 }, false },
        { SQL_C_INTERVAL_YEAR, YearMonth(3, 7), 0, SQL_INTERVAL_MONTH, 2, 0, "", { 36 }, false },
    };
    CIntervalFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " into " + std::to_string(c.m_sqlType));
        AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(c.m_cType, 9, c.m_sourceFractionalPrecision);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType);
        column->SetIntervalPrecision(c.m_leadingPrecision);
        column->SetPrecision(c.m_fractionalPrecision);
        const CToSqlOutcome out = fx.ConvertInterval(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        const TDWType sqlType = static_cast<TDWType>(column->GetTDWType());
        EXPECT_EQ(FixedSqlValueSize(sqlType), out.m_convertedLength);
        const IntervalRead value = ReadInterval(sqlType, out.m_bytes);
        EXPECT_EQ(c.m_fields, value.m_fields);
        EXPECT_EQ(c.m_isNegative, value.m_isNegative);
    }
}

TEST(CToSqlIntervalFunctorsTest, IntervalsIntoText)
{
    struct Case
    {
        talvo_int16 m_cType;
        SQL_INTERVAL_STRUCT m_value;
        talvo_int32 m_leadingPrecision;
        talvo_int16 m_fractionalPrecision;
        bool m_pad;
        talvo_int16 m_sqlType;
        talvo_uint64 m_columnSize;
        EncodingType m_encoding;
        std::string m_state;
        talvo_int64 m_convertedLength;
        std::string m_text;
    };
    const Case cases[] = {
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(99, 23, 59, 59, 999999, SQL_TRUE), 2, 6, false, SQL_VARCHAR, 100, ENC_UTF8, "", 19, "-99 23:59:59.999999" },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 5000), 2, 6, false, SQL_VARCHAR, 100, ENC_UTF8, "", 17, "1 02:03:04.005000" },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 5000), 2, 6, true, SQL_CHAR, 100, ENC_UTF8, "", 18, "01 02:03:04.005000" },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(1, 2, 3, 4, 5000), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "", 10, "1 02:03:04" },
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(99, 23, 59, 59, 999999, SQL_TRUE), 2, 6, false, SQL_VARCHAR, 10, ENC_UTF8, "22001", 10, "" },
        // A column size of 0 states none (a marker described as of unknown length): the whole text.
        { SQL_C_INTERVAL_DAY_TO_SECOND, DayTime(99, 23, 59, 59, 999999, SQL_TRUE), 2, 6, false, SQL_VARCHAR, 0, ENC_UTF8, "", 19, "-99 23:59:59.999999" },
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(12, 3), 4, 0, true, SQL_VARCHAR, 100, ENC_UTF8, "", 7, "0012-03" },
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(5, 11, SQL_TRUE), 3, 0, true, SQL_VARCHAR, 100, ENC_UTF8, "", 7, "-005-11" },
        { SQL_C_INTERVAL_HOUR_TO_MINUTE, DayTime(0, 100, 5, 0, 0), 3, 0, false, SQL_LONGVARCHAR, 100, ENC_UTF8, "", 6, "100:05" },
        { SQL_C_INTERVAL_MINUTE_TO_SECOND, DayTime(0, 0, 59, 0, 0), 2, 2, false, SQL_VARCHAR, 100, ENC_UTF8, "", 8, "59:00.00" },
        { SQL_C_INTERVAL_HOUR_TO_SECOND, DayTime(0, 7, 8, 9, 0), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "", 7, "7:08:09" },
        { SQL_C_INTERVAL_DAY_TO_MINUTE, DayTime(3, 4, 5, 0, 0), 1, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "", 7, "3 04:05" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 7, 250), 2, 3, false, SQL_VARCHAR, 100, ENC_UTF8, "", 5, "7.250" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 7, 1234), 2, 3, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 5, "7.000" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 7, 5), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "", 1, "7" },
        { SQL_C_INTERVAL_YEAR, YearMonth(5, 0), 2, 0, true, SQL_VARCHAR, 100, ENC_UTF8, "", 2, "05" },
        { SQL_C_INTERVAL_YEAR, YearMonth(5, 0, SQL_TRUE), 2, 0, true, SQL_VARCHAR, 100, ENC_UTF8, "", 3, "-05" },
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 0), 2, 0, true, SQL_VARCHAR, 100, ENC_UTF8, "", 2, "00" },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 0, 0, 0, 0), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "", 1, "0" },
        // Refused before any text is built.
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 24, 0, 0, 0), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 7, "" },
        { SQL_C_INTERVAL_YEAR_TO_MONTH, YearMonth(1, 12), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 7, "" },
        { SQL_C_INTERVAL_DAY, DayTime(1000000000, 0, 0, 0, 0), 9, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 11, "" },
        { SQL_C_INTERVAL_DAY, DayTime(100, 0, 0, 0, 0), 2, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 4, "" },
        { SQL_C_INTERVAL_DAY, DayTime(0, 0, 0, 0, 0), 0, 0, false, SQL_VARCHAR, 100, ENC_UTF8, "22015", 2, "" },
        // Wide text, whole code units.
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 2, 0, 0, 0), 2, 0, false, SQL_WVARCHAR, 100, ENC_UTF16_LE, "", 8, "1 02" },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 2, 0, 0, 0), 2, 0, false, SQL_WVARCHAR, 100, ENC_UTF8, "", 4, "1 02" },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(1, 2, 0, 0, 0), 2, 0, false, SQL_WCHAR, 100, ENC_UTF32_LE, "", 16, "1 02" },
        { SQL_C_INTERVAL_DAY_TO_HOUR, DayTime(10, 2, 0, 0, 0), 2, 0, false, SQL_WLONGVARCHAR, 4, ENC_UTF16_LE, "22001", 8, "" },
    };
    CIntervalFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " expecting " + c.m_text + c.m_state);
        fx.m_flags.m_padInterval = c.m_pad;
        AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(c.m_cType, c.m_leadingPrecision, c.m_fractionalPrecision);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_encoding);
        const CToSqlOutcome out = fx.ConvertInterval(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_convertedLength, out.m_convertedLength);
        if (!c.m_text.empty())
        {
            const int width = static_cast<int>(ConversionBufferFill::UnitWidth(c.m_encoding));
            EXPECT_EQ((1 == width) ? CToSqlFixture::Bytes(c.m_text) : CToSqlFixture::Wide(c.m_text, width), out.m_bytes);
        }
    }
}

TEST(CToSqlIntervalFunctorsTest, BigEndianWideText)
{
    CIntervalFixture fx;
    AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(SQL_C_INTERVAL_DAY_TO_HOUR, 2, 0);
    AutoPtr<SqlTypeMetadata> column = fx.Column(SQL_WVARCHAR, 100, ENC_UTF32_BE);
    const CToSqlOutcome out = fx.ConvertInterval(*cMeta, *column, DayTime(1, 2, 0, 0, 0));
    const std::vector<unsigned char> expected = { 0, 0, 0, '1', 0, 0, 0, ' ', 0, 0, 0, '0', 0, 0, 0, '2' };
    EXPECT_EQ(expected, out.m_bytes);
}

TEST(CToSqlIntervalFunctorsTest, SingleFieldIntervalsIntoNumbers)
{
    struct Case
    {
        talvo_int16 m_cType;
        SQL_INTERVAL_STRUCT m_value;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        std::string m_state;
        long long m_result;
    };
    const Case cases[] = {
        { SQL_C_INTERVAL_DAY, DayTime(128, 0, 0, 0, 0, SQL_TRUE), SQL_TINYINT, false, "", -128 },
        { SQL_C_INTERVAL_DAY, DayTime(128, 0, 0, 0, 0), SQL_TINYINT, false, "22003", 0 },
        { SQL_C_INTERVAL_DAY, DayTime(129, 0, 0, 0, 0, SQL_TRUE), SQL_TINYINT, false, "22003", 0 },
        { SQL_C_INTERVAL_YEAR, YearMonth(0, 0, SQL_TRUE), SQL_TINYINT, true, "22003", 0 },
        { SQL_C_INTERVAL_YEAR, YearMonth(0, 0, SQL_TRUE), SQL_TINYINT, false, "", 0 },
        { SQL_C_INTERVAL_MONTH, YearMonth(77, 255), SQL_TINYINT, true, "", 255 },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 32768, 0, 0, 0, SQL_TRUE), SQL_SMALLINT, false, "", -32768 },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 65536, 0, 0, 0), SQL_SMALLINT, true, "22003", 0 },
        { SQL_C_INTERVAL_MINUTE, DayTime(0, 0, 2147483648U, 0, 0, SQL_TRUE), SQL_INTEGER, false, "", -2147483648LL },
        { SQL_C_INTERVAL_MINUTE, DayTime(0, 0, 2147483648U, 0, 0), SQL_INTEGER, false, "22003", 0 },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 4294967295U, 0, 0, 0), SQL_INTEGER, true, "", 4294967295LL },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 4294967295U, 0, 0, 0, SQL_TRUE), SQL_BIGINT, false, "", -4294967295LL },
        { SQL_C_INTERVAL_HOUR, DayTime(0, 1, 0, 0, 0, SQL_TRUE), SQL_BIGINT, true, "22003", 0 },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 59, 999999), SQL_INTEGER, false, "", 59 },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 59, 0, 2), SQL_INTEGER, false, "", 59 },
    };
    CIntervalFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " into " + std::to_string(c.m_sqlType) + (c.m_isUnsigned ? " unsigned" : ""));
        AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(c.m_cType, 9, 6);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(c.m_sqlType, c.m_isUnsigned);
        const CToSqlOutcome out = fx.ConvertInterval(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        const talvo_uint32 width = FixedSqlValueSize(static_cast<TDWType>(column->GetTDWType()));
        EXPECT_EQ(width, out.m_convertedLength);
        if (c.m_state.empty())
        {
            long long value = 0;
            std::memcpy(&value, out.m_bytes.data(), width);
            const int shift = 64 - 8 * static_cast<int>(width);
            const unsigned long long raised = static_cast<unsigned long long>(value) << shift;
            value = c.m_isUnsigned ? static_cast<long long>(raised >> shift) : (static_cast<long long>(raised) >> shift);
            EXPECT_EQ(c.m_result, value);
        }
    }
}

TEST(CToSqlIntervalFunctorsTest, SingleFieldIntervalsIntoExactNumbers)
{
    struct Case
    {
        talvo_int16 m_cType;
        SQL_INTERVAL_STRUCT m_value;
        talvo_int16 m_sourceFractionalPrecision;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        std::string m_state;
        std::string m_text;
    };
    const Case cases[] = {
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 123), 0, 5, 2, "", "123" },
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 1234), 0, 5, 2, "22003", "" },
        { SQL_C_INTERVAL_MONTH, YearMonth(0, 0), 0, 2, 2, "", "0" },
        { SQL_C_INTERVAL_DAY, DayTime(45, 0, 0, 0, 0, SQL_TRUE), 0, 5, 0, "", "-45" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 345000), 6, 10, 6, "", "12.345000" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 345000), 6, 10, 3, "22003", "" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 345), 3, 10, 6, "", "12.345000" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 345), 3, 10, 2, "22003", "" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 5, SQL_TRUE), 6, 10, 2, "", "-12.00" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 12, 1234567), 6, 10, 6, "22015", "" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 4294967295U, 0), 10, 30, 10, "", "4294967295.0000000000" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 4294967295U, 123456789), 15, 30, 15, "", "4294967295.000000123456789" },
        { SQL_C_INTERVAL_SECOND, DayTime(0, 0, 0, 100000, 0), 6, 7, 3, "22003", "" },
    };
    CIntervalFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " expecting " + c.m_text + c.m_state);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(c.m_cType, 9, c.m_sourceFractionalPrecision);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_DECIMAL);
        column->SetPrecision(c.m_precision);
        column->SetScale(c.m_scale);
        const CToSqlOutcome out = fx.ConvertInterval(*cMeta, *column, c.m_value);
        EXPECT_EQ(c.m_state, out.m_state);
        if (c.m_state.empty())
        {
            EXPECT_EQ(68, out.m_convertedLength);
            TDWExactNumericType value;
            std::memcpy(static_cast<void*>(&value), out.m_bytes.data(), sizeof(value));
            EXPECT_EQ(c.m_text, value.ToString(true));
        }
    }
}

TEST(CToSqlIntervalFunctorsTest, PairsWithoutConverter)
{
    CIntervalFixture fx;
    const talvo_int16 pairs[][2] = {
        { SQL_C_INTERVAL_YEAR_TO_MONTH, SQL_INTEGER },
        { SQL_C_INTERVAL_DAY, SQL_INTERVAL_MONTH },
        { SQL_C_INTERVAL_MONTH, SQL_INTERVAL_DAY },
        { SQL_C_INTERVAL_DAY_TO_SECOND, SQL_DECIMAL },
        { SQL_C_INTERVAL_SECOND, SQL_DOUBLE },
        { SQL_C_INTERVAL_HOUR, SQL_BIT },
    };
    for (const auto& pair : pairs)
    {
        AutoPtr<SqlCTypeMetadata> cMeta = fx.IntervalType(pair[0], 2, 0);
        AutoPtr<SqlTypeMetadata> column = fx.SqlType(pair[1]);
        EXPECT_THROW(fx.Converter(*cMeta, *column), ErrorException) << pair[0] << " " << pair[1];
    }
}
