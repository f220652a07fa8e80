#include "Support/PlatformAbstraction/Thread.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/INotifiable.h"
#include "Tools/TalvoTrace.h"

#include <cstring>
#include <exception>
#include <vector>

namespace Talvo
{
namespace Support
{
Thread::Thread(INotifiable* in_target) :
    m_isRunning(false),
    m_target(in_target),
    m_thread(),
    m_hasThread(false),
    m_isJoining(false)
{
}

Thread::~Thread()
{
    Join();
}

void Thread::Start()
{
    {
        CriticalSectionLock lock(m_criticalSection);
        if (m_isRunning)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ThreadAlreadyStarted"));
        }
    }

    // Reap a finished earlier run so its resources are not lost when m_thread is reused.
    Join();

    CriticalSectionLock lock(m_criticalSection);
    if (m_isRunning || m_hasThread)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ThreadAlreadyStarted"));
    }
    // The new thread clears the running mark under m_criticalSection, so it cannot do so
    // before the mark is set below.
    const int result = pthread_create(&m_thread, nullptr, &Thread::ThreadMain, this);
    if (0 != result)
    {
        char buffer[256];
        const char* text = strerror_r(result, buffer, sizeof(buffer));
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ThreadCreationFailed",
                                   std::vector<talvo_wstring>{ talvo_wstring(text) }));
    }
    m_hasThread = true;
    m_isRunning = true;
}

void Thread::Stop()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_isRunning)
    {
        m_isRunning = false;
        DoStop();
    }
}

void Thread::Join()
{
    pthread_t thread;
    {
        CriticalSectionLock lock(m_criticalSection);
        if (!m_hasThread || m_isJoining)
        {
            return;
        }
        if (pthread_equal(m_thread, pthread_self()))
        {
            // Waiting for oneself would never end (a target that destroys the thread object
            // from its notice gets here); let the thread clean up after itself instead.
            pthread_detach(m_thread);
            m_hasThread = false;
            return;
        }
        m_isJoining = true;
        thread = m_thread;
    }

    // Wait outside the lock: the ending thread takes it to clear its running mark.
    const int result = pthread_join(thread, nullptr);
    if (0 != result)
    {
        char buffer[256];
        const char* text = strerror_r(result, buffer, sizeof(buffer));
        Impl::abort_helper abort(__func__, __FILE__, __LINE__, "pthread_join() failed: (%d) %s");
        abort.OutputAbortMessage("pthread_join() failed: (%d) %s", result, text);
    }

    CriticalSectionLock lock(m_criticalSection);
    m_hasThread = false;
    m_isJoining = false;
}

bool Thread::IsRunning() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_isRunning;
}

void* Thread::ThreadMain(void* in_thread)
{
    Thread* self = static_cast<Thread*>(in_thread);
    try
    {
        self->DoExecute();
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "Exception: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "Exception: unknown exception");
    }

    INotifiable* target = nullptr;
    {
        CriticalSectionLock lock(self->m_criticalSection);
        self->m_isRunning = false;
        target = self->m_target;
    }
    // The target may destroy this thread object: nothing below touches it.
    if (nullptr != target)
    {
        target->Notify();
    }
    return nullptr;
}
}
}
