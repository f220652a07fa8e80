#include "DSI/Memory/StatementDeadlineWatcher.h"

#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementMemoryContext.h"

#include <algorithm>
#include <limits>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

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

    bool RegisterHeavyBarrier()
    {
        const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        return (0 < commands) && (0 != (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) &&
               (0 == syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0));
    }

    // A call's number is first seen at most this long after the call began.
    talvo_int64 SamplePeriod(talvo_uint32 in_milliseconds)
    {
        return std::max<talvo_int64>(1, in_milliseconds / 16);
    }
}

const bool StatementDeadlineWatcherBarrier::s_isHeavyAvailable = RegisterHeavyBarrier();

void StatementDeadlineWatcherBarrier::Heavy()
{
    if (s_isHeavyAvailable)
    {
        // Cannot fail once the process is registered.
        syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
        return;
    }
    // The calls' side fences for itself.
    std::atomic_thread_fence(std::memory_order_seq_cst);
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

void StatementDeadlineWatcher::Watch(StatementMemoryContext& io_context, talvo_uint32 in_milliseconds)
{
    StatementDeadlineWatcher& watcher = GetInstance();
    {
        Support::ConditionVariableLock lock(watcher.m_condition);
        if (watcher.m_isShut)
        {
            return;
        }
        const talvo_int64 now = NowMilliseconds();
        // The call has just begun: its clock starts now, not at the next sample.
        io_context.m_seenCall = io_context.m_callNumber.load();
        io_context.m_seenAt = now;
        io_context.m_watchedMilliseconds.store(in_milliseconds);
        watcher.m_watched.insert(&io_context);
        if (watcher.m_isActive)
        {
            if (now + SamplePeriod(in_milliseconds) < watcher.m_nextWake)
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
        watcher.m_watched.erase(&io_context);
        io_context.m_watchedMilliseconds.store(0);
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
    io_context.m_watchedMilliseconds.store(0);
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
        m_nextWake = NO_WAKE;
        const talvo_int64 next = Scan();
        if (0 == next)
        {
            break;
        }
        m_nextWake = next;
        struct timespec wake;
        wake.tv_sec = static_cast<time_t>(next / 1000);
        wake.tv_nsec = static_cast<long>(next % 1000) * 1000000L;
        m_condition.WaitUntil(wake);
    }
    m_nextWake = NO_WAKE;
    m_isActive = false;
}

talvo_int64 StatementDeadlineWatcher::Scan()
{
    const talvo_int64 now = NowMilliseconds();
    talvo_int64 next = 0;
    const auto wakeBy = [&next](talvo_int64 in_time) { next = (0 == next) ? in_time : std::min(next, in_time); };
    std::vector<StatementMemoryContext*> raising;
    std::vector<StatementMemoryContext*> idle;
    for (StatementMemoryContext* context : m_watched)
    {
        const talvo_uint64 call = context->m_callNumber.load(std::memory_order_acquire);
        const talvo_uint32 milliseconds = context->m_watchedMilliseconds.load(std::memory_order_relaxed);
        if (call == context->m_seenCall)
        {
            if (0 == (call & 1))
            {
                idle.push_back(context);
                continue;
            }
        }
        else
        {
            // A call that began after the last sample, or none since it: timed from now, so
            // never early.
            context->m_seenCall = call;
            context->m_seenAt = now;
        }
        // The clock's milliseconds are whole: the call may have begun up to one before.
        const talvo_int64 deadline = context->m_seenAt + 1 + milliseconds;
        if ((0 != (call & 1)) && (deadline <= now) && (call != context->m_raisingCall.load()))
        {
            context->m_raisingCall.store(call);
            raising.push_back(context);
        }
        const talvo_int64 sample = now + SamplePeriod(milliseconds);
        wakeBy(((0 != (call & 1)) && (now < deadline)) ? std::min(deadline, sample) : sample);
    }
    std::vector<talvo_uint32> idleMilliseconds;
    for (StatementMemoryContext* context : idle)
    {
        idleMilliseconds.push_back(context->m_watchedMilliseconds.exchange(0));
    }
    if (!raising.empty() || !idle.empty())
    {
        // A call that begins or ends from here on sees the marks; one before shows its number.
        StatementDeadlineWatcherBarrier::Heavy();
    }
    for (size_t i = 0; i < idle.size(); ++i)
    {
        StatementMemoryContext* context = idle[i];
        const talvo_uint64 call = context->m_callNumber.load();
        if (call == context->m_seenCall)
        {
            m_watched.erase(context);
            continue;
        }
        // Began a call as it was let go, and may not have asked to be held.
        context->m_watchedMilliseconds.store(idleMilliseconds[i]);
        context->m_seenCall = call;
        context->m_seenAt = now;
        wakeBy(now + SamplePeriod(idleMilliseconds[i]));
    }
    for (StatementMemoryContext* context : raising)
    {
        context->RaiseTimeOut(context->m_raisingCall.load());
    }
    if (!raising.empty())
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
