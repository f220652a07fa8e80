// KSDM discovery against the loopback status endpoints: the order endpoints are asked in, the
// error text gathered along the way, TLS verification and credentials, and the connection
// factory connecting to the test server that a status document names.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroKSDMClient.h"

#include "common/ErrorText.h"
#include "common/LoopbackPort.h"
#include "common/RestEndpoints.h"

#include <algorithm>
#include <functional>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;

namespace
{
    // One service entry with status 1, which makes the client hand it out. in_host goes into the
    // JSON unescaped, so it must hold no quotes or backslashes.
    std::string Running(const std::string& in_host, int in_port)
    {
        return "{\"connection_host\": \"" + in_host + "\", \"port\": " + std::to_string(in_port) + ", \"status\": 1}";
    }

    // Joins ready-made entries into a status document; an empty list gives a valid document with
    // an empty services array, which is not an error to the client.
    std::string Document(const std::vector<std::string>& in_services)
    {
        std::string services;
        for (const std::string& service : in_services)
        {
            services += (services.empty() ? "" : ",") + service;
        }
        return "{\"services\": [" + services + "]}";
    }

    // Serves status documents from m_endpoints and points the driver settings inherited from
    // BackendTest at them. A test stores documents with Put, lists endpoints in
    // m_serviceDiscoveryHosts and then runs either Discover or the connection factory.
    class KsdmDiscoveryTest : public BackendTest
    {
    public:
        void SetUp() override
        {
            BackendTest::SetUp();
            // Port 0 would mean there is no listener to ask. A fatal failure in SetUp keeps the
            // test body from running, so no test goes on with a useless endpoint text.
            ASSERT_NE(0, m_endpoints.Port("http"));
            m_settings.m_serviceDiscoveryMode = FENRO_SD_KSDM;
            // Starts from default TLS settings with TLS switched off, to suit the plain http
            // listener that Endpoint uses by default; tests that use a TLS listener switch it on
            // themselves.
            m_settings.m_ksdmSslSettings = Talvo::DriverSupport::DSSSLSettings();
            m_settings.m_ksdmSslSettings.m_isSslEnabled = false;
        }

        /// The endpoint text of document in_name on a listener.
        std::string Endpoint(const std::string& in_name, const char* in_listener = "http") const
        {
            // The text carries no scheme: m_isSslEnabled decides whether TLS is spoken, so it has
            // to agree with the listener chosen here. The client appends its own path, so
            // Endpoint("a") is asked for as /a/status/json/ and answered from status/a.json.
            return "localhost:" + std::to_string(m_endpoints.Port(in_listener)) + "/" + in_name;
        }

        /// Every server GetNextServer hands out ("host:port" joined by blanks) and the error text.
        std::string Discover(std::string& out_errors)
        {
            // A new client for each call, so discovery starts again at the first endpoint of the
            // current settings. The error text belongs to the caller, who empties it before a
            // second run.
            FenroKSDMClient client(m_settings, m_log);
            std::string servers;
            // A null pointer marks the end of the discovery, after the last endpoint has been used
            // up; failed endpoints show up in out_errors, not as an early end.
            for (AutoPtr<FenroServerCxnInfo> server = client.GetNextServer(out_errors); !server.IsNull();
                 server = client.GetNextServer(out_errors))
            {
                servers += (servers.empty() ? "" : " ") + server->m_host + ":" + std::to_string(server->m_port);
            }
            return servers;
        }

        // Covers the requests since the test began, in the order they came, so a test with several
        // cases has to cut off those of earlier cases.
        std::vector<std::string> AskedPaths() const
        {
            std::vector<std::string> paths;
            for (const TalvoTest::RestEndpointRequest& request : m_endpoints.Requests())
            {
                paths.push_back(request.m_path);
            }
            return paths;
        }

        // GoogleTest builds a new fixture object for each test, so documents and recorded requests
        // do not leak from one test to the next.
        TalvoTest::RestEndpoints m_endpoints;
    };

    TEST_F(KsdmDiscoveryTest, EndpointsAreAskedInOrderAndTheirFailuresGathered)
    {
        // The ports 1, 2, 3 and 9 are mere payload: discovery hands them out without connecting to
        // them. down serves a readable document along with its 503, so x:9 would turn up if the
        // status were ignored.
        m_endpoints.Put("status/a.json", Document({ Running("a1", 1), Running("a2", 2) }));
        m_endpoints.Put("status/b.json", Document({ Running("b1", 3) }));
        m_endpoints.Put("status/empty.json", Document({}));
        m_endpoints.Put("status/broken.json", "{\"services\": [");
        m_endpoints.Put("status/down.json", Document({ Running("x", 9) }));
        m_endpoints.Put("status/down.status", "503");
        // Nothing should listen on this port, so the connection itself fails. Such an endpoint
        // leaves an error block but no recorded request, which is why the last case lists five
        // endpoints and four paths; its expected text stops before the code.
        const std::string dead = "localhost:" + std::to_string(TalvoTest::FreePort());
        struct Case
        {
            const char* m_name;
            std::string m_hosts;
            const char* m_servers;
            std::vector<std::string> m_asked;
            std::vector<std::string> m_errors; // in the error text, in this order
        };
        const Case cases[] = {
            { "empty items dropped", Endpoint("a") + ",," + Endpoint("b"), "a1:1 a2:2 b1:3",
              { "/a/status/json/", "/b/status/json/" }, {} },
            { "empty services add no error", Endpoint("empty") + "," + Endpoint("empty"), "",
              { "/empty/status/json/", "/empty/status/json/" }, {} },
            { "failures then a server", Endpoint("missing") + "," + Endpoint("down") + "," + Endpoint("broken") + "," +
                  dead + "," + Endpoint("b"),
              "b1:3", { "/missing/status/json/", "/down/status/json/", "/broken/status/json/", "/b/status/json/" },
              { "end point " + Endpoint("missing") + ". Error message: FenroRESTErr(KSDM, 404)",
                "end point " + Endpoint("down") + ". Error message: FenroRESTErr(KSDM, 503)",
                "end point " + Endpoint("broken") + ". Error message: JSONParseError(DSkParseErrorValueInvalid)",
                "end point " + dead + ". Error message: FenroRESTErr(KSDM, " } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Requests pile up over the cases. The first case makes two, so the second starts with
            // before = 2 and drops that many from the front of the list.
            const size_t before = m_endpoints.Requests().size();
            m_settings.m_serviceDiscoveryHosts = c.m_hosts;
            std::string errors;
            EXPECT_EQ(c.m_servers, Discover(errors));
            std::vector<std::string> asked = AskedPaths();
            asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(before));
            EXPECT_EQ(c.m_asked, asked);
            size_t at = 0;
            for (const std::string& error : c.m_errors)
            {
                // Searching on from the previous hit makes the order of the blocks count, not just
                // their presence.
                const size_t found = errors.find(error, at);
                ASSERT_NE(std::string::npos, found) << error << "\nin\n" << errors;
                const std::string lead = "\t\nError occurred while attempting to retrieve KSDM status information from ";
                // Without this the subtraction below could wrap around to a huge offset, and
                // substr would throw instead of the test reporting a failure.
                ASSERT_LE(lead.size(), found);
                EXPECT_EQ(lead, errors.substr(found - lead.size(), lead.size()));
                at = found;
            }
            // Catches error text in the cases that expect none, which the loop above does not look
            // at.
            EXPECT_EQ(c.m_errors.empty(), errors.empty()) << errors;
        }
    }

    TEST_F(KsdmDiscoveryTest, TheNextEndpointIsAskedOnlyWhenTheServersRunOut)
    {
        m_endpoints.Put("status/a.json", Document({ Running("a1", 1) }));
        m_endpoints.Put("status/b.json", Document({ Running("b1", 2) }));
        m_settings.m_serviceDiscoveryHosts = Endpoint("a") + "," + Endpoint("b");
        FenroKSDMClient client(m_settings, m_log);
        std::string errors;
        AutoPtr<FenroServerCxnInfo> first = client.GetNextServer(errors);
        ASSERT_FALSE(first.IsNull());
        EXPECT_EQ("a1", first->m_host);
        // One server has been handed out and b has not been asked yet: an endpoint's document is
        // fetched when the servers before it are used up, not in advance.
        EXPECT_EQ(std::vector<std::string>{ "/a/status/json/" }, AskedPaths());
        EXPECT_EQ("b1", client.GetNextServer(errors)->m_host);
        EXPECT_TRUE(client.GetNextServer(errors).IsNull());
        // A second call past the end must give null again. The count below stays at 2, so an
        // exhausted client does not start over with the first endpoint.
        EXPECT_TRUE(client.GetNextServer(errors).IsNull());
        EXPECT_EQ(2u, AskedPaths().size());
    }

    TEST_F(KsdmDiscoveryTest, StatusEndpointsAreVerifiedUnlessASettingRelaxesIt)
    {
        m_endpoints.Put("status/a.json", Document({ Running("a1", 1) }));
        struct Case
        {
            const char* m_name;
            const char* m_listener;
            // Changes the TLS settings for one case, on top of the defaults and the test CA that
            // the loop puts in place.
            std::function<void(Talvo::DriverSupport::DSSSLSettings&)> m_settings;
            const char* m_error; // empty: the server is found
        };
        const auto none = [](Talvo::DriverSupport::DSSSLSettings&) {};
        const Case cases[] = {
            { "CA-signed", "https", none, "" },
            { "self-signed", "selfsigned", none, "DSSslErrorMessage(self-signed certificate)" },
            { "self-signed allowed", "selfsigned",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_allowSelfSignedServerCert = true; }, "" },
            { "name mismatch", "wrongname", none, "DSSLError" },
            { "name mismatch allowed", "wrongname",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_allowHostNameCnMismatch = true; }, "" },
            { "missing CA file", "https",
              [&](Talvo::DriverSupport::DSSSLSettings& s) { s.m_trustedCerts = "/nonexistent/ca.pem"; },
              "DSCaCertsFileLoadError" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Back to the defaults for each case; otherwise allowing a self-signed certificate in
            // one case would still hold in the name mismatch case after it.
            m_settings.m_ksdmSslSettings = Talvo::DriverSupport::DSSSLSettings();
            m_settings.m_ksdmSslSettings.m_isSslEnabled = true;
            m_settings.m_ksdmSslSettings.m_trustedCerts = m_endpoints.File("ca.pem");
            // Has to come after the CA file is set, because the missing CA file case replaces that
            // very path.
            c.m_settings(m_settings.m_ksdmSslSettings);
            m_settings.m_serviceDiscoveryHosts = Endpoint("a", c.m_listener);
            std::string errors;
            const std::string error = c.m_error;
            EXPECT_EQ(error.empty() ? "a1:1" : "", Discover(errors));
            EXPECT_EQ(error.empty(), errors.empty()) << errors;
            // With an empty error this finds the empty string at position 0 and passes, so for the
            // good cases the check above does the work.
            EXPECT_NE(std::string::npos, errors.find(error)) << errors;
        }
    }

    TEST_F(KsdmDiscoveryTest, UserNameAndPasswordGoOnlyWithTheirMechanism)
    {
        m_endpoints.Put("status/a.json", Document({ Running("a1", 1) }));
        // Makes the endpoint demand this user and password, so finding a1 proves that they were
        // sent.
        m_endpoints.Put("status/a.auth", "ksdmuser:ksdmsecret");
        m_settings.m_serviceDiscoveryHosts = Endpoint("a");
        m_settings.m_ksdmUidPwdSettings.m_uid = "ksdmuser";
        m_settings.m_ksdmUidPwdSettings.m_pwd = "ksdmsecret";
        // Allows credentials over plain HTTP, so that their absence in the first run is due to the
        // mechanism alone and not to the refusal that guards clear text.
        m_settings.m_ksdmAllowHttpCredentials = true;
        std::string errors;
        EXPECT_EQ("", Discover(errors));
        EXPECT_NE(std::string::npos, errors.find("FenroRESTErr(KSDM, 401)")) << errors;
        EXPECT_EQ("", m_endpoints.Requests().back().Header("Authorization"));
        m_settings.m_ksdmAuthMech = 3;
        // The first run left its 401 block here, and the check at the end wants the text empty.
        errors.clear();
        EXPECT_EQ("a1:1", Discover(errors));
        EXPECT_EQ("", errors);
    }

    // A peer on the path reads plain HTTP: the credentials go there only when a setting says so,
    // and a redirect from https never leads out of TLS.
    TEST_F(KsdmDiscoveryTest, CredentialsNeverGoInClearUnlessAllowed)
    {
        m_endpoints.Put("status/a.json", Document({ Running("a1", 1) }));
        m_endpoints.Put("status/a.auth", "ksdmuser:ksdmsecret");
        // down and across answer with redirects to the document a, one to the plain listener and
        // one to the TLS listener. Their own bodies name no services, so a1 can turn up only if
        // the redirect is followed.
        m_endpoints.Put("status/down.json", "{}");
        m_endpoints.Put("status/down.status", "302");
        m_endpoints.Put("status/down.location",
                        "http://localhost:" + std::to_string(m_endpoints.Port("http")) + "/a/status/json/");
        m_endpoints.Put("status/across.json", "{}");
        m_endpoints.Put("status/across.status", "307");
        m_endpoints.Put("status/across.location",
                        "https://localhost:" + std::to_string(m_endpoints.Port("https")) + "/a/status/json/");
        m_settings.m_ksdmAuthMech = 3;
        m_settings.m_ksdmUidPwdSettings.m_uid = "ksdmuser";
        m_settings.m_ksdmUidPwdSettings.m_pwd = "ksdmsecret";
        struct Case
        {
            const char* m_name;
            std::string m_hosts;
            bool m_isTls;
            bool m_isAllowed;
            const char* m_servers;
            const char* m_error; // empty: none
            // The number of requests that reach the listeners. 0 shows the refusal comes before
            // anything is sent; 1 for the redirect to plain HTTP shows that its target was not
            // asked, even with credentials over HTTP allowed; 2 is the redirect within TLS plus
            // its target.
            size_t m_requests;
        };
        const Case cases[] = {
            { "plain HTTP", Endpoint("a"), false, false, "", "FenroKSDMCredentialsOverHttpRefused", 0 },
            { "plain HTTP, allowed", Endpoint("a"), false, true, "a1:1", "", 1 },
            { "TLS", Endpoint("a", "https"), true, false, "a1:1", "", 1 },
            { "TLS redirected to plain HTTP", Endpoint("down", "https"), true, true, "", "FenroRESTErr", 1 },
            { "TLS redirected within TLS", Endpoint("across", "https"), true, false, "a1:1", "", 2 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Each case sets the TLS switch, the permission and the hosts anew, so the order of
            // the cases does not matter.
            m_settings.m_ksdmSslSettings.m_isSslEnabled = c.m_isTls;
            m_settings.m_ksdmSslSettings.m_trustedCerts = m_endpoints.File("ca.pem");
            m_settings.m_ksdmAllowHttpCredentials = c.m_isAllowed;
            m_settings.m_serviceDiscoveryHosts = c.m_hosts;
            const size_t before = m_endpoints.Requests().size();
            std::string errors;
            EXPECT_EQ(c.m_servers, Discover(errors));
            EXPECT_EQ(std::string(c.m_error).empty(), errors.empty()) << errors;
            EXPECT_NE(std::string::npos, errors.find(c.m_error)) << errors;
            const std::vector<TalvoTest::RestEndpointRequest> requests = m_endpoints.Requests();
            EXPECT_EQ(c.m_requests, requests.size() - before);
        }
    }

    TEST_F(KsdmDiscoveryTest, TheFactoryConnectsToTheFirstDiscoveredServerThatAnswers)
    {
        StartServer();
        // Read after StartServer, which supplies the port, and before the factory writes the
        // discovered port into the same settings.
        const int live = m_settings.m_port;
        const int closed = TalvoTest::FreePort();
        // The closed port comes first, so the factory has to get past a refused connection within
        // one document, after already getting past an endpoint without one.
        m_endpoints.Put("status/a.json", Document({ Running("127.0.0.1", closed), Running("127.0.0.1", live) }));
        m_settings.m_serviceDiscoveryHosts = Endpoint("missing") + "," + Endpoint("a");
        // With the host emptied, the address checked below can come only from the status document.
        m_settings.m_host.clear();
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        std::unique_ptr<FenroTCLIServiceIf> cxn(factory.CreateHS2Cxn(false));
        ASSERT_NE(nullptr, cxn);
        EXPECT_EQ("127.0.0.1", m_settings.m_host);
        EXPECT_EQ(live, m_settings.m_port);
        EXPECT_EQ(live, m_settings.m_transportPort);
        EXPECT_EQ(2u, m_endpoints.Requests().size());

        // The server found stays: the next connection asks no endpoint, unless forced to.
        std::unique_ptr<FenroTCLIServiceIf> second(factory.CreateHS2Cxn(false));
        EXPECT_EQ(2u, m_endpoints.Requests().size());
        std::unique_ptr<FenroTCLIServiceIf> forced(factory.CreateHS2Cxn(true));
        // Forcing goes through the whole list again, missing first and then a: 2 + 2 = 4 requests.
        EXPECT_EQ(4u, m_endpoints.Requests().size());
    }

    TEST_F(KsdmDiscoveryTest, TheFactoryNamesWhetherNothingWasFoundOrNothingAnswered)
    {
        const int closed1 = TalvoTest::FreePort();
        const int closed2 = TalvoTest::FreePort();
        m_endpoints.Put("status/a.json", Document({ Running("127.0.0.1", closed1), Running("127.0.0.1", closed2) }));
        m_endpoints.Put("status/empty.json", Document({}));
        struct Case
        {
            const char* m_name;
            std::string m_hosts;
            // Depends on whether discovery yielded a server at all: refused servers give the
            // connect error, while failed endpoints and empty documents both give the discover
            // error.
            const char* m_key;
            std::vector<std::string> m_blocks; // in this order
        };
        const Case cases[] = {
            { "every server refuses", Endpoint("missing") + "," + Endpoint("a"),
              "FenroUnableToConnectToAnyDiscoveredServersError",
              { "retrieve KSDM status information from end point " + Endpoint("missing"),
                "connect to host discovered via KSDM: 127.0.0.1. Error Message: ",
                "connect to host discovered via KSDM: 127.0.0.1. Error Message: " } },
            { "no endpoint answers", Endpoint("missing"), "FenroUnableToDiscoverAnyServerError",
              { "retrieve KSDM status information from end point " + Endpoint("missing") } },
            { "no services anywhere", Endpoint("empty") + "," + Endpoint("empty"), "FenroUnableToDiscoverAnyServerError",
              {} },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_serviceDiscoveryHosts = c.m_hosts;
            m_settings.m_host.clear();
            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            const std::string error = TalvoTest::ErrorOf([&] { factory.CreateHS2Cxn(false); });
            const std::string prefix = std::string("HY000|100|") + c.m_key + "|";
            // The key has to stand at the very start; what follows the prefix is the gathered
            // text, which is empty when the documents merely list no services.
            ASSERT_EQ(0u, error.find(prefix)) << error;
            const std::string text = error.substr(prefix.size());
            size_t at = 0;
            for (const std::string& block : c.m_blocks)
            {
                const size_t found = text.find("\t\nError occurred while attempting to " + block, at);
                ASSERT_NE(std::string::npos, found) << block << "\nin\n" << text;
                at = found + 1;
            }
            // Each block opens with a tab, so counting tabs rules out extra blocks: one failed
            // endpoint and two refused servers make 3.
            EXPECT_EQ(c.m_blocks.size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\t'))) << text;
        }
    }
}
