/*
 * Builds the backend clients of one connection and owns what they share: a connection pool and,
 * for servers other than FENRO_SHARK_SERVER, a session manager that works through that pool.
 * CreateClient picks the client class from the settings and passes it the shared objects. Both are
 * made at first need under m_lock, handed out as plain pointers and kept until the destructor. The
 * session manager is built on the pool, so it is made after it and released before it. Calls that
 * only wind down or abort work leave a missing pool missing.
 */
#include "Fenro/HiveClient/FenroHiveClientFactory.h"

#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLICancelTestServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/FenroThriftHiveClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Protocol/TCLIService.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVHiveClientFactory";
}

// Neither the pool nor the session manager is made here, so a factory that is never asked for a
// client has nothing to close when it is destroyed.
FenroHiveClientFactory::FenroHiveClientFactory(const FenroClientFactoryContext& in_context) : m_context(in_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GVHiveClientFactory");
}

FenroHiveClientFactory::~FenroHiveClientFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "~GVHiveClientFactory");
    // A statement given up at its query time-out waits for no handle now: the session's close
    // ends its operation. The session manager borrows a connection from the pool to close the
    // session.
    if (!m_pool.IsNull())
    {
        m_pool->AbortLateExecutions();
    }
    // If the pool was never made, this is empty too, because GetSessionManager makes the pool
    // before it constructs the manager.
    m_sessionManager.Attach(nullptr);
    m_pool.Attach(nullptr);
}

IFenroHiveClientFactory* FenroHiveClientFactory::Make(const FenroClientFactoryContext& in_context)
{
    return new FenroHiveClientFactory(in_context);
}

void InstallFenroHiveClientFactory()
{
    SetDefaultFenroHiveClientFactoryMaker(&FenroHiveClientFactory::Make);
}

IFenroHiveClient* FenroHiveClientFactory::CreateClient(IWarningListener* in_listener)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "CreateClient");
    if (FENRO_SHARK_SERVER == m_context.m_settings.m_serverType)
    {
        TALVO_LOG_DEBUG(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "CreateClient", "Create HS1 client.");
        // The listener is dereferenced in the constructor call below, so a null pointer has to be
        // caught first.
        TALVO_ASSERT(nullptr != m_context.m_warningListener);
        // This client gets the pool alone: no session manager is made on this path.
        return new FenroThriftHiveClient(m_context.m_log, m_context.m_settings, *m_context.m_warningListener,
                                         in_listener, *GetBackendCxnPool());
    }
    TALVO_LOG_DEBUG(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "CreateClient", "Create HS2 client.");
    FenroHiveCxnPool* pool = GetBackendCxnPool();
    FenroSessionManager* sessionManager = GetSessionManager();
    TALVO_ASSERT(nullptr != m_context.m_warningListener);
    // Both client classes take the same arguments, so this setting changes only which class serves
    // the statement.
    if (m_context.m_settings.m_isEnableQueryCancellationTest)
    {
        return new FenroTCLICancelTestServiceClient(m_context.m_log, m_context.m_settings,
                                                    *m_context.m_warningListener, in_listener, *pool, *sessionManager,
                                                    m_context.m_ssPropertyManagers);
    }
    return new FenroTCLIServiceClient(m_context.m_log, m_context.m_settings, *m_context.m_warningListener,
                                      in_listener, *pool, *sessionManager, m_context.m_ssPropertyManagers);
}

FenroHiveCxnPool* FenroHiveClientFactory::GetBackendCxnPool()
{
    // Without the lock, two threads making the first call could each create a pool, and the one
    // replaced would leave its caller with a dangling pointer.
    CriticalSectionLock lock(m_lock);
    if (m_pool.IsNull())
    {
        TALVO_LOG_DEBUG(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetBackendCxnPool",
                        "Create backend connection pool.");
        m_pool.Attach(new FenroHiveCxnPool(m_context.m_settings, m_context.m_log, m_context.m_credentials,
                                           m_context.m_currentDatabaseManager));
    }
    // The factory keeps ownership. The pointer stays good until the destructor, since a pool once
    // made is not replaced before then.
    return m_pool.Get();
}

talvo_int32 FenroHiveClientFactory::GetProtocolVersion()
{
    // HiveServer1 has no session to negotiate one: the oldest, so no later protocol's feature
    // is assumed.
    if (FENRO_SHARK_SERVER == m_context.m_settings.m_serverType)
    {
        return apache::hive::service::cli::thrift::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1;
    }
    // This can be the call that creates the session manager, and the pool with it.
    return GetSessionManager()->GetProtocolVersion();
}

FenroSessionManager* FenroHiveClientFactory::GetSessionManager()
{
    // GetBackendCxnPool is called below while this lock is held and takes m_lock again on the same
    // thread, so m_lock has to be re-entrant.
    CriticalSectionLock lock(m_lock);
    if (m_sessionManager.IsNull())
    {
        TALVO_LOG_DEBUG(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "GetSessionManager", "Create session manager.");
        TALVO_ASSERT(nullptr != m_context.m_currentDatabaseManager);
        m_sessionManager.Attach(new FenroSessionManager(m_context.m_log, m_context.m_settings, *GetBackendCxnPool(),
                                                        *m_context.m_currentDatabaseManager,
                                                        m_context.m_warningListener, m_context.m_ssPropertyManagers));
    }
    return m_sessionManager.Get();
}

void FenroHiveClientFactory::ResetBackendConnections()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_context.m_log, LOG_NAMESPACE, LOG_CLASS, "ResetBackendConnections");
    // Without a pool there is no session manager either, so there is nothing to reset and nothing
    // is created.
    if (m_pool.IsNull())
    {
        return;
    }
    // Statements given up at their time-out wait for no handle: the session that goes ends their
    // operations.
    m_pool->AbortLateExecutions();
    // Not for the OCI endpoint (server type 4): its session stays; HiveServer1 has none.
    const FenroServerType serverType = m_context.m_settings.m_serverType;
    if ((FENRO_DFI != serverType) && (FENRO_SHARK_SERVER != serverType))
    {
        // The session is closed over a connection that is already idle. If there is none,
        // CloseSession is skipped and only the idle connections are closed below.
        AutoPtr<FenroPooledHS2Cxn> idle(m_pool->GetIdleHS2Cxn());
        if (!idle.IsNull())
        {
            try
            {
                GetSessionManager()->CloseSession(*idle->Get());
            }
            catch (...)
            {
                // The borrowed connection is let go before the idle ones are closed, in the same
                // order as on success, where idle leaves its scope before the final
                // CloseIdleConnections. The caller still gets the error from CloseSession, but
                // only after the idle connections have been closed.
                idle.Attach(nullptr);
                m_pool->CloseIdleConnections();
                throw;
            }
        }
    }
    m_pool->CloseIdleConnections();
}

void FenroHiveClientFactory::UpdateHS2BackendCxnsSocketTimeout()
{
    GetBackendCxnPool()->UpdateHS2BackendCxnsSocketTimeout();
}

void FenroHiveClientFactory::ReinitializeSession()
{
    if (FENRO_SHARK_SERVER == m_context.m_settings.m_serverType)
    {
        // Each HiveServer1 connection holds its own settings and database: the idle ones go, and
        // the database is the configured one again, to which the lent ones are switched when
        // next lent.
        if (!m_pool.IsNull())
        {
            m_pool->CloseIdleConnections();
        }
        if (nullptr != m_context.m_currentDatabaseManager)
        {
            m_context.m_currentDatabaseManager->SetCurrentDatabase(m_context.m_settings.m_database);
        }
        return;
    }
    // A session manager is not created just to be reinitialized: before the first one exists this
    // call does nothing.
    if (!m_sessionManager.IsNull())
    {
        m_sessionManager->ReinitializeSession();
    }
}

IFenroInitialNamespace* FenroHiveClientFactory::GetInitialNamespace()
{
    // Returns null until something has called GetSessionManager; asking for the namespace does not
    // create the manager. The factory still owns the object returned.
    CriticalSectionLock lock(m_lock);
    return m_sessionManager.Get();
}

void FenroHiveClientFactory::BeginTeardown(talvo_int64 in_deadlineMs)
{
    // A deadline set before the pool exists is not remembered: a pool made later does not get it
    // from here.
    CriticalSectionLock lock(m_lock);
    if (!m_pool.IsNull())
    {
        m_pool->SetTeardownDeadline(in_deadlineMs);
    }
}

void FenroHiveClientFactory::AbortPendingEstablishment()
{
    // With no pool there is no pending connection to abort, and none is made for the purpose.
    CriticalSectionLock lock(m_lock);
    if (!m_pool.IsNull())
    {
        m_pool->AbortPendingCxn();
    }
}

void FenroHiveClientFactory::BeginEstablishment()
{
    // Creates the pool if needed, so that the flag has somewhere to live and a following
    // AbortPendingEstablishment finds a pool to act on. EndEstablishment clears the flag.
    GetBackendCxnPool()->SetEstablishing(true);
}

void FenroHiveClientFactory::EndEstablishment()
{
    CriticalSectionLock lock(m_lock);
    if (!m_pool.IsNull())
    {
        m_pool->SetEstablishing(false);
    }
}
}
}
