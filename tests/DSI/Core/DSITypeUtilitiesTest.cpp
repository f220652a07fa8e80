// Hex text of bytes and writing binary, character and wide-character values into typed buffers
// whole or in pieces.

#include "DSI/Core/DSITypeUtilities.h"

#include "DSI/Core/DSIResultTypes.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace DSITypeUtilitiesTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    /// Key and parameters of an error in one text.
    std::string Describe(const ErrorException& in_error)
    {
        std::string text = Narrow(in_error.GetMessageKeyOrText());
        for (const LocalizableString& parameter : in_error.GetMessageParams())
        {
            text += "|" + Narrow(parameter.GetText());
        }
        return text;
    }

    /// Character, wide-character and binary values over the platform's converters; the narrow
    /// values are UTF-8, the wide ones UTF-16LE or UTF-32LE.
    class DSITypeUtilitiesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The platform comes up before the type utilities and the metadata factories and is
            // shut down after them in TearDown.
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            // Installs the process-wide instance that DeleteInstance removes in TearDown. The two
            // calls must stay paired, or one test's instance would carry over to the next.
            SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
            // Both factories use UTF-8 for narrow text and differ in the wide encoding, which lets
            // one test write the same text as 2-byte and as 4-byte units.
            m_utf16Factory.reset(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
            m_utf32Factory.reset(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF32_LE));
        }

        void TearDown() override
        {
            // Values go before metadata because each value was constructed from a reference to its
            // metadata object.
            m_values.clear();
            m_metadata.clear();
            m_utf16Factory.reset();
            m_utf32Factory.reset();
            SqlDataTypeUtilitiesSingleton::DeleteInstance();
            Platform::UninitializePlatform();
        }

        // Creates an empty value of the given SQL type, in UTF-16LE for wide types unless another
        // factory is passed. The fixture owns it, and the returned reference survives later calls:
        // the vector may move its pointers, but the value itself stays where it is.
        SqlData& MakeValue(talvo_int16 in_sqlType, SqlTypeMetadataFactory* in_factory = nullptr)
        {
            SqlTypeMetadataFactory& factory = (nullptr != in_factory) ? *in_factory : *m_utf16Factory;
            // Stored before the value is made, since the value's constructor takes the metadata by
            // reference and needs it to live at least as long.
            m_metadata.emplace_back(factory.CreateNewSqlTypeMetadata(in_sqlType).Detach());
            m_values.emplace_back(new SqlVarLengthOwnedType(*m_metadata.back()));
            return *m_values.back();
        }

        // Takes the length from the value and not from a terminator, so zero bytes inside wide
        // text survive: "a" in UTF-16LE is 61 00.
        static std::string Bytes(SqlData& in_value)
        {
            return std::string(static_cast<const char*>(in_value.GetBuffer()), in_value.GetLength());
        }

        /// The value read into io_value in pieces of in_maxSize bytes, each at the offset where
        /// the last ended, joined; every piece but the last must be full.
        static std::string JoinPieces(const std::string& in_source, EncodingType in_encoding,
                                      SqlData& io_value, talvo_int64 in_maxSize)
        {
            std::string joined;
            bool more = true;
            // The bound of 100 turns a call that keeps announcing more data into a failed
            // expectation instead of an endless loop.
            for (int pieces = 0; more && (pieces < 100); ++pieces)
            {
                // Offsets count bytes of the converted output, not of the source, so the length
                // joined so far is exactly where the next piece starts.
                const talvo_int64 offset = static_cast<talvo_int64>(joined.size());
                more = DSITypeUtilities::OutputConvertedStringData(
                    in_source.data(), in_source.size(), in_encoding, &io_value, offset, in_maxSize);
                const talvo_uint32 length = io_value.GetLength();
                // A short piece is allowed only at the end. With 21 bytes of output and pieces of
                // 9, the lengths must be 9, 9 and 3.
                EXPECT_TRUE(!more || (static_cast<talvo_uint32>(in_maxSize) == length))
                    << length << " bytes at " << offset;
                joined += Bytes(io_value);
            }
            EXPECT_FALSE(more) << "no end after 100 pieces";
            return joined;
        }

        std::unique_ptr<SqlTypeMetadataFactory> m_utf16Factory;
        std::unique_ptr<SqlTypeMetadataFactory> m_utf32Factory;
        // Declared before m_values, so that default destruction also frees the values first.
        std::vector<std::unique_ptr<SqlTypeMetadata>> m_metadata;
        std::vector<std::unique_ptr<SqlData>> m_values;
    };

    /// Text as UTF-16LE bytes.
    std::string Utf16Bytes(const std::u16string& in_text)
    {
        std::string bytes;
        for (char16_t unit : in_text)
        {
            // Splits by value, low byte first, so the result is little-endian on any host: U+00E9
            // becomes E9 00, and a character outside the basic plane becomes its two surrogates in
            // order.
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
}

TEST(DSITypeUtilitiesHexTest, BinaryToHexWritesTwoUpperCaseDigitsPerByteAndNoTerminator)
{
    const unsigned char bytes[] = { 0x00, 0xAB, 0x7F, 0x10 };
    char out[10];
    // The filler exposes stray writes: 4 bytes give 8 digits, and the last two places must still
    // be '#', which also rules out a terminating zero.
    std::memset(out, '#', sizeof(out));
    DSITypeUtilities::BinaryToHexString(bytes, sizeof(bytes), out);
    EXPECT_EQ("00AB7F10##", std::string(out, sizeof(out)));
}

TEST(DSITypeUtilitiesHexTest, HexToBinaryTakesEitherCase)
{
    unsigned char out[3] = { 0x55, 0x55, 0x55 };
    // The length counts hex digits, so 4 digits fill 2 bytes and the third byte has to keep its
    // 0x55.
    DSITypeUtilities::HexStringToBinary("0aFf", 4, out);
    EXPECT_EQ(0x0A, out[0]);
    EXPECT_EQ(0xFF, out[1]);
    EXPECT_EQ(0x55, out[2]);
}

TEST(DSITypeUtilitiesHexTest, HexToBinaryRefusesOddLengthsAndNonDigits)
{
    struct Case
    {
        const char* m_hex;
        const char* m_error;
        /// The output afterwards: bytes of earlier pairs are written, the rest untouched.
        std::vector<unsigned char> m_out;
    };
    // An odd length is refused before anything is written: "abc" leaves even the valid pair "ab"
    // unconverted. A bad digit is found while converting, in either half of a pair, and is named
    // in its original case. In "1F0 " the first pair is already stored as 0x1F when the blank
    // stops the second.
    const Case cases[] = {
        { "abc", "DSIHexToBinaryConversionOddLengthError", { 0x55, 0x55 } },
        { "0G", "DSIHexToBinaryConversionInvalidCharacterError|G", { 0x55, 0x55 } },
        { "g0", "DSIHexToBinaryConversionInvalidCharacterError|g", { 0x55, 0x55 } },
        { "1F0 ", "DSIHexToBinaryConversionInvalidCharacterError| ", { 0x1F, 0x55 } },
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_hex);
        std::vector<unsigned char> out(2, 0x55);
        try
        {
            DSITypeUtilities::HexStringToBinary(test.m_hex, std::strlen(test.m_hex), out.data());
            ADD_FAILURE() << "no error";
        }
        catch (const DSIException& error)
        {
            EXPECT_EQ(test.m_error, Describe(error));
            EXPECT_EQ(DSI_ERROR, error.GetComponentId());
        }
        EXPECT_EQ(test.m_out, out);
    }
}

TEST_F(DSITypeUtilitiesTest, BinaryDataIsWrittenInPieces)
{
    const std::string data = "0123456789";
    struct Case
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        const char* m_expected;
        bool m_more;
    };
    // The result says whether bytes remain after the piece. From offset 4, a size of 3 leaves
    // "789" and gives true, while a size of 6 ends exactly at the end and gives false. A size of 0
    // writes nothing but still reports the rest. An offset equal to the length, here 10, is valid
    // and yields an empty last piece.
    const Case cases[] = {
        { 4, 3, "456", true },
        { 4, 6, "456789", false },
        { 4, RETRIEVE_ALL_DATA, "456789", false },
        { 0, 10, "0123456789", false },
        { 0, 9, "012345678", true },
        { 0, 0, "", true },
        { 10, RETRIEVE_ALL_DATA, "", false },
    };
    SqlData& value = MakeValue(SQL_VARBINARY);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_offset) + "/" + std::to_string(test.m_maxSize));
        // Set to null first, so the output has to clear the flag itself, even when the piece is
        // empty.
        value.SetNull(true);
        EXPECT_EQ(test.m_more,
                  DSITypeUtilities::OutputVarBinaryData(data.data(), data.size(), &value, test.m_offset, test.m_maxSize));
        EXPECT_FALSE(value.IsNull());
        EXPECT_EQ(test.m_expected, Bytes(value));

        // A narrow string is handed out byte for byte the same way.
        value.SetNull(true);
        EXPECT_EQ(test.m_more, DSITypeUtilities::OutputVarCharStringData(data, &value, test.m_offset, test.m_maxSize));
        EXPECT_EQ(test.m_expected, Bytes(value));
    }
}

TEST_F(DSITypeUtilitiesTest, NullBinaryDataMakesTheValueNull)
{
    SqlData& value = MakeValue(SQL_VARBINARY);
    // A null pointer decides by itself: the length of 5 is ignored, the value becomes null and no
    // more data is announced.
    EXPECT_FALSE(DSITypeUtilities::OutputVarBinaryData(nullptr, 5, &value, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(value.IsNull());
}

TEST_F(DSITypeUtilitiesTest, OffsetOutsideTheBinaryValueIsRefused)
{
    // Copying from past the caller's bytes would read memory that is not the value's.
    SqlData& value = MakeValue(SQL_VARBINARY);
    const char data[4] = { 1, 2, 3, 4 };
    // 5 is the first offset refused for 4 bytes; an offset of 4 would be the valid empty piece at
    // the end.
    EXPECT_THROW(DSITypeUtilities::OutputVarBinaryData(data, 4, &value, 5, RETRIEVE_ALL_DATA), std::runtime_error);
    EXPECT_THROW(DSITypeUtilities::OutputVarBinaryData(data, 4, &value, -1, RETRIEVE_ALL_DATA), std::runtime_error);
    EXPECT_THROW(DSITypeUtilities::OutputVarBinaryData(data, 4, nullptr, 0, RETRIEVE_ALL_DATA), std::runtime_error);
}

TEST_F(DSITypeUtilitiesTest, SameEncodingPiecesEndOnCodeUnits)
{
    const std::string utf16 = Utf16Bytes(u"abcde");
    struct Case
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        talvo_uint32 m_length;
        bool m_more;
    };
    // The source is 10 bytes long. A size of 5 is cut to 4 so that no 2-byte unit is split, from
    // offset 0 as well as from offset 2. Sizes that are already even are used in full, and the
    // last two rows read to the end.
    const Case cases[] = {
        { 0, 5, 4, true },
        { 0, 4, 4, true },
        { 2, 5, 4, true },
        { 4, 6, 6, false },
        { 4, RETRIEVE_ALL_DATA, 6, false },
        { 10, RETRIEVE_ALL_DATA, 0, false },
    };
    SqlData& value = MakeValue(SQL_WVARCHAR);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_offset) + "/" + std::to_string(test.m_maxSize));
        EXPECT_EQ(test.m_more, DSITypeUtilities::OutputConvertedStringData(
                                   utf16.data(), utf16.size(), ENC_UTF16_LE, &value, test.m_offset, test.m_maxSize));
        // The expected bytes are cut from the source itself, as nothing is converted when both
        // encodings are the same.
        EXPECT_EQ(utf16.substr(test.m_offset, test.m_length), Bytes(value));
    }
}

TEST_F(DSITypeUtilitiesTest, ConvertedPiecesFillTheirSizeAndGoOnAtTheOffset)
{
    // Two characters of 2 bytes each in UTF-8.
    const std::string utf16 = Utf16Bytes(u"\u00E9\u00E8");
    SqlData& value = MakeValue(SQL_VARCHAR);

    // A piece may end inside a character; the next starts with the character's other bytes.
    EXPECT_TRUE(DSITypeUtilities::OutputConvertedStringData(utf16.data(), utf16.size(), ENC_UTF16_LE, &value, 0, 3));
    // The whole output is C3 A9 C3 A8. Three bytes take the first character and the lead byte of
    // the second, which leaves A8 for the call at offset 3.
    EXPECT_EQ("\xC3\xA9\xC3", Bytes(value));
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(
        utf16.data(), utf16.size(), ENC_UTF16_LE, &value, 3, 3));
    EXPECT_EQ("\xA8", Bytes(value));

    // Offset 1 lies inside the first character. The remaining 3 bytes fit exactly, so no more data
    // is announced.
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(utf16.data(), utf16.size(), ENC_UTF16_LE, &value, 1, 3));
    EXPECT_EQ("\xA9\xC3\xA8", Bytes(value));

    // A size of 0 is a valid request: it writes nothing and reports that the bytes from offset 1
    // are still to come.
    EXPECT_TRUE(DSITypeUtilities::OutputConvertedStringData(utf16.data(), utf16.size(), ENC_UTF16_LE, &value, 1, 0));
    EXPECT_EQ("", Bytes(value));
}

TEST_F(DSITypeUtilitiesTest, ConvertedPiecesJoinToTheWholeValue)
{
    // One, two, three and four bytes per character in UTF-8; the last is a surrogate pair in UTF-16.
    const std::u16string text = u"a\u00E9\u20AC\U0001F600b\u00E9\U0001F600\u20ACz";
    const std::string utf16 = Utf16Bytes(text);
    const std::string utf8 = u8"a\u00E9\u20AC\U0001F600b\u00E9\U0001F600\u20ACz";

    SqlData& narrow = MakeValue(SQL_VARCHAR);
    // Checks the conversion in one go first, so that a failure in the loop below points to the
    // cutting and not to the converter.
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(
        utf16.data(), utf16.size(), ENC_UTF16_LE, &narrow, 0, RETRIEVE_ALL_DATA));
    EXPECT_EQ(utf8, Bytes(narrow));

    // Every piece size, those smaller than the widest character too: each piece but the last
    // is full, and the next one starts at the byte after it, inside a character or not.
    for (talvo_int64 pieceSize = 1; pieceSize <= 9; ++pieceSize)
    {
        SCOPED_TRACE(pieceSize);
        // The text takes 21 bytes in UTF-8, so size 1 needs 21 pieces and size 9 needs three, well
        // below the helper's bound of 100.
        EXPECT_EQ(utf8, JoinPieces(utf16, ENC_UTF16_LE, narrow, pieceSize));
    }
}

TEST_F(DSITypeUtilitiesTest, PiecesFarIntoALongValueSkipInSeveralSteps)
{
    // About 50 KB of UTF-8, so reaching an offset takes more than one step of the work buffer.
    std::u16string text;
    std::string utf8;
    // Each round adds 1 + 2 + 3 + 4 = 10 bytes, 50000 in all, so an offset's last digit tells
    // where it falls within the pattern.
    for (int i = 0; i < 5000; ++i)
    {
        text += u"a\u00E9\u20AC\U0001F600";
        utf8 += u8"a\u00E9\u20AC\U0001F600";
    }
    const std::string utf16 = Utf16Bytes(text);
    SqlData& narrow = MakeValue(SQL_VARCHAR);
    // 40001 starts the 2-byte character and 40002 is its second byte; 40003 starts the 3-byte one
    // and 40004 and 40005 lie inside it. 32767 to 32769 are the second to fourth byte of the
    // 4-byte character. Starts on and inside characters are thus both covered.
    for (talvo_int64 offset : { 32767, 32768, 32769, 40001, 40002, 40003, 40004, 40005 })
    {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(DSITypeUtilities::OutputConvertedStringData(
            utf16.data(), utf16.size(), ENC_UTF16_LE, &narrow, offset, 7));
        // Exactly the value's bytes from the offset, wherever a character starts or ends.
        EXPECT_EQ(utf8.substr(offset, 7), Bytes(narrow));
    }
}

TEST_F(DSITypeUtilitiesTest, NarrowTextBecomesWideInEitherWidth)
{
    const std::string utf8 = u8"x\u00E9\U0001F600";
    struct Case
    {
        SqlTypeMetadataFactory* m_factory;
        std::string m_expected;
    };
    // The length is given because the literal contains zero bytes and would otherwise end after
    // the "x". The last four bytes are U+1F600 with the low byte first.
    const std::string utf32("x\0\0\0\xE9\0\0\0\x00\xF6\x01\0", 12);
    const Case cases[] = {
        { m_utf16Factory.get(), Utf16Bytes(u"x\u00E9\U0001F600") },
        { m_utf32Factory.get(), utf32 },
    };
    for (const Case& test : cases)
    {
        SqlData& value = MakeValue(SQL_WVARCHAR, test.m_factory);
        EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(utf8.data(), utf8.size(), ENC_UTF8, &value, 0,
                                                                 RETRIEVE_ALL_DATA));
        EXPECT_EQ(test.m_expected, Bytes(value));

        // The same in pieces of one to three code units: one unit cuts a surrogate pair.
        const talvo_int64 unit = (m_utf32Factory.get() == test.m_factory) ? 4 : 2;
        for (talvo_int64 units = 1; units <= 3; ++units)
        {
            SCOPED_TRACE(units);
            // In UTF-16 the text is 8 bytes long, so three units cut the surrogate pair as well:
            // the first piece ends after the high half and the second holds just the low one.
            EXPECT_EQ(test.m_expected, JoinPieces(utf8, ENC_UTF8, value, units * unit));
        }
    }
}

TEST_F(DSITypeUtilitiesTest, WideStringsAndTheirNullForms)
{
    SqlData& value = MakeValue(SQL_VARCHAR);
    const talvo_wstring text(L"h\u00E9llo");
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(text, &value, 0, RETRIEVE_ALL_DATA));
    EXPECT_FALSE(value.IsNull());
    EXPECT_EQ("h\xC3\xA9llo", Bytes(value));

    // A default-constructed talvo_wstring counts as null and not as empty text, so the value
    // becomes null.
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(talvo_wstring(), &value, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(value.IsNull());

    // The flag is cleared before each further form, so that every call has to set it again itself.
    value.SetNull(false);
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(nullptr, &value, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(value.IsNull());

    value.SetNull(false);
    // As with binary data, a null source wins over its stated length of 4.
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(nullptr, 4, ENC_UTF16_LE, &value, 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(value.IsNull());
}

TEST_F(DSITypeUtilitiesTest, ConvertedOutputRefusesBadArguments)
{
    // Both values are made up front and are alive together; the binary one serves the check of the
    // target type and the character one the checks of offset and size.
    SqlData& character = MakeValue(SQL_VARCHAR);
    SqlData& binary = MakeValue(SQL_VARBINARY);
    const std::string utf16 = Utf16Bytes(u"ab");
    // Not a character type, a negative offset, a negative size other than RETRIEVE_ALL_DATA,
    // an offset past the end.
    EXPECT_THROW(DSITypeUtilities::OutputConvertedStringData(utf16.data(), 4, ENC_UTF16_LE, &binary, 0, -1),
                 std::runtime_error);
    EXPECT_THROW(DSITypeUtilities::OutputConvertedStringData(utf16.data(), 4, ENC_UTF16_LE, &character, -1, -1),
                 std::runtime_error);
    EXPECT_THROW(DSITypeUtilities::OutputConvertedStringData(utf16.data(), 4, ENC_UTF16_LE, &character, 0, -2),
                 std::runtime_error);
    // Offsets are measured in the converted text: "ab" gives 2 bytes of UTF-8, so 100 lies far
    // behind its end and must be refused, not answered with an empty piece.
    EXPECT_THROW(DSITypeUtilities::OutputConvertedStringData(utf16.data(), 4, ENC_UTF16_LE, &character, 100, 3),
                 std::runtime_error);
    EXPECT_THROW(DSITypeUtilities::OutputConvertedStringData(utf16.data(), 4, ENC_UTF16_LE, nullptr, 0, -1),
                 std::runtime_error);
}
}  // namespace DSITypeUtilitiesTestScope
