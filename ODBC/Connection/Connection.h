/*
 * Declares the connection-level ODBC entry points and the bookkeeping they share. Calls that run a
 * statement also enter through the connection, with the Statement passed in, so that
 * connection-wide transaction and cursor state can be kept in one place. Transaction requests are
 * forwarded to the transaction manager, and connected and cursor state to the state manager. The
 * data store reads character encodings back through the OdbcContextImpl base. Several locks guard
 * the shared lists, flags and counts, and they must be taken in the one order given beside the
 * lock members.
 */
#pragma once
// The object behind an ODBC connection handle.

#include "DSI/Core/IConnection.h"
#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "ODBC/Connection/ConnectionStateManager.h"
#include "ODBC/Connection/ConnectionTransactionManager.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Task/ODBCTaskContainer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqltypes.h>

#include <map>
#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    // Names are enough here, because the types are used only through pointers, references and
    // AutoPtr. A source file that looks inside one of them must include its header.
    class ICredentials;
}
namespace Support
{
    class AttributeData;
}
namespace ODBC
{
    class AppDescriptor;
    class ConnectionAttributes;
    class ConnectionSettings;
    class ConnectionMethodFrame;
    class Environment;
    class Statement;

    /// The SQL C character encodings the data store reads through the connection's context.
    class OdbcContextImpl : public DSI::IConnection::OdbcContext
    {
    public:
        // Takes the data-store connection as an argument because a base is built before any member
        // of Connection, so m_dsiConnection has no value yet at this point.
        explicit OdbcContextImpl(DSI::IConnection* in_connection);
        // Returns the cached value and takes no lock, so a changed attribute stays invisible here
        // until RefreshSqlCCharEncoding runs.
        Support::EncodingType GetSqlCCharEncoding() const override { return m_sqlCCharEncoding; }
        Support::EncodingType GetSqlCWCharEncoding() const override;
        /// Rereads DSI_CONN_APP_CHAR_ENCODING.
        void RefreshSqlCCharEncoding(DSI::IConnection& in_connection);

    private:
        // Only the SQL_C_CHAR encoding is cached; the wide encoding has no field in this class.
        Support::EncodingType m_sqlCCharEncoding;
    };

    /// Wraps one data-store connection; owns its statements, explicit descriptors, attribute
    /// store, diagnostics, transaction and state managers.
    class Connection : public ODBCTaskContainer, public ObjectWithHandle, public OdbcContextImpl
    {
    public:
        // The credentials come in an AutoPtr and end up in m_credentials, while the environment
        // and data-store connection are plain pointers whose lifetime the type does not manage.
        Connection(Environment* in_environment, DSI::IConnection* in_dsiConnection,
                   Support::AutoPtr<DSI::ICredentials> in_credentials);
        ~Connection() override;

        // Handle methods.
        SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_outputHandle);
        SQLRETURN SQLConnectW(SQLWCHAR* in_serverName, SQLSMALLINT in_serverNameLength, SQLWCHAR* in_userName,
                              SQLSMALLINT in_userNameLength, SQLWCHAR* in_authentication,
                              SQLSMALLINT in_authenticationLength);
        SQLRETURN SQLDriverConnectW(SQLHWND in_windowHandle, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                    SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength,
                                    SQLUSMALLINT in_driverCompletion);
        SQLRETURN SQLBrowseConnectW(SQLWCHAR* in_inString, SQLSMALLINT in_inLength, SQLWCHAR* out_outString,
                                    SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength);
        SQLRETURN SQLDisconnect();
        SQLRETURN SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
        SQLRETURN SQLExecute(Statement& in_statement);
        SQLRETURN SQLExecDirectW(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
        SQLRETURN SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                    SQLINTEGER* out_stringLength);
        SQLRETURN SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength,
                              SQLSMALLINT* out_stringLength);
        SQLRETURN SQLNativeSqlW(SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text, SQLINTEGER in_bufferLength,
                                SQLINTEGER* out_length);
        SQLRETURN SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        SQLRETURN SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
        SQLRETURN ExecuteCatalogFunction(Statement& in_statement, CatalogFunctionId in_id,
                                         const std::vector<Support::Variant>& in_restrictions);

        // Bookkeeping.
        void AddStatement(Statement* in_statement);
        void DeleteStatement(Statement* in_statement);
        void DeleteAllStatements();
        bool HasStatements();
        void AddExplicitAppDescriptor(AppDescriptor* in_descriptor);
        void DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor);
        // Handled by the connection because ODBC requires cursor names to be unique within a
        // connection, which one statement cannot check without seeing its siblings.
        void SetCursorNameForStatement(const Support::talvo_wstring& in_name, Statement& in_statement);
        void SetStatementExecutionMode(bool in_asyncEnabled);
        bool GetStatementExecutionMode();
        // Start and finish calls must pair up, as must the entering and exiting calls for
        // need-data. The counts are unsigned, so taking one from 0 would give a huge value rather
        // than -1.
        void OnChildStatementStartAsync();
        void OnChildStatementFinishAsync();
        void OnChildStatementEnteringNeedData();
        void OnChildStatementExitingNeedData();
        // Goes straight to the transaction manager and leaves m_delayedAutocommitOff untouched.
        void SetAutocommitEnabled(bool in_enabled) { m_transactionManager.SetAutoCommitEnabled(in_enabled); }
        void SetDelayedAutocommitOff(bool in_autocommitSetting);
        void ApplyDelayedAutocommitSetting();
        // This and the forwarders below take no connection lock of their own, so any locking is up
        // to the manager they call.
        bool BeginTransaction(Statement* in_statement) { return m_transactionManager.BeginTransaction(in_statement); }
        void CommitAllTransactions(bool in_flag) { m_transactionManager.CommitAllTransactions(in_flag); }
        void RollbackAllTransactions(bool in_flag) { m_transactionManager.RollbackAllTransactions(in_flag); }
        void CompleteStatementTransactions() { m_transactionManager.CompleteStatementTransactions(); }
        bool IsTransactionInProgress() { return m_transactionManager.GetTransactionInProgress(); }
        bool HasOpenCursors() { return m_stateManager.HasOpenCursors(); }
        bool IsConnected() { return m_stateManager.GetIsConnected(); }
        void NotifyCursorOpened() { m_stateManager.NotifyCursorOpened(); }
        // The argument is fixed at 1, so a caller that needs another value must go through
        // GetStateManager.
        void NotifyCursorClosed() { m_stateManager.NotifyCursorClosed(1); }
        /// SQLGetInfo SQL_TXN_CAPABLE is not SQL_TC_NONE.
        bool IsTransactionsSupported();

        /// The answer to an information type, owned by whoever answered; null when none does.
        const Support::AttributeData* GetInfo(SQLUSMALLINT in_infoType);
        /// The name of an information type for log lines; "Unknown InfoType" for others.
        static const char* GetInfoTypeName(SQLUSMALLINT in_infoType);
        /// Records SQL_DATA_SOURCE_NAME from the data-store connection.
        void SetDataSourceName();
        /// Publishes the result connection string and connects the data store.
        void CompleteConnection(ConnectionSettings& io_settings);
        /// The settings a browse-connect keeps between calls (owned).
        void SetSettings(Support::AutoPtr<ConnectionSettings> in_settings);
        // The connection keeps ownership. Do not hold this pointer across a SetSettings call,
        // which replaces the owned object.
        ConnectionSettings* GetSettings() { return m_settings.Get(); }
        talvo_uint32 GetDefaultQueryTimeout() const { return m_defaultQueryTimeout; }

        Environment* GetParentEnvironment() { return m_environment; }
        ConnectionAttributes* GetAttributes() { return m_attributes; }
        DSI::IConnection* GetDSIConnection() { return m_dsiConnection; }
        // Points at a member, so it is never null and is valid only as long as the connection
        // itself.
        DiagManager* GetDiagManager() { return &m_diagMgr; }
        Support::ILogger* GetLog() const override { return m_log; }
        const Support::CriticalSection& GetCriticalSection() const { return m_criticalSection; }
        ConnectionStateManager& GetStateManager() { return m_stateManager; }
        ConnectionTransactionManager& GetTransactionManager() { return m_transactionManager; }
        /// The statement list, for walks under GetStatementListLock.
        const std::vector<Statement*>& GetStatements() const { return m_statements; }
        const Support::CriticalSection& GetStatementListLock() const { return m_statementListCriticalSection; }
        bool IsInCancelableCall() const;

    private:
        // Needs friendship to reach the private cancel lock and cancelable-call flag.
        friend class NonCancelableConnectionSection;

        /// What every connect function does after its state call.
        void AfterConnect(SQLRETURN in_result, bool in_setLocale);
        friend class ConnectionMethodFrame;

        // Members are built in declaration order, so both managers exist before the diagnostics,
        // log pointer, locks and lists. A manager constructor given this connection must not use
        // those yet. Destruction runs in reverse, so the managers go last.
        ConnectionTransactionManager m_transactionManager;
        ConnectionStateManager m_stateManager;
        DSI::IConnection* m_dsiConnection;
        Support::AutoPtr<ConnectionSettings> m_settings;
        DiagManager m_diagMgr;
        Environment* m_environment;
        Support::ILogger* m_log;
        // Holds plain pointers, so clearing the vector frees no descriptor; each must be deleted
        // explicitly.
        std::vector<AppDescriptor*> m_explicitAppDescriptors;
        // Lock order, outermost first: m_criticalSection, m_cancelCriticalSection, the attribute
        // store's lock, m_statementListCriticalSection, each statement's locks (Statement.h), the
        // transaction-manager and state-manager locks (never nested in each other), the
        // environment's transaction lock, m_infoCriticalSection. The descriptor-list and
        // async-count locks are taken alone.
        Support::CriticalSection m_criticalSection;
        // Taken alone means releasing it before calling anything that takes another connection or
        // statement lock.
        Support::CriticalSection m_descriptorListCriticalSection;
        // Ranks above the statement list lock. For example, a walk over the statements must not
        // create a NonCancelableConnectionSection, because that would take this lock second and
        // could deadlock with a thread going the right way.
        Support::CriticalSection m_cancelCriticalSection;
        // Innermost in the order, so code holding it must not take any other lock in that list.
        Support::CriticalSection m_infoCriticalSection;
        // A walk may hold this and then take a statement's lock. Code already holding a
        // statement's lock must not ask for this one.
        Support::CriticalSection m_statementListCriticalSection;
        std::vector<Statement*> m_statements;
        // One value per information type. Overwriting or erasing an entry does not free the
        // AttributeData it pointed to, and pointers handed out earlier would dangle if it were
        // freed.
        std::map<SQLUSMALLINT, Support::AttributeData*> m_infoValues;
        std::string m_locale;
        talvo_uint32 m_defaultQueryTimeout;
        bool m_isInCancelableCall;
        Support::AutoPtr<DSI::ICredentials> m_credentials;
        // A single flag, so it remembers one pending state and not a sequence of changes.
        bool m_delayedAutocommitOff;
        Support::CriticalSection m_asyncCountCriticalSection;
        talvo_uint32 m_numChildStatementsInAsync;
        talvo_uint32 m_numChildStatementsInNeedData;
        bool m_statementAsyncEnableMode;
        // A plain pointer to an owned object, so unlike m_settings it is not released
        // automatically when the connection is destroyed.
        ConnectionAttributes* m_attributes;
    };

    /// Holds the connection's cancel lock for a non-cancelable call and clears the
    /// cancelable-call flag.
    class NonCancelableConnectionSection
    {
    public:
        // Create it as a named local that spans the whole call. An unnamed temporary would be
        // destroyed at the end of its own statement, dropping the lock before the work starts.
        explicit NonCancelableConnectionSection(Connection& in_connection);
        ~NonCancelableConnectionSection();

    private:
        // A reference, so the connection must outlive this object, whose destructor still has to
        // release the connection's lock.
        Connection& m_connection;
    };
}
}
