/*
 * Takes one operation through its states and hands out its result. Status polls drive it:
 * GetStatus counts down the PENDING and RUNNING answers before it shows the final state, and
 * metadata and rows are refused until FINISHED. A held operation gets its cursor later, when
 * SettleLocked finds that its time has come. Fetch moves the one shared cursor and sends column
 * sets, Arrow batches or links to files. Public methods that touch changing state take m_mutex,
 * and the private helpers expect it to be held already.
 */
#include "testserver/protocol/Operation.h"

#include "testserver/protocol/ArrowBatchWriter.h"
#include "testserver/protocol/ArrowRowSetBuilder.h"
#include "testserver/protocol/RowSetBuilder.h"
#include "testserver/storage/SqliteDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
    // Without polls to play out, the operation starts in its final state. That state is computed
    // from m_error because in_error is already moved from by then: members are initialised in the
    // order the class declares them, so m_error must stay declared before m_state.
    Operation::Operation(TOperationHandle in_handle, std::string in_sessionKey, std::unique_ptr<SqliteCursor> in_cursor,
                         std::unique_ptr<SqlError> in_error, int in_runningPolls, ArrowResultForm in_arrowForm,
                         int in_pendingPolls, FetchBehaviour in_fetch)
        : m_handle(std::move(in_handle)),
          m_sessionKey(std::move(in_sessionKey)),
          m_cursor(std::move(in_cursor)),
          m_error(std::move(in_error)),
          m_state(in_pendingPolls > 0   ? TOperationState::PENDING_STATE
                  : in_runningPolls > 0 ? TOperationState::RUNNING_STATE
                                        : (m_error ? TOperationState::ERROR_STATE : TOperationState::FINISHED_STATE)),
          m_runningPollsLeft(in_runningPolls),
          m_pendingPollsLeft(in_pendingPolls),
          m_arrowForm(in_arrowForm),
          m_fetch(in_fetch),
          m_emptyBlocksLeft(in_fetch.m_emptyBlocksBefore)
    {
        if (m_cursor)
        {
            m_changedRows = m_cursor->ChangedRows();
        }
    }

    // Defined here because the header only forward-declares SqliteCursor, and unique_ptr needs the
    // complete type to delete it.
    Operation::~Operation() = default;

    // With 2 pending and 1 running polls the answers are PENDING, PENDING, RUNNING and then the
    // final state; with 0 running polls the third answer is already final. The decrements stand
    // last in their conditions, so a call without in_countPoll uses up nothing.
    void Operation::GetStatus(TGetOperationStatusResp& out_status, bool in_countPoll)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SettleLocked();
        // During a hold no poll is counted; the countdown begins after it.
        if (m_isHeld)
        {
            out_status.__set_operationState(TOperationState::RUNNING_STATE);
            out_status.__set_hasResultSet(m_handle.hasResultSet);
            return;
        }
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
            if (!m_error->GetSqlState().empty())
            {
                out_status.__set_sqlState(m_error->GetSqlState());
            }
            out_status.__set_errorCode(m_error->GetErrorCode());
            out_status.__set_errorMessage(m_error->StatusMessage());
        }
    }

    // Once this returns, m_cursor is not null and has a result set, which its callers rely on. The
    // state is tested first, so a failed or cancelled operation gives HY010 whether or not it
    // still has a cursor.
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
        if (m_arrowForm.m_isStagingOperation)
        {
            out_metadata.__set_isStagingOperation(true);
        }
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
                          TFetchResultsResp& out_results, int64_t in_startRowOffset)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        RequireFinished("fetch results");
        const auto refuse = [&]() {
            throw SqlError("HY106", 0, "Fetch orientation " + to_string(in_orientation) + " is not supported");
        };
        if (TFetchOrientation::FETCH_FIRST == in_orientation)
        {
            if (!m_fetch.m_isFetchFirstSupported)
            {
                refuse();
            }
            m_cursor->Rewind();
        }
        else if (TFetchOrientation::FETCH_PRIOR == in_orientation)
        {
            if (!m_fetch.m_isFetchPriorSupported)
            {
                refuse();
            }
            // Steps back from the start of the last block, not from the cursor. If that block
            // began at row 200, a call for 100 rows seeks to 100; if it began at 50, the target is
            // clamped to 0.
            SeekCursor(*m_cursor, std::max<int64_t>(0, m_lastBlockStart - in_maxRows));
        }
        else if (TFetchOrientation::FETCH_NEXT != in_orientation)
        {
            refuse();
        }
        // Set by hand because the row set is filled in place below and not through __set_results.
        out_results.__isset.results = true;
        if (IsSentAsFiles())
        {
            FetchResultFiles(in_startRowOffset, out_results);
            return;
        }
        const int64_t start = m_cursor->Position();
        // With m_emptyBlocksBefore at 2 the client sees empty, empty, rows, empty, empty, rows.
        // The cursor and m_lastBlockStart stay put during the empty blocks. Without the HasRow
        // test, an empty block at the end would announce rows that do not exist.
        if (!m_arrowForm.m_isArrow && m_emptyBlocksLeft > 0 && m_cursor->HasRow())
        {
            --m_emptyBlocksLeft;
            out_results.results = MakeEmptyRowSet(*m_cursor, start + m_fetch.m_startRowOffsetError);
            if (!m_fetch.m_isHasMoreRowsOmitted)
            {
                out_results.__set_hasMoreRows(true);
            }
            return;
        }
        m_emptyBlocksLeft = m_fetch.m_emptyBlocksBefore;
        m_lastBlockStart = start;
        const bool hasMoreRows =
            m_arrowForm.m_isArrow
                ? BuildArrowRowSet(*m_cursor, in_maxRows, in_maxBytes, m_arrowForm, out_results.results)
                : BuildColumnRowSet(*m_cursor, in_maxRows, in_maxBytes, out_results.results);
        if (!m_arrowForm.m_isArrow)
        {
            TRowSet& rowSet = out_results.results;
            rowSet.startRowOffset += m_fetch.m_startRowOffsetError;
            // Malform is applied to blocks that hold rows and columns, and before ToRowBased,
            // while the data is still in columns.
            if (m_cursor->Position() > start && !rowSet.columns.empty())
            {
                Malform(m_fetch.m_malformation, rowSet);
            }
            if (m_fetch.m_isRowBased)
            {
                ToRowBased(m_fetch, rowSet);
            }
        }
        if (!m_fetch.m_isHasMoreRowsOmitted)
        {
            out_results.__set_hasMoreRows(hasMoreRows);
        }
    }

    // Builds up to m_minRows rows into a row set that is thrown away, then seeks back so that the
    // real fetch starts at the same row. With m_minRows at 1000, 1000 rows give files and 999 go
    // in-line. The answer is kept, because near the end fewer rows remain and a new probe could
    // change the form halfway through a result.
    bool Operation::IsSentAsFiles()
    {
        if (-1 == m_isSentAsFiles)
        {
            m_isSentAsFiles = 0;
            if (m_arrowForm.m_isResultFiles && m_cursor)
            {
                const int64_t start = m_cursor->Position();
                TRowSet probe;
                BuildColumnRowSet(*m_cursor, m_arrowForm.m_resultFiles.m_minRows, 0, probe);
                m_isSentAsFiles = (m_cursor->Position() - start >= m_arrowForm.m_resultFiles.m_minRows) ? 1 : 0;
                SeekCursor(*m_cursor, start);
            }
        }
        return 1 == m_isSentAsFiles;
    }

    // With 250 rows, 100 rows per file and 2 links per batch, the first call links the files
    // starting at rows 0 and 100 and reports more; the second links the one at row 200, with 50
    // rows, and reports the end.
    void Operation::FetchResultFiles(int64_t in_startRowOffset, TFetchResultsResp& out_results)
    {
        const ResultFileConfig& config = m_arrowForm.m_resultFiles;
        // The client asks again from the first row it still needs when a link expired.
        if ((0 <= in_startRowOffset) && (in_startRowOffset < m_cursor->Position()))
        {
            SeekCursor(*m_cursor, in_startRowOffset);
        }
        TRowSet& rowSet = out_results.results;
        rowSet = TRowSet();
        rowSet.startRowOffset = m_cursor->Position();
        rowSet.__isset.resultLinks = true;
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
        // Counts batches, not links: the first m_expiredBatches batches get an expiry one second
        // in the past.
        const bool isExpired = m_resultFileBatches++ < config.m_expiredBatches;
        bool hasMore = m_cursor->HasRow();
        for (int64_t i = 0; hasMore && (i < config.m_linksPerBatch); ++i)
        {
            TRowSet columns;
            const int64_t first = m_cursor->Position();
            hasMore = BuildColumnRowSet(*m_cursor, config.m_rowsPerFile, 0, columns);
            const int64_t rows = m_cursor->Position() - first;
            if (0 == rows)
            {
                break;
            }
            // Schema, one batch and the end mark make each file a complete Arrow stream that can
            // be read without the others.
            std::string file = WriteArrowSchemaMessage(m_cursor->Columns()) +
                WriteArrowBatchMessage(m_cursor->Columns(), columns, 0, rows) + ArrowEndOfStream();
            TSparkArrowResultLink link;
            // Taken before compression, so for an LZ4 file this is the unpacked size.
            link.bytesNum = static_cast<int64_t>(file.size());
            if (m_arrowForm.m_isLz4Compressed)
            {
                file = CompressLz4Frame(file);
            }
            std::string name;
            for (const unsigned char c : m_handle.operationId.guid)
            {
                char hex[3];
                std::snprintf(hex, sizeof(hex), "%02x", c);
                name += hex;
            }
            // The first row tells the files of one operation apart; asking again from the same row
            // reuses the name and overwrites the file.
            name += "-" + std::to_string(first);
            std::ofstream(config.m_folder + "/" + name, std::ios::binary) << file;
            link.fileLink = config.m_urlBase + name + (config.m_linkQuery.empty() ? "" : "?" + config.m_linkQuery);
            link.expiryTime = isExpired ? now - 1000 : now + config.m_linkLifetimeMs;
            link.startRowOffset = first;
            link.rowCount = rows;
            rowSet.resultLinks.push_back(std::move(link));
        }
        out_results.__set_hasMoreRows(hasMore);
    }

    bool Operation::ReleaseRead()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cursor && m_cursor->ReleaseRead();
    }

    // Overrides the state the constructor chose, even a final one. With an empty in_run, the
    // cursor or error given at construction stays the outcome.
    void Operation::HoldUntil(std::chrono::steady_clock::time_point in_until,
                              std::function<std::unique_ptr<SqliteCursor>()> in_run)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isHeld = true;
        m_state = TOperationState::RUNNING_STATE;
        m_heldUntil = in_until;
        m_heldRun = std::move(in_run);
    }

    // GetStatus already holds m_mutex, which is not recursive, so it has to call SettleLocked and
    // not this method.
    void Operation::Settle()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SettleLocked();
    }

    // Runs the held statement at most once and under m_mutex, so other calls on the operation wait
    // for it, and the statement must not call back into them. On success the state stays RUNNING
    // until a counted status poll moves it to FINISHED; an SqlError makes it ERROR at once.
    void Operation::SettleLocked()
    {
        if (!m_isHeld || (std::chrono::steady_clock::now() < m_heldUntil))
        {
            return;
        }
        m_isHeld = false;
        if (!m_heldRun || (TOperationState::CANCELED_STATE == m_state))
        {
            return;
        }
        try
        {
            m_cursor = m_heldRun();
            m_changedRows = m_cursor ? m_cursor->ChangedRows() : 0;
        }
        catch (const SqlError& e)
        {
            m_error = std::make_unique<SqlError>(e);
            m_state = TOperationState::ERROR_STATE;
        }
        m_heldRun = nullptr;
    }

    // Ending the hold matters for the status too: GetStatus tests m_isHeld before the state and
    // would go on answering RUNNING. A finished operation also keeps its cursor, so its rows can
    // still be fetched.
    void Operation::Cancel()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A held statement never runs.
        m_isHeld = false;
        m_heldRun = nullptr;
        if (TOperationState::RUNNING_STATE == m_state || TOperationState::PENDING_STATE == m_state ||
            TOperationState::INITIALIZED_STATE == m_state)
        {
            m_state = TOperationState::CANCELED_STATE;
            m_cursor.reset();
        }
    }
}
}
