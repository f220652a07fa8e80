// Parameter text into GUIDs and binary values.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"
#include "Support/TypedDataWrapper/SingleRowConversionListener.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlFunctor.h"

using namespace ConvTest;

// Checks how parameter text becomes GUID bytes and how hexadecimal text becomes binary values,
// comparing states, lengths and bytes. The table tests convert through the fixture's ConvertText,
// in narrow and wide form. The hexadecimal routine is also called directly to pin its length
// argument, which carries the capacity in and the outcome out. The last test reaches into the
// built converter to check the target size it computes from the source's byte length.
TEST(CCharToSqlGuidBinaryTest, TextToGuid)
{
    // The first three groups are stored low byte first, so A0B1C2D3 becomes D3 C2 B1 A0; the last
    // eight bytes keep the order of the text.
    const std::vector<unsigned char> image = { 0xD3, 0xC2, 0xB1, 0xA0, 0xF5, 0xE4, 0xB7, 0xA6, 0xC8, 0xD9, 0xEA, 0xFB, 0xAC, 0xBD, 0xCE, 0xDF };
    const std::string guid = "A0B1C2D3-E4F5-A6B7-C8D9-EAFBACBDCEDF";
    struct Case
    {
        std::string m_text;
        std::string m_state;
    };
    // Hexadecimal digits may be in either case, but the guid keyword must be lower case. Malformed
    // and empty text give 22003 here, not the 22018 of the date conversions.
    const Case cases[] = {
        { guid, "" },
        { "a0b1c2d3-e4f5-a6b7-c8d9-eafbacbdcedf", "" },
        { "{" + guid + "}", "" },
        { "  " + guid + "  ", "" },
        { "{guid '" + guid + "'}", "" },
        { " {guid '" + guid + "'} ", "" },
        { "{GUID '" + guid + "'}", "22003" },
        { guid.substr(1), "22003" },
        { "A0B1C2D3E-4F5-A6B7-C8D9-EAFBACBDCEDF", "22003" },
        { "", "22003" },
        { "{guid '" + guid + "'", "22003" },
    };
    CToSqlFixture fx;
    AutoPtr<SqlTypeMetadata> column = fx.SqlType(SQL_GUID);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(20, out.m_convertedLength);
        if (c.m_state.empty())
        {
            // Only the first sixteen bytes, the GUID itself, are compared with the image, although
            // the reported length is 20.
            EXPECT_EQ(image, std::vector<unsigned char>(out.m_bytes.begin(), out.m_bytes.begin() + 16));
        }
    }
}

TEST(CCharToSqlGuidBinaryTest, HexadecimalTextToBinary)
{
    struct Case
    {
        std::string m_text;
        talvo_uint64 m_columnSize;
        std::string m_state;
        std::vector<unsigned char> m_value;
    };
    // A column size of 0 sets no limit. An odd last digit is dropped, so ABC gives the single byte
    // AB. A prefix followed by a blank is an empty value, while a bare 0x is refused.
    const Case cases[] = {
        { "0x0A1b", 0, "", { 0x0A, 0x1B } },
        { "0A1B   ", 0, "", { 0x0A, 0x1B } },
        { "0XFF", 0, "", { 0xFF } },
        { "ABC", 0, "", { 0xAB } },
        { "0x ", 0, "", {} },
        { "", 0, "", {} },
        { "0xABCD", 0, "", { 0xAB, 0xCD } },
        { "ABCD", 2, "", { 0xAB, 0xCD } },
        { "ABCDEF", 2, "22001", {} },
        { "0x", 0, "22018", {} },
        { "0xAG", 0, "22018", {} },
        { "AB CD", 0, "22018", {} },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text + " " + std::to_string(c.m_columnSize));
        AutoPtr<SqlTypeMetadata> column = fx.Column(SQL_VARBINARY, c.m_columnSize, ENC_UTF8);
        const CToSqlOutcome out = fx.ConvertText(c.m_text, *column);
        EXPECT_EQ(c.m_state, out.m_state);
        if (c.m_state.empty())
        {
            EXPECT_EQ(c.m_value, out.m_bytes);
            EXPECT_EQ(static_cast<talvo_int64>(c.m_value.size()), out.m_convertedLength);
        }
    }

    // The routine itself: a cut reports the capacity negated, or the full length when asked.
    SingleRowConversionListener listener;
    unsigned char byte = 0;
    talvo_int64 length = 1;
    // Four digits need two bytes but the capacity is one, so AB is written, CD is cut and the
    // length comes back as -1.
    StringTypesConversion::ConvertHexaStringToBinary("ABCD", 4, &byte, length, false, listener);
    EXPECT_EQ(0xAB, byte);
    EXPECT_EQ(-1, length);
    EXPECT_EQ("01004", StateOf(listener.GetResult()));
    // The previous call overwrote the capacity with -1, so it must be set again.
    length = 1;
    StringTypesConversion::ConvertHexaStringToBinary("ABCD", 4, &byte, length, true, listener);
    EXPECT_EQ(2, length);

    // A null target validates only.
    SingleRowConversionListener clean;
    // An arbitrary mark: validation must leave the length as it was.
    length = 9;
    StringTypesConversion::ConvertHexaStringToBinary("0xABC", 5, nullptr, length, false, clean);
    EXPECT_FALSE(clean.HasResult());
    EXPECT_EQ(9, length);
    StringTypesConversion::ConvertHexaStringToBinary("0xAG", 4, nullptr, length, false, clean);
    EXPECT_EQ("22018", StateOf(clean.GetResult()));
}

TEST(CCharToSqlGuidBinaryTest, BinaryTargetIsSizedFromTheText)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> wide = fx.CType(SQL_C_WCHAR);
    wide->SetEncoding(ENC_UTF16_LE);
    AutoPtr<SqlTypeMetadata> open = fx.Column(SQL_VARBINARY, 0, ENC_UTF8);
    AutoPtr<SqlTypeMetadata> limited = fx.Column(SQL_VARBINARY, 4, ENC_UTF8);
    AutoPtr<ICToSqlConverter> converter = fx.Converter(*wide, *open);
    auto* typed = dynamic_cast<KivCToSqlConverter<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_VARBINARY>>*>(converter.Get());
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, typed);
    // 24 bytes of UTF-16 are 12 characters, and two digits make a byte: 24 / 2 / 2 = 6.
    EXPECT_EQ(6u, typed->GetFunctor().PrepareTargetLength(24));
    AutoPtr<ICToSqlConverter> limitedConverter = fx.Converter(*wide, *limited);
    auto* limitedTyped = dynamic_cast<KivCToSqlConverter<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_VARBINARY>>*>(limitedConverter.Get());
    ASSERT_NE(nullptr, limitedTyped);
    // The text could fill 6 bytes, but the column size caps the target at 4.
    EXPECT_EQ(4u, limitedTyped->GetFunctor().PrepareTargetLength(24));
    wide->SetEncoding(ENC_UTF32_LE);
    AutoPtr<ICToSqlConverter> utf32 = fx.Converter(*wide, *open);
    typedef KivCToSqlConverter<CToSqlFunctor<TDW_C_WCHAR, TDW_SQL_VARBINARY>> WideToVarbinary;
    // In UTF-32 a character takes four bytes: 32 / 4 / 2 = 4.
    EXPECT_EQ(4u, dynamic_cast<WideToVarbinary*>(utf32.Get())->GetFunctor().PrepareTargetLength(32));
}
