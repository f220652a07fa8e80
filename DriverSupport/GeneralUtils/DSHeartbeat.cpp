/*
 * Sends periodic heartbeats for a set of handlers from one loop per manager, run as a task on a
 * thread pool that the factory creates on first use. Registering hands a handler to the manager.
 * Its loop takes a due handler off the sorted list, sends without holding the list lock, then puts
 * the handler back or destroys it. A handler leaves through its Stop(), after which the loop
 * destroys it, or through Unregister(), which waits for a send in progress and destroys it on the
 * calling thread. m_handlersLock guards the list and the sending state, m_stopLock the shutdown
 * flags.
 */
#include "DriverSupport/GeneralUtils/DSHeartbeat.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace Talvo
{
namespace DriverSupport
{
using Support::CriticalSectionLock;
using Support::ErrorException;
using Support::ILogger;

namespace
{
    const char* const HANDLER_CLASS = "DSHeartbeatHandler";
    const char* const MANAGER_CLASS = "DSHeartbeatManager";
    const char* const FACTORY_CLASS = "DSHeartbeatManagerFactory";

    // Upper bound of one sleep of the run loop, used unless the configuration gives another. With
    // no handler due sooner, the loop still wakes after this time.
    constexpr talvo_uint32 DEFAULT_MAX_SLEEP_INTERVAL_MS = 30000;
    // Due time of a handler whose interval is too large to express in milliseconds; the clock does
    // not reach it, so such a handler is not sent.
    constexpr talvo_uint64 NEVER = std::numeric_limits<talvo_uint64>::max();

    // The pause of a loop that waits for another thread to finish.
    constexpr useconds_t POLL_PAUSE_US = 1000;

    // Orders handlers by descending due time, so the soonest one stands at the back, where the run
    // loop can read it and pop it without moving the others. Due times 90, 60, 30 are already in
    // order, and 30 goes first.
    struct DSHeartbeatSendTimeComparitor
    {
        bool operator()(const DSHeartbeatHandler* in_left, const DSHeartbeatHandler* in_right) const
        {
            return in_left->GetNextHeartbeatSendTimeConst() > in_right->GetNextHeartbeatSendTimeConst();
        }
    };
}

// The last heartbeat time starts at the moment of construction, so the first heartbeat is due one
// full interval later, not at once.
DSHeartbeatHandler::DSHeartbeatHandler(ILogger& in_logger) :
    m_logger(&in_logger),
    m_heartbeatManagerLogger(nullptr),
    m_manager(nullptr),
    m_lastHeartbeatTime(DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(&in_logger)),
    m_isStopped(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "DSHeartbeatHandler");
}

DSHeartbeatHandler::~DSHeartbeatHandler()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "~DSHeartbeatHandler");
}

talvo_uint64 DSHeartbeatHandler::GetNextHeartbeatSendTime()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "GetNextHeartbeatSendTime");
    const talvo_uint64 next = GetNextHeartbeatSendTimeConst();
    TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "GetNextHeartbeatSendTime",
                    "Next heartbeat send time for handler %s is %llu.", GetUniqueId().c_str(),
                    static_cast<unsigned long long>(next));
    return next;
}

// The interval is in seconds, the times in milliseconds since the epoch. A last heartbeat at
// 1,000,000 with an interval of 60 gives 1,060,000.
talvo_uint64 DSHeartbeatHandler::GetNextHeartbeatSendTimeConst() const
{
    const talvo_uint64 interval = GetHeartbeatInterval();
    const talvo_uint64 last = m_lastHeartbeatTime;
    // Dividing the room left above the last time, instead of multiplying the interval, keeps the
    // test itself from overflowing.
    if (interval < (NEVER - last) / 1000)
    {
        return last + interval * 1000;
    }
    TALVO_LOG_WARNING(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "GetNextHeartbeatSendTimeConst",
                      "The heartbeat interval is %llu seconds.It will overflow when converting to milliseconds.",
                      static_cast<unsigned long long>(interval));
    return NEVER;
}

// Returns whether the handler is to go on; false tells the run loop to destroy it. A heartbeat
// that fails is only logged and does not stop the handler.
bool DSHeartbeatHandler::SendHeartbeat()
{
    const char* fn = "SendHeartbeat";
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn);
    const std::string id = GetUniqueId();
    TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn, "Attempting to send a heartbeat with handler %s.",
                    id.c_str());
    // Held until the return, so a Stop() from another thread waits for a heartbeat in progress,
    // and none begins once the stop flag is set.
    CriticalSectionLock lock(m_handlerLock);
    if (m_isStopped)
    {
        TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn, "The heartbeat handler %s has been stopped.",
                        id.c_str());
    }
    else
    {
        try
        {
            HandleSendHeartbeat();
        }
        catch (const ErrorException& e)
        {
            const std::string text = "Heartbeat handler " + id +
                ": An error had occurred while attempting to send a heartbeat. Error Detail: " +
                DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e));
            TALVO_LOG_WARNING(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn, "%s", text.c_str());
        }
        catch (...)
        {
            const std::string text =
                "Heartbeat handler " + id + ": An unknown error had occurred while attempting to send a heartbeat.";
            TALVO_LOG_WARNING(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn, "%s", text.c_str());
        }
    }
    // Moves on after a failure too, so a failing handler is tried again one interval later instead
    // of being due again immediately. The interval counts from the end of the send, not from its
    // start.
    m_lastHeartbeatTime = DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(m_logger);
    return !m_isStopped;
}

void DSHeartbeatHandler::SetHeartbeatManagerLogger(ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "SetHeartbeatManagerLogger");
    m_heartbeatManagerLogger = &in_logger;
}

// Does not wait for the handler's destruction: it sets the flag and wakes the manager, whose loop
// then deletes the handler. The caller must not use a registered handler after this returns.
void DSHeartbeatHandler::Stop()
{
    const char* fn = "Stop";
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn);
    const std::string id = GetUniqueId();
    TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn, "Attempting to stop heartbeat handler %s.", id.c_str());
    {
        CriticalSectionLock lock(m_handlerLock);
        if (!m_isStopped)
        {
            TALVO_LOG_WARNING(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, fn,
                              "This is the last log entry for the heartbeat handler %s in this log file. Subsequent log "
                              "entries will be logged to the file of the logger associated with the heartbeat manager.",
                              id.c_str());
        }
    }
    // Read before stopping: once stopped, the manager may destroy this handler at any moment.
    DSHeartbeatManager* manager = m_manager;
    SwitchToHeartBeatManagerLoggerAndStop();
    if (nullptr != manager)
    {
        // Comes after the flag is set, so the pass that this starts finds the handler stopped.
        manager->WakeUp();
    }
}

// Changes the logger and the flag under one lock, so a send sees both or neither. From here on the
// handler logs to the manager's logger and no longer needs its own. A second call returns early.
void DSHeartbeatHandler::SwitchToHeartBeatManagerLoggerAndStop()
{
    CriticalSectionLock lock(m_handlerLock);
    if (m_isStopped)
    {
        return;
    }
    m_logger = m_heartbeatManagerLogger;
    m_isStopped = true;
    TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "SwitchToHeartBeatManagerLoggerAndStop",
                    "Signaled the heartbeat handler to stop.");
}

// Destroys the handler before returning, so it must have been made with new and must not be used
// afterwards. A handler that was never registered deletes itself here; otherwise the manager does
// it.
void DSHeartbeatHandler::Unregister()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, HANDLER_CLASS, "Unregister");
    DSHeartbeatManager* manager = m_manager;
    if (nullptr == manager)
    {
        delete this;
        return;
    }
    manager->UnregisterHeartbeatHandler(this);
}

DSHeartbeatManager::DSHeartbeatManager(ILogger& in_logger) :
    m_sendingHandler(nullptr),
    m_isSendingHandlerUnregistered(false),
    m_logger(&in_logger),
    m_maxSleepInterval(DEFAULT_MAX_SLEEP_INTERVAL_MS),
    m_isStopRequested(false),
    m_isStopped(false),
    m_isLoopExpected(false)
{
    const char* fn = "DSHeartbeatManager";
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, fn);
    const Support::talvo_wstring key(L"HeartBeatManagerMaxSleepInterval");
    const Support::talvo_wstring value =
        DSProductHelper::GetDriverConfiguration(key, DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
    if (value.IsNull())
    {
        // Without a configured value the default of 30000 ms stays, as it does when the conversion
        // below throws.
        return;
    }
    const std::string text = DSToUTF8(value);
    try
    {
        const talvo_uint32 seconds = Support::NumberConverter::ConvertWStringToUInt32(value, true);
        // A value whose milliseconds do not fit 32 bits takes the largest sleep there is.
        m_maxSleepInterval = (seconds > std::numeric_limits<talvo_uint32>::max() / 1000) ?
            std::numeric_limits<talvo_uint32>::max() :
            seconds * 1000;
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, fn,
                        "An error had occurred while attempting to convert the value %s passed in for the configuration "
                        "%s as an unsigned 32-bit integer. Error detail: %s",
                        text.c_str(), "HeartBeatManagerMaxSleepInterval",
                        DSToUTF8(DSLoggerFactory::GetErrorMessageEnUS(e)).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, fn,
                        "An unknown error had occurred while attempting to convert the value %s passed in for the "
                        "configuration %s as an unsigned 32-bit integer.",
                        text.c_str(), "HeartBeatManagerMaxSleepInterval");
    }
}

DSHeartbeatManager::~DSHeartbeatManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, "~DSHeartbeatManager");
    // Returns only when no run loop is active, which is why the handlers left in the list can be
    // deleted without the lock.
    Stop();
    for (DSHeartbeatHandler* handler : m_heartbeatHandlers)
    {
        delete handler;
    }
}

void DSHeartbeatManager::RegisterHeartbeatHandler(Support::AutoPtr<DSHeartbeatHandler> in_handler)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, "RegisterHeartbeatHandler");
    {
        CriticalSectionLock lock(m_handlersLock);
        in_handler->SetHeartbeatManagerLogger(*m_logger);
        in_handler->m_manager = this;
        // Added before the AutoPtr lets go, so if the vector cannot grow, the AutoPtr still owns
        // the handler.
        m_heartbeatHandlers.push_back(in_handler.Get());
        in_handler.Detach();
        if (m_heartbeatHandlers.size() >= 2)
        {
            SortHandlers();
        }
    }
    // Ends the current sleep, since the new handler may be due before the loop would wake by
    // itself.
    m_semaphore.Up();
}

// The handler is in the list, being sent, or in neither place. A listed one is erased and deleted
// at once; for one being sent, the flag leaves deletion to this thread. It must not be called from
// within that handler's own send, because the wait below ends only after the send returns.
void DSHeartbeatManager::UnregisterHeartbeatHandler(DSHeartbeatHandler* in_handler)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, "UnregisterHeartbeatHandler");
    {
        CriticalSectionLock lock(m_handlersLock);
        const auto found = std::find(m_heartbeatHandlers.begin(), m_heartbeatHandlers.end(), in_handler);
        if (m_heartbeatHandlers.end() != found)
        {
            m_heartbeatHandlers.erase(found);
        }
        else if (m_sendingHandler == in_handler)
        {
            m_isSendingHandlerUnregistered = true;
        }
    }
    // The run loop reads a listed handler only under m_handlersLock, and the one it sends until
    // it clears m_sendingHandler.
    for (;;)
    {
        {
            CriticalSectionLock lock(m_handlersLock);
            if (m_sendingHandler != in_handler)
            {
                break;
            }
        }
        usleep(POLL_PAUSE_US);
    }
    delete in_handler;
}

// The caller holds m_handlersLock. The run loop sends only handlers it has taken off the list, so
// their last heartbeat times do not change during the sort.
void DSHeartbeatManager::SortHandlers()
{
    std::sort(m_heartbeatHandlers.begin(), m_heartbeatHandlers.end(), DSHeartbeatSendTimeComparitor());
}

// The caller holds m_handlersLock. The stable partition keeps the remaining handlers sorted, so no
// new sort is needed: due times 90, 60, 30 with 60 stopped leave 90, 30 in the list and 60 in
// out_stopped.
void DSHeartbeatManager::TakeStoppedHandlers(std::vector<DSHeartbeatHandler*>& out_stopped)
{
    const auto firstStopped = std::stable_partition(m_heartbeatHandlers.begin(), m_heartbeatHandlers.end(),
                                                    [](const DSHeartbeatHandler* h) { return !h->IsStopped(); });
    out_stopped.assign(firstStopped, m_heartbeatHandlers.end());
    m_heartbeatHandlers.erase(firstStopped, m_heartbeatHandlers.end());
}

void DSHeartbeatManager::Run()
{
    const char* fn = "Run";
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, fn);
    for (;;)
    {
        // The stop request is read once per pass, before any handler is touched, so a stop lets
        // the current heartbeat finish.
        m_stopLock.Enter();
        m_isLoopExpected = true;
        if (m_isStopRequested)
        {
            // Stop() waits for this flag, and the manager may be destroyed soon after it is seen,
            // so the loop does no further work on the handlers.
            m_isStopped = true;
            m_stopLock.Leave();
            return;
        }
        m_stopLock.Leave();

        talvo_uint32 wait = m_maxSleepInterval;
        DSHeartbeatHandler* due = nullptr;
        std::vector<DSHeartbeatHandler*> stopped;
        try
        {
            {
                CriticalSectionLock lock(m_handlersLock);
                // Stopped handlers leave at once, not at their next due time: their owner (a
                // statement or connection being closed) is gone.
                TakeStoppedHandlers(stopped);
                if (!m_heartbeatHandlers.empty())
                {
                    DSHeartbeatHandler* next = m_heartbeatHandlers.back();
                    const talvo_uint64 dueTime = next->GetNextHeartbeatSendTime();
                    const talvo_uint64 now = DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(m_logger);
                    if (now >= dueTime)
                    {
                        m_heartbeatHandlers.pop_back();
                        due = next;
                        // Set under the same lock as the removal from the list, so an
                        // unregistering thread finds the handler in one place or the other, never
                        // between them.
                        m_sendingHandler = due;
                    }
                    else if (dueTime - now < wait)
                    {
                        // The cast cannot lose bits, as the difference is below a 32-bit value.
                        // With a wait of 30000, a handler due in 12000 ms shortens it to 12000;
                        // one due in 60000 ms leaves it alone.
                        wait = static_cast<talvo_uint32>(dueTime - now);
                    }
                }
            }
            for (DSHeartbeatHandler*& handler : stopped)
            {
                // The owner's thread may still be inside the stop, holding the handler's lock.
                handler->m_handlerLock.Enter();
                handler->m_handlerLock.Leave();
                delete handler;
                // Keeps the catch block from putting a deleted handler back in the list.
                handler = nullptr;
            }
            stopped.clear();
            if (nullptr != due)
            {
                // Sent without m_handlersLock, so a slow heartbeat does not hold up registering or
                // unregistering other handlers.
                const bool isAlive = due->SendHeartbeat();
                DSHeartbeatHandler* sent = due;
                {
                    CriticalSectionLock lock(m_handlersLock);
                    // Once this is cleared and the lock released, a waiting unregister call
                    // deletes the handler, so it is not touched again in that case.
                    m_sendingHandler = nullptr;
                    due = nullptr;
                    if (m_isSendingHandlerUnregistered)
                    {
                        // Its unregistering thread destroys it.
                        m_isSendingHandlerUnregistered = false;
                        continue;
                    }
                    if (isAlive)
                    {
                        m_heartbeatHandlers.push_back(sent);
                        if (m_heartbeatHandlers.size() >= 2)
                        {
                            SortHandlers();
                        }
                        // Skips the sleep, so further handlers that are already due are sent one
                        // after another, with a check for a stop request between them.
                        continue;
                    }
                }
                delete sent;
                continue;
            }
        }
        catch (...)
        {
            // Nothing may leave the pool thread, and one failing handler must not end the
            // heartbeats of the others: keep it (or what was taken out) and go on.
            TALVO_LOG_WARNING(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, fn,
                              "An error occurred in the heartbeat loop; the heartbeats go on.");
            CriticalSectionLock lock(m_handlersLock);
            if (nullptr != due)
            {
                if (m_isSendingHandlerUnregistered)
                {
                    m_isSendingHandlerUnregistered = false;
                }
                else
                {
                    m_heartbeatHandlers.push_back(due);
                }
                // Without this, a thread unregistering the handler would wait forever.
                m_sendingHandler = nullptr;
            }
            for (DSHeartbeatHandler* handler : stopped)
            {
                if (nullptr != handler)
                {
                    m_heartbeatHandlers.push_back(handler);
                }
            }
            try
            {
                // Sorting asks handlers for their intervals, which may throw as well; that
                // exception must not leave the loop either.
                SortHandlers();
            }
            catch (...)
            {
            }
        }
        // Reached when nothing is due or after an error, so a handler that keeps throwing does not
        // make the loop spin. A semaphore remembers an Up() that comes before this call, so a
        // wake-up between the checks and the sleep is not lost.
        m_semaphore.Down(wait);
    }
}

// Waits for the run loop to end, so it must not be called from that loop, for instance from a
// heartbeat. The handlers are stopped but stay in the list until the destructor deletes them.
// Later calls return early.
void DSHeartbeatManager::Stop()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, MANAGER_CLASS, "Stop");
    {
        CriticalSectionLock lock(m_stopLock);
        if (m_isStopped)
        {
            return;
        }
        m_isStopRequested = true;
        m_semaphore.Up();
        if (!m_isLoopExpected)
        {
            // Never posted nor run: there is no loop to wait for.
            m_isStopped = true;
        }
    }
    for (;;)
    {
        {
            CriticalSectionLock lock(m_stopLock);
            if (m_isStopped)
            {
                break;
            }
        }
        usleep(POLL_PAUSE_US);
    }
    // Taken only after m_stopLock is released; the two are not held together. Where both are held,
    // m_handlersLock comes before a handler's own lock.
    CriticalSectionLock lock(m_handlersLock);
    for (DSHeartbeatHandler* handler : m_heartbeatHandlers)
    {
        handler->SwitchToHeartBeatManagerLoggerAndStop();
    }
}

DSHeartbeatManagerFactory::DSHeartbeatManagerFactory(ILogger& in_logger) : m_logger(&in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, FACTORY_CLASS, "DSHeartbeatManagerFactory");
}

DSHeartbeatManagerFactory::~DSHeartbeatManagerFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, FACTORY_CLASS, "~DSHeartbeatManagerFactory");
    CriticalSectionLock lock(m_lock);
    // The pool exists only if a manager was requested. It is released only after it reports that
    // it has stopped.
    if (!m_threadPool.IsNull())
    {
        m_threadPool->Stop();
        while (!m_threadPool->IsStopped())
        {
            usleep(POLL_PAUSE_US);
        }
        m_threadPool = Support::AutoPtr<Support::ThreadPool>();
    }
}

// The caller owns the returned manager, whose loop is already posted to the pool.
DSHeartbeatManager* DSHeartbeatManagerFactory::CreateHeartbeatManager(ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, FACTORY_CLASS, "CreateHeartbeatManager");
    Support::AutoPtr<DSHeartbeatManager> manager(new DSHeartbeatManager(in_logger));
    Support::ThreadPool& pool = GetThreadPool();
    manager->m_stopLock.Enter();
    // Set before posting, because the pool may start the task late. A Stop() in that gap then
    // waits until Run() has seen the request, instead of letting the manager be destroyed while
    // its task is still queued.
    manager->m_isLoopExpected = true;
    manager->m_stopLock.Leave();
    try
    {
        pool.PostTask(*manager);
    }
    catch (...)
    {
        // Never run, so its destructor must not wait for a run loop to end.
        manager->m_stopLock.Enter();
        manager->m_isLoopExpected = false;
        manager->m_stopLock.Leave();
        throw;
    }
    return manager.Detach();
}

// The lock makes concurrent first calls share one pool, which serves all managers of this factory.
Support::ThreadPool& DSHeartbeatManagerFactory::GetThreadPool()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, DS_LOG_NAMESPACE, FACTORY_CLASS, "GetThreadPool");
    CriticalSectionLock lock(m_lock);
    if (m_threadPool.IsNull())
    {
        m_threadPool = Support::AutoPtr<Support::ThreadPool>(new Support::ThreadPool(0));
        m_threadPool->Start();
    }
    return *m_threadPool;
}
}
}
