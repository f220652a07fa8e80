// The RPC client against a scripted server on a loopback port chosen at run time: envelopes,
// exception and malformed replies, and a connection whose call failed part-way never reused.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService.h"
#include "Protocol/TCLIServiceGuardedClient.h"
#include "Protocol/ThriftHive.h"
#include "Protocol/WireBytes.h"

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace apache::hive::service::cli::thrift;
using apache::thrift::TApplicationException;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;
using namespace Talvo::ProtocolTest;

namespace
{
    // One scripted answer to one incoming call.
    struct Reply
    {
        // Sent as raw bytes without any check, so a script can hold a truncated or malformed
        // message as well as a whole one.
        std::string bytes;
        // Waited after the call has been read and recorded, before anything is sent. 600 here
        // against a client receive time-out of 200 makes the reply arrive late.
        int delayMs = 0;
        // Ends the script once this reply is sent, so later replies are dropped and the client
        // sees the connection close. It is looked at only for a reply that is sent at its own
        // turn, not for a held one.
        bool closeAfter = false;
        // Sent only with the next reply, once the next call is read: a client that waits for
        // this reply before writing its next call waits until it times out.
        bool isHeld = false;
    };

    // Accepts one connection; for each call it reads the whole call message, records its name
    // and sends the next scripted reply.
    class ScriptedServer
    {
    public:
        // The socket is already listening when the constructor returns, so a client may connect at
        // once, even before the thread has reached accept.
        explicit ScriptedServer(std::vector<Reply> in_replies) : m_replies(std::move(in_replies))
        {
            m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Port 0 lets the kernel choose a free port, so tests running side by side do not
            // collide.
            addr.sin_port = 0;
            if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
                ::listen(m_listener, 1) != 0)
            {
                throw std::runtime_error("cannot listen on loopback");
            }
            // Reads back the address actually bound; before this call addr still holds port 0.
            socklen_t len = sizeof(addr);
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
            m_port = ntohs(addr.sin_port);
            // Started last, because Serve uses the listener and the replies without a lock.
            m_thread = std::thread([this] { Serve(); });
        }

        // Shutting the listener down wakes an accept still waiting for a client that never came.
        // Once a client is connected, the join returns when the script is used up or the client's
        // socket closes. Tests therefore declare the server before the connection: locals are
        // destroyed in reverse order, so the client side closes first and the thread is not left
        // waiting for a call.
        ~ScriptedServer()
        {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
            m_thread.join();
        }

        int Port() const { return m_port; }

        // Returns a copy made under the lock, since the server thread may still be adding names. A
        // name is recorded before its reply goes out, so a client that has its answer finds its
        // call listed here.
        std::vector<std::string> CallNames()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_callNames;
        }

    private:
        void Serve()
        {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
            {
                return;
            }
            // The TSocket takes over the accepted descriptor. Calls are read through the Thrift
            // layers, while replies are written straight to the descriptor so that their bytes go
            // out exactly as scripted.
            auto socket = std::make_shared<apache::thrift::transport::TSocket>(fd);
            auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
            apache::thrift::protocol::TBinaryProtocol protocol(transport);
            // Bytes of held replies pile up here and leave in script order, together with the next
            // reply that is not held.
            std::string held;
            try
            {
                // One reply answers one call. After the last one the loop ends and the connection
                // closes, so a further call gets no answer.
                for (const Reply& reply : m_replies)
                {
                    std::string name;
                    apache::thrift::protocol::TMessageType type;
                    int32_t seqid = 0;
                    protocol.readMessageBegin(name, type, seqid);
                    // Skipping the argument struct works for every method without knowing its
                    // fields. If it stayed unread, the next readMessageBegin would start in the
                    // middle of this call.
                    protocol.skip(apache::thrift::protocol::T_STRUCT);
                    protocol.readMessageEnd();
                    {
                        // The lock covers just the append and is released before the delay, so
                        // CallNames never waits for a slow reply.
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_callNames.push_back(name);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
                    // MSG_NOSIGNAL on the send below matters when the client has already closed,
                    // as after a time-out: the send then fails with an error instead of ending the
                    // test process with SIGPIPE.
                    held += reply.bytes;
                    // A held reply needs a later one that is not held; as the last in the script
                    // it would never be sent.
                    if (reply.isHeld)
                    {
                        continue;
                    }
                    ::send(fd, held.data(), held.size(), MSG_NOSIGNAL);
                    held.clear();
                    if (reply.closeAfter)
                    {
                        break;
                    }
                }
            }
            catch (const apache::thrift::TException&)
            {
                // The client went away.
            }
            socket->close();
        }

        std::vector<Reply> m_replies;
        int m_listener = -1;
        int m_port = 0;
        std::thread m_thread;
        // Guards m_callNames. The replies need no lock, since the server thread alone touches them
        // once it runs.
        std::mutex m_mutex;
        std::vector<std::string> m_callNames;
    };

    // A reply envelope around a result struct body (fields without the closing stop byte).
    std::string ReplyMessage(const std::string& in_name, const std::string& in_resultFields, int32_t in_seqid = 0)
    {
        // The strict binary header: version bytes 0x80 0x01, a zero byte, then message type 2 for
        // a reply. The helpers and tests below use 1 for a call and 3 for an exception. The Stop
        // closes the result struct, which is why callers pass its fields unterminated.
        return Wire().U8(0x80).U8(0x01).U8(0x00).U8(0x02).Str(in_name).I32(in_seqid)
            .Raw(in_resultFields).Stop().Bytes();
    }

    // Field 0 of a result: a response holding only a status, plus its extra fields.
    std::string StatusResult(int32_t in_code, const std::string& in_extraFields = "")
    {
        // The Stop closes the response struct, while the result struct around it stays open for
        // ReplyMessage to close. A test can therefore append further result fields after this
        // text.
        return Wire().Field(T_STRUCT, 0).Field(T_STRUCT, 1).Status(in_code).Raw(in_extraFields).Stop().Bytes();
    }

    std::string OperationStatusReply(int32_t in_state, int32_t in_seqid = 0)
    {
        // Field 2 of the response is the operation state: 1 is read back as RUNNING_STATE and 2 as
        // FINISHED_STATE, which lets a test tell two replies apart.
        return ReplyMessage("GetOperationStatus",
                            StatusResult(0, Wire().Field(T_I32, 2).I32(in_state).Bytes()), in_seqid);
    }

    std::string ExceptionMessage(const std::string& in_name, const std::string& in_text, int32_t in_type)
    {
        // The body is a TApplicationException on the wire, with its text in field 1 and its type
        // in field 2. It sits directly in the message, not inside field 0 of a result. The text
        // "boom" with type 6 reaches the caller as what() and getType().
        return Wire().U8(0x80).U8(0x01).U8(0x00).U8(0x03).Str(in_name).I32(0)
            .Field(T_STRING, 1).Str(in_text).Field(T_I32, 2).I32(in_type).Stop().Bytes();
    }

    // Keeps the socket next to the protocol built on it, so a test can change the time-out or ask
    // whether the socket is open beneath the client.
    struct Connection
    {
        std::shared_ptr<apache::thrift::transport::TSocket> socket;
        std::shared_ptr<apache::thrift::protocol::TProtocol> protocol;
    };

    // Returns a connection that is already open. The same configuration goes to the socket and to
    // the buffer above it, so both layers work under one message size setting.
    Connection Connect(int in_port, int in_recvTimeoutMs = 5000, int64_t in_maxMessageSize = 0)
    {
        auto config = Talvo::Protocol::MakeProtocolConfiguration(in_maxMessageSize);
        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port, config);
        // Bounds each wait for bytes, so a test whose server stays silent ends with a time-out
        // exception instead of hanging.
        socket->setRecvTimeout(in_recvTimeoutMs);
        auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket, config);
        transport->open();
        return {socket, std::make_shared<Talvo::Protocol::BoundedBinaryProtocol>(transport)};
    }

    // The scripted server skips the arguments of every call, so the handle's content has no effect
    // on the answer.
    TGetOperationStatusReq StatusRequest()
    {
        TGetOperationStatusReq req;
        req.operationHandle.operationId.guid = "op";
        return req;
    }

    // send_ExecuteStatement writes the call without waiting for an answer, so a memory buffer can
    // stand where the connection would be and the exact bytes can be compared.
    TEST(RpcClient, CallMessageIsTheEnvelopeAroundTheRequest)
    {
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        TCLIServiceClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(buffer));
        TExecuteStatementReq req;
        req.__set_statement("q");
        TSparkGetDirectResults direct;
        direct.__set_maxRows(5);
        req.__set_getDirectResults(direct);
        client.send_ExecuteStatement(req);
        // Message type 1, the method name and sequence id 0, then an argument struct whose field 1
        // is the request. The last Stop closes the argument struct; the request brings its own.
        const std::string expected = Wire().U8(0x80).U8(0x01).U8(0x00).U8(0x01).Str("ExecuteStatement").I32(0)
            .Field(T_STRUCT, 1).Raw(Encode(req)).Stop().Bytes();
        // Compared as hex so that a mismatch prints readable bytes instead of control characters.
        EXPECT_EQ(Hex(expected), Hex(buffer->getBufferAsString()));
    }

    TEST(RpcClient, RepliesAreTakenWhateverTheirSequenceId)
    {
        // Inside field 0, the response holds the status in field 1, the protocol version in field
        // 2 (0xA508, read back as V8) and the session handle in field 3. The first Stop ends the
        // session handle and the second the response.
        const std::string openResult = Wire().Field(T_STRUCT, 0)
            .Field(T_STRUCT, 1).Status(0).Field(T_I32, 2).I32(0xA508)
            .Field(T_STRUCT, 3).Field(T_STRUCT, 1).Handle("sid", "sec").Stop()
            .Stop().Bytes();
        // The first reply carries sequence id 42, although the plain client's call above is
        // written with 0. The second puts unknown fields with id 1 before and after the answer,
        // once as a string and once as an integer, and both have to be passed over by type.
        ScriptedServer server({{ReplyMessage("OpenSession", openResult, 42)},
                               // field 1 around field 0 is skipped
                               {ReplyMessage("GetOperationStatus",
                                             Wire().Field(T_STRING, 1).Str("x").Raw(StatusResult(0))
                                                 .Field(T_I32, 1).I32(9).Bytes())}});
        Connection c = Connect(server.Port());
        Talvo::Protocol::TCLIServiceGuardedClient client(c.protocol);
        TOpenSessionResp open;
        client.OpenSession(open, TOpenSessionReq());
        EXPECT_EQ("sid", open.sessionHandle.sessionId.guid);
        EXPECT_EQ(TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8, open.serverProtocolVersion);
        TGetOperationStatusResp status;
        client.GetOperationStatus(status, StatusRequest());
        EXPECT_EQ(TStatusCode::SUCCESS_STATUS, status.status.statusCode);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{"OpenSession", "GetOperationStatus"}), server.CallNames());
    }

    // These replies report failure but are complete messages for the right call. Reading them ends
    // exactly at a message boundary, so the next call starts in step and the guard has no reason
    // to close.
    TEST(RpcClient, ExceptionAndEmptyRepliesRaiseAndKeepTheConnection)
    {
        ScriptedServer server({{ExceptionMessage("GetInfo", "boom", 6)},
                               {ReplyMessage("GetInfo", "")},
                               {ReplyMessage("GetInfo", Wire().Field(T_I32, 0).I32(1).Bytes())},
                               {OperationStatusReply(2)}});
        Connection c = Connect(server.Port());
        Talvo::Protocol::TCLIServiceGuardedClient client(c.protocol);
        TGetInfoResp info;
        try
        {
            client.GetInfo(info, TGetInfoReq());
            ADD_FAILURE() << "no exception";
        }
        catch (const TApplicationException& e)
        {
            EXPECT_EQ(6, e.getType());
            EXPECT_STREQ("boom", e.what());
        }
        // The first pass gets a result struct with no fields. The second gets field 0 as an
        // integer where a struct is expected, which is skipped. Either way no result was set, and
        // both end in MISSING_RESULT.
        for (int i = 0; i < 2; ++i)
        {
            try
            {
                client.GetInfo(info, TGetInfoReq());
                ADD_FAILURE() << "no exception";
            }
            catch (const TApplicationException& e)
            {
                EXPECT_EQ(TApplicationException::MISSING_RESULT, e.getType());
                EXPECT_STREQ("GetInfo failed: unknown result", e.what());
            }
        }
        // The flag alone would not show that the stream is in step; the further call that returns
        // the fourth scripted state does.
        EXPECT_TRUE(client.IsUsable());
        TGetOperationStatusResp status;
        client.GetOperationStatus(status, StatusRequest());
        EXPECT_EQ(TOperationState::FINISHED_STATE, status.operationState);
    }

    // The fault the guard exists for: the plain client takes a late reply as the next answer.
    TEST(RpcClient, PlainClientTakesALateReplyAsTheNextAnswer)
    {
        // The first call gives up after 200 ms while its reply, state 1, leaves the server at
        // about 600 ms. The second call's own answer would be state 2.
        ScriptedServer server({{OperationStatusReply(1), 600}, {OperationStatusReply(2)}});
        Connection c = Connect(server.Port(), 200);
        TCLIServiceClient client(c.protocol);
        TGetOperationStatusResp status;
        EXPECT_THROW(client.GetOperationStatus(status, StatusRequest()), TTransportException);
        // The late reply is still some 400 ms away, so the old limit of 200 ms would make the
        // second call time out as well.
        c.socket->setRecvTimeout(5000);
        // A fresh struct, so the state checked below must come from this call and cannot be left
        // over from the first.
        TGetOperationStatusResp next;
        client.GetOperationStatus(next, StatusRequest());
        EXPECT_EQ(TOperationState::RUNNING_STATE, next.operationState);  // the first call's answer
    }

    // The same script as for the plain client, now through the guarded one. The time-out reaches
    // the caller with its type unchanged, and the connection is closed before the exception
    // arrives.
    TEST(RpcClient, TimedOutCallClosesTheConnectionForGood)
    {
        ScriptedServer server({{OperationStatusReply(1), 600}, {OperationStatusReply(2)}});
        Connection c = Connect(server.Port(), 200);
        Talvo::Protocol::TCLIServiceGuardedClient client(c.protocol);
        TGetOperationStatusResp status;
        try
        {
            client.GetOperationStatus(status, StatusRequest());
            ADD_FAILURE() << "no time-out";
        }
        catch (const TTransportException& e)
        {
            EXPECT_EQ(TTransportException::TIMED_OUT, e.getType());
        }
        EXPECT_FALSE(client.IsUsable());
        EXPECT_FALSE(c.socket->isOpen());
        // With the 200 ms already spent, this passes the moment the late reply is sent. The second
        // call is thus tried when an open connection would have had a stale answer waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        try
        {
            client.GetOperationStatus(status, StatusRequest());
            ADD_FAILURE() << "connection reused";
        }
        catch (const TTransportException& e)
        {
            // NOT_OPEN rather than TIMED_OUT shows that the call was refused without waiting for
            // the server.
            EXPECT_EQ(TTransportException::NOT_OPEN, e.getType());
        }
        // One recorded name means the second call was never written to the server.
        EXPECT_EQ(1u, server.CallNames().size());
    }

    TEST(RpcClient, CallsFailingMidReplyCloseTheConnection)
    {
        struct Case
        {
            const char* name;
            Reply reply;
        };
        // A complete, valid reply; the first case sends its first half and then closes, so the
        // client meets the end of the stream inside a message and need not run into its receive
        // time-out.
        const std::string whole = OperationStatusReply(2);
        // The oversized string is a length prefix of 2147483647 with no content after it. The last
        // two cases are well-formed messages, and just the name or the message type shows that
        // they do not answer the call.
        const Case cases[] = {
            {"connection drops mid-reply", {whole.substr(0, whole.size() / 2), 0, true}},
            // status missing: invalid data after the response struct, the envelope's stop unread
            {"reply fails its required-field check",
             {ReplyMessage("GetOperationStatus", Wire().Field(T_STRUCT, 0).Field(T_I32, 2).I32(2).Stop().Bytes())}},
            {"reply claims a 2 GiB string",
             {ReplyMessage("GetOperationStatus", Wire().Field(T_STRUCT, 0).Field(T_STRING, 3).I32(INT32_MAX).Bytes())}},
            // The generated client would skip it and wait for, or take, the next message.
            {"reply to another call", {ReplyMessage("GetInfo", StatusResult(0))}},
            {"a call in place of the reply",
             {Wire().U8(0x80).U8(0x01).U8(0x00).U8(0x01).Str("GetOperationStatus").I32(0).Stop().Bytes()}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A fresh server for each case, with a valid second reply in the script: a client that
            // went on using the connection could get an answer, and the checks below would notice.
            ScriptedServer server({c.reply, {OperationStatusReply(2)}});
            Connection conn = Connect(server.Port());
            Talvo::Protocol::TCLIServiceGuardedClient client(conn.protocol);
            TGetOperationStatusResp status;
            // The cases fail in different layers and raise different exception types, so the type
            // is left open here. What they share is the state of the client afterwards.
            EXPECT_ANY_THROW(client.GetOperationStatus(status, StatusRequest()));
            EXPECT_FALSE(client.IsUsable());
            EXPECT_THROW(client.GetOperationStatus(status, StatusRequest()), TTransportException);
            EXPECT_EQ(1u, server.CallNames().size());
        }
    }

    // A reply that does not answer the call is refused as such, FetchResults included, and the
    // connection is closed at once.
    TEST(RpcClient, RepliesToAnotherCallAreRefused)
    {
        // Well formed and with a success status, so nothing but the method name tells that it
        // belongs to another call.
        const std::string foreign = ReplyMessage("GetInfo", StatusResult(0));
        // Pass 0 makes a GetOperationStatus call and pass 1 a FetchResults call.
        for (int call = 0; call < 2; ++call)
        {
            SCOPED_TRACE(call);
            ScriptedServer server({{foreign}});
            Connection c = Connect(server.Port());
            Talvo::Protocol::TCLIServiceGuardedClient client(c.protocol);
            try
            {
                if (0 == call)
                {
                    TGetOperationStatusResp status;
                    client.GetOperationStatus(status, StatusRequest());
                }
                else
                {
                    TFetchResultsResp fetched;
                    client.FetchResults(fetched, TFetchResultsReq());
                }
                ADD_FAILURE() << "no exception";
            }
            catch (const TProtocolException& e)
            {
                // The server closes after its single reply. A client that skipped the foreign
                // message and read on would meet the end of the stream, and that
                // TTransportException is not caught here, so the test would fail.
                EXPECT_EQ(TProtocolException::INVALID_DATA, e.getType());
            }
            EXPECT_FALSE(client.IsUsable());
            // Checked without making another call, which shows that the refusal itself closed the
            // socket.
            EXPECT_FALSE(c.socket->isOpen());
        }
    }

    // The first rows of a result are asked for with its metadata: the FetchResults is written
    // before the metadata's reply is awaited (the server here answers both once it has read both),
    // and either reply may be the server's exception reply without leaving the connection out of
    // step.
    TEST(RpcClient, AFetchWrittenAheadOfTheMetadataReplyComesInTheSameExchange)
    {
        const std::string metadata = ReplyMessage("GetResultSetMetadata", StatusResult(0));
        // hasMoreRows is sent as false, the same value an unset flag would usually show, so the
        // test also checks __isset to know that the field was really read.
        const std::string rows = ReplyMessage("FetchResults", StatusResult(0, Wire().Field(T_BOOL, 2).Bool(false).Bytes()));
        // A refusal is reported differently for each half. The metadata's exception is thrown to
        // the caller, whereas a refused fetch throws nothing and makes the method return false.
        const struct
        {
            const char* m_name;
            std::string m_metadataReply;
            std::string m_rowsReply;
            const char* m_error;  // the metadata's exception, or ""
            bool m_isFetched;     // without the metadata's exception
        } cases[] = {
            {"both answered", metadata, rows, "", true},
            {"the metadata refused", ExceptionMessage("GetResultSetMetadata", "no schema", 6), rows, "no schema", true},
            {"the rows refused", metadata, ExceptionMessage("FetchResults", "no rows", 6), "", false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            Reply first{c.m_metadataReply};
            // The metadata's answer leaves the server only after the FetchResults call has been
            // read. A client that awaited it first would run into the 1000 ms time-out, whose
            // exception is not caught below.
            first.isHeld = true;
            ScriptedServer server({first, {c.m_rowsReply}, {OperationStatusReply(2)}});
            Connection conn = Connect(server.Port(), 1000);
            Talvo::Protocol::TCLIServiceGuardedClient client(conn.protocol);
            TGetResultSetMetadataResp columns;
            TFetchResultsResp fetched;
            bool isFetched = false;
            std::string error;
            try
            {
                isFetched = client.GetResultSetMetadataThenFetchResults(columns, TGetResultSetMetadataReq(), fetched,
                                                                        TFetchResultsReq());
            }
            catch (const TApplicationException& e)
            {
                error = e.what();
            }
            EXPECT_EQ(c.m_error, error);
            // When the method throws, isFetched keeps its initial false and says nothing about the
            // rows, so it is compared just for calls that returned.
            if (error.empty())
            {
                EXPECT_EQ(c.m_isFetched, isFetched);
            }
            // True for the first row alone: the second raised an error and the third fetched
            // nothing, so their response structs are not looked at.
            if (c.m_isFetched && error.empty())
            {
                EXPECT_EQ(TStatusCode::SUCCESS_STATUS, columns.status.statusCode);
                EXPECT_TRUE(fetched.__isset.hasMoreRows);
                EXPECT_FALSE(fetched.hasMoreRows);
            }
            // Both replies must have been consumed, even when the metadata's exception was thrown.
            // With the rows reply still unread, this call would meet a FetchResults message
            // instead of its own answer.
            EXPECT_TRUE(client.IsUsable());
            TGetOperationStatusResp status;
            client.GetOperationStatus(status, StatusRequest());
            EXPECT_EQ(TOperationState::FINISHED_STATE, status.operationState);
            EXPECT_EQ((std::vector<std::string>{"GetResultSetMetadata", "FetchResults", "GetOperationStatus"}),
                      server.CallNames());
        }
    }

    // The largest-reply setting bounds each reply, not the bytes a connection carries in its life.
    TEST(RpcClient, LargestReplyLimitAppliesToEachReply)
    {
        const int64_t limit = Talvo::Protocol::MIN_MAX_MESSAGE_SIZE;
        // Builds a reply of a chosen size by filling field 6, the task status, with that many
        // characters.
        const auto statusWithTask = [](size_t in_size)
        {
            return ReplyMessage("GetOperationStatus",
                                StatusResult(0, Wire().Field(T_STRING, 6).Str(std::string(in_size, 't')).Bytes()));
        };
        // Each reply takes three quarters of the limit, so a count kept over the connection's life
        // would reach 1.5 limits at the second reply and refuse it.
        const size_t belowLimit = static_cast<size_t>(limit * 3 / 4);
        // In the last reply the string alone is one byte over the limit, before the envelope and
        // the other fields are added.
        ScriptedServer server({{statusWithTask(belowLimit)},
                               {statusWithTask(belowLimit)},
                               {statusWithTask(belowLimit)},
                               {statusWithTask(static_cast<size_t>(limit) + 1)}});
        Connection c = Connect(server.Port(), 5000, limit);
        Talvo::Protocol::TCLIServiceGuardedClient client(c.protocol);
        for (int i = 0; i < 3; ++i)
        {
            TGetOperationStatusResp status;
            client.GetOperationStatus(status, StatusRequest());
            EXPECT_EQ(belowLimit, status.taskStatus.size());
        }
        TGetOperationStatusResp tooLarge;
        EXPECT_THROW(client.GetOperationStatus(tooLarge, StatusRequest()), apache::thrift::TException);
        EXPECT_FALSE(client.IsUsable());
    }

    // The HiveServer1 stack (plain socket, the buffered transport, the step-guarded protocol)
    // bounds each reply by the largest-reply setting, and a refused reply closes the socket.
    TEST(RpcClient, HiveServer1ConnectionBoundsEachReplyOverAPlainSocket)
    {
        const int64_t limit = Talvo::Protocol::MIN_MAX_MESSAGE_SIZE;
        // Here field 0 is the list of names itself, with one string of the chosen length, and
        // there is no status struct around it.
        const auto tables = [](size_t in_size) {
            return ReplyMessage("get_all_tables",
                                Wire().Field(T_LIST, 0).List(T_STRING, 1).Str(std::string(in_size, 't')).Bytes());
        };
        const size_t belowLimit = static_cast<size_t>(limit * 3 / 4);
        // The fifth reply is small and valid, so a client that went on after the refused fourth
        // could read it without trouble.
        ScriptedServer server({{tables(belowLimit)}, {tables(belowLimit)}, {tables(belowLimit)},
                               {tables(static_cast<size_t>(limit) + 1)}, {tables(1)}});
        auto config = Talvo::Protocol::MakeProtocolConfiguration(limit);
        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", server.Port(), config);
        socket->setRecvTimeout(5000);
        auto transport = std::make_shared<Talvo::Protocol::ReplyBufferedTransport>(socket, config);
        // The protocol is kept in a variable of its own because the plain generated client has no
        // IsUsable; the guard's state is asked of the protocol.
        auto protocol = Talvo::Protocol::BoundedBinaryProtocol::MakeHiveServer1(transport);
        Apache::Hadoop::Hive::ThriftHiveClient client(protocol);
        // The stack is not built by Connect, so it has to be opened here; opening the transport
        // under the client's protocol opens the socket below it.
        client.getInputProtocol()->getTransport()->open();
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i)
        {
            client.get_all_tables(names, "db");
            // ASSERT protects the names[0] on the next line. As the vector is reused, a size of 1
            // on each pass also shows that a reply replaces the earlier names and does not add to
            // them.
            ASSERT_EQ(1u, names.size());
            EXPECT_EQ(belowLimit, names[0].size());
        }
        // The refusal has its own exception type, so it cannot be mistaken for a time-out or a
        // dropped connection.
        EXPECT_THROW(client.get_all_tables(names, "db"), Talvo::Protocol::ReplyTooLargeException);
        EXPECT_FALSE(protocol->IsUsable());
        try
        {
            client.get_all_tables(names, "db");
            ADD_FAILURE() << "connection reused";
        }
        catch (const TTransportException& e)
        {
            EXPECT_EQ(TTransportException::NOT_OPEN, e.getType());
        }
        EXPECT_FALSE(socket->isOpen());
        // Three accepted calls and the one whose reply was refused; the fifth was stopped on the
        // client's side and never reached the server.
        EXPECT_EQ(4u, server.CallNames().size());
    }
}
