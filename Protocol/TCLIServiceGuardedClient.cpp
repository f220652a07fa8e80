/*
 * Runs each HiveServer2 call through Guard, which refuses it when the stream is out of step and
 * closes the transports when a failure may have left it so. Most operations wrap the generated
 * client's method whole; ExecuteStatement, FetchResults and the two combined calls split it into
 * send and receive steps, to put a wait, another reader or further requests between them. Two
 * flags carry the state from call to call: m_isUsable goes false for good, while m_isReplyPending
 * lasts until ReceiveLateExecuteStatement takes up the late reply.
 */
#include "Protocol/TCLIServiceGuardedClient.h"

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ReplyStartWait.h"

#include <thrift/TApplicationException.h>
#include <thrift/transport/TTransportException.h>

#include <exception>
#include <string>

namespace Talvo
{
namespace Protocol
{
    namespace
    {
        // Counts the string form of the value only, so the result measures text and not the
        // request's size on the wire. A name "p1", type "STRING" and value "abc" give 2 + 6 + 3 =
        // 11.
        size_t ParameterBytes(const hs2::TSparkParameter& in_parameter)
        {
            return in_parameter.name.size() + in_parameter.type.size() + in_parameter.value.stringValue.size();
        }

        size_t AllParameterBytes(const hs2::TExecuteStatementReq& in_request)
        {
            size_t bytes = 0;
            for (const hs2::TSparkParameter& parameter : in_request.parameters)
            {
                bytes += ParameterBytes(parameter);
            }
            return bytes;
        }

        // The leading space lets the text follow the cause's message directly. It holds sizes
        // only, so neither the statement nor its values reach the message: " (while a statement of
        // 120 bytes with parameters of 11 bytes was sent)".
        std::string DescribeRequest(const hs2::TExecuteStatementReq& in_request)
        {
            std::string text = " (while a statement of " + std::to_string(in_request.statement.size()) + " bytes";
            if (!in_request.parameters.empty())
            {
                text += " with parameters of " + std::to_string(AllParameterBytes(in_request)) + " bytes";
            }
            return text + " was sent)";
        }
    }

    // Keeps the cause's type, so a caller that tests for TIMED_OUT, say, still finds it.
    StatementNotSentException::StatementNotSentException(
        const apache::thrift::transport::TTransportException& in_cause, const hs2::TExecuteStatementReq& in_request)
        : TTransportException(in_cause.getType(), std::string(in_cause.what()) + DescribeRequest(in_request)),
          m_statementBytes(in_request.statement.size()),
          m_parameterBytes(AllParameterBytes(in_request)),
          m_largestParameter(0),
          m_largestParameterBytes(0)
    {
        for (size_t i = 0; i < in_request.parameters.size(); ++i)
        {
            const size_t bytes = ParameterBytes(in_request.parameters[i]);
            // A position of 0 means that none is taken yet, so the first parameter is taken even
            // with 0 bytes. The strict comparison keeps the earliest of equals: sizes 5, 9 and 9
            // give position 2 with 9 bytes.
            if ((0 == m_largestParameter) || (bytes > m_largestParameterBytes))
            {
                m_largestParameter = i + 1;
                m_largestParameterBytes = bytes;
            }
        }
    }

    // in_send must write and not read: a transport failure while reading a reply would also be
    // reported as a statement that was not sent, though it may have run. Exceptions of other kinds
    // pass through unchanged.
    template <typename SendT>
    void TCLIServiceGuardedClient::SendStatement(const hs2::TExecuteStatementReq& in_request,
                                                 SendT&& in_send)
    {
        try
        {
            in_send();
        }
        catch (const apache::thrift::transport::TTransportException& e)
        {
            // A request written part-way is never read, so never run, by the server.
            throw StatementNotSentException(e, in_request);
        }
    }

    TCLIServiceGuardedClient::TCLIServiceGuardedClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol)
        : hs2::TCLIServiceClient(in_protocol), m_isUsable(true), m_isReplyPending(false)
    {
    }

    // Runs one whole exchange, from the first request to the last reply, and sorts its failures by
    // what they leave in the stream. ReplyLateException is itself a transport exception, so its
    // handler must stay ahead of the catch-all, or a late reply would close the connection.
    template <typename CallT>
    void TCLIServiceGuardedClient::Guard(CallT&& in_call)
    {
        // A pending reply blocks a new call too, as that call would read it as its own answer.
        // Both cases raise the same exception, so only IsUsable tells them apart.
        if (!m_isUsable || m_isReplyPending)
        {
            throw apache::thrift::transport::TTransportException(
                apache::thrift::transport::TTransportException::NOT_OPEN,
                "The connection is closed: an earlier call on it failed before its reply was read whole");
        }
        try
        {
            in_call();
        }
        catch (const apache::thrift::TApplicationException&)
        {
            // The server's exception reply, or a reply without a result: read whole, still in step.
            throw;
        }
        catch (const ReplyLateException&)
        {
            // Nothing of the reply was read: still in step, with the reply to read next.
            m_isReplyPending = true;
            // m_isUsable stays true, which lets ReceiveLateExecuteStatement through the check
            // above.
            throw;
        }
        catch (...)
        {
            // StatementNotSentException ends here as well, since a request written part-way also
            // leaves the stream out of step.
            Invalidate();
            // Errors while closing are caught inside Invalidate, so this passes on the call's own
            // failure.
            throw;
        }
    }

    void TCLIServiceGuardedClient::Invalidate()
    {
        // Nothing sets this back to true: a new connection needs a new client.
        m_isUsable = false;
        // The constructor gives one protocol to both directions, so the same transport is closed
        // twice. The try is inside the loop so that a failure on the first turn does not skip the
        // second.
        for (const auto& protocol : {getInputProtocol(), getOutputProtocol()})
        {
            try
            {
                protocol->getTransport()->close();
            }
            catch (...)
            {
                // Closing a broken connection may fail again; it is unusable either way.
            }
        }
    }

    void TCLIServiceGuardedClient::OpenSession(hs2::TOpenSessionResp& out_response, const hs2::TOpenSessionReq& in_request)
    {
        // The qualified name runs the generated send and receive. Without it the call would come
        // back to this override and recurse without end; the other plain wrappers follow the same
        // form.
        Guard([&] { hs2::TCLIServiceClient::OpenSession(out_response, in_request); });
    }

    // An error status inside out_response is no exception, so Guard takes the call as a success
    // and the caller has to look at the status.
    void TCLIServiceGuardedClient::CloseSession(hs2::TCloseSessionResp& out_response, const hs2::TCloseSessionReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::CloseSession(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetInfo(hs2::TGetInfoResp& out_response, const hs2::TGetInfoReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetInfo(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::Compile(hs2::TCompileResp& out_response, const hs2::TCompileReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::Compile(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::ExecuteStatement(hs2::TExecuteStatementResp& out_response, const hs2::TExecuteStatementReq& in_request)
    {
        Guard([&] {
            // Only the write is inside SendStatement. Once the request is out the statement may
            // have run, so a later failure must not become StatementNotSentException.
            SendStatement(in_request, [&] { send_ExecuteStatement(in_request); });
            // Has to stand between the two steps: before the send there is no reply to wait for,
            // and once the receive has begun the call can no longer stop with the reply whole.
            WaitForReplyStart(*getInputProtocol()->getTransport());
            recv_ExecuteStatement(out_response);
        });
    }

    void TCLIServiceGuardedClient::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_response)
    {
        // Without a request outstanding, the read would wait for a reply that nothing asked for.
        if (!m_isReplyPending)
        {
            throw apache::thrift::transport::TTransportException(
                apache::thrift::transport::TTransportException::NOT_OPEN, "No ExecuteStatement reply is to be read");
        }
        // Cleared before Guard, which would otherwise refuse this very call. There is no
        // WaitForReplyStart here, so a deadline armed on the thread does not cut the read short; a
        // failure other than the server's exception reply closes the connection.
        m_isReplyPending = false;
        Guard([&] { recv_ExecuteStatement(out_response); });
    }

    // To be asked before either combined call, as neither of them checks for itself.
    bool TCLIServiceGuardedClient::CanWriteAhead()
    {
        return (getOutputProtocol() == getInputProtocol()) &&
            (nullptr != dynamic_cast<BoundedBinaryProtocol*>(getOutputProtocol().get()));
    }

    // The mode is on only while in_send runs and is switched off on both ways out, so it does not
    // carry over to later calls.
    template <typename SendT>
    void TCLIServiceGuardedClient::WriteCallsAhead(SendT&& in_send)
    {
        // The cast is unchecked: with another type of protocol the behaviour is undefined, so
        // CanWriteAhead must have returned true.
        BoundedBinaryProtocol& protocol = static_cast<BoundedBinaryProtocol&>(*getOutputProtocol());
        protocol.WriteAhead(true);
        try
        {
            in_send();
        }
        catch (...)
        {
            protocol.WriteAhead(false);
            throw;
        }
        protocol.WriteAhead(false);
    }

    // With two closes the requests go out as close, close, statement, and the replies are read in
    // that order. With an empty in_closes this is an ExecuteStatement written in write-ahead mode.
    void TCLIServiceGuardedClient::ExecuteStatementAfterCloses(hs2::TExecuteStatementResp& out_response,
                                                               const hs2::TExecuteStatementReq& in_request,
                                                               const std::vector<hs2::TOperationHandle>& in_closes)
    {
        Guard([&] {
            // The closes go first: the statement is not sent whole if any of them fails.
            SendStatement(in_request, [&] {
                WriteCallsAhead([&] {
                    hs2::TCloseOperationReq close;
                    for (const hs2::TOperationHandle& handle : in_closes)
                    {
                        close.operationHandle = handle;
                        send_CloseOperation(close);
                    }
                    send_ExecuteStatement(in_request);
                });
            });
            hs2::TCloseOperationResp closed;
            // One read for each close sent: one too few or too many would pair the statement with
            // the wrong reply.
            for (size_t i = 0; i < in_closes.size(); ++i)
            {
                // The catch must be inside the loop. If this exception reached Guard, the client
                // would stay usable with the remaining replies unread.
                try
                {
                    recv_CloseOperation(closed);
                }
                catch (const apache::thrift::TApplicationException&)
                {
                    // The server's exception reply, read whole: the statement's reply follows.
                }
            }
            // The armed deadline applies here and not to the replies of the closes. As those are
            // already read, a ReplyLateException leaves the statement's reply next in the stream,
            // which is what ReceiveLateExecuteStatement reads.
            WaitForReplyStart(*getInputProtocol()->getTransport());
            recv_ExecuteStatement(out_response);
        });
    }

    bool TCLIServiceGuardedClient::GetResultSetMetadataThenFetchResults(
        hs2::TGetResultSetMetadataResp& out_metadata, const hs2::TGetResultSetMetadataReq& in_metadataRequest,
        hs2::TFetchResultsResp& out_rows, const hs2::TFetchResultsReq& in_rowsRequest)
    {
        bool isFetched = true;
        Guard([&] {
            WriteCallsAhead([&] {
                send_GetResultSetMetadata(in_metadataRequest);
                send_FetchResults(in_rowsRequest);
            });
            // Holds the metadata's exception until the rows' reply is read. Any other failure goes
            // straight to Guard, which closes the connection, so the second reply no longer
            // matters.
            std::exception_ptr refused;
            try
            {
                recv_GetResultSetMetadata(out_metadata);
            }
            catch (const apache::thrift::TApplicationException&)
            {
                // Read whole: the rows' reply follows and must be read to stay in step.
                refused = std::current_exception();
            }
            try
            {
                // The null stands where FetchResults passes the thread's current store, so these
                // rows stay out of it even inside a FetchReplyStoreScope.
                m_fetchReplyReader.ReadReply(*getInputProtocol()->getTransport(), out_rows, nullptr);
            }
            catch (const apache::thrift::TApplicationException&)
            {
                // Not raised, so the caller keeps the metadata already read and learns of the
                // refusal from the return value.
                isFetched = false;
            }
            if (refused)
            {
                // Both replies are read by now, so Guard's TApplicationException handler rightly
                // leaves the client usable. When both requests are refused, this exception is the
                // one the caller gets.
                std::rethrow_exception(refused);
            }
        });
        return isFetched;
    }

    void TCLIServiceGuardedClient::GetTypeInfo(hs2::TGetTypeInfoResp& out_response, const hs2::TGetTypeInfoReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetTypeInfo(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetCatalogs(hs2::TGetCatalogsResp& out_response, const hs2::TGetCatalogsReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetCatalogs(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetSchemas(hs2::TGetSchemasResp& out_response, const hs2::TGetSchemasReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetSchemas(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetTables(hs2::TGetTablesResp& out_response, const hs2::TGetTablesReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetTables(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetTableTypes(hs2::TGetTableTypesResp& out_response, const hs2::TGetTableTypesReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetTableTypes(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetColumns(hs2::TGetColumnsResp& out_response, const hs2::TGetColumnsReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetColumns(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetFunctions(hs2::TGetFunctionsResp& out_response, const hs2::TGetFunctionsReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetFunctions(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetPrimaryKeys(hs2::TGetPrimaryKeysResp& out_response, const hs2::TGetPrimaryKeysReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetPrimaryKeys(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetCrossReference(hs2::TGetCrossReferenceResp& out_response, const hs2::TGetCrossReferenceReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetCrossReference(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetOperationStatus(hs2::TGetOperationStatusResp& out_response, const hs2::TGetOperationStatusReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetOperationStatus(out_response, in_request); });
    }

    // Refused like any other call while an ExecuteStatement reply is pending, so a late statement
    // can be cancelled on this client only after ReceiveLateExecuteStatement has read its reply.
    void TCLIServiceGuardedClient::CancelOperation(hs2::TCancelOperationResp& out_response, const hs2::TCancelOperationReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::CancelOperation(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::CloseOperation(hs2::TCloseOperationResp& out_response, const hs2::TCloseOperationReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::CloseOperation(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_response, const hs2::TCloseImpalaOperationReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::CloseImpalaOperation(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetResultSetMetadata(hs2::TGetResultSetMetadataResp& out_response, const hs2::TGetResultSetMetadataReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetResultSetMetadata(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::FetchResults(hs2::TFetchResultsResp& out_response, const hs2::TFetchResultsReq& in_request)
    {
        Guard([&] {
            send_FetchResults(in_request);
            // Takes the place of the generated recv_FetchResults. The store is looked up at each
            // call, so the scope must be alive on the calling thread while the call runs.
            m_fetchReplyReader.ReadReply(*getInputProtocol()->getTransport(), out_response,
                                         FetchReplyStoreScope::GetCurrent());
        });
    }

    void TCLIServiceGuardedClient::GetDelegationToken(hs2::TGetDelegationTokenResp& out_response, const hs2::TGetDelegationTokenReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetDelegationToken(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::CancelDelegationToken(hs2::TCancelDelegationTokenResp& out_response, const hs2::TCancelDelegationTokenReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::CancelDelegationToken(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::RenewDelegationToken(hs2::TRenewDelegationTokenResp& out_response, const hs2::TRenewDelegationTokenReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::RenewDelegationToken(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::GetQueryId(hs2::TGetQueryIdResp& out_response, const hs2::TGetQueryIdReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetQueryId(out_response, in_request); });
    }

    void TCLIServiceGuardedClient::SetClientInfo(hs2::TSetClientInfoResp& out_response, const hs2::TSetClientInfoReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::SetClientInfo(out_response, in_request); });
    }

    // The reply is decoded into out_response itself, so after an exception it may hold part of a
    // reply and is not to be used.
    void TCLIServiceGuardedClient::GetLog(hs2::TGetLogResp& out_response, const hs2::TGetLogReq& in_request)
    {
        Guard([&] { hs2::TCLIServiceClient::GetLog(out_response, in_request); });
    }
}
}
