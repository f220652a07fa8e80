#pragma once
// Joinable operating-system thread with an overridable body and stop hook.

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <pthread.h>

namespace Talvo
{
namespace Support
{
    class INotifiable;

    /// Base of the driver's own threads. Derived classes implement DoExecute, may override
    /// DoStop, and must Join in their own destructor: once the base destructor runs, the
    /// derived part the body uses is already gone.
    class Thread
    {
    public:
        /// Creates the thread object without starting it; in_target (may be null) is notified
        /// when the body ends.
        explicit Thread(INotifiable* in_target = nullptr);

        /// Joins the thread.
        virtual ~Thread();

        Thread(const Thread&) = delete;
        Thread& operator=(const Thread&) = delete;

        /// Starts the body on a new thread and marks the thread running. Throws
        /// "ThreadAlreadyStarted" when it runs, "ThreadCreationFailed" with the system's text
        /// when no thread can be made. A finished earlier run is joined first.
        void Start();

        /// While the thread runs: calls DoStop once and clears the running mark.
        void Stop();

        /// Waits for the thread to end and forgets it; returns at once when there is none or
        /// another join is under way. From the thread itself it detaches instead of waiting.
        void Join();

        /// True from Start until the body ends or Stop is called.
        bool IsRunning() const;

    protected:
        /// The thread's body.
        virtual void DoExecute() = 0;

        /// Asks the body to finish; does nothing unless overridden. Called under
        /// m_criticalSection.
        virtual void DoStop() {}

        /// Guards the running mark; derived classes use it as their own lock.
        CriticalSection m_criticalSection;

        /// Set by Start, cleared when the body ends or by Stop; read under m_criticalSection.
        bool m_isRunning;

    private:
        static void* ThreadMain(void* in_thread);

        INotifiable* m_target;
        pthread_t m_thread;
        bool m_hasThread;
        bool m_isJoining;
    };
}
}
