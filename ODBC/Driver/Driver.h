#pragma once
// The ODBC layer's process-wide object: start-up and shut-down of the shared singletons, the
// environments, and the maps that issue, find and retire handle values.

#include "ODBC/Driver/HandleMap.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/HandleGenerator.h"
#include "Support/PlatformAbstraction/ThreadPool.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace DSI
{
    class ODBCSemantics;
}
namespace ODBC
{
    class AppDescriptor;
    class Connection;
    class Descriptor;
    class Environment;
    class Statement;

    /// Exists from the first environment allocation until the last environment is freed.
    class Driver
    {
    public:
        /// Set by Initialize; read by the statement handle methods.
        static bool s_allowIncreasedStmtConc;
        static bool s_allowSqlGetDataToBeCancelledOrRunAsynchronously;
        /// Set by Initialize; read by the asynchronous task dispatch and the attribute stores.
        static bool s_disableOdbcAsyncExecution;

        /// The driver, created (and started) on first use under the lazy lock.
        static Driver* GetDriver();
        /// The driver without locking; none fails the assertion "result".
        static Driver* GetDriverUnchecked();
        /// Takes the driver out of the singleton; the caller destroys it. It must list no
        /// environment (fatal otherwise).
        static Support::AutoPtr<Driver> TakeDriver();

        ~Driver();

        /// A new environment, its handle written to *out_handle: SQL_SUCCESS, or SQL_ERROR with
        /// the failure logged and nothing changed.
        short CreateEnvironment(void** out_handle);
        /// Frees the environment and everything on it; after the last one out_driver holds the
        /// driver, which the caller destroys once this returns. SQL_INVALID_HANDLE for a value
        /// that is not a live environment.
        short FreeEnvironment(void* in_handle, Support::AutoPtr<Driver>& out_driver);

        /// Lookups: null for a null, unknown or retired value, or one of another kind.
        Environment* GetEnvironment(void* in_handle);
        Descriptor* GetDescriptor(void* in_handle);
        AppDescriptor* GetAppDescriptor(void* in_handle);
        Connection* GetConnection(void* in_handle) { return m_connectionHandleMap->MapHandle(in_handle); }
        Statement* GetStatement(void* in_handle)
        {
            // The map's kind is fixed when the driver starts: SQLGetData looks its statement up
            // once per cell, so the usual kind is reached without the virtual call.
            if (nullptr != m_statementPointerMap)
            {
                return m_statementPointerMap->LookUp(in_handle);
            }
            return m_statementHandleMap->MapHandle(in_handle);
        }

        void* RegisterEnvironment(Environment* in_environment);
        void* RegisterConnection(Connection* in_connection);
        void* RegisterStatement(Statement* in_statement);
        void* RegisterImplDescriptor(Descriptor* in_descriptor);
        void* RegisterAppDescriptor(AppDescriptor* in_descriptor);
        void UnregisterEnvironment(void* in_handle);
        void UnregisterConnection(void* in_handle);
        void UnregisterStatement(void* in_handle);
        void UnregisterImplDescriptor(void* in_handle);
        void UnregisterAppDescriptor(void* in_handle);

        Support::ILogger* GetDSILog() { return m_log; }
        /// The semantics object; none yet fails the assertion "!m_odbcSemantics.IsNull()".
        DSI::ODBCSemantics* GetSemantics();
        Support::ThreadEventHandler GetEventHandler() { return m_eventHandler; }

        /// Replaces the five maps: generated small numbers when in_validate, else addresses.
        void InitializeHandleMaps(bool in_validate);

    private:
        friend class DriverSingleton;

        Driver();
        void Initialize();
        void InitializeSingletons();
        void DestroySingletons();
        void ReportInitializationError();
        void LogStartupLines();

        Support::CriticalSection m_criticalSection;
        Support::ILogger* m_log;
        Support::AutoPtr<DSI::ODBCSemantics> m_odbcSemantics;
        Support::ThreadEventHandler m_eventHandler;
        Support::HandleGenerator<void*> m_handleGenerator;
        Support::AutoPtr<HandleMap<Statement>> m_statementHandleMap;
        /// m_statementHandleMap when it is a PointerToHandleMap, else null.
        PointerToHandleMap<Statement>* m_statementPointerMap = nullptr;
        Support::AutoPtr<HandleMap<Connection>> m_connectionHandleMap;
        Support::AutoPtr<HandleMap<Environment>> m_environmentHandleMap;
        Support::AutoPtr<HandleMap<Descriptor>> m_descriptorHandleMap;
        Support::AutoPtr<HandleMap<AppDescriptor>> m_appDescriptorHandleMap;
        std::vector<Environment*> m_environments;

        Driver(const Driver&) = delete;
        Driver& operator=(const Driver&) = delete;
    };
}
}
