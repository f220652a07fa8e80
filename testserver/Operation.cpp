/*
 * Plays out a statement's life as a polling client sees it: cursor or error is handed in at
 * construction, and the state moves from PENDING through RUNNING to FINISHED or ERROR as status
 * polls are counted down. Metadata and rows are read from the cursor once the state is FINISHED
 * and a result set exists. The public calls share one mutex, since state, counters and cursor
 * change together. Cancelling ends an operation that has not finished and drops its cursor.
 */
#include "testserver/Operation.h"

#include "testserver/ArrowRowSetBuilder.h"
#include "testserver/RowSetBuilder.h"
#include "testserver/SqliteDatabase.h"

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
    Operation::Operation(TOperationHandle in_handle, std::string in_sessionKey, std::unique_ptr<SqliteCursor> in_cursor,
                         std::unique_ptr<SqlError> in_error, int in_runningPolls, ArrowResultForm in_arrowForm,
                         int in_pendingPolls)
        : m_handle(std::move(in_handle)),
          m_sessionKey(std::move(in_sessionKey)),
          m_cursor(std::move(in_cursor)),
          m_error(std::move(in_error)),
          m_state(in_pendingPolls > 0   ? TOperationState::PENDING_STATE
                  : in_runningPolls > 0 ? TOperationState::RUNNING_STATE
                                        : (m_error ? TOperationState::ERROR_STATE : TOperationState::FINISHED_STATE)),
          m_runningPollsLeft(in_runningPolls),
          m_pendingPollsLeft(in_pendingPolls),
          m_arrowForm(in_arrowForm)
    {
        // Copied now so that the row count no longer depends on the cursor, which Cancel releases.
        if (m_cursor)
        {
            m_changedRows = m_cursor->ChangedRows();
        }
    }

    Operation::~Operation() = default;

    // With two pending polls and one running poll, counted calls answer PENDING, PENDING, RUNNING,
    // then FINISHED or ERROR. The two checks run in sequence, so with no running polls the call
    // that leaves PENDING lands on the final state at once. Calls with in_countPoll false report
    // the state without moving it.
    void Operation::GetStatus(TGetOperationStatusResp& out_status, bool in_countPoll)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The poll that ends the PENDING answers counts as the first RUNNING one.
        if (TOperationState::PENDING_STATE == m_state && in_countPoll && m_pendingPollsLeft-- <= 0)
        {
            m_state = TOperationState::RUNNING_STATE;
        }
        if (TOperationState::RUNNING_STATE == m_state && in_countPoll && m_runningPollsLeft-- <= 0)
        {
            m_state = m_error ? TOperationState::ERROR_STATE : TOperationState::FINISHED_STATE;
        }
        out_status.__set_operationState(m_state);
        out_status.__set_hasResultSet(m_handle.hasResultSet);
        if (TOperationState::FINISHED_STATE == m_state && !m_handle.hasResultSet)
        {
            out_status.__set_numModifiedRows(m_changedRows);
        }
        if (TOperationState::ERROR_STATE == m_state && m_error)
        {
            out_status.__set_sqlState(m_error->GetSqlState());
            out_status.__set_errorCode(m_error->GetErrorCode());
            out_status.__set_errorMessage(m_error->what());
        }
    }

    // Callers hold m_mutex already; taking it here again would deadlock, as std::mutex is not
    // recursive. The state is tested first, so a cancelled operation, whose cursor is gone, is
    // answered by its state.
    void Operation::RequireFinished(const char* in_what) const
    {
        if (TOperationState::FINISHED_STATE != m_state)
        {
            throw SqlError("HY010", 0, std::string("Cannot ") + in_what + " in state " + to_string(m_state));
        }
        if (!m_cursor || !m_cursor->HasResultSet())
        {
            throw SqlError("24000", 0, std::string("Cannot ") + in_what + ": the operation has no result set");
        }
    }

    void Operation::GetMetadata(TGetResultSetMetadataResp& out_metadata)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        RequireFinished("describe the result");
        TTableSchema schema;
        int position = 1;
        for (const ResultColumn& column : m_cursor->Columns())
        {
            TColumnDesc desc;
            desc.columnName = column.m_name;
            desc.typeDesc = MakeTypeDesc(column.m_type);
            desc.position = position++;
            schema.columns.push_back(std::move(desc));
        }
        out_metadata.__set_schema(schema);
        // Result-file links would be announced here too; results are column sets or Arrow batches.
        if (m_arrowForm.m_isArrow)
        {
            out_metadata.__set_resultFormat(TSparkRowSetType::ARROW_BASED_SET);
            out_metadata.__set_lz4Compressed(m_arrowForm.m_isLz4Compressed);
            return;
        }
        out_metadata.__set_resultFormat(TSparkRowSetType::COLUMN_BASED_SET);
    }

    void Operation::Fetch(TFetchOrientation::type in_orientation, int64_t in_maxRows, int64_t in_maxBytes,
                          TFetchResultsResp& out_results)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        RequireFinished("fetch results");
        if (TFetchOrientation::FETCH_FIRST == in_orientation)
        {
            m_cursor->Rewind();
        }
        else if (TFetchOrientation::FETCH_NEXT != in_orientation)
        {
            throw SqlError("HY106", 0, "Fetch orientation " + to_string(in_orientation) + " is not supported");
        }
        // Set by hand because the builder fills results in place, without the setter that marks
        // the optional field as present; Thrift would otherwise leave it out of the reply.
        out_results.__isset.results = true;
        out_results.__set_hasMoreRows(
            m_arrowForm.m_isArrow
                ? BuildArrowRowSet(*m_cursor, in_maxRows, in_maxBytes, m_arrowForm, out_results.results)
                : BuildColumnRowSet(*m_cursor, in_maxRows, in_maxBytes, out_results.results));
    }

    void Operation::Cancel()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Operations that have finished, failed or been cancelled keep their state, so finished
        // rows can still be fetched.
        if (TOperationState::RUNNING_STATE == m_state || TOperationState::PENDING_STATE == m_state ||
            TOperationState::INITIALIZED_STATE == m_state)
        {
            m_state = TOperationState::CANCELED_STATE;
            m_cursor.reset();
        }
    }
}
}
