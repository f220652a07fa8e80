#pragma once
// The HiveServer2 client that never reuses a connection left out of step.
//
// Replies carry no usable sequence id: after a call that timed out or failed part-way through
// its request or reply, the next call could take the rest of the old reply, or a late reply, as
// its own answer. So any failure of a call other than a complete exception reply from the server
// (TApplicationException, after which the stream is in step) closes the connection's transports,
// and every later call on this client fails at once with a transport exception of type NOT_OPEN.
// FetchResults replies are read by FetchReplyReader, into the store of the calling thread's
// FetchReplyStoreScope when there is one. Only the 26 operations are guarded; callers that split
// a call into its send_ and recv_ steps take on this duty themselves.

#include "Protocol/FetchReplyReader.h"
#include "Protocol/TCLIService.h"

#include <thrift/transport/TTransportException.h>

#include <memory>
#include <vector>

namespace Talvo
{
namespace Protocol
{
    namespace hs2 = apache::hive::service::cli::thrift;

    /// ExecuteStatement's request failed while it was being written: the server never read it
    /// whole, so the statement did not run.
    class StatementNotSentException : public apache::thrift::transport::TTransportException
    {
    public:
        /// in_request is the request that was being written.
        StatementNotSentException(const apache::thrift::transport::TTransportException& in_cause,
                                  const hs2::TExecuteStatementReq& in_request);

        /// The bytes of the statement's text.
        size_t GetStatementBytes() const { return m_statementBytes; }

        /// The bytes of the parameters sent with the statement (names, types and values).
        size_t GetParameterBytes() const { return m_parameterBytes; }

        /// The 1-based position of the largest parameter, and its bytes (0 without parameters).
        size_t GetLargestParameter() const { return m_largestParameter; }
        size_t GetLargestParameterBytes() const { return m_largestParameterBytes; }

    private:
        size_t m_statementBytes;
        size_t m_parameterBytes;
        size_t m_largestParameter;
        size_t m_largestParameterBytes;
    };

    class TCLIServiceGuardedClient : public hs2::TCLIServiceClient
    {
    public:
        /// The protocol serves as both input and output protocol.
        explicit TCLIServiceGuardedClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol);

        /// False once a call has failed in a way that may leave the stream out of step.
        bool IsUsable() const { return m_isUsable; }

        /// Reads the reply of an ExecuteStatement that ended in ReplyLateException (its request
        /// is out, its reply not begun), under the transport's receive bound; every other call is
        /// refused until then.
        void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_response);

        void OpenSession(hs2::TOpenSessionResp& out_response, const hs2::TOpenSessionReq& in_request) override;
        void CloseSession(hs2::TCloseSessionResp& out_response, const hs2::TCloseSessionReq& in_request) override;
        void GetInfo(hs2::TGetInfoResp& out_response, const hs2::TGetInfoReq& in_request) override;
        void Compile(hs2::TCompileResp& out_response, const hs2::TCompileReq& in_request) override;
        void ExecuteStatement(hs2::TExecuteStatementResp& out_response, const hs2::TExecuteStatementReq& in_request) override;
        void GetTypeInfo(hs2::TGetTypeInfoResp& out_response, const hs2::TGetTypeInfoReq& in_request) override;
        void GetCatalogs(hs2::TGetCatalogsResp& out_response, const hs2::TGetCatalogsReq& in_request) override;
        void GetSchemas(hs2::TGetSchemasResp& out_response, const hs2::TGetSchemasReq& in_request) override;
        void GetTables(hs2::TGetTablesResp& out_response, const hs2::TGetTablesReq& in_request) override;
        void GetTableTypes(hs2::TGetTableTypesResp& out_response, const hs2::TGetTableTypesReq& in_request) override;
        void GetColumns(hs2::TGetColumnsResp& out_response, const hs2::TGetColumnsReq& in_request) override;
        void GetFunctions(hs2::TGetFunctionsResp& out_response, const hs2::TGetFunctionsReq& in_request) override;
        void GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_response, const hs2::TGetPrimaryKeysReq& in_request) override;
        void GetCrossReference(hs2::TGetCrossReferenceResp& out_response, const hs2::TGetCrossReferenceReq& in_request) override;
        void GetOperationStatus(hs2::TGetOperationStatusResp& out_response, const hs2::TGetOperationStatusReq& in_request) override;
        void CancelOperation(hs2::TCancelOperationResp& out_response, const hs2::TCancelOperationReq& in_request) override;
        void CloseOperation(hs2::TCloseOperationResp& out_response, const hs2::TCloseOperationReq& in_request) override;
        void CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_response, const hs2::TCloseImpalaOperationReq& in_request) override;
        void GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_response, const hs2::TGetResultSetMetadataReq& in_request) override;
        void FetchResults(hs2::TFetchResultsResp& out_response, const hs2::TFetchResultsReq& in_request) override;
        void GetDelegationToken(hs2::TGetDelegationTokenResp& out_response, const hs2::TGetDelegationTokenReq& in_request) override;
        void CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_response, const hs2::TCancelDelegationTokenReq& in_request) override;
        void RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_response, const hs2::TRenewDelegationTokenReq& in_request) override;
        void GetQueryId(hs2::TGetQueryIdResp& out_response, const hs2::TGetQueryIdReq& in_request) override;
        void SetClientInfo(hs2::TSetClientInfoResp& out_response, const hs2::TSetClientInfoReq& in_request) override;
        void GetLog(hs2::TGetLogResp& out_response, const hs2::TGetLogReq& in_request) override;

        /// Whether calls can be written ahead of replies (ExecuteStatementAfterCloses): the
        /// protocol is the bounded one, which checks each reply against its call in order.
        bool CanWriteAhead();

        /// ExecuteStatement with a CloseOperation for each of in_closes written ahead of it: the
        /// server answers them in order, so the closes wait for no reply of their own. Their
        /// replies are read and dropped (a close the server refuses leaves nothing to do).
        void ExecuteStatementAfterCloses(hs2::TExecuteStatementResp& out_response,
                                         const hs2::TExecuteStatementReq& in_request,
                                         const std::vector<hs2::TOperationHandle>& in_closes);

        /// GetResultSetMetadata with a FetchResults written ahead of its reply, so both replies
        /// come in one exchange. The rows' reply is read as FetchResults reads it, outside any
        /// reply store; false when the server answered the FetchResults with an exception reply
        /// (out_rows then holds nothing to use). The metadata's exception reply is raised after both
        /// replies are read.
        bool GetResultSetMetadataThenFetchResults(hs2::TGetResultSetMetadataResp& out_metadata,
                                                  const hs2::TGetResultSetMetadataReq& in_metadataRequest,
                                                  hs2::TFetchResultsResp& out_rows,
                                                  const hs2::TFetchResultsReq& in_rowsRequest);

    private:
        template <typename CallT>
        void Guard(CallT&& in_call);

        /// The calls in_send writes wait for no reply of their own: their replies are read after,
        /// in order.
        template <typename SendT>
        void WriteCallsAhead(SendT&& in_send);

        /// Runs in_send, which writes in_request; a transport failure while it writes becomes
        /// StatementNotSentException.
        template <typename SendT>
        static void SendStatement(const hs2::TExecuteStatementReq& in_request, SendT&& in_send);

        /// Marks the client unusable and closes both transports, ignoring errors while closing.
        void Invalidate();

        bool m_isUsable;
        /// An ExecuteStatement's reply is still to be read (ReplyLateException).
        bool m_isReplyPending;
        FetchReplyReader m_fetchReplyReader;
    };
}
}
