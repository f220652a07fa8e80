#include "Fenro/HiveClient/FenroLateExecution.h"

#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <chrono>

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

FenroLateExecution::FenroLateExecution(FenroTCLIServiceIf& in_cxn,
                                       const hs2::TExecuteStatementReq& in_request,
                                       const std::string* in_logText, FenroHiveCxnPool& in_pool,
                                       const FenroSettings& in_settings, ILogger& in_log) :
    m_cxn(in_cxn),
    m_request(in_request),
    m_hasLogText(nullptr != in_logText),
    m_logText((nullptr != in_logText) ? *in_logText : std::string()),
    m_pool(in_pool),
    m_settings(in_settings),
    m_log(in_log)
{
    m_thread = std::thread([this]() { Run(); });
}

FenroLateExecution::~FenroLateExecution()
{
    {
        // A call nobody decided on is left to itself, its connection with whoever holds it.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_isTaken && !m_isAbandoned)
        {
            m_isTaken = true;
            m_changed.notify_all();
        }
    }
    m_thread.join();
}

void FenroLateExecution::Run()
{
    try
    {
        const FenroStatementLogScope logScope(m_hasLogText ? &m_logText : nullptr);
        m_cxn.ExecuteStatement(m_reply, m_request);
    }
    catch (...)
    {
        m_error = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_isDone = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this]() { return m_isTaken || m_isAbandoned; });
    if (m_isAbandoned)
    {
        lock.unlock();
        EndLateOperation();
        // Back to the pool, which deletes it when the exchange broke it.
        m_ownedCxn.Attach(nullptr);
        lock.lock();
    }
    m_isEnded = true;
    m_changed.notify_all();
}

bool FenroLateExecution::WaitForEnd(talvo_int64 in_deadlineMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (0 == in_deadlineMs)
    {
        m_changed.wait(lock, [this]() { return m_isEnded; });
        return true;
    }
    const talvo_int64 waitMs =
        std::max<talvo_int64>(0, in_deadlineMs - FenroTCLIServiceIf::SteadyNowMilliseconds());
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this]() { return m_isEnded; });
}

bool FenroLateExecution::WaitForReply(talvo_int64 in_deadlineMs,
                                      hs2::TExecuteStatementResp& out_reply)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const talvo_int64 waitMs =
        std::max<talvo_int64>(0, in_deadlineMs - FenroTCLIServiceIf::SteadyNowMilliseconds());
    m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this]() { return m_isDone; });
    if (!m_isDone)
    {
        return false;
    }
    m_isTaken = true;
    m_changed.notify_all();
    if (m_error)
    {
        std::rethrow_exception(m_error);
    }
    out_reply = std::move(m_reply);
    return true;
}

void FenroLateExecution::Abandon(AutoPtr<FenroPooledHS2Cxn> in_cxn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ownedCxn = std::move(in_cxn);
    m_isAbandoned = true;
    m_changed.notify_all();
}

void FenroLateExecution::EndLateOperation()
{
    if (m_error || m_reply.operationHandle.operationId.guid.empty())
    {
        TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "EndLateOperation",
                          "No operation handle came within the cancel time-out after the query "
                          "time-out; the server may run the statement on");
        return;
    }
    TALVO_LOG_INFO(&m_log, LOG_NAMESPACE, LOG_CLASS, "EndLateOperation",
                   "The operation's handle came after the query time-out: it is cancelled, then "
                   "closed");
    FenroTCLIServiceClient::EndOperationNoThrow(
        m_reply.operationHandle, true, true, m_ownedCxn, m_pool,
        FenroTCLIServiceClient::EndingRoute::NEW_CXN, m_settings, m_log);
}
}
}
