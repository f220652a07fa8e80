// The prefetch thread against a client of the test's own that follows a script of fills.

#include "Fenro/DataEngine/FenroFetchThread.h"

#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Talvo::Fenro;
using Talvo::Support::ErrorException;
using Talvo::Support::talvo_wstring;

enum class Fill
{
    ROWS,          // a row set of m_rows rows
    END,           // no more rows
    TOKEN_EXPIRED, // the access token ran out during the fetch
    ROWS_THEN_CANCEL, // rows, and the statement is cancelled meanwhile
    SLOW,          // rows after 300 ms
    THROW,         // an error escapes despite the contract
    SERVER_ERROR,  // the server refused the fetch
    FILE,          // a row set of a downloaded result file
    ROWS_AND_MORE  // rows, and the server says more will come
};

constexpr int AHEAD = FenroFetchThread::FILLS_AHEAD;

class ScriptedClient : public IFenroRowSetFetcher
{
public:
    explicit ScriptedClient(std::atomic<bool>& io_cancel) : m_cancel(io_cancel) {}

    void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) override
    {
        Fill fill = Fill::END;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_fillThreads.push_back(std::this_thread::get_id());
            if (!m_script.empty())
            {
                fill = m_script.front();
                m_script.pop_front();
            }
        }
        io_buffer.m_hasRows = true;
        io_buffer.m_numRows = ++m_rowsSoFar;
        switch (fill)
        {
            case Fill::ROWS: break;
            case Fill::END: io_buffer.m_hasRows = false; break;
            case Fill::TOKEN_EXPIRED: io_buffer.m_isTokenExpired = true; break;
            case Fill::ROWS_THEN_CANCEL: m_cancel.store(true); break;
            case Fill::SLOW: std::this_thread::sleep_for(std::chrono::milliseconds(300)); break;
            case Fill::THROW: ++m_fills; throw std::runtime_error("unexpected");
            case Fill::SERVER_ERROR: io_buffer.m_isServerError = true; break;
            case Fill::FILE: io_buffer.m_isUrlBasedSet = true; break;
            case Fill::ROWS_AND_MORE: io_context->m_hasMoreRows = true; break;
        }
        ++m_fills;
    }

    void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext*) override
    {
        if (in_buffer.m_isGenericFetchError || in_buffer.m_isServerError)
        {
            throw ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                 talvo_wstring(L"FenroGenericRSFetchError"));
        }
        if (in_buffer.m_isTokenExpired)
        {
            throw ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::FENRO_ERROR,
                                 talvo_wstring(L"FenroFetchTokenError"));
        }
    }

    void WaitForFills(int in_count)
    {
        while (m_fills.load() < in_count)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::mutex m_lock;
    std::deque<Fill> m_script;
    std::atomic<int> m_fills{0};
    talvo_uint64 m_rowsSoFar = 0;
    std::atomic<bool>& m_cancel;
    std::vector<std::thread::id> FillThreads()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_fillThreads;
    }

    std::vector<std::thread::id> m_fillThreads;
};

// The execution context as the fills see it: whether the server has more rows.
class TestContext : public FenroQueryExecutionContext
{
public:
    explicit TestContext(const std::atomic<bool>& in_cancel) : FenroQueryExecutionContext(nullptr, in_cancel, true, nullptr)
    {
        m_hasMoreRows = false;
    }

    const std::string& GetStatement() const override { return m_statement; }

    std::string m_statement = "SELECT 1";
};

class FenroFetchThreadTest : public ::testing::Test
{
protected:
    FenroFetchThreadTest() : m_settings(&m_a, &m_b, &m_c), m_client(m_cancel) {}

    void Start(const std::vector<Fill>& in_script)
    {
        m_client.m_script.assign(in_script.begin(), in_script.end());
        m_thread.reset(new FenroFetchThread(nullptr, m_cancel, &m_client, &m_log, m_settings));
        m_thread->Start();
    }

    // A result whose rows all came with the execution's reply.
    void FillInline(const std::vector<Fill>& in_script)
    {
        m_client.m_script.assign(in_script.begin(), in_script.end());
        m_thread.reset(new FenroFetchThread(&m_context, m_cancel, &m_client, &m_log, m_settings));
        m_thread->FillOnCallersThread();
    }

    void TearDown() override
    {
        if (m_thread)
        {
            m_thread->Stop();
            m_thread->Join();
        }
    }

    // "rows N", "end" or the error of one handover.
    std::string Next()
    {
        std::string text;
        const std::string error = TalvoTest::ErrorOf([&] {
            text = m_thread->GetNextBuffer(m_current) ? "rows " + std::to_string(m_current->m_numRows) : "end";
        });
        return ("no error" == error) ? text : error;
    }

    TalvoTest::RecordingLogger m_log;
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings;
    std::atomic<bool> m_cancel{false};
    ScriptedClient m_client;
    TestContext m_context{m_cancel};
    std::unique_ptr<FenroFetchThread> m_thread;
    FenroRowSetBuffer* m_current = nullptr;
};

TEST_F(FenroFetchThreadTest, AnEmptyResultEndsAtOnceAndStaysEnded)
{
    Start({Fill::END});
    EXPECT_EQ("end", Next());
    EXPECT_EQ("end", Next());
    EXPECT_EQ(1, m_client.m_fills.load());
}

// The fills made once they can be and the thread has settled.
#define EXPECT_FILLS(in_count)                                       \
    m_client.WaitForFills(in_count);                                 \
    std::this_thread::sleep_for(std::chrono::milliseconds(20));      \
    EXPECT_EQ(in_count, m_client.m_fills.load())

TEST_F(FenroFetchThreadTest, BlocksArriveInOrderAtMostTheDepthAhead)
{
    Start({Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::END});
    EXPECT_EQ("rows 1", Next());
    // Never more than FILLS_AHEAD fills ahead of the buffer read.
    EXPECT_FILLS(1 + AHEAD);
    EXPECT_EQ("rows 2", Next());
    EXPECT_FILLS(2 + AHEAD);
    for (int row = 3; row <= 5; ++row)
    {
        EXPECT_EQ("rows " + std::to_string(row), Next());
    }
    EXPECT_EQ("end", Next());
    EXPECT_EQ("end", Next());
}

TEST_F(FenroFetchThreadTest, ResultFilesAreFilledOneAhead)
{
    // Each buffer holds a whole file, and the downloads run ahead already.
    Start({Fill::FILE, Fill::FILE, Fill::FILE, Fill::FILE, Fill::END});
    EXPECT_EQ("rows 1", Next());
    EXPECT_FILLS(2);
    EXPECT_EQ("rows 2", Next());
    EXPECT_FILLS(3);
    EXPECT_EQ("rows 3", Next());
    EXPECT_EQ("rows 4", Next());
    EXPECT_EQ("end", Next());
}

TEST_F(FenroFetchThreadTest, NothingIsFetchedAfterAFailedFill)
{
    Start({Fill::ROWS, Fill::SERVER_ERROR, Fill::ROWS, Fill::ROWS, Fill::ROWS});
    // Free buffers wait, but the failure ends the fills ahead.
    EXPECT_FILLS(2);
    EXPECT_EQ("rows 1", Next());
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", Next());
    EXPECT_FILLS(2);
}

TEST_F(FenroFetchThreadTest, ACancelEndsTheResultAtTheNextFillWithHY008)
{
    std::vector<Fill> script(1 + AHEAD, Fill::ROWS);
    script.push_back(Fill::ROWS_THEN_CANCEL);
    script.push_back(Fill::ROWS);
    Start(script);
    EXPECT_EQ("rows 1", Next());
    // The fill that cancels comes once the second buffer is handed out.
    EXPECT_EQ("rows 2", Next());
    m_client.WaitForFills(2 + AHEAD);
    // Never read as the end of the rows, nor as the rows of the fills ahead.
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Next());
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Next());
    EXPECT_EQ(2 + AHEAD, m_client.m_fills.load());

    // Cancelled while the application reads: the next fill ends the rows early.
    TearDown();
    m_cancel.store(false);
    m_client.m_fills.store(0);
    m_client.m_rowsSoFar = 0;
    m_current = nullptr;
    Start({Fill::ROWS, Fill::ROWS, Fill::ROWS});
    EXPECT_EQ("rows 1", Next());
    m_client.WaitForFills(2);
    EXPECT_EQ("rows 2", Next());
    m_cancel.store(true);
    m_client.WaitForFills(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Next());
}

TEST_F(FenroFetchThreadTest, ACancelWakesAWaitForASlowFill)
{
    Start({Fill::ROWS, Fill::SLOW, Fill::ROWS});
    EXPECT_EQ("rows 1", Next());
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_cancel.store(true);
    });
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Next());
    canceller.join();
    // Raised again, and nothing is handed out after it.
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Next());
    const auto before = std::chrono::steady_clock::now();
    m_thread->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(2, m_client.m_fills.load());
}

TEST_F(FenroFetchThreadTest, AnExpiredTokenIsRaisedThenTheFetchIsRetried)
{
    Start({Fill::ROWS, Fill::TOKEN_EXPIRED, Fill::ROWS, Fill::END});
    EXPECT_EQ("rows 1", Next());
    EXPECT_EQ("HY000|100|FenroFetchTokenError", Next());
    ASSERT_NE(nullptr, m_current);
    EXPECT_TRUE(m_current->m_isTokenExpired);
    // A new token: the same call again clears the error and fetches anew.
    EXPECT_EQ("rows 3", Next());
    EXPECT_EQ("end", Next());
}

TEST_F(FenroFetchThreadTest, ARetryWhileAFillIsAheadIsRefused)
{
    Start({Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::END});
    EXPECT_EQ("rows 1", Next());
    EXPECT_FILLS(1 + AHEAD);
    m_current->m_isTokenExpired = true;
    EXPECT_EQ("end", Next());
    bool warned = false;
    for (const std::string& record : m_log.GetRecords())
    {
        warned = warned || (record.find("buffer fetch and cache index do not match") != std::string::npos);
    }
    EXPECT_TRUE(warned);
}

TEST_F(FenroFetchThreadTest, AnEscapingErrorEndsTheResultAsAFetchError)
{
    Start({Fill::ROWS, Fill::THROW, Fill::ROWS});
    EXPECT_EQ("rows 1", Next());
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", Next());
    EXPECT_TRUE(m_current->m_isGenericFetchError);
    EXPECT_FALSE(m_thread->IsRunning());
    EXPECT_EQ(2, m_client.m_fills.load());
}

TEST_F(FenroFetchThreadTest, StoppingWakesAThreadThatWaitsForAFreeBuffer)
{
    Start({Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::ROWS});
    EXPECT_FILLS(1 + AHEAD);
    const auto before = std::chrono::steady_clock::now();
    m_thread->Stop();
    m_thread->Join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(1 + AHEAD, m_client.m_fills.load());
    // The fills already made are still handed out.
    EXPECT_EQ("rows 1", Next());
}

TEST_F(FenroFetchThreadTest, StoppingWakesAThreadThatWaitsForARetry)
{
    Start({Fill::ROWS, Fill::TOKEN_EXPIRED, Fill::ROWS});
    EXPECT_FILLS(2);
    const auto before = std::chrono::steady_clock::now();
    m_thread->Stop();
    m_thread->Join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(2, m_client.m_fills.load());
}
}

// A result at hand whole is filled by each handover on the application's thread, nothing ahead;
// failures and cancels are raised as the thread's fills raise them.
TEST_F(FenroFetchThreadTest, AWholeResultIsFilledOnTheCallersThread)
{
    FillInline({Fill::ROWS, Fill::ROWS, Fill::END});
    EXPECT_EQ("rows 1", Next());
    EXPECT_EQ(1, m_client.m_fills.load());
    EXPECT_EQ("rows 2", Next());
    EXPECT_EQ("end", Next());
    EXPECT_EQ("end", Next());
    EXPECT_EQ(3, m_client.m_fills.load());
    EXPECT_EQ(std::vector<std::thread::id>(3, std::this_thread::get_id()), m_client.FillThreads());

    const struct
    {
        std::vector<Fill> script;
        std::vector<std::string> handovers;
    } cases[] = {
        {{Fill::SERVER_ERROR, Fill::ROWS}, {"HY000|100|FenroGenericRSFetchError"}},
        {{Fill::THROW, Fill::ROWS}, {"HY000|100|FenroGenericRSFetchError"}},
        {{Fill::ROWS_THEN_CANCEL, Fill::ROWS}, {"rows 1", "HY008|100|FenroQueryCancelled"}},
    };
    for (const auto& c : cases)
    {
        m_cancel.store(false);
        m_current = nullptr;
        m_client.m_rowsSoFar = 0;
        FillInline(c.script);
        for (const std::string& expected : c.handovers)
        {
            EXPECT_EQ(expected, Next());
        }
    }
    m_cancel.store(false);
}

// Should the server have more rows after all, the thread takes over and fills ahead.
TEST_F(FenroFetchThreadTest, AResultWithMoreOnTheServerStartsTheThread)
{
    FillInline({Fill::ROWS_AND_MORE, Fill::ROWS, Fill::ROWS, Fill::ROWS, Fill::END});
    EXPECT_EQ("rows 1", Next());
    EXPECT_FILLS(1 + AHEAD);
    EXPECT_NE(std::this_thread::get_id(), m_client.FillThreads().back());
    for (int row = 2; row <= 4; ++row)
    {
        EXPECT_EQ("rows " + std::to_string(row), Next());
    }
    EXPECT_EQ("end", Next());
}
