// A call that waits on a stalled server, ended by a cancel from another thread, by the query
// time-out or by a free under the call, in both modes, against the test server: the call returns
// soon after with HY008 or HYT00, a write is not sent again, the operation the server runs is
// cancelled and closed, and the next statement works.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "TestServerConnection.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace FenroCallAbortTestServerTestScope
{
using FenroTest::Pairs;
using Talvo::Support::talvo_wstring;
using Clock = std::chrono::steady_clock;

namespace
{
    // Longer than any ending, so only the ending can end the call.
    constexpr int STALL_MS = 3000;
    constexpr int ENDING_MS = 300;
    constexpr talvo_uint64 QUERY_TIMEOUT_SECONDS = 1;
    // How long after the cancel or the deadline the call may still take.
    constexpr int SLACK_MS = 1000;

    /// Where the server stalls; each runs in_call at the point the application waits.
    enum class Stall
    {
        PREPARE_COLUMNS, // the columns request of a prepare (the default mode's engine road)
        EXECUTE,         // ExecuteStatement of an INSERT
        POLL,            // GetOperationStatus of a running SELECT
        CATALOG,         // a columns request of SQLColumns
        FETCH            // FetchResults of an executed SELECT
    };

    enum class Ending
    {
        CANCEL,  // SQLCancel from another thread: the data store's cancel, then the executor's
        TIMEOUT, // the statement's query time-out
        FREE     // the free's cancel under the call, then the statement goes
    };

    const char* NameOf(Stall in_stall)
    {
        switch (in_stall)
        {
        case Stall::PREPARE_COLUMNS: return "GetColumns of a prepare";
        case Stall::EXECUTE: return "ExecuteStatement";
        case Stall::POLL: return "GetOperationStatus";
        case Stall::CATALOG: return "GetColumns of SQLColumns";
        case Stall::FETCH: return "FetchResults";
        }
        return "?";
    }

    const char* NameOf(Ending in_ending)
    {
        switch (in_ending)
        {
        case Ending::CANCEL: return "SQLCancel";
        case Ending::TIMEOUT: return "query time-out";
        case Ending::FREE: return "SQLFreeHandle";
        }
        return "?";
    }

    const char* const INSERT_TEXT = "INSERT INTO s.t (a, b) VALUES (7, 7)";
    // What both modes send of it.
    const char* const INSERT_MARK = "VALUES (7, 7";
    // Reads rows 1 and 2 only: an INSERT of a stalled ExecuteStatement may land later.
    const char* const SELECT_TEXT = "SELECT a FROM s.t WHERE a < 5";
}

class FenroCallAbortTestServerTest : public DataEngineTest::TestServerEngineTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerEngineTest::SetUp();
        m_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
        m_server->Start();
    }

    void Connect(bool in_isNative)
    {
        Pairs pairs = DataEngineTest::BuilderTablesSignIn();
        // Without direct results every statement is polled and its rows fetched.
        pairs.insert(pairs.end(), {{"UseNativeQuery", in_isNative ? "1" : "0"}, {"EnableDirectResults", "0"},
                                   {"LogLevel", "4"}, {"LogPath", m_dir.Path()}});
        m_executor.Attach(nullptr);
        m_engine.Attach(nullptr);
        ConnectTo(m_server->GetPort(), pairs);
    }

    void Execute() { m_executor->Execute(nullptr, nullptr, nullptr, nullptr); }

    /// Moves to the next row of the first result.
    bool Move()
    {
        Talvo::DSI::IResults* results = m_executor->GetResults();
        results->Reset();
        return results->GetCurrentResult()->Move(Talvo::DSI::DSI_DIR_NEXT, 0);
    }

    void StallAt(const char* in_method)
    {
        Talvo::TestServer::FaultRule rule;
        rule.m_method = in_method;
        rule.m_action = Talvo::TestServer::FaultAction::DELAY;
        rule.m_delayMs = STALL_MS;
        rule.m_times = -1;
        m_server->GetFaults().Add(rule);
    }

    size_t Count(const char* in_method) const { return m_server->GetRequestLog().Entries(in_method).size(); }

    size_t CountExecuted(const std::string& in_part) const
    {
        size_t count = 0;
        for (const auto& entry : m_server->GetRequestLog().Entries("ExecuteStatement"))
        {
            count += (std::string::npos != entry.m_detail.find(in_part)) ? 1 : 0;
        }
        return count;
    }

    /// Rows of SELECT_TEXT through a new statement, or the error.
    std::string NextStatement()
    {
        return FenroTest::ErrorOf([&] {
            Prepare(SELECT_TEXT);
            Execute();
            size_t rows = 0;
            while (Move())
            {
                ++rows;
            }
            m_rowsRead = rows;
        });
    }

    size_t m_rowsRead = 0;
};

TEST_F(FenroCallAbortTestServerTest, AStalledCallEndsAtTheCancelTheTimeoutOrTheFree)
{
    // Rows 1 and 2 for the SELECT to read.
    Connect(false);
    Prepare("INSERT INTO s.t (a, b) VALUES (1, 1), (2, 2)");
    Execute();
    size_t insertsSent = 0;
    for (const bool isNative : {false, true})
    {
        // The stalls of the rows before end first: a stalled ExecuteStatement or columns request
        // opens its operation once its stall is over, which the server then holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(STALL_MS));
        for (const Stall stall : {Stall::POLL, Stall::FETCH, Stall::PREPARE_COLUMNS, Stall::EXECUTE, Stall::CATALOG})
        {
            for (const Ending ending : {Ending::CANCEL, Ending::TIMEOUT, Ending::FREE})
            {
                // Native mode prepares without a columns request.
                if (isNative && (Stall::PREPARE_COLUMNS == stall))
                {
                    continue;
                }
                SCOPED_TRACE(std::string(isNative ? "native mode, " : "default mode, ") + NameOf(stall) + ", " +
                             NameOf(ending));
                m_server->GetFaults().Clear();
                Connect(isNative);
                const size_t operationsAtStart = m_server->GetOperationCount();
                if (Ending::TIMEOUT == ending)
                {
                    m_statement->SetProperty(
                        Talvo::DSI::DSI_STMT_QUERY_TIMEOUT,
                        Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(QUERY_TIMEOUT_SECONDS).Detach());
                }
                // Everything before the stalled call runs unstalled.
                std::function<void()> call;
                const char* method = nullptr;
                switch (stall)
                {
                case Stall::PREPARE_COLUMNS:
                    method = "GetColumns";
                    call = [&] { Prepare(SELECT_TEXT); };
                    break;
                case Stall::EXECUTE:
                    Prepare(INSERT_TEXT);
                    method = "ExecuteStatement";
                    call = [&] { Execute(); };
                    break;
                case Stall::POLL:
                    Prepare(SELECT_TEXT);
                    method = "GetOperationStatus";
                    call = [&] { Execute(); };
                    break;
                case Stall::CATALOG:
                {
                    Talvo::Fenro::FenroStatementLimits limits;
                    limits.m_isQueryTimeoutSet = (Ending::TIMEOUT == ending);
                    limits.m_queryTimeout = QUERY_TIMEOUT_SECONDS;
                    m_statement->GetClient().SetStatementLimits(limits);
                    method = "GetColumns";
                    call = [&] {
                        Talvo::DSI::DSIResultSetColumns columns;
                        m_statement->GetClient().GetColumns(columns, talvo_wstring(), talvo_wstring(L"s"),
                                                            talvo_wstring(L"t"), talvo_wstring(), nullptr);
                    };
                    break;
                }
                case Stall::FETCH:
                    Prepare(SELECT_TEXT);
                    Execute();
                    method = "FetchResults";
                    call = [&] { Move(); };
                    break;
                }
                Talvo::DSI::IQueryExecutor* executor = m_executor.Get();
                const size_t cancelsBefore = Count("CancelOperation");
                const size_t closesBefore = Count("CloseOperation");
                StallAt(method);

                const auto started = Clock::now();
                std::thread ender;
                if (Ending::TIMEOUT != ending)
                {
                    // As the ODBC layer's SQLCancel does, and a free's cancel under a running call.
                    ender = std::thread([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(ENDING_MS));
                        m_statement->OnCancel();
                        if (nullptr != executor)
                        {
                            executor->CancelExecute();
                        }
                    });
                }
                const std::string error = FenroTest::ErrorOf(call);
                const auto took =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
                if (ender.joinable())
                {
                    ender.join();
                }
                const bool isTimeout = (Ending::TIMEOUT == ending);
                EXPECT_EQ(isTimeout ? "HYT00|" : "HY008|", error.substr(0, 6)) << error;
                EXPECT_LT(took, (isTimeout ? 1000 * static_cast<int>(QUERY_TIMEOUT_SECONDS) : ENDING_MS) + SLACK_MS);

                // The statement lets go of its result (a closed cursor), or goes whole (the free).
                m_executor.Attach(nullptr);
                m_engine.Attach(nullptr);
                if (Ending::FREE == ending)
                {
                    m_statement.Attach(nullptr);
                }
                insertsSent += (Stall::EXECUTE == stall) ? 1 : 0;

                m_server->GetFaults().Clear();
                if (Ending::FREE == ending)
                {
                    m_statement.Attach(static_cast<Talvo::Fenro::FenroStatement*>(m_connection->CreateStatement()));
                    m_statement->RegisterWarningListener(&m_warnings);
                }
                else
                {
                    // What the ODBC layer does before the statement's next call.
                    m_statement->ClearCancel();
                }
                m_statement->SetProperty(Talvo::DSI::DSI_STMT_QUERY_TIMEOUT,
                                         Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(0).Detach());
                m_rowsRead = 0;
                const size_t closesBeforeNext = Count("CloseOperation");
                const size_t operationsBeforeNext = m_server->GetOperationCount();
                EXPECT_EQ("no error", NextStatement());
                EXPECT_EQ(2u, m_rowsRead);
                m_executor.Attach(nullptr);
                m_engine.Attach(nullptr);
                if ((Stall::POLL == stall) || (Stall::FETCH == stall))
                {
                    // The server had answered with the operation: it is not left open. At the
                    // deadline it is ended at once; after a cancel or a free, whose connection
                    // was shut down, by the next statement's connection at the latest.
                    EXPECT_EQ(operationsAtStart, m_server->GetOperationCount());
                    if (Ending::TIMEOUT == ending)
                    {
                        EXPECT_LT(closesBefore, closesBeforeNext);
                        EXPECT_EQ(operationsAtStart, operationsBeforeNext);
                    }
                    if (Stall::POLL == stall)
                    {
                        EXPECT_LT(cancelsBefore, Count("CancelOperation"));
                    }
                }
            }
        }
    }
    // An ExecuteStatement whose reply never came may have run: each went once. The server logs
    // a request as it answers it, once its stall is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(STALL_MS));
    EXPECT_EQ(insertsSent, CountExecuted(INSERT_MARK));
}
}
