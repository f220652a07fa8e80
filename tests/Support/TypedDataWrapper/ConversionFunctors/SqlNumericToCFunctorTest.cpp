// NUMERIC and DECIMAL values into text (every buffer size around what the text needs), the ODBC
// numeric structure, integers, floating values, bits and intervals.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlNumericToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Case
    {
        const char* m_value;
        talvo_int16 m_cType;
        talvo_int64 m_capacity;
        const char* m_state;
        talvo_int64 m_length;
        const char* m_text;
    };

    const Case TEXT_CASES[] = {
        { "123.456", SQL_C_CHAR, 8, "", 7, "123.456" },
        { "123.456", SQL_C_CHAR, 7, "01004", 7, "123.45" },
        { "123.456", SQL_C_CHAR, 6, "01004", 7, "123.4" },
        { "123.456", SQL_C_CHAR, 5, "01004", 7, "123" },
        { "123.456", SQL_C_CHAR, 4, "01004", 7, "123" },
        { "123.456", SQL_C_CHAR, 3, "22003", 3, nullptr },
        { "-123.456", SQL_C_CHAR, 6, "01004", 8, "-123" },
        { "-123.456", SQL_C_CHAR, 4, "22003", 4, nullptr },
        { "1.50", SQL_C_CHAR, 8, "", 4, "1.50" },
        { "0.05", SQL_C_CHAR, 8, "", 3, ".05" },
        { "0.05", SQL_C_CHAR, 3, "01004", 3, "0" },
        { "0.000", SQL_C_CHAR, 8, "", 4, ".000" },
        { "0.000", SQL_C_CHAR, 3, "01004", 4, ".0" },
        { "0.000", SQL_C_CHAR, 2, "01004", 4, "0" },
        { "12E3", SQL_C_CHAR, 6, "", 5, "12000" },
        // Fetched forms: zeros, a value below one at every room down to the lone "0", 18 digits,
        // 20 digits within 64 bits and 21 beyond them, with buffers too small for the fraction
        // and for the integer part.
        { "0", SQL_C_CHAR, 8, "", 1, "0" },
        { "-0", SQL_C_CHAR, 8, "", 1, "0" },
        { "-0.0001", SQL_C_CHAR, 8, "", 6, "-.0001" },
        { "-0.0001", SQL_C_CHAR, 7, "", 6, "-.0001" },
        { "-0.0001", SQL_C_CHAR, 6, "01004", 6, "-.000" },
        { "-0.0001", SQL_C_CHAR, 5, "01004", 6, "-.00" },
        { "-0.0001", SQL_C_CHAR, 4, "01004", 6, "0" },
        { "000123.4500", SQL_C_CHAR, 9, "", 8, "123.4500" },
        { "1.5", SQL_C_CHAR, 8, "", 3, "1.5" },
        { "12345678901234.5678", SQL_C_CHAR, 20, "", 19, "12345678901234.5678" },
        { "12345678901234.5678", SQL_C_CHAR, 19, "01004", 19, "12345678901234.567" },
        { "12345678901234.5678", SQL_C_CHAR, 16, "01004", 19, "12345678901234" },
        { "12345678901234.5678", SQL_C_CHAR, 15, "01004", 19, "12345678901234" },
        { "12345678901234.5678", SQL_C_CHAR, 14, "22003", 14, nullptr },
        { "-1234567890123456.7890", SQL_C_CHAR, 23, "", 22, "-1234567890123456.7890" },
        { "-1234567890123456.7890", SQL_C_CHAR, 22, "01004", 22, "-1234567890123456.789" },
        { "99999999999999999999.5", SQL_C_CHAR, 23, "", 22, "99999999999999999999.5" },
        { "99999999999999999999.5", SQL_C_CHAR, 21, "01004", 22, "99999999999999999999" },
        { "99999999999999999999.5", SQL_C_CHAR, 20, "22003", 20, nullptr },
        { "123.456", SQL_C_CHAR, -1, "", 7, nullptr },
        { "123.456", SQL_C_WCHAR, 16, "", 14, nullptr },
        { "123.456", SQL_C_WCHAR, 12, "01004", 14, nullptr },
        { "2.9", SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { "-0.5", SQL_C_ULONG, 4, "01S07", 4, nullptr },
        { "-1", SQL_C_ULONG, 4, "22003", 4, nullptr },
        { "128", SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { "0.5", SQL_C_BIT, 1, "01S07", 1, nullptr },
        { "2", SQL_C_BIT, 1, "22003", 1, nullptr },
        { "-0.1", SQL_C_BIT, 1, "22003", 1, nullptr },
        { "12.345", SQL_C_NUMERIC, 19, "01S07", 19, nullptr },
        { "42", SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { "100", SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { "-7.5", SQL_C_INTERVAL_HOUR, 28, "01S07", 28, nullptr },
        { "12.345678", SQL_C_INTERVAL_SECOND, 28, "", 28, nullptr },
        { "5", SQL_C_INTERVAL_YEAR_TO_MONTH, 28, "22015", 0, nullptr },
        { "1E400", SQL_C_DOUBLE, 8, "22003", 8, nullptr },
    };
}

TEST(SqlNumericToCFunctorTest, Matrix)
{
    for (const Case& c : TEXT_CASES)
    {
        SCOPED_TRACE(std::string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
        TDWExactNumericType number(c.m_value, std::strlen(c.m_value), true);
        AutoPtr<SqlData> value = fx.Fixed(*meta, number);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        Outcome out = fx.Convert(*value, *cMeta, c.m_capacity);
        ExpectOutcome(out, c.m_state, c.m_length, c.m_text);
    }
}

// Fetched text up to 19 digits is read in one pass; padded with 40 leading zeros the same value
// takes the general parse. Every target gets the same bytes, length and state from both.
TEST(SqlNumericToCFunctorTest, OnePassReadsConvertAsTheGeneralParse)
{
    const char* const texts[] = {
        "-12345678901234.5678", "1234567.1234", "0.0001", "-0.0001", "-0", "7", "99999999999999.9999", "-9223372036854775808",
        "9223372036854775808", "1844674407370955.1615",
    };
    const talvo_int16 cTypes[] = {SQL_C_NUMERIC, SQL_C_DOUBLE, SQL_C_SBIGINT, SQL_C_CHAR, SQL_C_WCHAR};
    for (const char* text : texts)
    {
        const std::string body = ('-' == text[0]) ? std::string(text + 1) : std::string(text);
        const std::string padded = std::string(('-' == text[0]) ? "-" : "") + std::string(40, '0') + body;
        for (const talvo_int16 cType : cTypes)
        {
            SCOPED_TRACE(std::string(text) + " -> " + std::to_string(cType));
            ConversionFixture fx;
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
            AutoPtr<SqlData> fast = fx.Fixed(*meta, TDWExactNumericType(text, std::strlen(text), true));
            AutoPtr<SqlData> general = fx.Fixed(*meta, TDWExactNumericType(padded.data(), padded.size(), true));
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(cType);
            const Outcome fastOut = fx.Convert(*fast, *cMeta, 64);
            const Outcome generalOut = fx.Convert(*general, *cMeta, 64);
            EXPECT_EQ(generalOut.m_state, fastOut.m_state);
            EXPECT_EQ(generalOut.m_length, fastOut.m_length);
            EXPECT_EQ(generalOut.m_bytes, fastOut.m_bytes);
        }
    }
}

// Values below one, and a zero with a scale, at every room from none to two characters past
// the text, narrow and wide: the whole text wherever it fits with its NUL (".5" in three bytes),
// the lone "0" only where neither it nor one digit after the point does, else the text cut; the
// length is the whole text's in every case.
TEST(SqlNumericToCFunctorTest, ValuesBelowOneFitWheneverTheirTextDoes)
{
    for (const char* number : {"0.5", "-0.5", "0.05", "-0.05", "0.005", "-0.005", "0.000"})
    {
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
        const TDWExactNumericType exact(number, std::strlen(number), true);
        AutoPtr<SqlData> value = fx.Fixed(*meta, exact);
        // A zero's text is its point and scale zeros, as for other values below one.
        const std::string whole = exact.IsZero() ? exact.ToString(false).substr(1) : exact.ToString(false);
        const talvo_int64 length = static_cast<talvo_int64>(whole.size());
        const bool negative = ('-' == whole[0]);
        for (const talvo_int16 cType : {SQL_C_CHAR, SQL_C_WCHAR})
        {
            const talvo_int64 unit = (SQL_C_CHAR == cType) ? 1 : 2;
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(cType);
            if (SQL_C_WCHAR == cType)
            {
                cMeta->SetEncoding(ENC_UTF16_LE);
            }
            for (talvo_int64 room = 0; room <= length + 2; ++room)
            {
                SCOPED_TRACE(std::string(number) + ((1 == unit) ? " narrow" : " wide") + " room " + std::to_string(room));
                const Outcome out = fx.Convert(*value, *cMeta, room * unit);
                EXPECT_TRUE(out.m_guardIntact);
                if (room < 2)
                {
                    // Not even one character and the NUL.
                    EXPECT_EQ("22003", out.m_state);
                    continue;
                }
                std::string text = whole;
                bool loneZero = false;
                if (room <= length)
                {
                    loneZero = exact.IsZero() ? (2 == room) : (room < (negative ? 5 : 4));
                    text = loneZero ? "0" : whole.substr(0, static_cast<size_t>(room - 1));
                }
                EXPECT_EQ((room <= length) ? "01004" : "", out.m_state);
                std::vector<unsigned char> expected = CToSqlFixture::Wide(text, static_cast<int>(unit));
                expected.resize(expected.size() + static_cast<size_t>(unit), 0);
                EXPECT_EQ(expected, std::vector<unsigned char>(out.m_bytes.begin(), out.m_bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())));
                // Cut or not, the length is the whole text's.
                EXPECT_EQ(unit * length, out.m_length);
            }
        }
    }
}

// Text already in the column's form: its scale's digits after the point, no exponent, no
// leading zero but the one of a value below one, not zero.
TEST(SqlNumericToCFunctorTest, CanonicalTextIsTheColumnsOwnForm)
{
    struct Row
    {
        const char* m_text;
        talvo_int64 m_scale;
        bool m_isCanonical;
    };
    const Row rows[] = {
        {"1234.5678", 4, true},   {"-1234.5678", 4, true},  {"0.5000", 4, true},    {"-0.5000", 4, true},
        {"0.0001", 4, true},      {"7", 0, true},           {"-7", 0, true},        {"12345678901234567890123456789012345678", 0, true},
        {"0.12345678901234567890123456789012345678", 38, true},
        {"1.5", 4, false},        {"1.50000", 4, false},    {"0.0000", 4, false},   {"-0.0000", 4, false},
        {"0", 0, false},          {"-0", 0, false},         {"00.5000", 4, false},  {"01.5000", 4, false},
        {".5000", 4, false},      {"-.5000", 4, false},     {"+1.5000", 4, false},  {"1.5e3", 1, false},
        {"1E3", 0, false},        {"1.", 0, false},         {"1.", 1, false},       {"7.0", 0, false},
        {"-", 0, false},          {"", 0, false},           {" 1.5", 1, false},     {"1.5 ", 1, false},
        {"1.a", 1, false},        {"1,5", 1, false},        {"--1", 0, false},      {"1.5", -1, false},
        // Digit runs read eight characters at a time: the point and a stray byte at every place
        // of the first and second word.
        {"1234567.8901", 4, true},   {"12345678.1234", 4, true},  {"123456789012345.1234", 4, true},
        {"12345678.12345678", 8, true}, {"-0.00000000000000000001", 20, true}, {"1234567a.1234", 4, false},
        {"12345678.123a", 4, false}, {"123456789012345a.1234", 4, false}, {"12345678.1234567/", 8, false},
        {"0.000000000000", 12, false}, {"00000000000000001.5", 1, false}, {"1234567890123456:", 0, false},
        // Fractions read as one word from the text's end: bytes next to the digits, and a zero.
        {"0.0000000", 7, false},     {"0.0000001", 7, true},      {"-0.000000", 6, false},     {"-0.000010", 6, true},
        {"123.45:7", 4, false},      {"123.4/67", 4, false},      {"123.\xff" "567", 4, false}, {"123.4\xca" "67", 4, false},
        {"1234567.\xb5", 1, false}, {"1234567.9", 1, true},      {"-123456.1", 1, true},      {"1234.567 ", 4, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_text) + " at scale " + std::to_string(row.m_scale));
        EXPECT_EQ(row.m_isCanonical,
                  NumericTypesConversion::IsCanonicalText(row.m_text, static_cast<talvo_int64>(std::strlen(row.m_text)), row.m_scale));
    }
}

namespace
{
    /// The state of every result posted, in order.
    class StateListener : public IBulkConversionListener
    {
    public:
        void Post(const ConversionResult& in_result) override { m_states.push_back(StateOf(&in_result)); }
        unsigned long& GetRowNumberSource() const override { return m_row; }
        void RegisterRowNumberSource(unsigned long& in_row) override { m_row = in_row; }

        mutable unsigned long m_row = 1;
        std::vector<std::string> m_states;
    };

    /// One row converted by the bulk converter: bytes of the buffer, the length slot, the
    /// states posted, whether the guard after the buffer survived.
    struct BulkOutcome
    {
        std::vector<unsigned char> m_bytes;
        talvo_int64 m_length = 0;
        std::vector<std::string> m_states;
        bool m_guardIntact = true;
        bool operator==(const BulkOutcome& in_other) const
        {
            return (m_bytes == in_other.m_bytes) && (m_length == in_other.m_length) && (m_states == in_other.m_states) &&
                   (m_guardIntact == in_other.m_guardIntact);
        }
    };

    BulkOutcome ConvertRow(ISqlToCBulkConverter& in_converter, const AbstractColumnSegment& in_segment, talvo_int64 in_room)
    {
        std::vector<unsigned char> buffer(static_cast<size_t>(std::max<talvo_int64>(in_room, 0)) + 16, ConversionFixture::GUARD);
        StateListener listener;
        BulkOutcome out;
        try
        {
            in_converter.Convert(in_segment, (in_room < 0) ? nullptr : buffer.data(), std::max<talvo_int64>(in_room, 0), 0,
                                 &out.m_length, 0, listener);
        }
        catch (...)
        {
            listener.m_states.push_back("thrown");
        }
        out.m_states = listener.m_states;
        const size_t room = buffer.size() - 16;
        out.m_bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(room));
        for (size_t i = room; i < buffer.size(); ++i)
        {
            out.m_guardIntact = out.m_guardIntact && (ConversionFixture::GUARD == buffer[i]);
        }
        return out;
    }
}

// Canonical text copied and the value it parses to converted give the same bytes, length and
// records at every room, without a buffer, narrow and wide, for both leading-zero switches and
// both truncate-zero switches; texts that are not canonical go as parsed values, and so do NULLs.
TEST(SqlNumericToCFunctorTest, CanonicalTextsCopiedAsTheirValuesConvert)
{
    const char* const texts[] = {
        "1234.5678",  "-1234.5678", "0.5000",  "-0.5000", "0.5",    "-0.5",   "0.0001", "-0.0001",
        "7",          "-7",         "1.5",     "1.50000", "0.0000", "-0",     "123456789012345678.9012",
        "-99999999999999999999999999999999999999", "0.12345678901234567890123456789012345678",
        "12345678901234.5678",
    };
    const struct
    {
        talvo_int16 m_cType;
        EncodingType m_encoding;
        talvo_int64 m_unit;
    } targets[] = {{SQL_C_CHAR, ENC_UTF8, 1}, {SQL_C_WCHAR, ENC_UTF16_LE, 2}, {SQL_C_WCHAR, ENC_UTF32_BE, 4}};
    for (const char* text : texts)
    {
        const talvo_int64 length = static_cast<talvo_int64>(std::strlen(text));
        const TDWExactNumericType value(text, static_cast<talvo_size_t>(length), true);
        const talvo_int64 scale = value.GetScale();
        const bool canonical = NumericTypesConversion::IsCanonicalText(text, length, scale);
        const AbstractColumnSegment::Pair parsed[] = {{&value, AbstractColumnSegment::PARSED_LENGTH}};
        const AbstractColumnSegment::Pair copied[] = {canonical ? AbstractColumnSegment::Pair{text, length} : parsed[0]};
        const talvo_int64 sizes[] = {static_cast<talvo_int64>(sizeof(value))};
        AbstractColumnSegment strided;
        strided.m_kind = AbstractColumnSegment::KIND_STRIDED;
        strided.m_rowCount = 1;
        strided.m_data = &value;
        strided.m_lengths = sizes;
        AbstractColumnSegment texted;
        texted.m_kind = AbstractColumnSegment::KIND_DECIMAL_TEXTS;
        texted.m_rowCount = 1;
        for (const auto& target : targets)
        {
            for (const bool keepLeadingZero : {false, true})
            {
                for (const bool truncateZero : {false, true})
                {
                    ConversionFixture fx;
                    fx.m_flags.m_keepLeadingZero = keepLeadingZero;
                    fx.m_flags.m_truncateZero = truncateZero;
                    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
                    AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(target.m_cType);
                    cMeta->SetEncoding(target.m_encoding);
                    SqlToCBulkConverter<ExactNumToTextFunctor> converter(*meta, *cMeta, &fx.m_flags);
                    EXPECT_TRUE(converter.TakesDecimalTexts());
                    for (talvo_int64 room = -1; room <= (length + 3) * target.m_unit; ++room)
                    {
                        SCOPED_TRACE(std::string(text) + " unit " + std::to_string(target.m_unit) + " room " + std::to_string(room) +
                                     (keepLeadingZero ? " keep" : "") + (truncateZero ? " truncate" : ""));
                        const BulkOutcome expected = ConvertRow(converter, strided, room);
                        for (const AbstractColumnSegment::Pair* pairs : {copied, parsed})
                        {
                            texted.m_pairs = pairs;
                            EXPECT_EQ(expected, ConvertRow(converter, texted, room));
                        }
                    }
                }
            }
        }
    }
}

// NULL rows of decimal texts get SQL_NULL_DATA like those of every other kind, and a kind the
// converter does not know is refused.
TEST(SqlNumericToCFunctorTest, DecimalTextSegmentsKeepNullsAndRefuseOtherCustomKinds)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DECIMAL);
    AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_CHAR);
    SqlToCBulkConverter<ExactNumToTextFunctor> converter(*meta, *cMeta, &fx.m_flags);
    const AbstractColumnSegment::Pair pairs[] = {{nullptr, AbstractColumnSegment::NULL_LENGTH}, {"2.50", 4}};
    AbstractColumnSegment segment;
    segment.m_kind = AbstractColumnSegment::KIND_DECIMAL_TEXTS;
    segment.m_rowCount = 2;
    segment.m_pairs = pairs;
    char out[2][8] = {"xxxxxxx", "xxxxxxx"};
    talvo_int64 lengths[2] = {0, 0};
    StateListener listener;
    EXPECT_EQ(2u, converter.Convert(segment, out, 8, 8, lengths, sizeof(talvo_int64), listener));
    EXPECT_EQ(SQL_NULL_DATA, lengths[0]);
    EXPECT_STREQ("xxxxxxx", out[0]);
    EXPECT_EQ(4, lengths[1]);
    EXPECT_STREQ("2.50", out[1]);
    EXPECT_EQ(3u, listener.m_row);
    segment.m_kind = AbstractColumnSegment::KIND_DECIMAL_TEXTS + 1;
    EXPECT_ANY_THROW(converter.Convert(segment, out, 8, 8, lengths, sizeof(talvo_int64), listener));
    // Other decimal routines take no texts.
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    EXPECT_FALSE(SqlToCBulkConverter<ExactNumToNumericFunctor>(*meta, *numeric, &fx.m_flags).TakesDecimalTexts());
}

TEST(SqlNumericToCFunctorTest, SwitchesAndStructures)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_NUMERIC);
    AutoPtr<SqlCTypeMetadata> chars = fx.CType(SQL_C_CHAR);
    TDWExactNumericType small("0.05", 4, true);
    AutoPtr<SqlData> value = fx.Fixed(*meta, small);
    fx.m_flags.m_keepLeadingZero = true;
    EXPECT_EQ("0.05", fx.Convert(*value, *chars, 8).Text());
    TDWExactNumericType zero("0.000", 5, true);
    AutoPtr<SqlData> z = fx.Fixed(*meta, zero);
    EXPECT_EQ("0.000", fx.Convert(*z, *chars, 8).Text());
    fx.m_flags.m_truncateZero = true;
    EXPECT_EQ("0", fx.Convert(*z, *chars, 8).Text());

    TDWExactNumericType v("-12.345", 7, true);
    AutoPtr<SqlData> neg = fx.Fixed(*meta, v);
    AutoPtr<SqlCTypeMetadata> numeric = fx.CType(SQL_C_NUMERIC);
    numeric->SetPrecision(5);
    numeric->SetScale(2);
    Outcome out = fx.Convert(*neg, *numeric, 19);
    EXPECT_EQ("01S07", out.m_state);
    SQL_NUMERIC_STRUCT ns;
    std::memcpy(&ns, out.m_bytes.data(), sizeof(ns));
    EXPECT_EQ(5, ns.precision);
    EXPECT_EQ(2, ns.scale);
    EXPECT_EQ(0, ns.sign);
    EXPECT_EQ(0xD2, ns.val[0]);
    EXPECT_EQ(0x04, ns.val[1]);
    numeric->SetPrecision(3);
    EXPECT_EQ("22003", fx.Convert(*neg, *numeric, 19).m_state);

    TDWExactNumericType seconds("12.345678", 9, true);
    AutoPtr<SqlData> sec = fx.Fixed(*meta, seconds);
    AutoPtr<SqlCTypeMetadata> second = fx.CType(SQL_C_INTERVAL_SECOND);
    second->SetPrecision(3);
    Outcome s = fx.Convert(*sec, *second, 28);
    EXPECT_EQ("01S07", s.m_state);
    SQL_INTERVAL_STRUCT is;
    std::memcpy(&is, s.m_bytes.data(), sizeof(is));
    EXPECT_EQ(12u, is.intval.day_second.second);
    EXPECT_EQ(345u, is.intval.day_second.fraction);
}
}  // namespace SqlNumericToCFunctorTestScope
