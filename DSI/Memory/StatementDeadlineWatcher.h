#pragma once
// The one thread of the process that raises a statement's cancel flag when the call running on it
// outlives its query time-out. It runs only while some statement's call is counted.

#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Thread.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <set>

namespace Talvo
{
namespace DSI
{
    class StatementMemoryContext;

    class StatementDeadlineWatcher : public Support::Thread
    {
    public:
        /// The deadline a context holds once the watcher has raised its flag.
        static constexpr talvo_int64 TIMED_OUT = -1;

        /// Milliseconds on the monotonic clock, the clock of every deadline.
        static talvo_int64 NowMilliseconds();

        /// Watches the context, whose call now runs out at in_deadline; starts the thread when
        /// it is not running. Once the process's statics are going, nothing is watched.
        static void Watch(StatementMemoryContext& io_context, talvo_int64 in_deadline);

        /// Lets go of a context that is going away; the thread no longer touches it afterwards.
        static void Forget(StatementMemoryContext& io_context);

    private:
        StatementDeadlineWatcher();
        ~StatementDeadlineWatcher() override;

        static StatementDeadlineWatcher& GetInstance();

        void DoExecute() override;

        /// Stops the thread for good and waits for it, before the library's code goes.
        void Shut();

        /// Under m_condition: raises the flag of each context past its deadline and lets go of
        /// those without one; the earliest deadline still ahead, or 0 when none is watched.
        talvo_int64 Scan();

        Support::ConditionVariable m_condition;
        // Under m_condition.
        std::set<StatementMemoryContext*> m_watched;
        bool m_isActive;
        bool m_isShut;
        // When the thread wakes next; a deadline before it wakes it sooner.
        std::atomic<talvo_int64> m_nextWake;
        // One start at a time, each after the body before it has ended.
        Support::CriticalSection m_startLock;

        friend class StatementDeadlineWatcherShutter;
    };
}
}
