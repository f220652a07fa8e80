// The SASL stack as the driver builds it (TCP socket, SASL framing with the library's PLAIN
// client, binary protocol) against the project's test server run as its own process.

#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSocket.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include "common/SaslPlainCallbacks.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "common/TestServerProcess.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

// The file's own names, apart from the other test files of its unity batch.
namespace TSaslPlainServerTestScope
{

using namespace Talvo::ThriftExtension;
namespace hs2 = apache::hive::service::cli::thrift;
using apache::thrift::transport::TTransportException;

namespace
{
const char* const USER = "tester";
const char* const PASSWORD = "s3cret";

/// The client stack for one connection with the given password.
struct SaslStack
{
    // Builds the stack from the bottom up, socket, SASL client, framing transport, without
    // connecting; the caller opens m_transport.
    SaslStack(int in_port, const std::string& in_password) : m_callbacks(USER, in_password)
    {
        // The library's start is process-wide, so a static runs it once however many stacks are
        // built. Its result is kept and checked again for each stack.
        static const int s_init = sasl_client_init(nullptr);
        EXPECT_EQ(SASL_OK, s_init);
        // Set before the socket is made from these settings, so that connecting also goes through
        // the keep-alive options.
        m_settings.m_isEnableTcpKeepAlive = true;
        auto socket = std::make_shared<TETSocket>("127.0.0.1", in_port, m_settings);
        socket->setRecvTimeout(30000);
        auto client = std::make_shared<sasl::TSaslClient>("PLAIN", "", "hive", "localhost",
                                                          std::map<std::string, std::string>(), m_callbacks.Get());
        m_transport = std::make_shared<apache::thrift::transport::TSaslClientTransport>(
            client, socket, m_settings.m_saslTransportBufferSize);
    }

    hs2::TCLIServiceClient Client()
    {
        // Strings are limited to 64 MiB and containers to 16 Mi elements. Messages without the
        // version header are accepted when read, and written ones carry it.
        return hs2::TCLIServiceClient(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(
            m_transport, 64 * 1024 * 1024, 16 * 1024 * 1024, false, true));
    }

    TESettings m_settings;
    // Declared before the transport and so destroyed after it: the SASL client inside the
    // transport works with the callback list this member hands out.
    TalvoTest::SaslPlainCallbacks m_callbacks;
    std::shared_ptr<apache::thrift::transport::TSaslClientTransport> m_transport;
};

TEST(TSaslPlainServerTest, SessionAndLargeValuesOverPlainFrames)
{
    TalvoTest::TestServerProcess server({ "--user", USER, "--password", PASSWORD });
    ASSERT_GT(server.Port(), 0);
    SaslStack stack(server.Port(), PASSWORD);
    ASSERT_NO_THROW(stack.m_transport->open());
    hs2::TCLIServiceClient client = stack.Client();

    hs2::TOpenSessionResp session;
    client.OpenSession(session, hs2::TOpenSessionReq());
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;

    // A value larger than a frame and than the read buffer, both ways.
    const std::string value(100000, 'v');
    hs2::TExecuteStatementReq request;
    request.sessionHandle = session.sessionHandle;
    // The value travels out inside the statement and comes back as the row, which covers frames in
    // both directions. PLAIN brings no security layer, so the frames hold the bytes as they are.
    request.statement = "SELECT '" + value + "'";
    hs2::TExecuteStatementResp executed;
    client.ExecuteStatement(executed, request);
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;

    hs2::TFetchResultsReq fetch;
    fetch.operationHandle = executed.operationHandle;
    fetch.maxRows = 10;
    hs2::TFetchResultsResp rows;
    client.FetchResults(rows, fetch);
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, rows.status.statusCode) << rows.status.errorMessage;
    ASSERT_EQ(1u, rows.results.columns.size());
    // Checked before indexing, so that an empty result fails the test instead of reading past the
    // vector's end.
    ASSERT_EQ(1u, rows.results.columns[0].stringVal.values.size());
    EXPECT_EQ(value, rows.results.columns[0].stringVal.values[0]);
    stack.m_transport->close();
}

TEST(TSaslPlainServerTest, WrongPasswordIsRefusedByThePeer)
{
    TalvoTest::TestServerProcess server({ "--user", USER, "--password", PASSWORD });
    ASSERT_GT(server.Port(), 0);
    // The password differs from the server's and nothing else does, so a refusal can be put down
    // to it.
    SaslStack stack(server.Port(), "wrong");
    try
    {
        stack.m_transport->open();
        // Reached when open() returns normally, which would otherwise let the test pass without a
        // check.
        ADD_FAILURE() << "a wrong password was accepted";
    }
    catch (const TTransportException& e)
    {
        // The text ends after the colon: the transport does not add the reason the peer sent along
        // with its refusal.
        EXPECT_STREQ("sasl Peer indicated failure: ", e.what());
    }
}
}
}  // namespace TSaslPlainServerTestScope
