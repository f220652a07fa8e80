// Primary and foreign keys, the function list and server-side properties of the HiveServer2
// client.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroHS2AutoQueryExecutionContextForMetadata.h"
#include "Fenro/HiveClient/FenroResultSetSchema.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <thrift/TApplicationException.h>

#include <algorithm>

using namespace Talvo::Support;
using namespace Talvo::Fenro::CatalogSupport;
using apache::thrift::TApplicationException;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // Asks the server for primary keys, foreign keys, the names of its functions and single
    // property values. Both key lookups turn their restrictions into a request and pass it to
    // GetKeys, which sends it, retries after a lost connection or a rejected session, and returns
    // an execution context ready for fetching. The other two run a statement through an internal
    // context and read one text column of its result. Function names stay cached on the client
    // after the first complete read, while a property is asked for anew on every call.
    const char* const FENRO_HQL_SHOW_FUNCTIONS = "SHOW FUNCTIONS";

    /// A server without the RPC answers "unknown method": the caller turns that into a warning.
    [[noreturn]] void ThrowTApplicationException(const TApplicationException& in_error, const std::string& in_apiName)
    {
        // The unknown-method reply becomes a driver error that carries the RPC's name and the
        // error's own text.
        if (TApplicationException::UNKNOWN_METHOD == in_error.getType())
        {
            ThrowError(DIAG_GENERAL_ERROR, FENRO_ERROR, L"FenroUnknownThriftClientAPI", { in_apiName, in_error.what() });
        }
        // Other application errors go on under their own type for the outer handler of GetKeys.
        // They are not transport errors, so they do not set off its reconnect.
        throw TApplicationException(in_error);
    }

    /// Calls in_set with restriction in_index when it is there and not NULL.
    template <typename Set>
    void SetRestriction(const std::vector<Variant>& in_restrictions, size_t in_index, Set&& in_set)
    {
        // The range test comes first because the list may be shorter than the request has names.
        // With { NULL, "sales", "orders" }, GetPrimaryKeys leaves catalogName unset and sets the
        // other two.
        if ((in_index < in_restrictions.size()) && !in_restrictions[in_index].GetWStringValue().IsNull())
        {
            in_set(ToUtf8(in_restrictions[in_index].GetWStringValue()));
        }
    }

}

// Makes the context of a received reply ready to fetch: waits for an asynchronous operation,
// checks the status, reads the server's schema, then installs in_columns and the data retrievers.
// The reply must be the final one, since CheckDirectResults keeps a pointer into it.
template <typename Resp>
void FenroTCLIServiceClient::InitializeExecutionContextForPrimaryKeysForeignKeys(
    FenroHS2AutoQueryExecutionContextForMetadata<Resp>& io_context, DSI::IColumns& in_columns,
    const std::string& in_name, bool in_isRunAsync)
{
    Resp& reply = io_context.m_resp;
    CheckDirectResults(io_context, reply);
    // A refused request has no operation to wait for; it goes straight to the status check below,
    // which raises the error.
    if (in_isRunAsync && IsSuccess(reply.status))
    {
        // A fresh poll counts as still running, so PollOperation sends at least one request for
        // it. With a finished status taken from the reply it returns without sending any.
        hs2::TGetOperationStatusResp poll;
        if (io_context.m_hasDirectOperationStatus)
        {
            // A final status that came with the reply saves every GetOperationStatus.
            poll = std::move(io_context.m_directResults->operationStatus);
            TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeExecutionContextForPrimaryKeysForeignKeys",
                            "DirectResults operationStatus: %s",
                            (hs2::TOperationState::FINISHED_STATE == poll.operationState) ? "Finished"
                                                                                          : "Not finished");
        }
        PollOperation(reply.operationHandle, poll, &io_context);
        // From here the outcome of the operation counts, not the earlier acceptance of the
        // request, so the check below also sees a failure met while polling.
        reply.status = poll.status;
        PostRunAsyncProcessing(io_context, reply.operationHandle, poll, reply.status, in_name.c_str());
    }
    FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, in_name.c_str(), *m_log, *m_settings);
    // Set after the status check, so that a failed request does not leave its context marked as
    // executed.
    io_context.m_isExecuted = true;
    io_context.m_fetchReq.operationHandle = reply.operationHandle;
    io_context.m_metadataReq.operationHandle = reply.operationHandle;

    io_context.m_metadataResp.Attach(new hs2::TGetResultSetMetadataResp());
    GetHiveResultSetSchemaWithProtocolShortCut(
        io_context.m_metadataReq, *io_context.m_metadataResp,
        io_context.m_hasDirectResultSetMetadata ? io_context.m_directResults : nullptr);
    FenroTCLIServiceUtils::ThrowOnNotSuccess(io_context.m_metadataResp->status, "GetResultSetMetadata", *m_log,
                                             *m_settings);
    LogHiveResultSetSchema(io_context.m_metadataResp->schema);

    // The result reports the columns the catalog function defines, not the server's names.
    _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
    // m_ownedColumns keeps the column objects alive and m_currentColumns merely points at them, so
    // whoever replaces the owner must set both.
    schema.m_ownedColumns =
        FenroHiveResultSetUtilities::CreateResultSetColumns(in_columns, *m_settings, m_log, false, nullptr);
    schema.m_currentColumns = schema.m_ownedColumns.Get();
    schema.m_isRetrieved = true;
    PrepareExecutionContextAfterExection(io_context);
    if (m_isColumnar)
    {
        CreateColumnarDataRetrievers(io_context);
    }
    else
    {
        CreateRowBasedDataRetrievers(io_context);
    }
}

// The request can go out up to three times: at first, after a reconnect and after a new session.
// in_rpcName appears in status and unknown-method errors, in_callerName in the log and the
// catch-all error; they differ for foreign keys, where GetForeignKeys calls GetCrossReference. The
// caller owns the returned context.
template <typename Req, typename Resp>
FenroQueryExecutionContext* FenroTCLIServiceClient::GetKeys(Req& io_request,
                                                            void (hs2::TCLIServiceIf::*in_rpc)(Resp&, const Req&),
                                                            const char* in_rpcName, const char* in_callerName,
                                                            const char* in_directMessage, DSI::IColumns& in_columns)
{
    // One scope spans the first send, both retries and the polling, so a retry does not start the
    // time limit over.
    RpcDeadlineScope deadline(*this, GetEffectiveQueryTimeout());
    try
    {
        // Keys follow asynchronous execution, not asynchronous metadata.
        const bool isAsync = m_settings->m_useAsyncExec;
        if (isAsync)
        {
            io_request.__set_runAsync(true);
        }
        SetDirectResults(io_request, IsDirectResultsInUse(), m_settings->m_rowsFetchedPerBlock, m_log,
                         in_directMessage);
        AutoPtr<FenroHS2AutoQueryExecutionContextForMetadata<Resp>> context(
            new FenroHS2AutoQueryExecutionContextForMetadata<Resp>(m_backendCxn, *m_settings, std::string(),
                                                                   WILL_NOT_CANCEL, *m_log));
        Resp& reply = context->m_resp;
        // The reply is cleared first so that no field of a failed attempt, such as its direct
        // results, survives into the next. The connection is looked up on every send, so a retry
        // uses the one in place after Reconnect.
        auto send = [&]() {
            reply = Resp();
            try
            {
                (GetBackendCxn()->*in_rpc)(reply, io_request);
            }
            catch (const TApplicationException& e)
            {
                ThrowTApplicationException(e, in_rpcName);
            }
        };
        io_request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
        try
        {
            send();
        }
        catch (TTransportException& e)
        {
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, in_callerName, "TTransportException: %s", e.what());
            // The request still holds the session handle from before the failure, so it is read
            // again once the connection is back. A transport error in this second send goes to the
            // outer handler.
            Reconnect(e, true);
            io_request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
            send();
        }
        // A rejected session arrives as a status and not as an exception, hence a retry of its
        // own. OpenNewSession gets the rejected handle; the request then takes the current one
        // before it is sent again.
        if (IsInvalidSessionHandleError(reply.status, *m_settings))
        {
            m_sessionManager->OpenNewSession(io_request.sessionHandle, *GetBackendCxn(), GetWarningTarget());
            io_request.sessionHandle = m_sessionManager->GetSession(*GetBackendCxn());
            send();
        }
        // Must follow the last send: another one would reset the reply that the context's direct
        // results point into.
        InitializeExecutionContextForPrimaryKeysForeignKeys(*context, in_columns, in_rpcName, isAsync);
        return context.Detach();
    }
    catch (...)
    {
        // Comes before the general handler so that a call cut off by the deadline is reported as a
        // timeout, not as the error it surfaced as.
        ThrowQueryTimeoutIfCut(nullptr, nullptr);
        RethrowAsDriverError(L"FenroClientUnknownError", { in_callerName });
    }
}

FenroQueryExecutionContext* FenroTCLIServiceClient::GetPrimaryKeys(const std::vector<Variant>& in_restrictions,
                                                                   DSI::IColumns& in_columns)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetPrimaryKeys");
    hs2::TGetPrimaryKeysReq request;
    SetRestriction(in_restrictions, 0, [&](const std::string& v) { request.__set_catalogName(v); });
    SetRestriction(in_restrictions, 1, [&](const std::string& v) { request.__set_schemaName(v); });
    SetRestriction(in_restrictions, 2, [&](const std::string& v) { request.__set_tableName(v); });
    return GetKeys(request, &hs2::TCLIServiceIf::GetPrimaryKeys, "GetPrimaryKeys", "GetPrimaryKeys",
                   "Setting the getDirectResults field in TGetPrimaryKeysReq", in_columns);
}

// Entries 0 to 2 name the parent table and 3 to 5 the foreign one. A list of three entries
// therefore narrows the request by the parent alone.
FenroQueryExecutionContext* FenroTCLIServiceClient::GetForeignKeys(const std::vector<Variant>& in_restrictions,
                                                                   DSI::IColumns& in_columns)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetForeignKeys");
    hs2::TGetCrossReferenceReq request;
    SetRestriction(in_restrictions, 0, [&](const std::string& v) { request.__set_parentCatalogName(v); });
    SetRestriction(in_restrictions, 1, [&](const std::string& v) { request.__set_parentSchemaName(v); });
    SetRestriction(in_restrictions, 2, [&](const std::string& v) { request.__set_parentTableName(v); });
    SetRestriction(in_restrictions, 3, [&](const std::string& v) { request.__set_foreignCatalogName(v); });
    SetRestriction(in_restrictions, 4, [&](const std::string& v) { request.__set_foreignSchemaName(v); });
    SetRestriction(in_restrictions, 5, [&](const std::string& v) { request.__set_foreignTableName(v); });
    return GetKeys(request, &hs2::TCLIServiceIf::GetCrossReference, "GetCrossReference", "GetForeignKeys",
                   "Setting the getDirectResults field in TGetCrossReferenceReq", in_columns);
}

// The returned list belongs to the client and must not be freed. A flag marks it as read, not its
// size, so an empty listing is cached too.
const std::vector<std::string>* FenroTCLIServiceClient::GetFunctions()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetFunctions");
    if (m_hasFunctionNames)
    {
        return &m_functionNames;
    }
    try
    {
        AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext(FENRO_HQL_SHOW_FUNCTIONS));
        ExecuteWithConnRetry(*context);
        FenroTCLIServiceUtils::ThrowOnNotSuccess(context->m_executeResp.status, "GetFunctions", *m_log, *m_settings);
        ColumnDescs& descs = RetrieveAndCacheResultSetMetadata(
            context->m_executeResp.operationHandle, m_catalogColumnDescs.m_showFunctions,
            context->m_hasDirectResultSetMetadata ? context->m_directResults : nullptr);
        // Read aside first: a listing that fails half-way must not leave a partial list behind.
        std::vector<std::string> names;
        FetchEntireStringColumn(context->m_operationHandle, 0,
                                static_cast<unsigned>(m_settings->m_rowsFetchedPerBlock), names, &descs,
                                context.Get(), nullptr);
        // Sorts by byte value, so "Zeta" comes before "abs"; duplicates are kept.
        std::sort(names.begin(), names.end());
        m_functionNames.swap(names);
        // Raised last, so after a failure in any step above the next call runs the statement
        // again.
        m_hasFunctionNames = true;
        return &m_functionNames;
    }
    catch (...)
    {
        RethrowAsDriverError(L"FenroGetFunctionNamesError", {});
    }
}

// Has no handler of its own, unlike GetFunctions: errors of the execution or the fetch reach the
// caller as they are.
std::string FenroTCLIServiceClient::GetServerSideProperty(const std::string& in_key)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetServerSideProperty");
    AutoPtr<FenroHS2AutoQueryExecutionContext> context(CreateInternalContext("SET " + in_key));
    Execute(*context);
    // The full execution already read the result's metadata (direct results are used once).
    const ColumnDescs& descs =
        !context->m_metadataResp.IsNull()
            ? context->m_metadataResp->schema.columns
            : RetrieveAndCacheResultSetMetadata(
                  context->m_executeResp.operationHandle, m_catalogColumnDescs.m_set,
                  context->m_hasDirectResultSetMetadata ? context->m_directResults : nullptr);
    // Spark answers "SET key" with the key and the value in two columns; a one-column answer is
    // taken as it stands.
    const bool isKeyAndValue = (descs.size() >= 2);
    // For key "a.b" with value "10", a two-column answer is read at index 1 and returned as
    // "a.b=10"; a one-column answer "a.b=10" is read at index 0 and returned unaltered.
    std::vector<std::string> values;
    FetchEntireStringColumn(context->m_operationHandle, isKeyAndValue ? 1 : 0,
                            static_cast<unsigned>(m_settings->m_rowsFetchedPerBlock), values, &descs, context.Get(),
                            nullptr);
    // An answer without rows has to end here, because front() on an empty vector is undefined. The
    // caller then gets an empty string without the key.
    if (values.empty())
    {
        return std::string();
    }
    // The property managers read the answer as key=value.
    return isKeyAndValue ? in_key + "=" + values.front() : values.front();
}
}
}
