// Every connection the driver opens to a server carries close-on-exec, so that a process the
// application starts never inherits it: the Thrift stacks the factory builds (plain, TLS, HTTP,
// HTTP over TLS) and a libcurl transfer, each looked at while its connection is open.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/RESTAction.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include "common/ResultFileServer.h"
#include "common/TlsTestCertificates.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace FenroCloseOnExecTestServerTestScope
{

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
namespace ts = Talvo::TestServer;
using TalvoTest::TlsTestCertificates;

namespace
{
    /// This process's descriptors connected to in_port, each with whether it has close-on-exec.
    std::vector<std::pair<int, bool>> ConnectionsTo(int in_port)
    {
        std::vector<std::pair<int, bool>> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            const int fd = std::stoi(entry.path().filename().string());
            struct stat status{};
            sockaddr_storage peer{};
            socklen_t length = sizeof(peer);
            if ((0 != ::fstat(fd, &status)) || !S_ISSOCK(status.st_mode) ||
                (0 != ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length)))
            {
                continue;
            }
            int port = -1;
            if (AF_INET == peer.ss_family)
            {
                port = ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
            }
            else if (AF_INET6 == peer.ss_family)
            {
                port = ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
            }
            if (in_port == port)
            {
                found.emplace_back(fd, 0 != (::fcntl(fd, F_GETFD) & FD_CLOEXEC));
            }
        }
        return found;
    }

    /// ConnectionsTo, once it finds one (within 10 s).
    std::vector<std::pair<int, bool>> AwaitConnectionsTo(int in_port)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::pair<int, bool>> found = ConnectionsTo(in_port);
        while (found.empty() && (std::chrono::steady_clock::now() < deadline))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            found = ConnectionsTo(in_port);
        }
        return found;
    }

    struct Case
    {
        const char* m_name;
        bool m_isTls;
        bool m_isHttp;
        /// A libcurl REST request in place of a Thrift stack.
        bool m_isCurl;
    };

    const Case CASES[] = {
        { "binary", false, false, false },
        { "binary_over_TLS", true, false, false },
        { "HTTP", false, true, false },
        { "HTTP_over_TLS", true, true, false },
        { "libcurl_REST_request", false, false, true },
    };

    class CloseOnExecTest : public BackendTest, public ::testing::WithParamInterface<Case>
    {
    protected:
        void TearDown() override
        {
            m_cxn.reset();
            m_factory.reset();
            BackendTest::TearDown();
        }

        /// Starts the server and opens a session over the factory's stack; the connection stays
        /// open in m_cxn. Returns the server's port.
        int OpenThriftConnection(const Case& in_case)
        {
            const std::string host = in_case.m_isTls ? "localhost" : "127.0.0.1";
            if (in_case.m_isTls)
            {
                m_serverConfig.m_tlsCertificateFile = TlsTestCertificates::File("good.pem");
                m_serverConfig.m_tlsKeyFile = TlsTestCertificates::File("good.key");
            }
            if (in_case.m_isHttp)
            {
                m_serverConfig.m_transportMode = ts::TransportMode::HTTP;
                m_serverConfig.m_user = "alice";
                m_serverConfig.m_password = "wonderland";
                m_serverConfig.m_http.m_auth = ts::HttpAuthCheck::BASIC;
            }
            StartServer();
            m_settings.m_host = host;
            m_settings.m_transportHost = host;
            if (in_case.m_isTls)
            {
                m_settings.m_sslSettings.m_isSslEnabled = true;
                m_settings.m_sslSettings.m_useSystemTrustStore = false;
                m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
            }
            if (in_case.m_isHttp)
            {
                m_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_HTTP;
                m_settings.m_httpPath = "/cliservice";
                m_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_BASIC;
                m_settings.m_basicAuthCredentials = "alice:wonderland";
                Talvo::ThriftExtension::TEUtils::EncodeBase64(m_settings.m_basicAuthCredentials);
            }
            m_factory = std::make_unique<FenroHiveCxnFactory>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            m_cxn.reset(m_factory->CreateHS2Cxn(false));
            hs2::TOpenSessionResp reply;
            m_cxn->OpenSession(reply, hs2::TOpenSessionReq());
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            return m_server->GetPort();
        }

        /// A REST request that the file server answers after a delay, so it can be looked at while
        /// it waits; gives "ok" once it got the file. Returns the server's port.
        int StartRestRequest()
        {
            m_files = std::make_unique<TalvoTest::ResultFileServer>();
            m_files->Put("doc", "body");
            const std::string url = m_files->Url("doc", "delay=1500", "http", "127.0.0.1");
            m_outcome = std::async(std::launch::async, [this, url]() -> std::string {
                RESTAction action(url, "Staging", m_log, 20000, false, FENRO_NO_REST_ACTION_RETRY,
                                  FENRO_NO_HTTP_HEADERS);
                std::string body;
                try
                {
                    action.Get(body);
                }
                catch (const std::exception& e)
                {
                    return e.what();
                }
                return ("body" == body) ? "ok" : "body: " + body;
            });
            return m_files->Port("http");
        }

        std::unique_ptr<FenroHiveCxnFactory> m_factory;
        std::unique_ptr<FenroTCLIServiceIf> m_cxn;
        std::unique_ptr<TalvoTest::ResultFileServer> m_files;
        std::future<std::string> m_outcome;
    };
}

TEST_P(CloseOnExecTest, TheConnectionToTheServerHasCloseOnExec)
{
    const Case& c = GetParam();
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    const int port = c.m_isCurl ? StartRestRequest() : OpenThriftConnection(c);
    const std::vector<std::pair<int, bool>> connections = AwaitConnectionsTo(port);
    EXPECT_FALSE(connections.empty()) << "no connection to port " << port;
    for (const std::pair<int, bool>& connection : connections)
    {
        EXPECT_TRUE(connection.second) << "descriptor " << connection.first << " would be inherited by an exec";
    }
    if (m_outcome.valid())
    {
        EXPECT_EQ("ok", m_outcome.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, CloseOnExecTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& in_info) { return std::string(in_info.param.m_name); });
}
