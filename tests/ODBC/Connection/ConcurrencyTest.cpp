// Allocating and freeing statements and connections while other threads end transactions, on
// the connection and on the whole environment. Statement allocation skips the connection lock
// (the test store allows more statement concurrency), which is where the state manager and the
// transaction manager meet from both sides; no order of them may deadlock.

#include "ODBC/ODBCConnectionTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class ConcurrencyTest : public ODBCConnectionTest
    {
    };
}

TEST_F(ConcurrencyTest, AllocateFreeAndEndTransactionsTogether)
{
    ASSERT_TRUE(Driver::s_allowIncreasedStmtConc);
    constexpr int CONNECTIONS = 3;
    constexpr int ROUNDS = 150;
    std::vector<Connection*> connections;
    for (int i = 0; i < CONNECTIONS; ++i)
    {
        Connection* connection = AllocateConnection();
        MarkConnected(*connection);
        ASSERT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
        connections.push_back(connection);
    }
    std::atomic<int> failures(0);
    std::vector<std::thread> threads;
    for (Connection* connection : connections)
    {
        // Statements come and go, and each execute begins a transaction and opens a cursor.
        threads.emplace_back([&, connection]() {
            for (int round = 0; round < ROUNDS; ++round)
            {
                SQLHANDLE handle = nullptr;
                if (SQL_SUCCESS != connection->SQLAllocHandle(SQL_HANDLE_STMT, connection->GetHandle(), &handle))
                {
                    ++failures;
                    continue;
                }
                FakeStatement* statement = static_cast<FakeStatement*>(Driver::GetDriverUnchecked()->GetStatement(handle));
                statement->m_opensCursor = true;
                connection->SQLExecute(*statement);
                if (SQL_SUCCESS != connection->SQLFreeHandle(SQL_HANDLE_STMT, handle))
                {
                    ++failures;
                }
            }
        });
        // The connection's own transaction ends.
        threads.emplace_back([&, connection]() {
            for (int round = 0; round < ROUNDS; ++round)
            {
                connection->SQLEndTran(SQL_HANDLE_DBC, (0 == round % 2) ? SQL_COMMIT : SQL_ROLLBACK);
            }
        });
    }
    // The environment ends all of them, and allocates and frees connections beside.
    threads.emplace_back([&]() {
        for (int round = 0; round < ROUNDS; ++round)
        {
            m_environment->SQLEndTran(SQL_COMMIT);
            SQLHANDLE handle = nullptr;
            if (SQL_SUCCESS != m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &handle) ||
                SQL_SUCCESS != m_environment->SQLFreeHandle(SQL_HANDLE_DBC, handle))
            {
                ++failures;
            }
        }
    });
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
    for (Connection* connection : connections)
    {
        EXPECT_FALSE(connection->IsTransactionInProgress());
        EXPECT_FALSE(connection->HasStatements());
        EXPECT_FALSE(connection->HasOpenCursors());
    }
    EXPECT_EQ(0, m_environment->GetActiveTransactionCount());
}
