// The query executor against the test store: statements without parameters, results and their
// return codes, preparing with and without result description, cancel.

#include "ODBC/QueryManager/ExecuteTestSupport.h"

#include "DSI/Client/IColumns.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace TalvoTest;

namespace
{
    class QueryExecutorTest : public ExecuteTest
    {
    };
}

TEST_F(QueryExecutorTest, ResultSetIsDescribedAtPrepareAndFetchedAfterExecute)
{
    Prepare("SELECT * FROM generate_rows(3)");
    EXPECT_TRUE(m_statement->GetImplRowDescriptor()->IsPopulated());
    EXPECT_EQ(DSI_RESULT_SET, m_executor->GetFirstResultType());
    EXPECT_EQ(0u, m_executor->GetNumParams());

    ASSERT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    IResult* result = m_executor->GetCurrentResult();
    ASSERT_NE(nullptr, result);
    ASSERT_EQ(DSI_RESULT_SET, result->GetResultType());
    const auto rows = Rows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("3", rows[2][0]);
    EXPECT_FALSE(m_executor->MoveToNextResult());
    EXPECT_EQ(nullptr, m_executor->GetCurrentResult());

    // Executing again gives fresh results.
    ASSERT_EQ(SQL_SUCCESS, Execute());
    EXPECT_EQ(3u, Rows().size());
}

TEST_F(QueryExecutorTest, DirectExecutionDoesNotDescribeAtPrepare)
{
    m_statement->GetImplRowDescriptor()->Reset();
    Prepare("SELECT * FROM generate_rows(2)", QueryExecutor::MODE_DIRECT_EXECUTE);
    EXPECT_FALSE(m_statement->GetImplRowDescriptor()->IsPopulated());
    ASSERT_EQ(SQL_SUCCESS, Execute());
    EXPECT_EQ(2u, Rows().size());
}

TEST_F(QueryExecutorTest, RowCountsAndTheirReturnCodes)
{
    struct Case
    {
        const char* m_text;
        SQLRETURN m_code;
        talvo_uint64 m_rowCount;
    };
    const Case cases[] = {
        {"UPDATE rows SET x = 5", SQL_SUCCESS, 5},
        // A statement that affected nothing is SQL_NO_DATA for an ODBC 3 application.
        {"UPDATE rows SET x = 0", SQL_NO_DATA, 0},
        {"RAISE WARNING 01S07 fraction cut", SQL_NO_DATA, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        Prepare(c.m_text);
        EXPECT_EQ(DSI_ROW_COUNT, m_executor->GetFirstResultType());
        ASSERT_EQ(c.m_code, Execute());
        IResult* result = m_executor->GetCurrentResult();
        ASSERT_NE(nullptr, result);
        ASSERT_EQ(DSI_ROW_COUNT, result->GetResultType());
        talvo_uint64 count = 99;
        ASSERT_TRUE(result->GetRowCount(count));
        EXPECT_EQ(c.m_rowCount, count);
        EXPECT_FALSE(m_executor->MoveToNextResult());
    }
}

TEST_F(QueryExecutorTest, ErrorsOfTheDataStoreReachTheStatement)
{
    Prepare("RAISE ERROR 22012 division by zero");
    ASSERT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(std::vector<std::string>{"22012 -1 -1"}, Diagnostics());
    EXPECT_THROW(Prepare("SELECT * FROM nowhere"), Support::ErrorException);
}

TEST_F(QueryExecutorTest, CancelFromAnotherThreadStopsTheExecutionAndTheStatementRunsAgain)
{
    Prepare("WAIT FOR CANCEL");
    SQLRETURN code = SQL_SUCCESS;
    std::thread executing([&] { code = Execute(); });
    // Cancelled once the data store runs: a cancel before the execution begins is withdrawn by
    // it, as the second execution below shows.
    while (Store().m_executes < 1)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_executor->CancelExecute(true);
    executing.join();
    EXPECT_EQ(SQL_ERROR, code);
    EXPECT_EQ(std::vector<std::string>{"HY008 -1 -1"}, Diagnostics());
    EXPECT_EQ(1, Store().m_cancels);

    // The next execution withdraws the cancel first, so it waits again until cancelled.
    std::thread again([&] { code = Execute(); });
    while (Store().m_executes < 2)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(1, Store().m_clearCancels);
    m_executor->CancelExecute(true);
    again.join();
    EXPECT_EQ(SQL_ERROR, code);
    EXPECT_EQ(2, Store().m_executes);
}

TEST_F(QueryExecutorTest, ZeroRowCountsComeFirstThenTheDataStoresResults)
{
    struct Case
    {
        const char* m_text;
        SQLRETURN m_code;
        SQLULEN m_processedAfterExecute;
    };
    // Without a verdict the sets decide (one set, successful) and the processed count is written
    // at once; a verdict passes through and the count waits until the results are read.
    const Case cases[] = {{"MULTI", SQL_SUCCESS, 1}, {"MULTI VERDICT 1", SQL_SUCCESS, 0}, {"MULTI VERDICT 2", SQL_SUCCESS_WITH_INFO, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        SQLULEN processed = 99;
        SetArray(1, nullptr, nullptr, &processed);
        Prepare(c.m_text);
        // Run() would turn SQL_SUCCESS_WITH_INFO into itself only for posted warnings: call directly.
        m_executor->ResetAndCheckExecuteErrors();
        ASSERT_EQ(c.m_code, m_executor->Execute());
        EXPECT_EQ(c.m_processedAfterExecute, processed);
        for (int zeroRowCount = 0; zeroRowCount < 2; ++zeroRowCount)
        {
            IResult* result = m_executor->GetCurrentResult();
            ASSERT_NE(nullptr, result);
            ASSERT_EQ(DSI_ROW_COUNT, result->GetResultType());
            talvo_uint64 count = 99;
            ASSERT_TRUE(result->GetRowCount(count));
            EXPECT_EQ(0u, count);
            ASSERT_TRUE(m_executor->MoveToNextResult());
        }
        const auto rows = Rows();
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ("2", rows[1][0]);
        ASSERT_TRUE(m_executor->MoveToNextResult());
        talvo_uint64 count = 0;
        ASSERT_TRUE(m_executor->GetCurrentResult()->GetRowCount(count));
        EXPECT_EQ(3u, count);
        EXPECT_FALSE(m_executor->MoveToNextResult());
        EXPECT_FALSE(m_executor->MoveToNextResult());
        EXPECT_EQ(1u, processed);
    }
}

TEST_F(QueryExecutorTest, CancelsRacingExecutionsReachNoReplacedExecution)
{
    // Each execution replaces the one the cancelling thread reads; under ThreadSanitizer or
    // ASan an unguarded replacement shows as a race or a use after free.
    Prepare("SELECT * FROM generate_rows(1)");
    std::atomic<bool> done{false};
    std::thread cancelling([&] {
        while (!done)
        {
            m_executor->CancelExecute(true);
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        const SQLRETURN code = Execute();
        EXPECT_TRUE((SQL_SUCCESS == code) || (SQL_ERROR == code)) << code;
    }
    done = true;
    cancelling.join();
}
