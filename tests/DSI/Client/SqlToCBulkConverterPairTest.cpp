// Bulk against the row path over every cell of the bulk tables: the single-value converter and
// the bulk converter of a pair, built from the same descriptions and connection, convert one
// value list into arrays filled with a pattern and followed by guards. Target bytes, guards,
// lengths, results and thrown errors must agree for every buffer length, with and without an
// output buffer, for every segment layout and setting of the conversion switches, and for text
// between every pair of a set of encodings.

#include "BulkConverterTestSupport.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlToCBulkConverterPairTestScope
{
using namespace BulkTest;

// Both paths fill their targets with this before converting, so a byte that neither path writes
// compares equal and a byte that only one path writes shows up as a difference.
constexpr unsigned char PATTERN = 0xA5;
// Bytes behind every row's target buffer that no conversion may touch; RunBulk adds the same
// number once more behind its last row.
constexpr size_t GUARD = 8;
// Fills the whole array of length slots. Only every second slot belongs to a row, so the ones
// between must still hold this value after the conversion.
constexpr talvo_int64 SLOT_GUARD = 0x5A5A5A5A5A5A5A5ALL;

/// What one row came out as.
struct RowOutcome
{
    // Exactly the capacity's bytes, without the guard; what the conversion left alone still holds
    // PATTERN.
    std::vector<unsigned char> m_bytes;
    bool m_guardIntact = true;
    // The byte length, SQL_NULL_DATA or SQL_NO_TOTAL. After a throw it means nothing (the row path
    // leaves 0), and Compare then ignores it.
    talvo_int64 m_length = 0;
    std::string m_result;
    // Empty means that the row did not throw; Compare relies on that to decide whether length and
    // result count.
    std::string m_thrown;
};

// Both paths turn their exceptions into text here, so equal errors give equal strings. An
// ErrorException is told apart by its message key or text, anything else by what().
std::string ThrownText(const std::exception& in_error)
{
    const ErrorException* error = dynamic_cast<const ErrorException*>(&in_error);
    return (nullptr != error) ? error->GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8) : std::string(in_error.what());
}

/// Code points in a text encoding of one code unit per character or in UTF-16 or UTF-32.
std::string Encode(const std::vector<char32_t>& in_text, EncodingType in_encoding)
{
    std::string out;
    // Appends the low in_width bytes of one code unit in the wanted byte order. 0x20AC in two
    // bytes takes the shifts 8 and 0 in big-endian order, giving 20 AC, and 0 and 8 in
    // little-endian order, giving AC 20.
    auto unit = [&](talvo_uint32 in_unit, int in_width, bool in_bigEndian) {
        for (int i = 0; i < in_width; ++i)
        {
            const int shift = 8 * (in_bigEndian ? in_width - 1 - i : i);
            out.push_back(static_cast<char>((in_unit >> shift) & 0xFF));
        }
    };
    for (char32_t c : in_text)
    {
        switch (in_encoding)
        {
        case ENC_UTF16_LE:
        case ENC_UTF16_BE:
            // Above 0xFFFF a character takes two units. For 0x1F600 the rest after subtracting
            // 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten bits 0x200 give
            // DE00.
            if (c > 0xFFFF)
            {
                unit(0xD800 + ((c - 0x10000) >> 10), 2, ENC_UTF16_BE == in_encoding);
                unit(0xDC00 + ((c - 0x10000) & 0x3FF), 2, ENC_UTF16_BE == in_encoding);
            }
            else
            {
                unit(c, 2, ENC_UTF16_BE == in_encoding);
            }
            break;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE:
            unit(c, 4, ENC_UTF32_BE == in_encoding);
            break;
        // Every encoding not named above gets the UTF-8 form, so 0xE9 becomes the two bytes C3 A9
        // whatever the description calls its encoding. The comparison needs only that both paths
        // read the same bytes.
        default:
            if (c < 0x80)
            {
                out.push_back(static_cast<char>(c));
            }
            else if (c < 0x800)
            {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            else if (c < 0x10000)
            {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            else
            {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
    }
    return out;
}

// One code point per char. The input must stay below 0x80: where char is signed, a higher byte
// would be sign-extended into a huge code point.
std::vector<char32_t> Chars(const std::string& in_ascii)
{
    return std::vector<char32_t>(in_ascii.begin(), in_ascii.end());
}

/// Text for the text sources: what the other value lists hold, forms the readers know, cuts
/// inside multi-byte characters and surrogate pairs, and one long text.
std::vector<std::vector<char32_t>> TextValues()
{
    std::vector<std::vector<char32_t>> values;
    for (const char* text : {"", " ", "0", "1", "42", "-12", " 12.341 ", "1.5", "99.99", "-0.5", "abc", "1e400", "NaN", "-INF",
                             "255", "65536", "4294967296", "-9223372036854775809", "2020-01-02", "03:04:05", "2020-01-02 03:04:05.123456",
                             "{d '2020-01-02'}", "{ts '2020-01-02 03:04:05'}", "{t '03:04:05'}", "3 04:05:06.789", "-3 04:05:06.789",
                             "3-04", "INTERVAL '3' DAY", "INTERVAL '-3 04' DAY TO HOUR", "123456789 02:03:04.5",
                             "01234567-89ab-cdef-0123-456789abcdef", "{guid '01234567-89ab-cdef-0123-456789abcdef'}"})
    {
        values.push_back(Chars(text));
    }
    // From here on the texts leave ASCII. 0xE9 exists in Latin-1 and CP1252 but not in ASCII,
    // 0x394 in none of the three, 0x20AC in CP1252 but not in Latin-1, and 0x1F600 needs a
    // surrogate pair in UTF-16. Narrow targets therefore meet characters they lack.
    values.push_back({U'h', 0xE9, U'l', U'l', U'o'});
    values.push_back({U'1', U'2', 0xE9});
    values.push_back({0x394, U'7'});
    values.push_back({U'a', 0x1F600, U'b', 0x20AC});
    // 301 characters, far longer than the other texts, so most of the buffer lengths derived from
    // those cut it.
    values.push_back(Chars(std::string(300, 'x') + "7"));
    return values;
}

/// Numbers from a fixed seed, as text: integers of every width, doubles and decimals.
std::vector<std::string> GeneratedTexts(TDWType in_type)
{
    // The seed depends on the type alone: each type has its own numbers, and they are the same in
    // every run, so a failing value index can be reproduced.
    std::mt19937_64 random(36 + in_type);
    std::vector<std::string> texts;
    for (int i = 0; i < 6; ++i)
    {
        const talvo_uint64 bits = random();
        // The widths run 8, 16, 32, 64, 8, 16 over the six rounds.
        const int width = 8 << (i % 4);
        // Shifting the signed value right keeps its top bits together with the sign, so the number
        // fits the chosen width: at width 8 the shift is 56 and the result lies in -128 to 127; at
        // width 64 nothing is shifted.
        const talvo_int64 value = static_cast<talvo_int64>(bits) >> (64 - width);
        char text[64];
        if ((TDW_SQL_REAL <= in_type) && (in_type <= TDW_SQL_DOUBLE))
        {
            // The added 1 keeps the divisor from being zero. Seventeen significant digits are
            // enough to get the same double back from the text.
            std::snprintf(text, sizeof(text), "%.17g", static_cast<double>(value) / static_cast<double>(1 + (bits % 100000)));
        }
        else if ((TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type))
        {
            // Always four digits after the point, which is the scale SqlMeta gives these types.
            // The longest result, 20 characters of integer and 5 of fraction, fits the 64 bytes
            // easily.
            std::snprintf(text, sizeof(text), "%lld.%04llu", static_cast<long long>(value), static_cast<unsigned long long>(bits % 10000));
        }
        else
        {
            std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
        }
        texts.push_back(text);
    }
    return texts;
}

/// Text read into the other SQL types; what a type does not take is left out of its list.
std::vector<std::string> SourceTexts(TDWType in_type)
{
    // The range checks in this function rely on the order of the TDWType enumerators. BIT offers 0
    // and 1 alone because RunBulk shifts the value's byte into a single packed bit.
    if (TDW_SQL_BIT == in_type)
    {
        return {"0", "1"};
    }
    if ((TDW_SQL_BINARY <= in_type) && (in_type <= TDW_SQL_LONGVARBINARY))
    {
        // The explicit length 3 keeps the zero byte in the middle and what follows it; without it
        // the string would end at that byte.
        return {"", "a", "abc", std::string("\x01\x00\xff", 3), std::string(40, 'q')};
    }
    if ((TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type))
    {
        return {"0", "12.5", "-3.1416", "99.99", "0.001", "-0.5", "255", "-129", "65535", "2147483648", "12345678901234.5678",
                "-99999999999999999999999999999999.9999"};
    }
    if ((TDW_SQL_STINYINT <= in_type) && (in_type <= TDW_SQL_UBIGINT))
    {
        // One list for all integer widths, signed and unsigned: the limits of each width and their
        // neighbours. A narrow type need not take them all; Values leaves out what its reader
        // rejects.
        return {"0", "1", "-1", "127", "-128", "255", "32767", "-32768", "65535", "2147483647", "-2147483648", "4294967295",
                "9223372036854775807", "-9223372036854775808", "18446744073709551615", "86400", "1000000000"};
    }
    if ((TDW_SQL_REAL <= in_type) && (in_type <= TDW_SQL_DOUBLE))
    {
        return {"0", "1", "1.5", "-2.25", "99.99", "0.1", "0.13", "2.3", "1e10", "3.4e38", "-1e-5", "123456789.125",
                "9007199254740992", "1e300", "-0.0", "255.9", "-128.5"};
    }
    switch (in_type)
    {
    case TDW_SQL_TYPE_DATE:
        return {"2020-01-02", "1999-12-31", "0001-01-01", "9999-12-31"};
    case TDW_SQL_TYPE_TIME:
        return {"03:04:05", "23:59:59", "00:00:00", "12:00:00.5"};
    case TDW_SQL_TYPE_TIMESTAMP:
        return {"2020-01-02 03:04:05.123456", "2020-01-02 00:00:00", "1999-12-31 23:59:59.999999999", "2020-01-02 03:04:05",
                "0001-01-01 00:00:00.000000001"};
    case TDW_SQL_GUID:
        return {"01234567-89ab-cdef-0123-456789abcdef", "00000000-0000-0000-0000-000000000000"};
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_YEAR:
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return {"0", "3", "-3", "27", "3-04", "-3-11", "123456789-02", "100", "999999999"};
    default:
        // Reached by the interval types that have no case above. They share texts for every field
        // combination, from a bare number to days with a fraction of a second, and each type keeps
        // those its reader accepts.
        return {"0", "3", "-3", "27", "3 04", "-3 04", "3 04:05", "3 04:05:06.789", "-3 04:05:06.789", "04:05", "04:05:06.5",
                "05:06.25", "06.789", "123456789 02:03:04.5", "100", "59.999999", "86400", "1000000000"};
    }
}

class SqlToCBulkConverterPairTest : public BulkConverterTest
{
protected:
    /// One SQL description per type with the precisions the driver's columns carry.
    SqlTypeMetadata& SqlMeta(TDWType in_type)
    {
        // Created on first use and then kept, so a type's description has one address for the
        // whole test. Values uses that address as its key, and references handed out earlier stay
        // good when the map grows.
        AutoPtr<SqlTypeMetadata>& meta = m_sqlMetas[in_type];
        if (meta.IsNull())
        {
            meta = SqlType(in_type);
            if ((TDW_SQL_NUMERIC == in_type) || (TDW_SQL_DECIMAL == in_type))
            {
                meta->SetPrecision(38);
                meta->SetScale(4);
            }
            if ((TDW_SQL_INTERVAL_DAY <= in_type) && (in_type <= TDW_SQL_INTERVAL_YEAR_TO_MONTH))
            {
                // Nine digits for the leading field, which "123456789 02:03:04.5" uses up, and six
                // for the fraction, as in "59.999999".
                meta->SetIntervalPrecision(9);
                meta->SetPrecision(6);
            }
            if (TDW_SQL_TYPE_TIMESTAMP == in_type)
            {
                // Nine fraction digits, so "23:59:59.999999999" can keep its last digit.
                meta->SetPrecision(9);
            }
        }
        return *meta;
    }

    /// The value list of an SQL description, a NULL among them; text in its encoding.
    std::vector<AutoPtr<SqlData>>& Values(SqlTypeMetadata& meta)
    {
        // Kept by the description's address. The description must therefore stay alive and
        // unchanged once its list is built: a new encoding would not rebuild the list, and another
        // description at a reused address would find the old one. A built list always holds at
        // least the NULL, so empty means not built yet.
        std::vector<AutoPtr<SqlData>>& values = m_values[&meta];
        if (!values.empty())
        {
            return values;
        }
        const TDWType in_type = meta.GetTDWType();
        SqlDataFactory& factory = m_connection->GetSqlDataFactory();
        // Stores the bytes as they are, without a conversion. The copy relies on the value's
        // buffer having room for the length set just before it.
        auto add = [&](const std::string& in_bytes) {
            AutoPtr<SqlData> value = factory.CreateNewSqlData(meta);
            value->SetLength(static_cast<talvo_uint32>(in_bytes.size()));
            std::memcpy(value->GetBuffer(), in_bytes.data(), in_bytes.size());
            value->SetNull(false);
            values.push_back(std::move(value));
        };
        if ((TDW_SQL_CHAR <= in_type) && (in_type <= TDW_SQL_WLONGVARCHAR))
        {
            for (const std::vector<char32_t>& text : TextValues())
            {
                add(Encode(text, meta.GetEncoding()));
            }
        }
        else if ((TDW_SQL_BINARY <= in_type) && (in_type <= TDW_SQL_LONGVARBINARY))
        {
            for (const std::string& bytes : SourceTexts(in_type))
            {
                add(bytes);
            }
        }
        else
        {
            // The other types are read from VARCHAR text by the row-wise SQL-to-SQL converter, so
            // the values have the form the library itself produces and no bulk code takes part in
            // making them.
            SqlTypeMetadata& textMeta = SqlMeta(TDW_SQL_VARCHAR);
            RecordingWarningListener ignored;
            std::vector<std::string> texts = SourceTexts(in_type);
            if ((TDW_SQL_NUMERIC <= in_type) && (in_type <= TDW_SQL_DOUBLE))
            {
                for (const std::string& text : GeneratedTexts(in_type))
                {
                    texts.push_back(text);
                }
            }
            for (const std::string& text : texts)
            {
                AutoPtr<SqlData> source = factory.CreateNewSqlData(textMeta);
                source->SetLength(static_cast<talvo_uint32>(text.size()));
                std::memcpy(source->GetBuffer(), text.data(), text.size());
                source->SetNull(false);
                AutoPtr<SqlData> value = factory.CreateNewSqlData(meta);
                try
                {
                    AutoPtr<ISqlToSqlConverter> reader =
                        m_connection->GetSqlConverterFactory().CreateNewSqlToSqlConverter(*source, *value, &ignored);
                    AutoPtr<ConversionResult> result = reader->Convert(*source, *value);
                    // No result or a mere warning keeps the value, so a text that loses some
                    // digits still serves as input. Any other result drops it, as does an
                    // exception below.
                    if (!result.IsNull() && !result->IsWarning())
                    {
                        continue;
                    }
                }
                catch (const std::exception&)
                {
                    continue;
                }
                values.push_back(std::move(value));
            }
        }
        AutoPtr<SqlData> null = factory.CreateNewSqlData(meta);
        null->SetNull(true);
        // The NULL goes in the middle, so rows with values stand on both sides of it: the BIT list
        // becomes 0, NULL, 1. With two or more values the first entry is not NULL, and the bitmap
        // layouts get rows past the end of their bitmap.
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), std::move(null));
        // The NULL alone would let a type pass untested, so at least one text must have been
        // accepted.
        EXPECT_GE(values.size(), 2u) << "no values for SQL TDWType " << in_type;
        return values;
    }

    /// The single-value conversions of every value into a buffer of in_capacity bytes (none
    /// when !in_output).
    std::vector<RowOutcome> RunRowPath(ISqlToCConverter& in_converter, SqlCTypeMetadata& io_cMeta,
                                       const std::vector<AutoPtr<SqlData>>& in_values, talvo_int64 in_capacity, bool in_output)
    {
        std::vector<RowOutcome> outcomes;
        // The capacity only sizes the buffer here and is not handed to the converter. The caller
        // must have set io_cMeta's buffer length to the same number, or the conversion would work
        // with a different limit from the one being checked.
        const size_t room = static_cast<size_t>(in_capacity);
        for (const AutoPtr<SqlData>& value : in_values)
        {
            std::vector<unsigned char> buffer(room + GUARD, PATTERN);
            SqlCData target(m_connection->GetSqlCTypeMetadataFactory(), io_cMeta);
            // Without output the target gets a null pointer and is marked invalid. The buffer then
            // keeps its pattern, which is also what the bulk side's untouched array yields.
            target.SetDataPointer(in_output ? buffer.data() : nullptr);
            target.SetBufferValid(in_output);
            RowOutcome outcome;
            try
            {
                AutoPtr<ConversionResult> result = in_converter.Convert(*value, target);
                outcome.m_result = DescribeResult(result.Get());
                const talvo_int64 length = target.GetResultLength();
                // Brings the length into the form that the bulk converter writes to its slots: the
                // NULL marker first, then a single value for every unknown length, otherwise the
                // length itself.
                outcome.m_length = target.IsNull() ? SQL_NULL_DATA : ((length < 0) ? SQL_NO_TOTAL : length);
            }
            catch (const std::exception& e)
            {
                // The bytes are still collected after a throw, and Compare checks them: both paths
                // must leave the same partial output.
                outcome.m_thrown = ThrownText(e);
            }
            outcome.m_bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(room));
            for (size_t i = room; i < buffer.size(); ++i)
            {
                outcome.m_guardIntact = outcome.m_guardIntact && (PATTERN == buffer[i]);
            }
            outcomes.push_back(std::move(outcome));
        }
        return outcomes;
    }

    enum Layout
    {
        // Values at a stride of the widest one and lengths 8 bytes apart.
        TIGHT,
        // Gaps after values and lengths. The stride is the widest length plus 13, rounded up to a
        // multiple of 16: 3 gives 16 and 4 gives 32.
        PADDED,
        // Each value is a segment of its own with two rows and both strides 0, so one value must
        // come out twice.
        ZERO_STRIDE,
        // One pointer and length per row; the pointers lead straight into the SqlData buffers.
        PAIRS,
        // NULLs from a validity bitmap (a set bit is a value), values of one length at a stride.
        BITMAP,
        // NULLs from a bitmap (a set bit is NULL), values by 32-bit offsets into one buffer.
        OFFSETS,
        // BIT values as packed bits from a bit inside a byte, NULLs as BITMAP's.
        BITS,
        // DATE values as day counts since 1970-01-01 (those of NULL rows out of range), NULLs
        // as BITMAP's.
        DAY_COUNTS,
        // The end of RunCell's loop over the layouts: a new layout goes above it, and needs a
        // condition there if it does not suit every type.
        LAYOUT_COUNT
    };

    /// Whether every value that is not NULL has the same length, as BITMAP needs.
    bool HaveOneLength(const std::vector<AutoPtr<SqlData>>& in_values)
    {
        // -1 stands for no length seen yet; the first value that is not NULL sets it, and each
        // later one must match.
        talvo_int64 length = -1;
        for (const AutoPtr<SqlData>& value : in_values)
        {
            if (!value->IsNull())
            {
                if ((0 <= length) && (length != static_cast<talvo_int64>(value->GetLength())))
                {
                    return false;
                }
                length = static_cast<talvo_int64>(value->GetLength());
            }
        }
        return true;
    }

    /// The bulk conversion of the value list in one layout; row r of the output holds value
    /// in_valueOfRow[r]. A segment that throws goes on after the failing row.
    std::vector<RowOutcome> RunBulk(ISqlToCBulkConverter& in_converter, const std::vector<AutoPtr<SqlData>>& in_values, Layout in_layout,
                                    talvo_int64 in_capacity, bool in_output, std::vector<size_t>& out_valueOfRow)
    {
        const size_t n = in_values.size();
        // Starts at 1 so that a list of empty values still has a stride and an array whose
        // elements can be addressed.
        size_t widest = 1;
        for (const AutoPtr<SqlData>& value : in_values)
        {
            widest = std::max<size_t>(widest, value->IsNull() ? 0 : value->GetLength());
        }
        // Padding keeps the values' alignment: fixed-width values are read in place.
        const size_t dataStride = (PADDED == in_layout) ? (widest + 13 + 15) / 16 * 16 : widest;
        const size_t lengthStride = (PADDED == in_layout) ? 24 : 8;
        // The filler stays in the gaps and in the data of NULL rows. A converter that steps by the
        // wrong stride or reads a NULL row's data picks it up and differs from the row path.
        std::vector<unsigned char> data(dataStride * n, 0xEE);
        std::vector<unsigned char> lengths(lengthStride * n, 0xEE);
        std::vector<AbstractColumnSegment::Pair> pairs(n);
        for (size_t i = 0; i < n; ++i)
        {
            SqlData& value = *in_values[i];
            const talvo_int64 length = value.IsNull() ? AbstractColumnSegment::NULL_LENGTH : static_cast<talvo_int64>(value.GetLength());
            if (!value.IsNull())
            {
                std::memcpy(&data[i * dataStride], value.GetBuffer(), value.GetLength());
            }
            std::memcpy(&lengths[i * lengthStride], &length, sizeof(length));
            pairs[i] = {value.GetBuffer(), length};
        }
        // The values as bits from bit 5 on, or as day counts.
        const talvo_uint64 bitBase = 5;
        // The mixed filler leaves both set and cleared bits around the values and at NULL rows, so
        // a reader that starts at the wrong bit does not find plain zeros.
        std::vector<talvo_uint8> packed((bitBase + n + 7) / 8 + 1, 0x5A);
        std::vector<talvo_int32> dayCounts(n, 0x7EEEEEEE);
        for (size_t i = 0; i < n; ++i)
        {
            SqlData& value = *in_values[i];
            if (value.IsNull())
            {
                continue;
            }
            if (BITS == in_layout)
            {
                const talvo_uint64 bit = bitBase + i;
                const unsigned one = *static_cast<const talvo_uint8*>(value.GetBuffer());
                // Clears the filler's bit before setting the value's, so that a 0 really is stored
                // as 0. Row 4 is bit 9, which is bit 1 of byte 1.
                packed[bit >> 3] = static_cast<talvo_uint8>((packed[bit >> 3] & ~(1u << (bit & 7))) | (one << (bit & 7)));
            }
            else if (DAY_COUNTS == in_layout)
            {
                const TDWDate& date = *static_cast<const TDWDate*>(value.GetBuffer());
                // 2020-01-02 becomes 18263. A NULL row skips this and keeps the filler, which no
                // converter should turn into a date.
                dayCounts[i] = static_cast<talvo_int32>(DayCountFromCivil(date.GetYear(), date.GetMonth(), date.GetDay()));
            }
        }
        const bool isBitmapLike = (BITMAP == in_layout) || (BITS == in_layout) || (DAY_COUNTS == in_layout);
        // Two bytes of bitmap before the first row's bit, so that no segment starts at bit 0.
        const talvo_uint64 nullBase = 11;
        // The bit that means NULL: 1 for OFFSETS, 0 for the layouts where a set bit marks a value.
        const unsigned nullBit = (OFFSETS == in_layout) ? 1u : 0u;
        std::vector<talvo_uint8> nulls((nullBase + n + 7) / 8 + 1, (OFFSETS == in_layout) ? 0x00 : 0xFF);
        std::string text;
        std::vector<talvo_int32> offsets(1, 0);
        for (size_t i = 0; i < n; ++i)
        {
            SqlData& value = *in_values[i];
            // True when the row's bit has to be 1: a NULL where 1 means NULL, or a value where 0
            // means NULL. The other two combinations clear the bit.
            if (value.IsNull() == (1u == nullBit))
            {
                nulls[(nullBase + i) >> 3] |= static_cast<talvo_uint8>(1u << ((nullBase + i) & 7));
            }
            else
            {
                nulls[(nullBase + i) >> 3] &= static_cast<talvo_uint8>(~(1u << ((nullBase + i) & 7)));
            }
            if (!value.IsNull())
            {
                text.append(reinterpret_cast<const char*>(value.GetBuffer()), value.GetLength());
            }
            // One more offset than rows, and row i spans offsets i to i + 1. "a", NULL, "abc"
            // gives 0, 1, 1, 4: the NULL adds no text and has an empty span.
            offsets.push_back(static_cast<talvo_int32>(text.size()));
        }
        talvo_int64 valueLength = 0;
        // BITMAP's bitmap ends at the last NULL: rows past it are not NULL.
        talvo_uint64 nullBits = (OFFSETS == in_layout) ? nullBase + n : nullBase;
        for (size_t i = 0; i < n; ++i)
        {
            const SqlData& value = *in_values[i];
            // Ends as the length of the last value that is not NULL. Only BITMAP uses it, and
            // RunCell admits that layout only when all the lengths agree.
            valueLength = value.IsNull() ? valueLength : static_cast<talvo_int64>(value.GetLength());
            // For the bitmap layouts the count ends just behind the last NULL. With the NULL in
            // row 5 it is 11 + 5 + 1 = 17, and the rows from 6 on lie outside the bitmap.
            nullBits = (isBitmapLike && value.IsNull()) ? nullBase + i + 1 : nullBits;
        }
        // Past its end the bitmap says NULL, which a reader must not believe.
        for (talvo_uint64 bit = nullBits; bit < nulls.size() * 8; ++bit)
        {
            // In the bitmap layouts a reader that ignores m_nullBits would take every row behind
            // the last NULL for NULL and fail the comparison. For OFFSETS the count covers all
            // rows, so only spare bits are cleared.
            nulls[bit >> 3] &= static_cast<talvo_uint8>(~(1u << (bit & 7)));
        }

        // Each segment: its first output row, its rows and where its values start.
        struct Span
        {
            size_t m_firstRow;
            size_t m_rows;
            size_t m_firstValue;
        };
        std::vector<Span> spans;
        out_valueOfRow.clear();
        if (ZERO_STRIDE == in_layout)
        {
            for (size_t i = 0; i < n; ++i)
            {
                spans.push_back({2 * i, 2, i});
                // Three values give the rows 0, 0, 1, 1, 2, 2; Compare looks up each row's
                // expected outcome through this list.
                out_valueOfRow.insert(out_valueOfRow.end(), {i, i});
            }
        }
        else
        {
            spans.push_back({0, n, 0});
            for (size_t i = 0; i < n; ++i)
            {
                out_valueOfRow.push_back(i);
            }
        }

        const size_t rows = out_valueOfRow.size();
        const size_t room = static_cast<size_t>(in_capacity);
        // Rows are a guard apart, so even at capacity 0 the stride is 8 and every row has bytes
        // that show a stray write.
        const size_t outStride = room + GUARD;
        std::vector<unsigned char> out(outStride * rows + GUARD, PATTERN);
        // Two slots per row: the even one takes the length, the odd one is the guard.
        std::vector<talvo_int64> slots(2 * rows, SLOT_GUARD);
        std::vector<std::string> thrown(rows);
        RecordingBulkListener listener;
        for (const Span& span : spans)
        {
            size_t done = 0;
            // A throw ends the Convert call but not the walk: the rest of the span is converted as
            // a new segment that begins behind the failed row. Every row thus gets an outcome, and
            // segments also start in the middle of the data.
            while (done < span.m_rows)
            {
                const size_t row = span.m_firstRow + done;
                AbstractColumnSegment segment;
                segment.m_rowCount = span.m_rows - done;
                if (PAIRS == in_layout)
                {
                    segment.m_kind = AbstractColumnSegment::KIND_PAIRS;
                    segment.m_pairs = &pairs[span.m_firstValue + done];
                }
                else if (isBitmapLike || (OFFSETS == in_layout))
                {
                    const size_t first = span.m_firstValue + done;
                    segment.m_nulls = nulls.data();
                    // The bitmap pointer stays at its start and only the first bit moves with the
                    // row. m_nullBits is counted from the bitmap's start too, so it does not
                    // shrink on a restart.
                    segment.m_nullFirstBit = nullBase + first;
                    segment.m_nullBits = nullBits;
                    segment.m_nullBitValue = nullBit;
                    if (BITS == in_layout)
                    {
                        segment.m_kind = AbstractColumnSegment::KIND_BITS;
                        segment.m_data = packed.data();
                        segment.m_valueFirstBit = bitBase + first;
                    }
                    else if (DAY_COUNTS == in_layout)
                    {
                        segment.m_kind = AbstractColumnSegment::KIND_DAY_COUNTS;
                        segment.m_data = &dayCounts[first];
                    }
                    else if (BITMAP == in_layout)
                    {
                        segment.m_kind = AbstractColumnSegment::KIND_BITMAP_STRIDED;
                        segment.m_data = &data[first * dataStride];
                        segment.m_dataStride = static_cast<talvo_int64>(dataStride);
                        segment.m_valueLength = valueLength;
                    }
                    else
                    {
                        segment.m_kind = AbstractColumnSegment::KIND_OFFSETS;
                        segment.m_data = text.data();
                        // Only the offsets move on to the first row. They count from the start of
                        // the text, so m_data has to stay there.
                        segment.m_offsets = reinterpret_cast<const unsigned char*>(&offsets[first]);
                    }
                }
                else
                {
                    // With stride 0 both rows of a span read the same value, so a restart after a
                    // failed first row must not step to the next one.
                    const size_t first = span.m_firstValue + ((ZERO_STRIDE == in_layout) ? 0 : done);
                    segment.m_kind = AbstractColumnSegment::KIND_STRIDED;
                    segment.m_data = &data[first * dataStride];
                    segment.m_dataStride = (ZERO_STRIDE == in_layout) ? 0 : static_cast<talvo_int64>(dataStride);
                    segment.m_lengths = reinterpret_cast<const talvo_int64*>(&lengths[first * lengthStride]);
                    segment.m_lengthStride = (ZERO_STRIDE == in_layout) ? 0 : static_cast<talvo_int64>(lengthStride);
                }
                // Row numbers count from 1. The converter moves the number along as it goes; after
                // a throw it names the row that failed.
                listener.m_rowNumber = row + 1;
                try
                {
                    // The slots are 16 bytes apart, twice the size of a length, which leaves the
                    // guard between them. The capacity excludes the guard while the output stride
                    // includes it.
                    const talvo_uint64 converted = in_converter.Convert(
                        segment, in_output ? &out[row * outStride] : nullptr, in_capacity, static_cast<talvo_int64>(outStride),
                        &slots[2 * row], 16, listener);
                    EXPECT_EQ(segment.m_rowCount, converted);
                    // After a full segment the number must stand one past its last row, or the
                    // next segment's warnings and errors would land on the wrong rows.
                    EXPECT_EQ(row + 1 + segment.m_rowCount, listener.m_rowNumber);
                    done = span.m_rows;
                }
                catch (const std::exception& e)
                {
                    const size_t failed = listener.m_rowNumber - 1;
                    EXPECT_LE(row, failed);
                    EXPECT_LT(failed, span.m_firstRow + span.m_rows);
                    // A number outside the span would index past the outcomes or make the walk
                    // repeat rows without end. The empty list tells Compare that the walk stopped.
                    if ((failed < row) || (failed >= span.m_firstRow + span.m_rows))
                    {
                        return {};
                    }
                    thrown[failed] = ThrownText(e);
                    // Continues behind the failed row: if the first call throws with row number 3,
                    // failed is 2 and the next segment starts at done = 3. If the last row failed,
                    // the loop ends.
                    done = failed - span.m_firstRow + 1;
                }
            }
        }

        std::vector<RowOutcome> outcomes(rows);
        for (size_t r = 0; r < rows; ++r)
        {
            RowOutcome& outcome = outcomes[r];
            outcome.m_bytes.assign(out.begin() + static_cast<std::ptrdiff_t>(r * outStride),
                                   out.begin() + static_cast<std::ptrdiff_t>(r * outStride + room));
            for (size_t i = r * outStride + room; i < (r + 1) * outStride; ++i)
            {
                outcome.m_guardIntact = outcome.m_guardIntact && (PATTERN == out[i]);
            }
            // A write into the odd slot, for instance from a wrong slot stride, counts as an
            // overwritten guard as well.
            outcome.m_guardIntact = outcome.m_guardIntact && (SLOT_GUARD == slots[2 * r + 1]);
            outcome.m_length = slots[2 * r];
            outcome.m_result = listener.ResultOf(static_cast<unsigned long>(r + 1));
            outcome.m_thrown = thrown[r];
        }
        for (size_t i = rows * outStride; i < out.size(); ++i)
        {
            EXPECT_EQ(PATTERN, out[i]) << "past the last row";
        }
        return outcomes;
    }

    /// The buffer lengths of a text or binary target: none, one byte, one code unit short of a
    /// terminator, one short of fitting and exactly fitting (per value), and ample.
    std::vector<talvo_int64> Capacities(ISqlToCConverter& in_converter, SqlCTypeMetadata& io_cMeta, const std::vector<AutoPtr<SqlData>>& in_values)
    {
        // A fixed-length target has one possible size, so there is nothing to vary.
        if (io_cMeta.IsFixedLengthType())
        {
            return {io_cMeta.GetOctetLength()};
        }
        // The terminator's size in bytes: none for binary, 2 for TDW_C_WCHAR, 1 for the remaining
        // text.
        const talvo_int64 unit = (TDW_C_BINARY == io_cMeta.GetTDWType()) ? 0 : ((TDW_C_WCHAR == io_cMeta.GetTDWType()) ? 2 : 1);
        const talvo_int64 ample = 4096;
        // Must precede the trial run below, which takes its limit from io_cMeta. The number is not
        // put back; RunCell sets the buffer length again for each capacity.
        io_cMeta.SetBufferLength(ample);
        std::set<talvo_int64> capacities = {0, 1, std::max<talvo_int64>(unit - 1, 0)};
        talvo_int64 widest = 0;
        // The trial run with ample room yields each value's full length. NULLs, unknown lengths
        // and rows that throw have none to offer.
        for (const RowOutcome& outcome : RunRowPath(in_converter, io_cMeta, in_values, ample, true))
        {
            if ((outcome.m_length >= 0) && outcome.m_thrown.empty())
            {
                // A wide text of 10 bytes adds 11, one byte too few for text and terminator, and
                // the next line adds 12, which just fits. An empty binary value would give -1 and
                // is raised to 0. The set drops repeats.
                capacities.insert(std::max<talvo_int64>(outcome.m_length + unit - 1, 0));
                capacities.insert(outcome.m_length + unit);
                widest = std::max(widest, outcome.m_length);
            }
        }
        capacities.insert(widest + unit + 8);
        return std::vector<talvo_int64>(capacities.begin(), capacities.end());
    }

    void Compare(const std::string& in_cell, const std::string& in_what, const std::vector<RowOutcome>& in_expected,
                 const std::vector<RowOutcome>& in_actual, const std::vector<size_t>& in_valueOfRow)
    {
        // RunBulk returned nothing because of an impossible row number. There are no rows to
        // compare, so this counts as one failure.
        if (in_actual.size() != in_valueOfRow.size())
        {
            ADD_FAILURE() << in_what << ": the walk stopped";
            ++m_failures;
            return;
        }
        for (size_t r = 0; r < in_actual.size(); ++r)
        {
            const RowOutcome& expected = in_expected[in_valueOfRow[r]];
            const RowOutcome& actual = in_actual[r];
            std::string difference;
            // The checks form a chain, so a row reports only its first difference. Thrown errors
            // come first because they decide whether length and result are compared at all.
            if (expected.m_thrown != actual.m_thrown)
            {
                difference = "thrown '" + expected.m_thrown + "' / '" + actual.m_thrown + "'";
            }
            else if (expected.m_bytes != actual.m_bytes)
            {
                difference = "target bytes";
            }
            else if (!expected.m_guardIntact || !actual.m_guardIntact)
            {
                difference = std::string("guard overwritten on the ") + (expected.m_guardIntact ? "bulk path" : "row path");
            }
            else if (expected.m_thrown.empty() && (expected.m_length != actual.m_length))
            {
                difference = "length " + std::to_string(expected.m_length) + " / " + std::to_string(actual.m_length);
            }
            // A row that throws reports the error alone on either path (a truncation the
            // compiled transcoder posts before it finds a character the target lacks goes with
            // the failed fetch), so its posts are not compared.
            else if (expected.m_thrown.empty() && (expected.m_result != actual.m_result))
            {
                difference = "result '" + expected.m_result + "' / '" + actual.m_result + "'";
            }
            if (!difference.empty())
            {
                ++m_failures;
                // Only the first 40 differences of a test are printed, while the count goes on, so
                // a broken converter does not flood the log and the final check still shows the
                // total.
                if (m_failures <= 40)
                {
                    ADD_FAILURE() << in_cell << ", " << in_what << ", row " << r + 1
                                  << " (value " << in_valueOfRow[r] << "): " << difference;
                }
            }
        }
    }

    /// Both paths over the values of in_sqlMeta into in_cMeta's type: every buffer length,
    /// with and without a buffer, every layout, under in_flagSettings settings of the switches
    /// (all off; all on; leading zero, interval padding and time fractions on).
    void RunCell(const ISqlToCBulkConverterFactory& in_factory, SqlTypeMetadata& in_sqlMeta, SqlCTypeMetadata& io_cMeta, int in_flagSettings,
                 const std::string& in_cell)
    {
        RecordingWarningListener warnings;
        const std::vector<AutoPtr<SqlData>>& values = Values(in_sqlMeta);
        for (int flags = 0; flags < in_flagSettings; ++flags)
        {
            // Sets every switch on or off first, so nothing is left over from the previous setting
            // or cell. The third setting depends on this order: it starts with all off and then
            // turns three on.
            m_connection->SetAllFlags(1 == flags);
            if (2 == flags)
            {
                m_connection->m_keepLeadingZero = true;
                m_connection->m_padInterval = true;
                m_connection->m_keepTimeZero = true;
            }
            SqlCData probe(m_connection->GetSqlCTypeMetadataFactory(), io_cMeta);
            // Both converters are created anew after the switches are set, so each pair starts
            // under the same setting. The first value only serves to describe the source.
            AutoPtr<ISqlToCConverter> row = m_connection->GetSqlConverterFactory().CreateNewSqlToCConverter(*values[0], probe, &warnings);
            AutoPtr<ISqlToCBulkConverter> bulk = in_factory.Create(in_sqlMeta, io_cMeta, warnings);
            ASSERT_FALSE(bulk.IsNull()) << in_cell;
            for (talvo_int64 capacity : Capacities(*row, io_cMeta, values))
            {
                if (!io_cMeta.IsFixedLengthType())
                {
                    // The row path takes its limit from io_cMeta and the bulk path as an argument,
                    // so both have to be the same number.
                    io_cMeta.SetBufferLength(capacity);
                }
                for (bool output : {true, false})
                {
                    // The row path does not depend on the layout, so one run is the reference for
                    // all of them.
                    const std::vector<RowOutcome> expected = RunRowPath(*row, io_cMeta, values, capacity, output);
                    for (int layout = TIGHT; layout < LAYOUT_COUNT; ++layout)
                    {
                        // Leaves out layouts the values cannot take: BITMAP has a single length
                        // for all rows, BITS reads each value as one byte and DAY_COUNTS reads it
                        // as a TDWDate.
                        if (((BITMAP == layout) && !HaveOneLength(values)) ||
                            ((BITS == layout) && (TDW_SQL_BIT != in_sqlMeta.GetTDWType())) ||
                            ((DAY_COUNTS == layout) && (TDW_SQL_TYPE_DATE != in_sqlMeta.GetTDWType())))
                        {
                            continue;
                        }
                        std::vector<size_t> valueOfRow;
                        const std::vector<RowOutcome> actual = RunBulk(*bulk, values, static_cast<Layout>(layout), capacity, output, valueOfRow);
                        const std::string what = "capacity " + std::to_string(capacity) + (output ? "" : " no output") + ", layout " +
                            std::to_string(layout) + ", switches " + std::to_string(flags);
                        Compare(in_cell, what, expected, actual, valueOfRow);
                    }
                }
            }
        }
    }

    std::map<TDWType, AutoPtr<SqlTypeMetadata>> m_sqlMetas;
    // Filled by Values; the key is the address of the description and not its content.
    std::map<const SqlTypeMetadata*, std::vector<AutoPtr<SqlData>>> m_values;
    // Counts across all cells of one test, including differences that were not printed.
    int m_failures = 0;
};

TEST_F(SqlToCBulkConverterPairTest, EveryCellConvertsAsTheRowPath)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    RecordingWarningListener warnings;
    int cells = 0;
    for (int s = TDW_SQL_CHAR; s <= TDW_SQL_CUSTOM; ++s)
    {
        for (int c = TDW_C_CHAR; c <= TDW_C_CUSTOM; ++c)
        {
            AutoPtr<SqlCTypeMetadata> cMeta = CType(static_cast<TDWType>(c));
            SqlTypeMetadata& sqlMeta = SqlMeta(static_cast<TDWType>(s));
            // No converter from the factory means that the pair has no bulk conversion and is not
            // a cell.
            if ((TDW_C_DEFAULT == c) || factory.Create(sqlMeta, *cMeta, warnings).IsNull())
            {
                continue;
            }
            ++cells;
            // The switches shape text only.
            const bool text = (TDW_C_CHAR == c) || (TDW_C_WCHAR == c);
            RunCell(factory, sqlMeta, *cMeta, text ? 3 : 1, "SQL " + std::to_string(s) + " to C " + std::to_string(c));
        }
    }
    // Pins the number of pairs. Without it, a factory that stopped offering a conversion would
    // only shorten the loop and the test would still pass. Adding or removing a bulk conversion
    // changes this number.
    EXPECT_EQ(884, cells);
    EXPECT_EQ(0, m_failures);
}

TEST_F(SqlToCBulkConverterPairTest, TextConvertsAsTheRowPathForEachPairOfEncodings)
{
    DSIDefaultSqlToCBulkConverterFactory factory(*m_connection);
    const EncodingType sources[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_LATIN1, ENC_CP1252, ENC_US_ASCII, ENC_IBM_5348, ENC_CESU8};
    const EncodingType targets[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF32_BE, ENC_LATIN1, ENC_CP1252, ENC_US_ASCII};
    // Keeps all source descriptions alive until the test ends. Values keys its lists by address,
    // so a freed description's address could come back with another encoding and find the wrong
    // texts.
    std::vector<AutoPtr<SqlTypeMetadata>> sqlMetas;
    for (EncodingType source : sources)
    {
        sqlMetas.push_back(SqlType(TDW_SQL_WVARCHAR));
        // Must be set before the first RunCell, which encodes the texts; the six targets of a
        // source then share that list.
        sqlMetas.back()->SetEncoding(source);
        for (EncodingType target : targets)
        {
            AutoPtr<SqlCTypeMetadata> cMeta = CType(TDW_C_WCHAR);
            cMeta->SetEncoding(target);
            RunCell(factory, *sqlMetas.back(), *cMeta, 1, "encoding " + std::to_string(source) + " to " + std::to_string(target));
        }
    }
    EXPECT_EQ(0, m_failures);
}
}
