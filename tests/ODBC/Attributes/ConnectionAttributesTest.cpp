// Setting and reading connection attributes: where they live, substitutes, refusals.

#include "ODBC/Attributes/ConnectionAttributes.h"

#include "ODBC/ODBCConnectionTestSupport.h"
#include "ODBC/ODBCTestSupport.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    SQLPOINTER P(talvo_uintnative in_value) { return reinterpret_cast<SQLPOINTER>(in_value); }

    class ConnectionAttributesTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
        }

        Connection* m_connection = nullptr;
    };
}

TEST_F(ConnectionAttributesTest, SetTable)
{
    const struct
    {
        SQLINTEGER m_attribute;
        talvo_uintnative m_value;
        SQLRETURN m_result;
        const char* m_sqlState;
    } cases[] = {
        {SQL_ATTR_AUTO_IPD, 1, SQL_ERROR, "HY092"},
        {SQL_ATTR_CONNECTION_DEAD, 0, SQL_ERROR, "HY092"},
        {SQL_ATTR_ASYNC_ENABLE, 2, SQL_ERROR, "HY024"},
        {SQL_ATTR_METADATA_ID, 1, SQL_SUCCESS, ""},
        {SQL_ATTR_AUTOCOMMIT, 2, SQL_ERROR, "HY024"},
        {SQL_ATTR_ACCESS_MODE, 2, SQL_ERROR, "HY024"},
        {SQL_ATTR_RESET_CONNECTION, 0, SQL_ERROR, "HY024"},
        {SQL_ATTR_TRANSLATE_LIB, 0, SQL_ERROR, "HY092"},
        {SQL_ATTR_ENLIST_IN_DTC, 1, SQL_ERROR, "HYC00"},
        {SQL_ATTR_APP_ROW_DESC, 0, SQL_ERROR, "HY092"},
        {SQL_ATTR_IMP_ROW_DESC, 0, SQL_ERROR, "HY092"},
        {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_SUCCESS_WITH_INFO, "01S02"},
        {SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, SQL_ERROR, "HY024"},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, SQL_SUCCESS, ""},
        {SQL_ATTR_QUERY_TIMEOUT, 30, SQL_SUCCESS, ""},
        {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON, SQL_SUCCESS, ""},
        {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_OFF, SQL_SUCCESS, ""},
        {123456, 1, SQL_ERROR, "HY092"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_attribute);
        EXPECT_EQ(c.m_result, m_connection->SQLSetConnectAttr(c.m_attribute, P(c.m_value), 0));
        EXPECT_EQ(c.m_sqlState, FirstState(*m_connection->GetDiagManager()));
    }
}

TEST_F(ConnectionAttributesTest, ReadTable)
{
    // A new connection's ODBC-only attributes, at their widths.
    const struct
    {
        SQLINTEGER m_attribute;
        int m_length;
    } widths[] = {{SQL_ATTR_ASYNC_ENABLE, 8}, {SQL_ATTR_METADATA_ID, 4}, {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, 4}};
    for (const auto& w : widths)
    {
        talvo_uint64 value = 99;
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetConnectAttr(w.m_attribute, &value, 0, &length));
        EXPECT_EQ(w.m_length, length);
    }
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetConnectAttr(SQL_ATTR_AUTO_IPD, &value, 0, nullptr));
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetConnectAttr(SQL_ATTR_ANSI_APP, &value, 0, nullptr));
    EXPECT_EQ("HY092", FirstState(*m_connection->GetDiagManager()));
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetConnectAttr(SQL_ATTR_RESET_CONNECTION, &value, 0, nullptr));
    // A statement attribute set on the connection with a substitute was not stored.
    m_connection->SQLSetConnectAttr(SQL_ATTR_CURSOR_TYPE, P(SQL_CURSOR_STATIC), 0);
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetConnectAttr(SQL_ATTR_CURSOR_TYPE, &value, 0, nullptr));
}

TEST_F(ConnectionAttributesTest, StatementAttributesReachStatements)
{
    FakeStatement* statement = AllocateStatement(*m_connection);
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE, P(0), 0));
    ASSERT_EQ(1u, statement->m_attributes.size());
    EXPECT_EQ(SQL_ATTR_ASYNC_ENABLE, statement->m_attributes[0].first);
    talvo_uint64 timeout = 0;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, P(30), 0));
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr));
    EXPECT_EQ(30u, timeout);
    // Resetting with a statement allocated is refused.
    EXPECT_EQ(SQL_ERROR, m_connection->SQLSetConnectAttr(SQL_ATTR_RESET_CONNECTION, P(SQL_RESET_CONNECTION_YES), 0));
    EXPECT_EQ("HY000", FirstState(*m_connection->GetDiagManager()));
}

TEST_F(ConnectionAttributesTest, AsyncEnableRefusedWhileChildrenRunOrDisabled)
{
    m_connection->OnChildStatementStartAsync();
    EXPECT_EQ(SQL_ERROR, m_connection->SQLSetConnectAttr(SQL_ATTR_METADATA_ID, P(1), 0));
    EXPECT_EQ("HY010", FirstState(*m_connection->GetDiagManager()));
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetConnectAttr(SQL_ATTR_METADATA_ID, &value, 0, nullptr));
    m_connection->OnChildStatementFinishAsync();
    EXPECT_THROW(m_connection->OnChildStatementFinishAsync(), std::exception);

    Driver::s_disableOdbcAsyncExecution = true;
    EXPECT_EQ(SQL_ERROR, m_connection->SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE, P(1), 0));
    EXPECT_EQ("HYC00", FirstState(*m_connection->GetDiagManager()));
    Driver::s_disableOdbcAsyncExecution = false;
}

TEST_F(ConnectionAttributesTest, InformationAnswers)
{
    char16_t text[32] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_NEED_LONG_DATA_LEN, text, sizeof(text), &length));
    EXPECT_EQ(U16("N"), ReadUtf16(text));
    EXPECT_EQ(2, length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_connection->SQLGetInfoW(SQL_NEED_LONG_DATA_LEN, text, 2, &length));
    EXPECT_EQ("01004", FirstState(*m_connection->GetDiagManager()));
    // Driver managers and pyodbc ask for the driver's name and version.
    char16_t name[256] = {};
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_DRIVER_NAME, name, sizeof(name), &length));
    EXPECT_GT(length, 0);
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_DRIVER_VER, text, sizeof(text), &length));
    EXPECT_GT(length, 0);
    SQLUINTEGER number = 7;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_DRIVER_AWARE_POOLING_SUPPORTED, &number, 0, &length));
    EXPECT_EQ(0u, number);
    EXPECT_EQ(4, length);
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetInfoW(SQL_DTC_TRANSITION_COST, &number, 0, &length));
    EXPECT_EQ("HYC00", FirstState(*m_connection->GetDiagManager()));
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetInfoW(179, &number, 0, &length));
    EXPECT_EQ("HY096", FirstState(*m_connection->GetDiagManager()));

    SQLUSMALLINT all[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, all));
    EXPECT_TRUE(SQL_FUNC_EXISTS(all, SQL_API_SQLFETCHSCROLL));
    EXPECT_FALSE(SQL_FUNC_EXISTS(all, SQL_API_SQLTRANSACT));
    EXPECT_FALSE(SQL_FUNC_EXISTS(all, SQL_API_SQLSETPOS));
    SQLUSMALLINT odbc2[100] = {};
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetFunctions(SQL_API_ALL_FUNCTIONS, odbc2));
    EXPECT_EQ(SQL_FALSE, odbc2[SQL_API_SQLSETPOS]);
    EXPECT_EQ(SQL_TRUE, odbc2[SQL_API_SQLTRANSACT]);
    SQLUSMALLINT one = 9;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetFunctions(SQL_API_SQLERROR, &one));
    EXPECT_EQ(SQL_TRUE, one);
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetFunctions(500, &one));
    EXPECT_EQ(SQL_FALSE, one);
}

TEST_F(ConnectionAttributesTest, CursorNames)
{
    FakeStatement* first = AllocateStatement(*m_connection);
    FakeStatement* second = AllocateStatement(*m_connection);
    m_connection->SetCursorNameForStatement("orders", *first);
    EXPECT_THROW(m_connection->SetCursorNameForStatement("orders", *second), ErrorException);
    m_connection->SetCursorNameForStatement("ORDERS", *second);
    m_connection->SetCursorNameForStatement("orders", *first);
    // The test store allows 18 characters.
    m_connection->SetCursorNameForStatement(talvo_wstring('c', 18), *first);
    try
    {
        m_connection->SetCursorNameForStatement(talvo_wstring('c', 19), *first);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_STREQ("34000", SQLState(e.GetStateKey()).c_str());
    }
}

TEST(InfoTypeNamesTest, OlderNamesAndUnknownCodes)
{
    EXPECT_STREQ("SQL_OWNER_TERM", Connection::GetInfoTypeName(SQL_OWNER_TERM));
    EXPECT_STREQ("SQL_MAX_SCHEMA_NAME_LEN", Connection::GetInfoTypeName(SQL_MAX_SCHEMA_NAME_LEN));
    EXPECT_STREQ("SQL_ACTIVE_CONNECTIONS", Connection::GetInfoTypeName(0));
    EXPECT_STREQ("SQL_DRIVER_NAME", Connection::GetInfoTypeName(SQL_DRIVER_NAME));
    EXPECT_STREQ("SQL_NATIVE_ESCAPE_CLAUSE", Connection::GetInfoTypeName(189));
    EXPECT_STREQ("Unknown InfoType", Connection::GetInfoTypeName(179));
    EXPECT_STREQ("Unknown InfoType", Connection::GetInfoTypeName(10006));
}
