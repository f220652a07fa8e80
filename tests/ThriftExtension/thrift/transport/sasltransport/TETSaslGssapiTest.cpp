// Kerberos over the driver's SASL transport against the test server with GSSAPI, for each
// quality of protection the server can require and with credential delegation on and off, with a
// KDC of the test's own.

#include "ThriftExtension/thrift/transport/sasltransport/TETSaslClientTransport.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSocket.h"
#include "common/KdcFixture.h"
#include "common/RecordingLogger.h"
#include "common/SaslPluginFolderLock.h"
#include "common/TestServerProcess.h"
#include "testserver/protocol/TestServerConfig.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>

using namespace Talvo::ThriftExtension;
namespace hs2 = apache::hive::service::cli::thrift;

namespace
{
// One server, transport and session per quality of protection. Besides opening a session, each
// round sends a large value to the server and reads it back, so the wrapping is exercised in both
// directions wherever a security layer was agreed on.
TEST(TETSaslGssapiTest, SessionForEachQualityOfProtection)
{
    // Declared first and so destroyed last: the servers and transports in the loop need its
    // tickets and keys while they run.
    TalvoTest::KdcFixture kdc;
    TALVO_REQUIRE_KDC(kdc);
    TalvoTest::SaslPluginFolderLock folderLock;
    TETSaslClientTransport::UseCustomPlugins(true);
    struct Case
    {
        const char* m_qop;
        const char* m_realm;
    };
    // The middle row names the realm and the others leave it empty, which takes the negotiation
    // through the callback list both with and without SASL_CB_GETREALM.
    const Case cases[] = { { "auth", "" }, { "auth-int", "TALVO.TEST" }, { "auth-conf", "" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_qop);
        // The quality of protection is a start argument of the server, so each row needs a new
        // process.
        TalvoTest::TestServerProcess server({ "--sasl-gssapi", c.m_qop });
        ASSERT_GT(server.Port(), 0);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_saslAuthMech = TE_SASL_KERBEROS;
        settings.m_krbServiceName = "spark";
        // The usual Hive placeholder for the server's host name. The transport gets that name as
        // "LOCALHOST", so the round also covers a host in capitals, while the socket connects by
        // address.
        settings.m_krbHostFQDN = "_HOST";
        settings.m_krbRealm = c.m_realm;
        auto socket = std::make_shared<TETSocket>("127.0.0.1", server.Port(), settings);
        socket->setRecvTimeout(30000);
        auto transport = std::make_shared<TETSaslClientTransport>(socket, settings, "LOCALHOST", log);
        // Stops the test if the negotiation fails, as the calls below need an open transport.
        ASSERT_NO_THROW(transport->open());
        hs2::TCLIServiceClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport));

        hs2::TOpenSessionResp session;
        client.OpenSession(session, hs2::TOpenSessionReq());
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;

        // Larger than one wrapped chunk both ways.
        const std::string value(150000, 'k');
        hs2::TExecuteStatementReq request;
        request.sessionHandle = session.sessionHandle;
        // The server answers with the literal it was sent, so this one value tests the request on
        // its way out and the rows on their way back.
        request.statement = "SELECT '" + value + "'";
        hs2::TExecuteStatementResp executed;
        client.ExecuteStatement(executed, request);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;
        hs2::TFetchResultsReq fetch;
        fetch.operationHandle = executed.operationHandle;
        fetch.maxRows = 10;
        hs2::TFetchResultsResp rows;
        client.FetchResults(rows, fetch);
        // Results come by column. The two size checks are assertions because the comparison after
        // them indexes the first column and its first value.
        ASSERT_EQ(1u, rows.results.columns.size());
        ASSERT_EQ(1u, rows.results.columns[0].stringVal.values.size());
        EXPECT_EQ(value, rows.results.columns[0].stringVal.values[0]);
        transport->close();
    }
}

// The KDC and the server are both running and the service name alone is wrong, so the failure
// comes from the ticket request. It has to reach the caller as a transport exception out of
// open().
TEST(TETSaslGssapiTest, UnknownServicePrincipalFailsTheNegotiation)
{
    TalvoTest::KdcFixture kdc;
    TALVO_REQUIRE_KDC(kdc);
    TalvoTest::TestServerProcess server({ "--sasl-gssapi", "auth" });
    ASSERT_GT(server.Port(), 0);
    TalvoTest::RecordingLogger log;
    TESettings settings;
    settings.m_saslAuthMech = TE_SASL_KERBEROS;
    settings.m_krbServiceName = "nosuch";
    settings.m_krbHostFQDN = "localhost";
    auto socket = std::make_shared<TETSocket>("127.0.0.1", server.Port(), settings);
    // Bounds the wait should the server keep the connection open without answering.
    socket->setRecvTimeout(30000);
    TETSaslClientTransport transport(socket, settings, "localhost", log);
    EXPECT_THROW(transport.open(), apache::thrift::transport::TTransportException);
}
TEST(TETSaslGssapiTest, DelegateKrbCredsForwardsTheTicket)
{
    // The setting reaches the mechanism's context request: the service receives the client's
    // forwarded credentials exactly when it is on (the fixture's tickets are forwardable).
    TalvoTest::KdcFixture kdc;
    TALVO_REQUIRE_KDC(kdc);
    TalvoTest::SaslPluginFolderLock folderLock;
    TETSaslClientTransport::UseCustomPlugins(true);
    // Both rounds use this one server; the client's setting is the single thing that differs
    // between them.
    TalvoTest::TestServerProcess server({ "--sasl-gssapi", "auth" });
    ASSERT_GT(server.Port(), 0);
    // The round with the setting off is the control: without it, a server that reported
    // credentials for every session would pass.
    for (const bool isDelegating : { false, true })
    {
        SCOPED_TRACE(isDelegating ? "DelegateKrbCreds=1" : "DelegateKrbCreds=0");
        TalvoTest::RecordingLogger log;
        TESettings settings;
        settings.m_saslAuthMech = TE_SASL_KERBEROS;
        settings.m_krbServiceName = "spark";
        settings.m_krbHostFQDN = "localhost";
        settings.m_isDelegateKrbCreds = isDelegating;
        auto socket = std::make_shared<TETSocket>("127.0.0.1", server.Port(), settings);
        socket->setRecvTimeout(30000);
        auto transport = std::make_shared<TETSaslClientTransport>(socket, settings, "localhost", log);
        ASSERT_NO_THROW(transport->open());
        hs2::TCLIServiceClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport));
        hs2::TOpenSessionResp session;
        client.OpenSession(session, hs2::TOpenSessionReq());
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;
        // The server reports through this key in the session's configuration whether credentials
        // arrived. The configuration is a map, so count gives 0 or 1 and can be compared with the
        // setting directly.
        EXPECT_EQ(isDelegating ? 1u : 0u, session.configuration.count(Talvo::TestServer::DELEGATED_CREDENTIALS_KEY));
        transport->close();
    }
}
}
