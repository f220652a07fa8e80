// Freeing a statement or a connection while another thread fetches on it, through the exports:
// the free waits for the call under way, a call that comes after the free began is refused
// (HY010, or an unknown handle once freed), and nothing reads freed memory (ASan,
// ThreadSanitizer).

#include "ODBC/CInterface/ExportTestSupport.h"
#include "ODBC/Statement/Statement.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace TalvoTest;

namespace
{
    enum class Teardown
    {
        DISCONNECT,
        FREE_STATEMENT,
        FREE_CONNECTION_AFTER_DISCONNECT
    };

    class TeardownRaceTest : public ExportTest
    {
    protected:
        /// Fetches and reads the label column in pieces until a call fails; the last code.
        SQLRETURN FetchUntilRefused(SQLHSTMT in_statement, SQLHDBC in_connection)
        {
            SQLRETURN result = SQL_SUCCESS;
            while (SQL_SUCCEEDED(result = SQLFetch(in_statement)))
            {
                ++m_rows;
                char piece[4] = {};
                SQLLEN indicator = 0;
                while (SQL_SUCCEEDED(result = SQLGetData(in_statement, 4, SQL_C_CHAR, piece, sizeof(piece), &indicator)))
                {
                }
                if (SQL_NO_DATA != result)
                {
                    break;
                }
            }
            // What an application does next: read why, on the statement and on the connection.
            SQLCHAR state[6] = {};
            SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, 1, state, nullptr, nullptr, 0, nullptr);
            SQLGetDiagRec(SQL_HANDLE_DBC, in_connection, 1, state, nullptr, nullptr, 0, nullptr);
            return result;
        }

        std::atomic<int> m_rows{0};
    };
}

TEST_F(TeardownRaceTest, FreeingUnderARunningFetchEndsTheFetchWithAnError)
{
    AllocateEnvironment();
    // The real statement states, over the test store.
    Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
    const struct
    {
        const char* m_name;
        Teardown m_teardown;
    } cases[] = {
        {"SQLDisconnect", Teardown::DISCONNECT},
        {"SQLFreeHandle of the statement", Teardown::FREE_STATEMENT},
        {"SQLFreeHandle of the connection after SQLDisconnect", Teardown::FREE_CONNECTION_AFTER_DISCONNECT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        for (int round = 0; round < 40; ++round)
        {
            SCOPED_TRACE(round);
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
            SQLCHAR in[] = "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret";
            ASSERT_TRUE(SQL_SUCCEEDED(
                SQLDriverConnect(m_connection, nullptr, in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
                << Diagnostics(SQL_HANDLE_DBC, m_connection);
            ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
            SQLCHAR query[] = "SELECT * FROM generate_rows(100000000)";
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, query, SQL_NTS)) << Diagnostics(SQL_HANDLE_STMT, m_statement);

            m_rows = 0;
            SQLRETURN last = SQL_SUCCESS;
            const SQLHSTMT statement = m_statement;
            const SQLHDBC connection = m_connection;
            std::thread fetcher([&]() { last = FetchUntilRefused(statement, connection); });
            // Vary the moment a little from round to round.
            while (m_rows < 1 + round % 7)
            {
                std::this_thread::yield();
            }
            switch (c.m_teardown)
            {
                case Teardown::DISCONNECT:
                    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
                    m_statement = SQL_NULL_HSTMT;
                    break;
                case Teardown::FREE_STATEMENT:
                    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
                    m_statement = SQL_NULL_HSTMT;
                    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
                    break;
                case Teardown::FREE_CONNECTION_AFTER_DISCONNECT:
                    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
                    m_statement = SQL_NULL_HSTMT;
                    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
                    m_connection = SQL_NULL_HDBC;
                    break;
            }
            fetcher.join();
            EXPECT_TRUE((SQL_ERROR == last) || (SQL_INVALID_HANDLE == last)) << last;
            if (SQL_NULL_HDBC != m_connection)
            {
                EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
                m_connection = SQL_NULL_HDBC;
            }
        }
    }
}

// A fetch that waits for the server (here: until a cancel) does not hold the free up for ever:
// freeing the statement or disconnecting cancels the call under way, which ends with an error.
TEST_F(TeardownRaceTest, FreeingWakesAFetchThatWaits)
{
    AllocateEnvironment();
    Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
    for (const Teardown teardown : {Teardown::FREE_STATEMENT, Teardown::DISCONNECT})
    {
        SCOPED_TRACE(Teardown::FREE_STATEMENT == teardown ? "SQLFreeHandle of the statement" : "SQLDisconnect");
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
        SQLCHAR in[] = "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret";
        ASSERT_TRUE(SQL_SUCCEEDED(
            SQLDriverConnect(m_connection, nullptr, in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            << Diagnostics(SQL_HANDLE_DBC, m_connection);
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
        SQLCHAR query[] = "WAIT FOR CANCEL AFTER 2 ROWS";
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, query, SQL_NTS)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
        // The bound cell of the third row is read inside the fetch, which waits there.
        SQLINTEGER id = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(m_statement, 1, SQL_C_SLONG, &id, 0, nullptr));
        m_rows = 0;
        SQLRETURN last = SQL_SUCCESS;
        const SQLHSTMT statement = m_statement;
        std::thread fetcher([&]() {
            while (SQL_SUCCEEDED(last = SQLFetch(statement)))
            {
                ++m_rows;
            }
        });
        while (m_rows < 2)
        {
            std::this_thread::yield();
        }
        // The third fetch now waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        if (Teardown::FREE_STATEMENT == teardown)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
        }
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
        m_statement = SQL_NULL_HSTMT;
        fetcher.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE((SQL_ERROR == last) || (SQL_INVALID_HANDLE == last)) << last;
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
        m_connection = SQL_NULL_HDBC;
    }
}

// A call that reaches a statement whose free has begun is refused with HY010 and touches nothing
// else; once the free fails, calls are admitted again.
TEST_F(TeardownRaceTest, ACallDuringTheFreeIsRefused)
{
    ConnectWithStatement();
    Talvo::ODBC::Statement* statement = Talvo::ODBC::Driver::GetDriverUnchecked()->GetStatement(m_statement);
    ASSERT_NE(nullptr, statement);
    statement->BeginTeardown();
    SQLINTEGER value = 0;
    ScriptedStatementState::s_script.m_calls.clear();
    EXPECT_EQ(SQL_ERROR, SQLFetch(m_statement));
    EXPECT_EQ("HY010", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, nullptr));
    EXPECT_EQ("HY010", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, SQLNumResultCols(m_statement, nullptr));
    EXPECT_EQ("HY010", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_TRUE(ScriptedStatementState::s_script.m_calls.empty());
    statement->CancelTeardown();
    SQLSMALLINT columns = 0;
    SQLNumResultCols(m_statement, &columns);
    EXPECT_EQ(1u, ScriptedStatementState::s_script.m_calls.size());
}
