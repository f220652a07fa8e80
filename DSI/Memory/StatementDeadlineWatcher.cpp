#include "DSI/Memory/StatementDeadlineWatcher.h"

#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementMemoryContext.h"

#include <algorithm>
#include <limits>
#include <time.h>

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_int64 NO_WAKE = std::numeric_limits<talvo_int64>::max();

    // Never deleted: statement contexts may go while the statics do. The shutter stops its
    // thread before the library's code is unloaded.
    std::atomic<StatementDeadlineWatcher*> g_deadlineWatcher(nullptr);
}

class StatementDeadlineWatcherShutter
{
public:
    ~StatementDeadlineWatcherShutter()
    {
        StatementDeadlineWatcher* watcher = g_deadlineWatcher.load();
        if (nullptr != watcher)
        {
            watcher->Shut();
        }
    }
};

namespace
{
    StatementDeadlineWatcherShutter s_deadlineWatcherShutter;
}

StatementDeadlineWatcher::StatementDeadlineWatcher()
    : m_condition(Support::ConditionVariable::Clock::MONOTONIC),
      m_isActive(false),
      m_isShut(false),
      m_nextWake(NO_WAKE)
{
}

StatementDeadlineWatcher::~StatementDeadlineWatcher()
{
    Shut();
}

StatementDeadlineWatcher& StatementDeadlineWatcher::GetInstance()
{
    static Support::CriticalSection s_creationLock;
    StatementDeadlineWatcher* watcher = g_deadlineWatcher.load();
    if (nullptr == watcher)
    {
        Support::CriticalSectionLock lock(s_creationLock);
        watcher = g_deadlineWatcher.load();
        if (nullptr == watcher)
        {
            watcher = new StatementDeadlineWatcher();
            g_deadlineWatcher.store(watcher);
        }
    }
    return *watcher;
}

talvo_int64 StatementDeadlineWatcher::NowMilliseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<talvo_int64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void StatementDeadlineWatcher::Watch(StatementMemoryContext& io_context, talvo_int64 in_deadline)
{
    StatementDeadlineWatcher& watcher = GetInstance();
    // Held already, and the thread wakes by then to read the deadline: nothing to tell it. A
    // scan under way shows NO_WAKE, which sends the caller the long way.
    if (io_context.m_isWatched.load() && (watcher.m_nextWake.load() <= in_deadline))
    {
        return;
    }
    {
        Support::ConditionVariableLock lock(watcher.m_condition);
        if (watcher.m_isShut)
        {
            return;
        }
        io_context.m_isWatched.store(true);
        watcher.m_watched.insert(&io_context);
        if (watcher.m_isActive)
        {
            if (in_deadline < watcher.m_nextWake.load())
            {
                watcher.m_condition.NotifyAll();
            }
            return;
        }
        watcher.m_isActive = true;
    }
    Support::CriticalSectionLock starting(watcher.m_startLock);
    // The body before may have left its loop and still be on its way out.
    watcher.Join();
    try
    {
        watcher.Start();
    }
    catch (...)
    {
        // The contexts stay held; the next call that counts tries again.
        Support::ConditionVariableLock lock(watcher.m_condition);
        watcher.m_isActive = false;
        throw;
    }
}

void StatementDeadlineWatcher::Forget(StatementMemoryContext& io_context)
{
    StatementDeadlineWatcher* watcher = g_deadlineWatcher.load();
    if (nullptr == watcher)
    {
        return;
    }
    // Under the lock even when the context looks let go: a scan may be reading it.
    Support::ConditionVariableLock lock(watcher->m_condition);
    watcher->m_watched.erase(&io_context);
    io_context.m_isWatched.store(false);
}

void StatementDeadlineWatcher::Shut()
{
    {
        Support::ConditionVariableLock lock(m_condition);
        m_isShut = true;
        m_condition.NotifyAll();
    }
    Support::CriticalSectionLock starting(m_startLock);
    Join();
}

void StatementDeadlineWatcher::DoExecute()
{
    Support::ConditionVariableLock lock(m_condition);
    while (!m_isShut)
    {
        m_nextWake.store(NO_WAKE);
        const talvo_int64 next = Scan();
        if (0 == next)
        {
            break;
        }
        m_nextWake.store(next);
        struct timespec wake;
        wake.tv_sec = static_cast<time_t>(next / 1000);
        wake.tv_nsec = static_cast<long>(next % 1000) * 1000000L;
        m_condition.WaitUntil(wake);
    }
    m_nextWake.store(NO_WAKE);
    m_isActive = false;
}

talvo_int64 StatementDeadlineWatcher::Scan()
{
    const talvo_int64 now = NowMilliseconds();
    talvo_int64 next = 0;
    bool isRaised = false;
    for (auto entry = m_watched.begin(); entry != m_watched.end();)
    {
        StatementMemoryContext& context = **entry;
        talvo_int64 deadline = context.m_deadline.load();
        if ((0 < deadline) && (deadline <= now))
        {
            context.RaiseTimeOut(deadline);
            isRaised = true;
            deadline = context.m_deadline.load();
        }
        if (deadline <= 0)
        {
            // A call that begins after the mark is cleared holds the context again; one that
            // began before it shows its deadline below.
            context.m_isWatched.store(false);
            deadline = context.m_deadline.load();
            if (deadline <= 0)
            {
                entry = m_watched.erase(entry);
                continue;
            }
            context.m_isWatched.store(true);
        }
        next = (0 == next) ? deadline : std::min(next, deadline);
        ++entry;
    }
    if (isRaised)
    {
        // A reservation waiting for memory wakes and sees the flag.
        MemoryManager* manager = MemoryManager::FindInstance();
        if (nullptr != manager)
        {
            manager->NotifyCancellation();
        }
    }
    return next;
}
}
}
