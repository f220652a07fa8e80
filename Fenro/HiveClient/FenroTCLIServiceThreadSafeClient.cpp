#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/TCLIServiceGuardedClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"


using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVTCLIServiceThreadSafeClient";
    const talvo_int64 SPARK_PROTOCOL_BASE = 0xA500;

    std::string Hex(const std::string& in_bytes)
    {
        std::string text;
        FenroUtils::EncodeToHex(in_bytes, text);
        return text;
    }

    std::string ProtocolName(talvo_int64 in_version)
    {
        if (in_version > SPARK_PROTOCOL_BASE)
        {
            return "SPARK_CLI_SERVICE_PROTOCOL_V" + std::to_string(in_version - SPARK_PROTOCOL_BASE);
        }
        return "HIVE_CLI_SERVICE_PROTOCOL_V" + std::to_string(in_version + 1);
    }

    // The client when it can write calls ahead of their replies; null otherwise.
    Protocol::TCLIServiceGuardedClient* WriterAhead(hs2::TCLIServiceIf* in_client)
    {
        Protocol::TCLIServiceGuardedClient* guarded = dynamic_cast<Protocol::TCLIServiceGuardedClient*>(in_client);
        return ((nullptr != guarded) && guarded->CanWriteAhead()) ? guarded : nullptr;
    }
}

FenroTCLIServiceThreadSafeClient::FenroTCLIServiceThreadSafeClient(hs2::TCLIServiceIf* in_client,
                                                                   FenroSettings& in_settings, ILogger* in_log,
                                                                   apache::thrift::transport::TSocket* in_socket) :
    FenroTCLIServiceIf(*in_log),
    m_client(in_client),
    m_innerCxn(dynamic_cast<FenroTCLIServiceIf*>(in_client)),
    m_guarded(WriterAhead(in_client)),
    m_settings(&in_settings),
    m_logger(in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "GVTCLIServiceThreadSafeClient");
    m_socket = in_socket;
}

FenroTCLIServiceThreadSafeClient::~FenroTCLIServiceThreadSafeClient()
{
    if (nullptr != m_logger)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "~GVTCLIServiceThreadSafeClient");
    }
    delete m_client;
}

void FenroTCLIServiceThreadSafeClient::SetRpcTimeout(int in_milliseconds)
{
    CriticalSectionLock lock(m_rpcLock);
    FenroTCLIServiceIf::SetRpcTimeout(in_milliseconds);
    if (nullptr != m_innerCxn)
    {
        m_innerCxn->SetRpcTimeout(in_milliseconds);
    }
}

void FenroTCLIServiceThreadSafeClient::SetRpcDeadline(talvo_int64 in_steadyMilliseconds)
{
    FenroTCLIServiceIf::SetRpcDeadline(in_steadyMilliseconds);
    if (nullptr != m_innerCxn)
    {
        m_innerCxn->SetRpcDeadline(in_steadyMilliseconds);
    }
}

void FenroTCLIServiceThreadSafeClient::AbortTransport()
{
    // Without the RPC lock: the exchange to end holds it.
    FenroTCLIServiceIf::AbortTransport();
    if (nullptr != m_innerCxn)
    {
        m_innerCxn->AbortTransport();
    }
}

apache::thrift::transport::TSocket* const* FenroTCLIServiceThreadSafeClient::GetReplySocketSlot()
{
    return (nullptr != m_innerCxn) ? m_innerCxn->GetReplySocketSlot() : FenroTCLIServiceIf::GetReplySocketSlot();
}

void FenroTCLIServiceThreadSafeClient::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply)
{
    Protocol::TCLIServiceGuardedClient* guarded = dynamic_cast<Protocol::TCLIServiceGuardedClient*>(m_client);
    Forward("ExecuteStatement", [&]() {
        if (nullptr != m_innerCxn)
        {
            m_innerCxn->ReceiveLateExecuteStatement(out_reply);
        }
        else if (nullptr != guarded)
        {
            guarded->ReceiveLateExecuteStatement(out_reply);
        }
        else
        {
            FenroTCLIServiceIf::ReceiveLateExecuteStatement(out_reply);
        }
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    }, true);
}

bool FenroTCLIServiceThreadSafeClient::IsRecording() const
{
    return (nullptr != m_logger) && (m_logger->GetLogLevel() >= LOG_DEBUG);
}

template <typename Call>
void FenroTCLIServiceThreadSafeClient::Forward(const char* in_api, Call&& in_call, bool in_isTakingCloses)
{
    CriticalSectionLock lock(m_rpcLock);
    m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile enter +++++");
    try
    {
        if (!in_isTakingCloses)
        {
            for (const hs2::TOperationHandle& handle : TakeLaterCloses())
            {
                hs2::TCloseOperationReq request;
                request.operationHandle = handle;
                hs2::TCloseOperationResp reply;
                try
                {
                    m_client->CloseOperation(reply, request);
                }
                catch (const apache::thrift::TApplicationException&)
                {
                    // Refused by the server, read whole: nothing is left to close, the call goes on.
                }
            }
        }
        in_call();
    }
    catch (const apache::thrift::TApplicationException&)
    {
        // The server's exception reply was read whole: the connection is still in step.
        m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
        throw;
    }
    catch (const Protocol::ReplyTooLargeException& e)
    {
        // The driver's own limit, not the server's failure: the error names the setting.
        MarkBroken();
        m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroReplyTooLargeError"),
                                   std::vector<talvo_wstring>{ talvo_wstring(std::to_string(e.GetLimit())) }));
    }
    catch (const apache::thrift::TException&)
    {
        MarkBroken();
        m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
        throw;
    }
    catch (...)
    {
        m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
        throw;
    }
    m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
}

std::vector<hs2::TOperationHandle> FenroTCLIServiceThreadSafeClient::TakeLaterCloses()
{
    std::vector<hs2::TOperationHandle> closes;
    CriticalSectionLock lock(m_closesLock);
    closes.swap(m_laterCloses);
    return closes;
}

bool FenroTCLIServiceThreadSafeClient::CloseOperationLater(const hs2::TOperationHandle& in_handle)
{
    if ((nullptr == m_guarded) || IsBroken())
    {
        return false;
    }
    CriticalSectionLock lock(m_closesLock);
    m_laterCloses.push_back(in_handle);
    return true;
}

bool FenroTCLIServiceThreadSafeClient::GetResultSetMetadataThenFetchResults(
    hs2::TGetResultSetMetadataResp& out_metadata, const hs2::TGetResultSetMetadataReq& in_metadataRequest,
    hs2::TFetchResultsResp& out_rows, const hs2::TFetchResultsReq& in_rowsRequest, bool& out_isFetched)
{
    if (nullptr == m_guarded)
    {
        return false;
    }
    Forward("GetResultSetMetadata", [&]() {
        out_isFetched =
            m_guarded->GetResultSetMetadataThenFetchResults(out_metadata, in_metadataRequest, out_rows, in_rowsRequest);
    });
    return true;
}

namespace
{
    thread_local const std::string* t_statementToLog = nullptr;
}

FenroStatementLogScope::FenroStatementLogScope(const std::string* in_text) : m_outer(t_statementToLog)
{
    t_statementToLog = in_text;
}

FenroStatementLogScope::~FenroStatementLogScope()
{
    t_statementToLog = m_outer;
}

const std::string* FenroStatementLogScope::Current()
{
    return t_statementToLog;
}

std::string FenroTCLIServiceThreadSafeClient::FormatExecuteStatementRequest(const hs2::TExecuteStatementReq& in_request,
                                                                            bool in_logParameterValues,
                                                                            const std::string* in_statementToLog)
{
    std::string parameters;
    if (!in_request.parameters.empty())
    {
        parameters = "Parameter Count: " + std::to_string(in_request.parameters.size()) + "\n";
        if (in_logParameterValues)
        {
            // Values can be credentials or personal data: the log keeps their place and type only.
            for (const hs2::TSparkParameter& parameter : in_request.parameters)
            {
                parameters += "\t parameters.ordinal: " +
                              NumberConverter::ConvertDouble32ToString(static_cast<float>(parameter.ordinal)) +
                              "\tparameters.type: " + parameter.type + "\tparameters.value.stringValue: *****\n";
            }
        }
    }
    return "TExecuteStatementReq\n    sessionHandle.sessionId.guid = " + Hex(in_request.sessionHandle.sessionId.guid) +
           "\n    statement = " +
           FenroUtils::MaskSetStatementValue((nullptr != in_statementToLog) ? *in_statementToLog : in_request.statement) +
           "\n    runAsync = " +
           (in_request.runAsync ? "true" : "false") + "\n" + parameters;
}

void FenroTCLIServiceThreadSafeClient::OpenSession(hs2::TOpenSessionResp& out_reply,
                                                   const hs2::TOpenSessionReq& in_request)
{
    if (IsRecording())
    {
        const std::string sparkVersion =
            "SPARK_CLI_SERVICE_PROTOCOL_V" +
            std::to_string(static_cast<talvo_uint32>(static_cast<talvo_uint32>(in_request.client_protocol_i64) -
                                                     static_cast<talvo_uint32>(SPARK_PROTOCOL_BASE)));
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "OpenSession",
                        "TOpenSessionReq\n    client_protocol = %s\n    client_protocol_i64 = %s",
                        ("HIVE_CLI_SERVICE_PROTOCOL_V" + std::to_string(in_request.client_protocol + 1)).c_str(),
                        sparkVersion.c_str());
    }
    Forward("OpenSession", [&]() {
        // Over HTTP the inner client resets the cookies under the HTTP state lock, which the
        // connection's other backend connections hold while they use them.
        if (ThriftExtension::TE_TRANSPORT_HTTP != m_settings->m_transportMode)
        {
            apache::thrift::transport::TETHttpClient::ReinitializeCookiesCache(*m_settings, nullptr);
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "OpenSession",
                            "Reinitialized cookies cache in connection settings.");
        }
        m_client->OpenSession(out_reply, in_request);
    });
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "OpenSession",
                        "TOpenSessionResp\n    serverProtocolVersion = %s\n    sessionHandle.sessionId.guid = %s",
                        ProtocolName(out_reply.serverProtocolVersion).c_str(),
                        Hex(out_reply.sessionHandle.sessionId.guid).c_str());
    }
}

void FenroTCLIServiceThreadSafeClient::CloseSession(hs2::TCloseSessionResp& out_reply,
                                                    const hs2::TCloseSessionReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "CloseSession",
                        "TCloseSessionReq\n    sessionHandle.sessionId.guid = %s",
                        Hex(in_request.sessionHandle.sessionId.guid).c_str());
    }
    Forward("CloseSession", [&]() { m_client->CloseSession(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::GetInfo(hs2::TGetInfoResp& out_reply, const hs2::TGetInfoReq& in_request)
{
    Forward("GetInfo", [&]() { m_client->GetInfo(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::Compile(hs2::TCompileResp& out_reply, const hs2::TCompileReq& in_request)
{
    Forward("Compile", [&]() { m_client->Compile(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::ExecuteStatement(hs2::TExecuteStatementResp& out_reply,
                                                        const hs2::TExecuteStatementReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "ExecuteStatement", "%s",
                        FormatExecuteStatementRequest(in_request, m_settings->m_enableLogParameters,
                                                      FenroStatementLogScope::Current())
                            .c_str());
    }
    Forward(
        "ExecuteStatement",
        [&]() {
            const std::vector<hs2::TOperationHandle> closes = TakeLaterCloses();
            if (closes.empty())
            {
                m_client->ExecuteStatement(out_reply, in_request);
            }
            else
            {
                TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "ExecuteStatement",
                                "%zu CloseOperation requests written ahead", closes.size());
                m_guarded->ExecuteStatementAfterCloses(out_reply, in_request, closes);
            }
            ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
        },
        true);
}

void FenroTCLIServiceThreadSafeClient::GetTypeInfo(hs2::TGetTypeInfoResp& out_reply,
                                                   const hs2::TGetTypeInfoReq& in_request)
{
    Forward("GetTypeInfo", [&]() { m_client->GetTypeInfo(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::GetCatalogs(hs2::TGetCatalogsResp& out_reply,
                                                   const hs2::TGetCatalogsReq& in_request)
{
    Forward("GetCatalogs", [&]() {
        m_client->GetCatalogs(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetSchemas(hs2::TGetSchemasResp& out_reply,
                                                  const hs2::TGetSchemasReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetSchemas",
                        "TGetSchemasReq\n    sessionHandle.sessionId.guid = %s\n    catalogName = %s\n    schemaName = %s",
                        Hex(in_request.sessionHandle.sessionId.guid).c_str(), in_request.catalogName.c_str(),
                        in_request.schemaName.c_str());
    }
    Forward("GetSchemas", [&]() {
        m_client->GetSchemas(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetTables(hs2::TGetTablesResp& out_reply, const hs2::TGetTablesReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetTables",
                        "TGetTablesReq\n    sessionHandle.sessionId.guid = %s\n    catalogName = %s\n    schemaName = "
                        "%s\n    tableName = %s",
                        Hex(in_request.sessionHandle.sessionId.guid).c_str(), in_request.catalogName.c_str(),
                        in_request.schemaName.c_str(), in_request.tableName.c_str());
    }
    Forward("GetTables", [&]() {
        m_client->GetTables(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetTableTypes(hs2::TGetTableTypesResp& out_reply,
                                                     const hs2::TGetTableTypesReq& in_request)
{
    Forward("GetTableTypes", [&]() {
        m_client->GetTableTypes(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetColumns(hs2::TGetColumnsResp& out_reply,
                                                  const hs2::TGetColumnsReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetColumns",
                        "TGetColumnsReq\n    sessionHandle.sessionId.guid = %s\n    catalogName = %s\n    schemaName = "
                        "%s\n    tableName = %s\n    columnName = %s",
                        Hex(in_request.sessionHandle.sessionId.guid).c_str(), in_request.catalogName.c_str(),
                        in_request.schemaName.c_str(), in_request.tableName.c_str(), in_request.columnName.c_str());
    }
    Forward("GetColumns", [&]() {
        m_client->GetColumns(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetFunctions(hs2::TGetFunctionsResp& out_reply,
                                                    const hs2::TGetFunctionsReq& in_request)
{
    Forward("GetFunctions", [&]() {
        m_client->GetFunctions(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_reply,
                                                      const hs2::TGetPrimaryKeysReq& in_request)
{
    Forward("GetPrimaryKeys", [&]() {
        m_client->GetPrimaryKeys(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetCrossReference(hs2::TGetCrossReferenceResp& out_reply,
                                                         const hs2::TGetCrossReferenceReq& in_request)
{
    Forward("GetCrossReference", [&]() {
        m_client->GetCrossReference(out_reply, in_request);
        ThriftExtension::LogTOperationHandle(out_reply.operationHandle, *m_logger);
    });
}

void FenroTCLIServiceThreadSafeClient::GetOperationStatus(hs2::TGetOperationStatusResp& out_reply,
                                                          const hs2::TGetOperationStatusReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetOperationStatus",
                        "TGetOperationStatusReq\n    operationHandle.operationId.guid = %s",
                        Hex(in_request.operationHandle.operationId.guid).c_str());
    }
    Forward("GetOperationStatus", [&]() { m_client->GetOperationStatus(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::CancelOperation(hs2::TCancelOperationResp& out_reply,
                                                       const hs2::TCancelOperationReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "CancelOperation",
                        "TCancelOperationReq\n    operationHandle.operationId.guid = %s",
                        Hex(in_request.operationHandle.operationId.guid).c_str());
    }
    Forward("CancelOperation", [&]() { m_client->CancelOperation(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::CloseOperation(hs2::TCloseOperationResp& out_reply,
                                                      const hs2::TCloseOperationReq& in_request)
{
    if (IsRecording())
    {
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "CloseOperation",
                        "TCloseOperationReq\n    operationHandle.operationId.guid = %s",
                        Hex(in_request.operationHandle.operationId.guid).c_str());
    }
    Forward("CloseOperation", [&]() { m_client->CloseOperation(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_reply,
                                                            const hs2::TGetResultSetMetadataReq& in_request)
{
    Forward("GetResultSetMetadata", [&]() { m_client->GetResultSetMetadata(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::FetchResults(hs2::TFetchResultsResp& out_reply,
                                                    const hs2::TFetchResultsReq& in_request)
{
    Forward("FetchResults", [&]() { m_client->FetchResults(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::GetDelegationToken(hs2::TGetDelegationTokenResp& out_reply,
                                                          const hs2::TGetDelegationTokenReq& in_request)
{
    Forward("GetDelegationToken", [&]() { m_client->GetDelegationToken(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_reply,
                                                             const hs2::TCancelDelegationTokenReq& in_request)
{
    Forward("CancelDelegationToken", [&]() { m_client->CancelDelegationToken(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_reply,
                                                            const hs2::TRenewDelegationTokenReq& in_request)
{
    Forward("RenewDelegationToken", [&]() { m_client->RenewDelegationToken(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::GetQueryId(hs2::TGetQueryIdResp& out_reply,
                                                  const hs2::TGetQueryIdReq& in_request)
{
    Forward("GetQueryId", [&]() { m_client->GetQueryId(out_reply, in_request); });
}

void FenroTCLIServiceThreadSafeClient::SetClientInfo(hs2::TSetClientInfoResp& out_reply,
                                                     const hs2::TSetClientInfoReq& in_request)
{
    Forward("SetClientInfo", [&]() { m_client->SetClientInfo(out_reply, in_request); });
}
}

namespace ThriftExtension
{
void LogTOperationHandle(const apache::hive::service::cli::thrift::TOperationHandle& in_handle, ILogger& in_log)
{
    namespace hs2 = apache::hive::service::cli::thrift;
    static const char* const NS = "Talvo::ThriftExtension";
    static const char* const CLASS = "TETCLIServiceUtils";
    if (in_log.GetLogLevel() < LOG_DEBUG)
    {
        return;
    }
    TALVO_LOG_DEBUG(&in_log, NS, CLASS, "LogTOperationHandle", "__isset.modifiedRowCount=%s",
                    in_handle.__isset.modifiedRowCount ? "true" : "false");
    TALVO_LOG_DEBUG(&in_log, NS, CLASS, "LogTOperationHandle", "hasResultSet=%s",
                    in_handle.hasResultSet ? "true" : "false");
    if (in_handle.__isset.modifiedRowCount)
    {
        TALVO_LOG_DEBUG(&in_log, NS, CLASS, "LogTOperationHandle", "modifiedRowCount=%d",
                        static_cast<int>(in_handle.modifiedRowCount));
    }
    std::string guid;
    Fenro::FenroUtils::EncodeToHex(in_handle.operationId.guid, guid);
    TALVO_LOG_DEBUG(&in_log, NS, CLASS, "LogTHandleIdentifier", "guid=%s", guid.c_str());
    const auto name = hs2::_TOperationType_VALUES_TO_NAMES.find(in_handle.operationType);
    TALVO_LOG_DEBUG(&in_log, NS, CLASS, "LogTOperationHandle", "operationType=%s",
                    (hs2::_TOperationType_VALUES_TO_NAMES.end() != name) ? name->second : "Unknown Type");
}
}
}
