// Text into SQL_C_CHAR and SQL_C_WCHAR: the choice by encodings, the byte copy, the compiled
// transcoder and the stream converter, checked against ICU for every pair the driver optimizes.

#include "../ConversionTestSupport.h"
#include "common/LongTextSamples.h"

#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharacterConversions.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <unicode/ucnv.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Names the converter by trying the known classes in turn. Any other class falls through to
    // "optimized", so a new converter family needs its own line before the last return or the
    // tests will take it for a compiled transcoder.
    std::string KindOf(ISqlToCConverter* in_converter)
    {
        if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<1>>*>(in_converter)) return "ident1";
        if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<2>>*>(in_converter)) return "ident2";
        if (dynamic_cast<KivSqlToCConverter<CharToCharIdentEncCvtFunctor<4>>*>(in_converter)) return "ident4";
        if (dynamic_cast<KivSqlToCConverter<CharToFromWCharCvtFunctor>*>(in_converter)) return "generic";
        return "optimized";
    }

    /// Text in in_encoding, converted from UTF-8 by ICU.
    std::string Encode(const std::string& in_utf8, EncodingType in_encoding)
    {
        // ICU calls do nothing when the status they are given already holds a failure, so it has
        // to start at zero.
        UErrorCode status = U_ZERO_ERROR;
        // Four output bytes for each input byte cover the worst case, ASCII into UTF-32, and the
        // extra eight leave room for a terminator.
        std::vector<char> out(in_utf8.size() * 4 + 8);
        const int32_t n = ucnv_convert(EncodingInfo::GetEncodingName(in_encoding), "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                       in_utf8.data(), static_cast<int32_t>(in_utf8.size()), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        // The explicit length is needed because UTF-16 and UTF-32 text contains zero bytes that
        // would otherwise end the string early.
        return std::string(out.data(), n);
    }

    // Keeps the metadata and the value alive together for the length of a conversion. Members are
    // destroyed in reverse order, so the value goes before the metadata it was built from.
    struct TextCase
    {
        AutoPtr<SqlTypeMetadata> m_sql;
        AutoPtr<SqlCTypeMetadata> m_c;
        AutoPtr<SqlData> m_value;
    };

    /// A pair of encodings and the kind of converter it gets.
    struct Route
    {
        EncodingType m_source;
        EncodingType m_target;
        const char* m_kind;
    };

    TextCase MakeCase(ConversionFixture& fx, EncodingType in_source, EncodingType in_target, const std::string& in_bytes)
    {
        TextCase c;
        c.m_sql = fx.SqlType(SQL_VARCHAR);
        // The encoding is set before the value is built from this metadata, and the bytes passed
        // in must already be in that encoding.
        c.m_sql->SetEncoding(in_source);
        c.m_c = fx.CType(SQL_C_CHAR);
        c.m_c->SetEncoding(in_target);
        c.m_value = fx.Text(*c.m_sql, in_bytes);
        return c;
    }
}

// Asks the builder for a converter without converting anything. ASCII into latin1 or UTF-8 is a
// plain copy, because each ASCII byte means the same there; the way back is not, since latin1
// bytes above 0x7F have no ASCII form.
TEST(CharacterConversionsTest, TheConverterIsChosenByTheTwoEncodings)
{
    const Route cases[] = {
        { ENC_UTF8, ENC_UTF8, "ident1" }, { ENC_UTF16_LE, ENC_UTF16_LE, "ident2" }, { ENC_UTF32_LE, ENC_UTF32_LE, "ident4" },
        { ENC_CP1252, ENC_IBM_5348, "ident1" }, { ENC_IBM_5348, ENC_CP1252, "ident1" }, { ENC_US_ASCII, ENC_LATIN1, "ident1" },
        { ENC_US_ASCII, ENC_UTF8, "ident1" }, { ENC_US_ASCII, ENC_UTF16_LE, "generic" }, { ENC_LATIN1, ENC_US_ASCII, "generic" },
        { ENC_UTF8, ENC_UTF16_LE, "optimized" }, { ENC_UTF8, ENC_UTF32_BE, "optimized" }, { ENC_IBM_5348, ENC_UTF8, "optimized" },
        { ENC_UTF16_LE, ENC_UTF32_LE, "generic" }, { ENC_UTF16_LE, ENC_UTF16_BE, "generic" }, { ENC_US_ASCII, 200, "generic" },
        // Multi-byte code pages go through ICU, which checks their bytes, even when equal.
        { ENC_CESU8, ENC_CESU8, "generic" },
    };
    for (const Route& c : cases)
    {
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> sql = fx.SqlType(SQL_WVARCHAR);
        sql->SetEncoding(c.m_source);
        AutoPtr<SqlCTypeMetadata> target = fx.CType(SQL_C_WCHAR);
        target->SetEncoding(c.m_target);
        AutoPtr<ISqlToCConverter> converter = SqlToCIdentCharCvtBuilder(*sql, *target, nullptr);
        EXPECT_EQ(c.m_kind, KindOf(converter.Get())) << c.m_source << " -> " << c.m_target;
    }
}

// The capacity includes a terminator of one code unit. What remains is filled in whole units even
// if that splits a character, so "hello" in 5 bytes gives "hell" and a terminator.
TEST(CharacterConversionsTest, ByteCopyFillsTheBufferInWholeCodeUnits)
{
    struct Case
    {
        EncodingType m_encoding;
        std::string m_text;
        talvo_int64 m_capacity;
        std::string m_written;  // bytes before the terminator
        const char* m_state;
    };
    // The length 6 is spelled out because the text contains zero bytes.
    const std::string smile16 = std::string("a\0\x3D\xD8\x00\xDE", 6);  // a, U+1F600 as a surrogate pair
    const Case cases[] = {
        { ENC_UTF8, "hello", 6, "hello", "" },
        { ENC_UTF8, "hello", 5, "hell", "01004" },
        { ENC_UTF8, "a\xC3\xA9", 3, "a\xC3", "01004" },            // half of é
        { ENC_UTF8, "a\xE2\x82\xAC", 4, "a\xE2\x82", "01004" },    // two bytes of €
        { ENC_UTF8, "a\xE2\x82\xAC", 5, "a\xE2\x82\xAC", "" },
        // The lead of a surrogate pair, and never half a code unit.
        { ENC_UTF16_LE, smile16, 6, std::string("a\0\x3D\xD8", 4), "01004" },
        { ENC_UTF16_LE, smile16, 7, std::string("a\0\x3D\xD8", 4), "01004" },
        { ENC_UTF8, "hello", 0, "", "01004" },
    };
    for (const Case& c : cases)
    {
        ConversionFixture fx;
        TextCase tc = MakeCase(fx, c.m_encoding, c.m_encoding, c.m_text);
        Outcome out = fx.Convert(*tc.m_value, *tc.m_c, c.m_capacity);
        SCOPED_TRACE(c.m_capacity);
        EXPECT_EQ(c.m_state, out.m_state);
        // The reported length is that of the complete value in bytes, without a terminator,
        // whether or not the copy was cut.
        EXPECT_EQ(static_cast<talvo_int64>(c.m_text.size()), out.m_length);
        EXPECT_TRUE(out.m_guardIntact);
        // UTF-8 has one-byte units and UTF-16 two-byte units, which sets both the size of the
        // terminator and the smallest buffer that can hold one.
        const size_t width = ConversionBufferFill::UnitWidth(c.m_encoding);
        // A buffer smaller than one unit cannot even take the terminator, so for capacity 0 the
        // state, length and guard are the whole check.
        if (c.m_capacity >= static_cast<talvo_int64>(width))
        {
            EXPECT_EQ(c.m_written, std::string(out.m_bytes.begin(), out.m_bytes.begin() + c.m_written.size()));
            EXPECT_EQ(std::string(width, '\0'), std::string(out.m_bytes.begin() + c.m_written.size(), out.m_bytes.begin() + c.m_written.size() + width));
        }
    }
}

// Same filling rule as the byte copy, but here the output length differs from the input length, so
// the converter has to go on counting after the buffer is full. The reported length is 10 at every
// capacity.
TEST(CharacterConversionsTest, TranscoderFillsTheBufferAndCountsTheRest)
{
    struct Case
    {
        talvo_int64 m_capacity;
        talvo_int64 m_written;
        const char* m_state;
    };
    // "héllo": 6 bytes of UTF-8, 10 bytes of UTF-16.
    const Case cases[] = { { 12, 10, "" }, { 11, 8, "01004" }, { 8, 6, "01004" }, { 2, 0, "01004" }, { 1, 0, "01004" }, { 0, 0, "01004" } };
    for (const Case& c : cases)
    {
        ConversionFixture fx;
        TextCase tc = MakeCase(fx, ENC_UTF8, ENC_UTF16_LE, "h\xC3\xA9llo");
        Outcome out = fx.Convert(*tc.m_value, *tc.m_c, c.m_capacity);
        SCOPED_TRACE(c.m_capacity);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(10, out.m_length);
        EXPECT_TRUE(out.m_guardIntact);
        if (c.m_capacity >= 2)
        {
            EXPECT_EQ(Encode("h\xC3\xA9llo", ENC_UTF16_LE).substr(0, c.m_written), std::string(out.m_bytes.begin(), out.m_bytes.begin() + c.m_written));
            EXPECT_EQ(0, out.m_bytes[c.m_written]);
            EXPECT_EQ(0, out.m_bytes[c.m_written + 1]);
        }
    }
    ConversionFixture fx;
    TextCase tc = MakeCase(fx, ENC_UTF8, ENC_UTF16_LE, "h\xC3\xA9llo");
    // A capacity of -1 asks for the length alone: 10 is still reported, but with no truncation
    // state, unlike a capacity of 0.
    Outcome noBuffer = fx.Convert(*tc.m_value, *tc.m_c, -1);
    EXPECT_EQ("", noBuffer.m_state);
    EXPECT_EQ(10, noBuffer.m_length);
}

// ICU encodes one sample into the source encoding for the input and into the target encoding for
// the expected output, so the compiled transcoder is compared with an independent result, byte for
// byte.
TEST(CharacterConversionsTest, EveryOptimizedPairAgreesWithIcu)
{
    const EncodingType unicode[] = { ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE };
    const EncodingType pairs[][2] = {
        { ENC_UTF8, ENC_UTF16_LE }, { ENC_UTF8, ENC_UTF16_BE }, { ENC_UTF8, ENC_UTF32_LE }, { ENC_UTF8, ENC_UTF32_BE },
        { ENC_UTF8, ENC_LATIN1 }, { ENC_UTF8, ENC_CP1252 }, { ENC_UTF8, ENC_IBM_5348 },
        { ENC_UTF16_LE, ENC_UTF8 }, { ENC_UTF16_LE, ENC_LATIN1 }, { ENC_UTF16_LE, ENC_CP1252 }, { ENC_UTF16_LE, ENC_IBM_5348 },
        { ENC_UTF16_BE, ENC_UTF8 }, { ENC_UTF16_BE, ENC_LATIN1 }, { ENC_UTF16_BE, ENC_CP1252 }, { ENC_UTF16_BE, ENC_IBM_5348 },
        { ENC_LATIN1, ENC_UTF8 }, { ENC_LATIN1, ENC_UTF16_LE }, { ENC_LATIN1, ENC_UTF16_BE }, { ENC_LATIN1, ENC_UTF32_LE },
        { ENC_LATIN1, ENC_UTF32_BE }, { ENC_LATIN1, ENC_CP1252 }, { ENC_LATIN1, ENC_IBM_5348 },
        { ENC_CP1252, ENC_UTF8 }, { ENC_CP1252, ENC_UTF16_LE }, { ENC_CP1252, ENC_UTF16_BE }, { ENC_CP1252, ENC_LATIN1 },
        { ENC_IBM_5348, ENC_UTF8 }, { ENC_IBM_5348, ENC_UTF16_LE }, { ENC_IBM_5348, ENC_UTF16_BE }, { ENC_IBM_5348, ENC_LATIN1 },
    };
    auto isUnicode = [&](EncodingType e) { return std::find(std::begin(unicode), std::end(unicode), e) != std::end(unicode); };
    for (const auto& pair : pairs)
    {
        const EncodingType s = pair[0];
        const EncodingType t = pair[1];
        // Characters both sides can hold: ASCII and é always, € without latin1, the rest Unicode only.
        std::string text = "Az 09~\xC3\xA9\xC3\xBF";
        if ((ENC_LATIN1 != s) && (ENC_LATIN1 != t)) text += "\xE2\x82\xAC";
        // U+4E2D takes three bytes in UTF-8, and U+1F600 takes four there and a surrogate pair in
        // UTF-16, so the longer sequences are covered too.
        if (isUnicode(s) && isUnicode(t)) text += "\xE4\xB8\xAD\xF0\x9F\x98\x80";
        ConversionFixture fx;
        TextCase tc = MakeCase(fx, s, t, Encode(text, s));
        AutoPtr<ISqlToCConverter> converter = SqlToCIdentCharCvtBuilder(*tc.m_sql, *tc.m_c, nullptr);
        // Without this check a pair that fell back to the ICU route would still pass the
        // comparison below, and the transcoder would go untested.
        EXPECT_EQ("optimized", KindOf(converter.Get()));
        const std::string expected = Encode(text, t);
        // Ample for the longest case: 11 characters in UTF-32 take 44 bytes plus 4 for the
        // terminator.
        Outcome out = fx.Convert(*tc.m_value, *tc.m_c, 256);
        SCOPED_TRACE(std::to_string(s) + " -> " + std::to_string(t));
        EXPECT_EQ("", out.m_state);
        EXPECT_EQ(static_cast<talvo_int64>(expected.size()), out.m_length);
        EXPECT_EQ(expected, std::string(out.m_bytes.begin(), out.m_bytes.begin() + expected.size()));
    }
}

// Separates two kinds of bad text. A valid character that the target cannot hold raises an error
// on both the compiled and the stream route, while bytes that are not valid UTF-8 are replaced and
// the conversion goes on.
TEST(CharacterConversionsTest, UnmappableCharactersAreReportedNotReplaced)
{
    ConversionFixture fx;
    TextCase chinese = MakeCase(fx, ENC_UTF8, ENC_LATIN1, "a\xE4\xB8\xAD");
    // The exception is caught by hand so that its state and message keys can be compared.
    try
    {
        fx.Convert(*chinese.m_value, *chinese.m_c, 16);
        // Reached only if the conversion returns normally; without it the missing error would go
        // unnoticed.
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ("ICUBadInputErr", Narrow(e.GetMessageKeyOrText()));
    }
    // The stream converter path refuses as well.
    TextCase ascii = MakeCase(fx, ENC_LATIN1, ENC_US_ASCII, "a\xE9");
    EXPECT_THROW(fx.Convert(*ascii.m_value, *ascii.m_c, 16), ErrorException);
    // Malformed UTF-8 reads as U+FFFD.
    TextCase broken = MakeCase(fx, ENC_UTF8, ENC_UTF16_LE, "a\xFF");
    Outcome out = fx.Convert(*broken.m_value, *broken.m_c, 16);
    // The byte 0xFF never occurs in UTF-8. Its replacement U+FFFD is stored low byte first as FD
    // FF, followed by a two-byte terminator.
    EXPECT_EQ(std::string("a\0\xFD\xFF\0\0", 6), std::string(out.m_bytes.begin(), out.m_bytes.begin() + 6));
}

// Both encodings are Unicode, but this pair has no compiled transcoder. Six characters take 24
// bytes in UTF-32, so 28 bytes hold them and the terminator exactly.
TEST(CharacterConversionsTest, StreamConverterPathTruncatesAndReportsTheFullLength)
{
    ConversionFixture fx;
    TextCase tc = MakeCase(fx, ENC_UTF16_LE, ENC_UTF32_LE, Encode("abcdef", ENC_UTF16_LE));
    Outcome whole = fx.Convert(*tc.m_value, *tc.m_c, 28);
    EXPECT_EQ("", whole.m_state);
    EXPECT_EQ(24, whole.m_length);
    EXPECT_EQ(Encode("abcdef", ENC_UTF32_LE), std::string(whole.m_bytes.begin(), whole.m_bytes.begin() + 24));
    // Of 14 bytes, 4 go to the terminator and the other 10 hold two whole characters. The last 2
    // bytes cannot hold a unit, so 12 bytes are compared.
    Outcome cut = fx.Convert(*tc.m_value, *tc.m_c, 14);
    EXPECT_EQ("01004", cut.m_state);
    EXPECT_EQ(24, cut.m_length);
    EXPECT_TRUE(cut.m_guardIntact);
    EXPECT_EQ(Encode("ab", ENC_UTF32_LE) + std::string(4, '\0'), std::string(cut.m_bytes.begin(), cut.m_bytes.begin() + 12));
}

// The converter is created while the metadata says 100 bytes and is then run on a buffer of 4. It
// has to take the capacity from the target at each call; relying on the length seen at creation
// would write past the end.
TEST(CharacterConversionsTest, AReusedConverterStaysInsideASmallerRebinding)
{
    ConversionFixture fx;
    TextCase tc = MakeCase(fx, ENC_UTF8, ENC_UTF8, "a long enough value");
    tc.m_c->SetBufferLength(100);
    SqlCData target(fx.m_cTypeFactory, *tc.m_c);
    AutoPtr<ISqlToCConverter> converter = fx.m_converterFactory.CreateNewSqlToCConverter(*tc.m_value, target, &fx.m_listener);
    Outcome small = fx.Run(*converter, *tc.m_value, target, *tc.m_c, 4);
    EXPECT_EQ("01004", small.m_state);
    EXPECT_TRUE(small.m_guardIntact);
    // Three characters and the terminator fill the 4 bytes.
    EXPECT_EQ("a l", small.Text());
}

// Crosses each long sample with each route and buffer size, so that cuts fall at many places,
// including inside a character. The expected result is worked out from sizes alone and is the same
// rule for the copy, the transcoder and the stream converter.
TEST(CharacterConversionsTest, LongTextFillsTheBufferInWholeCodeUnitsOnEveryRoute)
{
    const Route routes[] = {
        { ENC_UTF8, ENC_UTF8, "ident1" }, { ENC_UTF16_LE, ENC_UTF16_LE, "ident2" },
        { ENC_UTF8, ENC_UTF16_LE, "optimized" }, { ENC_UTF16_LE, ENC_UTF8, "optimized" },
        { ENC_UTF32_LE, ENC_UTF16_LE, "generic" }, { ENC_UTF32_LE, ENC_UTF8, "generic" },
    };
    for (const LongText::Sample& sample : LongText::Samples())
    {
        const std::string utf8 = LongText::Utf8(sample.text);
        for (const Route& route : routes)
        {
            const std::string source =
                (ENC_UTF8 == route.m_source) ? utf8 : Encode(utf8, route.m_source);
            // The routes target UTF-8 or UTF-16 little-endian only; a route to another encoding
            // would need its own branch here.
            const std::string expected =
                (ENC_UTF8 == route.m_target) ? utf8 : LongText::Utf16(sample.text);
            const talvo_int64 unit = ConversionBufferFill::UnitWidth(route.m_target);
            ConversionFixture fx;
            TextCase tc = MakeCase(fx, route.m_source, route.m_target, source);
            AutoPtr<ISqlToCConverter> chosen =
                SqlToCIdentCharCvtBuilder(*tc.m_sql, *tc.m_c, nullptr);
            // Stops the test if a pair no longer takes the named route, since the checks below
            // would then cover a different converter.
            ASSERT_EQ(route.m_kind, KindOf(chosen.Get()));
            for (const size_t bufferSize : LongText::BufferSizes())
            {
                SCOPED_TRACE(std::string(sample.name) + ", " + route.m_kind + " " +
                             std::to_string(route.m_source) + " -> " +
                             std::to_string(route.m_target) + ", a buffer of " +
                             std::to_string(bufferSize));
                const talvo_int64 capacity = static_cast<talvo_int64>(bufferSize);
                const talvo_int64 length = static_cast<talvo_int64>(expected.size());
                // All that fits before the terminator, a character cut or not.
                const talvo_int64 written = std::min(length, (capacity - unit) / unit * unit);
                Outcome out = fx.Convert(*tc.m_value, *tc.m_c, capacity);
                EXPECT_EQ((written < length) ? "01004" : "", out.m_state);
                EXPECT_EQ(length, out.m_length);
                EXPECT_TRUE(out.m_guardIntact);
                const std::string bytes(out.m_bytes.begin(), out.m_bytes.end());
                // Comparing inside a boolean keeps a failure short: the trace names the case, and
                // the long strings are not printed.
                EXPECT_TRUE(expected.compare(0, written, bytes, 0, written) == 0);
                EXPECT_EQ(std::string(unit, '\0'), bytes.substr(written, unit));
            }
        }
    }
}
