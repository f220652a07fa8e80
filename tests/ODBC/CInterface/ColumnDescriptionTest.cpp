// Column names of a real result through the ANSI and wide SQLDescribeCol and SQLColAttribute:
// text beyond ASCII, truncation, and lengths in narrow bytes, characters or wide bytes.

#include "ODBC/CInterface/ExportTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using namespace TalvoTest;

namespace
{
    // The names of SELECT * FROM named_columns, in UTF-8 and UTF-16.
    const std::string PRENOM = "pr\xC3\xA9nom";
    const std::string CLEF = "\xF0\x9D\x84\x9Ex";
    const std::string NAMAE = "\xE5\x90\x8D\xE5\x89\x8D";
    const std::u16string PRENOM_W = u"pr\u00E9nom";
    const std::u16string CLEF_W = u"\U0001D11Ex";
    const std::u16string NAMAE_W = u"\u540D\u524D";

    /// A name read into a narrow buffer of m_bufferLength bytes: the call's result, the text
    /// and the length reported.
    struct NarrowCase
    {
        SQLUSMALLINT m_column;
        SQLSMALLINT m_bufferLength;
        SQLRETURN m_result;
        std::string m_name;
        SQLSMALLINT m_length;
    };

    class ColumnDescriptionTest : public ExportTest
    {
    protected:
        void SetUp() override
        {
            ExportTest::SetUp();
            // The statement states of the driver, not the scripted ones.
            Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
            ConnectWithStatement();
            SQLCHAR query[] = "SELECT * FROM named_columns";
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, query, SQL_NTS)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
        }

        static std::u16string Wide(const std::vector<SQLWCHAR>& in_buffer)
        {
            std::u16string text;
            for (size_t i = 0; (i < in_buffer.size()) && (0 != in_buffer[i]); ++i)
            {
                text += static_cast<char16_t>(in_buffer[i]);
            }
            return text;
        }
    };
}

TEST_F(ColumnDescriptionTest, NarrowNamesCountBytes)
{
    const NarrowCase cases[] = {
        {1, 64, SQL_SUCCESS, PRENOM, 7},
        {2, 64, SQL_SUCCESS, CLEF, 5},
        {3, 64, SQL_SUCCESS, NAMAE, 6},
        // The exact size: the bytes and the terminator.
        {1, 8, SQL_SUCCESS, PRENOM, 7},
        // The characters fit, the bytes do not: cut before the character that would be split.
        {1, 7, SQL_SUCCESS_WITH_INFO, "pr\xC3\xA9no", 7},
        {3, 6, SQL_SUCCESS_WITH_INFO, "\xE5\x90\x8D", 6},
        {2, 5, SQL_SUCCESS_WITH_INFO, "\xF0\x9D\x84\x9E", 5},
        {2, 4, SQL_SUCCESS_WITH_INFO, "", 5},
    };
    for (const NarrowCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_column) + "/" + std::to_string(c.m_bufferLength));
        std::vector<SQLCHAR> name(80, '#');
        SQLSMALLINT nameLength = -1;
        SQLSMALLINT type = 0;
        EXPECT_EQ(c.m_result, SQLDescribeCol(m_statement, c.m_column, name.data(), c.m_bufferLength, &nameLength, &type,
                                              nullptr, nullptr, nullptr));
        EXPECT_EQ(c.m_name, std::string(reinterpret_cast<char*>(name.data())));
        EXPECT_EQ(c.m_length, nameLength);
        EXPECT_EQ('#', name[static_cast<size_t>(c.m_bufferLength)]);
        EXPECT_EQ((SQL_SUCCESS == c.m_result) ? "" : "01004", States(SQL_HANDLE_STMT, m_statement));
        EXPECT_EQ((2 == c.m_column) ? SQL_INTEGER : SQL_VARCHAR, type);
    }
}

TEST_F(ColumnDescriptionTest, WideNamesCountCharacters)
{
    struct Case
    {
        SQLUSMALLINT m_column;
        SQLSMALLINT m_bufferLength;
        SQLRETURN m_result;
        std::u16string m_name;
    };
    const Case cases[] = {
        {1, 32, SQL_SUCCESS, PRENOM_W},
        {2, 32, SQL_SUCCESS, CLEF_W},
        {3, 3, SQL_SUCCESS, NAMAE_W},
        {1, 4, SQL_SUCCESS_WITH_INFO, u"pr\u00E9"},
        {3, 2, SQL_SUCCESS_WITH_INFO, u"\u540D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_column) + "/" + std::to_string(c.m_bufferLength));
        std::vector<SQLWCHAR> name(40, 0x2323);
        SQLSMALLINT nameLength = -1;
        EXPECT_EQ(c.m_result, SQLDescribeColW(m_statement, c.m_column, name.data(), c.m_bufferLength, &nameLength,
                                               nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(c.m_name, Wide(name));
        // Characters of the whole name (UTF-16 units: the clef counts two).
        EXPECT_EQ((1 == c.m_column) ? 6 : (2 == c.m_column) ? 3 : 2, nameLength);
        EXPECT_EQ(0x2323, name[static_cast<size_t>(c.m_bufferLength)]);
        EXPECT_EQ((SQL_SUCCESS == c.m_result) ? "" : "01004", States(SQL_HANDLE_STMT, m_statement));
    }
}

TEST_F(ColumnDescriptionTest, WideNamesNeverEndInHalfASurrogatePair)
{
    // Room for one unit: the clef's first half alone would be no character.
    std::vector<SQLWCHAR> name(8, 0x2323);
    SQLSMALLINT nameLength = -1;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLDescribeColW(m_statement, 2, name.data(), 2, &nameLength, nullptr, nullptr,
                                                      nullptr, nullptr));
    EXPECT_EQ(u"", Wide(name));
    EXPECT_EQ(3, nameLength);
}

TEST_F(ColumnDescriptionTest, AttributeNamesCountBytesInBothForms)
{
    // Wide: buffer and length in bytes of UTF-16.
    struct WideCase
    {
        SQLUSMALLINT m_column;
        SQLSMALLINT m_bufferLength;
        SQLRETURN m_result;
        std::u16string m_name;
        SQLSMALLINT m_length;
    };
    const WideCase wideCases[] = {
        {1, 64, SQL_SUCCESS, PRENOM_W, 12},
        {2, 64, SQL_SUCCESS, CLEF_W, 6},
        {1, 14, SQL_SUCCESS, PRENOM_W, 12},
        {1, 8, SQL_SUCCESS_WITH_INFO, u"pr\u00E9", 12},
    };
    for (const WideCase& c : wideCases)
    {
        SCOPED_TRACE("wide " + std::to_string(c.m_column) + "/" + std::to_string(c.m_bufferLength));
        std::vector<SQLWCHAR> name(40, 0x2323);
        SQLSMALLINT length = -1;
        EXPECT_EQ(c.m_result, SQLColAttributeW(m_statement, c.m_column, SQL_DESC_NAME, name.data(), c.m_bufferLength,
                                                &length, nullptr));
        EXPECT_EQ(c.m_name, Wide(name));
        EXPECT_EQ(c.m_length, length);
        EXPECT_EQ(0x2323, name[static_cast<size_t>(c.m_bufferLength) / sizeof(SQLWCHAR)]);
        EXPECT_EQ((SQL_SUCCESS == c.m_result) ? "" : "01004", States(SQL_HANDLE_STMT, m_statement));
    }

    // Narrow: buffer and length in bytes of the application's encoding.
    const NarrowCase narrowCases[] = {
        {1, 64, SQL_SUCCESS, PRENOM, 7},
        {3, 64, SQL_SUCCESS, NAMAE, 6},
        {1, 7, SQL_SUCCESS_WITH_INFO, "pr\xC3\xA9no", 7},
        {3, 5, SQL_SUCCESS_WITH_INFO, "\xE5\x90\x8D", 6},
    };
    for (const NarrowCase& c : narrowCases)
    {
        SCOPED_TRACE("narrow " + std::to_string(c.m_column) + "/" + std::to_string(c.m_bufferLength));
        std::vector<char> name(80, '#');
        SQLSMALLINT length = -1;
        EXPECT_EQ(c.m_result, SQLColAttribute(m_statement, c.m_column, SQL_DESC_NAME, name.data(), c.m_bufferLength,
                                               &length, nullptr));
        EXPECT_EQ(c.m_name, std::string(name.data()));
        EXPECT_EQ(c.m_length, length);
        EXPECT_EQ('#', name[static_cast<size_t>(c.m_bufferLength)]);
        EXPECT_EQ((SQL_SUCCESS == c.m_result) ? "" : "01004", States(SQL_HANDLE_STMT, m_statement));
    }

    // Without a buffer the narrow form reports the name's length in characters.
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(m_statement, 1, SQL_DESC_NAME, nullptr, 64, &length, nullptr));
    EXPECT_EQ(6, length);
    // A numeric field goes through untouched.
    SQLLEN count = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(m_statement, 1, SQL_DESC_COUNT, nullptr, 0, nullptr, &count));
    EXPECT_EQ(3, count);
}
