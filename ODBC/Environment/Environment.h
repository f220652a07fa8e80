#pragma once
// The object behind an ODBC environment handle.

#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace DSI
{
    class IEnvironment;
}
namespace ODBC
{
    class Connection;
    class EnvironmentAttributes;
    class EnvironmentState;

    /// Wraps one data-store environment; owns the connections allocated on it.
    class Environment : public ObjectWithHandle
    {
    public:
        explicit Environment(Support::AutoPtr<DSI::IEnvironment> in_dsiEnvironment);
        /// Retires the handles of the connections still listed, then destroys them.
        ~Environment() override;

        // Handle methods.
        SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_outputHandle);
        SQLRETURN SQLEndTran(SQLSMALLINT in_completionType);
        SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
        SQLRETURN SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                SQLINTEGER* out_stringLength);
        SQLRETURN SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

        /// Commit or roll back every connection with a transaction in progress; stops at the first
        /// that fails and returns its code.
        SQLRETURN CommitAllTransactions();
        SQLRETURN RollbackAllTransactions();
        /// Counts a transaction of in_connection; a second one needs SQL_MULTIPLE_ACTIVE_TXN "Y".
        void BeginTransaction(Connection* in_connection);
        void FinishTransaction();
        talvo_int32 GetActiveTransactionCount();

        EnvironmentAttributes* GetAttributes() { return m_attributes.Get(); }
        DSI::IEnvironment* GetDSIEnvironment() { return m_dsiEnvironment.Get(); }
        DiagManager* GetDiagManager() { return &m_diagMgr; }
        Support::ILogger* GetLog() { return m_log; }

        size_t NumAssociatedConnections() const { return m_connections.size(); }
        void AddConnection(Connection* in_connection);
        /// Removes the first entry equal to in_connection and destroys it; unknown ones are ignored.
        void DeleteConnection(Connection* in_connection);

    private:
        SQLRETURN EndAllTransactions(SQLSMALLINT in_completionType);
        void ChangeState(EnvironmentState* in_next);

        Support::AutoPtr<DSI::IEnvironment> m_dsiEnvironment;
        talvo_int32 m_activeTransactionCount;
        Support::CriticalSection m_transactionCriticalSection;
        Support::AutoPtr<EnvironmentState> m_state;
        Support::ILogger* m_log;
        DiagManager m_diagMgr;
        Support::AutoPtr<EnvironmentAttributes> m_attributes;
        Support::CriticalSection m_criticalSection;
        std::vector<Connection*> m_connections;
    };
}
}
