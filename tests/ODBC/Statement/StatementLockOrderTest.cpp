// Statement calls racing connection calls that reach every statement of the connection: both
// sides take the statement-list lock, the statement locks and the transaction manager's lock in
// one order. A case whose two threads take them in opposite orders deadlocks (the watchdog then
// fails the run) or, under ThreadSanitizer (scripts/tsan.sh), is reported on its first round.

#include "ODBC/StatementStatesTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace StatementLockOrderTestScope
{

using namespace Talvo::ODBC;
using namespace TalvoTest;

namespace
{
    constexpr int ROUNDS = 400;

    /// Runs each loop on a thread of its own. Threads still running after the time-out wait for
    /// each other's locks and can never be joined: the case fails and the process ends.
    void RunTogether(const std::vector<std::function<void()>>& in_loops)
    {
        std::mutex mutex;
        std::condition_variable allDone;
        size_t finished = 0;
        std::vector<std::thread> threads;
        for (const std::function<void()>& loop : in_loops)
        {
            threads.emplace_back([&, loop]() {
                loop();
                std::lock_guard<std::mutex> lock(mutex);
                ++finished;
                allDone.notify_one();
            });
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (!allDone.wait_for(lock, std::chrono::seconds(60), [&]() { return finished == threads.size(); }))
        {
            ADD_FAILURE() << "the threads still run after 60 s: they wait for each other's locks";
            std::fflush(stdout);
            std::_Exit(1);
        }
        lock.unlock();
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }

    class StatementLockOrderTest : public StatementStatesTest
    {
    protected:
        /// Further statements, so a walk over the statement list holds its lock longer.
        void AddStatements(int in_count)
        {
            for (int i = 0; i < in_count; ++i)
            {
                SQLHANDLE handle = nullptr;
                ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            }
        }
    };
}

// SQLPrepare in manual-commit mode begins a transaction under the statement's lock, while
// SQLEndTran tells every statement of the end under the statement-list lock.
TEST_F(StatementLockOrderTest, EndTranRacesPrepare)
{
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    AddStatements(3);
    std::atomic<int> failures(0);
    RunTogether({[&]() {
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         failures += (SQL_SUCCESS == Prepare("SELECT * FROM generate_rows(2)")) ? 0 : 1;
                     }
                 },
                 [&]() {
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         const SQLSMALLINT type = (0 == round % 2) ? SQL_COMMIT : SQL_ROLLBACK;
                         failures += (SQL_SUCCESS == m_connection->SQLEndTran(SQL_HANDLE_DBC, type)) ? 0 : 1;
                     }
                 }});
    EXPECT_EQ(0, failures.load()) << Diag();
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
    EXPECT_FALSE(m_connection->IsTransactionInProgress());
    EXPECT_EQ(0, m_environment->GetActiveTransactionCount());
}

// SQLSetCursorName compares the name with the other statements' under the statement-list lock,
// while setting SQL_ATTR_ASYNC_ENABLE on the connection sets it on every statement under that
// lock.
TEST_F(StatementLockOrderTest, SetCursorNameRacesAConnectionAttribute)
{
    AddStatements(3);
    std::atomic<int> failures(0);
    RunTogether({[&]() {
                     std::vector<SQLWCHAR> names[] = {Wide("first"), Wide("second")};
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         failures += (SQL_SUCCESS == m_stmt->SQLSetCursorNameW(names[round % 2].data(), SQL_NTS)) ? 0 : 1;
                     }
                 },
                 [&]() {
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         const SQLRETURN result = m_connection->SQLSetConnectAttr(
                             SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0);
                         failures += (SQL_SUCCESS == result) ? 0 : 1;
                     }
                 }});
    EXPECT_EQ(0, failures.load()) << Diag();
    SQLWCHAR name[16] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetCursorNameW(name, 16, &length));
    EXPECT_EQ(6, length);
}

// SQLCopyDesc from a statement's own ARD into an explicit descriptor takes both descriptors'
// locks, while a statement call whose ARD is that descriptor takes it under the statement's lock.
TEST_F(StatementLockOrderTest, CopyDescRacesAStatementUsingTheTarget)
{
    SQLINTEGER value = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, SQL_C_SLONG, &value, 0, nullptr));
    AppDescriptor* source = m_stmt->GetImplicitARD();
    SQLHANDLE handle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_DESC, m_connection->GetHandle(), &handle));
    AppDescriptor* target = Driver::GetDriverUnchecked()->GetAppDescriptor(handle);
    ASSERT_NE(nullptr, target);
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, handle, 0));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(4), 0));
    std::atomic<int> copyFailures(0);
    std::atomic<int> failures(0);
    RunTogether({[&]() {
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         copyFailures += (SQL_SUCCESS == target->SQLCopyDesc(source)) ? 0 : 1;
                     }
                 },
                 [&]() {
                     for (int round = 0; round < ROUNDS; ++round)
                     {
                         SQLULEN size = 0;
                         const SQLRETURN result = m_stmt->SQLGetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, &size, 0, nullptr);
                         failures += (SQL_SUCCESS == result) ? 0 : 1;
                     }
                 }});
    EXPECT_EQ(0, copyFailures.load()) << DescriptorTest::Diag(*target);
    EXPECT_EQ(0, failures.load()) << Diag();
    SQLSMALLINT count = 0;
    ASSERT_EQ(SQL_SUCCESS, target->SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(1, count);
    EXPECT_EQ(reinterpret_cast<talvo_int64>(&value), Get64(*target, 1, SQL_DESC_DATA_PTR));
}

}
