// TLS as the factory builds it, against the test server and scripted TLS peers: one table of server
// certificate kinds and client settings giving the outcome and its message key, then the protocol
// floor, the server name sent, two-way TLS and the SASL stack over TLS.

#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include "common/SaslPlainCallbacks.h"
#include "common/TlsTestPeer.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <openssl/err.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

using namespace Talvo::ThriftExtension;
using apache::thrift::transport::TTransportException;
namespace hs2 = apache::hive::service::cli::thrift;

namespace
{
using TalvoTest::TlsTestCertificates;

/// A socket whose name for the certificate check and SNI is chosen by the test while it connects
/// to loopback, the way a tunnelled socket checks its target's name.
class NamedSocket : public TETSSLSocket
{
public:
    NamedSocket(std::shared_ptr<TESSLContext> in_context, int in_port, TESettings& in_settings, std::string in_name) :
        TETSSLSocket(std::move(in_context), "127.0.0.1", in_port, in_settings),
        m_name(std::move(in_name))
    {
    }

    std::string GetHostForSNI() override { return m_name; }

private:
    std::string m_name;
};

class NamingFactory : public TETSSLSocketFactory
{
public:
    using TETSSLSocketFactory::TETSSLSocketFactory;

    std::shared_ptr<TETSSLSocket> Named(int in_port, const std::string& in_name)
    {
        auto socket = std::make_shared<NamedSocket>(m_context, in_port, m_settings, in_name);
        setup(socket);
        return socket;
    }
};

/// Settings trusting the test CA, with standardized errors on.
TESettings TrustingSettings()
{
    TESettings settings;
    settings.m_sslSettings.m_isSslEnabled = true;
    settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
    return settings;
}

class TlsTable : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates"; }

    /// One server per certificate kind, started on first use.
    int Port(const std::string& in_kind)
    {
        auto& server = m_servers[in_kind];
        if (!server)
        {
            server = TalvoTest::StartTlsTestServer(in_kind);
        }
        return server->GetPort();
    }

    std::map<std::string, std::unique_ptr<Talvo::TestServer::TestServer>> m_servers;
};

TEST_F(TlsTable, CertificateKindsAndClientSettings)
{
    struct Case
    {
        const char* m_certificate;
        /// The name the client checks ("127.0.0.1" is an address literal).
        const char* m_host;
        /// "selfsigned", "invalidca", "mismatch", "detailed", "systemstore", "systemstore+env"
        /// or "" for the defaults.
        const char* m_setting;
        const char* m_outcome;
    };
    const char* const MISMATCH = "key:DSServerHostAndCnSubjectMismatch";
    const char* const NO_CA = "key:DSSslNoCaError";
    const Case cases[] = {
        {"good", "localhost", "", "ok"},
        {"good", "LOCALHOST", "", "ok"},
        {"good", "127.0.0.1", "", MISMATCH}, // an address is never matched against DNS names
        {"good", "other.example", "", MISMATCH},
        {"good", "other.example", "mismatch", "ok"},
        {"wrongname", "localhost", "", MISMATCH},
        {"wrongname", "localhost", "mismatch", "ok"},
        {"cnonly", "localhost", "", "ok"}, // the CN counts when there are no DNS names
        {"sancn", "localhost", "", MISMATCH}, // the CN matches, the DNS name does not: refused
        {"wildcard", "a.example.test", "", "ok"},
        {"wildcard", "x.a.example.test", "", MISMATCH},
        {"wildcard", "example.test", "", MISMATCH},
        {"partial", "ax.example.test", "", "ok"},
        {"partial", "a.example.test", "", "ok"},
        {"midwild", "a.b.c", "", MISMATCH}, // a.*.c: a wildcard only in the leftmost label
        {"ipsan", "127.0.0.1", "", "ok"},
        {"ipsan", "::1", "", "ok"},
        {"ipsan", "[::1]", "", "ok"}, // a bracketed IPv6 literal is still an address
        {"good", "::1", "", MISMATCH},
        {"ipsan", "localhost", "", MISMATCH}, // a DNS host never matches an address entry
        {"ipsan", "ip.example", "", "ok"}, // address entries are not DNS names: the CN counts
        {"expired", "localhost", "", NO_CA},
        {"expired", "localhost", "detailed", "key:DSSslErrorMessage|certificate has expired"},
        {"expired", "localhost", "selfsigned", NO_CA},
        {"selfsigned", "localhost", "", NO_CA},
        {"selfsigned", "localhost", "detailed", "key:DSSslErrorMessage|self-signed certificate"},
        {"selfsigned", "localhost", "selfsigned", "ok"},
        {"selfsigned", "wrong.example", "selfsigned", MISMATCH},
        {"badchain", "localhost", "", NO_CA},
        {"badchain", "localhost", "invalidca", "ok"},
        {"badchain", "localhost", "selfsigned", NO_CA},
        // No file named: the system's CA locations, which do not hold the test CA unless
        // SSL_CERT_FILE names it.
        {"good", "localhost", "systemstore", NO_CA},
        {"good", "localhost", "systemstore+env", "ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_certificate) + " as " + c.m_host + " with " + c.m_setting);
        TESettings settings = TrustingSettings();
        const std::string setting = c.m_setting;
        settings.m_sslSettings.m_allowSelfSignedServerCert = ("selfsigned" == setting);
        settings.m_sslSettings.m_allowInvalidCaCert = ("invalidca" == setting);
        settings.m_sslSettings.m_allowHostNameCnMismatch = ("mismatch" == setting);
        settings.m_sslSettings.m_allowDetailedSslErrorMessages = ("detailed" == setting);
        if (0 == setting.compare(0, 11, "systemstore"))
        {
            settings.m_sslSettings.m_trustedCerts.clear();
        }
        if ("systemstore+env" == setting)
        {
            ::setenv("SSL_CERT_FILE", TlsTestCertificates::File("ca.pem").c_str(), 1);
        }
        NamingFactory factory(settings, nullptr);
        ::unsetenv("SSL_CERT_FILE");
        EXPECT_EQ(c.m_outcome, TalvoTest::OpenSessionOverTls(factory.Named(Port(c.m_certificate), c.m_host)));
    }
}

TEST_F(TlsTable, ServerWithoutTls)
{
    // A plain server closes on the hello or answers it with bytes that are no TLS record (a SASL
    // server its error frame, as Spark's does): it does not accept TLS, whatever the minimum.
    using Talvo::TestServer::TransportMode;
    for (const TransportMode mode : {TransportMode::NO_SASL, TransportMode::SASL_PLAIN})
    {
        Talvo::TestServer::TestServerConfig config;
        config.m_transportMode = mode;
        Talvo::TestServer::TestServer server(config);
        server.Start();
        for (const bool standardized : {true, false})
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + (standardized ? " standardized" : ""));
            TESettings settings = TrustingSettings();
            settings.m_sslSettings.m_enableErrorMessageStandardization = standardized;
            TETSSLSocketFactory factory(settings, nullptr);
            const std::string outcome =
                TalvoTest::OpenSessionOverTls(factory.createSocket("localhost", server.GetPort(), nullptr));
            EXPECT_EQ(0u, outcome.find(standardized ? "key:DSSslConnectionToNonSslServerError" : "text:SSL_connect: "))
                << outcome;
        }
        server.Stop();
        EXPECT_TRUE(server.GetRequestLog().Entries().empty());
    }
}

TEST_F(TlsTable, TrustStoreAndClientKeyFailuresStopTheFactory)
{
    struct Case
    {
        const char* m_trustedCerts;
        const char* m_clientKeyPassword; // null: no two-way TLS
        bool m_standardized;
        const char* m_error;
    };
    const Case cases[] = {
        {"missing.pem", nullptr, true, "key:DSCaCertsFileLoadError"},
        {"missing.pem", nullptr, false, "text:SSL_CTX_load_verify_locations: "},
        {"ca.pem", "wrong-pass", true, "text:SSL_CTX_use_PrivateKey_file: "},
        {"ca.pem", "", true, "text:SSL_CTX_use_PrivateKey_file: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_trustedCerts) + " / " + (c.m_clientKeyPassword ? c.m_clientKeyPassword : "-"));
        TESettings settings = TrustingSettings();
        settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File(c.m_trustedCerts);
        settings.m_sslSettings.m_enableErrorMessageStandardization = c.m_standardized;
        if (nullptr != c.m_clientKeyPassword)
        {
            settings.m_sslSettings.m_twoWaySsl = true;
            settings.m_sslSettings.m_clientCert = TlsTestCertificates::File("client.pem");
            settings.m_sslSettings.m_clientPrivateKey = TlsTestCertificates::File("client.key");
            settings.m_sslSettings.m_clientPrivateKeyPwd = c.m_clientKeyPassword;
        }
        try
        {
            TETSSLSocketFactory factory(settings, nullptr);
            ADD_FAILURE() << "the factory was built";
        }
        catch (const TTransportException& e)
        {
            const std::string outcome = TalvoTest::DescribeTlsError(e);
            EXPECT_EQ(0u, outcome.find(c.m_error)) << outcome;
        }
    }
}

TEST_F(TlsTable, TwoWayTls)
{
    auto server = TalvoTest::StartTlsTestServer("good", TlsTestCertificates::File("ca.pem"));
    struct Case
    {
        bool m_twoWay;
        bool m_refused;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(c.m_twoWay ? "with the client certificate" : "without it");
        TESettings settings = TrustingSettings();
        settings.m_sslSettings.m_twoWaySsl = c.m_twoWay;
        settings.m_sslSettings.m_clientCert = TlsTestCertificates::File("client.pem");
        settings.m_sslSettings.m_clientPrivateKey = TlsTestCertificates::File("client.key");
        settings.m_sslSettings.m_clientPrivateKeyPwd = "client-pass";
        TETSSLSocketFactory factory(settings, nullptr);
        const std::string outcome =
            TalvoTest::OpenSessionOverTls(factory.createSocket("localhost", server->GetPort(), nullptr));
        if (c.m_refused)
        {
            EXPECT_NE("ok", outcome);
        }
        else
        {
            EXPECT_EQ("ok", outcome);
        }
    }
}

/// Runs a handshake with a scripted peer and reports "ok" or the error's key or text.
std::string Handshake(TETSSLSocketFactory& in_factory, TalvoTest::TlsScriptedPeer& in_peer, const std::string& in_host)
{
    try
    {
        auto socket = in_factory.createSocket(in_host, in_peer.Port(), nullptr);
        socket->setRecvTimeout(10000);
        socket->open();
        const uint8_t byte = 'x';
        socket->write(&byte, 1);
        socket->close();
        return "ok";
    }
    catch (const TTransportException& e)
    {
        return TalvoTest::DescribeTlsError(e);
    }
}

TEST_F(TlsTable, MinimumProtocolVersion)
{
    struct Case
    {
        Talvo::DriverSupport::DSMinTLSVersion m_minimum;
        int m_serverMaximum;
        const char* m_outcome;
    };
    using namespace Talvo::DriverSupport;
    const Case cases[] = {
        {DS_MIN_TLS_1_2, TLS1_2_VERSION, "ok"},
        {DS_MIN_TLS_1_3, TLS1_3_VERSION, "ok"},
        {DS_MIN_TLS_1_3, TLS1_2_VERSION, "key:DSSslConnectErrorLowerThanMinTls"},
        {DS_MIN_TLS_UNRESTRICTED, TLS1_2_VERSION, "ok"},
        // The security level is left as the system sets it: TLS 1.1 stays refused even when the
        // minimum allows it.
        {DS_MIN_TLS_1_0, TLS1_1_VERSION, "key:DSSslConnectErrorLowerThanMinTls"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_minimum);
        TESettings settings = TrustingSettings();
        settings.m_sslSettings.m_minTlsVersion = c.m_minimum;
        TETSSLSocketFactory factory(settings, nullptr);
        TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
            uint8_t byte = 0;
            SSL_read(s, &byte, 1);
        }, [&c](SSL_CTX* in_context) { SSL_CTX_set_max_proto_version(in_context, c.m_serverMaximum); });
        EXPECT_EQ(c.m_outcome, Handshake(factory, peer, "localhost"));
    }
    // The minimum's parameter names the version the client asked for.
    TESettings settings = TrustingSettings();
    settings.m_sslSettings.m_minTlsVersion = DS_MIN_TLS_1_3;
    TETSSLSocketFactory factory(settings, nullptr);
    TalvoTest::TlsScriptedPeer peer("good", nullptr, [](SSL_CTX* in_context) {
        SSL_CTX_set_max_proto_version(in_context, TLS1_2_VERSION);
    });
    auto socket = factory.createSocket("localhost", peer.Port(), nullptr);
    socket->open();
    const uint8_t byte = 'x';
    try
    {
        socket->write(&byte, 1);
        ADD_FAILURE() << "TLS 1.2 passed a 1.3 minimum";
    }
    catch (const TETSSLException& e)
    {
        ASSERT_NE(nullptr, e.GetStandardizedError());
        ASSERT_EQ(1u, e.GetStandardizedError()->GetMessageParams().size());
        EXPECT_EQ("TLS 1.3", e.GetStandardizedError()->GetMessageParams()[0].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
    }
}

int RecordServerName(SSL* in_session, int*, void* in_name)
{
    const char* name = SSL_get_servername(in_session, TLSEXT_NAMETYPE_host_name);
    *static_cast<std::string*>(in_name) = (nullptr == name) ? "(none)" : name;
    return SSL_TLSEXT_ERR_OK;
}

TEST_F(TlsTable, ServerNameIndication)
{
    struct Case
    {
        bool m_sni;
        const char* m_host;
        const char* m_serverSees;
    };
    const Case cases[] = {
        {true, "localhost", "localhost"},
        {false, "localhost", "(none)"},
        {true, "127.0.0.1", "(none)"}, // an address is never sent as a server name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_host) + (c.m_sni ? " with SNI" : " without SNI"));
        TESettings settings = TrustingSettings();
        settings.m_isEnableTlsSni = c.m_sni;
        settings.m_sslSettings.m_allowHostNameCnMismatch = true;
        TETSSLSocketFactory factory(settings, nullptr);
        std::string serverName = "(no handshake)";
        TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
            uint8_t byte = 0;
            SSL_read(s, &byte, 1);
        }, [&serverName](SSL_CTX* in_context) {
            SSL_CTX_set_tlsext_servername_callback(in_context, &RecordServerName);
            SSL_CTX_set_tlsext_servername_arg(in_context, &serverName);
        });
        EXPECT_EQ("ok", Handshake(factory, peer, c.m_host));
        peer.Join();
        EXPECT_EQ(c.m_serverSees, serverName);
    }
}

TEST_F(TlsTable, SaslPlainOverTlsRunsAStatement)
{
    auto server = TalvoTest::StartTlsTestServer("good", std::string(), Talvo::TestServer::TransportMode::SASL_PLAIN);
    ASSERT_EQ(SASL_OK, sasl_client_init(nullptr));
    TalvoTest::SaslPlainCallbacks callbacks("gravlin", "gravlin-secret");
    TESettings settings = TrustingSettings();
    TETSSLSocketFactory factory(settings, nullptr);
    auto socket = factory.createSocket("localhost", server->GetPort(), nullptr);
    socket->setRecvTimeout(20000);
    auto client = std::make_shared<sasl::TSaslClient>("PLAIN", "", "hive", "localhost",
                                                      std::map<std::string, std::string>(), callbacks.Get());
    auto transport = std::make_shared<apache::thrift::transport::TSaslClientTransport>(
        client, socket, settings.m_saslTransportBufferSize);
    ASSERT_NO_THROW(transport->open());
    hs2::TCLIServiceClient service(
        std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport, 1 << 24, 1 << 24, false, true));
    hs2::TOpenSessionResp session;
    service.OpenSession(session, hs2::TOpenSessionReq());
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;
    hs2::TExecuteStatementReq request;
    request.sessionHandle = session.sessionHandle;
    request.statement = "SELECT 1";
    hs2::TExecuteStatementResp executed;
    service.ExecuteStatement(executed, request);
    EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;
    transport->close();
}
}

namespace
{
TEST(TlsFactoryPieces, PassPhraseIsCutToOpenSSLsBuffer)
{
    TESettings settings = TrustingSettings();
    settings.m_sslSettings.m_clientPrivateKeyPwd = "abcdefgh";
    TETSSLSocketFactory factory(settings, nullptr);
    struct Case
    {
        int m_size;
        int m_copied;
    };
    for (const Case& c : {Case{4, 4}, Case{8, 8}, Case{64, 8}, Case{0, 0}})
    {
        SCOPED_TRACE(c.m_size);
        char buffer[65];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(c.m_copied, TETSSLSocketFactory::passwordCallback(buffer, c.m_size, 0, &factory));
        EXPECT_EQ(std::string("abcdefgh", c.m_copied), std::string(buffer, c.m_copied));
        EXPECT_EQ('#', buffer[c.m_copied]); // nothing past what was copied
    }
}

TEST(TlsFactoryPieces, ErrorTextFromTheQueueOrErrno)
{
    // The first factory loads OpenSSL's error texts.
    TESettings settings = TrustingSettings();
    TETSSLSocketFactory factory(settings, nullptr);
    struct Case
    {
        unsigned long m_queued; // 0: nothing queued
        int m_errno;
        const char* m_text;
    };
    const unsigned long noText = ERR_PACK(ERR_LIB_USER, 0, 4095);
    const Case cases[] = {
        {ERR_PACK(ERR_LIB_SSL, 0, SSL_R_CERTIFICATE_VERIFY_FAILED), 0, "certificate verify failed"},
        {noText, 0, nullptr},
        {0, EPIPE, "Broken pipe"},
        {0, 0, "error code: 0"},
    };
    for (const Case& c : cases)
    {
        ERR_clear_error();
        if (0 != c.m_queued)
        {
            ERR_raise(ERR_GET_LIB(c.m_queued), ERR_GET_REASON(c.m_queued));
        }
        std::string text;
        std::set<int> reasons;
        TEbuildErrors(text, c.m_errno, &reasons);
        const std::string expected = (nullptr != c.m_text) ? c.m_text : "SSL error # " + std::to_string(noText);
        EXPECT_EQ(expected, text);
        EXPECT_EQ((0 != c.m_queued) ? 1u : 0u, reasons.size());
    }
}
}
