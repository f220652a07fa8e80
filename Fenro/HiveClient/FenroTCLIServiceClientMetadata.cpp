// What the catalog operations of the HiveServer2 client share: polling, direct results, the
// synthetic-catalog guards, whole string columns and the retry-and-error envelope.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

using namespace Talvo::Support;
using namespace Talvo::Fenro::CatalogSupport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // Holds the steps that catalog operations have in common. RunCatalogCall wraps a call with a
    // deadline, a reconnect, a new session and the mapping of errors. CheckDirectResults notes in
    // the context what the server sent along with its reply, and PollOperation waits for a running
    // operation within the effective query timeout. FetchEntireStringColumns then reads text
    // columns block by block through FetchCatalogBlock, and a result with missing values raises an
    // error instead of giving a short list. The guards throw when a catalog name does not suit the
    // server or the current catalog.
    [[noreturn]] void ThrowIncomplete(const std::string& in_detail)
    {
        ThrowError(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroCatalogResultIncomplete", { in_detail });
    }
}

void FenroTCLIServiceClient::SetStatementLimits(const FenroStatementLimits& in_limits)
{
    // The limits are kept by value. Until the flag below is set, GetEffectiveQueryTimeout ignores
    // them and CreateInternalContext passes null in their place.
    m_statementLimits = in_limits;
    m_hasStatementLimits = true;
}

// The override wins over the statement's timeout, which wins over the default. With default 0,
// statement 30 and override 10 the result is 10, but 30 as long as the connection is not yet
// established.
talvo_uint64 FenroTCLIServiceClient::GetEffectiveQueryTimeout() const
{
    talvo_uint64 timeout = (m_hasStatementLimits && m_statementLimits.m_isQueryTimeoutSet)
                               ? m_statementLimits.m_queryTimeout
                               : m_settings->m_defaultQueryTimeout;
    // An override of 0 also replaces the statement's value, and PollOperation reads 0 as no limit.
    if (m_settings->m_isConnectionEstablished && m_settings->m_isQueryTimeoutOverrideSet)
    {
        timeout = m_settings->m_queryTimeoutOverride;
    }
    return timeout;
}

bool FenroTCLIServiceClient::IsDirectResultsInUse()
{
    return m_sessionManager->IsDirectResultsInUse();
}

FenroHS2AutoQueryExecutionContext* FenroTCLIServiceClient::CreateInternalContext(const std::string& in_statement)
{
    // The caller owns the new context and should hold it in an AutoPtr at once, as GetFunctions
    // does.
    return new FenroHS2AutoQueryExecutionContext(m_backendCxn, *m_settings, in_statement, WILL_NOT_CANCEL, *m_log,
                                                 m_hasStatementLimits ? &m_statementLimits : nullptr, false, nullptr);
}

// Repeats GetOperationStatus until the operation stops running or a poll itself fails. io_poll is
// input as well: a final state passed in means no request is sent. A failed poll is not raised
// here, so the caller has to check io_poll.status. With a null in_context no cancel check is made.
void FenroTCLIServiceClient::PollOperation(const hs2::TOperationHandle& in_handle,
                                           hs2::TGetOperationStatusResp& io_poll,
                                           const FenroHS2AutoQueryExecutionContext* in_context)
{
    hs2::TGetOperationStatusReq request;
    request.operationHandle = in_handle;
    // A catalog operation the server keeps running would otherwise hold the statement for ever.
    const talvo_uint64 timeout = GetEffectiveQueryTimeout();
    const talvo_int64 start = (0 != timeout) ? GetCurrentTimeSeconds() : 0;
    for (talvo_uint32 polls = 0; IsRunning(io_poll.operationState) && IsSuccess(io_poll.status); ++polls)
    {
        if (nullptr != in_context)
        {
            CheckCancel(*in_context, &in_handle);
        }
        // The comparison is strict: with a timeout of 30 an elapsed 30 seconds still polls and 31
        // throws. The deadline of the surrounding RPC scope is checked as well, even when the
        // timeout is 0.
        if (((0 != timeout) && (static_cast<talvo_int64>(timeout) < GetCurrentTimeSeconds() - start)) ||
            IsRpcDeadlinePassed())
        {
            // in_handle is const and ThrowQueryTimeout takes a pointer it could write through, so
            // it gets a copy.
            hs2::TOperationHandle running = in_handle;
            ThrowQueryTimeout(&running);
        }
        // The first poll goes at once, as a statement's does.
        if ((0 != m_settings->m_asyncExecPollInterval) && (0 < polls))
        {
            // The pause is counted from the second poll on: polls is 1 there, which gives
            // GetPollPause an index of 0. An interval of 0 means polling without a pause.
            SleepMilliseconds(GetPollPause(polls - 1, m_settings->m_asyncExecPollInterval));
        }
        GetBackendCxn()->GetOperationStatus(io_poll, request);
    }
}

// Waits for a listing whose reply is already in the context and puts the final status in place of
// the reply's own. It does not throw on a failed status itself; that status is left in m_resp for
// the caller.
template <typename Resp>
void FenroTCLIServiceClient::PollAsyncOpStatus(FenroHS2AutoQueryExecutionContextForMetadata<Resp>& io_context,
                                               const std::string& in_name)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PollAsyncOpStatus");
    // The listings do not take the status their direct results carry, so at least one poll is
    // sent; but an operation the server already closed cannot be polled, and its final status
    // came with the reply.
    hs2::TGetOperationStatusResp poll;
    const Resp& reply = io_context.m_resp;
    // Both parts are needed: closeOperation shows that the handle is gone, and operationStatus
    // supplies the state that ends the polling loop before its first request.
    if (reply.__isset.directResults && reply.directResults.__isset.closeOperation &&
        reply.directResults.__isset.operationStatus)
    {
        poll = reply.directResults.operationStatus;
    }
    PollOperation(io_context.m_resp.operationHandle, poll, nullptr);
    io_context.m_resp.status = poll.status;
    PostRunAsyncProcessing(io_context, io_context.m_resp.operationHandle, poll, io_context.m_resp.status,
                           in_name.c_str());
}

// Records in the context which parts of the result came with the reply, so that later steps can
// use them instead of asking the server. Without direct results the context is left as it was.
template <typename Resp>
void FenroTCLIServiceClient::CheckDirectResults(FenroHS2AutoQueryExecutionContext& io_context, Resp& in_reply)
{
    if (!in_reply.__isset.directResults)
    {
        // With this testing setting on, a reply that lacks direct results is an error; otherwise
        // it is normal and the result is fetched by separate calls.
        if (m_settings->m_isEnableDirectResultsTesting)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroDirectResultRespError")));
        }
        return;
    }
    TALVO_LOG_INFO(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckDirectResults", "Received TSparkDirectResults from the server.");
    hs2::TSparkDirectResults& direct = in_reply.directResults;
    // Points into in_reply and does not copy, so the reply must stay in place, and must not be
    // reset, for as long as the context uses its direct results.
    io_context.m_directResults = &direct;
    io_context.m_hasDirectOperationStatus = direct.__isset.operationStatus;
    io_context.m_hasDirectResultSetMetadata = direct.__isset.resultSetMetadata;
    io_context.m_hasDirectResultSet = direct.__isset.resultSet;
    io_context.m_hasDirectCloseOperation = direct.__isset.closeOperation;
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckCloseOpDirectResult",
                    "getDirectResults.__isset.closeOperation=%s", direct.__isset.closeOperation ? "true" : "false");
    if (direct.__isset.closeOperation)
    {
        // A failed close is logged and nothing more, so the results that came with the same reply
        // remain usable.
        if (!IsSuccess(direct.closeOperation.status))
        {
            TALVO_LOG_WARNING(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckCloseOpDirectResult",
                              "Error occurred while closing operation: %s",
                              direct.closeOperation.status.errorMessage.c_str());
        }
        // The server has already handled the close, so the handle must not send another when it is
        // destroyed. This holds even if the close reported an error.
        io_context.m_operationHandle.m_isCloseOnDestruction = false;
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckDirectResults",
                    "Received: operationStatus=%s, resultSetMetadata=%s, resultSet=%s, closeOperation=%s",
                    direct.__isset.operationStatus ? "true" : "false",
                    direct.__isset.resultSetMetadata ? "true" : "false", direct.__isset.resultSet ? "true" : "false",
                    direct.__isset.closeOperation ? "true" : "false");
}

// These templates are defined in this source file, so a reply type used from another one needs an
// explicit instantiation here, or the program does not link.
template void FenroTCLIServiceClient::PollAsyncOpStatus(
    FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetCatalogsResp>&, const std::string&);
template void FenroTCLIServiceClient::PollAsyncOpStatus(
    FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetSchemasResp>&, const std::string&);
template void FenroTCLIServiceClient::PollAsyncOpStatus(
    FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetTablesResp>&, const std::string&);
template void FenroTCLIServiceClient::PollAsyncOpStatus(
    FenroHS2AutoQueryExecutionContextForMetadata<hs2::TGetColumnsResp>&, const std::string&);
template void FenroTCLIServiceClient::CheckDirectResults(FenroHS2AutoQueryExecutionContext&,
                                                         hs2::TExecuteStatementResp&);
// This instantiation and the next serve the key lookups, whose shared code calls
// CheckDirectResults from another source file.
template void FenroTCLIServiceClient::CheckDirectResults(FenroHS2AutoQueryExecutionContext&,
                                                         hs2::TGetPrimaryKeysResp&);
template void FenroTCLIServiceClient::CheckDirectResults(FenroHS2AutoQueryExecutionContext&,
                                                         hs2::TGetCrossReferenceResp&);

void FenroTCLIServiceClient::ThrowIfSyntheticCatalog(const std::string& in_catalog, const std::string& in_operation,
                                                     const std::string& in_kind)
{
    // The name is compared without regard to case. On a server without catalogs the synthetic name
    // is legitimate, so nothing is thrown.
    if (m_settings->m_isServerSupportsCatalogs && IsEqualCI(in_catalog, FENRO_CATALOG))
    {
        ThrowError(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, L"TEServerSupportsCatalogButSyntheticCatalogUsedError",
                   { in_catalog, in_operation, in_kind });
    }
}

void FenroTCLIServiceClient::ThrowIfSyntheticCatalogUsedWithApiCall(const std::string& in_catalog,
                                                                    const std::string& in_apiName)
{
    // This setting permits the name and so turns the check off, while the one for metadata queries
    // below turns its check on.
    if (!m_settings->m_isSyntheticCatalogAllowedInApiCalls)
    {
        ThrowIfSyntheticCatalog(in_catalog, in_apiName, "API");
    }
}

void FenroTCLIServiceClient::ThrowIfMetadataExpectedFromSyntheticCatalogForMetadataQuery(const std::string& in_catalog,
                                                                                         const std::string& in_query)
{
    if (m_settings->m_isEnableSyntheticCatalogCheckOnMetadataQuery)
    {
        ThrowIfSyntheticCatalog(in_catalog, in_query, "query");
    }
}

void FenroTCLIServiceClient::ThrowIfNotCurrentCatalogForMetadataQuery(const std::string& in_catalog,
                                                                      const std::string& in_currentCatalog)
{
    // With both settings on, asking for "sales" while "main" is current throws, whereas "MAIN"
    // passes because case is ignored.
    if (m_settings->m_isEnableCurrentCatalogCheckOnMetadataQuery && m_settings->m_isServerSupportsCatalogs &&
        !IsEqualCI(in_catalog, in_currentCatalog))
    {
        ThrowError(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, L"TEGetMetadataWithQueryNotFromCurrentCatalogError",
                   { in_catalog, in_currentCatalog });
    }
}

// Fetches the next block and returns whether it holds rows. io_hasMoreRows carries the server's
// answer from one call to the next and must start as true; once it is false, the next call returns
// without a request.
bool FenroTCLIServiceClient::FetchCatalogBlock(FenroRowSetBuffer& io_buffer, hs2::TFetchResultsReq& io_request,
                                               FenroHS2AutoQueryExecutionContext* io_context,
                                               hs2::TSparkDirectResults* io_directResults, bool& io_hasMoreRows)
{
    if (!io_hasMoreRows)
    {
        return false;
    }
    FetchNRowsInternal(io_buffer, io_request, true, io_context, io_directResults, true);
    // Stops the listing here, because going on would give the caller a list with values missing
    // and no sign of it.
    if (io_buffer.m_isGenericFetchError)
    {
        ThrowIncomplete("a row set holds fewer values than its rows need");
    }
    // Once the server has said that no more rows follow, nothing more is asked: without a
    // context or direct results nothing else remembers it.
    const hs2::TFetchResultsResp& reply = io_buffer.m_fetchResultsResp;
    // The server's word counts only if the field is set. A last block of 5 rows with hasMoreRows
    // false still returns true below, and the call after it ends the loop.
    io_hasMoreRows = io_buffer.m_hasRows && !(reply.__isset.hasMoreRows && !reply.hasMoreRows);
    return io_buffer.m_hasRows && (0 != io_buffer.m_numRows);
}

void FenroTCLIServiceClient::FetchEntireStringColumn(FenroAutoCloseTOperationHandle& in_handle, unsigned in_index,
                                                     unsigned in_maxRows, std::vector<std::string>& out_values,
                                                     const ColumnDescs* in_columnDescs,
                                                     FenroHS2AutoQueryExecutionContext* in_context,
                                                     hs2::TSparkDirectResults* in_directResults)
{
    FetchEntireStringColumns(in_handle, std::vector<unsigned>{ in_index }, in_maxRows,
                             std::vector<std::vector<std::string>*>{ &out_values }, in_columnDescs, in_context,
                             in_directResults);
}

// Appends each column in_indexes[i] to *out_values[i], so both vectors must have the same length.
// The targets are not cleared first, and after an exception they may hold the rows of earlier
// blocks; a caller that needs all or nothing should read into a temporary, as GetFunctions does.
void FenroTCLIServiceClient::FetchEntireStringColumns(FenroAutoCloseTOperationHandle& in_handle,
                                                      const std::vector<unsigned>& in_indexes, unsigned in_maxRows,
                                                      const std::vector<std::vector<std::string>*>& out_values,
                                                      const ColumnDescs* in_columnDescs,
                                                      FenroHS2AutoQueryExecutionContext* in_context,
                                                      hs2::TSparkDirectResults* in_directResults)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FetchEntireStringColumns");
    hs2::TFetchResultsReq request;
    InitializeFetchResultsReq(request);
    // The handle is dereferenced without a test, so it must have been set by an executed
    // operation.
    request.operationHandle = *in_handle.m_handle;
    request.maxRows = in_maxRows;
    AutoPtr<FenroRowSetBuffer> buffer(FenroRowSetBuffer::CreateRowSetBuffer(*m_log, *m_settings));
    buffer->SetHS2ResultSetColsMetadata(in_columnDescs);

    bool hasMoreRows = true;
    bool isFilled = FetchCatalogBlock(*buffer, request, in_context, in_directResults, hasMoreRows);
    while (isFilled)
    {
        // A block can consist of several sub pages; each gives a half-open range of rows, from
        // first up to but not including end.
        while (buffer->MoveToNextNonEmptySubPage())
        {
            const hs2::TRowSet& rowSet = buffer->m_fetchResultsResp.results;
            const size_t first = static_cast<size_t>(buffer->m_subPageStartRowIdx);
            const size_t end = static_cast<size_t>(buffer->m_subPageEndRowIdx);
            for (size_t i = 0; i < in_indexes.size(); ++i)
            {
                const unsigned index = in_indexes[i];
                std::vector<std::string>& out = *out_values[i];
                // The layout of the data received counts too: filled columns are read as columns
                // even if the client is not marked columnar.
                if (m_isColumnar || !rowSet.columns.empty())
                {
                    // Checking the size against end keeps the iterators below inside the vector.
                    // With first 2 and end 5, at least 5 values are needed, and values 2, 3 and 4
                    // are copied.
                    if ((index >= rowSet.columns.size()) || !rowSet.columns[index].__isset.stringVal ||
                        (rowSet.columns[index].stringVal.values.size() < end))
                    {
                        ThrowIncomplete("no text column " + std::to_string(index));
                    }
                    const std::vector<std::string>& values = rowSet.columns[index].stringVal.values;
                    out.insert(out.end(), values.begin() + first, values.begin() + end);
                    continue;
                }
                for (size_t row = first; row < end; ++row)
                {
                    const std::vector<hs2::TColumnValue>& cells = rowSet.rows[row].colVals;
                    // Checked for every row, since in this layout each row has its own list of
                    // cells.
                    if (index >= cells.size())
                    {
                        ThrowIncomplete("no text column " + std::to_string(index));
                    }
                    out.push_back(cells[index].stringVal.value);
                }
            }
        }
        isFilled = FetchCatalogBlock(*buffer, request, in_context, in_directResults, hasMoreRows);
    }
}

// in_inner does the actual call and reports through the status it is given. It can run up to three
// times, so it must be repeatable and must read the connection and session anew on each run.
// in_parameter may be null, for a catch-all message without a parameter.
void FenroTCLIServiceClient::RunCatalogCall(const char* in_rpcName, const wchar_t* in_catchAllKey,
                                            const std::string* in_parameter,
                                            const std::function<void(hs2::TStatus&)>& in_inner)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, in_rpcName);
    // Covers all runs of in_inner together, so retries share one time limit.
    RpcDeadlineScope deadline(*this, GetEffectiveQueryTimeout());
    hs2::TStatus status;
    try
    {
        try
        {
            in_inner(status);
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, in_rpcName, "TTransportException: %s", e.what());
            // Once the deadline has passed, a reconnect and second run would only exceed it
            // further, so the timeout is raised at once.
            if (IsRpcDeadlinePassed())
            {
                ThrowQueryTimeout(nullptr);
            }
            Reconnect(e, true);
            // Cleared before the repeat so that a status left by the failed run cannot be taken
            // for the new result.
            status = hs2::TStatus();
            in_inner(status);
        }
        // Also reached after a reconnect, so one call can go through both kinds of retry. A
        // session rejected again after this falls to the status check below.
        if (IsInvalidSessionHandleError(status, *m_settings))
        {
            FenroTCLIServiceIf* cxn = GetBackendCxn();
            hs2::TSessionHandle session = m_sessionManager->GetSession(*cxn);
            m_sessionManager->OpenNewSession(session, *cxn, GetWarningTarget());
            status = hs2::TStatus();
            in_inner(status);
        }
        FenroTCLIServiceUtils::ThrowOnNotSuccess(status, in_rpcName, *m_log, *m_settings);
    }
    catch (...)
    {
        // Must run before the rethrow: a call cut off by the deadline would otherwise be reported
        // as a connection or catch-all error.
        ThrowQueryTimeoutIfCut(nullptr, nullptr);
        if (nullptr != in_parameter)
        {
            RethrowAsDriverError(in_catchAllKey, { *in_parameter });
        }
        RethrowAsDriverError(in_catchAllKey, {});
    }
}
}
}
