// The backend client's row fetching: one block at a time from the direct results or
// FetchResults, the cursor's absolute offset, and resuming after a lost connection by
// repositioning the server's cursor. Failures travel in the buffer and are raised later on the
// application's thread.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"
#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroStragglerManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClientHelpers.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Protocol/FetchReplyReader.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

using namespace Talvo::Support;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
using namespace ClientHelpers;

namespace
{

    // Any of the SPARK_CLI_SERVICE_PROTOCOL versions.
    bool IsSparkProtocol(talvo_int32 in_version)
    {
        // Where this is false, hasMoreRows in a reply is not consulted: GetRowSetInformation then
        // judges by the block itself, and FetchFromServer does not skip empty blocks.
        return in_version > 0xA500;
    }

    // Empty blocks in a row after which a fill that nobody can cancel gives up.
    constexpr talvo_uint32 MAX_EMPTY_BLOCKS_UNCANCELLABLE = 100;

    // Relies on the order of the status codes: the two success codes come first, then still
    // executing, error and invalid handle. A reply that says "still executing" therefore counts as
    // a failure of a fetch.
    bool IsFailed(const hs2::TStatus& in_status)
    {
        return in_status.statusCode >= hs2::TStatusCode::STILL_EXECUTING_STATUS;
    }

    // Writes a failure found by the driver into the reply's status, where IsFailed and
    // ThrowOnFetchFailure treat it like one sent by the server.
    void SetFetchErrorStatus(hs2::TStatus& io_status, const char* in_message)
    {
        io_status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
        io_status.__set_errorMessage(in_message);
        io_status.__set_sqlState("HY000");
    }


    // An error made with a literal state keeps it; otherwise the state is derived from the error's
    // key.
    std::string StateText(const ErrorException& in_error)
    {
        return in_error.HasCustomState() ? std::string(in_error.GetCustomState().c_str())
                                         : std::string(SQLState(in_error.GetStateKey()).c_str());
    }

    // Records the exception being handled in the buffer; called from a catch block.
    void RecordFetchFailure(FenroRowSetBuffer& io_buffer)
    {
        hs2::TStatus& status = io_buffer.m_fetchResultsResp.status;
        try
        {
            // Throws the current exception again so that the handlers below can sort it by type.
            // With no exception in flight this would end the process, hence the call from a catch
            // block.
            throw;
        }
        catch (const sasl::SaslExceedRecBufSizeException&)
        {
            // Tested ahead of the transport handler: an oversized reply is a matter of the fetch
            // size, and must not be recorded as a lost connection.
            io_buffer.m_isFetchSizeTooBig = true;
        }
        catch (const ErrorException& e)
        {
            const std::string text = EnglishText(e);
            // A lost link that already arrives as a driver error is marked like a raw transport
            // failure, and then also recorded as an error below.
            if (DIAG_COMM_LINK_FAILURE == e.GetStateKey())
            {
                io_buffer.m_isConnectionError = true;
                io_buffer.m_connErrorMsg = text;
            }
            // The first error stands. A status that already holds an error keeps its text and
            // state, and this exception is not stored beside it.
            if (hs2::TStatusCode::ERROR_STATUS != status.statusCode)
            {
                status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
                status.__set_errorMessage(text);
                status.__set_sqlState(StateText(e));
                // Raised as it is: rebuilt from the status it would read "The server reported
                // error 0: ..." under another key and native error.
                if (io_buffer.m_fetchError.IsNull())
                {
                    io_buffer.m_fetchError.Attach(new ErrorException(e));
                }
            }
        }
        catch (const TTransportException& e)
        {
            // This handler has to stand before the one for TException, the base class, which would
            // otherwise take transport failures too.
            io_buffer.m_isConnectionError = true;
            io_buffer.m_connErrorMsg = e.what();
        }
        catch (const apache::thrift::TException& e)
        {
            // A reply that could not be read leaves nothing usable, whatever the buffer held
            // before.
            if (!IsFailed(status))
            {
                status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
                status.__set_errorMessage(e.what());
                status.__set_sqlState("HY000");
            }
            // Keeps rows of an earlier fill from being read as if they belonged to this reply.
            io_buffer.m_hasRows = false;
        }
        catch (...)
        {
            // Nothing is known about such an exception, so the mark is all that is kept;
            // ThrowOnFetchFailure raises a general fetch error for it.
            io_buffer.m_isGenericFetchError = true;
        }
    }

    FenroHS2AutoQueryExecutionContext* AsHS2OrNull(FenroQueryExecutionContext* in_context)
    {
        // Gives null for a null context as well as for one of another type, so callers need a
        // single test.
        return dynamic_cast<FenroHS2AutoQueryExecutionContext*>(in_context);
    }

    // Rows of a columnar row set: the value count of its first column.
    talvo_uint64 FirstColumnRowCount(const FenroRowSetBuffer& in_buffer)
    {
        const hs2::TRowSet& rowSet = in_buffer.m_fetchResultsResp.results;
        // No column at all: an empty block (a result without columns has nothing to read).
        if (rowSet.columns.empty())
        {
            return 0;
        }
        // The visitor does nothing; what counts is whether a typed member is set at all. A column
        // without one cannot give a row count, and is reported rather than taken for zero rows.
        if (!FenroHS2VisitSetMember(rowSet.columns.front(), [](FenroCType, const auto&) {}))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"HS2ResultColNotSetError")));
        }
        return in_buffer.GetColumnValueCount(0);
    }

    // Moves the cursor past the rows this buffer hands out. A block of 100 rows entered at index
    // 30 adds 70, since the first 30 had been handed out before the cursor was repositioned.
    void UpdateDriverSideStartRowOffset(FenroHS2AutoQueryExecutionContext& io_context,
                                        const FenroRowSetBuffer& in_buffer, ILogger* in_log)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(in_log, LOG_NAMESPACE, LOG_CLASS, "UpdateDriverSideStartRowOffset");
        // The counts are unsigned, so without this test a start index beyond the rows would wrap
        // to a huge step.
        if (in_buffer.m_numRows > in_buffer.m_rowSetBufferStartRowIdx)
        {
            io_context.m_nextRowOffset += in_buffer.m_numRows - in_buffer.m_rowSetBufferStartRowIdx;
        }
    }
}

// Fills the buffer with the next block and moves the cursor. Failures during the fill do not leave
// this method: they are recorded in the buffer and raised by ThrowOnFetchFailure when the rows are
// asked for. A statement that was not executed, or was cancelled, just gives a buffer without
// rows.
void FenroTCLIServiceClient::FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNext");
    FenroHS2AutoQueryExecutionContext* context = AsHS2OrNull(io_context);
    if ((nullptr == context) || !context->m_isExecuted || context->m_cancelFlag.load())
    {
        io_buffer.m_hasRows = false;
        return;
    }
    try
    {
        // The buffer is given the address of the context's own descriptors, so it has to be
        // renewed for the context at hand before the fill.
        io_buffer.SetHS2ResultSetColsMetadata(context->m_metadataResp.IsNull() ? nullptr
                                                                               : &context->m_metadataResp->schema.columns);
        FetchNRowsWithConnRetry(io_buffer, *context);
        const hs2::TFetchResultsResp& reply = io_buffer.m_fetchResultsResp;
        // With a failure or no rows the cursor stays where it is, so m_nextRowOffset keeps naming
        // the first row not handed out. A recorded failure is left as it is for the later raise.
        if (!io_buffer.m_hasRows || io_buffer.m_isGenericFetchError || io_buffer.m_isConnectionError ||
            io_buffer.m_isFetchSizeTooBig || io_buffer.m_isServerError || io_buffer.m_isTokenExpired ||
            IsFailed(reply.status) || !reply.__isset.results)
        {
            return;
        }
        if (!context->m_isSysEnvTable && m_isColumnar && !context->m_currentRowContext.IsNull())
        {
            // Built on the buffer's first block with rows and kept for the following ones.
            if (io_buffer.m_columnPreparers.empty())
            {
                CreateColumnarResultColumnPreparers(io_buffer, *context);
            }
            const size_t columns = context->m_currentRowContext->m_columnCount;
            // Grows the list when needed and does not shrink it, so existing entries are kept.
            if (io_buffer.m_nullBitmapSizes.size() < columns)
            {
                io_buffer.m_nullBitmapSizes.resize(columns, 0);
            }
        }
        // The block's first row handed out is the cursor's row; anything else means the server's
        // offsets cannot be trusted for repositioning.
        const talvo_uint64 reported = static_cast<talvo_uint64>(reply.results.startRowOffset);
        // The cursor must still be the old one here. With 200 rows handed out, a block reported at
        // 200 and entered at 0 fits, and so does one reported at 100 and entered at 100; a report
        // of 0 entered at 0 does not.
        if ((context->m_nextRowOffset != reported + io_buffer.m_rowSetBufferStartRowIdx) ||
            !m_settings->IsCapabilitySet(m_settings->m_serverReportsCorrectStartRowOffset))
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNext",
                            "Driver expects cursor index to be %lld, however server returned startRowOffset as %lld "
                            "with m_rowSetBufferStartRowIdx as %lld.",
                            static_cast<long long>(context->m_nextRowOffset), static_cast<long long>(reported),
                            static_cast<long long>(io_buffer.m_rowSetBufferStartRowIdx));
            // From here on SetFetchFirstOrFetchPrior no longer chooses FETCH_PRIOR, which depends
            // on these offsets.
            m_settings->SetServerReportsIncorrectStartRowOffset();
        }
        // Comes after the comparison above, which needs the offset of this block's first row and
        // not of the next block's.
        UpdateDriverSideStartRowOffset(*context, io_buffer, m_log);
        if (0 != m_fetchResultIdleTimeout)
        {
            m_lastExecutionTime.store(GetCurrentTimeSeconds());
        }
    }
    catch (...)
    {
        RecordFetchFailure(io_buffer);
    }
}

// Performs one fill with recovery. A lost link leads to a reconnect and a repositioned cursor; if
// that fails and no rows were handed out yet, the statement is run again, provided it can safely
// be resent. Exceptions from the fill end up in the buffer. The cursor itself is moved by
// FetchNext, not here.
void FenroTCLIServiceClient::FetchNRowsWithConnRetry(FenroRowSetBuffer& io_buffer,
                                                     FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNRowsWithConnRetry");
    if (!io_context.m_isExecuted)
    {
        return;
    }
    // A fill waits on the server at most the statement's query time-out, as its execution did.
    RpcDeadlineScope deadline(*this, io_context.m_isQueryTimeoutSet ? io_context.m_queryTimeout : 0);
    // The outer block records what finally fails; the inner one deals with the first fill, where a
    // lost link can still be mended.
    try
    {
        bool isReexecutionNeeded = false;
        try
        {
            // The last argument leaves m_nextRowOffset alone: it must keep naming the wanted row
            // while the cursor is being repositioned, and FetchNext compares it before moving it.
            FetchNRowsInternal(io_buffer, io_context.m_fetchReq, false, &io_context, nullptr, false);
        }
        catch (const sasl::SaslExceedRecBufSizeException&)
        {
            // Passed on before the transport handler sees it, because a reconnect would only bring
            // the same oversized reply again.
            throw;
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNRowsWithConnRetry", "TTransportException: %s",
                            e.what());
            // Nobody waits for these rows, and a reconnect to a frozen server would hang: the
            // next statement reconnects instead.
            if (io_context.IsFetchAborted() || io_context.m_cancelFlag.load())
            {
                throw;
            }
            // The deadline is tested before reconnecting, so that a time-out is reported as one
            // and not answered with a new connection.
            if (IsRpcDeadlinePassed())
            {
                ThrowQueryTimeout(&io_context.m_executeResp.operationHandle, &io_context.m_ending);
            }
            Reconnect(e, true);
            // False means that the cursor could not be brought back to the wanted row, with the
            // reason left in the reply's status.
            isReexecutionNeeded = !ContinueFetchAfterReconnectOrAPIRetry(io_buffer, io_context);
            if (isReexecutionNeeded && io_context.m_hasFetchedRows)
            {
                // Rows were handed out, so a new run cannot stand in for the rest of this one:
                // the result went with the connection (Spark ends a connection's sessions, and
                // their operations, when it closes, and then answers "Invalid OperationHandle").
                const hs2::TStatus& status = io_buffer.m_fetchResultsResp.status;
                std::string reason = e.what();
                if (IsFailed(status) && !status.errorMessage.empty())
                {
                    reason += "; the fetch could not be resumed: " + status.errorMessage;
                }
                // Recorded as a lost connection: "FenroConnFailedWithError" (08S01) with the reason.
                throw TTransportException(TTransportException::NOT_OPEN, reason);
            }
            // Remembered for later fills: after a resume in the middle of a result, an invalid
            // handle means that the old session has gone, which the test below relies on.
            io_context.m_isResumedAfterLostLink = io_context.m_hasFetchedRows;
        }
        // Spark ends a lost connection's session, and its operations, some time after the link
        // went: a later fetch of an operation resumed over a new connection then finds it gone.
        const hs2::TStatus& status = io_buffer.m_fetchResultsResp.status;
        if (io_context.m_isResumedAfterLostLink && IsFailed(status) &&
            ((hs2::TStatusCode::INVALID_HANDLE_STATUS == status.statusCode) ||
             (std::string::npos != status.errorMessage.find("Invalid OperationHandle"))))
        {
            throw TTransportException(TTransportException::NOT_OPEN,
                                      "the link was lost, and the result with it: " + status.errorMessage);
        }
        // The reply came from a repeated request, and the server may have advanced its cursor for
        // the first one. With the cursor at 200, a block reported at 300 means that rows 200 to
        // 299 were skipped. The block is kept if its offset fits and the server's offsets are
        // trusted; otherwise the cursor is repositioned.
        if (io_buffer.m_isRetryOccurred)
        {
            io_buffer.m_isRetryOccurred = false;
            const talvo_uint64 reported = static_cast<talvo_uint64>(io_buffer.m_fetchResultsResp.results.startRowOffset);
            if (!((io_context.m_nextRowOffset == reported + io_buffer.m_rowSetBufferStartRowIdx) &&
                  m_settings->IsCapabilitySet(m_settings->m_serverReportsCorrectStartRowOffset)) &&
                !ContinueFetchAfterReconnectOrAPIRetry(io_buffer, io_context))
            {
                // This has an effect only while no rows have been handed out. Later on, the error
                // that the failed repositioning left in the status is what the application gets.
                isReexecutionNeeded = true;
            }
        }
        // A new run may return its rows in another order, so the statement is repeated only before
        // the first rows have gone out.
        if (!io_context.m_hasFetchedRows)
        {
            const bool isSessionLost = IsInvalidSessionHandleError(io_buffer.m_fetchResultsResp.status, *m_settings);
            if (isReexecutionNeeded || isSessionLost)
            {
                // The statement ran: only one that cannot change data is run again.
                ThrowIfUnsafeToResend(io_context);
                if (!isSessionLost)
                {
                    // The abandoned run is closed first, or it would stay open on the server
                    // beside the new one. With the session gone its handle means nothing any more,
                    // so the close is left out.
                    CloseOperationNoThrow(io_context.m_executeResp.operationHandle, *GetBackendCxn(), *m_log);
                }
                // The context has to look unexecuted and stand at row 0 before the new run, whose
                // rows are counted from the beginning.
                io_context.m_isExecuted = false;
                io_context.m_hasFetchedRows = false;
                io_context.m_hasMoreRows = true;
                io_context.m_nextRowOffset = 0;
                ExecuteWithConnRetry(io_context);
                // Drops the failed status of the old reply and the empty mark, which would
                // otherwise be taken for the outcome of the new run.
                io_buffer.m_fetchResultsResp = hs2::TFetchResultsResp();
                io_buffer.m_hasRows = true;
                // This fill has no handler of its own: a link lost again is recorded as the final
                // failure.
                FetchNRowsInternal(io_buffer, io_context.m_fetchReq, false, &io_context, nullptr, false);
            }
        }
        // Set once a fill has come through without an exception, even an empty one. From then on a
        // lost result is reported and the statement is not run again.
        io_context.m_hasFetchedRows = true;
    }
    catch (...)
    {
        RecordFetchFailure(io_buffer);
    }
}

// Gets rows from the server's reply or, for results delivered as links, from downloaded files.
// Without a context there are no links to follow, so one request to the server is the whole fill.
// in_updateOffset is for callers that do not go through FetchNext and so need the cursor moved
// here.
void FenroTCLIServiceClient::FetchNRowsInternal(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& in_request,
                                                bool in_throwOnFailure, FenroHS2AutoQueryExecutionContext* io_context,
                                                hs2::TSparkDirectResults* io_directResults, bool in_updateOffset)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchNRowsInternal");
    io_buffer.m_isUrlBasedSet = false;
    if (nullptr == io_context)
    {
        FetchFromServer(io_buffer, in_request, in_throwOnFailure, nullptr, io_directResults);
        return;
    }
    // While links of an earlier reply are still in use, the server is not asked; the next file of
    // that batch comes first.
    if (!io_context->m_hasResultLinks)
    {
        FetchFromServer(io_buffer, in_request, in_throwOnFailure, io_context, io_directResults);
    }
    // Tested anew, because the call above may have just received the first batch of links.
    if (io_context->m_hasResultLinks)
    {
        // The deadline of the file this fill waits for ends with the fill, however it ends.
        struct DeadlineEnd
        {
            ~DeadlineEnd() { m_downloads.m_deadlineMs.store(0); }
            FenroResultFilesDownloadContext& m_downloads;
        } deadlineEnd{ io_context->m_downloadContext };
        // A true result means that the batch is used up and another reply is needed. The loop ends
        // when a file has filled the buffer, or when the new reply brings no links, in which case
        // its own rows are the fill.
        while (GetNextDownloadedFile(*io_context, io_buffer))
        {
            FetchFromServer(io_buffer, in_request, in_throwOnFailure, io_context, io_directResults);
            if (!io_context->m_hasResultLinks)
            {
                break;
            }
        }
    }
    if (in_updateOffset)
    {
        UpdateDriverSideStartRowOffset(*io_context, io_buffer, m_log);
    }
}

bool FenroTCLIServiceClient::GetNextDownloadedFile(FenroHS2AutoQueryExecutionContext& io_context,
                                                   FenroRowSetBuffer& io_buffer)
{
    FenroResultFileDownloadManager* manager = GetResultFileDownloadManager();
    if (nullptr == manager)
    {
        // The server sent links, but nothing here can follow them; returning quietly would look
        // like the end of the result and lose rows.
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroResultDownloadUnavailable")));
    }
    return manager->GetNextDownloadedFile(io_context, io_buffer);
}

// Brings one reply into the buffer. Rows that came with the execution are used first, then those
// in io_directResults, and only then is the server asked. Empty blocks are skipped where the
// protocol says whether more follow, and result links are moved into the download context.
void FenroTCLIServiceClient::FetchFromServer(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& in_request,
                                             bool in_throwOnFailure, FenroHS2AutoQueryExecutionContext* io_context,
                                             hs2::TSparkDirectResults* io_directResults)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchFromServer");
    const bool isSparkProtocol = IsSparkProtocol(m_protocolVersion);
    hs2::TFetchResultsResp& reply = io_buffer.m_fetchResultsResp;
    const std::string* withheld = (nullptr != io_context) ? io_context->GetWithheldStatementText() : nullptr;
    // A new block is read from its first row; repositioning sets another start afterwards where
    // one is needed.
    io_buffer.m_rowSetBufferStartRowIdx = 0;
    bool isFromDirectResults = false;
    if (nullptr != io_context)
    {
        io_context->m_downloadContext.m_links.clear();
        // Each batch of links is judged against itself.
        io_context->m_stragglerManager->ResetStragglerMitigation();
        if (io_context->m_hasDirectResultSet && (nullptr != io_context->m_directResults))
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchFromServer",
                            "Using TFetchResultsResp from TSparkDirectResults");
            // The swap hands the rows over without copying them, and the cleared flag keeps them
            // from being used a second time.
            std::swap(reply, io_context->m_directResults->resultSet);
            io_context->m_hasDirectResultSet = false;
            isFromDirectResults = true;
        }
        else if (!io_context->m_hasMoreRows)
        {
            // The last reply said that nothing follows, so the end is reported without another
            // request. Direct results are looked at first, since they have not been read yet even
            // if no rows follow them.
            io_buffer.m_hasRows = false;
            return;
        }
    }
    if (!isFromDirectResults && (nullptr != io_directResults) && io_directResults->__isset.resultSet)
    {
        hs2::TFetchResultsResp& direct = io_directResults->resultSet;
        if (direct.__isset.results)
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchFromServer",
                            "Using TFetchResultsResp from TSparkDirectResults");
            std::swap(reply, direct);
            // Marks the rows as taken, while the rest of this structure stays in use as the memory
            // between calls: its hasMoreRows tells the next call whether to ask the server.
            direct.__isset.results = false;
            // Where the reply gives no word on the rest, more rows are assumed; at worst that
            // costs one further request, while the opposite guess would cut the result short.
            direct.__set_hasMoreRows((isSparkProtocol && reply.__isset.hasMoreRows) ? reply.hasMoreRows : true);
            isFromDirectResults = true;
        }
        else if (direct.__isset.hasMoreRows && !direct.hasMoreRows)
        {
            io_buffer.m_hasRows = false;
            return;
        }
    }
    // The server closed the operation when it sent the direct results, so a request for more would
    // meet a handle it no longer knows. Whatever was not in those results does not exist.
    if (!isFromDirectResults && (nullptr != io_directResults) && io_directResults->__isset.closeOperation)
    {
        io_buffer.m_hasRows = false;
        return;
    }
    auto sendFetch = [&]() {
        if (nullptr != io_context)
        {
            // Names the first row wanted, so it is set again for each request; a request without a
            // context has no cursor to name.
            in_request.__set_startRowOffset(static_cast<int64_t>(io_context->m_nextRowOffset));
        }
        // A reply read over an old one would keep fields this one lacks. A buffer read in place
        // keeps its columns' capacity and takes its text into its reply store.
        if (io_buffer.m_isReadInPlace)
        {
            io_buffer.m_replyStore.TakeForReuse(reply);
        }
        else
        {
            reply = hs2::TFetchResultsResp();
        }
        const Protocol::FetchReplyStoreScope storeScope(io_buffer.m_isReadInPlace ? &io_buffer.m_replyStore : nullptr);
        FenroTCLIServiceIf* cxn = GetBackendCxn();
        // Over HTTP, a reply that came after a Retry-After wait is filled in and marked.
        const auto fetch = [&]() {
            try
            {
                cxn->FetchResults(reply, in_request);
            }
            catch (const FenroRetryOccuredException&)
            {
                // The exception is a signal and not a failure. FetchNRowsWithConnRetry reads the
                // mark and checks whether the block is the expected one.
                io_buffer.m_isRetryOccurred = true;
            }
        };
        // With no context there is nothing through which this receive could be cancelled, so the
        // connection is not registered.
        if (nullptr == io_context)
        {
            fetch();
            return;
        }
        // Named for the whole exchange, so that a cancel or a close can shut a receive down that a
        // frozen server would never end.
        if (!io_context->SetFetchCxn(cxn))
        {
            throw TTransportException(TTransportException::INTERRUPTED, "The fetch was aborted.");
        }
        try
        {
            fetch();
        }
        catch (...)
        {
            // Cleared on this path as well as after success; otherwise a later cancel could shut
            // down a connection that is already serving something else.
            io_context->SetFetchCxn(nullptr);
            throw;
        }
        io_context->SetFetchCxn(nullptr);
    };
    if (!isFromDirectResults)
    {
        sendFetch();
    }
    // Callers that pass false read the status themselves, because a failed reply may still be
    // mended by a reconnect or a new session.
    if (in_throwOnFailure)
    {
        FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "FetchResults", *m_log, *m_settings, withheld);
    }
    // Has to run after each reply: the loop below reads m_hasRows, the link row count and the
    // context's flags, which are derived here.
    GetRowSetInformation(io_buffer, io_context, io_directResults);
    // Empty blocks are skipped while the server says more rows follow. A fill nobody can cancel
    // (catalog listings, internal statements) asks a bounded number of times.
    const bool isCancellable = (nullptr != io_context) && (&io_context->m_cancelFlag != &WILL_NOT_CANCEL);
    talvo_uint32 emptyBlocks = 0;
    // An empty block is not the end of the result where the server says that more follows.
    // Returned as it is, it would make the application stop reading too early.
    while (isSparkProtocol && !io_buffer.m_hasRows && !IsFailed(reply.status))
    {
        // A batch of links leaves m_hasRows false although it stands for rows; without this test
        // it would be thrown away as an empty block.
        const bool hasLinkRows = (nullptr != io_context) && (0 != io_context->m_downloadContext.m_totalRowCount);
        // The counter is last in the chain and moves only for a fill nobody can cancel. It lets
        // 100 further requests through, and on the 101st empty block the loop ends with a buffer
        // without rows.
        if (hasLinkRows || !reply.__isset.hasMoreRows || !reply.hasMoreRows ||
            ((nullptr != io_context) && io_context->m_cancelFlag.load()) ||
            (!isCancellable && (++emptyBlocks > MAX_EMPTY_BLOCKS_UNCANCELLABLE)))
        {
            break;
        }
        sendFetch();
        if (in_throwOnFailure)
        {
            FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "FetchResults", *m_log, *m_settings, withheld);
        }
        GetRowSetInformation(io_buffer, io_context, io_directResults);
    }
    // Read before the links are moved out; the flag is needed again at the end of the method.
    const bool hasLinks = reply.results.__isset.resultLinks;
    if ((nullptr != io_context) && hasLinks)
    {
        io_context->m_downloadContext.m_links = std::move(reply.results.resultLinks);
        reply.results.resultLinks.clear();
        // Counted in the new place, since the reply's own list has just been emptied.
        io_context->m_stragglerManager->SetNumUrlsInBatch(io_context->m_downloadContext.m_links.size());
    }
    // In this test mode the remaining blocks of a SELECT are received and dropped, so that the
    // transfer alone can be timed; the application sees an empty result.
    if ((nullptr != io_context) && m_settings->m_isFetchPerformanceBaselineTest &&
        FenroHiveResultSetUtilities::BeginsWithKeyword(io_context->GetStatement(), "SELECT "))
    {
        while (io_context->m_hasMoreRows && !IsFailed(reply.status))
        {
            sendFetch();
            GetRowSetInformation(io_buffer, io_context, nullptr);
        }
        io_buffer.m_hasRows = false;
        io_buffer.m_numRows = 0;
    }
    // With links the buffer holds no rows yet; they come with the downloaded files.
    if (!hasLinks)
    {
        io_buffer.NewRowSetFetched();
    }
}

// Derives from the latest reply how many rows the buffer holds, whether they lie in files, and
// whether more follow. The answer about the rest goes both to the context and to the direct
// results, the two places where FetchFromServer looks before it asks again.
void FenroTCLIServiceClient::GetRowSetInformation(FenroRowSetBuffer& io_buffer,
                                                  FenroHS2AutoQueryExecutionContext* io_context,
                                                  hs2::TSparkDirectResults* io_directResults)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetRowSetInformation");
    const hs2::TFetchResultsResp& reply = io_buffer.m_fetchResultsResp;
    if (nullptr != io_context)
    {
        // Reset before the status is looked at, so that a failed reply does not leave the previous
        // batch's links and row count in force.
        io_context->m_hasResultLinks = false;
        io_context->m_downloadContext.m_totalRowCount = 0;
        if (!io_context->m_metadataResp.IsNull() && io_context->m_metadataResp->__isset.lz4Compressed)
        {
            io_context->m_isLZ4Compressed = io_context->m_metadataResp->lz4Compressed;
        }
    }
    // Nothing is derived from a failed reply: m_numRows and m_hasRows keep their former values, so
    // the status has to be tested before them.
    if (IsFailed(reply.status))
    {
        return;
    }
    const hs2::TRowSet& rowSet = reply.results;
    bool isCounted = false;
    if ((nullptr != io_context) && reply.__isset.results)
    {
        if (rowSet.__isset.arrowBatches)
        {
            if (!io_buffer.CanReadArrowBatches())
            {
                // Arrow results are never asked for until the buffer can decode them.
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                           talvo_wstring(L"FenroArrowResultUnavailable")));
            }
            talvo_uint64 rows = 0;
            for (const hs2::TSparkArrowBatch& batch : rowSet.arrowBatches)
            {
                // Cast to unsigned, a negative count would become a huge number of rows and run
                // the reader past the batch.
                if (batch.rowCount < 0)
                {
                    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                               talvo_wstring(L"FenroGenericRSFetchError")));
                }
                rows += static_cast<talvo_uint64>(batch.rowCount);
            }
            io_buffer.m_numRows = rows;
            io_buffer.m_isLz4Compressed = io_context->m_isLZ4Compressed;
            io_buffer.m_hasRows = (0 != rows);
            isCounted = true;
        }
        else if (rowSet.__isset.resultLinks)
        {
            // The rows are counted for the context only. The buffer stays empty, which leads
            // FetchNRowsInternal to the downloaded files.
            io_context->m_hasResultLinks = true;
            talvo_uint64 rows = 0;
            for (const hs2::TSparkArrowResultLink& link : rowSet.resultLinks)
            {
                // A link without a positive count adds nothing to the total.
                rows += (link.rowCount > 0) ? static_cast<talvo_uint64>(link.rowCount) : 0;
            }
            io_context->m_downloadContext.m_totalRowCount = rows;
            io_buffer.m_numRows = 0;
            io_buffer.m_hasRows = false;
            isCounted = true;
        }
    }
    // Reached for plain row sets and for calls without a context, for which Arrow batches and
    // links are not looked at.
    if (!isCounted)
    {
        io_buffer.m_numRows = m_isColumnar ? FirstColumnRowCount(io_buffer) : rowSet.rows.size();
        io_buffer.m_hasRows = (0 != io_buffer.m_numRows);
    }
    // A reply without hasMoreRows says nothing about the rest; a block with rows may be
    // followed by more.
    const bool isSparkProtocol = IsSparkProtocol(m_protocolVersion);
    // Without the server's word a block of 50 rows means "ask again" and an empty block means the
    // end, so such a result costs one last request that returns nothing.
    const bool hasMoreRows = (isSparkProtocol && reply.__isset.hasMoreRows) ? reply.hasMoreRows : io_buffer.m_hasRows;
    if (nullptr != io_context)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetServerHasMoreRowsInfo");
        io_context->m_hasMoreRows = hasMoreRows;
    }
    if (nullptr != io_directResults)
    {
        // The setter also marks the field as present, which FetchFromServer tests before it trusts
        // the value.
        io_directResults->resultSet.__set_hasMoreRows(hasMoreRows);
    }
}

void FenroTCLIServiceClient::InitializeFetchResultsReq(hs2::TFetchResultsReq& out_request)
{
    out_request.maxRows = m_settings->m_rowsFetchedPerBlock;
    if (m_settings->m_enableArrow)
    {
        // The byte limit is sent for Arrow results alone; otherwise the row count is the only
        // bound on a block.
        out_request.__set_maxBytes(m_settings->m_maxBytesPerFetchReq);
    }
    // Ordinary reading goes forward. Repositioning changes the orientation in a copy of this
    // request.
    out_request.orientation = hs2::TFetchOrientation::FETCH_NEXT;
}

// Brings the server's cursor back to the block that holds m_nextRowOffset, by walking from the
// first block or backwards. True means that the buffer starts at the wanted row, or that the
// result has ended; false leaves a failed status in the buffer. With the cursor at 250 and blocks
// of 100 from FETCH_FIRST, the offsets 0, 100 and 200 are tried, and the last block is entered at
// index 50.
bool FenroTCLIServiceClient::ContinueFetchAfterReconnectOrAPIRetry(FenroRowSetBuffer& io_buffer,
                                                                   FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ContinueFetchAfterReconnectOrAPIRetry");
    hs2::TStatus& status = io_buffer.m_fetchResultsResp.status;
    if (!m_settings->m_isFetchRetryEnabled)
    {
        SetFetchErrorStatus(status, "Unable to continue fetch after reconnect. Fetch retry feature has been disabled.");
        return false;
    }
    // A copy, so that the orientation chosen here does not stay in the request used for later
    // forward fills.
    hs2::TFetchResultsReq request = io_context.m_fetchReq;
    if (SetFetchFirstOrFetchPrior(request, io_buffer, 0 == io_context.m_nextRowOffset))
    {
        return false;
    }
    // Zero means no limit on the number of reconnects.
    const talvo_uint64 limit = m_settings->m_fetchRetryLimit;
    // Together with expected, this holds where the block in the buffer should begin. Until a block
    // has fixed the position it is unknown, and the server's report has to serve instead.
    bool isExpectedKnown = false;
    talvo_uint64 expected = 0;
    talvo_uint64 retries = 0;
    for (;;)
    {
        try
        {
            // Passes false for the offset update: m_nextRowOffset is the target of the search and
            // must not move with the blocks passed over.
            FetchNRowsInternal(io_buffer, request, false, &io_context, nullptr, false);
            const hs2::TFetchOrientation::type orientation = request.orientation;
            if (IsFailed(status))
            {
                // HY106 is the ODBC state for a fetch type out of range: the server does not know
                // this orientation. That is remembered in the settings, so it is not tried again,
                // and the other orientation gets its turn.
                const bool isOutOfRange = ("HY106" == status.sqlState);
                if (isOutOfRange && (hs2::TFetchOrientation::FETCH_FIRST == orientation))
                {
                    m_settings->SetServerNotSupportsFetchFirst();
                    if (SetFetchFirstOrFetchPrior(request, io_buffer, false))
                    {
                        return false;
                    }
                }
                else if (isOutOfRange && (hs2::TFetchOrientation::FETCH_PRIOR == orientation))
                {
                    m_settings->SetServerNotSupportsFetchPrior();
                    if (SetFetchFirstOrFetchPrior(request, io_buffer, true))
                    {
                        return false;
                    }
                }
                else
                {
                    // Another error, such as a lost handle, would meet any orientation alike, so
                    // the search ends with the server's status in the buffer.
                    return false;
                }
            }
            else if (!io_buffer.m_hasRows)
            {
                // No block lies here, so there is nothing to position in; the caller sees a fill
                // without rows.
                return true;
            }
            else
            {
                const talvo_uint64 reported =
                    static_cast<talvo_uint64>(io_buffer.m_fetchResultsResp.results.startRowOffset);
                bool isChosenAgain = false;
                if (hs2::TFetchOrientation::FETCH_FIRST == orientation)
                {
                    // The first block begins at row 0 by definition, which holds even if the
                    // server reports something else.
                    expected = 0;
                    isExpectedKnown = true;
                }
                // Happens after FETCH_PRIOR on a new connection: just the server's report tells
                // where the block lies, so it is used only if its offsets have been correct so
                // far.
                if (!isExpectedKnown)
                {
                    if (!m_settings->IsCapabilitySet(m_settings->m_serverReportsCorrectStartRowOffset))
                    {
                        TALVO_LOG_TRACE(
                            m_log, LOG_NAMESPACE, LOG_CLASS, "ContinueFetchAfterReconnectOrAPIRetry",
                            "The RowSet we just retrieved from the server is not safe to use for                     "
                            "        resuming fetch after reconnect or FetchResults API retry because                "
                            "             the server did not return the correct start-row-offset value for the       "
                            "                      RowSet. Attempting to use FETCH_FIRST to resume fetch from the of "
                            "the                             beginning result set.");
                        if (SetFetchFirstOrFetchPrior(request, io_buffer, true))
                        {
                            return false;
                        }
                        // The block in the buffer is of no use without a position; the loop goes
                        // on with the newly chosen request.
                        isChosenAgain = true;
                    }
                    else
                    {
                        expected = reported;
                        isExpectedKnown = true;
                    }
                }
                else if (expected != reported)
                {
                    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "ContinueFetchAfterReconnectOrAPIRetry",
                                    "Value %lld expected for StartRowOffset for fetch operation but server returned "
                                    "%lld",
                                    static_cast<long long>(expected), static_cast<long long>(reported));
                    m_settings->SetServerReportsIncorrectStartRowOffset();
                    // Walking forward from the first block needs no reports, since the position
                    // follows from counting rows, so a wrong one is merely noted. Going backwards
                    // depends on them, so that search starts over from the beginning.
                    if (hs2::TFetchOrientation::FETCH_PRIOR == orientation)
                    {
                        TALVO_LOG_TRACE(
                            m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchFirstOrFetchPrior",
                            "The server does not report the correct start-row-offset so we can't                     "
                            "        safely use FETCH_PRIOR to resume the fetch operation after reconnect            "
                            "                 or FetchResults API retry. Attempting to fall back to using FETCH_FIRST"
                            "                            continue fetch starting from the first rowset then a series "
                            "of                             FETCH_NEXT requests to 'move' to the correct RowSet.");
                        if (SetFetchFirstOrFetchPrior(request, io_buffer, true))
                        {
                            return false;
                        }
                        isChosenAgain = true;
                    }
                }
                if (!isChosenAgain)
                {
                    const talvo_uint64 cursor = io_context.m_nextRowOffset;
                    if (cursor >= expected)
                    {
                        // The wanted row lies in this block: a cursor at 250 in a block from 200
                        // with 100 rows gives start index 50, and rows 200 to 249 are not handed
                        // out again.
                        if (cursor < expected + io_buffer.m_numRows)
                        {
                            io_buffer.m_rowSetBufferStartRowIdx = cursor - expected;
                            return true;
                        }
                        // The block ends before the wanted row, so the next one is asked for. It
                        // begins where this one ends, and the row count received is added rather
                        // than the size asked for, as blocks can be short.
                        request.orientation = hs2::TFetchOrientation::FETCH_NEXT;
                        expected += io_buffer.m_numRows;
                    }
                    else
                    {
                        // The block begins after the wanted row, which a forward step cannot
                        // reach.
                        if (SetFetchFirstOrFetchPrior(request, io_buffer, false))
                        {
                            return false;
                        }
                        if (hs2::TFetchOrientation::FETCH_PRIOR == request.orientation)
                        {
                            // One step back moves by the block size asked for and stops at row 0:
                            // from 300 with blocks of 100 the next offset expected is 200, and
                            // from 50 it is 0.
                            const talvo_uint64 step = static_cast<talvo_uint64>(std::max<int64_t>(0, request.maxRows));
                            expected = (expected > step) ? expected - step : 0;
                        }
                        else
                        {
                            // FETCH_FIRST was chosen instead; the position is fixed anew when its
                            // block arrives.
                            isExpectedKnown = false;
                        }
                    }
                }
            }
        }
        catch (TTransportException& e)
        {
            // An aborted fill must not wait for a new connection; the exception goes up to be
            // recorded.
            if (io_context.IsFetchAborted() || io_context.m_cancelFlag.load())
            {
                throw;
            }
            Reconnect(e, true);
            if (SetFetchFirstOrFetchPrior(request, io_buffer, false))
            {
                return false;
            }
            ++retries;
            // A position counted on the old connection says nothing about where the new one
            // stands.
            isExpectedKnown = false;
        }
        // Only transport failures count against the limit.
        if ((0 != limit) && (retries >= limit))
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchFirst", "Fetch retry limit \"%llu\" exceeded.",
                            static_cast<unsigned long long>(limit));
            SetFetchErrorStatus(status, "Unable to continue fetch after reconnect. Retry limit exceeded.");
            return false;
        }
    }
}

// Chooses how to look for the lost position. Mind the sense of the result: true means that neither
// orientation can be used and the reason is in the buffer's status, false that the request is
// ready. in_beforeFirstBlock decides only which orientation is preferred; the other is the
// fallback.
bool FenroTCLIServiceClient::SetFetchFirstOrFetchPrior(hs2::TFetchResultsReq& io_request, FenroRowSetBuffer& io_buffer,
                                                       bool in_beforeFirstBlock)
{
    const bool isFirstUsable = m_settings->IsCapabilitySet(m_settings->m_supportsFetchFirst);
    // Going back needs two things: the orientation itself and offsets that can be believed, since
    // the blocks are located by them. FETCH_FIRST can do without the offsets because its position
    // is known.
    const bool isPriorUsable = m_settings->IsCapabilitySet(m_settings->m_supportsFetchPrior) &&
                               m_settings->IsCapabilitySet(m_settings->m_serverReportsCorrectStartRowOffset);
    if (in_beforeFirstBlock)
    {
        TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchFirstOrFetchPrior",
                        "Reconnect occurred before the first RowSet has been consumed. Attempting to use             "
                        "FETCH_FIRST to resume fetch.");
        if (isFirstUsable)
        {
            io_request.orientation = hs2::TFetchOrientation::FETCH_FIRST;
            return false;
        }
        if (isPriorUsable)
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchFirstOrFetchPrior",
                            "FETCH_FIRST is not supported. Attempting to use FETCH_PRIOR to resume fetch.");
            io_request.orientation = hs2::TFetchOrientation::FETCH_PRIOR;
            return false;
        }
    }
    else
    {
        TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchFirstOrFetchPrior",
                        "Reconnect occurred after the first RowSet has been consumed. Attempting to use             "
                        "FETCH_PRIOR to resume fetch.");
        // Tried first in the middle of a result because the wanted block is likely to be near,
        // while a walk from the first block reads everything before it again.
        if (isPriorUsable)
        {
            io_request.orientation = hs2::TFetchOrientation::FETCH_PRIOR;
            return false;
        }
        if (isFirstUsable)
        {
            TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "SetFetchFirstOrFetchPrior",
                            "FETCH_PRIOR is either not supported or not safe to use because server does not          "
                            "       return the correct start-row_offset for each RowSet. Attempting to use FETCH_FIRST "
                            "                to resume fetch.");
            io_request.orientation = hs2::TFetchOrientation::FETCH_FIRST;
            return false;
        }
    }
    SetFetchErrorStatus(io_buffer.m_fetchResultsResp.status,
                        "Unable to continue fetch after reconnect because both FETCH_PRIOR and FETCH_FIRST are either "
                        "not supported or not safe to use as server does not report the correct start-row-offset for "
                        "each RowSet.");
    return true;
}

// Turns what the fill recorded into an exception, and returns quietly if nothing failed. The order
// matters, since one failure can leave several marks: the stored error comes first as the most
// exact, then the flags, and the server's status last.
void FenroTCLIServiceClient::ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, const std::string* in_statementToLog)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "ThrowOnFetchFailure");
    auto raise = [](DiagState in_state, const wchar_t* in_key) {
        TALVO_THROW(ErrorException(in_state, FENRO_ERROR, talvo_wstring(in_key)));
    };
    if (m_settings->m_enableTestStopHeartbeat)
    {
        raise(DIAG_GENERAL_ERROR, L"FenroUncaughtHeartbeatTestFetchError");
    }
    if (!in_buffer.m_fetchError.IsNull())
    {
        // Marked failed, so the result set's move checks the buffer and raises it again.
        in_buffer.m_isGenericFetchError = true;
        // Throws a copy, so the stored error is still there when a later move asks again.
        TALVO_THROW(ErrorException(*in_buffer.m_fetchError));
    }
    if (in_buffer.m_isFetchSizeTooBig)
    {
        raise(DIAG_GENERAL_ERROR, L"FenroFetchSizeTooBig");
    }
    if (in_buffer.m_isGenericFetchError)
    {
        raise(DIAG_GENERAL_ERROR, L"FenroGenericRSFetchError");
    }
    if (in_buffer.m_isConnectionError)
    {
        TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, talvo_wstring(L"FenroConnFailedWithError"),
                                   std::vector<talvo_wstring>{ Wide(in_buffer.m_connErrorMsg) }));
    }
    const hs2::TStatus& status = in_buffer.m_fetchResultsResp.status;
    // Tested before the plain status, which would report an expired token as an ordinary server
    // error.
    if (in_buffer.m_isTokenExpired)
    {
        // The state as the server gave it only when it can stand as an SQLSTATE.
        const std::string state =
            FenroTCLIServiceUtils::IsWellFormedSqlState(status.sqlState) ? status.sqlState : std::string("HY000");
        TALVO_THROW(ErrorException(SQLState(state), FENRO_ERROR, talvo_wstring(L"FenroFetchTokenError"),
                                   std::vector<talvo_wstring>{ Wide(status.errorMessage) }));
    }
    if (IsFailed(status))
    {
        // Marks the buffer before the throw, so that later moves find it failed as well.
        in_buffer.m_isGenericFetchError = true;
        try
        {
            FenroTCLIServiceUtils::ThrowOnNotSuccess(status, "FetchResults", *m_log, *m_settings, in_statementToLog);
        }
        catch (const ErrorException& e)
        {
            // Kept, so later moves raise this error again rather than the generic mark.
            in_buffer.m_fetchError.Attach(new ErrorException(e));
            throw;
        }
    }
}

// Closes the server's operation as soon as its last rows have been received, without waiting for
// the statement to be closed. It does nothing while rows or links are outstanding, after a cancel
// or an abort, or if the server closed the operation with its direct results.
void FenroTCLIServiceClient::EndAfterLastRows(FenroQueryExecutionContext* io_context)
{
    FenroHS2AutoQueryExecutionContext* context = AsHS2OrNull(io_context);
    // The exchange stands last on purpose: it is reached only when the other conditions allow the
    // close, and it lets a single caller through. Placed earlier, it would mark the operation
    // closed while rows were still to come.
    if ((nullptr == context) || !context->m_isPolled || context->m_hasDirectCloseOperation ||
        context->m_hasMoreRows || context->m_hasResultLinks || context->m_cancelFlag.load() ||
        context->IsFetchAborted() || context->m_isClosedAfterLastRows.exchange(true))
    {
        return;
    }
    // The handler would only poll a closed operation; the context is not destroyed before the
    // prefetch thread is joined.
    if (DriverSupport::DSHeartbeatHandler* handler = context->m_heartbeatHandler.exchange(nullptr))
    {
        // The exchange above decides who owns the handler: whoever receives the pointer ends it,
        // and the other side, such as ThrowOnFetchFailure, finds null.
        handler->Unregister();
    }
    EndOperationNoThrow(context->m_executeResp.operationHandle, false, true, context->m_backendCxn, m_cxnPool,
                        EndingRoute::LATER, *m_settings, *m_log);
}

// Raises the failure as the buffer overload does, and stops the heartbeat on the way out, since a
// failed result need not be kept alive.
void FenroTCLIServiceClient::ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext* io_context)
{
    try
    {
        ThrowOnFetchFailure(in_buffer, (nullptr != io_context) ? io_context->GetWithheldStatementText() : nullptr);
    }
    catch (...)
    {
        FenroHS2AutoQueryExecutionContext* context = AsHS2OrNull(io_context);
        if (nullptr != context)
        {
            // Destroyed by the stop: the context must not reach it again. The fetch thread may be
            // ending the rows at the same time (a reply it could not read has no rows).
            StopHeartbeat(context->m_heartbeatHandler.exchange(nullptr));
        }
        throw;
    }
}

// Checks the buffer the application is reading. Without a current row or buffer nothing has been
// fetched that could have failed.
void FenroTCLIServiceClient::ThrowOnFetchFailure(FenroQueryExecutionContext& io_context)
{
    if (io_context.m_currentRowContext.IsNull() || (nullptr == io_context.m_currentRowContext->m_currentBuffer))
    {
        return;
    }
    ThrowOnFetchFailure(*io_context.m_currentRowContext->m_currentBuffer, &io_context);
}
// Splits a row of the environment table, which arrives as one "key=value" text in the first cell,
// into its two cells in place. Other results are left alone. A second call on the same row does no
// harm: the first cell then holds no "=", so the value cell is not touched.
void FenroTCLIServiceClient::ParseCurrentRow(FenroQueryExecutionContext& io_context)
{
    if (!io_context.m_isSysEnvTable || io_context.m_currentRowContext.IsNull() ||
        (nullptr == io_context.m_currentRowContext->m_currentBuffer))
    {
        return;
    }
    const FenroResultSetCurrentRowContext& row = *io_context.m_currentRowContext;
    FenroRowSetBuffer& buffer = *row.m_currentBuffer;
    hs2::TRowSet& rowSet = buffer.m_fetchResultsResp.results;
    const size_t index = static_cast<size_t>(row.m_currentRowIdx);
    // The row's text, where the server put it; a row set without it has nothing to split.
    const std::string* text = nullptr;
    if (m_isColumnar)
    {
        // Both cells must exist before either is written, since the halves go back into the same
        // row.
        if ((rowSet.columns.size() < 2) || (index >= rowSet.columns[0].stringVal.values.size()) ||
            (index >= rowSet.columns[1].stringVal.values.size()))
        {
            return;
        }
        text = &rowSet.columns[0].stringVal.values[index];
    }
    else
    {
        if ((index >= rowSet.rows.size()) || (rowSet.rows[index].colVals.size() < 2))
        {
            return;
        }
        text = &rowSet.rows[index].colVals[0].stringVal.value;
    }
    // The key ends at the first "=": keys never hold one, values may (JDBC URLs, options).
    // Cells left over are the text "NULL".
    const size_t cellCount = std::max<size_t>(2, row.m_columnCount);
    std::vector<std::string> cells;
    const size_t equals = text->find('=');
    // For "url=a=b" the key is "url" and the value "a=b". Without any "=" the whole text is the
    // key and the value is left over. The pieces are copies, so the cell that text points to can
    // be overwritten below.
    cells.push_back(text->substr(0, equals));
    if (std::string::npos != equals)
    {
        cells.push_back(text->substr(equals + 1));
    }
    cells.resize(cellCount, "NULL");
    if (m_isColumnar)
    {
        // A null first cell holds no text to split, and its row stays as the server sent it.
        if (buffer.IsColumnarNull(0, rowSet.columns[0].stringVal.nulls))
        {
            return;
        }
        // A left-over value does not replace the second cell, which keeps what the server put
        // there.
        if ("NULL" != cells[1])
        {
            rowSet.columns[1].stringVal.values[index] = cells[1];
        }
        rowSet.columns[0].stringVal.values[index] = cells[0];
        return;
    }
    std::vector<hs2::TColumnValue>& values = rowSet.rows[index].colVals;
    if ("NULL" != cells[1])
    {
        values[1].stringVal.__set_value(cells[1]);
    }
    // Here null is expressed by an unset value, so the text is not stored; the columnar branch
    // keeps nulls in a separate bitmap.
    if ("NULL" == cells[0])
    {
        values[0].stringVal.__isset.value = false;
    }
    else
    {
        values[0].stringVal.__set_value(cells[0]);
    }
}
// Returns the first cell of the first row. If the statement cannot be run, an assumed version is
// returned and a warning logged, so that connecting goes on; a failure while the rows are fetched
// is thrown instead. An empty text means that the server returned no row.
std::string FenroTCLIServiceClient::GetServerVersionViaVersionQuery()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetServerVersionViaVersionQuery");
    static const char* const ASSUMED_VERSION = "2.4.4";
    AutoPtr<FenroQueryExecutionContext> owner(
        CreateQueryExecutionContext("select version()", WILL_NOT_CANCEL, false, nullptr, nullptr));
    FenroHS2AutoQueryExecutionContext& context = AsHS2(*owner);
    try
    {
        ExecuteBase(context);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "GetServerVersionViaVersionQuery",
                          "Server version query failed, the driver will proceed with the server version as %s. Error "
                          "detail: %s",
                          ASSUMED_VERSION, EnglishText(e).c_str());
        return ASSUMED_VERSION;
    }
    AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, *m_settings));
    for (;;)
    {
        // Throws on a failed status and moves the cursor itself, because neither FetchNext nor its
        // recovery is involved here.
        FetchNRowsInternal(*buffer, context.m_fetchReq, true, &context, nullptr, true);
        if (!buffer->m_hasRows)
        {
            return std::string();
        }
        const hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
        const size_t first = static_cast<size_t>(buffer->m_rowSetBufferStartRowIdx);
        // The layout follows the protocol in use, and the bounds are tested before the cell is
        // read. A block that holds rows but no readable first cell leads to another fetch.
        if (m_isColumnar && !rowSet.columns.empty() && (first < rowSet.columns[0].stringVal.values.size()))
        {
            return rowSet.columns[0].stringVal.values[first];
        }
        if (!m_isColumnar && (first < rowSet.rows.size()) && !rowSet.rows[first].colVals.empty())
        {
            return rowSet.rows[first].colVals[0].stringVal.value;
        }
    }
}
}
}
