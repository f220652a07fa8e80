/*
 * Runs ODBCStringConverter through buffer sizing, reading, writing and length checks of wide ODBC
 * text under four SQLWCHAR encodings, then reading of narrow text in Latin-1. The fixture takes
 * the encoding as its parameter and builds wide bytes by hand in Encode, both as input for reads
 * and as the expected result of writes, so the converter is not checked against itself. Writes go
 * mostly into a GuardedBuffer sized to the stated room, whose guards show a write past the end.
 * Refused calls are checked for their diagnostic, error component and message name.
 */
#include "Support/PlatformAbstraction/ODBCStringConverter.h"

#include "common/ConversionTestHelpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using ConversionTest::ByteVector;
using ConversionTest::Bytes;
using ConversionTest::ExpectErrorException;
using ConversionTest::GuardedBuffer;
using ConversionTest::Units;
using ConversionTest::Wide;
using Talvo::Support::EncodingType;
using Talvo::Support::ODBCStringConverter;
using Talvo::Support::talvo_wstring;
namespace TS = Talvo::Support;

namespace
{
    // The same cases run under every SQLWCHAR encoding a driver manager may use.
    class ODBCStringConverterTest : public ::testing::TestWithParam<EncodingType>
    {
    protected:
        // The suite parameter becomes the converter's SQLWCHAR encoding, so m_converter and Encode
        // work in the same encoding within a run.
        ODBCStringConverterTest() : m_converter(GetParam()) {}

        // Bytes in one SQLWCHAR: 2 for either UTF-16 byte order and 4 for anything else, so a
        // parameter added to the suite that is not UTF-16 would be taken as UTF-32.
        size_t Unit() const
        {
            return (TS::ENC_UTF16_LE == GetParam() || TS::ENC_UTF16_BE == GetParam()) ? 2 : 4;
        }

        bool IsBigEndian() const
        {
            return TS::ENC_UTF16_BE == GetParam() || TS::ENC_UTF32_BE == GetParam();
        }

        // SQLWCHAR text of code points, one unit each (all below U+10000), no terminator.
        ByteVector Encode(const std::u32string& in_codePoints) const
        {
            ByteVector bytes;
            for (char32_t c : in_codePoints)
            {
                // No surrogate pairs are formed here. With 2-byte units the bits above the lowest
                // 16 would be dropped, so text with an emoji is built with Wide instead.
                for (size_t i = 0; i < Unit(); ++i)
                {
                    // Big-endian takes the highest byte first, little-endian the lowest. For
                    // U+00E9 in 2-byte units the shifts are 8 then 0, giving 00 E9, or 0 then 8,
                    // giving E9 00.
                    const size_t shift = 8 * (IsBigEndian() ? Unit() - 1 - i : i);
                    bytes.push_back(static_cast<unsigned char>((c >> shift) & 0xFF));
                }
            }
            return bytes;
        }

        ODBCStringConverter m_converter;
    };

    const EncodingType SQLWCHAR_ENCODINGS[] = {
        TS::ENC_UTF16_LE, TS::ENC_UTF32_LE, TS::ENC_UTF16_BE, TS::ENC_UTF32_BE};
}

INSTANTIATE_TEST_SUITE_P(
    SQLWCHAREncodings,
    ODBCStringConverterTest,
    ::testing::ValuesIn(SQLWCHAR_ENCODINGS));

TEST_P(ODBCStringConverterTest, MaxBufferLengthForNarrowText)
{
    // The bound allows two units per narrow character in UTF-16, enough for a surrogate pair, and
    // one in UTF-32. In bytes both come to 4 per character.
    const talvo_int64 factor = (2 == Unit()) ? 2 : 1;
    const char* text = "abcde";
    struct Case
    {
        talvo_int64 length;
        bool inBytes;
        bool addTerminator;
        // Characters the bound must cover: the given length, or 5 for SQL_NTS on "abcde", plus one
        // if a terminator is asked for.
        talvo_int64 characters;
    };
    const Case cases[] = {
        {3, false, false, 3},
        {3, true, false, 3},
        {3, false, true, 4},
        {SQL_NTS, false, false, 5},
        {SQL_NTS, true, true, 6},
        {0, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // For SQL_NTS in bytes with the terminator this gives 6 * 2 * 2 = 24 in UTF-16 and 6 * 1 *
        // 4 = 24 in UTF-32.
        const talvo_int64 expected = c.characters * factor * (c.inBytes ? static_cast<talvo_int64>(Unit()) : 1);
        EXPECT_EQ(expected, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(text, c.length, c.inBytes, c.addTerminator));
    }
    // Sizes in bytes with the terminator stay whole multiples of 4.
    EXPECT_EQ(0, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(text, 2, true, true) % 4);
    // A length no buffer can have saturates instead of wrapping round to a small or negative size.
    const talvo_int64 huge = std::numeric_limits<talvo_int64>::max();
    EXPECT_EQ(huge, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(text, huge, true, true));
    // Here the product overflows, not the terminator: huge / 2 + 1 is 2^62 characters, and 4 bytes
    // for each make 2^64, beyond a signed 64-bit length.
    EXPECT_EQ(huge, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(text, huge / 2 + 1, true, false));

    ExpectErrorException(
        [&] { m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(text, -1, false, false); },
        TS::DIAG_INVALID_STR_OR_BUFFER_LENGTH, TS::ODBC_ERROR, L"InvalidStrOrBuffLen");
    // Sizing refuses a null text even with an explicit length, unlike the conversions, which turn
    // a null buffer into the NULL string.
    ExpectErrorException(
        [&] { m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(nullptr, 3, false, false); },
        TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"InvalidNullParam");
}

TEST_P(ODBCStringConverterTest, ReadsSQLWCHARText)
{
    // "ab", a NUL unit, "c", then the terminator.
    const ByteVector text = Encode(std::u32string(U"ab\0c\0", 5));
    const talvo_int32 unit = static_cast<talvo_int32>(Unit());
    struct Case
    {
        const char* name;
        talvo_int32 length;
        bool inBytes;
        // When false, an explicit length is only an upper limit and the text ends at the first NUL
        // unit. With SQL_NTS the first NUL ends it although the first case passes true.
        bool keepEmbeddedNuls;
        std::u16string expected;
    };
    const Case cases[] = {
        {"SQL_NTS stops at the first NUL unit", SQL_NTS, false, true, u"ab"},
        {"length in units", 2, false, true, u"ab"},
        {"length in bytes", 2 * unit, true, true, u"ab"},
        {"embedded NUL kept", 4, false, true, std::u16string(u"ab\0c", 4)},
        {"embedded NUL ends the text", 4, false, false, u"ab"},
        {"embedded NUL ends the text, bytes", 4 * unit, true, false, u"ab"},
        {"zero length", 0, false, true, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old content makes a call that leaves the output untouched fail, even in the
        // zero-length case, which must give an empty string and not NULL.
        talvo_wstring out(L"previous");
        m_converter.ConvertSQLWCHARCharsToWString(text.data(), c.length, c.inBytes, out, c.keepEmbeddedNuls);
        EXPECT_FALSE(out.IsNull());
        EXPECT_EQ(c.expected, Units(out));
    }

    talvo_wstring out(L"previous");
    m_converter.ConvertSQLWCHARCharsToWString(nullptr, 4, false, out);
    EXPECT_TRUE(out.IsNull()) << "a null buffer gives the NULL string, not the empty one";

    ExpectErrorException(
        [&] { m_converter.ConvertSQLWCHARCharsToWString(text.data(), -1, false, out); },
        TS::DIAG_INVALID_STR_OR_BUFFER_LENGTH, TS::ODBC_ERROR, L"InvalidStrOrBuffLen");
    // A length in bytes must be a whole number of units. The values tried are 1, 3 and 3 for
    // 2-byte units, and 1, 5 and 7 for 4-byte units.
    for (talvo_int32 misaligned : {1, unit + 1, 2 * unit - 1})
    {
        SCOPED_TRACE(misaligned);
        ExpectErrorException(
            [&] { m_converter.ConvertSQLWCHARCharsToWString(text.data(), misaligned, true, out); },
            TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"StrByteAlignErr");
    }
}

// The room counts the NUL but the result does not, and both are in the measure chosen by inBytes.
// In UTF-16, 12 bytes of room take "01234" and its NUL and return 10.
TEST_P(ODBCStringConverterTest, WritesSQLWCHARTextWithTerminator)
{
    const talvo_wstring ten(L"0123456789");
    const talvo_int32 unit = static_cast<talvo_int32>(Unit());
    struct Case
    {
        const char* name;
        talvo_int32 bufferLength;
        bool inBytes;
        talvo_int32 result;
        bool truncated;
        std::u32string written;
    };
    const Case cases[] = {
        {"fits with its NUL", 11, false, 10, false, U"0123456789"},
        {"room in units", 6, false, 5, true, U"01234"},
        {"room in bytes", 6 * unit, true, 5 * unit, true, U"01234"},
        {"room in bytes, not whole units", 6 * unit + 1, true, 5 * unit, true, U"01234"},
        {"room for the NUL only", 1, false, 0, true, U""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffer gets exactly the permitted bytes, so its guards begin where the room ends. In
        // the case of a byte too many, 13 bytes in UTF-16 still hold six units and the odd byte
        // stays unused.
        const size_t room = static_cast<size_t>(c.inBytes ? c.bufferLength : c.bufferLength * unit);
        GuardedBuffer buffer(room);
        // Starts as the opposite of the expected value, so a call that never sets the flag fails
        // in both directions.
        bool truncated = !c.truncated;
        EXPECT_EQ(c.result, m_converter.ConvertWStringToSQLWCHARString(ten, buffer.Data(), c.bufferLength, c.inBytes, truncated));
        EXPECT_EQ(c.truncated, truncated);
        const ByteVector expected = Encode(c.written + std::u32string(1, U'\0'));
        EXPECT_EQ(expected, buffer.Prefix(expected.size()));
        EXPECT_TRUE(buffer.GuardsIntact());
    }

    // Below one unit of room nothing is written, even for the empty string.
    for (talvo_int32 bufferLength : {0, unit - 1})
    {
        // The empty string also reports truncation here, because its NUL has no room.
        for (const talvo_wstring& text : {ten, talvo_wstring::Empty()})
        {
            GuardedBuffer buffer(static_cast<size_t>(bufferLength));
            bool truncated = false;
            EXPECT_EQ(0, m_converter.ConvertWStringToSQLWCHARString(text, buffer.Data(), bufferLength, true, truncated));
            EXPECT_TRUE(truncated);
            EXPECT_TRUE(buffer.GuardsIntact());
        }
    }

    // NULL writes the NUL only and is not truncated.
    GuardedBuffer buffer(4 * Unit());
    bool truncated = true;
    EXPECT_EQ(0, m_converter.ConvertWStringToSQLWCHARString(talvo_wstring(), buffer.Data(), 4, false, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(Encode(std::u32string(1, U'\0')), buffer.Prefix(Unit()));
    // The next byte still has the buffer's 0xEE fill, so the write stopped after one unit although
    // there was room for four.
    EXPECT_EQ(0xEE, buffer.Data()[Unit()]);

    // Negative room other than SQL_NTS is refused when writing too, but as a SUPPORT_ERROR, while
    // a bad length on reading is an ODBC_ERROR.
    ExpectErrorException(
        [&] { m_converter.ConvertWStringToSQLWCHARString(ten, buffer.Data(), -2, false, truncated); },
        TS::DIAG_GENERAL_ERROR, TS::SUPPORT_ERROR, L"ICUBadInputLength");
}

// SQL_NTS as the room makes the converter measure what the buffer holds now, so the buffer must
// contain terminated text before the call.
TEST_P(ODBCStringConverterTest, SQLNTSRoomIsTheTextAlreadyInTheBuffer)
{
    // Five units of old text and its NUL: the room is the five units, the NUL included.
    ByteVector old = Encode(std::u32string(U"vwxyz\0", 6));
    bool truncated = false;
    // Of the five units, four take "abcd" and the fifth the new NUL. The old NUL in the sixth unit
    // is not touched, which is why the expected bytes end in two NULs.
    EXPECT_EQ(4, m_converter.ConvertWStringToSQLWCHARString(talvo_wstring(L"abcdefg"), old.data(), SQL_NTS, false, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(Encode(std::u32string(U"abcd\0\0", 6)), old);
}

TEST_P(ODBCStringConverterTest, NeverSplitsACharacterOfTwoUnits)
{
    // "a", U+1F600, "b": the emoji takes two UTF-16 units and one UTF-32 unit.
    const talvo_wstring text = Wide(u"a\U0001F600b");
    // Three units are just too few in UTF-16, where "a" and the pair leave no place for the NUL,
    // and just enough in UTF-32 for "a", the emoji and the NUL.
    GuardedBuffer buffer(3 * Unit());
    bool truncated = false;
    const talvo_int32 written = m_converter.ConvertWStringToSQLWCHARString(text, buffer.Data(), 3, false, truncated);
    EXPECT_TRUE(truncated);
    if (2 == Unit())
    {
        EXPECT_EQ(1, written) << "the pair does not fit beside the NUL, so it is left out whole";
    }
    else
    {
        EXPECT_EQ(2, written);
    }
    EXPECT_TRUE(buffer.GuardsIntact());

    // Reading back up to the NUL shows that the shortened text is terminated and holds no lone
    // half of the pair.
    talvo_wstring back;
    m_converter.ConvertSQLWCHARCharsToWString(buffer.Data(), SQL_NTS, false, back);
    EXPECT_EQ(2 == Unit() ? std::u16string(u"a") : std::u16string(u"a\U0001F600"), Units(back));
}

TEST_P(ODBCStringConverterTest, LengthAsSQLWCHARString)
{
    const talvo_wstring text = Wide(u"a\u00E9\U0001F600");
    // The first two characters take one unit each and the emoji two in UTF-16, so 4 units or 8
    // bytes. UTF-32 needs 3 units or 12 bytes. The terminator is not counted.
    const talvo_int64 units = (2 == Unit()) ? 4 : 3;
    EXPECT_EQ(units, m_converter.GetLengthAsSQLWCHARString(text, false));
    EXPECT_EQ(units * static_cast<talvo_int64>(Unit()), m_converter.GetLengthAsSQLWCHARString(text, true));
    EXPECT_EQ(0, m_converter.GetLengthAsSQLWCHARString(talvo_wstring(), true));
}

// The result is in bytes without the NUL: three letters give 6 in UTF-16 and 12 in UTF-32.
TEST_P(ODBCStringConverterTest, NulTerminatedLength)
{
    const ByteVector text = Encode(std::u32string(U"abc\0d", 5));
    EXPECT_EQ(3 * Unit(), ODBCStringConverter::GetNullTerminatedSQLWCHARLength(text.data(), GetParam(), Unit()));
    // A unit with zero bytes in it but not all zero does not end the text.
    const ByteVector wide = Encode(U"\u0100" + std::u32string(1, U'\0'));
    // The scan must go unit by unit. In big-endian UTF-16 these bytes are 01 00 00 00, where a
    // search for two zero bytes at any offset would stop at 1 instead of 2.
    EXPECT_EQ(Unit(), ODBCStringConverter::GetNullTerminatedSQLWCHARLength(wide.data(), GetParam(), Unit()));
    EXPECT_EQ(0u, ODBCStringConverter::GetNullTerminatedSQLWCHARLength(nullptr, GetParam(), Unit()));
}

TEST(ODBCStringConverterNarrowTest, ReadsSQLCHARTextInItsEncoding)
{
    ODBCStringConverter converter(TS::ENC_UTF16_LE);
    // 0xE9 followed by a zero byte is valid Latin-1 but not valid UTF-8, so decoding with the
    // wrong encoding would show in the result.
    const ByteVector latin1 = Bytes({0x61, 0xE9, 0x00, 0x62, 0x00});
    struct Case
    {
        const char* name;
        talvo_int32 length;
        bool keepEmbeddedNuls;
        std::u16string expected;
    };
    const Case cases[] = {
        {"SQL_NTS", SQL_NTS, false, u"a\u00E9"},
        {"explicit length keeps the NUL", 4, true, std::u16string(u"a\u00E9\0b", 4)},
        {"explicit length stops at the NUL", 4, false, u"a\u00E9"},
        {"zero length", 0, false, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as the NULL string, so the zero-length case passes only if the call really
        // assigns an empty one.
        talvo_wstring out;
        converter.ConvertSQLCHARCharsToWString(latin1.data(), TS::ENC_LATIN1, c.length, c.keepEmbeddedNuls, out);
        EXPECT_FALSE(out.IsNull());
        EXPECT_EQ(c.expected, Units(out));
    }

    talvo_wstring out(L"x");
    converter.ConvertSQLCHARCharsToWString(nullptr, TS::ENC_LATIN1, 3, false, out);
    EXPECT_TRUE(out.IsNull());
    ExpectErrorException(
        [&] { converter.ConvertSQLCHARCharsToWString(latin1.data(), TS::ENC_LATIN1, -2, false, out); },
        TS::DIAG_INVALID_STR_OR_BUFFER_LENGTH, TS::ODBC_ERROR, L"InvalidStrOrBuffLen");
}

TEST(ODBCStringConverterNarrowTest, DefaultsToTheDriverManagerEncoding)
{
    // The encoding is a static shared by the whole process. It is put back before the checks, so a
    // failed check cannot leave it changed for other tests.
    const EncodingType saved = talvo_wstring::s_driverManagerEncoding;
    talvo_wstring::SetDriverManagerEncoding(TS::ENC_UTF32_LE);
    // The default constructor picks up the encoding at this moment. The converter must keep its
    // own copy, as the static is restored before it is asked.
    ODBCStringConverter converter;
    talvo_wstring::SetDriverManagerEncoding(saved);
    EXPECT_EQ(TS::ENC_UTF32_LE, converter.GetSQLWCHAREncoding());
    EXPECT_EQ(4, converter.GetLengthAsSQLWCHARString(talvo_wstring(L"a"), true));
}
