#pragma once
// The one memory context of a statement: its cancel flag, query identifier and time-out, and the
// deadline of the call now running on it.

#include "DSI/Memory/IMemoryContext.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Tools/TalvoTypes.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
    class IStatement;
    class StatementDeadlineWatcher;

    /// The two sides of the fence that orders a call's number against the watcher's marks:
    /// the calls' side costs no instruction where the system lets the watcher's side stop
    /// every thread of the process (membarrier), and is a full fence elsewhere.
    class StatementDeadlineWatcherBarrier
    {
    public:
        static void Light()
        {
            if (__builtin_expect(s_isHeavyAvailable, true))
            {
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            else
            {
                std::atomic_thread_fence(std::memory_order_seq_cst);
            }
        }

        /// A full fence on every thread of the process that runs now.
        static void Heavy();

    private:
        // Set once while the library loads, before any call.
        static const bool s_isHeavyAvailable;
    };

    class StatementMemoryContext : public IMemoryContext
    {
    public:
        /// The statement's context, made on the first call and shared while anyone holds it.
        /// A null statement fails an assertion.
        static Support::SharedPtr<StatementMemoryContext> Create(IStatement* in_statement);

        bool IsCanceled() const override { return m_isCanceled.load(); }

        /// Raises or clears the flag; clearing it also forgets a time-out that raised it.
        void SetCancelFlag(bool in_isCanceled);

        const std::atomic<bool>& GetCancelFlag() const { return m_isCanceled; }

        /// The context's own address.
        const void* GetQuerySpecificID() const override { return this; }

        /// The statement's query time-out, read at each call, in milliseconds; a time-out beyond
        /// 32 bits of milliseconds gives the largest.
        talvo_uint32 GetQueryTimeOut() const override;

        /// Starts counting in_milliseconds (0: no limit) for one call of the application that
        /// runs on the statement. When they pass before EndTimedCall, the watcher raises the
        /// cancel flag, so the work stops at its next check of the flag, and IsTimedOut tells
        /// why. A call inside a counted one counts nothing of its own. True when this call
        /// counts; a watcher thread that cannot be started raises "ThreadCreationFailed".
        /// Inline and without a clock read: the moves and reads of a timed cursor are many a
        /// row, so a call only numbers itself and the watcher times the number it sees.
        bool BeginTimedCall(talvo_uint32 in_milliseconds)
        {
            const talvo_uint64 call = m_callNumber.load(std::memory_order_relaxed);
            if ((0 == in_milliseconds) || (0 != (call & 1)))
            {
                return false;
            }
            m_callNumber.store(call + 1, std::memory_order_release);
            StatementDeadlineWatcherBarrier::Light();
            // Not held (0), or held by another time-out: the watcher is told.
            if (in_milliseconds != m_watchedMilliseconds.load(std::memory_order_relaxed))
            {
                WatchCall(in_milliseconds);
            }
            return true;
        }

        /// Ends the counted call. One that completed takes back a flag that its time-out raised
        /// (after its last check of it); one that failed leaves it raised until it is cleared,
        /// as its work is left unfinished.
        void EndTimedCall(bool in_isCompleted)
        {
            const talvo_uint64 call = m_callNumber.load(std::memory_order_relaxed);
            m_callNumber.store(call + 1, std::memory_order_release);
            StatementDeadlineWatcherBarrier::Light();
            // The watcher marks the call it raises the flag for before it looks whether the
            // call still runs, so one of the two sees the other.
            if (call == m_raisingCall.load(std::memory_order_relaxed))
            {
                EndTimedOutCall(call, in_isCompleted);
            }
        }

        /// The time-out raised the cancel flag, which has not been cleared since.
        bool IsTimedOut() const { return m_isTimedOut.load(); }

    protected:
        /// Leaves the statement's entry, unless Create handed the context out again meanwhile.
        void OnFinalRelease() const override;

    private:
        explicit StatementMemoryContext(IStatement& in_statement);

        /// Forgets the query's memory records.
        ~StatementMemoryContext() override;

        friend class StatementDeadlineWatcher;

        /// Has the watcher hold the context, by in_milliseconds, for the call that has just begun.
        void WatchCall(talvo_uint32 in_milliseconds);

        /// Under the flag lock, after the watcher's decision on the call: takes back the flag
        /// that the completed call's time-out raised.
        void EndTimedOutCall(talvo_uint64 in_call, bool in_isCompleted);

        /// For the watcher, once it marked in_call as the one it raises the flag for: raises
        /// it when the call still runs.
        void RaiseTimeOut(talvo_uint64 in_call);

        IStatement& m_statement;

        std::atomic<bool> m_isCanceled;

        // Guards the raising and clearing of the flag by the time-out against a cancel.
        Support::CriticalSection m_flagLock;
        bool m_isCancelRequested;
        std::atomic<bool> m_isTimedOut;
        // Under m_flagLock: the call whose time-out raised the flag.
        talvo_uint64 m_timedOutCall;

        // Written by the statement's thread alone: odd while a counted call runs, one more at
        // each beginning and end, so no two calls share a number.
        std::atomic<talvo_uint64> m_callNumber;
        // The last call the watcher raised, or is about to raise, the flag for; 0 for none.
        std::atomic<talvo_uint64> m_raisingCall;
        // The time-out by which the watcher holds the context; 0 while it does not.
        std::atomic<talvo_uint32> m_watchedMilliseconds;

        // The watcher's own, under its lock: the number it last saw, and when it first saw it.
        talvo_uint64 m_seenCall;
        talvo_int64 m_seenAt;
    };
}
}
