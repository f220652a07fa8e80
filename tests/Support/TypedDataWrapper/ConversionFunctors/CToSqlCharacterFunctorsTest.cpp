// Character parameters into the SQL character types: byte copies for equal encodings,
// re-encoding for different ones, and 22001 (nothing written) for text the column cannot hold.

#include "../CToSqlTestSupport.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlCharacterFunctors.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

using namespace ConvTest;

namespace
{
    // One parameter and the column it goes into. An empty m_state means success, and m_value is
    // compared only then; m_convertedLength is compared for failures too.
    struct Case
    {
        const char* m_name;
        talvo_int16 m_cType;
        EncodingType m_cEncoding;
        talvo_int16 m_sqlType;
        // Counted in characters, not bytes. 0 means no maximum, as in the row that stores 3000
        // bytes.
        talvo_uint64 m_columnSize;
        EncodingType m_sqlEncoding;
        std::vector<unsigned char> m_source;
        std::string m_state;
        std::vector<unsigned char> m_value;
        // After 22001 this depends on the path: equal encodings report the maximum (40 for 41
        // bytes of UTF-8), different encodings report 0.
        talvo_int64 m_convertedLength;
    };

    std::vector<unsigned char> Repeat(char in_c, size_t in_count) { return std::vector<unsigned char>(in_count, static_cast<unsigned char>(in_c)); }
    std::vector<unsigned char> Ascii(const std::string& in_text) { return CToSqlFixture::Bytes(in_text); }
    std::vector<unsigned char> U16(const std::string& in_text) { return CToSqlFixture::Wide(in_text, 2); }
    std::vector<unsigned char> U32(const std::string& in_text) { return CToSqlFixture::Wide(in_text, 4); }
    // Puts the zero high byte first, so "ab" becomes 0, 'a', 0, 'b'. This is correct UTF-16 for
    // ASCII letters only, since a char is widened without being decoded.
    std::vector<unsigned char> U16BE(const std::string& in_text)
    {
        std::vector<unsigned char> out;
        for (char c : in_text)
        {
            out.push_back(0);
            out.push_back(static_cast<unsigned char>(c));
        }
        return out;
    }
}

TEST(CToSqlCharacterFunctorsTest, TextIntoCharacterColumns)
{
    const std::vector<unsigned char> none;
    // A Latin-1 character takes one byte, so a column of 2 holds two bytes and the third fails.
    // Across encodings the size of the result decides: a UTF-16 column of 2 allows 2 * 4 = 8
    // bytes, so "abc" with 6 fits and "abcde" with 10 does not. Text can also shrink: E9 00 41 00
    // in UTF-16 becomes C3 A9 41 in UTF-8, 4 bytes in and 3 out.
    const Case cases[] = {
        // Equal encodings: the column size times 4 bytes for UTF-8 and UTF-16 is the maximum.
        { "utf8 fits 40 of 40", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8, Repeat('a', 40), "", Repeat('a', 40), 40 },
        { "utf8 41 over 40", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8, Repeat('a', 41), "22001", none, 40 },
        { "utf16 10 units in 5 chars", SQL_C_WCHAR, ENC_UTF16_LE, SQL_WVARCHAR, 5, ENC_UTF16_LE, U16("abcdefghij"), "", U16("abcdefghij"), 20 },
        { "no maximum", SQL_C_CHAR, ENC_UTF8, SQL_LONGVARCHAR, 0, ENC_UTF8, Repeat('z', 3000), "", Repeat('z', 3000), 3000 },
        { "utf16be copied unswapped", SQL_C_WCHAR, ENC_UTF16_BE, SQL_WCHAR, 4, ENC_UTF16_BE, U16BE("ab"), "", U16BE("ab"), 4 },
        { "latin1 single byte", SQL_C_CHAR, ENC_LATIN1, SQL_CHAR, 2, ENC_LATIN1, { 0xE9, 0xE8 }, "", { 0xE9, 0xE8 }, 2 },
        { "latin1 over", SQL_C_CHAR, ENC_LATIN1, SQL_CHAR, 2, ENC_LATIN1, { 0xE9, 0xE8, 0x41 }, "22001", none, 2 },
        { "empty equal", SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, 10, ENC_UTF8, none, "", none, 0 },
        // Different encodings: the worst case, lowered to the maximum.
        { "utf32 to utf16", SQL_C_WCHAR, ENC_UTF32_LE, SQL_WCHAR, 3, ENC_UTF16_LE, U32("abc"), "", U16("abc"), 6 },
        { "utf8 to utf16 fits", SQL_C_CHAR, ENC_UTF8, SQL_WCHAR, 2, ENC_UTF16_LE, Ascii("abc"), "", U16("abc"), 6 },
        { "utf8 to utf16 over", SQL_C_CHAR, ENC_UTF8, SQL_WCHAR, 2, ENC_UTF16_LE, Ascii("abcde"), "22001", none, 0 },
        { "utf16 to utf8", SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARCHAR, 0, ENC_UTF8, { 0xE9, 0x00, 0x41, 0x00 }, "", { 0xC3, 0xA9, 0x41 }, 3 },
        { "utf16 to latin1", SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARCHAR, 10, ENC_LATIN1, { 0xE9, 0x00, 0x41, 0x00 }, "", { 0xE9, 0x41 }, 2 },
        { "empty different", SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARCHAR, 10, ENC_UTF8, none, "", none, 0 },
    };
    CToSqlFixture fx;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        // Must come before Convert, because the pair of encodings decides which converter is
        // built.
        cMeta->SetEncoding(c.m_cEncoding);
        AutoPtr<SqlTypeMetadata> column = fx.Column(c.m_sqlType, c.m_columnSize, c.m_sqlEncoding);
        const CToSqlOutcome out = fx.Convert(*cMeta, *column, c.m_source);
        EXPECT_EQ(c.m_state, out.m_state);
        EXPECT_EQ(c.m_convertedLength, out.m_convertedLength);
        if (c.m_state.empty())
        {
            EXPECT_EQ(c.m_value, out.m_bytes);
            // The value's own length has to match the text written, not the larger worst case that
            // may have been reserved for it.
            EXPECT_EQ(c.m_value.size(), out.m_length);
        }
    }
}

// Looks inside the built converters: the dynamic_cast succeeds only for the exact functor type,
// which shows the path the builder chose. The second half then sends several values through one
// converter and one target, where leftovers of an earlier value would show.
TEST(CToSqlCharacterFunctorsTest, BuilderChoosesByEncodingsAndSizesPerValue)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> utf8 = fx.CType(SQL_C_CHAR);
    utf8->SetEncoding(ENC_UTF8);
    AutoPtr<SqlTypeMetadata> wide = fx.Column(SQL_WCHAR, 2, ENC_UTF16_LE);
    AutoPtr<SqlTypeMetadata> narrow = fx.Column(SQL_VARCHAR, 10, ENC_UTF8);
    AutoPtr<SqlTypeMetadata> be = fx.Column(SQL_WVARCHAR, 10, ENC_UTF16_BE);
    AutoPtr<SqlCTypeMetadata> beSource = fx.CType(SQL_C_WCHAR);
    beSource->SetEncoding(ENC_UTF16_BE);

    AutoPtr<ICToSqlConverter> diff = fx.Converter(*utf8, *wide);
    auto* diffConverter = dynamic_cast<KivCToSqlConverter<CToSqlDiffEncodingFunctor>*>(diff.Get());
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, diffConverter);
    // Two characters at 4 bytes each. The identical-encoding converter below gets 10 * 4 = 40 in
    // the same way.
    EXPECT_EQ(8u, diffConverter->GetFunctor().GetMaxTargetSize());

    AutoPtr<ICToSqlConverter> ident = fx.Converter(*utf8, *narrow);
    // The template argument follows the code unit: 1 for UTF-8 here, 2 for the UTF-16 pair below.
    auto* identConverter = dynamic_cast<KivCToSqlConverter<CToSqlIdentEncodingFunctor<1>>*>(ident.Get());
    ASSERT_NE(nullptr, identConverter);
    EXPECT_EQ(40u, identConverter->GetFunctor().GetMaxTargetSize());
    // The converter is a temporary that dies at the end of this statement, so the pointer is only
    // tested against null and not kept.
    EXPECT_NE(nullptr, dynamic_cast<KivCToSqlConverter<CToSqlIdentEncodingFunctor<2>>*>(fx.Converter(*beSource, *be).Get()));

    // One converter, many values: the target is sized to each value (three letters: worst case
    // 12, lowered to 8) and the kept stream converter serves the next value.
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*wide);
    EXPECT_EQ(8u, diffConverter->GetFunctor().PrepareTargetLength(3));
    EXPECT_EQ("", fx.Run(*diff, *utf8, CToSqlFixture::Bytes("abc"), *target).m_state);
    // Shorter than the value before it in the same target: the length must fall from 6 bytes to 4,
    // with nothing left of "abc".
    const CToSqlOutcome second = fx.Run(*diff, *utf8, CToSqlFixture::Bytes("xy"), *target);
    EXPECT_EQ(CToSqlFixture::Wide("xy", 2), second.m_bytes);
    EXPECT_EQ(4u, second.m_length);

    AutoPtr<SqlData> narrowTarget = fx.m_dataFactory.CreateNewSqlData(*narrow);
    EXPECT_EQ(CToSqlFixture::Bytes("hello"), fx.Run(*ident, *utf8, CToSqlFixture::Bytes("hello"), *narrowTarget).m_bytes);
    // The same check for the copying path: "hi" must not keep the tail of "hello".
    EXPECT_EQ(CToSqlFixture::Bytes("hi"), fx.Run(*ident, *utf8, CToSqlFixture::Bytes("hi"), *narrowTarget).m_bytes);
}

// A character that cannot be encoded raises ErrorException, whereas text that is too long comes
// back as state 22001. The column size of 10 leaves ample room, so length cannot be the cause
// here.
TEST(CToSqlCharacterFunctorsTest, TextTheColumnEncodingLacksIsAnError)
{
    CToSqlFixture fx;
    AutoPtr<SqlCTypeMetadata> wchar = fx.CType(SQL_C_WCHAR);
    wchar->SetEncoding(ENC_UTF16_LE);
    AutoPtr<SqlTypeMetadata> latin1 = fx.Column(SQL_VARCHAR, 10, ENC_LATIN1);
    // U+20AC (euro sign) has no Latin-1 byte.
    EXPECT_THROW(fx.Convert(*wchar, *latin1, { 0xAC, 0x20 }), ErrorException);
}

// Stores a parameter as a SQL value, then converts that value back to the same C type and expects
// the original bytes. A mistake in either direction shows up as a difference.
TEST(CToSqlCharacterFunctorsTest, RoundTripThroughTheSqlToCConverters)
{
    struct Trip
    {
        talvo_int16 m_cType;
        EncodingType m_cEncoding;
        talvo_int16 m_sqlType;
        EncodingType m_sqlEncoding;
        std::vector<unsigned char> m_text;
    };
    // The é is C3 A9 in UTF-8 and E9 00 in little-endian UTF-16, so the text is not plain ASCII
    // and byte count and character count differ. The first and last rows copy; the middle two
    // re-encode, once in each direction.
    const Trip trips[] = {
        { SQL_C_CHAR, ENC_UTF8, SQL_VARCHAR, ENC_UTF8, { 'h', 0xC3, 0xA9, 'l', 'l', 'o' } },
        { SQL_C_CHAR, ENC_UTF8, SQL_WVARCHAR, ENC_UTF16_LE, { 'h', 0xC3, 0xA9, 'l', 'l', 'o' } },
        { SQL_C_WCHAR, ENC_UTF16_LE, SQL_VARCHAR, ENC_UTF8, { 'h', 0, 0xE9, 0, 'y', 0 } },
        { SQL_C_WCHAR, ENC_UTF16_LE, SQL_WCHAR, ENC_UTF16_LE, { 'h', 0, 0xE9, 0, 'y', 0 } },
    };
    CToSqlFixture fx;
    for (const Trip& t : trips)
    {
        SCOPED_TRACE(t.m_sqlType);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(t.m_cType);
        cMeta->SetEncoding(t.m_cEncoding);
        AutoPtr<SqlTypeMetadata> column = fx.Column(t.m_sqlType, 20, t.m_sqlEncoding);
        AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);
        AutoPtr<ICToSqlConverter> in = fx.Converter(*cMeta, *column);
        // Fatal, since a value that was not stored gives nothing meaningful to read back.
        ASSERT_EQ("", fx.Run(*in, *cMeta, t.m_text, *value).m_state);

        // The qualified name reaches the SQL-to-C Convert of ConversionFixture; a plain fx.Convert
        // is the C-to-SQL one used by the other tests.
        const Outcome back = fx.ConversionFixture::Convert(*value, *cMeta, 64);
        EXPECT_EQ("", back.m_state);
        EXPECT_EQ(static_cast<talvo_int64>(t.m_text.size()), back.m_length);
        // Only as many bytes as the original text are compared, because the returned buffer may be
        // longer than the text in it.
        EXPECT_EQ(t.m_text, std::vector<unsigned char>(back.m_bytes.begin(), back.m_bytes.begin() + t.m_text.size()));
    }
}
