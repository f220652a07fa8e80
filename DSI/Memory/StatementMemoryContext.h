#pragma once
// The one memory context of a statement: its cancel flag, query identifier and time-out, and the
// deadline of the call now running on it.

#include "DSI/Memory/IMemoryContext.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
    class IStatement;
    class StatementDeadlineWatcher;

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
        /// runs on the statement. When they pass before EndTimedCall, the cancel flag is raised,
        /// so the work stops at its next check of the flag, and IsTimedOut tells why. A call
        /// inside a counted one counts nothing of its own. True when this call counts; a thread
        /// that cannot be started raises "ThreadCreationFailed".
        bool BeginTimedCall(talvo_uint32 in_milliseconds);

        /// Ends the counted call. One that completed takes back a flag that its time-out raised
        /// (after its last check of it); one that failed leaves it raised until it is cleared,
        /// as its work is left unfinished.
        void EndTimedCall(bool in_isCompleted);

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

        /// For the watcher, while the deadline read before is still the call's: raises the flag.
        void RaiseTimeOut(talvo_int64 in_deadline);

        IStatement& m_statement;

        std::atomic<bool> m_isCanceled;

        // Guards the raising and clearing of the flag by the time-out against a cancel.
        Support::CriticalSection m_flagLock;
        bool m_isCancelRequested;
        std::atomic<bool> m_isTimedOut;

        // Milliseconds on the monotonic clock at which the counted call runs out; 0 while none
        // is counted, TIMED_OUT once the watcher raised the flag for it.
        std::atomic<talvo_int64> m_deadline;
        // Whether the watcher holds the context; it lets go of one without a deadline.
        std::atomic<bool> m_isWatched;
    };
}
}
