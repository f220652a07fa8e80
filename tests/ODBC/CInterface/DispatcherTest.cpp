// The task dispatcher and the task base: synchronous and asynchronous runs, polling, collection,
// the serialisation of calls on one handle, failed posts, and errors that escape a task's work.

#include "ODBC/CInterface/ExportTestSupport.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Task/AsyncConfig.h"
#include "ODBC/Task/ODBCTask.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using namespace TalvoTest;
using namespace Talvo::ODBC;

namespace
{
    /// Holds SQLExecute/SQLExecDirect in the scripted state until released.
    class Gate
    {
    public:
        // Runs on whichever thread executes the scripted statement. The entered flag goes up
        // before the loop, so WaitEntered can return while the gate is still shut. Nothing shuts
        // the gate again: once Open has been called, later executions pass straight through.
        void Wait()
        {
            m_entered = true;
            while (!m_open)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        void Open() { m_open = true; }
        /// Waits until the work is inside the statement's method (past its clearing of records).
        void WaitEntered() const
        {
            // Has no time limit, so call it only after a call that will reach the hook has been
            // issued.
            while (!m_entered)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

    private:
        std::atomic<bool> m_open{false};
        std::atomic<bool> m_entered{false};
    };

    class DispatcherTest : public ExportTest
    {
    protected:
        void EnableAsync()
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE,
                                                  reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0))
                << Diagnostics(SQL_HANDLE_STMT, m_statement);
        }

        /// The narrow text stays the application's until the call completes, as ODBC requires.
        SQLRETURN ExecDirect() { return SQLExecDirect(m_statement, m_text, SQL_NTS); }

        /// Polls until the asynchronous call ends.
        SQLRETURN Collect()
        {
            // Polling means repeating the call: while a task is pending the repeat reports on it
            // and starts nothing. A call must therefore be outstanding on entry, or the first poll
            // would begin a new execution. The limit of 5000 pauses of 1 ms turns a stuck task
            // into a returned SQL_STILL_EXECUTING instead of a hung test.
            SQLRETURN result = SQL_STILL_EXECUTING;
            for (int i = 0; (SQL_STILL_EXECUTING == result) && (i < 5000); ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                result = ExecDirect();
            }
            return result;
        }

        Gate m_gate;
        // Eight characters and the terminator that SQL_NTS relies on. As a member the text
        // outlives ExecDirect, which may return while the task is still pending.
        SQLCHAR m_text[9] = "SELECT 1";
    };
}

TEST_F(DispatcherTest, AnAsynchronousExecutionIsPolledAndCollectedOnce)
{
    ConnectWithStatement();
    EnableAsync();
    // The hook has to be in place before the first call. It parks the work at the gate, so the
    // second call is certain to find the task unfinished.
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirect());

    // Another task function is refused without a record; functions of their own kind still
    // complete in one call.
    EXPECT_EQ(SQL_ERROR, SQLFetch(m_statement));
    EXPECT_EQ("", States(SQL_HANDLE_STMT, m_statement));
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_ERROR, SQLNumResultCols(m_statement, &columns));

    m_gate.Open();
    EXPECT_EQ(SQL_SUCCESS, Collect());
    // The starting call, the repeat and the polls in Collect all used the same export, yet the
    // state was reached once. The narrow call is recorded under the wide name, so that is the name
    // to count.
    EXPECT_EQ(1u, std::count(ScriptedStatementState::s_script.m_calls.begin(),
                             ScriptedStatementState::s_script.m_calls.end(), "SQLExecDirectW"));
    // The next call starts a new execution.
    ScriptedStatementState::s_script.m_duringExecute = nullptr;
    // Even with nothing holding the work up, the starting call answers SQL_STILL_EXECUTING; the
    // result comes from a later poll.
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    EXPECT_EQ(SQL_SUCCESS, Collect());
}

TEST_F(DispatcherTest, TheCollectedResultCarriesTheWorksRecords)
{
    ConnectWithStatement();
    EnableAsync();
    ScriptedStatementState::s_script.m_executeResult = SQL_ERROR;
    // The scripted failure does not show in the starting call. Its return code and its record both
    // arrive with the poll that collects the task.
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    EXPECT_EQ(SQL_ERROR, Collect());
    EXPECT_EQ("HY000", States(SQL_HANDLE_STMT, m_statement));
}

TEST_F(DispatcherTest, FunctionsNotConfiguredForThePoolRunSynchronously)
{
    ConnectWithStatement();
    EnableAsync();
    // A local buffer is enough here, because each of these calls is over when it returns.
    SQLCHAR text[] = "SELECT 1";
    // The scripted state refuses these: the point is that the answer comes in one call.
    EXPECT_EQ(SQL_ERROR, SQLPrepare(m_statement, text, SQL_NTS));
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_ERROR, SQLNumResultCols(m_statement, &columns));
    EXPECT_EQ(SQL_ERROR, SQLMoreResults(m_statement));
}

TEST_F(DispatcherTest, AFailedPostLeavesNoTaskBehind)
{
    ConnectWithStatement();
    EnableAsync();
    Talvo::Support::ThreadPool* pool = Talvo::Support::SingletonWrapperT<Talvo::Support::ThreadPool>::GetInstance();
    // The pool is a singleton shared with the other tests, so it must be started again before this
    // one ends. The checks in between are EXPECT and not ASSERT for that reason: a failed ASSERT
    // would return with the pool still stopped.
    pool->Stop();
    EXPECT_EQ(SQL_ERROR, ExecDirect());
    EXPECT_EQ("HY000", States(SQL_HANDLE_STMT, m_statement));
    // Not SQL_STILL_EXECUTING for a task that will never run.
    EXPECT_EQ(SQL_ERROR, ExecDirect());
    pool->Start();
    EXPECT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    EXPECT_EQ(SQL_SUCCESS, Collect());
}

TEST_F(DispatcherTest, FreeingAStatementWaitsForItsRunningTask)
{
    ConnectWithStatement();
    EnableAsync();
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    ASSERT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    // Without this wait the free could overtake the work and would not prove that it waits for a
    // running task.
    m_gate.WaitEntered();
    // The free is expected to block, so it gets its own thread; on the test's thread the gate
    // would never be opened.
    auto freed = std::async(std::launch::async, [this] { return SQLFreeHandle(SQL_HANDLE_STMT, m_statement); });
    EXPECT_EQ(std::future_status::timeout, freed.wait_for(std::chrono::milliseconds(100)));
    m_gate.Open();
    EXPECT_EQ(SQL_SUCCESS, freed.get());
    // The handle no longer exists, so the fixture must not be left holding it.
    m_statement = SQL_NULL_HSTMT;
}

TEST_F(DispatcherTest, SynchronousCallsOnOneStatementTakeTurns)
{
    ConnectWithStatement();
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    // Counts the executions that are inside the state at once. Taking turns moves the counter 0,
    // 1, 0, 1, 0, while an overlap would let the second entrant read 2. The 30 ms pause holds the
    // first call inside long enough for the other to run into it.
    ScriptedStatementState::s_script.m_duringExecute = [&] {
        const int now = ++running;
        most = std::max(most.load(), now);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        --running;
    };
    // Asynchronous execution is not enabled here, so each call blocks its own thread and returns
    // the final result without polling.
    auto first = std::async(std::launch::async, [this] { return ExecDirect(); });
    auto second = std::async(std::launch::async, [this] { return ExecDirect(); });
    EXPECT_EQ(SQL_SUCCESS, first.get());
    EXPECT_EQ(SQL_SUCCESS, second.get());
    EXPECT_EQ(1, most.load());
}

TEST_F(DispatcherTest, StatementAttributesWaitForAPendingTask)
{
    ConnectWithStatement();
    EnableAsync();
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    ASSERT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    m_gate.WaitEntered();
    // The gate opens only after this call, so a setter that blocked until the task ended would
    // hang the test. The refusal has to come at once, as HY010, and the pending execution must
    // still be collectable afterwards.
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttrW(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0));
    EXPECT_EQ("HY010", States(SQL_HANDLE_STMT, m_statement)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
    m_gate.Open();
    EXPECT_EQ(SQL_SUCCESS, Collect());
}

TEST_F(DispatcherTest, GetDataIsRefusedWhileATaskRuns)
{
    ConnectWithStatement();
    EnableAsync();
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    ASSERT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    SQLINTEGER value = 0;
    // There is no WaitEntered before this, so the task may still be queued or already be at the
    // gate; the read is refused in both cases.
    EXPECT_EQ(SQL_ERROR, SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, nullptr));
    m_gate.Open();
    EXPECT_EQ(SQL_SUCCESS, Collect());
}

TEST_F(DispatcherTest, GetDataIsRefusedWhileASynchronousCallRuns)
{
    ConnectWithStatement();
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    auto executed = std::async(std::launch::async, [this] { return ExecDirect(); });
    // The other thread must hold the statement before the read is tried; otherwise the read could
    // come first and reach the state.
    m_gate.WaitEntered();
    SQLINTEGER value = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, nullptr));
    m_gate.Open();
    EXPECT_EQ(SQL_SUCCESS, executed.get());
    // Not refused for good: the next call reaches the state.
    ScriptedStatementState::s_script.m_calls.clear();
    // The return code is SQL_ERROR again, but now it is the scripted state that refuses. Only the
    // recorded call tells the two refusals apart, which is why the list was cleared just before.
    EXPECT_EQ(SQL_ERROR, SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, nullptr));
    EXPECT_EQ(1u, std::count(ScriptedStatementState::s_script.m_calls.begin(),
                             ScriptedStatementState::s_script.m_calls.end(), "SQLGetData"));
}

TEST_F(DispatcherTest, FreeingAStatementWaitsForAGetDataInFlight)
{
    ConnectWithStatement();
    ScriptedStatementState::s_script.m_duringGetData = [this] { m_gate.Wait(); };
    auto read = std::async(std::launch::async, [this] {
        SQLINTEGER value = 0;
        return SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, nullptr);
    });
    m_gate.WaitEntered();
    auto freed = std::async(std::launch::async, [this] { return SQLFreeHandle(SQL_HANDLE_STMT, m_statement); });
    EXPECT_EQ(std::future_status::timeout, freed.wait_for(std::chrono::milliseconds(100)));
    m_gate.Open();
    // SQL_ERROR is the scripted state's own answer. SQL_INVALID_HANDLE would mean that the free
    // had taken the statement away from the read.
    EXPECT_EQ(SQL_ERROR, read.get());
    EXPECT_EQ(SQL_SUCCESS, freed.get());
    m_statement = SQL_NULL_HSTMT;
}

// ---- The task base on the pool ----

namespace
{
    // Selects the exception that EscapingTask::DoSynchronously throws.
    enum class Escape
    {
        ERROR_EXCEPTION,
        STANDARD,
        ALLOCATION
    };

    struct EscapeParameters
    {
        Escape m_escape;
    };

    /// A task whose work throws past the handle method.
    class EscapingTask : public StatementTask<EscapingTask>
    {
    public:
        typedef EscapeParameters TaskParameters;
        static constexpr talvo_uint16 FUNCTION_ID = SQL_API_SQLEXECUTE;
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::ENTRY_SQL_EXECUTE;
        static constexpr const char* CLASS_NAME = "EscapingTask";

        EscapingTask(Statement& in_statement, const TaskParameters& in_parameters) :
            StatementTask<EscapingTask>(in_statement),
            m_parameters(in_parameters)
        {
        }

        // The test never calls this itself: it calls Run on the base, which reaches this method
        // through the derived class given as template argument.
        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
        {
            // A warning the work posted goes with the error that ends it.
            in_statement.GetDiagManager()->PostWarning(Talvo::Support::DIAG_GENERAL_WARNING, Talvo::Support::ODBC_ERROR,
                                                       "GenErr1", -1, -1);
            switch (in_parameters.m_escape)
            {
                case Escape::ERROR_EXCEPTION:
                    throw Talvo::Support::ErrorException(Talvo::Support::DIAG_INVALID_CURSOR_STATE,
                                                         Talvo::Support::ODBC_ERROR, "InvalidCursorState");
                case Escape::STANDARD:
                    throw std::runtime_error("disk on fire");
                case Escape::ALLOCATION:
                    throw std::bad_alloc();
            }
            // Each enumerator throws above, so only a value outside the enumeration would get
            // here.
            return SQL_SUCCESS;
        }

        TaskParameters m_parameters;
    };
}

TEST_F(DispatcherTest, AnErrorEscapingTheWorkBecomesTheHandlesOnlyRecord)
{
    ConnectWithStatement();
    Statement* statement = Driver::GetDriverUnchecked()->GetStatement(m_statement);
    ASSERT_NE(nullptr, statement);
    struct Case
    {
        Escape m_escape;
        const char* m_state;
        const char* m_text;
    };
    // An empty m_text matches at position 0, so those rows check the state alone. std::bad_alloc
    // is itself a std::exception; its own HY001 shows that it is told apart from the general HY000
    // case.
    const Case cases[] = {
        {Escape::ERROR_EXCEPTION, "24000", ""},
        {Escape::STANDARD, "HY000", "disk on fire"},
        {Escape::ALLOCATION, "HY001", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_state);
        // The task is built by hand and never posted to the pool. Run executes it on this thread,
        // so the unfinished state before it and the finished state after it can be checked without
        // a race.
        EscapingTask task(*statement, EscapeParameters{c.m_escape});
        EXPECT_FALSE(task.IsFinished());
        EXPECT_EQ(SQL_STILL_EXECUTING, task.GetReturnCode());
        task.Run();
        EXPECT_TRUE(task.IsFinished());
        EXPECT_EQ(SQL_ERROR, task.GetReturnCode());
        // The comparison is with one state, so the warning that DoSynchronously posted first must
        // be gone.
        EXPECT_EQ(c.m_state, States(SQL_HANDLE_STMT, m_statement));
        EXPECT_NE(std::string::npos, Diagnostics(SQL_HANDLE_STMT, m_statement).find(c.m_text));
    }
}

TEST_F(DispatcherTest, TheOtherFormOfTheFunctionCollectsTheResult)
{
    ConnectWithStatement();
    EnableAsync();
    ScriptedStatementState::s_script.m_duringExecute = [this] { m_gate.Wait(); };
    ASSERT_EQ(SQL_STILL_EXECUTING, ExecDirect());
    // The text differs from the pending "SELECT 1" on purpose: the wide call has to act as a poll,
    // so this text is not executed.
    SQLWCHAR wide[] = {'S', 'E', 'L', 'E', 'C', 'T', ' ', '2', 0};
    EXPECT_EQ(SQL_STILL_EXECUTING, SQLExecDirectW(m_statement, wide, SQL_NTS));
    m_gate.Open();
    // Collect polls through the narrow export, so the wide form needs a loop of its own.
    SQLRETURN result = SQL_STILL_EXECUTING;
    for (int i = 0; (SQL_STILL_EXECUTING == result) && (i < 5000); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = SQLExecDirectW(m_statement, wide, SQL_NTS);
    }
    EXPECT_EQ(SQL_SUCCESS, result);
    EXPECT_EQ(1u, std::count(ScriptedStatementState::s_script.m_calls.begin(),
                             ScriptedStatementState::s_script.m_calls.end(), "SQLExecDirectW"));
}
