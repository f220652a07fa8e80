// Strings across the driver-manager boundary, information-type kinds.

#include "ODBC/CInterface/CInterfaceUtilities.h"

#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/ODBCTestSupport.h"
#include "SQLEngine/Parser/ParseHeapPeak.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // Checks text passed both ways between the application's and the driver manager's buffers:
    // narrow to wide, wide to narrow, and copies of wide text in and out, plus the lookup from an
    // information type to its attribute kind. Output buffers are filled with '#' first, so a test
    // sees what a call wrote and where it stopped. The truncation flag mostly starts as the
    // opposite of the expected value, so a call that leaves it alone fails. The encoding is static
    // state that outlives a test, which is why the fixture sets it again at the end.
    class CInterfaceUtilitiesTest : public ODBCPlatformTest
    {
    protected:
        // CopyFromTheDriverManager switches the static encoding to UTF-32. Without this reset the
        // tests run after it would work with four-byte units on their UTF-16 buffers.
        void TearDown() override
        {
            talvo_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
            ODBCPlatformTest::TearDown();
        }
    };

    /// An owned UTF-16 copy of "hello" with its terminator.
    AutoArrayPtr<unsigned char> Hello16()
    {
        const char16_t text[] = u"hello";
        // sizeof counts the terminator too: 6 units of 2 bytes make an array of 12 bytes, though
        // the text itself takes 10.
        AutoArrayPtr<unsigned char> array(sizeof(text));
        std::memcpy(array.Get(), text, sizeof(text));
        return array;
    }
}

TEST_F(CInterfaceUtilitiesTest, NarrowToWide)
{
    bool truncated = true;
    char16_t buffer[10];
    std::fill(buffer, buffer + 10, u'#');
    // The result counts the units without the NUL, 3 for "abc". The NUL lands in buffer[3], so
    // buffer[4] is the first unit that must still be '#'.
    EXPECT_EQ(3, CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                     reinterpret_cast<const unsigned char*>("abc"), SQL_NTS, reinterpret_cast<SQLWCHAR*>(buffer), 10,
                     false, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(U16("abc"), ReadUtf16(buffer));
    EXPECT_EQ(u'#', buffer[4]);

    truncated = true;
    // A null source gives 0 units with the flag at true, unlike a text that fits.
    EXPECT_EQ(0, CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(nullptr, SQL_NTS,
                                                                           reinterpret_cast<SQLWCHAR*>(buffer), 10,
                                                                           false, truncated));
    EXPECT_TRUE(truncated);
}

TEST_F(CInterfaceUtilitiesTest, NarrowInputTakesTheUnitsOfItsText)
{
    // A narrow statement becomes the driver manager's units in a buffer of about their size: it
    // had taken 8 bytes a byte of text for UTF-16 (4 bytes for each of the 2 units a code point
    // may take), all cleared, which was most of the memory a long statement's SQLPrepare took.
    const std::string sample = "h\xC3\xA9llo \xE6\xBC\xA2 \xF0\x9F\x98\x80";
    // The sample mixes characters of one, two, three and four UTF-8 bytes. Its 15 bytes become 10
    // UTF-16 units, since the last character needs a surrogate pair.
    const NarrowInput input(reinterpret_cast<const SQLCHAR*>(sample.data()), SQL_NTS, LENGTH_IN_CHARACTERS);
    const std::u16string expected = u"h\u00E9llo \u6F22 \U0001F600";
    ASSERT_EQ(static_cast<talvo_int64>(expected.size()), input.GetLength());
    EXPECT_EQ(expected, ReadUtf16(reinterpret_cast<const char16_t*>(input.GetText())));
    // Even with length 0 the text must be readable and end in a NUL, because ReadUtf16 is given no
    // length.
    const NarrowInput empty(reinterpret_cast<const SQLCHAR*>(""), 0, LENGTH_IN_CHARACTERS);
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_EQ(u"", ReadUtf16(reinterpret_cast<const char16_t*>(empty.GetText())));

    const std::string longText(1 << 20, 'x');
    talvo_int64 length = 0;
    // Only the conversion runs in the measured block: the source is built before it and the length
    // checked after it.
    const size_t peak = ParseHeapPeak::Of([&] {
        const NarrowInput text(reinterpret_cast<const SQLCHAR*>(longText.data()),
                               static_cast<talvo_int64>(longText.size()), LENGTH_IN_CHARACTERS);
        length = text.GetLength();
    });
    EXPECT_EQ(static_cast<talvo_int64>(longText.size()), length);
    if (ParseHeapPeak::IsCounting())
    {
        // The buffer, and the UTF-16 text it is converted from.
        EXPECT_LE(peak, 4 * longText.size() + 4096) << peak;
    }
}

TEST_F(CInterfaceUtilitiesTest, WideToNarrow)
{
    const char16_t hello[] = u"hello";
    const struct
    {
        // Room in bytes, NUL included: 4 holds "hel" and its NUL, 6 all of "hello", 1 the NUL
        // alone.
        SQLSMALLINT m_room;
        const char* m_written;
        bool m_truncated;
    } cases[] = {{4, "hel", true}, {6, "hello", false}, {0, "", true}, {1, "", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_room);
        unsigned char buffer[10];
        std::memset(buffer, '#', sizeof(buffer));
        SQLSMALLINT length = 0;
        bool truncated = !c.m_truncated;
        CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(reinterpret_cast<const SQLWCHAR*>(hello), SQL_NTS, buffer,
                                                                  c.m_room, &length, false, ENC_UTF16_LE, truncated);
        // The length is that of the whole text even when it was cut, so a caller can size a larger
        // buffer from it.
        EXPECT_EQ(5, length);
        EXPECT_EQ(c.m_truncated, truncated);
        // With no room not even a NUL is written, so there is no string to compare.
        if (0 == c.m_room)
        {
            EXPECT_EQ('#', buffer[0]);
        }
        else
        {
            EXPECT_STREQ(c.m_written, reinterpret_cast<char*>(buffer));
        }
        // The first byte past the room, buffer[4] for a room of 4. Room 0 looks at buffer[1], as
        // buffer[0] was checked above.
        EXPECT_EQ('#', buffer[std::max<int>(c.m_room, 1)]);
    }
}

TEST_F(CInterfaceUtilitiesTest, CopyFromTheDriverManager)
{
    talvo_wstring::SetDriverManagerEncoding(ENC_UTF32_LE);
    const char32_t abc[] = U"abc";
    AutoArrayPtr<unsigned char> copy;
    EXPECT_EQ(3, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<const SQLWCHAR*>(abc), SQL_NTS, copy));
    // Three units of 4 bytes: the copy leaves the terminator out.
    EXPECT_EQ(12u, copy.GetLength());
    EXPECT_EQ(0, std::memcmp(abc, copy.Get(), 12));
    unsigned char* first = copy.Get();
    EXPECT_EQ(2, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<const SQLWCHAR*>(abc + 1), 2, copy));
    EXPECT_EQ(8u, copy.GetLength());
    unsigned char* second = copy.Get();
    EXPECT_EQ(2, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<const SQLWCHAR*>(abc), 2, copy));
    // A copy of the same size, 8 bytes again, reuses the array instead of allocating another.
    EXPECT_EQ(second, copy.Get());
    (void)first;
    EXPECT_EQ(0, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<const SQLWCHAR*>(abc), 0, copy));
    EXPECT_EQ(0u, copy.GetLength());
}

TEST_F(CInterfaceUtilitiesTest, CopyBackToTheDriverManager)
{
    const AutoArrayPtr<unsigned char> hello = Hello16();
    const struct
    {
        // Counted in bytes or in code units, as m_inBytes says, with the NUL included: 12 bytes
        // are 6 units, just enough for "hello".
        int m_room;
        bool m_inBytes;
        size_t m_unitsWritten; // code units before the NUL
        bool m_truncated;
    } cases[] = {
        {10, false, 5, false},
        {4, false, 3, true},
        {12, true, 5, false},
        // An odd byte count keeps to whole code units: 7 bytes hold two units and the NUL.
        {7, true, 2, true},
        // Less than one code unit: nothing is written at all.
        {1, true, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_room);
        char16_t buffer[12];
        std::fill(buffer, buffer + 12, u'#');
        bool truncated = !c.m_truncated;
        // The source length follows the same unit as the room: 10 bytes or 5 code units.
        CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(hello, c.m_inBytes ? 10 : 5, reinterpret_cast<SQLWCHAR*>(buffer), c.m_room,
                                                               c.m_inBytes, truncated, true);
        EXPECT_EQ(c.m_truncated, truncated);
        // No NUL was written here, so ReadUtf16 would run on through the '#' filling.
        if ((1 == c.m_room) && c.m_inBytes)
        {
            EXPECT_EQ(u'#', buffer[0]);
            continue;
        }
        EXPECT_EQ(std::u16string(u"hello").substr(0, c.m_unitsWritten), ReadUtf16(buffer));
        EXPECT_EQ(u'#', buffer[c.m_unitsWritten + 1]);
    }
    bool truncated = false;
    CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(hello, 5, nullptr, 10, false, truncated, true);
    EXPECT_TRUE(truncated);
}

TEST_F(CInterfaceUtilitiesTest, InformationTypeKinds)
{
    const struct
    {
        SQLUSMALLINT m_infoType;
        AttributeType m_type;
    } cases[] = {
        {SQL_MAX_DRIVER_CONNECTIONS, ATTR_UINT16}, {SQL_DATA_SOURCE_NAME, ATTR_WSTRING}, {SQL_DRIVER_HDBC, ATTR_UINT_NATIVE},
        {SQL_DRIVER_HLIB, ATTR_UINT_NATIVE},       {SQL_DRIVER_HDESC, ATTR_UINT_NATIVE}, {SQL_FETCH_DIRECTION, ATTR_INT32},
        {SQL_ODBC_API_CONFORMANCE, ATTR_INT16},    {SQL_DM_VER, ATTR_WSTRING},          {SQL_MAX_IDENTIFIER_LEN, ATTR_UINT16},
        {SQL_DRIVER_NAME, ATTR_WSTRING},           {SQL_DRIVER_VER, ATTR_WSTRING},      {SQL_TXN_CAPABLE, ATTR_UINT16},
        {SQL_GETDATA_EXTENSIONS, ATTR_UINT32},     {10001, ATTR_UINT32},                {SQL_ASYNC_DBC_FUNCTIONS, ATTR_UINT32},
        {173, ATTR_UINT32},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_type, CInterfaceUtilities::GetInfoSqlType(c.m_infoType)) << c.m_infoType;
    }
    // An unknown type must throw rather than fall back to some kind; 174 lies just past 173, which
    // the table accepts.
    for (SQLUSMALLINT bad : {174, 9999, 10010, 10020, 10026})
    {
        EXPECT_THROW(CInterfaceUtilities::GetInfoSqlType(bad), ErrorException) << bad;
    }
}
