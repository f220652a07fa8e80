// Numbers, dates and times as text. Wide text in every unit width: one code unit per character
// with the character in the unit's low-order byte (last for the big-endian encodings), a zero
// unit after it, the length in bytes. At every buffer length, narrow and wide: the whole text, or
// one cut only in its fraction digits (01S07 when a non-zero digit goes) that keeps the whole
// length, or 22003 with the buffer untouched; never a byte outside the buffer.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWTime.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlValueToTextTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Runs typed values through the conversion fixture and compares state, reported length and
    // buffer bytes with an expectation built from plain ASCII text. A Case carries a value's raw
    // bytes with its text; the fixture turns the bytes and the column metadata into a SqlData, and
    // InEncoding() gives the bytes the text should have. EveryUnitWidth tries the exact size and
    // one byte less with states written in the table, while EveryBufferLength walks the capacities
    // and lets ExpectWholeCutOrRefused() derive the outcome from the text. TextCases() starts from
    // Cases(), so a row added there runs in both tests.
    template <typename T>
    std::vector<unsigned char> BytesOf(const T& in_value)
    {
        std::vector<unsigned char> bytes(sizeof(T));
        // Copies the object representation, so the bytes are in the host's order and T has to be
        // trivially copyable.
        std::memcpy(bytes.data(), &in_value, sizeof(T));
        return bytes;
    }

    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_unsigned;
        talvo_int16 m_precision;  // TIME and TIMESTAMP columns
        std::vector<unsigned char> m_value;
        std::string m_text;
        // Expected state when the buffer is one byte too small; EveryUnitWidth reads it,
        // EveryBufferLength works the state out from m_text.
        const char* m_stateOneShort;
    };

    const SQL_DATE_STRUCT DATE = { 2024, 2, 29 };
    // The fraction counts nanoseconds. At precision 6 the text ends in .123456, where rounding
    // would give .123457, so the row also pins that surplus digits are dropped, without a warning
    // when the buffer is large enough.
    const SQL_TIMESTAMP_STRUCT STAMP = { 2024, 1, 2, 3, 4, 5, 123456789 };

    std::vector<Case> Cases()
    {
        return {
            { SQL_INTEGER, true, 0, BytesOf(123u), "123", "22003" },
            { SQL_BIGINT, false, 0, BytesOf(std::numeric_limits<long long>::min()), "-9223372036854775808", "22003" },
            { SQL_DOUBLE, false, 0, BytesOf(123.456), "123.456", "01S07" },
            { SQL_REAL, false, 0, BytesOf(0.1f), "0.1", "01S07" },
            { SQL_TYPE_DATE, false, 0, BytesOf(DATE), "2024-02-29", "22003" },
            { SQL_TYPE_TIME, false, 3, BytesOf(TDWTime(10, 20, 30, 123456789)), "10:20:30.123", "01S07" },
            { SQL_TYPE_TIMESTAMP, false, 6, BytesOf(STAMP), "2024-01-02 03:04:05.123456", "01S07" },
        };
    }
}

TEST(SqlValueToTextTest, EveryUnitWidth)
{
    for (const Case& c : Cases())
    {
        // UTF-8 goes through SQL_C_WCHAR here as well, which gives a wide target whose unit is one
        // byte.
        for (EncodingType encoding : { ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_UTF8 })
        {
            SCOPED_TRACE(c.m_text + " in encoding " + std::to_string(encoding));
            ConversionFixture fx;
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
            if (0 != c.m_precision)
            {
                meta->SetPrecision(c.m_precision);
            }
            AutoPtr<SqlData> value = fx.Value(*meta, c.m_value.data(), static_cast<talvo_uint32>(c.m_value.size()));
            AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
            wide->SetEncoding(encoding);
            const std::string expected = InEncoding(c.m_text, encoding);
            // Divides evenly because the texts are non-empty ASCII: "123" in UTF-16 takes 6 bytes,
            // so unit is 2 and exact becomes 8.
            const talvo_int64 unit = static_cast<talvo_int64>(expected.size() / c.m_text.size());
            const talvo_int64 exact = static_cast<talvo_int64>(expected.size()) + unit;

            const Outcome out = fx.Convert(*value, *wide, exact);
            EXPECT_EQ("", out.m_state);
            EXPECT_EQ(static_cast<talvo_int64>(expected.size()), out.m_length);
            EXPECT_EQ(expected + std::string(static_cast<size_t>(unit), '\0'), std::string(out.m_bytes.begin(), out.m_bytes.end()));

            // With two-byte units "123.456" needs 16 bytes; 15 hold seven whole units, thus
            // "123.45" and the terminator, and losing the 6 gives 01S07.
            const Outcome shorter = fx.Convert(*value, *wide, exact - 1);
            EXPECT_EQ(c.m_stateOneShort, shorter.m_state);
            EXPECT_TRUE(shorter.m_guardIntact);
            if ("01S07" == std::string(c.m_stateOneShort))
            {
                EXPECT_EQ(static_cast<talvo_int64>(expected.size()), shorter.m_length);  // the whole text's length
            }
        }
    }
}

namespace
{
    std::vector<Case> TextCases()
    {
        std::vector<Case> cases = Cases();
        const SQL_DATE_STRUCT ancient = { -44, 3, 15 };
        // Only the first fraction digit is non-zero, so cutting trailing zeros gives no warning
        // until the cut reaches the 1.
        const SQL_TIMESTAMP_STRUCT tenth = { 2024, 1, 2, 3, 4, 5, 100000000 };
        cases.push_back({ SQL_BIGINT, true, 0, BytesOf(std::numeric_limits<unsigned long long>::max()), "18446744073709551615", "22003" });
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(-1.5), "-1.5", "01S07" });
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(1e15), "1e+015", "22003" });
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(1e-16), "1e-016", "22003" });
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(std::numeric_limits<double>::quiet_NaN()), "NaN", "22003" });
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(-std::numeric_limits<double>::infinity()), "-INFINITY", "22003" });
        cases.push_back({ SQL_REAL, false, 0, BytesOf(1.0f / 3), "0.33333334", "01S07" });
        // Has both a point and an exponent: a cut after the point would lose e-005 and change the
        // magnitude, so a short buffer is refused.
        cases.push_back({ SQL_DOUBLE, false, 0, BytesOf(1.5041323464075795e-05), "1.5041323464075795e-005", "22003" });
        cases.push_back({ SQL_TYPE_DATE, false, 0, BytesOf(ancient), "-0044-03-15", "22003" });
        cases.push_back({ SQL_TYPE_TIME, false, 6, BytesOf(TDWTime(10, 20, 30, 123000000)), "10:20:30.123000", "" });
        cases.push_back({ SQL_TYPE_TIMESTAMP, false, 6, BytesOf(tenth), "2024-01-02 03:04:05.100000", "" });
        return cases;
    }

    /// Checks one outcome against the rule for in_text, written in units of in_unit bytes into
    /// in_capacity bytes.
    void ExpectWholeCutOrRefused(const Outcome& in_out, const std::string& in_text, EncodingType in_encoding, talvo_int64 in_unit, talvo_int64 in_capacity)
    {
        const talvo_int64 n = static_cast<talvo_int64>(in_text.size());
        const size_t point = in_text.find('.');
        // The lower-case e marks an exponent; "NaN" and "-INFINITY" are not cuttable for want of a
        // point.
        const bool cuttable = (std::string::npos != point) && (std::string::npos == in_text.find('e'));
        const talvo_int64 mustKeep = cuttable ? static_cast<talvo_int64>(point) : n;
        // Division drops a partial unit: 5 bytes of two-byte units leave room for 1 character. A
        // capacity below one unit gives -1, which falls into the refusal below.
        const talvo_int64 room = in_capacity / in_unit - 1;  // characters before the terminator
        EXPECT_TRUE(in_out.m_guardIntact);
        if (room < mustKeep)
        {
            EXPECT_EQ("22003", in_out.m_state);
            EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(in_capacity), ConversionFixture::GUARD), in_out.m_bytes);
            return;
        }
        // Never end on the point: a room of one character past it keeps the whole part only.
        const talvo_int64 kept = (room >= n) ? n : ((cuttable && (room == mustKeep + 1)) ? mustKeep : room);
        // "123.456" with room 4 keeps "123" and drops ".456"; with room 5 it keeps "123.4". When
        // the whole text is kept, substr() at its end yields an empty string.
        const std::string dropped = in_text.substr(static_cast<size_t>(kept));
        const bool lostDigit = std::string::npos != dropped.find_first_of("123456789");
        EXPECT_EQ(lostDigit ? "01S07" : "", in_out.m_state);
        EXPECT_EQ(n * in_unit, in_out.m_length);
        const std::string written = InEncoding(in_text.substr(0, static_cast<size_t>(kept)), in_encoding) + std::string(static_cast<size_t>(in_unit), '\0');
        // kept is at most room, so text and terminator fit the capacity and the iterator range
        // stays inside m_bytes. The comparison ends with the terminator, as the buffer may be
        // longer.
        EXPECT_EQ(written, std::string(in_out.m_bytes.begin(), in_out.m_bytes.begin() + static_cast<std::ptrdiff_t>(written.size())));
    }
}

TEST(SqlValueToTextTest, EveryBufferLength)
{
    for (const Case& c : TextCases())
    {
        for (EncodingType encoding : { ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE })
        {
            const bool narrow = (ENC_UTF8 == encoding);
            const talvo_int64 unit = narrow ? 1 : static_cast<talvo_int64>(InEncoding("x", encoding).size());
            const talvo_int64 whole = (static_cast<talvo_int64>(c.m_text.size()) + 1) * unit;
            // Steps by single bytes, so wide buffers also get sizes that are no multiple of the
            // unit. For "123" in UTF-16 that is 0 to 10, with 8 the first to hold it whole.
            for (talvo_int64 capacity = 0; capacity <= whole + 2; ++capacity)
            {
                SCOPED_TRACE(c.m_text + (narrow ? " narrow" : " wide in encoding " + std::to_string(encoding)) + " into " + std::to_string(capacity));
                ConversionFixture fx;
                AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType, c.m_unsigned);
                if (0 != c.m_precision)
                {
                    meta->SetPrecision(c.m_precision);
                }
                AutoPtr<SqlData> value = fx.Value(*meta, c.m_value.data(), static_cast<talvo_uint32>(c.m_value.size()));
                AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(narrow ? SQL_C_CHAR : SQL_C_WCHAR);
                cMeta->SetEncoding(encoding);
                ExpectWholeCutOrRefused(fx.Convert(*value, *cMeta, capacity), c.m_text, encoding, unit, capacity);
            }
        }
    }
}
}  // namespace SqlValueToTextTestScope
