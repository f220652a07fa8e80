/*
 * Wraps another connection, passes its calls on, and on the way checks requests and injects
 * failures as the settings ask, so that the driver's error handling can be exercised against a
 * live server. An emulated error either replaces the status in a real reply or is thrown before or
 * after the real call. ExecuteStatement prepares what later calls act on: a process-wide fetch
 * counter per SELECT operation, which FetchResults advances and CancelOperation or CloseOperation
 * removes, and a per-connection set of INSERT operations whose next GetOperationStatus must fail.
 * One-shot INSERT faults are switched off in the shared settings once taken.
 */
#include "Fenro/HiveClient/FenroTCLIServiceTestClient.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <thrift/transport/TTransportException.h>

#include <cstring>
#include <map>
#include <strings.h>

using apache::thrift::transport::TTransportException;
using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVTCLIServiceTestClient";
    const char* const EMULATED_SQLSTATE_MESSAGE = "SQLState emulation error.";
    const char* const EMULATED_TRANSPORT_MESSAGE = "Error Emulation: Thrift Transport Exception.";
    const talvo_int64 EXPECTED_CLIENT_PROTOCOL = 42248;

    /// FetchResults calls made so far per operation GUID, for every connection of the process.
    std::map<std::string, talvo_uint64>& FetchErrEmulationCtxMap()
    {
        // Shared by all wrappers, so the count goes on when an operation is fetched over another
        // connection. Hold FetchErrEmulationCtxMapLock for each access.
        static std::map<std::string, talvo_uint64> s_fetchErrEmulationCtxMap;
        return s_fetchErrEmulationCtxMap;
    }

    CriticalSection& FetchErrEmulationCtxMapLock()
    {
        static CriticalSection FENRO_FETCH_ERR_EMULATION_CTX_MAP_CRITICAL_SECTION;
        return FENRO_FETCH_ERR_EMULATION_CTX_MAP_CRITICAL_SECTION;
    }

    void ForgetOperation(const hs2::TOperationHandle& in_handle)
    {
        // Erasing an unknown GUID does nothing, so operations that were never counted, such as an
        // INSERT, may come here too. Once forgotten, an operation gets no more emulated fetch
        // errors.
        CriticalSectionLock lock(FetchErrEmulationCtxMapLock());
        FetchErrEmulationCtxMap().erase(in_handle.operationId.guid);
    }

    bool StartsWithCI(const std::string& in_text, const char* in_prefix)
    {
        // Compares just the prefix's length, and a shorter text differs at its end. Leading blanks
        // are not skipped: "insert into t" matches "INSERT ", while " insert into t" does not.
        return 0 == strncasecmp(in_text.c_str(), in_prefix, strlen(in_prefix));
    }

    [[noreturn]] void Throw(const wchar_t* in_key, std::vector<talvo_wstring> in_parameters = {})
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key), std::move(in_parameters)));
    }

    [[noreturn]] void ThrowTransport()
    {
        // The UNKNOWN type keeps the error apart from a timeout or a socket that is not open, for
        // a caller that looks at the type.
        throw TTransportException(TTransportException::UNKNOWN, EMULATED_TRANSPORT_MESSAGE);
    }

    /// The emulated SQLSTATE error in place of a reply status, when in_api is the chosen call.
    void EmulateSqlState(const FenroErrorEmulationSettings& in_settings, const char* in_api, hs2::TStatus& io_status)
    {
        // The name must match exactly, case included; otherwise the server's status stays as it
        // came.
        if (in_settings.m_apiCallForSqlStateEmulation != in_api)
        {
            return;
        }
        // Only the status changes. The rest of the reply, an operation handle included, stays as
        // the server sent it, so the operation still exists there and can be closed.
        io_status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
        io_status.__set_errorMessage(EMULATED_SQLSTATE_MESSAGE);
        io_status.__set_sqlState(in_settings.m_emulatedSqlState);
    }

    /// "TGetOperationStatusResp" fails the operation itself rather than the call.
    void EmulateOperationState(const FenroErrorEmulationSettings& in_settings, hs2::TGetOperationStatusResp& io_reply)
    {
        // The two names differ in effect: "GetOperationStatus" makes the call's status an error,
        // while "TGetOperationStatusResp" leaves that status alone and reports the operation in
        // ERROR_STATE.
        if (in_settings.m_apiCallForSqlStateEmulation != "TGetOperationStatusResp")
        {
            return;
        }
        io_reply.__set_operationState(hs2::TOperationState::ERROR_STATE);
        io_reply.__set_sqlState(in_settings.m_emulatedSqlState);
        io_reply.__set_errorMessage(EMULATED_SQLSTATE_MESSAGE);
    }

    [[noreturn]] void ThrowEmulatedFetchError(const FenroFetchErrorEmulationInfo& in_info)
    {
        // Each case leaves by an exception, so none falls through to the next; a new case must do
        // the same. Kinds not listed become a transport error.
        switch (in_info.m_errorKind)
        {
            case FENRO_FETCH_ERR_DRIVER:
                Throw(L"FenroEmulatedFetchErrorException");
            case FENRO_FETCH_ERR_SASL_BUFFER:
                throw sasl::SaslExceedRecBufSizeException();
            case FENRO_FETCH_ERR_OTHER:
                // Neither a driver nor a Thrift exception: the caller's last resort is tested.
                throw 1;
            default:
                ThrowTransport();
        }
    }
}

// Takes ownership of in_client, which the destructor deletes. The socket variable is only referred
// to and must outlive this object.
FenroTCLIServiceTestClient::FenroTCLIServiceTestClient(FenroTCLIServiceIf* in_client, ILogger* in_log,
                                                       FenroSettings& in_settings,
                                                       apache::thrift::transport::TSocket*& in_socket) :
    FenroTCLIServiceIf(in_socket, *in_log),
    m_client(in_client),
    m_settings(in_settings)
{
    Enter("GVTCLIServiceTestClient");
}

FenroTCLIServiceTestClient::~FenroTCLIServiceTestClient()
{
    Enter("~GVTCLIServiceTestClient");
    delete m_client;
}

void FenroTCLIServiceTestClient::Enter(const char* in_function) const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, in_function);
}

bool FenroTCLIServiceTestClient::IsBroken() const
{
    // Both flags count: MarkBroken is not virtual, so a mark set through the wrapper does not
    // reach the wrapped connection, and a failure noted by the wrapped one is not copied here.
    return m_client->IsBroken() || FenroTCLIServiceIf::IsBroken();
}

void FenroTCLIServiceTestClient::SetRpcTimeout(int in_milliseconds)
{
    m_client->SetRpcTimeout(in_milliseconds);
}

void FenroTCLIServiceTestClient::SetRpcDeadline(talvo_int64 in_steadyMilliseconds)
{
    m_client->SetRpcDeadline(in_steadyMilliseconds);
}

void FenroTCLIServiceTestClient::AbortTransport()
{
    // Marked first, so the wrapper already answers as broken when the abort wakes a waiting call.
    MarkBroken();
    m_client->AbortTransport();
}

apache::thrift::transport::TSocket* const* FenroTCLIServiceTestClient::GetReplySocketSlot()
{
    return m_client->GetReplySocketSlot();
}

void FenroTCLIServiceTestClient::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply)
{
    m_client->ReceiveLateExecuteStatement(out_reply);
}

size_t FenroTCLIServiceTestClient::GetFetchErrEmulationCtxCount()
{
    CriticalSectionLock lock(FetchErrEmulationCtxMapLock());
    return FetchErrEmulationCtxMap().size();
}

bool FenroTCLIServiceTestClient::TakeInsertSwitch(bool& io_switch)
{
    // The test and the clearing are one step under the lock that goes with the settings. If two
    // INSERTs both come for the same switch, one gets true and the other false, so the fault
    // strikes once.
    CriticalSectionLock lock(*m_settings.m_errorEmulationLock);
    if (!io_switch)
    {
        return false;
    }
    io_switch = false;
    // The forced blocking mode ends together with the fault, so later INSERTs keep the runAsync
    // value their caller chose.
    m_settings.m_isUseBlockingExecuteStatementFor1stInsert = false;
    return true;
}

void FenroTCLIServiceTestClient::OpenSession(hs2::TOpenSessionResp& out_reply, const hs2::TOpenSessionReq& in_request)
{
    Enter("OpenSession");
    // Checked before forwarding, so a request that fails here opens no session on the server.
    if (m_settings.m_isTestOpenSessionReqMaxClientProtocolVer)
    {
        if (!in_request.__isset.client_protocol_i64)
        {
            Throw(L"FenroClientProtocolI64FieldNotSetError");
        }
        if (EXPECTED_CLIENT_PROTOCOL != in_request.client_protocol_i64)
        {
            Throw(L"FenroUnexpectedClientProtocolI64Error",
                  { NumberConverter::ConvertInt64ToWString(in_request.client_protocol_i64),
                    NumberConverter::ConvertInt64ToWString(EXPECTED_CLIENT_PROTOCOL) });
        }
    }
    m_client->OpenSession(out_reply, in_request);
    EmulateSqlState(m_settings, "OpenSession", out_reply.status);
}

void FenroTCLIServiceTestClient::ExecuteStatement(hs2::TExecuteStatementResp& out_reply,
                                                  const hs2::TExecuteStatementReq& in_request)
{
    Enter("ExecuteStatement");
    // A copy, because the caller's request is const and the steps below may rewrite the statement
    // and the runAsync flag.
    hs2::TExecuteStatementReq request(in_request);
    if (m_settings.m_isConvertDeleteStmtToSelect1 && StartsWithCI(request.statement, "DELETE "))
    {
        request.statement = "SELECT 1";
    }
    // Judged after the rewrite above: "delete from t" has become "SELECT 1", so it is no INSERT
    // and is treated as a SELECT further down, with a fetch counter of its own.
    const bool isInsert = StartsWithCI(request.statement, "INSERT ");
    if (m_settings.m_isUseBlockingExecuteStatementFor1stInsert && isInsert)
    {
        request.__set_runAsync(false);
    }
    // The first check wants a row limit present, the second refuses one while
    // m_enableMaxRowsInResult is off. Both look only at whether the field is set, not at its
    // value.
    if (m_settings.m_isEnableTestSetMaxRowsInResult && !request.__isset.resultRowLimit)
    {
        Throw(L"FenroResultRowLimitNotSetError");
    }
    if (!m_settings.m_enableMaxRowsInResult && request.__isset.resultRowLimit)
    {
        Throw(L"FenroResultRowLimitSetError");
    }

    m_client->ExecuteStatement(out_reply, request);

    // Relies on the order of the status codes: SUCCESS (0) and SUCCESS_WITH_INFO (1) pass, while
    // STILL_EXECUTING (2) and the error codes above it do not.
    if (out_reply.status.statusCode < hs2::TStatusCode::STILL_EXECUTING_STATUS)
    {
        // The settings pick the branch before the statement does: while either INSERT switch is
        // on, a SELECT gets no fetch counter and so no emulated fetch errors.
        if (m_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement)
        {
            if (isInsert && TakeInsertSwitch(m_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement))
            {
                // The server ran the INSERT; the driver must not learn of it.
                out_reply.__isset.operationHandle = false;
                ThrowTransport();
            }
        }
        else if (m_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus)
        {
            if (isInsert && TakeInsertSwitch(m_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus))
            {
                // The INSERT itself succeeds here; its GUID is kept so that the first status
                // request for it on this connection fails.
                std::lock_guard<std::mutex> lock(m_markedLock);
                m_markedOperations.insert(out_reply.operationHandle.operationId.guid);
            }
        }
        else if (StartsWithCI(request.statement, "SELECT "))
        {
            CriticalSectionLock lock(FetchErrEmulationCtxMapLock());
            // Assigning 0 rather than inserting makes the count start afresh even if the GUID is
            // already in the map.
            FetchErrEmulationCtxMap()[out_reply.operationHandle.operationId.guid] = 0;
        }
    }

    // Must follow the block above, which needs the server's real status: an emulated error set
    // earlier would keep the operation from being counted or marked.
    EmulateSqlState(m_settings, "ExecuteStatement", out_reply.status);
    // Direct results carry the replies of later calls inside this one, so the emulation chosen for
    // those calls has to be applied here as well. Rows delivered this way do not advance the fetch
    // counter.
    if (out_reply.__isset.directResults && out_reply.directResults.__isset.operationStatus)
    {
        EmulateSqlState(m_settings, "GetOperationStatus", out_reply.directResults.operationStatus.status);
        EmulateOperationState(m_settings, out_reply.directResults.operationStatus);
        if (out_reply.directResults.__isset.resultSet)
        {
            EmulateSqlState(m_settings, "FetchResults", out_reply.directResults.resultSet.status);
        }
    }
}

void FenroTCLIServiceTestClient::GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_reply,
                                                const hs2::TGetPrimaryKeysReq& in_request)
{
    Enter("GetPrimaryKeys");
    // Only the presence of the two fields is tested: runAsync set to false passes, runAsync left
    // unset does not.
    if (!in_request.__isset.runAsync)
    {
        Throw(L"FenroGetPkFkAsyncNotSetError");
    }
    if (!in_request.__isset.getDirectResults)
    {
        Throw(L"FenroGetPkFkGetDirectResultsNotSetError");
    }
    m_client->GetPrimaryKeys(out_reply, in_request);
}

void FenroTCLIServiceTestClient::GetCrossReference(hs2::TGetCrossReferenceResp& out_reply,
                                                   const hs2::TGetCrossReferenceReq& in_request)
{
    Enter("GetCrossReference");
    if (!in_request.__isset.runAsync)
    {
        Throw(L"FenroGetPkFkAsyncNotSetError");
    }
    if (!in_request.__isset.getDirectResults)
    {
        Throw(L"FenroGetPkFkGetDirectResultsNotSetError");
    }
    m_client->GetCrossReference(out_reply, in_request);
}

void FenroTCLIServiceTestClient::GetOperationStatus(hs2::TGetOperationStatusResp& out_reply,
                                                    const hs2::TGetOperationStatusReq& in_request)
{
    Enter("GetOperationStatus");
    // Refuses any status request while the setting is on, whatever operation it names.
    if (m_settings.m_isEnableTestGetOperationStatusOnAsyncPkFk)
    {
        Throw(L"FenroGetOperationStatusCalledOnGetPkFkRunAsync");
    }
    {
        std::lock_guard<std::mutex> lock(m_markedLock);
        // erase returns how many entries it removed: 1 on the first request for a marked
        // operation, which fails unsent, and 0 on the next, which goes through. The inner scope
        // frees the lock before the network call.
        if (0 != m_markedOperations.erase(in_request.operationHandle.operationId.guid))
        {
            ThrowTransport();
        }
    }
    m_client->GetOperationStatus(out_reply, in_request);
    EmulateSqlState(m_settings, "GetOperationStatus", out_reply.status);
    EmulateOperationState(m_settings, out_reply);
}

void FenroTCLIServiceTestClient::CancelOperation(hs2::TCancelOperationResp& out_reply,
                                                 const hs2::TCancelOperationReq& in_request)
{
    Enter("CancelOperation");
    // Done before forwarding, so the entry goes even if the call to the server fails.
    ForgetOperation(in_request.operationHandle);
    m_client->CancelOperation(out_reply, in_request);
}

void FenroTCLIServiceTestClient::CloseOperation(hs2::TCloseOperationResp& out_reply,
                                                const hs2::TCloseOperationReq& in_request)
{
    Enter("CloseOperation");
    ForgetOperation(in_request.operationHandle);
    if (in_request.operationHandle.operationId.guid.empty())
    {
        Throw(L"FenroEmptyGuidInCloseOperationError");
    }
    m_client->CloseOperation(out_reply, in_request);
}

void FenroTCLIServiceTestClient::FetchResults(hs2::TFetchResultsResp& out_reply, const hs2::TFetchResultsReq& in_request)
{
    Enter("FetchResults");
    // These checks come before the counter is touched, so a refused request does not count as a
    // fetch.
    if (m_settings.m_isExpectedMaxBytesPerFetchRequestSet)
    {
        if (!in_request.__isset.maxBytes)
        {
            Throw(L"FenroMaxBytesFieldNotSetError");
        }
        if (in_request.maxBytes != m_settings.m_expectedMaxBytesPerFetchRequest)
        {
            Throw(L"FenroUnexpectedMaxBytesError",
                  { NumberConverter::ConvertInt64ToWString(in_request.maxBytes),
                    NumberConverter::ConvertInt64ToWString(m_settings.m_expectedMaxBytesPerFetchRequest) });
        }
    }

    // Points into the settings' map and is used after the lock is released, so that entry must
    // stay in place until this call ends.
    const FenroFetchErrorEmulationInfo* fault = nullptr;
    {
        CriticalSectionLock lock(FetchErrEmulationCtxMapLock());
        auto context = FetchErrEmulationCtxMap().find(in_request.operationHandle.operationId.guid);
        if (context != FetchErrEmulationCtxMap().end())
        {
            // The lookup uses the count before the increment, so keys start at 0: an entry under 2
            // fails the third fetch of the operation. The count moves on even when the fetch
            // fails, so a repeated fetch looks up key 3 and gets past that fault.
            const auto row = m_settings.m_fetchErrEmulationInfo.find(context->second++);
            if (row != m_settings.m_fetchErrEmulationInfo.end())
            {
                fault = &row->second;
            }
        }
    }
    if ((nullptr != fault) && fault->m_isBeforeSending)
    {
        ThrowEmulatedFetchError(*fault);
    }
    m_client->FetchResults(out_reply, in_request);
    // Here the server has already answered, so the fetched rows are in out_reply when the error is
    // thrown. Should the real call throw, its own exception goes out instead.
    if (nullptr != fault)
    {
        ThrowEmulatedFetchError(*fault);
    }
    EmulateSqlState(m_settings, "FetchResults", out_reply.status);
}

// The calls that pass unchanged.
#define GV_TEST_CLIENT_FORWARD(Name)                                                                                   \
    void FenroTCLIServiceTestClient::Name(hs2::T##Name##Resp& out_reply, const hs2::T##Name##Req& in_request)        \
    {                                                                                                                  \
        Enter(#Name);                                                                                                  \
        m_client->Name(out_reply, in_request);                                                                         \
    }

// Each name supplies the method, its types and its log text: CloseSession gives TCloseSessionResp,
// TCloseSessionReq and "CloseSession". The SQLSTATE emulation is not applied in these, so choosing
// "GetTables" for it, for example, changes nothing.
GV_TEST_CLIENT_FORWARD(CloseSession)
GV_TEST_CLIENT_FORWARD(GetInfo)
GV_TEST_CLIENT_FORWARD(Compile)
GV_TEST_CLIENT_FORWARD(GetTypeInfo)
GV_TEST_CLIENT_FORWARD(GetCatalogs)
GV_TEST_CLIENT_FORWARD(GetSchemas)
GV_TEST_CLIENT_FORWARD(GetTables)
GV_TEST_CLIENT_FORWARD(GetTableTypes)
GV_TEST_CLIENT_FORWARD(GetColumns)
GV_TEST_CLIENT_FORWARD(GetFunctions)
GV_TEST_CLIENT_FORWARD(GetResultSetMetadata)
GV_TEST_CLIENT_FORWARD(GetDelegationToken)
GV_TEST_CLIENT_FORWARD(CancelDelegationToken)
GV_TEST_CLIENT_FORWARD(RenewDelegationToken)
GV_TEST_CLIENT_FORWARD(GetQueryId)
GV_TEST_CLIENT_FORWARD(SetClientInfo)

#undef GV_TEST_CLIENT_FORWARD
}
}
