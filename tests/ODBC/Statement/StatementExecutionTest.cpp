// Prepare, execute, fetch, close and execute again through the statement states against the test
// store: row counts and result sets, several results, statements that fail, transaction ends,
// the row limit and a cancel from another thread.

#include "ODBC/StatementStatesTestSupport.h"

#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "TestStore/TestStore.h"
#include "TestStore/TestStoreQueries.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class StatementExecutionTest : public StatementStatesTest
    {
    protected:
        /// The ids of the rows fetched one by one until the end, through a bound INTEGER column
        /// (unbound again at the end).
        std::vector<SQLINTEGER> FetchIds()
        {
            SQLINTEGER id = 0;
            SQLLEN indicator = 0;
            EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, SQL_C_SLONG, &id, 0, &indicator));
            std::vector<SQLINTEGER> ids;
            SQLRETURN rc = SQL_SUCCESS;
            while (SQL_SUCCESS == (rc = m_stmt->SQLFetch()))
            {
                ids.push_back(id);
            }
            EXPECT_EQ(SQL_NO_DATA, rc) << Diag();
            // The buffers go out of scope with this call.
            EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_UNBIND));
            return ids;
        }

        SQLLEN RowCount()
        {
            SQLLEN count = -2;
            EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLRowCount(&count)) << Diag();
            return count;
        }

        SQLSMALLINT ResultColumns()
        {
            SQLSMALLINT count = -1;
            EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLNumResultCols(&count)) << Diag();
            return count;
        }
    };
}

// The life of a prepared SELECT: described before it runs, executed, read to the end, closed and
// run again from the start.
TEST_F(StatementExecutionTest, PrepareExecuteFetchCloseExecuteAgain)
{
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(3)")) << Diag();
    EXPECT_EQ(3, State());
    EXPECT_EQ(5, ResultColumns());
    SQLSMALLINT type = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLDescribeColW(1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_INTEGER, type);

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
        EXPECT_EQ(5, State());
        EXPECT_EQ((std::vector<SQLINTEGER>{1, 2, 3}), FetchIds());
        EXPECT_EQ(6, State());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLCloseCursor());
        EXPECT_EQ(3, State());
    }
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLCloseCursor());
    EXPECT_EQ("24000", Diag());
}

// Back in S3 by any route, a prepared SELECT describes its columns as it did right after
// SQLPrepare: closing the cursor had dropped them (HY007, 07009).
TEST_F(StatementExecutionTest, PreparedStatementKeepsItsColumnsAfterTheCursorCloses)
{
    struct Description
    {
        SQLSMALLINT m_count;
        SQLSMALLINT m_type;
        SQLLEN m_attributeType;
        bool operator==(const Description& in_other) const
        {
            return (m_count == in_other.m_count) && (m_type == in_other.m_type) &&
                   (m_attributeType == in_other.m_attributeType);
        }
    };
    const auto describe = [this]() {
        Description d = {-1, 0, 0};
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLNumResultCols(&d.m_count)) << Diag();
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLDescribeColW(2, nullptr, 0, nullptr, &d.m_type, nullptr, nullptr, nullptr))
            << Diag();
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLColAttributeW(2, SQL_DESC_TYPE, nullptr, 0, nullptr, &d.m_attributeType))
            << Diag();
        return d;
    };
    const struct
    {
        const char* m_route;
        SQLRETURN m_code;
    } routes[] = {
        {"SQLCloseCursor", SQL_SUCCESS},
        {"SQLFreeStmt(SQL_CLOSE)", SQL_SUCCESS},
        {"SQLMoreResults", SQL_NO_DATA},
        {"commit", SQL_SUCCESS},
    };
    for (const auto& route : routes)
    {
        SCOPED_TRACE(route.m_route);
        TearDown();
        SetUp();
        ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(3)")) << Diag();
        const Description prepared = describe();
        EXPECT_EQ(5, prepared.m_count);
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()) << Diag();
        const std::string name = route.m_route;
        SQLRETURN rc = SQL_ERROR;
        if ("SQLCloseCursor" == name)
        {
            rc = m_stmt->SQLCloseCursor();
        }
        else if ("SQLFreeStmt(SQL_CLOSE)" == name)
        {
            rc = m_stmt->SQLFreeStmt(SQL_CLOSE);
        }
        else if ("SQLMoreResults" == name)
        {
            rc = m_stmt->SQLMoreResults();
        }
        else
        {
            rc = m_stmt->EndTransaction(SQL_COMMIT, false);
        }
        EXPECT_EQ(route.m_code, rc) << Diag();
        EXPECT_EQ(3, State());
        EXPECT_TRUE(prepared == describe());
        // And it runs again from there.
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
        EXPECT_EQ(5, State());
    }
}

// SQLExecDirect of a row count, then of a result set on the same statement.
TEST_F(StatementExecutionTest, RowCountThenResultSet)
{
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("UPDATE rows SET x = 7")) << Diag();
    EXPECT_EQ(4, State());
    EXPECT_EQ(7, RowCount());
    EXPECT_EQ(0, ResultColumns());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLFetch());
    EXPECT_EQ("24000", Diag());
    // Not prepared by SQLPrepare: nothing to execute again.
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLExecute());
    EXPECT_EQ("HY010", Diag());
    EXPECT_EQ(4, State());

    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM generate_rows(2)")) << Diag();
    EXPECT_EQ(5, State());
    EXPECT_EQ((std::vector<SQLINTEGER>{1, 2}), FetchIds());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_CLOSE));
    EXPECT_EQ(1, State());
    EXPECT_EQ(nullptr, m_stmt->GetQueryManager());
}

// A result set without columns is still a result set: a cursor opens, and it has 0 columns.
TEST_F(StatementExecutionTest, ResultWithoutColumns)
{
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM no_columns")) << Diag();
    EXPECT_EQ(5, State());
    EXPECT_EQ(0, ResultColumns());
    EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLFetch());
}

// A statement whose result set is unknown until it runs (a batch describes no columns when
// prepared) still opens a cursor on that result set.
TEST_F(StatementExecutionTest, ResultSetNotDescribedAtPrepareIsFetchable)
{
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(2);")) << Diag();
    EXPECT_EQ(2, State());
    EXPECT_EQ(0, ResultColumns());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
    EXPECT_EQ(5, State());
    EXPECT_EQ(5, ResultColumns());
    EXPECT_EQ((std::vector<SQLINTEGER>{1, 2}), FetchIds());
}

// SQLMoreResults walks row counts and result sets in order; after the last one the statement
// returns to S1 (direct execution) or to its prepared state.
TEST_F(StatementExecutionTest, MoreResultsOverSeveralResults)
{
    const char* const batch = "UPDATE rows SET x = 2; SELECT * FROM generate_rows(2); UPDATE rows SET x = 5";
    for (bool prepared : {false, true})
    {
        SCOPED_TRACE(prepared ? "prepared" : "direct");
        TearDown();
        SetUp();
        if (prepared)
        {
            ASSERT_EQ(SQL_SUCCESS, Prepare(batch)) << Diag();
            ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
        }
        else
        {
            ASSERT_EQ(SQL_SUCCESS, ExecDirect(batch)) << Diag();
        }
        EXPECT_EQ(4, State());
        EXPECT_EQ(2, RowCount());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLMoreResults()) << Diag();
        EXPECT_EQ(5, State());
        EXPECT_EQ(5, ResultColumns());
        SQLINTEGER id = 0;
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, SQL_C_SLONG, &id, 0, nullptr));
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
        EXPECT_EQ(1, id);
        // Leaving a result set half read closes its cursor.
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLMoreResults()) << Diag();
        EXPECT_EQ(4, State());
        EXPECT_EQ(5, RowCount());
        EXPECT_EQ(0, ResultColumns());
        EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLMoreResults());
        EXPECT_EQ(prepared ? 2 : 1, State());
    }
}

// SQLCloseCursor on a result set of a batch drops the remaining results; a prepared batch can
// run again.
TEST_F(StatementExecutionTest, CloseCursorDropsTheRemainingResults)
{
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(1); UPDATE rows SET x = 3")) << Diag();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
        EXPECT_EQ(5, State());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLCloseCursor());
        EXPECT_EQ(3, State());
        EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLMoreResults());
    }
}

// Failures of prepare and direct execution, and which state each leaves.
TEST_F(StatementExecutionTest, FailuresAndTheStatesTheyLeave)
{
    // S1: the error propagates, S1 stays.
    EXPECT_EQ(SQL_ERROR, Prepare("NONSENSE"));
    EXPECT_EQ("42000", Diag());
    EXPECT_EQ(1, State());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLPrepareW(nullptr, SQL_NTS));
    EXPECT_EQ("HY009", Diag());

    // S3: argument errors keep the prepared statement; a failing text discards it.
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(1)"));
    std::vector<SQLWCHAR> text = Wide("UPDATE rows SET x = 1");
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLPrepareW(text.data(), 0));
    EXPECT_EQ("HY090", Diag());
    EXPECT_EQ(3, State());
    EXPECT_EQ(SQL_ERROR, Prepare("NONSENSE"));
    EXPECT_EQ("42000", Diag());
    EXPECT_EQ(1, State());

    // S2: a failing direct execution discards the prepared statement too.
    ASSERT_EQ(SQL_SUCCESS, Prepare("UPDATE rows SET x = 1"));
    EXPECT_EQ(2, State());
    EXPECT_EQ(SQL_ERROR, ExecDirect("RAISE ERROR 42S02 no such table"));
    EXPECT_EQ("42S02", Diag());
    EXPECT_EQ(1, State());
    EXPECT_EQ(nullptr, m_stmt->GetQueryManager());

    // S4: even an argument error goes back to S1.
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("UPDATE rows SET x = 1"));
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLPrepareW(text.data(), 0));
    EXPECT_EQ("HY090", Diag());
    EXPECT_EQ(1, State());

    // A statement that touched no rows answers SQL_NO_DATA, its warning still posted, and is
    // executed all the same (S4).
    EXPECT_EQ(SQL_NO_DATA, ExecDirect("RAISE WARNING 01S09 careful"));
    EXPECT_EQ("01S09", Diag());
    EXPECT_EQ(4, State());
}

// A prepared statement survives failed executions and runs again from S4.
TEST_F(StatementExecutionTest, PreparedStatementSurvivesFailedExecutions)
{
    ASSERT_EQ(SQL_SUCCESS, Prepare("RAISE ERROR 40001 conflict"));
    for (int run = 0; run < 2; ++run)
    {
        EXPECT_EQ(SQL_ERROR, m_stmt->SQLExecute());
        EXPECT_EQ("40001", Diag());
        EXPECT_EQ(2, State());
    }
    ASSERT_EQ(SQL_SUCCESS, Prepare("UPDATE rows SET x = 4"));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute());
    EXPECT_EQ(4, State());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute());
    EXPECT_EQ(4, State());
    EXPECT_EQ(4, RowCount());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_CLOSE));
    EXPECT_EQ(2, State());
}

// A commit closes cursors at the test store: a prepared statement stays prepared, a direct one
// goes back to S1; with the data store's flag set the statement keeps its results (S4).
TEST_F(StatementExecutionTest, CommitClosesCursors)
{
    const struct
    {
        bool m_prepared;
        bool m_flag;
        int m_state;
    } cases[] = {{true, false, 3}, {false, false, 1}, {true, true, 4}, {false, true, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "prepared " << c.m_prepared << " flag " << c.m_flag);
        TearDown();
        SetUp();
        if (c.m_prepared)
        {
            ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(3)"));
            ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute());
        }
        else
        {
            ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM generate_rows(3)"));
        }
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
        EXPECT_EQ(SQL_SUCCESS, m_stmt->EndTransaction(SQL_COMMIT, c.m_flag));
        EXPECT_EQ(c.m_state, State());
        if (1 != c.m_state)
        {
            EXPECT_EQ(SQL_ERROR, m_stmt->EndTransaction(2, c.m_flag));
            EXPECT_EQ("HY000", Diag());
        }
    }
}

// The row limit through the states: the rows-fetched count is written on every fetch, also the
// one that finds the limit reached, and the status of a row the limit cuts from the rowset is
// "no row", whatever the array held before.
TEST_F(StatementExecutionTest, RowLimitStillReportsRowsFetched)
{
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(2), 0));
    SQLULEN fetched = 99;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    SQLUSMALLINT status[3] = {SQL_ROW_ERROR, SQL_ROW_ERROR, SQL_ROW_ERROR};
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, status, 0));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
    SQLINTEGER ids[3] = {};
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, SQL_C_SLONG, ids, 0, nullptr));
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM generate_rows(5)"));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()) << Diag();
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(2, ids[1]);
    EXPECT_EQ(SQL_ROW_SUCCESS, status[1]);
    EXPECT_EQ(SQL_ROW_NOROW, status[2]);
    fetched = 99;
    EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLFetch());
    EXPECT_EQ(0u, fetched);
}

// SQLCancel from another thread while SQLExecute waits in the data store: the execution ends
// with HY008, the statement keeps its prepared state and runs again afterwards.
TEST_F(StatementExecutionTest, CancelFromAnotherThreadDuringExecute)
{
    ASSERT_EQ(SQL_SUCCESS, Prepare("WAIT FOR CANCEL")) << Diag();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        SQLRETURN executed = SQL_SUCCESS;
        TestStoreQueryExecutor& store = dynamic_cast<TestStoreQueryExecutor&>(
            m_stmt->GetQueryManager()->GetQueryExecutor()->GetDSIQueryExecutor());
        std::thread worker([&]() { executed = m_stmt->SQLExecute(); });
        // Once the data store runs the execution, a cancel holds until its wait sees it.
        while (store.m_executes < run + 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
        worker.join();
        EXPECT_EQ(SQL_ERROR, executed);
        EXPECT_EQ("HY008", Diag());
        EXPECT_EQ(2, State());
    }
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("UPDATE rows SET x = 1")) << Diag();
    EXPECT_EQ(1, RowCount());
}

// SQLCancel from another thread while SQLFetch reads a row in the data store: the rows before it
// arrive, the fetch ends with HY008, and the statement runs again once the cursor is closed.
TEST_F(StatementExecutionTest, CancelFromAnotherThreadDuringFetch)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        SQLINTEGER id = 0;
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("WAIT FOR CANCEL AFTER 2 ROWS")) << Diag();
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, SQL_C_SLONG, &id, 0, nullptr)) << Diag();
        for (int row = 1; row <= 2; ++row)
        {
            ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()) << Diag();
            EXPECT_EQ(row, id);
        }
        TestStoreQueryExecutor& store = dynamic_cast<TestStoreQueryExecutor&>(
            m_stmt->GetQueryManager()->GetQueryExecutor()->GetDSIQueryExecutor());
        SQLRETURN fetched = SQL_SUCCESS;
        std::thread worker([&]() { fetched = m_stmt->SQLFetch(); });
        // The fetch waits in the store until the cancel reaches it.
        while (store.m_fetchWaits < 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
        worker.join();
        EXPECT_EQ(SQL_ERROR, fetched);
        EXPECT_EQ("HY008", Diag());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_CLOSE)) << Diag();
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_UNBIND)) << Diag();
    }
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("UPDATE rows SET x = 1")) << Diag();
    EXPECT_EQ(1, RowCount());
}

// SQLCancel from another thread while SQLGetData reads its cell in the data store, with and without
// the setting that makes SQLGetData cancelable: the read ends with HY008 either way, only the
// setting runs it in a cancelable section, and the statement runs again once the cursor is closed.
TEST_F(StatementExecutionTest, CancelFromAnotherThreadDuringGetData)
{
    const bool saved = Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously;
    struct Restore
    {
        bool m_saved;
        ~Restore() { Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously = m_saved; }
    } restore{saved};
    for (const bool cancelable : {false, true})
    {
        SCOPED_TRACE(cancelable);
        Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously = cancelable;
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("WAIT FOR CANCEL AFTER 0 ROWS")) << Diag();
        // No column bound: the fetch reads no cell, SQLGetData reads the one that waits.
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()) << Diag();
        TestStoreQueryExecutor& store = dynamic_cast<TestStoreQueryExecutor&>(
            m_stmt->GetQueryManager()->GetQueryExecutor()->GetDSIQueryExecutor());
        SQLINTEGER id = 0;
        SQLLEN indicator = 0;
        SQLRETURN read = SQL_SUCCESS;
        std::thread worker([&]() { read = m_stmt->SQLGetData(1, SQL_C_SLONG, &id, 0, &indicator); });
        while (store.m_fetchWaits < 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(cancelable, m_stmt->IsInCancelableFunction());
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
        worker.join();
        EXPECT_EQ(SQL_ERROR, read);
        EXPECT_EQ("HY008", Diag());
        EXPECT_FALSE(m_stmt->IsInCancelableFunction());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFreeStmt(SQL_CLOSE)) << Diag();
    }
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("UPDATE rows SET x = 1")) << Diag();
    EXPECT_EQ(1, RowCount());
}

// SQLCancel in a loop on another thread while this one executes, fetches and reads a text column
// in pieces. SQLGetData runs outside a cancelable section, so the cancel may only reach the data
// store while it runs: closing the cursor (an ODBC 2 application's cancel on an idle cursor)
// would delete the state the read is in. Any call may fail; none may touch freed state (ASan,
// ThreadSanitizer).
TEST_F(StatementExecutionTest, CancelInALoopBesideFetchAndGetData)
{
    for (const SQLUINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3})
    {
        SCOPED_TRACE(version);
        m_stmt->GetDiagManager()->SetODBCVersion(version);
        std::atomic<bool> stop{false};
        std::atomic<int> cancels{0};
        std::atomic<int> pieces{0};
        std::thread canceller([&]() {
            auto pause = std::chrono::microseconds(50);
            auto lengthened = std::chrono::steady_clock::now();
            while (!stop)
            {
                m_stmt->SQLCancel();
                ++cancels;
                // A short pause rather than a yield: a canceller that takes the statement's
                // cancel lock back at once can starve the reading thread for the whole bound on
                // a slow build (ThreadSanitizer), and thousands of cancels still land in each run.
                // Each second without a piece read doubles it (a loaded machine's reader may lose
                // every race at 50 us), up to 3.2 ms.
                std::this_thread::sleep_for(pause);
                if ((0 == pieces) && (std::chrono::steady_clock::now() - lengthened > std::chrono::seconds(1)) &&
                    (pause < std::chrono::microseconds(3200)))
                {
                    pause *= 2;
                    lengthened = std::chrono::steady_clock::now();
                }
            }
        });
        // At least 300 ms, and on until a piece was read (a slow build may lose every race at
        // first), at most 20 s.
        const auto start = std::chrono::steady_clock::now();
        const auto running = [&]() {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            return (elapsed < std::chrono::milliseconds(300)) || ((0 == pieces) && (elapsed < std::chrono::seconds(20)));
        };
        while (running())
        {
            if (SQL_SUCCEEDED(ExecDirect("SELECT * FROM generate_rows(20)")))
            {
                while (SQL_SUCCEEDED(m_stmt->SQLFetch()))
                {
                    char piece[3] = {};
                    SQLLEN indicator = 0;
                    while (SQL_SUCCEEDED(m_stmt->SQLGetData(4, SQL_C_CHAR, piece, sizeof(piece), &indicator)))
                    {
                        ++pieces;
                    }
                }
            }
            m_stmt->SQLFreeStmt(SQL_CLOSE);
        }
        stop = true;
        canceller.join();
        EXPECT_LT(0, pieces.load());
        EXPECT_LT(0, cancels.load());
    }
}

// The data-at-execution states: S8 asks for SQLParamData first, S9 for SQLPutData, S10 takes
// more pieces or the next SQLParamData, which finishes the execution into the result's state.
TEST_F(StatementExecutionTest, DataAtExecutionSequence)
{
    int token = 0;
    SQLLEN length = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQL_SUCCESS, Prepare("ECHO 1")) << Diag();
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, &token, 0, &length));
    ASSERT_EQ(SQL_NEED_DATA, m_stmt->SQLExecute()) << Diag();
    EXPECT_EQ(8, State());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLPutData(const_cast<char*>("x"), 1));
    EXPECT_EQ("HY010", Diag());
    SQLPOINTER named = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, m_stmt->SQLParamData(&named));
    EXPECT_EQ(&token, named);
    EXPECT_EQ(9, State());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLParamData(&named));
    EXPECT_EQ("HY010", Diag());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLPutData(const_cast<char*>("abc"), 3));
    EXPECT_EQ(10, State());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLPutData(const_cast<char*>("def"), 3));
    EXPECT_EQ(10, State());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &token, 0, nullptr));
    EXPECT_EQ("HY010", Diag());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLParamData(&named)) << Diag();
    EXPECT_EQ(5, State());
    char value[16] = {};
    SQLLEN valueLength = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetData(1, SQL_C_CHAR, value, sizeof(value), &valueLength));
    EXPECT_STREQ("abcdef", value);
}

// Leaving need data without completing the execution: SQLCancel on an idle statement before the
// first piece or after one, or a piece that cannot be converted. A prepared statement goes back
// to its prepared state, a direct one to S1, and the statement runs again to its end (the
// abandoned execution's cancel had stayed with the data store: every later execution of the
// prepared statement failed with HY008).
TEST_F(StatementExecutionTest, LeavingNeedData)
{
    enum Way
    {
        CANCEL_BEFORE_A_PIECE,
        CANCEL_AFTER_A_PIECE,
        FAILED_PIECE
    };
    for (bool prepared : {true, false})
    {
        for (Way way : {CANCEL_BEFORE_A_PIECE, CANCEL_AFTER_A_PIECE, FAILED_PIECE})
        {
            SCOPED_TRACE(testing::Message() << "prepared " << prepared << " way " << way);
            TearDown();
            SetUp();
            int token = 0;
            SQLLEN length = SQL_DATA_AT_EXEC;
            // Text into an INTEGER parameter is converted here and must come in one piece, so a
            // second piece fails. The binding follows the prepare, which describes the
            // parameters itself.
            auto bind = [&]() {
                return m_stmt->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, &token, 0, &length);
            };
            auto execute = [&]() { return prepared ? m_stmt->SQLExecute() : ExecDirect("ECHO 1"); };
            int preparedState = 1;
            if (prepared)
            {
                ASSERT_EQ(SQL_SUCCESS, Prepare("ECHO 1"));
                preparedState = State();
            }
            ASSERT_EQ(SQL_SUCCESS, bind());
            ASSERT_EQ(SQL_NEED_DATA, execute()) << Diag();
            SQLPOINTER named = nullptr;
            if (CANCEL_BEFORE_A_PIECE == way)
            {
                EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
            }
            else
            {
                ASSERT_EQ(SQL_NEED_DATA, m_stmt->SQLParamData(&named));
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLPutData(const_cast<char*>("12"), 2));
                if (CANCEL_AFTER_A_PIECE == way)
                {
                    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
                }
                else
                {
                    EXPECT_EQ(SQL_ERROR, m_stmt->SQLPutData(const_cast<char*>("3"), 1));
                    EXPECT_EQ("HY019", Diag());
                }
            }
            EXPECT_EQ(preparedState, State());

            // Twice: the second run shows the first left nothing behind either.
            for (const char* value : {"7", "8"})
            {
                ASSERT_EQ(SQL_NEED_DATA, execute()) << Diag();
                ASSERT_EQ(SQL_NEED_DATA, m_stmt->SQLParamData(&named)) << Diag();
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLPutData(const_cast<char*>(value), 1)) << Diag();
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLParamData(&named)) << Diag();
                char got[8] = {};
                SQLLEN gotLength = 0;
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch()) << Diag();
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetData(1, SQL_C_CHAR, got, sizeof(got), &gotLength));
                EXPECT_STREQ(value, got);
                ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLCloseCursor());
            }
        }
    }
}

// With cursor abandonment allowed by the data store, a new statement may replace an open cursor:
// SQLExecDirect, SQLPrepare and the re-execution of the prepared statement, which starts on a
// fresh cursor.
TEST_F(StatementExecutionTest, AbandonedCursors)
{
    m_connection->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_ALLOW_CURSOR_ABANDONMENT,
                                                  AttributeData::MakeNewUInt32AttributeData(1).Detach());
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(3)"));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
    EXPECT_EQ(6, State());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
    EXPECT_EQ(5, State());
    EXPECT_EQ((std::vector<SQLINTEGER>{1, 2, 3}), FetchIds());

    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM generate_rows(2)")) << Diag();
    EXPECT_EQ(5, State());
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
    ASSERT_EQ(SQL_SUCCESS, Prepare("UPDATE rows SET x = 1")) << Diag();
    EXPECT_EQ(2, State());
}

// SQLPrepare in manual-commit mode begins a transaction first; when that fails the error is the
// transaction's, and the statement keeps its state and its prepared statement.
TEST_F(StatementExecutionTest, PrepareWhenTheTransactionCannotBegin)
{
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    ASSERT_EQ(SQL_SUCCESS, Prepare("SELECT * FROM generate_rows(2)")) << Diag();
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    QueryManager* prepared = m_stmt->GetQueryManager();
    static_cast<TestStoreConnection*>(m_connection->GetDSIConnection())->m_failing.insert("BeginTransaction");
    EXPECT_EQ(SQL_ERROR, Prepare("UPDATE rows SET x = 1"));
    EXPECT_EQ(3, State());
    EXPECT_EQ(prepared, m_stmt->GetQueryManager());
    static_cast<TestStoreConnection*>(m_connection->GetDSIConnection())->m_failing.clear();
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLExecute()) << Diag();
    EXPECT_EQ((std::vector<SQLINTEGER>{1, 2}), FetchIds());
}

// Describing result columns of numeric types: the column size of an approximate number is its
// precision, and SQLColAttribute answers the octet length of an exact number with its display
// size and the length of an approximate one with its precision.
TEST_F(StatementExecutionTest, DescribingNumericColumns)
{
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM generate_rows(1)"));
    // Column 3 is DOUBLE.
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLDescribeColW(3, nullptr, 0, nullptr, &type, &size, nullptr, nullptr));
    EXPECT_EQ(SQL_DOUBLE, type);
    SQLLEN length = 0;
    SQLLEN precision = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLColAttributeW(3, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length));
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLColAttributeW(3, SQL_DESC_PRECISION, nullptr, 0, nullptr, &precision));
    SQLULEN octets = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->GetIRD()->SQLGetDescFieldW(3, SQL_DESC_LENGTH, &octets, sizeof(octets), nullptr));
    // The descriptor's own length differs, so the substitution shows.
    EXPECT_NE(static_cast<SQLULEN>(precision), octets);
    EXPECT_EQ(precision, length);
    EXPECT_EQ(static_cast<SQLULEN>(precision), size);
}

// SQLRowCount: a count beyond SQLLEN is reported as unknown with a warning; a result without a
// count is unknown without one.
TEST_F(StatementExecutionTest, RowCountBeyondSQLLEN)
{
    const struct
    {
        const char* m_text;
        SQLRETURN m_code;
        SQLLEN m_count;
    } cases[] = {
        {"UPDATE rows SET x = 9223372036854775807", SQL_SUCCESS, 9223372036854775807},
        {"UPDATE rows SET x = 9223372036854775808", SQL_SUCCESS_WITH_INFO, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        ASSERT_EQ(SQL_SUCCESS, ExecDirect(c.m_text)) << Diag();
        SQLLEN count = 0;
        EXPECT_EQ(c.m_code, m_stmt->SQLRowCount(&count));
        EXPECT_EQ(c.m_count, count);
        EXPECT_EQ((SQL_SUCCESS == c.m_code) ? "" : "01000", Diag());
    }
    ASSERT_EQ(SQL_SUCCESS, ListTables());
    SQLLEN count = 0;
    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLRowCount(&count));
    EXPECT_EQ(-1, count);
}
