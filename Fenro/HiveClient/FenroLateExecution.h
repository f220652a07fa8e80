#pragma once
// An ExecuteStatement whose reply had not begun at its query time-out. The statement's thread
// gave up there (HYT00), but the server may have started the statement all the same, and its
// handle, when it comes, is the only way to stop it. So the connection, its request sent and its
// reply not begun, is read on a thread of its own, under the socket time-out only, until the
// connection ends; a handle that comes has its operation cancelled, then closed. Only a call that
// stalled past its deadline gets one.

#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <condition_variable>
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
        /// Reads the reply still due on in_cxn, on a thread of its own, with in_logText (may be
        /// null) in place of the statement in the connection's records.
        FenroLateExecution(Support::AutoPtr<FenroPooledHS2Cxn> in_cxn, const std::string* in_logText,
                           FenroHiveCxnPool& in_pool, const FenroSettings& in_settings, Support::ILogger& in_log);

        /// Waits for the thread; Abort first to have it end at once.
        ~FenroLateExecution();

        FenroLateExecution(const FenroLateExecution&) = delete;
        FenroLateExecution& operator=(const FenroLateExecution&) = delete;

        /// Waits until the reply was read and its operation ended, or the steady-clock time
        /// in_deadlineMs (0: no bound); true when done.
        bool WaitForEnd(talvo_int64 in_deadlineMs);

        /// From any thread: shuts the connection down, so the read ends at once and nothing more
        /// is sent. For a session that goes: its end ends the operation on the server.
        void Abort();

    private:
        void Run();

        /// The late reply's operation: cancelled, then closed; failures only logged.
        void EndLateOperation(const hs2::TExecuteStatementResp& in_reply);

        const bool m_hasLogText;
        const std::string m_logText;
        FenroHiveCxnPool& m_pool;
        const FenroSettings& m_settings;
        Support::ILogger& m_log;

        std::mutex m_mutex;
        std::condition_variable m_changed;
        /// Under m_mutex; released (to the pool) by the thread once it is done with it.
        Support::AutoPtr<FenroPooledHS2Cxn> m_cxn;
        bool m_isAborted = false;
        /// The thread has nothing left to do.
        bool m_isEnded = false;
        std::thread m_thread;
    };
}
}
