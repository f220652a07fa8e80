#pragma once
// An ExecuteStatement sent under a query time-out. The call runs on a thread of its own, so that
// the statement's thread can give up at the deadline while the call goes on: a server that
// stalls before it answers has started the statement all the same, and its handle, when it
// comes, is the only way to stop it. A reply that comes in time is the statement's; one that
// comes later has its operation cancelled, then closed, there, within the cancel time-out.

#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroHiveCxnPool;
    class FenroSettings;

    class FenroLateExecution
    {
    public:
        /// Sends in_request over in_cxn on a thread of its own, with in_logText (may be null) in
        /// place of the statement in the connection's records. in_cxn's bounds are the caller's
        /// to set: the call may outlive the deadline by the cancel time-out.
        FenroLateExecution(FenroTCLIServiceIf& in_cxn, const hs2::TExecuteStatementReq& in_request,
                           const std::string* in_logText, FenroHiveCxnPool& in_pool,
                           const FenroSettings& in_settings, Support::ILogger& in_log);

        /// Waits for the call's thread, which ends within the cancel time-out once abandoned.
        ~FenroLateExecution();

        FenroLateExecution(const FenroLateExecution&) = delete;
        FenroLateExecution& operator=(const FenroLateExecution&) = delete;

        /// Waits until the reply came or the steady-clock time in_deadlineMs: true with the reply
        /// in out_reply (the call's own exception is raised); false once the deadline passed.
        bool WaitForReply(talvo_int64 in_deadlineMs, hs2::TExecuteStatementResp& out_reply);

        /// Waits until the call and its ending are done or the steady-clock time in_deadlineMs (0:
        /// no bound); true when done.
        bool WaitForEnd(talvo_int64 in_deadlineMs);

        /// After WaitForReply gave false: the call owns in_cxn (the connection it runs on) from
        /// now, ends the operation of a reply that comes, and lets the connection go.
        void Abandon(Support::AutoPtr<FenroPooledHS2Cxn> in_cxn);

    private:
        void Run();

        /// The late reply's operation: cancelled, then closed; failures only logged.
        void EndLateOperation();

        FenroTCLIServiceIf& m_cxn;
        const hs2::TExecuteStatementReq m_request;
        const bool m_hasLogText;
        const std::string m_logText;
        FenroHiveCxnPool& m_pool;
        const FenroSettings& m_settings;
        Support::ILogger& m_log;

        std::mutex m_mutex;
        std::condition_variable m_changed;
        hs2::TExecuteStatementResp m_reply;
        std::exception_ptr m_error;
        bool m_isDone = false;
        /// Set once the statement's thread decided: it took the reply, or left it to the call.
        bool m_isTaken = false;
        bool m_isAbandoned = false;
        /// The call's thread has nothing left to do.
        bool m_isEnded = false;
        Support::AutoPtr<FenroPooledHS2Cxn> m_ownedCxn;
        std::thread m_thread;
    };
}
}
