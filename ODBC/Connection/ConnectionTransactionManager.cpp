/*
 * Keeps the connection, the environment and the statements in step as transactions begin and end.
 * An end is handled in two phases: NotifyEnd records it under this manager's lock, then one caller
 * claims the record and tells the statements without that lock. Until the record is claimed,
 * NotifyBegin refuses a new transaction. Methods call each other with the lock held, so
 * m_criticalSection must let the same thread enter again.
 */
#include "ODBC/Connection/ConnectionTransactionManager.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

// Starts in autocommit, the ODBC default, so BeginTransaction does nothing until manual commit is
// set. The completion type and flag mean nothing until a completion is pending.
ConnectionTransactionManager::ConnectionTransactionManager(Connection& in_connection)
    : m_connection(in_connection),
      m_completionType(SQL_ROLLBACK),
      m_autoCommitEnabled(true),
      m_transactionInProgress(false),
      m_statementCompletionPending(false),
      m_completionFlag(false),
      m_endTranFailed(false)
{
}

bool ConnectionTransactionManager::BeginTransaction(Statement* in_statement)
{
    // The statements still have to hear of the previous end before a new transaction counts;
    // telling them now keeps one failed begin from failing every later one. It runs before this
    // lock is taken, as telling them takes their locks.
    CompleteStatementTransactions();
    CriticalSectionLock lock(m_criticalSection);
    if (m_transactionInProgress || m_autoCommitEnabled)
    {
        return true;
    }
    // Drops a failure left from an earlier SQLEndTran; otherwise IsInSuspendedState would report
    // the new transaction as suspended from its start.
    m_endTranFailed = false;
    DiagManager* diag = (nullptr != in_statement) ? in_statement->GetDiagManager() : m_connection.GetDiagManager();
    if (!m_connection.IsTransactionsSupported())
    {
        diag->PostError(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "TransNotSupported"));
        return false;
    }
    bool begun = false;
    try
    {
        NotifyBegin();
        // Set only after NotifyBegin returns, so the handler can tell the two failures apart: if
        // NotifyBegin threw there is no count to give back, and if the data store failed there is.
        begun = true;
        m_connection.GetDSIConnection()->BeginTransaction();
        return true;
    }
    catch (const ErrorException& e)
    {
        // Posting and logging can throw too. The inner try keeps such a failure from skipping the
        // undo below, which would leave a transaction marked as in progress that never began.
        try
        {
            if (nullptr != in_statement)
            {
                diag->Clear();
            }
            diag->PostError(e);
            Impl::TraceError(__func__, __FILE__, __LINE__, e);
            Impl::LogAndOrTr4ce(m_connection.GetLog(), Impl::LAT_ERROR, false, __FILE__, "Talvo::ODBC", "Connection",
                                "BeginTransaction", __LINE__, e);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_connection.GetLog(), __FILE__, "Talvo::ODBC", "Connection",
                                                "BeginTransaction", __LINE__);
        }
        if (begun)
        {
            // Nothing began, so nothing ended either: the count is given back and no statement
            // is told of a rollback.
            m_connection.GetParentEnvironment()->FinishTransaction();
            m_transactionInProgress = false;
        }
        return false;
    }
}

void ConnectionTransactionManager::CommitAllTransactions(bool in_flag)
{
    EndTransaction(SQL_COMMIT, in_flag);
}

void ConnectionTransactionManager::RollbackAllTransactions(bool in_flag)
{
    EndTransaction(SQL_ROLLBACK, in_flag);
}

void ConnectionTransactionManager::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    SQLSMALLINT completionType = SQL_ROLLBACK;
    bool flag = false;
    {
        CriticalSectionLock lock(m_criticalSection);
        // Checked before transaction support, so a commit or rollback with nothing to end succeeds
        // quietly even where transactions are not supported.
        if (!m_transactionInProgress)
        {
            return;
        }
        if (!m_connection.IsTransactionsSupported())
        {
            TALVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, "TransNotSupported"));
        }
        // A failure here leaves the transaction in progress: nothing is told.
        if (SQL_COMMIT == in_completionType)
        {
            m_connection.GetDSIConnection()->Commit();
        }
        else
        {
            m_connection.GetDSIConnection()->Rollback();
        }
        NotifyEnd(in_completionType, in_flag);
        // Taken with the end itself, so no other thread finds this completion pending.
        TakePendingCompletion(completionType, flag);
    }
    // Runs after the block has released the lock. TellStatements takes the statement-list lock,
    // which comes first in the lock order, so calling it inside the block could deadlock with a
    // statement that is beginning a transaction.
    TellStatements(completionType, flag);
}

void ConnectionTransactionManager::CompleteStatementTransactions()
{
    SQLSMALLINT completionType = SQL_ROLLBACK;
    bool flag = false;
    if (TakePendingCompletion(completionType, flag))
    {
        TellStatements(completionType, flag);
    }
}

// Tests and clears the pending mark under one lock, so when two threads ask, one gets the
// completion and the other gets false with its out values unchanged.
bool ConnectionTransactionManager::TakePendingCompletion(SQLSMALLINT& out_completionType, bool& out_flag)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_statementCompletionPending)
    {
        return false;
    }
    out_completionType = m_completionType;
    out_flag = m_completionFlag;
    m_statementCompletionPending = false;
    return true;
}

void ConnectionTransactionManager::TellStatements(SQLSMALLINT in_completionType, bool in_flag)
{
    // Held for the whole loop, so code that takes this lock to change the list cannot do so while
    // it is being walked.
    CriticalSectionLock listLock(m_connection.GetStatementListLock());
    for (Statement* statement : m_connection.GetStatements())
    {
        statement->EndTransaction(in_completionType, in_flag);
    }
}

bool ConnectionTransactionManager::GetAutoCommitEnabled() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_autoCommitEnabled;
}

void ConnectionTransactionManager::SetAutoCommitEnabled(bool in_enabled)
{
    CriticalSectionLock lock(m_criticalSection);
    m_autoCommitEnabled = in_enabled;
}

bool ConnectionTransactionManager::GetTransactionInProgress() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_transactionInProgress;
}

// Sets the flag alone. Unlike NotifyBegin and NotifyEnd, it neither informs the environment nor
// leaves a completion for the statements.
void ConnectionTransactionManager::SetTransactionInProgress(bool in_inProgress)
{
    CriticalSectionLock lock(m_criticalSection);
    m_transactionInProgress = in_inProgress;
}

void ConnectionTransactionManager::GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const
{
    CriticalSectionLock lock(m_criticalSection);
    out_inProgress = m_transactionInProgress;
    out_autoCommit = m_autoCommitEnabled;
}

void ConnectionTransactionManager::OnSQLEndTranError()
{
    CriticalSectionLock lock(m_criticalSection);
    m_endTranFailed = true;
}

void ConnectionTransactionManager::OnSQLEndTranSuccess()
{
    CriticalSectionLock lock(m_criticalSection);
    m_endTranFailed = false;
}

bool ConnectionTransactionManager::IsInSuspendedState() const
{
    CriticalSectionLock lock(m_criticalSection);
    // Both parts are needed: after a failed SQLEndTran the flag can outlive the transaction, and
    // it then counts for nothing.
    return m_transactionInProgress && m_endTranFailed;
}

void ConnectionTransactionManager::NotifyBegin()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_transactionInProgress || m_statementCompletionPending)
    {
        TALVO_THROW(ODBCInternalException("InvalidTransState"));
    }
    // The environment is told before the flag is set, so if this call throws, the manager still
    // shows no transaction.
    m_connection.GetParentEnvironment()->BeginTransaction(&m_connection);
    m_transactionInProgress = true;
}

// Records the end without telling the statements. After NotifyCommit(true), the next
// BeginTransaction or CompleteStatementTransactions passes SQL_COMMIT and true to each statement
// in the list.
void ConnectionTransactionManager::NotifyCommit(bool in_flag)
{
    NotifyEnd(SQL_COMMIT, in_flag);
}

void ConnectionTransactionManager::NotifyRollback(bool in_flag)
{
    NotifyEnd(SQL_ROLLBACK, in_flag);
}

void ConnectionTransactionManager::NotifyEnd(SQLSMALLINT in_completionType, bool in_flag)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_transactionInProgress)
    {
        TALVO_THROW(ODBCInternalException("InvalidTransState"));
    }
    m_connection.GetParentEnvironment()->FinishTransaction();
    m_transactionInProgress = false;
    // Type and flag are stored under the same lock as this mark, so whoever claims the completion
    // reads the values of this end.
    m_statementCompletionPending = true;
    m_completionType = in_completionType;
    m_completionFlag = in_flag;
}
