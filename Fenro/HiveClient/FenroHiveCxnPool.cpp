/*
 * Lends backend connections through wrappers and takes them back when a wrapper dies, reusing idle
 * ones before building new ones. A connection is registered in m_allHS1Cxns or m_allHS2Cxns when
 * created and stays there until deleted; the idle vectors hold the subset that is not lent.
 * Creation runs through one lazily made factory, under m_lock. The factory and the late executions
 * have locks of their own, because an abort must get through while m_lock is held, and because
 * ending executions hand connections back.
 */
#include "Fenro/HiveClient/FenroHiveCxnPool.h"

#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/HiveClient/FenroHiveCxnFactory.h"
#include "Fenro/HiveClient/FenroLateExecution.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/HiveClient/FenroTCLIServiceTestClient.h"
#include "Fenro/HiveClient/FenroThriftHiveThreadSafeClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"

#include <thrift/transport/TSocket.h>

#include <algorithm>
#include <iterator>

using namespace Talvo::Support;
using Apache::Hadoop::Hive::ThriftHiveIf;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVHiveCxnPool";

    /// False once a call failed part-way: every later call would fail NOT_OPEN.
    bool IsHS1CxnUsable(ThriftHiveIf& in_cxn)
    {
        // A client of any other type cannot be asked for its state and counts as usable.
        const FenroThriftHiveThreadSafeClient* client = dynamic_cast<const FenroThriftHiveThreadSafeClient*>(&in_cxn);
        return (nullptr == client) || client->IsUsable();
    }
}

FenroHiveCxnPool::FenroHiveCxnPool(FenroSettings& in_settings, ILogger& in_log, DSI::ICredentials* in_credentials,
                                   FenroCurrentDatabaseManager* in_currentDatabaseManager) :
    m_settings(in_settings),
    m_log(in_log),
    m_credentials(in_credentials),
    m_currentDatabaseManager(in_currentDatabaseManager),
    m_sessionOpeningCxn(nullptr)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVHiveCxnPool");
}

FenroHiveCxnPool::~FenroHiveCxnPool()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~GVHiveCxnPool");
    // Their connections come back to the pool.
    AbortLateExecutions();
    // The two registries hold lent and idle connections alike, so the idle vectors are not walked
    // as well: that would delete their entries twice.
    for (const auto& cxn : m_allHS1Cxns)
    {
        delete cxn.first;
    }
    for (FenroTCLIServiceIf* cxn : m_allHS2Cxns)
    {
        delete cxn;
    }
}

// Lends in_cxn: the wrapper's destructor passes the pointer to ReleaseBackendCxn, so a wrapper
// must not outlive the pool. Ownership stays with the registries.
template <typename T>
AutoPtr<FenroPooledHiveCxnWrapper<T>> FenroHiveCxnPool::Wrap(T* in_cxn)
{
    return AutoPtr<FenroPooledHiveCxnWrapper<T>>(
        new FenroPooledHiveCxnWrapper<T>(m_settings.m_host, this, in_cxn, m_settings.m_port));
}

AutoPtr<FenroPooledHS1Cxn> FenroHiveCxnPool::GetHS1Cxn()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn");
    CriticalSectionLock lock(m_lock);
    // Each candidate leaves the idle stack before it is tried, so one that fails the switch can be
    // deleted without leaving a stale pointer behind. The loop ends with the first that works or
    // with an empty stack.
    while (!m_idleHS1Cxns.empty())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn", "Get HS1 connection from pool.");
        ThriftHiveIf* cxn = m_idleHS1Cxns.back();
        m_idleHS1Cxns.pop_back();
        if (BringToCurrentDatabase(cxn))
        {
            return Wrap(cxn);
        }
        DeleteHS1Cxn(cxn);
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn", "Create HS1 connection.");
    return CreateHS1Cxn();
}

// Compares the change count recorded for the connection with the manager's present one. A
// connection recorded at 2 while the manager reports 4 gets a single "use" of the present name and
// is then recorded at 4. Without a manager there is nothing to compare. The caller holds m_lock
// and deletes the connection on false.
bool FenroHiveCxnPool::BringToCurrentDatabase(ThriftHiveIf* in_cxn)
{
    if (nullptr == m_currentDatabaseManager)
    {
        return true;
    }
    // A reference into the map, so the assignment at the end updates the record itself; std::map
    // keeps it valid while this entry exists.
    talvo_uint64& setTo = m_allHS1Cxns[in_cxn];
    talvo_uint64 changeCount = 0;
    // Name and count come from the same call, so the count recorded later belongs to the name that
    // was sent.
    const std::string database = m_currentDatabaseManager->PeekCurrentDatabase(changeCount);
    if (changeCount == setTo)
    {
        return true;
    }
    std::string quoted;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(database, quoted);
    const std::string statement = "use " + quoted;
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn", "Switching an idle connection with query: %s",
                    statement.c_str());
    // Any failure ends as false instead of reaching the client, since another idle connection or a
    // new one can still serve the request.
    try
    {
        ExecuteHS1Statement(*in_cxn, statement, m_settings);
    }
    catch (const std::exception& e)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn",
                        "Closing the idle connection, which could not be switched: %s", e.what());
        return false;
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS1Cxn",
                        "Closing the idle connection, which could not be switched.");
        return false;
    }
    // Recorded only after the statement succeeded; otherwise the connection would pass for
    // switched while still in its old database.
    setTo = changeCount;
    return true;
}

AutoPtr<FenroPooledHS1Cxn> FenroHiveCxnPool::CreateHS1Cxn()
{
    FenroHiveCxnFactory* factory = GetCxnFactory();
    // Read before the set-up reads the name: a change in between leaves the count behind, and
    // the connection is switched again when next lent.
    const talvo_uint64 changeCount =
        (nullptr == m_currentDatabaseManager) ? 0 : m_currentDatabaseManager->GetDatabaseChangeCount();
    ThriftHiveIf* cxn = factory->CreateHS1Cxn();
    // Registered before it is lent, so that the destructor and the count methods see it. A count
    // of 0 without a manager is never compared.
    m_allHS1Cxns[cxn] = changeCount;
    return Wrap(cxn);
}

AutoPtr<FenroPooledHS1Cxn> FenroHiveCxnPool::Reconnect(AutoPtr<FenroPooledHS1Cxn>& io_wrapper)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect (HS1)");
    CriticalSectionLock lock(m_lock);
    if (!io_wrapper.IsNull() && (nullptr != io_wrapper->Get()))
    {
        // Detach empties the wrapper, so its destructor does not hand back a deleted pointer. The
        // old connection goes first: when creating the new one throws, the caller is left with an
        // empty wrapper.
        DeleteHS1Cxn(io_wrapper->Detach());
    }
    return CreateHS1Cxn();
}

// Leaves m_idleHS1Cxns alone: the caller must have taken the pointer out already or clear the
// vector afterwards.
void FenroHiveCxnPool::DeleteHS1Cxn(ThriftHiveIf* in_cxn)
{
    m_allHS1Cxns.erase(in_cxn);
    delete in_cxn;
}

void FenroHiveCxnPool::ReleaseBackendCxn(ThriftHiveIf* in_cxn)
{
    if (nullptr == in_cxn)
    {
        return;
    }
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn");
    CriticalSectionLock lock(m_lock);
    // With a limit of 2 and two connections idle, a third one returned is closed; with a limit of
    // 0 every returned one is.
    if (IsHS1CxnUsable(*in_cxn) && (m_idleHS1Cxns.size() < m_settings.m_maxNumIdleCxns))
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn", "Add HS1 connection back to pool.");
        m_idleHS1Cxns.push_back(in_cxn);
        return;
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn", "Close HS1 connection.");
    DeleteHS1Cxn(in_cxn);
}

AutoPtr<FenroPooledHS2Cxn> FenroHiveCxnPool::GetHS2Cxn()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS2Cxn");
    CriticalSectionLock lock(m_lock);
    AutoPtr<FenroPooledHS2Cxn> cxn(GetIdleHS2CxnInternal());
    if (cxn.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHS2Cxn", "Create HS2 connection.");
        // m_lock stays held while the connection is built, so other calls that need it wait until
        // then.
        cxn = CreateHS2Cxn(false);
    }
    return cxn;
}

void FenroHiveCxnPool::Defer(DeferredRequest in_request)
{
    CriticalSectionLock lock(m_lock);
    m_deferred.push_back(std::move(in_request));
}

std::vector<FenroHiveCxnPool::DeferredRequest> FenroHiveCxnPool::TakeDeferred()
{
    CriticalSectionLock lock(m_lock);
    std::vector<DeferredRequest> taken;
    // The swap empties the list under the lock, so each request is handed out once and the caller
    // can send it without holding the lock.
    taken.swap(m_deferred);
    return taken;
}

// Null can also mean that the session opener is the only idle connection and the transport is not
// HTTP.
AutoPtr<FenroPooledHS2Cxn> FenroHiveCxnPool::GetIdleHS2Cxn()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetIdleHS2Cxn");
    CriticalSectionLock lock(m_lock);
    return GetIdleHS2CxnInternal();
}

AutoPtr<FenroPooledHS2Cxn> FenroHiveCxnPool::GetIdleHS2CxnInternal()
{
    // Over a socket Spark's Thrift server ends the session when the connection that opened it
    // closes, and a cancel or a time-out shuts the socket of the call it stops: the opening
    // connection is kept for the session and never lent. HTTP has no such tie.
    const bool isOpeningKept = (ThriftExtension::TE_TRANSPORT_HTTP != m_settings.m_transportMode);
    for (auto it = m_idleHS2Cxns.rbegin(); it != m_idleHS2Cxns.rend(); ++it)
    {
        FenroTCLIServiceIf* cxn = *it;
        if (isOpeningKept && (cxn == m_sessionOpeningCxn))
        {
            continue;
        }
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetIdleHS2CxnInternal", "Get HS2 connection from pool.");
        // Turns the reverse iterator into the forward one erase needs. With idle A, B, C and C the
        // kept opener, it stands at B, std::next(it) at A, and the base of that points to B. The
        // erase invalidates it, hence the immediate return.
        m_idleHS2Cxns.erase(std::next(it).base());
        return Wrap(cxn);
    }
    return AutoPtr<FenroPooledHS2Cxn>();
}

AutoPtr<FenroPooledHS2Cxn> FenroHiveCxnPool::CreateHS2Cxn(bool in_forceServiceDiscovery)
{
    FenroHiveCxnFactory* factory = GetCxnFactory();
    FenroTCLIServiceIf* cxn = m_cxnMaker ? m_cxnMaker(*factory, in_forceServiceDiscovery)
                                         : factory->CreateHS2Cxn(in_forceServiceDiscovery);
    if (m_settings.m_isErrorEmulationEnabled)
    {
        // The test client takes the place of the connection it was given, so the registry, the
        // idle stack and the wrapper all use the outer pointer.
        cxn = new FenroTCLIServiceTestClient(cxn, &m_log, m_settings, cxn->GetTSocketPtrRef());
    }
    m_allHS2Cxns.insert(cxn);
    return Wrap(cxn);
}

// Makes the factory on first use. m_factoryLock is let go on return, before the caller builds
// anything, so AbortPendingCxn can get in during a build. The pointer stays good because the pool
// does not replace a factory once made.
FenroHiveCxnFactory* FenroHiveCxnPool::GetCxnFactory()
{
    CriticalSectionLock lock(m_factoryLock);
    if (m_cxnFactory.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetCxnFactory", "Create backend connection factory.");
        m_cxnFactory.Attach(new FenroHiveCxnFactory(m_settings, m_log, m_credentials, m_currentDatabaseManager));
    }
    return m_cxnFactory.Get();
}

void FenroHiveCxnPool::SetEstablishing(bool in_isEstablishing)
{
    GetCxnFactory()->SetEstablishing(in_isEstablishing);
}

void FenroHiveCxnPool::AbortPendingCxn()
{
    CriticalSectionLock lock(m_factoryLock);
    // Without a factory no connection can be under way, so none is made just to be aborted.
    if (!m_cxnFactory.IsNull())
    {
        m_cxnFactory->AbortPendingCxn();
    }
}

AutoPtr<FenroPooledHS2Cxn> FenroHiveCxnPool::Reconnect(AutoPtr<FenroPooledHS2Cxn>& io_wrapper,
                                                       bool in_forceServiceDiscovery)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "Reconnect (HS2)");
    CriticalSectionLock lock(m_lock);
    if (!io_wrapper.IsNull() && (nullptr != io_wrapper->Get()))
    {
        DeleteHS2Cxn(io_wrapper->Detach());
    }
    return CreateHS2Cxn(in_forceServiceDiscovery);
}

void FenroHiveCxnPool::DeleteHS2Cxn(FenroTCLIServiceIf* in_cxn)
{
    // Forgets the opener before it is deleted; otherwise GetCurrentSessionCxn would call IsBroken
    // on a destroyed object.
    if (m_sessionOpeningCxn == in_cxn)
    {
        m_sessionOpeningCxn = nullptr;
    }
    m_allHS2Cxns.erase(in_cxn);
    delete in_cxn;
}

void FenroHiveCxnPool::ReleaseBackendCxn(FenroTCLIServiceIf* in_cxn)
{
    if (nullptr == in_cxn)
    {
        return;
    }
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn");
    CriticalSectionLock lock(m_lock);
    const bool isSessionOpening = (m_sessionOpeningCxn == in_cxn);
    // The session opener kept idle is not one of the idle connections the limit counts.
    const bool isOpenerIdle = (nullptr != m_sessionOpeningCxn) &&
        (m_idleHS2Cxns.end() != std::find(m_idleHS2Cxns.begin(), m_idleHS2Cxns.end(), m_sessionOpeningCxn));
    // With a limit of 1 and only the opener idle, the size is 1 but the count 0, so another
    // connection is still kept; the next one finds a count of 1 and is closed. The opener itself
    // is kept whatever the count, unless it is broken.
    const size_t idleCount = m_idleHS2Cxns.size() - (isOpenerIdle ? 1 : 0);
    if (!in_cxn->IsBroken() && ((idleCount < m_settings.m_maxNumIdleCxns) || isSessionOpening))
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn", "Add HS2 connection back to pool.");
        m_idleHS2Cxns.push_back(in_cxn);
        return;
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "ReleaseBackendCxn", "Close HS2 connection.");
    DeleteHS2Cxn(in_cxn);
}

void FenroHiveCxnPool::CloseIdleConnections()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CloseIdleConnections");
    CriticalSectionLock lock(m_lock);
    for (ThriftHiveIf* cxn : m_idleHS1Cxns)
    {
        // The delete leaves the vector untouched, so the iteration stays valid; its stale pointers
        // are dropped by the clear that follows, still under the lock.
        DeleteHS1Cxn(cxn);
    }
    m_idleHS1Cxns.clear();
    for (FenroTCLIServiceIf* cxn : m_idleHS2Cxns)
    {
        // An idle session opener is deleted here too, and DeleteHS2Cxn then resets
        // m_sessionOpeningCxn.
        DeleteHS2Cxn(cxn);
    }
    m_idleHS2Cxns.clear();
}

void FenroHiveCxnPool::AbortHS2Cxns()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "AbortHS2Cxns");
    CriticalSectionLock lock(m_lock);
    for (FenroTCLIServiceIf* cxn : m_allHS2Cxns)
    {
        // Only the transport is shut down. The objects stay registered, so wrappers still lent
        // keep a valid pointer until they return it.
        cxn->AbortTransport();
    }
}

void FenroHiveCxnPool::SetSessionOpeningCxn(FenroTCLIServiceIf& in_cxn)
{
    CriticalSectionLock lock(m_lock);
    // Compared by address elsewhere, so this must be the object the pool registered, not one
    // wrapped inside it. The pointer is not a second owner.
    m_sessionOpeningCxn = &in_cxn;
}

FenroTCLIServiceIf* FenroHiveCxnPool::GetCurrentSessionCxn()
{
    CriticalSectionLock lock(m_lock);
    // A broken session-opening connection cannot carry the CloseSession.
    return ((nullptr != m_sessionOpeningCxn) && !m_sessionOpeningCxn->IsBroken()) ? m_sessionOpeningCxn : nullptr;
}

void FenroHiveCxnPool::ClearCurrentSessionCxn()
{
    CriticalSectionLock lock(m_lock);
    m_sessionOpeningCxn = nullptr;
}

void FenroHiveCxnPool::UpdateHS2BackendCxnsSocketTimeout()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "UpdateHS2BackendCxnsSocketTimeout");
    CriticalSectionLock lock(m_lock);
    // The setting is in seconds and the socket takes milliseconds: 30 becomes 30000.
    const int timeoutMs = m_settings.m_socketTimeout * 1000;
    for (FenroTCLIServiceIf* cxn : m_allHS2Cxns)
    {
        apache::thrift::transport::TSocket* socket = cxn->GetTSocketPtrRef();
        if (nullptr != socket)
        {
            socket->setRecvTimeout(timeoutMs);
            socket->setSendTimeout(timeoutMs);
        }
    }
}

void FenroHiveCxnPool::SetCxnMaker(CxnMaker in_maker)
{
    CriticalSectionLock lock(m_lock);
    // Affects connections created from now on; an empty function brings back the factory's own
    // call.
    m_cxnMaker = std::move(in_maker);
}

size_t FenroHiveCxnPool::GetHS2CxnCount()
{
    CriticalSectionLock lock(m_lock);
    return m_allHS2Cxns.size();
}

size_t FenroHiveCxnPool::GetIdleHS2CxnCount()
{
    CriticalSectionLock lock(m_lock);
    return m_idleHS2Cxns.size();
}

size_t FenroHiveCxnPool::GetHS1CxnCount()
{
    CriticalSectionLock lock(m_lock);
    return m_allHS1Cxns.size();
}

size_t FenroHiveCxnPool::GetIdleHS1CxnCount()
{
    CriticalSectionLock lock(m_lock);
    return m_idleHS1Cxns.size();
}

void FenroHiveCxnPool::KeepLateExecution(AutoPtr<FenroLateExecution> in_execution)
{
    CriticalSectionLock lock(m_lateLock);
    m_lateExecutions.push_back(std::move(in_execution));
}

// Takes the whole list, waits in order and puts back what did not end. With E1, E2, E3 kept and E2
// still running at the deadline, E2 and E3 go back, E1 is destroyed and the result is false.
// Executions kept by another thread meanwhile are not waited for.
bool FenroHiveCxnPool::WaitForLateExecutions(talvo_int64 in_deadlineMs)
{
    std::vector<AutoPtr<FenroLateExecution>> executions;
    {
        CriticalSectionLock lock(m_lateLock);
        if (m_lateExecutions.empty())
        {
            return true;
        }
        executions.swap(m_lateExecutions);
    }
    // Outside the lock: their connections come back here as they end.
    auto next = executions.begin();
    // Stops at the first that does not end in time. The deadline is a point in time, so the waits
    // share it and do not add up.
    while ((executions.end() != next) && (*next)->WaitForEnd(in_deadlineMs))
    {
        ++next;
    }
    const bool isEnded = (executions.end() == next);
    {
        CriticalSectionLock lock(m_lateLock);
        for (auto left = next; executions.end() != left; ++left)
        {
            m_lateExecutions.push_back(std::move(*left));
        }
    }
    // Each ended one waits for its thread, which is done.
    executions.clear();
    return isEnded;
}

void FenroHiveCxnPool::AbortLateExecutions()
{
    std::vector<AutoPtr<FenroLateExecution>> executions;
    {
        CriticalSectionLock lock(m_lateLock);
        executions.swap(m_lateExecutions);
    }
    // All are aborted before the first is destroyed, so they wind down side by side and the waits
    // in the clear below do not follow one another in full.
    for (const AutoPtr<FenroLateExecution>& execution : executions)
    {
        execution->Abort();
    }
    // Outside the lock: their connections come back here as they end.
    executions.clear();
}
}
}
