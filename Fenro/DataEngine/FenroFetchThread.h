#pragma once
// The prefetch thread of one open result: fills one of two row-set buffers from the server
// while the application reads the other, never more than one fill ahead. Failures travel in
// the buffers and are raised on the application's thread.

#include "Fenro/HiveClient/IFenroRowSetFetcher.h"
#include "Support/PlatformAbstraction/Semaphore.h"
#include "Support/PlatformAbstraction/Thread.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroQueryExecutionContext;
    class FenroRowSetBuffer;
    class FenroSettings;

    class FenroFetchThread : public Support::Thread
    {
    public:
        /// Makes both buffers and requests the first fill; Start runs it. in_cancelFlag is the
        /// statement's, read before each fill.
        FenroFetchThread(FenroQueryExecutionContext* in_context, const std::atomic<bool>& in_cancelFlag,
                         IFenroRowSetFetcher* in_client, Support::ILogger* in_logger, const FenroSettings& in_settings);

        /// The owner stops and joins the thread first.
        ~FenroFetchThread() override;

        /// Hands the next filled buffer to the application (io_buffer: the one it read last,
        /// null at first); false when no more rows will come. Raises the failure recorded in
        /// the buffer handed out, and "FenroQueryCancelled" (HY008) once the statement is
        /// cancelled: a cancel never reads as the end of the rows. A cancel while it waits
        /// wakes it; a fill that does not end within FETCH_ABORT_GRACE_MS then is aborted.
        bool GetNextBuffer(FenroRowSetBuffer*& io_buffer);

        /// Stops and joins the thread; a fill that does not end within FETCH_ABORT_GRACE_MS is
        /// aborted first (its socket shut down), so a frozen server cannot hold the caller.
        void Shutdown();

        /// How long a fill in flight may still end by itself once nobody waits for it.
        static constexpr talvo_uint32 FETCH_ABORT_GRACE_MS = 1000;

    protected:
        void DoExecute() override;

        /// Wakes a thread that waits for a fetch request.
        void DoStop() override;

    private:
        bool IsRunningNow();

        [[noreturn]] void ThrowCancelled();

        // Waits up to FETCH_ABORT_GRACE_MS for the fill in flight to end, then aborts it.
        void EndFillInFlight();

        FenroQueryExecutionContext* m_context;
        const std::atomic<bool>& m_cancelFlag;
        IFenroRowSetFetcher* m_client;
        Support::ILogger* m_logger;
        std::vector<FenroRowSetBuffer*> m_buffers; // owned, two
        talvo_uint8 m_readIndex;
        // Written by the prefetch thread only; atomic because a retry compares it while a fill
        // may be finishing.
        std::atomic<talvo_uint8> m_writeIndex;
        Support::Semaphore m_fetchRequestedSem;
        Support::Semaphore m_bufferReadySem;
        // Set by the prefetch thread around each fill.
        std::atomic<bool> m_isFilling;
        // A cancel seen while waiting took the handover out of step: every later call raises it.
        bool m_isCancelRaised;
    };
}
}
