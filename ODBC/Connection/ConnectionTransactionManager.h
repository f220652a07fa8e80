#pragma once
// A connection's transaction bookkeeping: autocommit, the transaction in progress, and the
// statements still to be told that a transaction ended.

#include "DSI/Core/ITransactionStateListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqltypes.h>

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class Statement;

    class ConnectionTransactionManager : public DSI::ITransactionStateListener
    {
    public:
        explicit ConnectionTransactionManager(Connection& in_connection);

        /// Begins a data-store transaction when manual commit needs one. False when it could not;
        /// the reason is posted on the statement (or, without one, on the connection).
        bool BeginTransaction(Statement* in_statement);
        /// End the transaction in progress (nothing without one); a failure leaves it in progress.
        void CommitAllTransactions(bool in_flag);
        void RollbackAllTransactions(bool in_flag);
        /// Tells every statement of a pending end, without this manager's lock held.
        void CompleteStatementTransactions();

        bool GetAutoCommitEnabled() const;
        void SetAutoCommitEnabled(bool in_enabled);
        bool GetTransactionInProgress() const;
        void SetTransactionInProgress(bool in_inProgress);
        void GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const;

        void OnSQLEndTranError();
        void OnSQLEndTranSuccess();
        /// A transaction is in progress and the last SQLEndTran failed.
        bool IsInSuspendedState() const;

        void NotifyBegin() override;
        void NotifyCommit(bool in_flag) override;
        void NotifyRollback(bool in_flag) override;

    private:
        void EndTransaction(SQLSMALLINT in_completionType, bool in_flag);
        void NotifyEnd(SQLSMALLINT in_completionType, bool in_flag);
        /// Claims the pending end for one caller to tell the statements of; false for none.
        bool TakePendingCompletion(SQLSMALLINT& out_completionType, bool& out_flag);
        /// Statement::EndTransaction on every statement, under the statement-list lock only.
        void TellStatements(SQLSMALLINT in_completionType, bool in_flag);

        // Guards the flags below. Taken after the statement-list lock and the statement locks
        // (a statement call begins a transaction under its own lock) and before the
        // environment's transaction lock; it is never held while statements are told of an end.
        Support::CriticalSection m_criticalSection;
        Connection& m_connection;
        SQLSMALLINT m_completionType;
        bool m_autoCommitEnabled;
        bool m_transactionInProgress;
        bool m_statementCompletionPending;
        bool m_completionFlag;
        bool m_endTranFailed;
    };
}
}
