// Conversions without a target area (a column bound for its lengths only): interval and GUID
// values report what they would report into a buffer of the same capacity and write nothing,
// and no routine fails an assertion. Binary and BIT text into buffers below one code unit.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBinaryToCFunctor.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>
#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace NullTargetAndNarrowBufferTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    /// Converts with no target area while the description grants in_capacity bytes.
    Outcome ConvertWithoutTarget(ConversionFixture& io_fx, SqlData& in_source, SqlCTypeMetadata& in_cMeta, talvo_int64 in_capacity)
    {
        SqlCData target(io_fx.m_cTypeFactory, in_cMeta);
        AutoPtr<ISqlToCConverter> converter = io_fx.m_converterFactory.CreateNewSqlToCConverter(in_source, target, &io_fx.m_listener);
        // Fixed-length types keep the size from their metadata. For the others the capacity is
        // written into the caller's own metadata object, so it is still there after the call.
        if (!in_cMeta.IsFixedLengthType())
        {
            in_cMeta.SetBufferLength(in_capacity);
        }
        // A null pointer together with a cleared valid flag stands for a column without a target
        // area.
        target.SetDataPointer(nullptr);
        target.SetBufferValid(false);
        AutoPtr<ConversionResult> result = converter->Convert(in_source, target);
        // Just the state and the length are filled in. There is no buffer, so the bytes stay empty
        // and the guard flag says nothing here.
        Outcome outcome;
        outcome.m_state = StateOf(result.Get());
        outcome.m_length = target.GetResultLength();
        return outcome;
    }

    // One row type serves two tables, which read m_capacity differently: as an input in the first
    // test and as an expected length in the second.
    struct NullCase
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        // A maker instead of a finished value, because a value needs the fixture and the type
        // metadata, and both are created anew for each row.
        std::function<AutoPtr<SqlData>(ConversionFixture&, const SqlTypeMetadata&)> m_value;
        talvo_int16 m_cType;
        /// The capacity of both runs (first table), or the length reported, 0 for none (second).
        talvo_int64 m_capacity;
        const char* m_state;
    };

    template <typename T>
    std::function<AutoPtr<SqlData>(ConversionFixture&, const SqlTypeMetadata&)> ValueOf(T in_value)
    {
        // The value is captured by copy, since the parameter is gone by the time the row is run. T
        // also decides which C++ type is handed to Fixed, which is why the tables cast their
        // literals, as with unsigned char for BIT.
        return [in_value](ConversionFixture& io_fx, const SqlTypeMetadata& in_meta) { return io_fx.Fixed(in_meta, in_value); };
    }

    TDWGuid GuidValue()
    {
        // 36 characters of text, so the limits in the table are 37 bytes narrow and 74 bytes in
        // two-byte units.
        return TDWGuid("12345678-9ABC-DEF0-1234-56789ABCDEF0", true);
    }
}

// Each case runs into a buffer and then without one at the same capacity: the same SQLSTATE and
// the same length, and no assertion.
TEST(NullTargetAndNarrowBufferTest, IntervalAndGuidWithoutTargetReportAsWithABuffer)
{
    // Many rows come in pairs around a limit, such as 8 and 7 bytes for a day as binary or 37 and
    // 36 for a GUID as text. Others fail or lose digits by value: 1 day 02:03 is 1563 minutes, too
    // many digits for the leading field (22015), and 1 day 2 hours as days drops the hours
    // (01S07). The same outcome is expected with and without a buffer.
    const NullCase cases[] = {
        { "day to binary", SQL_INTERVAL_DAY, ValueOf(TDWSingleFieldInterval(5, false)), SQL_C_BINARY, 8, "" },
        { "day to short binary", SQL_INTERVAL_DAY, ValueOf(TDWSingleFieldInterval(5, false)), SQL_C_BINARY, 7, "22003" },
        { "day-second to binary", SQL_INTERVAL_DAY_TO_SECOND, ValueOf(TDWDaySecondInterval(1, 2, 3, 4, 5, true)), SQL_C_BINARY, 24, "" },
        { "day-second to C minute", SQL_INTERVAL_DAY_TO_SECOND, ValueOf(TDWDaySecondInterval(1, 2, 3, 4, 5, false)), SQL_C_INTERVAL_MINUTE, 28,
          "22015" },
        { "day-second to C day", SQL_INTERVAL_DAY_TO_SECOND, ValueOf(TDWDaySecondInterval(1, 2, 0, 0, 0, false)), SQL_C_INTERVAL_DAY, 28, "01S07" },
        { "second to C second", SQL_INTERVAL_SECOND, ValueOf(TDWSecondInterval(7, 250000, false)), SQL_C_INTERVAL_SECOND, 28, "" },
        { "year-month to C month", SQL_INTERVAL_YEAR_TO_MONTH, ValueOf(TDWYearMonthInterval(2, 3, false)), SQL_C_INTERVAL_MONTH, 28, "" },
        { "day to integer", SQL_INTERVAL_DAY, ValueOf(TDWSingleFieldInterval(300, false)), SQL_C_STINYINT, 1, "22003" },
        { "second to integer", SQL_INTERVAL_SECOND, ValueOf(TDWSecondInterval(7, 5, true)), SQL_C_SLONG, 4, "01S07" },
        { "day to numeric", SQL_INTERVAL_DAY, ValueOf(TDWSingleFieldInterval(5, true)), SQL_C_NUMERIC, 19, "" },
        { "second to numeric", SQL_INTERVAL_SECOND, ValueOf(TDWSecondInterval(7, 123456, false)), SQL_C_NUMERIC, 19, "01S07" },
        { "day-second to text", SQL_INTERVAL_DAY_TO_SECOND, ValueOf(TDWDaySecondInterval(3, 4, 5, 6, 789, true)), SQL_C_CHAR, 14, "01S07" },
        { "day-second to short text", SQL_INTERVAL_DAY_TO_SECOND, ValueOf(TDWDaySecondInterval(3, 4, 5, 6, 789, true)), SQL_C_CHAR, 5, "22003" },
        { "year-month to wide text", SQL_INTERVAL_YEAR_TO_MONTH, ValueOf(TDWYearMonthInterval(2, 3, false)), SQL_C_WCHAR, 10, "" },
        { "guid to text", SQL_GUID, ValueOf(GuidValue()), SQL_C_CHAR, 37, "" },
        { "guid to short text", SQL_GUID, ValueOf(GuidValue()), SQL_C_CHAR, 36, "22003" },
        { "guid to wide text", SQL_GUID, ValueOf(GuidValue()), SQL_C_WCHAR, 74, "" },
        { "guid to short wide text", SQL_GUID, ValueOf(GuidValue()), SQL_C_WCHAR, 73, "22003" },
        { "guid to binary", SQL_GUID, ValueOf(GuidValue()), SQL_C_BINARY, 20, "" },
        { "guid to short binary", SQL_GUID, ValueOf(GuidValue()), SQL_C_BINARY, 19, "22003" },
        { "guid to guid", SQL_GUID, ValueOf(GuidValue()), SQL_C_GUID, 16, "" },
    };
    for (const NullCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A fresh fixture for each row, so that the listener and anything else it holds start
        // clean.
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        meta->SetIntervalPrecision(2);
        AutoPtr<SqlData> value = c.m_value(fx, *meta);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        if (SQL_C_INTERVAL_SECOND == c.m_cType)
        {
            // Six fraction digits on the target let 250000 through uncut, which the row's empty
            // state depends on.
            cMeta->SetPrecision(6);
        }
        // This run is the reference. The table fixes its state, and the run without a target is
        // then compared with it, so the lengths need no column of their own.
        const Outcome withBuffer = fx.Convert(*value, *cMeta, c.m_capacity);
        EXPECT_EQ(c.m_state, withBuffer.m_state);
        EXPECT_TRUE(withBuffer.m_guardIntact);
        // Declared outside the macro because the assignment happens inside it and the checks below
        // need the value.
        Outcome without;
        EXPECT_NO_THROW(without = ConvertWithoutTarget(fx, *value, *cMeta, c.m_capacity));
        EXPECT_EQ(withBuffer.m_state, without.m_state);
        EXPECT_EQ(withBuffer.m_length, without.m_length);
    }
}

// The other families without a target: a text or byte value reports the length of its whole
// value and posts nothing (a length probe, whatever the capacity); a number still reports what
// its value alone decides (range, dropped digits). No assertion anywhere.
TEST(NullTargetAndNarrowBufferTest, BitBinaryDecimalAndIntegerWithoutTarget)
{
    // The makers hold this array by reference, so it has to live as long as the table does.
    const unsigned char hex[] = { 0x0A, 0xFF, 0x01 };
    // The number is the expected length of the whole value without terminator: three bytes give 6
    // hexadecimal digits, 12 bytes in two-byte units, or 3 as binary. "0.05" as wide text reports
    // 6 bytes, three units, which is the length of ".05". The lowest 32-bit integer takes 11
    // characters. Numbers are judged by value: 300 is out of range for a signed byte, 2 for a bit,
    // and 100 has one digit too many for the day field.
    const NullCase cases[] = {
        { "bit to text", SQL_BIT, ValueOf(static_cast<unsigned char>(1)), SQL_C_CHAR, 1, "" },
        { "bit to wide text", SQL_BIT, ValueOf(static_cast<unsigned char>(0)), SQL_C_WCHAR, 2, "" },
        { "bit to long", SQL_BIT, ValueOf(static_cast<unsigned char>(1)), SQL_C_SLONG, 4, "" },
        { "bit to day", SQL_BIT, ValueOf(static_cast<unsigned char>(1)), SQL_C_INTERVAL_DAY, 28, "" },
        { "bit to day to hour", SQL_BIT, ValueOf(static_cast<unsigned char>(1)), SQL_C_INTERVAL_DAY_TO_HOUR, 0, "22015" },
        { "binary to text", SQL_VARBINARY,
          [&hex](ConversionFixture& io_fx, const SqlTypeMetadata& in_meta) { return io_fx.Value(in_meta, hex, 3); }, SQL_C_CHAR, 6, "" },
        { "binary to wide text", SQL_BINARY,
          [&hex](ConversionFixture& io_fx, const SqlTypeMetadata& in_meta) { return io_fx.Value(in_meta, hex, 3); }, SQL_C_WCHAR, 12, "" },
        { "binary to binary", SQL_LONGVARBINARY,
          [&hex](ConversionFixture& io_fx, const SqlTypeMetadata& in_meta) { return io_fx.Value(in_meta, hex, 3); }, SQL_C_BINARY, 3, "" },
        { "decimal to text", SQL_DECIMAL, ValueOf(TDWExactNumericType("-123.456", 8, true)), SQL_C_CHAR, 8, "" },
        { "decimal to wide text", SQL_NUMERIC, ValueOf(TDWExactNumericType("0.05", 4, true)), SQL_C_WCHAR, 6, "" },
        { "decimal to long", SQL_DECIMAL, ValueOf(TDWExactNumericType("2.5", 3, true)), SQL_C_SLONG, 4, "01S07" },
        { "decimal to tiny", SQL_DECIMAL, ValueOf(TDWExactNumericType("300", 3, true)), SQL_C_STINYINT, 1, "22003" },
        { "decimal to numeric", SQL_DECIMAL, ValueOf(TDWExactNumericType("1.25", 4, true)), SQL_C_NUMERIC, 19, "01S07" },
        { "decimal to second", SQL_DECIMAL, ValueOf(TDWExactNumericType("1.25", 4, true)), SQL_C_INTERVAL_SECOND, 28, "" },
        { "integer to text", SQL_INTEGER, ValueOf(-2147483647 - 1), SQL_C_CHAR, 11, "" },
        { "integer to wide text", SQL_SMALLINT, ValueOf(static_cast<short>(-5)), SQL_C_WCHAR, 4, "" },
        { "integer to bit", SQL_INTEGER, ValueOf(2), SQL_C_BIT, 1, "22003" },
        { "integer to numeric", SQL_INTEGER, ValueOf(123), SQL_C_NUMERIC, 19, "" },
        { "integer to day", SQL_INTEGER, ValueOf(100), SQL_C_INTERVAL_DAY, 28, "22015" },
    };
    for (const NullCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        AutoPtr<SqlData> value = c.m_value(fx, *meta);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        if (SQL_C_NUMERIC == c.m_cType)
        {
            // Five digits are enough for 123 and for the whole part of 1.25. The scale stays as
            // CType set it, and the 1.25 row expects its fraction to be dropped with 01S07.
            cMeta->SetPrecision(5);
        }
        Outcome without;
        // Capacity 0 is passed on purpose. Text into a buffer of that size would be reported as
        // cut, so an empty state shows that the capacity is left out of account when there is no
        // target.
        EXPECT_NO_THROW(without = ConvertWithoutTarget(fx, *value, *cMeta, 0));
        EXPECT_EQ(c.m_state, without.m_state);
        // 0 marks a row whose length is not checked, as for the BIT value that cannot become a
        // day-to-hour interval.
        if (0 != c.m_capacity)
        {
            EXPECT_EQ(c.m_capacity, without.m_length);
        }
    }
}

// Hexadecimal text of 0A FF and BIT text where the buffer holds less than one code unit: 01004
// (binary) or 22003 (BIT), nothing written past the buffer, the length that of the whole text.
TEST(NullTargetAndNarrowBufferTest, TextBelowOneCodeUnitStaysInsideTheBuffer)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        talvo_int16 m_cType;
        EncodingType m_encoding;
        talvo_int64 m_capacity;
        const char* m_state;
        // Counted in bytes for the whole text without terminator, however little of it fits.
        talvo_int64 m_length;
    };
    // 0A FF makes four digits: 4, 8 or 16 bytes at unit widths of 1, 2 and 4. BIT makes one digit:
    // 1, 2 or 4. Some rows hold less than one unit, such as 3 bytes of UTF-32; others hold a unit
    // and a remainder, such as 7 bytes of UTF-32 or 5 of UTF-16, where the odd bytes at the end
    // must not tempt the writer past the buffer.
    const Case cases[] = {
        { SQL_VARBINARY, SQL_C_CHAR, ENC_UTF8, 0, "01004", 4 },
        { SQL_VARBINARY, SQL_C_CHAR, ENC_UTF8, 1, "01004", 4 },
        { SQL_VARBINARY, SQL_C_WCHAR, ENC_UTF16_LE, 0, "01004", 8 },
        { SQL_VARBINARY, SQL_C_WCHAR, ENC_UTF16_LE, 1, "01004", 8 },
        { SQL_VARBINARY, SQL_C_WCHAR, ENC_UTF32_BE, 3, "01004", 16 },
        { SQL_VARBINARY, SQL_C_WCHAR, ENC_UTF32_BE, 7, "01004", 16 },
        { SQL_BINARY, SQL_C_WCHAR, ENC_UTF16_BE, 5, "01004", 8 },
        { SQL_BIT, SQL_C_CHAR, ENC_UTF8, 0, "22003", 1 },
        { SQL_BIT, SQL_C_WCHAR, ENC_UTF16_LE, 1, "22003", 2 },
        { SQL_BIT, SQL_C_WCHAR, ENC_UTF32_LE, 7, "22003", 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " -> " + std::to_string(c.m_cType) + " enc " + std::to_string(c.m_encoding) + " cap " +
                     std::to_string(c.m_capacity));
        ConversionFixture fx;
        // The encoding is a static shared by all conversions, so each row sets it, the narrow ones
        // too, and does not depend on the row before.
        talvo_wstring::s_driverManagerEncoding = c.m_encoding;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        const unsigned char bytes[] = { 0x0A, 0xFF };
        // BIT takes a one-byte fixed value, the binary types take an address and a length.
        AutoPtr<SqlData> value = (SQL_BIT == c.m_sqlType) ? fx.Fixed(*meta, static_cast<unsigned char>(1)) : fx.Value(*meta, bytes, 2);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        const Outcome out = fx.Convert(*value, *cMeta, c.m_capacity);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_length, out.m_length);
        EXPECT_TRUE(out.m_guardIntact);
        // Whatever was written inside the buffer is zero: a part of a unit, never a digit.
        const talvo_int64 width = ConversionBufferFill::UnitWidth((SQL_C_CHAR == c.m_cType) ? ENC_UTF8 : c.m_encoding);
        // From one whole unit upwards real digits may be present, so the check is limited to the
        // smaller buffers. Bytes left at the guard are as acceptable there as zeros.
        if (c.m_capacity < width)
        {
            for (unsigned char b : out.m_bytes)
            {
                EXPECT_TRUE((0 == b) || (ConversionFixture::GUARD == b));
            }
        }
    }
}

// Every pair from BIT, the binary types, NUMERIC, DECIMAL, the integers up to INTEGER, the
// intervals and GUID that the conversion table allows, into buffers of 0, 1, 3 and 64 bytes
// (fixed-size types at their size) and without one: nothing throws and nothing lands past the
// buffer.
TEST(NullTargetAndNarrowBufferTest, EveryPairOfTheseFamiliesStaysInsideItsBuffer)
{
    const unsigned char bytes[] = { 0x0A, 0xFF, 0x01 };
    typedef std::function<AutoPtr<SqlData>(ConversionFixture&, const SqlTypeMetadata&)> Maker;
    // Shared by the three binary sources. It holds the array by reference, so the array must
    // outlive the table of sources.
    const auto raw = [&bytes](ConversionFixture& io_fx, const SqlTypeMetadata& in_meta) { return io_fx.Value(in_meta, bytes, 3); };
    const struct Source
    {
        talvo_int16 m_sqlType;
        // Chooses the signed or unsigned form of the integer type. The maker's C++ type has to
        // match it: signed char -5 for one TINYINT row, unsigned char 200 for the other.
        bool m_unsigned;
        Maker m_value;
    } sources[] = {
        { SQL_BIT, false, ValueOf(static_cast<unsigned char>(1)) },
        { SQL_BINARY, false, raw },
        { SQL_VARBINARY, false, raw },
        { SQL_LONGVARBINARY, false, raw },
        { SQL_NUMERIC, false, ValueOf(TDWExactNumericType("-12.5", 5, true)) },
        { SQL_DECIMAL, false, ValueOf(TDWExactNumericType("0.0625", 6, true)) },
        { SQL_TINYINT, false, ValueOf(static_cast<signed char>(-5)) },
        { SQL_TINYINT, true, ValueOf(static_cast<unsigned char>(200)) },
        { SQL_SMALLINT, false, ValueOf(static_cast<short>(-300)) },
        { SQL_SMALLINT, true, ValueOf(static_cast<unsigned short>(40000)) },
        { SQL_INTEGER, false, ValueOf(-70000) },
        { SQL_INTERVAL_YEAR, false, ValueOf(TDWSingleFieldInterval(12, true)) },
        { SQL_INTERVAL_MONTH, false, ValueOf(TDWSingleFieldInterval(14, false)) },
        { SQL_INTERVAL_YEAR_TO_MONTH, false, ValueOf(TDWYearMonthInterval(1, 2, false)) },
        { SQL_INTERVAL_DAY, false, ValueOf(TDWSingleFieldInterval(3, false)) },
        { SQL_INTERVAL_HOUR, false, ValueOf(TDWSingleFieldInterval(30, true)) },
        { SQL_INTERVAL_MINUTE, false, ValueOf(TDWSingleFieldInterval(59, false)) },
        { SQL_INTERVAL_SECOND, false, ValueOf(TDWSecondInterval(7, 250000, false)) },
        { SQL_INTERVAL_DAY_TO_HOUR, false, ValueOf(TDWDayHourInterval(1, 2, false)) },
        { SQL_INTERVAL_DAY_TO_MINUTE, false, ValueOf(TDWDayMinuteInterval(1, 2, 3, true)) },
        { SQL_INTERVAL_DAY_TO_SECOND, false, ValueOf(TDWDaySecondInterval(3, 4, 5, 6, 789, true)) },
        { SQL_INTERVAL_HOUR_TO_MINUTE, false, ValueOf(TDWHourMinuteInterval(7, 5, false)) },
        { SQL_INTERVAL_HOUR_TO_SECOND, false, ValueOf(TDWHourSecondInterval(7, 5, 6, 1, false)) },
        { SQL_INTERVAL_MINUTE_TO_SECOND, false, ValueOf(TDWMinuteSecondInterval(5, 6, 789, false)) },
        { SQL_GUID, false, ValueOf(GuidValue()) },
    };
    const talvo_int16 cTypes[] = {
        SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BIT, SQL_C_BINARY, SQL_C_NUMERIC, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_TINYINT,
        SQL_C_SBIGINT, SQL_C_UBIGINT, SQL_C_SSHORT, SQL_C_USHORT, SQL_C_SHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_LONG,
        SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_INTERVAL_YEAR, SQL_C_INTERVAL_MONTH, SQL_C_INTERVAL_YEAR_TO_MONTH, SQL_C_INTERVAL_DAY,
        SQL_C_INTERVAL_HOUR, SQL_C_INTERVAL_MINUTE, SQL_C_INTERVAL_SECOND, SQL_C_INTERVAL_DAY_TO_HOUR, SQL_C_INTERVAL_DAY_TO_MINUTE,
        SQL_C_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_HOUR_TO_MINUTE, SQL_C_INTERVAL_HOUR_TO_SECOND,
        SQL_C_INTERVAL_MINUTE_TO_SECOND, SQL_C_GUID,
    };
    // Pairs the conversion table refuses are skipped silently, so the count is what notices one
    // that disappears or is added. It expects 480 pairs for each encoding, 960 in all; a new
    // source row, C type or table entry changes that sum.
    size_t pairs = 0;
    // One encoding with two-byte and one with four-byte units, which also differ in byte order.
    // Pairs without wide text are simply run twice.
    for (const EncodingType encoding : { ENC_UTF16_LE, ENC_UTF32_BE })
    {
        for (const Source& source : sources)
        {
            for (const talvo_int16 cType : cTypes)
            {
                ConversionFixture fx;
                // Set after the fixture is built and before any conversion, since each pass of the
                // loop makes a new fixture.
                talvo_wstring::s_driverManagerEncoding = encoding;
                AutoPtr<SqlTypeMetadata> meta = fx.SqlType(source.m_sqlType, source.m_unsigned);
                meta->SetIntervalPrecision(2);
                AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(cType);
                // The conversion table is asked before a value or converter is made, so only
                // supported pairs reach the code below.
                if (!fx.m_typeInfo.CanConvert(meta->GetTDWType(), cMeta->GetTDWType()))
                {
                    continue;
                }
                ++pairs;
                AutoPtr<SqlData> value = source.m_value(fx, *meta);
                SCOPED_TRACE(std::to_string(source.m_sqlType) + (source.m_unsigned ? " unsigned" : "") + " -> " + std::to_string(cType) +
                             " encoding " + std::to_string(encoding));
                // A fixed-size type has one sensible capacity, its own. For the others, 0 and 1
                // are below or at the smallest unit, 3 ends inside a unit of both wide encodings,
                // and 64 leaves ample room for short values.
                const std::vector<talvo_int64> capacities = cMeta->IsFixedLengthType() ? std::vector<talvo_int64>{ cMeta->GetOctetLength() }
                                                                                      : std::vector<talvo_int64>{ 0, 1, 3, 64 };
                for (const talvo_int64 capacity : capacities)
                {
                    SCOPED_TRACE(capacity);
                    // States and lengths are not compared here, because some pairs rightly fail by
                    // value, such as 200 into a signed byte. What counts is that such a failure
                    // comes back as a result and not as an exception.
                    Outcome with;
                    EXPECT_NO_THROW(with = fx.Convert(*value, *cMeta, capacity));
                    EXPECT_TRUE(with.m_guardIntact);
                    // The same pair at the same capacity, now without a target area, where a write
                    // through the null pointer would end the test run.
                    EXPECT_NO_THROW(ConvertWithoutTarget(fx, *value, *cMeta, capacity));
                }
            }
        }
    }
    // Counted per C type code, SQL_C_TINYINT, SQL_C_SHORT and SQL_C_LONG reaching the signed
    // cells: 31 BIT, 3 x 3 binary, 2 x 31 decimal, 4 x 31 + 30 integer, and the 223 interval and
    // GUID cells with INTERVAL MINUTE's SQL_C_TINYINT binding; once per wide encoding.
    EXPECT_EQ(2u * (31 + 9 + 62 + 124 + 30 + 224), pairs);
}

// A binary value length below zero (only a broken column segment carries one) is read by its
// magnitude, the six lowest as 0, and always posts 01004; nothing lands outside the buffer.
TEST(NullTargetAndNarrowBufferTest, NegativeValueLengthsStayInsideTheBuffer)
{
    struct Case
    {
        talvo_int16 m_cType;
        talvo_int64 m_valueLength;
        talvo_int64 m_capacity;
        talvo_int64 m_length;
        // The bytes expected in the buffer, without the terminator that text adds. The string ends
        // at its first zero byte, so an expected value must not contain one.
        const char* m_written;
    };
    // The lowest value has no positive counterpart in the same type, so simply negating it would
    // overflow.
    const talvo_int64 lowest = std::numeric_limits<talvo_int64>::min();
    // -3 is read as 3. As binary it fills 8 bytes partly and 2 bytes completely, and reports 3
    // both times; as text it reports 6 digits. Four bytes would hold three digits and a
    // terminator, but "0A" is expected: digits are written in pairs, one pair for each source
    // byte. The two rows near the lowest value count as empty and report 0.
    const Case cases[] = {
        { SQL_C_BINARY, -3, 8, 3, "\x0A\xFF\x01" },
        { SQL_C_BINARY, -3, 2, 3, "\x0A\xFF" },
        { SQL_C_BINARY, lowest + 1, 8, 0, "" },
        { SQL_C_CHAR, -3, 10, 6, "0AFF01" },
        { SQL_C_CHAR, -3, 4, 6, "0A" },
        { SQL_C_CHAR, lowest + 5, 4, 0, "" },
    };
    const unsigned char bytes[] = { 0x0A, 0xFF, 0x01 };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_cType) + " length " + std::to_string(c.m_valueLength) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_VARBINARY);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        // 16 guard bytes follow the capacity, and the last loop of the test covers them together
        // with the unused part of the buffer.
        std::vector<unsigned char> buffer(static_cast<size_t>(c.m_capacity) + 16, ConversionFixture::GUARD);
        // Goes in as the capacity and comes back as the length of the whole value, so it is set
        // again for each row.
        talvo_int64 length = c.m_capacity;
        // The functors are called directly with their own listener, so the negative length reaches
        // them unchanged and the posted state can be read from the listener.
        SingleRowConversionListener listener;
        if (SQL_C_BINARY == c.m_cType)
        {
            RawBytesFunctor(*meta, *cMeta, nullptr)(bytes, c.m_valueLength, buffer.data(), length, listener);
        }
        else
        {
            BinaryToTextFunctor(*meta, *cMeta, nullptr)(bytes, c.m_valueLength, buffer.data(), length, listener);
        }
        EXPECT_EQ("01004", StateOf(listener.GetResult()));
        EXPECT_EQ(c.m_length, length);
        const std::string written(c.m_written);
        EXPECT_EQ(written, std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written.size())));
        // Text ends with its NUL; every byte after what was written keeps the guard.
        const size_t end = written.size() + ((SQL_C_CHAR == c.m_cType) ? 1 : 0);
        if (SQL_C_CHAR == c.m_cType)
        {
            EXPECT_EQ(0, buffer[written.size()]);
        }
        // Runs over spare capacity as well as the guard area, so filling the rest of the buffer
        // with zeros would also fail.
        for (size_t i = end; i < buffer.size(); ++i)
        {
            EXPECT_EQ(ConversionFixture::GUARD, buffer[i]) << i;
        }
    }
}
// An empty value may come without an address (a row set whose text column holds only empty
// values has no bytes): nothing is read from it, text gets its terminator, both report 0.
TEST(NullTargetAndNarrowBufferTest, EmptyValuesWithoutAnAddress)
{
    // One listener serves both calls, so the null result at the end speaks for the two of them.
    SingleRowConversionListener listener;
    unsigned char buffer[4] = { ConversionFixture::GUARD, ConversionFixture::GUARD, ConversionFixture::GUARD,
                                ConversionFixture::GUARD };
    talvo_int64 length = sizeof(buffer);
    // In UTF-16 the terminator is one two-byte unit: the first two bytes turn to zero and the
    // third keeps its guard.
    ConversionBufferFill::WriteTextBytes(nullptr, 0, buffer, length, ENC_UTF16_LE, listener);
    EXPECT_EQ(0, length);
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(0, buffer[1]);
    EXPECT_EQ(ConversionFixture::GUARD, buffer[2]);
    // The first call left 0 in length, so it has to be set to a capacity again before the second.
    length = sizeof(buffer);
    ConversionBufferFill::WriteBytes(nullptr, 0, buffer + 2, length, listener);
    EXPECT_EQ(0, length);
    EXPECT_EQ(ConversionFixture::GUARD, buffer[2]);
    EXPECT_EQ(nullptr, listener.GetResult());
}
}  // namespace NullTargetAndNarrowBufferTestScope
