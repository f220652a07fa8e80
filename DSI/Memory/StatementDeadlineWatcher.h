#pragma once
// The one thread of the process that raises a statement's cancel flag when the call running on it
// outlives its query time-out. It runs only while some statement's calls are counted: it samples
// each held statement's call number often enough to time every call to within a sixteenth of its
// time-out, never early, and lets go of a statement seen idle between two samples.

#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Thread.h"
#include "Tools/TalvoTypes.h"

#include <set>

namespace Talvo
{
namespace DSI
{
    class StatementMemoryContext;

    class StatementDeadlineWatcher : public Support::Thread
    {
    public:
        /// Milliseconds on the monotonic clock, the clock of every deadline.
        static talvo_int64 NowMilliseconds();

        /// Holds the context by in_milliseconds, the time-out of its counted call that has just
        /// begun; starts the thread when it is not running. Once the process's statics are
        /// going, nothing is watched.
        static void Watch(StatementMemoryContext& io_context, talvo_uint32 in_milliseconds);

        /// Lets go of a context that is going away; the thread no longer touches it afterwards.
        static void Forget(StatementMemoryContext& io_context);

    private:
        StatementDeadlineWatcher();
        ~StatementDeadlineWatcher() override;

        static StatementDeadlineWatcher& GetInstance();

        void DoExecute() override;

        /// Stops the thread for good and waits for it, before the library's code goes.
        void Shut();

        /// Under m_condition: raises the flag of each context whose call is past its deadline
        /// and lets go of those seen idle; when to look next, or 0 when none is watched.
        talvo_int64 Scan();

        Support::ConditionVariable m_condition;
        // Under m_condition.
        std::set<StatementMemoryContext*> m_watched;
        bool m_isActive;
        bool m_isShut;
        // Under m_condition: when the thread wakes next; a deadline before it wakes it sooner.
        talvo_int64 m_nextWake;
        // One start at a time, each after the body before it has ended.
        Support::CriticalSection m_startLock;

        friend class StatementDeadlineWatcherShutter;
    };
}
}
