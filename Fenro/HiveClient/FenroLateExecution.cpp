/*
 * Reads an execute reply on a thread of its own and ends the operation that the reply names. The
 * constructor starts Run, which reads, ends the operation unless Abort came first, gives the
 * connection back and sets m_isEnded, the flag WaitForEnd waits for. m_mutex guards both flags and
 * the hand-back of m_cxn, but is not held during the read, so that Abort can cut it.
 */
#include "Fenro/HiveClient/FenroLateExecution.h"

#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <chrono>
#include <exception>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVLateExecution";
}

FenroLateExecution::FenroLateExecution(AutoPtr<FenroPooledHS2Cxn> in_cxn, const std::string* in_logText,
                                       FenroHiveCxnPool& in_pool, const FenroSettings& in_settings, ILogger& in_log) :
    m_hasLogText(nullptr != in_logText),
    m_logText((nullptr != in_logText) ? *in_logText : std::string()),
    m_pool(in_pool),
    m_settings(in_settings),
    m_log(in_log),
    m_cxn(std::move(in_cxn))
{
    // Started in the body, once the mutex, the condition variable and the flags are constructed,
    // because Run uses them at once.
    m_thread = std::thread([this]() { Run(); });
}

FenroLateExecution::~FenroLateExecution()
{
    // The thread uses this object's members, so they must outlive it. Without an Abort this lasts
    // until the read and the ending are over.
    m_thread.join();
}

void FenroLateExecution::Run()
{
    hs2::TExecuteStatementResp reply;
    bool isRead = false;
    try
    {
        const FenroStatementLogScope logScope(m_hasLogText ? &m_logText : nullptr);
        // Nobody waits for this read but the connection's end, which cuts it: a handle however
        // late is the only way to stop what the server runs.
        m_cxn->Get()->SetRpcTimeout(std::max(0, m_settings.m_socketTimeout) * 1000);
        // Read without m_mutex, which Abort needs to cut this very call. The time-out set just
        // above is the setting times 1000: 30 gives 30000, and a negative setting counts as 0.
        m_cxn->Get()->ReceiveLateExecuteStatement(reply);
        isRead = true;
    }
    catch (const std::exception& e)
    {
        // Logged and not passed on: an exception that leaves a thread's function terminates the
        // process.
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "Run", "The late reply was not read: %s", e.what());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "Run", "The late reply was not read");
    }
    bool isAborted = false;
    {
        // The lock covers only the copy of the flag. Ending the operation can take time, and an
        // Abort in that time must still get the lock to shut the connection down.
        std::lock_guard<std::mutex> lock(m_mutex);
        isAborted = m_isAborted;
    }
    if (!isAborted)
    {
        // After a failed read the reply may be half filled, so an empty one goes in its place and
        // counts as no handle.
        EndLateOperation(isRead ? reply : hs2::TExecuteStatementResp());
    }
    AutoPtr<FenroPooledHS2Cxn> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Back to the pool, which deletes it when the exchange broke it.
    released = std::move(m_cxn);
    // The wrapper goes here, before m_isEnded is set, so whoever WaitForEnd wakes finds the
    // connection already given back.
    released.Attach(nullptr);
    m_isEnded = true;
    m_changed.notify_all();
}

bool FenroLateExecution::WaitForEnd(talvo_int64 in_deadlineMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (0 == in_deadlineMs)
    {
        // The predicate covers a thread that ended before this call, as well as spurious wake-ups.
        m_changed.wait(lock, [this]() { return m_isEnded; });
        return true;
    }
    // A deadline already past gives 0, which only tests the flag: deadline 5000 at time 4700 waits
    // 300 ms, at time 5200 not at all.
    const talvo_int64 waitMs =
        std::max<talvo_int64>(0, in_deadlineMs - FenroTCLIServiceIf::SteadyNowMilliseconds());
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this]() { return m_isEnded; });
}

void FenroLateExecution::Abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isAborted = true;
    // Once Run has given the connection back, m_cxn is null and nothing is shut down: the
    // connection is no longer this object's to cut.
    if (!m_cxn.IsNull() && (nullptr != m_cxn->Get()))
    {
        m_cxn->Get()->AbortTransport();
    }
}

void FenroLateExecution::EndLateOperation(const hs2::TExecuteStatementResp& in_reply)
{
    // An empty guid stands for a failed read as well as for a reply that names no operation;
    // either way there is nothing to cancel or close.
    if (in_reply.operationHandle.operationId.guid.empty())
    {
        TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "EndLateOperation",
                          "No operation handle came within the cancel time-out after the query "
                          "time-out; the server may run the statement on");
        return;
    }
    TALVO_LOG_INFO(&m_log, LOG_NAMESPACE, LOG_CLASS, "EndLateOperation",
                   "The operation's handle came after the query time-out: it is cancelled, then "
                   "closed");
    FenroTCLIServiceClient::EndOperationNoThrow(in_reply.operationHandle, true, true, m_cxn, m_pool,
                                                FenroTCLIServiceClient::EndingRoute::NEW_CXN, m_settings, m_log);
}
}
}
