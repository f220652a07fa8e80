/*
 * Splits a connection's behaviour by state: ConnectionState holds the shared version of the calls,
 * and the classes for C2 to C6 override the ones that differ in their state.
 * ConnectionStateManager::GetCurrentState picks the object from its flags and counters, so a state
 * object never names its successor; a call changes the state by changing what the connection
 * records. The connection, and for execution the statement, come in by reference on each call,
 * since the state objects keep nothing between calls. The intermediate classes group neighbouring
 * states so that they can share an override.
 */
#pragma once
// The connection states C2 to C6: what each connection function does in each state. The state
// objects hold no data; one of each serves every connection.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    // Forward declarations are enough, as both classes appear here only as references.
    class Connection;
    class Statement;

    // An override in a derived state replaces the version here; a state without one falls back to
    // it. Do not add data members: GetCurrentState hands the same object to all connections, so a
    // field would mix their data across threads.
    class ConnectionState
    {
    public:
        // Virtual because the objects are used through ConnectionState pointers. Callers of
        // GetCurrentState do not own what they get and must not delete it.
        virtual ~ConnectionState() {}

        // Reached in C5 and C6, which share this version; C2, C3 and C4 have their own. The first
        // statement moves a connection from C4 to C5, because the statement count is then no
        // longer 0.
        virtual SQLRETURN SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                         SQLHANDLE* out_outputHandle);
        // No state overrides this, so cancelling is handled the same way in C2 to C6.
        virtual SQLRETURN SQLCancelHandle(Connection& io_connection);
        /// Connect functions; every state but C2 (and C3 for browse) refuses with 08002.
        virtual SQLRETURN SQLConnectW(Connection& io_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_serverNameLength,
                                      SQLWCHAR* in_userName, SQLSMALLINT in_userNameLength, SQLWCHAR* in_authentication,
                                      SQLSMALLINT in_authenticationLength);
        virtual SQLRETURN SQLDriverConnectW(Connection& io_connection, SQLHWND in_windowHandle, SQLWCHAR* in_inString,
                                            SQLSMALLINT in_inLength, SQLWCHAR* out_outString, SQLSMALLINT in_outMax,
                                            SQLSMALLINT* out_outLength, SQLUSMALLINT in_driverCompletion);
        virtual SQLRETURN SQLBrowseConnectW(Connection& io_connection, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                            SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength);
        // Pure virtual, so a new state cannot be instantiated until it decides how to disconnect;
        // there is no shared fallback to inherit by accident.
        virtual SQLRETURN SQLDisconnect(Connection& io_connection) = 0;
        // Serves C2, C3 and C4, none of which can have a transaction in progress according to
        // GetCurrentState; C5 and C6 override it.
        virtual SQLRETURN SQLEndTran(Connection& io_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
        // Each of the five states overrides both execute functions, so these versions run only
        // when called explicitly or for a new state that lacks its own.
        virtual SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement);
        virtual SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                         SQLINTEGER in_length);
        // Returns nothing, unlike most functions here, so an override has no return code with
        // which to report a problem. C5 and C6 use this version.
        virtual void SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle);
        virtual SQLRETURN SQLGetFunctions(Connection& io_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
        // Not overridden by any state, so a rule that depends on the state has to be handled
        // inside this one version.
        virtual SQLRETURN SQLGetInfoW(Connection& io_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_value,
                                      SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength);
        // This version serves the connected states C4 to C6; C2 and C3, which have no finished
        // connection, override it.
        virtual void SQLNativeSqlW(Connection& io_connection, SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text,
                                   SQLINTEGER in_bufferLength, SQLINTEGER* out_length);
        virtual void SQLGetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                       SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        // Overridden by each of the five states, as what may be set depends on how far the
        // connection has come.
        virtual void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                       SQLINTEGER in_length);
        /// Refused (HY010) until a statement can exist; C5 and C6 begin a transaction first.
        virtual SQLRETURN ExecuteCatalogFunction(Connection& io_connection, Statement& io_statement, CatalogFunctionId in_id,
                                                 const std::vector<Support::Variant>& in_restrictions);

    protected:
        /// Begins a transaction when needed, runs the statement, and tells the statements of an
        /// ended transaction when none is in progress afterwards.
        SQLRETURN ExecuteInTransaction(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                       SQLINTEGER in_length, bool in_direct);
        /// Disconnects the data-store connection and forgets its connection string.
        SQLRETURN DisconnectDataStore(Connection& io_connection);
    };

    /// Base of C2.
    class ConnectionStateAllocated : public ConnectionState
    {
    public:
        // Overridden here and not in ConnectionState2, so C2 inherits it. It replaces the shared
        // version that C5 and C6 rely on.
        SQLRETURN SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                 SQLHANDLE* out_outputHandle) override;
        SQLRETURN SQLDisconnect(Connection& io_connection) override;
    };

    /// Base of C3 and C4.
    class ConnectionStateConnected : public ConnectionState
    {
    };

    /// Base of C5 and C6.
    class ConnectionStateStatement : public ConnectionState
    {
    public:
        // One override serves both states because ConnectionTransactionManager::BeginTransaction
        // returns true at once when a transaction is already running or autocommit is on. In
        // manual commit, a catalog call made in C5 therefore starts a transaction, and the next
        // GetCurrentState gives C6.
        SQLRETURN ExecuteCatalogFunction(Connection& io_connection, Statement& io_statement, CatalogFunctionId in_id,
                                         const std::vector<Support::Variant>& in_restrictions) override;
    };

    /// Allocated, not connected.
    class ConnectionState2 : public ConnectionStateAllocated
    {
    public:
        // The only override of SQLConnectW. Once NotifyConnected has been recorded,
        // GetCurrentState stops returning C2, so a second connect reaches the refusing base
        // version.
        SQLRETURN SQLConnectW(Connection& io_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_serverNameLength,
                              SQLWCHAR* in_userName, SQLSMALLINT in_userNameLength, SQLWCHAR* in_authentication,
                              SQLSMALLINT in_authenticationLength) override;
        SQLRETURN SQLDriverConnectW(Connection& io_connection, SQLHWND in_windowHandle, SQLWCHAR* in_inString,
                                    SQLSMALLINT in_inLength, SQLWCHAR* out_outString, SQLSMALLINT in_outMax,
                                    SQLSMALLINT* out_outLength, SQLUSMALLINT in_driverCompletion) override;
        // Starts a browse. NotifyNeedData moves the connection to C3, whose own override takes the
        // following rounds; NotifyConnected moves it to C4 or beyond.
        SQLRETURN SQLBrowseConnectW(Connection& io_connection, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                    SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength) override;
        SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement) override;
        SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                 SQLINTEGER in_length) override;
        void SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        SQLRETURN SQLGetFunctions(Connection& io_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported) override;
        void SQLNativeSqlW(Connection& io_connection, SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text,
                           SQLINTEGER in_bufferLength, SQLINTEGER* out_length) override;
        void SQLGetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                               SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                               SQLINTEGER in_length) override;
    };

    /// Waiting for more browse-connect data.
    class ConnectionState3 : public ConnectionStateConnected
    {
    public:
        // Continues a browse begun in C2. The connection stays in C3 while more data is needed and
        // leaves it on NotifyConnected or NotifyDisconnected; the connected flag is tested first,
        // so the need-data flag may stay set after connecting.
        SQLRETURN SQLBrowseConnectW(Connection& io_connection, SQLWCHAR* in_inString, SQLSMALLINT in_inLength,
                                    SQLWCHAR* out_outString, SQLSMALLINT in_outMax, SQLSMALLINT* out_outLength) override;
        SQLRETURN SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                 SQLHANDLE* out_outputHandle) override;
        // Needed here because the common base of C3 and C4 leaves SQLDisconnect pure.
        // NotifyDisconnected clears the need-data flag as well, which is what brings an abandoned
        // browse back to C2.
        SQLRETURN SQLDisconnect(Connection& io_connection) override;
        SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement) override;
        SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                 SQLINTEGER in_length) override;
        void SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        SQLRETURN SQLGetFunctions(Connection& io_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported) override;
        void SQLNativeSqlW(Connection& io_connection, SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text,
                           SQLINTEGER in_bufferLength, SQLINTEGER* out_length) override;
        void SQLGetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                               SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                               SQLINTEGER in_length) override;
    };

    /// Connected, no statements.
    class ConnectionState4 : public ConnectionStateConnected
    {
    public:
        // Allocating a statement here takes the connection out of C4: with a statement count of 1
        // and no transaction, GetCurrentState returns C5.
        SQLRETURN SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                 SQLHANDLE* out_outputHandle) override;
        SQLRETURN SQLDisconnect(Connection& io_connection) override;
        SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement) override;
        SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                 SQLINTEGER in_length) override;
        // In C4 the statement count is 0, so there is no counted statement left to free; C5 and C6
        // use the base version instead.
        void SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                               SQLINTEGER in_length) override;
    };

    /// Connected with statements, no transaction.
    class ConnectionState5 : public ConnectionStateStatement
    {
    public:
        SQLRETURN SQLDisconnect(Connection& io_connection) override;
        // C5 means that no transaction is in progress, and CommitAllTransactions and
        // RollbackAllTransactions return without doing anything in that case.
        SQLRETURN SQLEndTran(Connection& io_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType) override;
        SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement) override;
        SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                 SQLINTEGER in_length) override;
        void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                               SQLINTEGER in_length) override;
    };

    /// A transaction in progress, or autocommit with an open cursor.
    class ConnectionState6 : public ConnectionStateStatement
    {
    public:
        // C6 covers two cases: a transaction in progress, or autocommit with an open cursor and no
        // transaction. An override that treats them differently has to ask the transaction
        // manager, since the state alone does not tell them apart.
        SQLRETURN SQLDisconnect(Connection& io_connection) override;
        SQLRETURN SQLEndTran(Connection& io_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType) override;
        SQLRETURN SQLExecute(Connection& io_connection, Statement& io_statement) override;
        SQLRETURN SQLExecDirectW(Connection& io_connection, Statement& io_statement, SQLWCHAR* in_text,
                                 SQLINTEGER in_length) override;
        // ConnectionTransactionManager::SetAutoCommitEnabled only stores the flag, so switching
        // autocommit on does not by itself end a transaction that is running in this state.
        void SQLSetConnectAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                               SQLINTEGER in_length) override;
    };
}
}
