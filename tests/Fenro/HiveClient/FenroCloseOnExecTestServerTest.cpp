// Every connection the driver opens to a server carries close-on-exec, so that a process the
// application starts never inherits it: the Thrift stacks the factory builds (plain, TLS, HTTP,
// HTTP over TLS) and libcurl transfers (a REST request, a token-provider request, a result-file
// download, an OCI token refresh), each looked at while its connection is open.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DriverOAuthSupport/Core/OAuthRESTAction.h"
#include "DriverOAuthSupport/Core/OAuthRESTSettings.h"
#include "Fenro/HiveClient/FenroResultFileDownloadHandler.h"
#include "Fenro/HiveClient/FenroStragglerManager.h"
#include "Fenro/HiveClient/OCITokenRefreshHandler.h"
#include "Fenro/HiveClient/RESTAction.h"
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include "common/ResultFileServer.h"
#include "common/TlsTestCertificates.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <fcntl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <thread>

namespace FenroCloseOnExecTestServerTestScope
{

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
namespace ts = Talvo::TestServer;
using TalvoTest::TlsTestCertificates;

namespace
{
    /// The inodes of the TCP sockets (IPv4 and IPv6) whose remote port is in_port.
    std::set<std::string> SocketInodesTo(int in_port)
    {
        std::set<std::string> inodes;
        for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"})
        {
            std::ifstream lines(table);
            std::string line;
            std::getline(lines, line);
            while (std::getline(lines, line))
            {
                std::istringstream fields(line);
                std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
                fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
                const size_t colon = remote.rfind(':');
                if ((std::string::npos != colon) && (in_port == std::stoi(remote.substr(colon + 1), nullptr, 16)))
                {
                    inodes.insert(inode);
                }
            }
        }
        return inodes;
    }

    /// This process's descriptors connected to in_port, each with whether it has close-on-exec.
    /// Descriptors are matched by their socket inode, read from /proc, so no call touches one the
    /// in-process server may be closing on its own thread.
    std::vector<std::pair<int, bool>> ConnectionsTo(int in_port)
    {
        const std::set<std::string> inodes = SocketInodesTo(in_port);
        std::vector<std::pair<int, bool>> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            const std::string prefix = "socket:[";
            if (error || (0 != target.rfind(prefix, 0)) ||
                (0 == inodes.count(target.substr(prefix.size(), target.size() - prefix.size() - 1))))
            {
                continue;
            }
            const int fd = std::stoi(entry.path().filename().string());
            found.emplace_back(fd, 0 != (::fcntl(fd, F_GETFD) & FD_CLOEXEC));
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

    /// What opens the connection.
    enum class Opener
    {
        THRIFT_STACK,
        REST_REQUEST,
        TOKEN_REQUEST,
        RESULT_FILE_DOWNLOAD,
        OCI_TOKEN_REFRESH
    };

    struct Case
    {
        const char* m_name;
        Opener m_opener;
        /// The Thrift stack's transport.
        bool m_isTls;
        bool m_isHttp;
    };

    void PrintTo(const Case& in_case, std::ostream* out_stream)
    {
        *out_stream << in_case.m_name;
    }

    const Case CASES[] = {
        { "binary", Opener::THRIFT_STACK, false, false },
        { "binary_over_TLS", Opener::THRIFT_STACK, true, false },
        { "HTTP", Opener::THRIFT_STACK, false, true },
        { "HTTP_over_TLS", Opener::THRIFT_STACK, true, true },
        { "libcurl_REST_request", Opener::REST_REQUEST, false, false },
        { "libcurl_token_request", Opener::TOKEN_REQUEST, false, false },
        { "libcurl_result_file_download", Opener::RESULT_FILE_DOWNLOAD, false, false },
        { "libcurl_OCI_token_refresh", Opener::OCI_TOKEN_REFRESH, false, false },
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

        /// A transfer from the file server, which answers after a delay so that the connection can
        /// be looked at while it waits; gives "ok" once it got the file. Returns the server's port.
        int StartTransfer(Opener in_opener)
        {
            m_files = std::make_unique<TalvoTest::ResultFileServer>();
            m_files->Put("doc", "body");
            // The refresh goes to https URLs only.
            const char* const listener = (Opener::OCI_TOKEN_REFRESH == in_opener) ? "https" : "http";
            const std::string url = m_files->Url("doc", "delay=1500", listener, "localhost");
            m_outcome = std::async(std::launch::async, [this, url, in_opener]() {
                switch (in_opener)
                {
                case Opener::REST_REQUEST:
                    return RestRequest(url);
                case Opener::TOKEN_REQUEST:
                    return TokenRequest(url);
                case Opener::RESULT_FILE_DOWNLOAD:
                    return Download(url);
                default:
                    return OciTokenRefresh(url);
                }
            });
            return m_files->Port(listener);
        }

        /// "ok" when in_get fetched the file, else its error or what it got instead.
        static std::string FetchOutcome(const std::function<void(std::string&)>& in_get)
        {
            std::string body;
            try
            {
                in_get(body);
            }
            catch (const std::exception& e)
            {
                return e.what();
            }
            return ("body" == body) ? "ok" : "body: " + body;
        }

        std::string RestRequest(const std::string& in_url)
        {
            RESTAction action(in_url, "Staging", m_log, 20000, false, FENRO_NO_REST_ACTION_RETRY,
                              FENRO_NO_HTTP_HEADERS);
            return FetchOutcome([&](std::string& out_body) { action.Get(out_body); });
        }

        /// A GET without credentials, as the instance-metadata request of a token provider.
        std::string TokenRequest(const std::string& in_url)
        {
            Talvo::DriverOAuthSupport::OAuthRESTAction action(in_url, Talvo::DriverOAuthSupport::oauth_rest_settings(),
                                                              Talvo::DriverSupport::DSSSLSettings(), &m_log);
            return FetchOutcome([&](std::string& out_body) { action.Get(out_body); });
        }

        std::string Download(const std::string& in_url)
        {
            Talvo::Support::AutoPtr<FenroPooledHS2Cxn> noCxn;
            const std::atomic<bool> notCancelled{ false };
            FenroHS2AutoQueryExecutionContext context(noCxn, m_settings, "SELECT 1", notCancelled, m_log, nullptr,
                                                      true, nullptr);
            context.m_stragglerManager.Attach(new FenroStragglerManager(m_settings, m_log));
            hs2::TSparkArrowResultLink link;
            link.fileLink = in_url;
            link.expiryTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count() + 3600000;
            link.rowCount = 1;
            link.bytesNum = 4;
            FenroResultFileDownloadHandler handler(context, link, false);
            handler.Run();
            return handler.IsFileDownloadedSuccessfully() ? "ok" : handler.GetErrorMessage();
        }

        /// A refresh that the file server takes as an upload: no token comes back, which the handler
        /// only logs; "ok" once the server got the signed POST.
        std::string OciTokenRefresh(const std::string& in_url)
        {
            m_settings.m_sslSettings.m_isSslEnabled = true;
            m_settings.m_sslSettings.m_useSystemTrustStore = false;
            m_settings.m_sslSettings.m_trustedCerts = m_files->CaFile();
            m_settings.m_ociSettings.m_tokenRefreshUrl = in_url;
            m_settings.m_ociSettings.m_token = "first.token";
            m_settings.m_ociSettings.m_tokenExpiry = std::time(nullptr) + 3600;
            m_settings.m_ociSettings.m_privateKey = Talvo::Support::SharedPtr<Talvo::ThriftExtension::TEAutoEVPPKey>(
                new Talvo::ThriftExtension::TEAutoEVPPKey(EVP_RSA_gen(2048)));
            OCITokenRefreshHandler handler(m_settings, m_log);
            handler.HandleSendHeartbeat();
            for (const TalvoTest::ResultFileRequest& request : m_files->Requests())
            {
                if (("POST" == request.m_method) && ("/files/doc" == request.m_path))
                {
                    return "ok";
                }
            }
            return "no refresh reached the server";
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
    const int port = (Opener::THRIFT_STACK == c.m_opener) ? OpenThriftConnection(c) : StartTransfer(c.m_opener);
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
