#pragma once
// One operation of a session: the state GetOperationStatus reports, and the cursor its
// result is fetched from. Every call on it is serialised by its own lock.

#include "Protocol/TCLIService_types.h"

#include "testserver/protocol/FetchBehaviour.h"
#include "testserver/storage/QuerySpec.h"
#include "testserver/dialect/SqlError.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SqliteCursor;

    class Operation
    {
    public:
        /// An operation that ran: in_cursor is its result (null for a command without one), or
        /// in_error its failure. It reports PENDING for in_pendingPolls status polls first, then
        /// RUNNING for in_runningPolls, and sends its rows in the form in_arrowForm says.
        Operation(apache::hive::service::cli::thrift::TOperationHandle in_handle, std::string in_sessionKey,
                  std::unique_ptr<SqliteCursor> in_cursor, std::unique_ptr<SqlError> in_error, int in_runningPolls,
                  ArrowResultForm in_arrowForm = ArrowResultForm(), int in_pendingPolls = 0,
                  FetchBehaviour in_fetch = FetchBehaviour());

        ~Operation();

        const apache::hive::service::cli::thrift::TOperationHandle& GetHandle() const { return m_handle; }

        const std::string& GetSessionKey() const { return m_sessionKey; }

        /// Fills the status reply; a poll counts down the RUNNING answers when in_countPoll.
        void GetStatus(apache::hive::service::cli::thrift::TGetOperationStatusResp& out_status, bool in_countPoll);

        /// The result's schema; throws SqlError unless the operation finished with a result set.
        void GetMetadata(apache::hive::service::cli::thrift::TGetResultSetMetadataResp& out_metadata);

        /// The next rows (FETCH_NEXT), the rows from the start (FETCH_FIRST) or the block before
        /// the last one sent (FETCH_PRIOR), as the fetch behaviour allows; throws SqlError. A result
        /// sent as files starts again at in_startRowOffset when that lies before the cursor.
        void Fetch(apache::hive::service::cli::thrift::TFetchOrientation::type in_orientation, int64_t in_maxRows,
                   int64_t in_maxBytes, apache::hive::service::cli::thrift::TFetchResultsResp& out_results,
                   int64_t in_startRowOffset = -1);

        /// Stops an operation that has not finished; a finished one keeps its state.
        void Cancel();

        /// SqliteCursor::ReleaseRead of the result, false without one.
        bool ReleaseRead();

        /// Holds the operation RUNNING until in_until; in_run (may be empty) then makes its
        /// result, unless it was cancelled before.
        void HoldUntil(std::chrono::steady_clock::time_point in_until,
                       std::function<std::unique_ptr<SqliteCursor>()> in_run);

        /// Ends the hold once its time has come; any thread may call it.
        void Settle();

    private:
        void RequireFinished(const char* in_what) const;

        // Settle's work, under m_mutex.
        void SettleLocked();

        // Whether the result goes as files: decided at its first fetch, by its size.
        bool IsSentAsFiles();

        // One batch of links to files written from the cursor.
        void FetchResultFiles(int64_t in_startRowOffset, apache::hive::service::cli::thrift::TFetchResultsResp& out_results);

        const apache::hive::service::cli::thrift::TOperationHandle m_handle;
        const std::string m_sessionKey;

        std::mutex m_mutex;
        std::unique_ptr<SqliteCursor> m_cursor;
        std::unique_ptr<SqlError> m_error;
        apache::hive::service::cli::thrift::TOperationState::type m_state;
        int m_runningPollsLeft;
        int m_pendingPollsLeft;
        int64_t m_changedRows = 0;
        const ArrowResultForm m_arrowForm;
        const FetchBehaviour m_fetch;
        int m_emptyBlocksLeft;
        int64_t m_lastBlockStart = 0;
        // -1 until the first fetch decides, then 0 (in-line) or 1 (files).
        int m_isSentAsFiles = -1;
        int m_resultFileBatches = 0;
        bool m_isHeld = false;
        std::chrono::steady_clock::time_point m_heldUntil;
        std::function<std::unique_ptr<SqliteCursor>()> m_heldRun;
    };
}
}
