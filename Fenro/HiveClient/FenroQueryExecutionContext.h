#pragma once
// The state of one statement on the server: what every protocol shares, and what one
// HiveServer2 operation needs (request, reply, direct results, fetch request, time-out).

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroOperationEnding.h"
#include "Fenro/HiveClient/FenroPooledHiveCxnWrapper.h"
#include "Fenro/HiveClient/FenroResultSetSchema.h"
#include "Fenro/Core/FenroSSPropertyManager.h"
#include "Protocol/TCLIService.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    class DSHeartbeatHandler;
}

namespace Support
{
    class ILogger;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroResultFileDownloadHandler;
    class FenroSettings;
    class FenroStragglerManager;

    /// The cancel flag of internal and catalog contexts: never set.
    extern const std::atomic<bool> WILL_NOT_CANCEL;

    /// The statement attributes a context runs under, read by whoever creates it.
    struct FenroStatementLimits
    {
        /// The statement's query time-out in seconds, when the statement set one.
        bool m_isQueryTimeoutSet = false;
        talvo_uint64 m_queryTimeout = 0;
        /// The statement's maximum rows, when the statement set a limit.
        bool m_isMaxRowsSet = false;
        talvo_uint64 m_maxRows = 0;
    };

    /// The result-file links of the current row set and the downloads in flight; the download
    /// manager keeps them, on the thread that fills the statement's buffers.
    struct FenroResultFilesDownloadContext
    {
        FenroResultFilesDownloadContext() = default;
        /// Deletes the queued downloads (each stops its transfer and waits for it).
        ~FenroResultFilesDownloadContext() { ClearHandlers(); }

        FenroResultFilesDownloadContext(const FenroResultFilesDownloadContext&) = delete;
        FenroResultFilesDownloadContext& operator=(const FenroResultFilesDownloadContext&) = delete;

        /// Deletes every queued download and zeroes the bytes in flight.
        void ClearHandlers();

        /// The file the fetch waits for must arrive within in_seconds from now (more than 0).
        void StartDeadline(talvo_uint64 in_seconds, bool in_isQueryTimeout);

        /// A file arrived: a download limit's deadline starts again from now; the query
        /// time-out's, and no deadline, stay as they are. Safe from any thread.
        void ExtendDeadline();

        /// Links not yet handed to a download, in the server's order.
        std::vector<hs2::TSparkArrowResultLink> m_links;
        /// Downloads started and not yet consumed, in start order (owned). A list: an empty one
        /// allocates nothing, and most results download no file.
        std::list<FenroResultFileDownloadHandler*> m_handlers;
        talvo_uint64 m_totalRowCount = 0;
        /// The sum of bytesNum over m_handlers.
        talvo_int64 m_bytesInFlight = 0;
        /// Retries since the last file used.
        talvo_uint64 m_consecutiveRetries = 0;
        /// Steady milliseconds by which the fetch must have a file, restarts of stalled
        /// transfers and renewed links included; 0 while no fetch waits for one. Downloads on the
        /// pool read it at each look at their transfer.
        std::atomic<talvo_int64> m_deadlineMs{0};
        /// The seconds that deadline was set for, and whether they are the query time-out's.
        std::atomic<talvo_uint64> m_deadlineSeconds{0};
        std::atomic<bool> m_isDeadlineTheQueryTimeout{false};
        /// Why the last download that was retried failed, for the error at the deadline.
        std::string m_lastRetryReason;
    };

    class FenroQueryExecutionContext
    {
    public:
        /// in_cancelFlag is set by a cancelling thread and read at each poll.
        FenroQueryExecutionContext(const FenroStatementLimits* in_statement, const std::atomic<bool>& in_cancelFlag,
                                   bool in_isUserQuery, const std::string* in_fallbackQuery);

        virtual ~FenroQueryExecutionContext();

        FenroQueryExecutionContext(const FenroQueryExecutionContext&) = delete;
        FenroQueryExecutionContext& operator=(const FenroQueryExecutionContext&) = delete;

        /// The statement text, held by the context.
        virtual const std::string& GetStatement() const = 0;

        /// m_logText when set, else in_statement.
        const std::string& GetStatementToLog(const std::string& in_statement) const
        {
            return m_logText.empty() ? in_statement : m_logText;
        }

        /// m_logText when set, else null: the one test of whether the server's messages about
        /// this statement are withheld from the log (they may echo the values written into it).
        const std::string* GetWithheldStatementText() const { return m_logText.empty() ? nullptr : &m_logText; }

        /// From any thread: ends a FetchResults in flight by shutting its connection's socket
        /// down. The fill then ends without reconnecting, and no later fetch is sent.
        void AbortFetch();

        bool IsFetchAborted() const { return m_isFetchAborted.load(); }

        /// Names the connection of the FetchResults about to be sent (null once it returned);
        /// false, and nothing named, when the fetch was aborted.
        bool SetFetchCxn(FenroTCLIServiceIf* in_cxn);

        /// Readies the context for its statement's next execution: the last run's rows, read
        /// position and end of rows are forgotten, so the next run is sent and read from its start.
        /// Its result set (and fetch thread) must be gone first.
        virtual void ResetForNextExecution();

        /// One per result column, made once per result (owned).
        std::vector<IFenroDataRetriever*> m_dataRetrievers;
        /// The buffer and row the retrievers read; made once the result's columns are known.
        Support::AutoPtr<FenroResultSetCurrentRowContext> m_currentRowContext;
        Support::AutoPtr<std::string> m_fallbackQuery;
        /// Points to m_ownedSchema.
        _FenroResultSetSchema* m_resultSetSchema;
        std::vector<hs2::TSparkParameter> m_parameters;
        /// Set when the statement carries parameter values written into its text and they may not
        /// be logged: what the log and error messages show in its place; the server's messages
        /// about the statement then reach the application and no log.
        std::string m_logText;
        bool m_isExecuted;
        bool m_hasFetchedRows;
        /// The fetch went on over a new connection after the link was lost, with rows handed
        /// out: the server may still end the operation with the lost connection's session.
        bool m_isResumedAfterLostLink = false;
        /// The statement has parameters: its columns are never probed with a zero-row query.
        bool m_isParameterized = false;
        bool m_isUserQuery;
        const std::atomic<bool>& m_cancelFlag;
        bool m_isSysEnvTable;
        bool m_isLimitZeroQuery;
        bool m_hasCachedSchema;
        bool m_hasMoreRows;
        /// Copied at construction; absent for internal contexts.
        bool m_hasStatement;
        FenroStatementLimits m_statement;
        _FenroResultSetSchema m_ownedSchema;

    private:
        // Held only around naming and shutting the connection, never during an exchange, so
        // the connection is not freed under an abort.
        Support::CriticalSection m_fetchCxnLock;
        FenroTCLIServiceIf* m_fetchCxn;
        std::atomic<bool> m_isFetchAborted;
    };

    /// Closes one server operation when it goes out of scope, when the flag is set and the
    /// connection is still there; never throws. With the settings, the close for a connection
    /// left out of step by a cut or aborted exchange is deferred to its pool, which has the next
    /// working connection send it.
    struct FenroAutoCloseTOperationHandle
    {
        ~FenroAutoCloseTOperationHandle() { Close(); }

        /// Closes the operation now when the flag is set, and clears the flag.
        void Close();

        hs2::TOperationHandle* m_handle;
        bool m_isCloseOnDestruction;
        Support::AutoPtr<FenroPooledHS2Cxn>* m_backendCxn;
        Support::ILogger* m_log;
        const FenroSettings* m_settings = nullptr;
        /// The close may go with the connection's next call (an application's result).
        bool m_isCloseLater = false;
    };

    class FenroHS2AutoQueryExecutionContext : public FenroQueryExecutionContext, public IFenroSSPExecutionContext
    {
    public:
        FenroHS2AutoQueryExecutionContext(Support::AutoPtr<FenroPooledHS2Cxn>& in_backendCxn, FenroSettings& in_settings,
                                          const std::string& in_statement, const std::atomic<bool>& in_cancelFlag,
                                          Support::ILogger& in_log, const FenroStatementLimits* in_statementLimits,
                                          bool in_isUserQuery, const std::string* in_fallbackQuery);

        /// Stops a heartbeat and closes the operation it still owns; errors are only logged.
        ~FenroHS2AutoQueryExecutionContext() override;

        /// Also stops the heartbeat, the downloads and the operation of the last run on the server.
        void ResetForNextExecution() override;

        /// Each thread keeps the block of the last context it freed for its next one: a block this
        /// large makes the heap merge its free chunks at every allocation.
        static void* operator new(std::size_t in_size);
        static void operator delete(void* in_block, std::size_t in_size) noexcept;

        const std::string& GetStatement() const override { return m_executeReq.statement; }

        /// The property managers read the request's statement before it is sent.
        const std::string& GetStatementText() const override { return m_executeReq.statement; }
        void SetRequestStatement(const std::string& in_statement) override { m_executeReq.statement = in_statement; }
        const std::string* GetDescSchemaName() const override
        {
            return m_isDescStatement ? &m_descSchemaName : nullptr;
        }
        const std::string* GetDescTableName() const override
        {
            return m_isDescStatement ? &m_descTableName : nullptr;
        }
        bool IsSuccess() const override { return m_isSuccess; }

        FenroResultFilesDownloadContext m_downloadContext;
        hs2::TExecuteStatementReq m_executeReq;
        hs2::TExecuteStatementResp m_executeResp;
        FenroAutoCloseTOperationHandle m_operationHandle;
        /// The reply's operation handle as a cancelling thread sees it, and who ends it.
        FenroOperationEnding m_ending;
        hs2::TGetResultSetMetadataReq m_metadataReq;
        Support::AutoPtr<hs2::TGetResultSetMetadataResp> m_metadataResp;
        hs2::TFetchResultsReq m_fetchReq;
        bool m_hasDirectResultSet;
        bool m_hasDirectCloseOperation;
        bool m_hasDirectOperationStatus;
        bool m_hasDirectResultSetMetadata;
        /// Seconds of the client's clock when the query started; meaningful with a time-out.
        talvo_int64 m_queryStartTime;
        hs2::TSparkDirectResults* m_directResults;
        talvo_uint64 m_nextRowOffset;
        talvo_uint64 m_stragglerRetryCount;
        talvo_uint64 m_queryTimeout;
        /// The fetch thread (after the last rows) and the application's thread (on a failed fetch)
        /// may stop it at once: whoever takes it with exchange() unregisters it.
        std::atomic<DriverSupport::DSHeartbeatHandler*> m_heartbeatHandler;
        bool m_isSuccess;
        bool m_isQueryTimeoutSet;
        bool m_isInsert;
        /// Set once ExecuteStatement went out in the current execution: the server may have run
        /// the statement even though no reply came.
        bool m_isExecuteSent;
        /// Set when the server answered ExecuteStatement with success: it took the statement.
        bool m_isAccepted;
        bool m_hasResultLinks;
        /// Set when the execution polled the operation's status: the server keeps such an
        /// operation open after its last rows.
        bool m_isPolled = false;
        /// Set by the prefetch thread once it closed the operation after the last rows.
        std::atomic<bool> m_isClosedAfterLastRows{ false };
        bool m_canDecompressLZ4;
        bool m_isLZ4Compressed;
        /// Cleared by a download that falls back to synchronous downloads for the query.
        std::atomic<bool> m_isDownloadAsync;
        /// Set with both names for a DESC statement that the quoted-identifier manager builds.
        bool m_isDescStatement;
        std::string m_descSchemaName;
        std::string m_descTableName;
        /// Guards m_stragglerRetryCount, which downloads on the pool change.
        Support::CriticalSection m_lock;
        /// Throughput of this query's downloads, batch by batch.
        Support::AutoPtr<FenroStragglerManager> m_stragglerManager;
        FenroSettings* m_settings;
        Support::ILogger* m_log;
        Support::AutoPtr<FenroPooledHS2Cxn>& m_backendCxn;

    private:
        /// Sets m_operationHandle's flag: whether the last run's operation is still open on the
        /// server for the client to close.
        void DecideOperationClose();
    };

    /// Whether the text, after leading blanks, begins with INSERT in any letter case.
    bool IsInsertStatement(const std::string& in_statement);

    /// Whether the statement cannot change data, so that sending it again is harmless: after
    /// blanks and comments it begins with SELECT, SHOW, DESC, DESCRIBE, EXPLAIN or VALUES, and
    /// no second statement follows.
    bool IsReadOnlyStatement(const std::string& in_statement);

    /// Whether the statement may move a staging file: after blanks and comments it begins with
    /// PUT, GET or REMOVE in any letter case.
    bool CanBeStagingStatement(const std::string& in_statement);

    /// Reads a staging command: out_verb "PUT", "GET" or "REMOVE", and the local file that PUT
    /// 'local' INTO 'volume' or GET 'volume' TO 'local' names (empty for REMOVE 'volume'), from
    /// the literal's text. False when the statement is no such command; what follows is not read.
    bool ReadStagingStatement(const std::string& in_statement, std::string& out_verb, std::string& out_localFile);
}
}
