// The wide string of a character-typed value: decoding in the value's own encoding, NULL and
// empty values, and the refusals (non-character metadata, a length past the signed range).

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace Talvo::Support;

namespace
{
// Builds values the way the data wrapper does: metadata from one factory, a value for that
// metadata from another, then a talvo_wstring from the value.
class TalvoWStringSqlDataTest : public ::testing::Test
{
protected:
    // The metadata factory gets the address of m_utilities. Members are built in the order they
    // are declared, so m_utilities has to stay ahead of m_metadataFactory.
    TalvoWStringSqlDataTest() : m_metadataFactory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

    // Metadata whose values point at bytes the test owns.
    AutoPtr<SqlTypeMetadata> AttachedMetadata(talvo_int16 in_sqlType)
    {
        return m_metadataFactory.CreateNewSqlTypeMetadata(in_sqlType, false, TDW_BUFFER_ATTACHED);
    }

    // NULL is shown as a text of its own, because an empty result would look the same as an empty
    // string.
    static std::string Utf8(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(ENC_UTF8);
    }

    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_metadataFactory;
    SqlDataFactory m_dataFactory;
};

TEST_F(TalvoWStringSqlDataTest, DecodesTheValueInItsOwnEncoding)
{
    struct Case
    {
        const char* label;
        talvo_int16 sqlType;
        EncodingType encoding;
        // Rows whose bytes contain zeros give their length explicitly; built from a plain literal,
        // the text would end at the first zero.
        std::string bytes;
        std::string expectedUtf8;
        // Counted in UTF-16 units, not in characters or bytes: "café" has 4, while the single
        // character U+1D11E has 2, D834 and DD1E.
        talvo_int32 expectedUnits;
    };
    // "é" is C3 A9 in UTF-8 and E9 in latin1; U+1D11E (musical G clef) needs a surrogate pair.
    const Case cases[] = {
        {"utf8 varchar", SQL_VARCHAR, ENC_UTF8, "caf\xC3\xA9", "caf\xC3\xA9", 4},
        {"latin1 char", SQL_CHAR, ENC_ISO_8859_1, "caf\xE9", "caf\xC3\xA9", 4},
        {"latin1 byte read as utf8 would differ", SQL_LONGVARCHAR, ENC_ISO_8859_1, "\xC3\xA9", "\xC3\x83\xC2\xA9", 2},
        {"utf16le wvarchar", SQL_WVARCHAR, ENC_UTF16_LE, std::string("h\0\xE9\0", 4), "h\xC3\xA9", 2},
        {"utf16be wchar", SQL_WCHAR, ENC_UTF16_BE, std::string("\0h\0\xE9", 4), "h\xC3\xA9", 2},
        {"utf16le surrogate pair", SQL_WLONGVARCHAR, ENC_UTF16_LE, "\x34\xD8\x1E\xDD", "\xF0\x9D\x84\x9E", 2},
        {"utf32le", SQL_WVARCHAR, ENC_UTF32_LE, std::string("\x1E\xD1\x01\0", 4), "\xF0\x9D\x84\x9E", 2},
        {"embedded NUL kept", SQL_VARCHAR, ENC_UTF8, std::string("a\0b", 3), std::string("a\0b", 3), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AutoPtr<SqlTypeMetadata> metadata = AttachedMetadata(c.sqlType);
        // The encoding is set before the value is made from the metadata. The same two bytes C3 A9
        // are one character in UTF-8 but two in latin1, so the result shows which encoding was
        // used.
        metadata->SetEncoding(c.encoding);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
        // The value only points at these bytes, so this writable copy has to live until the
        // conversion is done.
        std::string bytes = c.bytes;
        data->AttachBuffer(reinterpret_cast<talvo_uint8*>(&bytes[0]), static_cast<talvo_uint32>(bytes.size()));
        // The NULL state is a flag separate from the bytes, so it is cleared explicitly after
        // attaching them.
        data->SetNull(false);

        const talvo_wstring text(*data);
        ASSERT_FALSE(text.IsNull());
        EXPECT_EQ(c.expectedUtf8, Utf8(text));
        // Checked apart from the text, so that an embedded NUL that cut the string short would
        // show in the count as well.
        EXPECT_EQ(c.expectedUnits, text.GetLength());
    }
}

TEST_F(TalvoWStringSqlDataTest, OwnedBufferUsesOnlyTheBytesInUse)
{
    AutoPtr<SqlTypeMetadata> metadata = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
    // Room for 16 bytes, more than is used below.
    metadata->SetLength(16);
    metadata->SetOctetLength(16);
    AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
    // The length is raised first so that five bytes may be written, then lowered to 3. The buffer
    // still holds "abcde", so the result "abc" shows that neither the capacity nor the earlier
    // length counts.
    data->SetLength(5);
    std::memcpy(data->GetBuffer(), "abcdeXYZ", 5);
    data->SetNull(false);
    data->SetLength(3);

    EXPECT_EQ("abc", Utf8(talvo_wstring(*data)));
}

TEST_F(TalvoWStringSqlDataTest, NullValueGivesNullAndEmptyValueGivesEmpty)
{
    // One narrow and one wide type, as both go through the same conversion with different
    // encodings.
    for (const talvo_int16 sqlType : {SQL_VARCHAR, SQL_WVARCHAR})
    {
        SCOPED_TRACE(sqlType);
        AutoPtr<SqlTypeMetadata> metadata = AttachedMetadata(sqlType);
        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);

        // A fresh attached value has no buffer at all; empty text must still not read as NULL.
        data->SetNull(false);
        const talvo_wstring empty(*data);
        EXPECT_FALSE(empty.IsNull());
        EXPECT_EQ(0, empty.GetLength());

        char bytes[] = "xy";
        data->AttachBuffer(reinterpret_cast<talvo_uint8*>(bytes), 2);
        data->SetNull(true);
        EXPECT_TRUE(talvo_wstring(*data).IsNull()) << "the NULL flag wins over the bytes";
    }
}

TEST_F(TalvoWStringSqlDataTest, NonCharacterMetadataFailsTheAssertion)
{
    // A number, binary data, a date and a GUID: none of them is text, not even the binary bytes.
    for (const talvo_int16 sqlType : {SQL_INTEGER, SQL_VARBINARY, SQL_TYPE_DATE, SQL_GUID})
    {
        // A NULL value is refused too, so the type is checked before the NULL flag. Otherwise a
        // wrong type would pass unnoticed as a NULL string.
        for (const bool isNull : {false, true})
        {
            SCOPED_TRACE(std::to_string(sqlType) + (isNull ? " NULL" : " value"));
            AutoPtr<SqlTypeMetadata> metadata = AttachedMetadata(sqlType);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
            data->SetNull(isNull);
            try
            {
                talvo_wstring text(*data);
                ADD_FAILURE() << "no assertion; got " << Utf8(text);
            }
            catch (const std::runtime_error& e)
            {
                const std::string what = e.what();
                EXPECT_NE(std::string::npos, what.find("Assertion Failed at")) << what;
                // The text is the asserted expression itself, so rewording that condition in the
                // constructor means changing it here as well.
                EXPECT_NE(std::string::npos, what.find("typeMeta && typeMeta->IsAnyCharacterType()")) << what;
            }
        }
    }
}

TEST_F(TalvoWStringSqlDataTest, LengthPastTheSignedRangeIsTheNumberCastError)
{
    AutoPtr<SqlTypeMetadata> metadata = AttachedMetadata(SQL_VARCHAR);
    AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(*metadata);
    // Only the length is looked at before the refusal; the bytes behind it are never read.
    char bytes[] = "abc";
    // 0x80000000 is 2147483648, one more than a signed 32-bit length can hold. The array really
    // has four bytes.
    data->AttachBuffer(reinterpret_cast<talvo_uint8*>(bytes), 0x80000000u);
    data->SetNull(false);
    try
    {
        talvo_wstring text(*data);
        ADD_FAILURE() << "no error for a length of 2^31";
    }
    catch (const ErrorException& e)
    {
        // The key is compared rather than the message, so the wording may change freely.
        EXPECT_EQ("NumberCastError", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
    }
}
}
