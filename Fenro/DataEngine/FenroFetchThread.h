#pragma once
// The prefetch thread of one open result: fills a ring of row-set buffers from the server while
// the application reads one of them, never more than FILLS_AHEAD fills ahead of it (one for
// result files). Failures travel in the buffers and are raised on the application's thread;
// after a failed fill the thread fills nothing more until the application retries.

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
        /// Requests the fills of its buffers; Start makes the buffers and runs the fills (filled
        /// on the caller's thread, a buffer is made at its first fill). in_cancelFlag is the
        /// statement's, read before each fill.
        FenroFetchThread(FenroQueryExecutionContext* in_context, const std::atomic<bool>& in_cancelFlag,
                         IFenroRowSetFetcher* in_client, Support::ILogger* in_logger, const FenroSettings& in_settings);

        /// The owner stops and joins the thread first.
        ~FenroFetchThread() override;

        /// Makes every buffer, then starts the thread: the thread never makes one, so no buffer
        /// is made on two threads at once.
        void Start();

        /// Hands the next filled buffer to the application (io_buffer: the one it read last,
        /// null at first); false when no more rows will come. Raises the failure recorded in
        /// the buffer handed out, and "FenroQueryCancelled" (HY008) once the statement is
        /// cancelled: a cancel never reads as the end of the rows. A cancel while it waits
        /// wakes it; a fill that does not end within FETCH_ABORT_GRACE_MS then is aborted.
        bool GetNextBuffer(FenroRowSetBuffer*& io_buffer);

        /// In place of Start, for a result whose rows all came with the execution's reply: each
        /// GetNextBuffer fills on the caller's thread, with no thread to start and wait for (on a
        /// busy machine a new thread's first run waits for a scheduler tick). Should the server
        /// still have rows after a fill, the thread starts and fetches them ahead as usual.
        void FillOnCallersThread() { m_isInline = true; }

        /// Stops and joins the thread; a fill that does not end within FETCH_ABORT_GRACE_MS is
        /// aborted first (its socket shut down), so a frozen server cannot hold the caller.
        void Shutdown();

        /// How long a fill in flight may still end by itself once nobody waits for it.
        static constexpr talvo_uint32 FETCH_ABORT_GRACE_MS = 1000;

        /// Filled buffers the application may have waiting besides the one it reads: with one,
        /// a fill (request, reply and decode) must fit in the time the application takes over
        /// one buffer, which a loaded machine's wake-up delays often break.
        static constexpr talvo_uint8 FILLS_AHEAD = 2;

    protected:
        void DoExecute() override;

        /// Wakes a thread that waits for a fetch request.
        void DoStop() override;

    private:
        bool IsRunningNow();

        [[noreturn]] void ThrowCancelled();

        // Waits up to FETCH_ABORT_GRACE_MS for the fill in flight to end, then aborts it.
        void EndFillInFlight();

        // Whether the fill just made failed: nothing more is fetched until a retry.
        static bool IsFailedFill(const FenroRowSetBuffer& in_buffer);

        // One fill as the thread's body makes it, on the caller's thread.
        void FillInline();

        // Hands out the buffer at m_readIndex once it is filled.
        bool HandOver(FenroRowSetBuffer*& io_buffer);

        // The buffer at in_index, made now if it was not yet.
        FenroRowSetBuffer& BufferAt(talvo_uint8 in_index);

        FenroQueryExecutionContext* m_context;
        const std::atomic<bool>& m_cancelFlag;
        IFenroRowSetFetcher* m_client;
        Support::ILogger* m_logger;
        const FenroSettings& m_settings;
        // Owned, FILLS_AHEAD + 1, used in ring order; null until made. A result whose rows all
        // came with the execution's reply fills two on the caller's thread and never makes the
        // third.
        std::vector<FenroRowSetBuffer*> m_buffers;
        // The next buffer handed out.
        talvo_uint8 m_readIndex;
        // Whether the application holds the buffer before m_readIndex.
        bool m_isHolding;
        // Written by the prefetch thread only; atomic because a retry compares it while a fill
        // may be finishing.
        std::atomic<talvo_uint8> m_writeIndex;
        // One unit per buffer free to fill: neither filled and waiting nor held.
        Support::Semaphore m_fetchRequestedSem;
        Support::Semaphore m_bufferReadySem;
        // Woken by a retry (or a stop) after a failed fill.
        Support::Semaphore m_retrySem;
        // Set by the prefetch thread around each fill.
        std::atomic<bool> m_isFilling;
        // Prefetch thread only: one buffer's unit is held back once result files arrive.
        bool m_isBufferParked;
        // A cancel seen while waiting took the handover out of step: every later call raises it.
        bool m_isCancelRaised;
        // Fills are made by GetNextBuffer itself (FillOnCallersThread), until the end of the rows.
        bool m_isInline = false;
        bool m_isInlineEnded = false;
    };
}
}
