// Reading a connect's settings: where a key's value comes from, the general keys and their
// corrections, server type, host and port, service discovery, validation errors, secrets kept out
// of the logs, and active test hooks announced in the connection log.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "Fenro/Core/FenroConnection.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "common/FileText.h"
#include "common/OAuthEndpoint.h"
#include "common/OAuthProviderFixture.h"
#include "common/RecordingLogger.h"
#include "common/TempDirectory.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <gtest/gtest.h>

using namespace FenroTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroSettings;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
const char* const DRIVER_WIDE_INI = "[Driver]\nRowsFetchedPerBlock=500\nUID=iniuser\nCancelTimeout=7\n";

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment(DRIVER_WIDE_INI));

class FenroConnectSettingsTest : public FenroDriverFixture<::testing::Test>
{
protected:
    void TearDown() override
    {
        m_connection.Attach(nullptr);
        FenroDriverFixture<::testing::Test>::TearDown();
    }

    std::string Connect(const Pairs& in_pairs, bool in_withHost = true)
    {
        return ConnectNew(*m_environment, m_connection, in_pairs, in_withHost);
    }

    const FenroSettings& Settings() const { return m_connection->GetSettings(); }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    /// A browse round and a connect with in_pairs on a new connection, as the driver manager
    /// does: the OAuth flow is chosen while the settings are verified.
    std::string BrowseAndConnect(const Pairs& in_pairs)
    {
        Pairs pairs = { { "Host", "localhost" }, { "Port", "10000" } };
        pairs.insert(pairs.end(), in_pairs.begin(), in_pairs.end());
        const Request request(SettingsOf(pairs));
        m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        Talvo::DSI::DSIConnSettingResponseMap responses;
        m_connection->UpdateConnectionSettings(request, responses);
        return ErrorOf([&] { m_connection->Connect(request); });
    }

    AutoPtr<FenroConnection> m_connection;
};

TEST_F(FenroConnectSettingsTest, WhereAKeysValueComesFrom)
{
    struct Case
    {
        Pairs m_pairs;
        int m_rows;
        const char* m_user;
        const char* m_password;
    };
    const Case cases[] = {
        // The default mechanism, User Name, sends "anonymous" as the password.
        { {}, 500, "iniuser", "anonymous" },
        { { { "RowsFetchedPerBlock", "100" } }, 100, "iniuser", "anonymous" },
        { { { "RowsFetchedPerBlock", "100" }, { "DriverConfigTakePrecedence", "0" } }, 100, "iniuser", "anonymous" },
        { { { "RowsFetchedPerBlock", "100" }, { "DriverConfigTakePrecedence", "1" } }, 500, "iniuser", "anonymous" },
        { { { "UID", "u" } }, 500, "u", "anonymous" },
        { { { "User ID", "alias1" } }, 500, "alias1", "anonymous" },
        { { { "UserName", "alias2" } }, 500, "alias2", "anonymous" },
        { { { "UserName", "alias2" }, { "DriverConfigTakePrecedence", "1" } }, 500, "iniuser", "anonymous" },
        { { { "AuthMech", "3" }, { "PWD", "p1" } }, 500, "iniuser", "p1" },
        { { { "AuthMech", "3" }, { "Password", "p2" } }, 500, "iniuser", "p2" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pairs.empty() ? std::string("<none>") : c.m_pairs[0].first + "=" + c.m_pairs[0].second);
        ASSERT_EQ("no error", Connect(c.m_pairs));
        EXPECT_EQ(c.m_rows, Settings().m_rowsFetchedPerBlock);
        EXPECT_EQ(c.m_user, Settings().m_userName);
        EXPECT_EQ(c.m_password, Settings().m_password);
    }
}

TEST_F(FenroConnectSettingsTest, BooleansNumbersAndRequiredKeys)
{
    for (const auto& value : std::vector<std::pair<std::string, bool>>{ { "1", true }, { "TRUE", true }, { "true", true },
                                                                        { "yes", false }, { "0", false } })
    {
        ASSERT_EQ("no error", Connect({ { "FastSQLPrepare", value.first } }));
        EXPECT_EQ(value.second, Settings().m_fastSQLPrepare) << value.first;
    }
    // A malformed number is logged and ignored: the default stays, and the driver-wide value
    // behind the connection's is not consulted.
    ASSERT_EQ("no error", Connect({ { "RowsFetchedPerBlock", "12x" }, { "LogLevel", "6" } }));
    EXPECT_EQ(10000, Settings().m_rowsFetchedPerBlock);
    EXPECT_NE(std::string::npos, LogText().find("Error occurred while reading setting RowsFetchedPerBlock"));
    // Under strict reading the same value is an error.
    Talvo::DriverSupport::DSConnectionSettingProperties strict;
    strict.m_throwOnInvalidValue = true;
    TalvoTest::RecordingLogger log;
    talvo_int32 rows = 0;
    EXPECT_EQ("HY000|3|StrToNumConvFailed", ErrorOf([&] {
                  Talvo::DriverSupport::DSConnectionUtils::ReadInt32Setting(
                      L"RowsFetchedPerBlock", DSTest::Settings({ { "RowsFetchedPerBlock", "12x" } }), rows, false, log,
                      strict);
              }).substr(0, 27));
    // Host is required.
    EXPECT_EQ("28000|2|DSIReqSettingNotFound", Connect({}, false));
}

TEST_F(FenroConnectSettingsTest, GeneralKeysAndTheirCorrections)
{
    struct Case
    {
        const char* m_key;
        const char* m_value;
        std::function<long long(const FenroSettings&)> m_member;
        long long m_expected;
    };
    const Case cases[] = {
        { "DecimalColumnScale", "39", [](const FenroSettings& s) { return s.m_decimalColumnScale; }, 38 },
        { "DecimalColumnScale", "12", [](const FenroSettings& s) { return s.m_decimalColumnScale; }, 12 },
        { "DecimalColumnScale", "70000", [](const FenroSettings& s) { return s.m_decimalColumnScale; }, 10 },
        { "BinaryColumnLength", "0", [](const FenroSettings& s) { return s.m_binaryColumnLength; }, 32767 },
        { "CancelTimeout", "-1", [](const FenroSettings& s) { return s.m_cancelTimeout; }, 15 },
        { "CancelTimeout", "0", [](const FenroSettings& s) { return s.m_cancelTimeout; }, 0 },
        { "FetchResultIdleTimeout", "-3", [](const FenroSettings& s) { return s.m_fetchResultIdleTimeout; }, 0 },
        { "FetchResultIdleTimeout", "9", [](const FenroSettings& s) { return s.m_fetchResultIdleTimeout; }, 9 },
        { "MaxNumIdleCxns", "0", [](const FenroSettings& s) { return s.m_maxNumIdleCxns; }, 5 },
        { "SparkServerType", "3", [](const FenroSettings& s) { return s.m_serverType; }, 2 },
        { "SparkServerType", "5", [](const FenroSettings& s) { return s.m_serverType; }, 2 },
        { "SparkServerType", "1", [](const FenroSettings& s) { return s.m_serverType; }, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_key) + "=" + c.m_value);
        ASSERT_EQ("no error", Connect({ { c.m_key, c.m_value } }));
        EXPECT_EQ(c.m_expected, c.m_member(Settings()));
    }

    struct Socket
    {
        const char* m_value;
        int m_local;
        int m_member;
    };
    for (const Socket& s : { Socket{ "0", 0, 60 }, Socket{ "-1", 0, 60 }, Socket{ "30", 30, 30 } })
    {
        // With asynchronous execution the local value stays after connect; the pooled
        // connections are told only when it differs from the member value read.
        m_script.m_socketTimeoutUpdates = 0;
        ASSERT_EQ("no error", Connect({ { "SocketTimeout", s.m_value }, { "SocketTimeoutAfterConnected", "1" } }));
        EXPECT_EQ(s.m_local, m_connection->GetLocalSocketTimeout()) << s.m_value;
        EXPECT_EQ((s.m_local != s.m_member) ? 1 : 0, m_script.m_socketTimeoutUpdates.load()) << s.m_value;
        EXPECT_EQ(s.m_local, Settings().m_socketTimeout) << s.m_value;
    }

    ASSERT_EQ("no error", Connect({ { "Host", "  blank.example \t" } }));
    EXPECT_EQ("blank.example", Settings().m_host);
}

TEST_F(FenroConnectSettingsTest, PortsServiceDiscoveryAndValidation)
{
    struct Case
    {
        Pairs m_pairs;
        const char* m_result;
    };
    const Case cases[] = {
        { { { "Port", "65536" } }, "HY000|110|DSInvalidPortError" },
        { { { "Port", "abc" } }, "HY000|110|DSInvalidPortError" },
        { { { "Port", "65536" }, { "ThrowIfInvalidPort", "0" } }, "no error" },
        { { { "Port", "abc" }, { "ThrowIfInvalidPort", "0" } }, "no error" },
        { { { "ServiceDiscoveryMode", "KSDM" }, { "KSDM_AuthMech", "2" } }, "HY000|100|InvalidAuthMechForKSDM" },
        { { { "ServiceDiscoveryMode", "KSDM" }, { "KSDM_AuthMech", "0" } }, "no error" },
        { { { "AuthMech", "13" } }, "HY000|100|MapRSASLNotSupported" },
        // HiveServer1 takes no mechanism: the key is not read.
        { { { "SparkServerType", "1" }, { "AuthMech", "3" } }, "no error" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pairs[0].first + "=" + c.m_pairs[0].second);
        EXPECT_EQ(c.m_result, Connect(c.m_pairs));
    }
    ASSERT_EQ("no error", Connect({ { "Port", "abc" }, { "ThrowIfInvalidPort", "0" } }));
    EXPECT_EQ(10000, Settings().m_port);
    ASSERT_EQ("no error", Connect({ { "ServiceDiscoveryMode", "KSDM" }, { "Host", "a:1,b:2" } }));
    EXPECT_EQ(Talvo::Fenro::FENRO_SD_KSDM, Settings().m_serviceDiscoveryMode);
    EXPECT_EQ("a:1,b:2", Settings().m_serviceDiscoveryHosts);
    ASSERT_EQ("no error", Connect({ { "ServiceDiscoveryMode", "ZooKeeper" } }));
    EXPECT_EQ(Talvo::Fenro::FENRO_SD_NONE, Settings().m_serviceDiscoveryMode);

    // Validation on its own: HiveServer1 with a mechanism.
    ASSERT_EQ("no error", Connect({ { "SparkServerType", "1" } }));
    m_connection->GetSettings().m_authMech = 3;
    EXPECT_EQ("HY000|100|InvalidHS1AuthMechError", ErrorOf([&] { m_connection->ValidateSettings(); }));
}

TEST_F(FenroConnectSettingsTest, MechanismTransportAndPath)
{
    struct Case
    {
        Pairs m_pairs;
        int m_mech;
        int m_transport;
        bool m_ssl;
        const char* m_path;
    };
    const Case cases[] = {
        { { { "AuthMech", "8" }, { "PWD", "p" } }, 3, 2, true, "/" },
        { { { "AuthMech", "7" }, { "SSL", "1" }, { "PWD", "p" } }, 3, 2, true, "/" },
        { { { "AuthMech", "2" }, { "SSL", "1" } }, 2, 1, true, "" },
        { { { "AuthMech", "14" } }, 2, 1, false, "" },
        { { { "AuthMech", "0" }, { "ThriftTransport", "1" } }, 0, 0, false, "" },
        { { { "Auth_Type", "oauth_2.0" } }, 2, 1, false, "" },
        { { { "Auth_Type", "OAuth_2.0" }, { "HTTPPath", "//cli/x" } }, 11, 2, false, "/cli/x" },
        { { { "AuthMech", "3" }, { "PWD", "p" }, { "ThriftTransport", "2" }, { "HttpPathPrefix", "/gw" },
            { "HTTPPath", "cli" } },
          3, 2, false, "/gwcli" },
        { { { "ThriftTransport", "3" } }, 2, 1, false, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pairs[0].first + "=" + c.m_pairs[0].second);
        ASSERT_EQ("no error", Connect(c.m_pairs));
        EXPECT_EQ(c.m_mech, Settings().m_authMech);
        EXPECT_EQ(c.m_transport, Settings().m_transportMode);
        EXPECT_EQ(c.m_ssl, Settings().m_sslSettings.m_isSslEnabled);
        EXPECT_EQ(c.m_path, Settings().m_httpPath);
    }
}

TEST_F(FenroConnectSettingsTest, AuthenticationAndTransportKeys)
{
    struct Case
    {
        const char* m_name;
        Pairs m_pairs;
        const char* m_error;
        int m_mech;
        int m_transport;
        int m_httpAuth;
        int m_sasl;
        const char* m_user;
        const char* m_password;
        const char* m_basic;
        const char* m_path;
    };
    const Case cases[] = {
        { "User Name without a name", { { "AuthMech", "2" }, { "UID", "" } }, nullptr, 2, 1, 0, 1, "anonymous",
          "anonymous", "", "" },
        { "User Name and Password over SASL", { { "AuthMech", "3" }, { "UID", "u" }, { "PWD", "p" } }, nullptr, 3, 1,
          0, 1, "u", "p", "", "" },
        { "Basic over HTTP", { { "AuthMech", "3" }, { "UID", "token" }, { "PWD", "p" }, { "ThriftTransport", "2" } },
          nullptr, 3, 2, 1, 3, "token", "p", "dG9rZW46cA==", "/" },
        { "Kerberos over SASL", { { "AuthMech", "1" }, { "ThriftTransport", "1" }, { "UID", "u" } }, nullptr, 1, 1,
          0, 0, "", "", "", "" },
        // The test driver hands its connections no Kerberos credentials.
        { "Kerberos over HTTP without credentials", { { "AuthMech", "1" }, { "ThriftTransport", "2" } },
          "HY000|100|FenroNoKerberosCredentials", 0, 0, 0, 0, "", "", "", "" },
        { "No Authentication over binary", { { "AuthMech", "0" }, { "PWD", "p" } }, nullptr, 0, 0, 0, 3, "",
          "", "", "" },
        { "SAML without TLS", { { "AuthMech", "12" } }, "HY000|100|FenroSAMLWithoutSSL", 0, 0, 0, 0, "", "", "", "" },
        { "Basic refused for a name other than token",
          { { "AuthMech", "3" }, { "UID", "u" }, { "PWD", "p" }, { "ThriftTransport", "2" },
            { "AllowBasicAuthentication", "0" } },
          "HY000|100|FenroVelmoraPatUidError", 0, 0, 0, 0, "", "", "", "" },
        { "SAML with the non-TLS test switch", { { "AuthMech", "12" }, { "SSOTestingAllowNonSSL", "1" } }, nullptr,
          12, 2, 3, 3, "", "", "", "/" },
        { "HDInsight", { { "AuthMech", "6" }, { "UID", "u" }, { "PWD", "p" }, { "WdSocketTimeout", "5" } }, nullptr,
          3, 2, 1, 3, "u", "p", "dTpw", "/sparkhive2" },
        { "a path prefix and a path", { { "AuthMech", "0" }, { "ThriftTransport", "2" }, { "HttpPathPrefix", "/gw/" },
          { "HTTPPath", "//cli" } }, nullptr, 0, 2, 0, 3, "", "", "", "/gw///cli" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::string error = Connect(c.m_pairs);
        if (nullptr != c.m_error)
        {
            EXPECT_EQ(c.m_error, error.substr(0, std::string(c.m_error).size()));
            continue;
        }
        ASSERT_EQ("no error", error);
        const FenroSettings& s = Settings();
        EXPECT_EQ(c.m_mech, s.m_authMech);
        EXPECT_EQ(c.m_transport, s.m_transportMode);
        EXPECT_EQ(c.m_httpAuth, s.m_httpAuthType);
        EXPECT_EQ(c.m_sasl, s.m_saslAuthMech);
        EXPECT_EQ(c.m_user, s.m_userName);
        EXPECT_EQ(c.m_password, s.m_password);
        EXPECT_EQ(c.m_basic, s.m_basicAuthCredentials);
        EXPECT_EQ(c.m_path, s.m_httpPath);
    }
}

TEST_F(FenroConnectSettingsTest, KerberosHDInsightSamlAndProxyDetails)
{
    ASSERT_EQ("no error", Connect({ { "AuthMech", "1" }, { "KrbRealm", "EXAMPLE.COM" }, { "ADUserNameCase", "uPPer" },
                                    { "KrbServiceName", "hive" }, { "DelegateKrbCreds", "1" } }));
    EXPECT_EQ("hive", Settings().m_krbServiceName);
    EXPECT_EQ("EXAMPLE.COM", Settings().m_krbRealm);
    EXPECT_EQ(Talvo::ThriftExtension::TE_UPPER_CASE, Settings().m_krbADUserNameCase);
    EXPECT_TRUE(Settings().m_isDelegateKrbCreds);
    ASSERT_EQ("no error", Connect({ { "AuthMech", "1" } }));
    EXPECT_EQ("spark", Settings().m_krbServiceName);
    EXPECT_EQ(Talvo::ThriftExtension::TE_UNCHANGED, Settings().m_krbADUserNameCase);

    ASSERT_EQ("no error", Connect({ { "AuthMech", "6" }, { "UID", "u" }, { "PWD", "p" }, { "WdSocketTimeout", "5" },
                                    { "WdHttpUserAgent", "Hd/1" } }));
    EXPECT_TRUE(Settings().m_isHDInsight);
    EXPECT_EQ(5, Settings().m_connectionTestTimeout);
    EXPECT_EQ("Hd/1", Settings().m_httpUserAgent);
    EXPECT_TRUE(Settings().m_sslSettings.m_isSslEnabled);
    EXPECT_FALSE(Settings().m_sslSettings.m_allowSelfSignedServerCert);
    EXPECT_TRUE(Settings().m_httpSettings.m_enableHttpConnectionResetWithHttpReqCount);
    EXPECT_EQ(445u, Settings().m_httpSettings.m_numHttpReqsToTriggerHttpCxnReset);
    ASSERT_EQ("no error", Connect({ { "AuthMech", "6" }, { "UID", "u" }, { "PWD", "p" }, { "ConnectionTestTimeout", "9" },
                                    { "WdSocketTimeout", "-1" } }));
    EXPECT_EQ(9, Settings().m_connectionTestTimeout);

    ASSERT_EQ("no error", Connect({ { "AuthMech", "12" }, { "SSOTestingAllowNonSSL", "1" } }));
    EXPECT_EQ(std::set<talvo_uint16>({ 401 }), Settings().m_httpSettings.m_retriableHttpStatusCodes);
    EXPECT_TRUE(Settings().m_httpSettings.m_enableHttpApiRetry);
    EXPECT_EQ("hive.server2.auth", Settings().m_samlSettings.m_authCookieName);
    EXPECT_EQ("hive.server2.auth,JSessionID,KNOXSESSIONID,KNOX_BACKEND-HIVE", Settings().m_httpAuthCookies);

    // The ignore list is matched without regard to letter case, entries trimmed.
    struct ProxyCase
    {
        const char* m_list;
        bool m_isIgnored;
    };
    const ProxyCase proxyCases[] = {
        { "a.example , LOCALHOST ,b", true },
        { "localhost", true },
        { "local,host", false },
        { "", false },
    };
    for (const ProxyCase& c : proxyCases)
    {
        SCOPED_TRACE(c.m_list);
        ASSERT_EQ("no error", Connect({ { "UseProxy", "1" }, { "ProxyHost", "proxy" }, { "ProxyPort", "3128" },
                                        { "ProxyIgnoreList", c.m_list } }));
        EXPECT_EQ(c.m_isIgnored, Settings().m_isHostInProxyIgnoreList);
    }
}

TEST_F(FenroConnectSettingsTest, DfiServers)
{
    struct Case
    {
        Pairs m_pairs;
        const char* m_path;
        int m_port;
        bool m_ssl;
    };
    const Case cases[] = {
        // The fixture gives Port=10000.
        { {}, "/cliservice", 10000, true },
        { { { "HTTPPath", " //x" } }, "/x", 10000, true },
        { { { "HttpPathPrefix", "/p" } }, "/p", 10000, true },
        { { { "Port", "8443" }, { "SSL", "0" } }, "/cliservice", 8443, false },
    };
    for (const Case& c : cases)
    {
        Pairs pairs = c.m_pairs;
        pairs.emplace_back("SparkServerType", "4");
        pairs.emplace_back("OCIRegion", "r1");
        ASSERT_EQ("no error", Connect(pairs));
        EXPECT_EQ(c.m_path, Settings().m_httpPath);
        EXPECT_EQ(c.m_port, Settings().m_port);
        EXPECT_EQ(c.m_ssl, Settings().m_sslSettings.m_isSslEnabled);
        EXPECT_EQ(Talvo::ThriftExtension::TE_TRANSPORT_HTTP, Settings().m_transportMode);
        EXPECT_EQ(Talvo::ThriftExtension::TE_HTTP_OCI_SIGNATURE, Settings().m_httpAuthType);
        EXPECT_EQ("r1", Settings().m_ociSettings.m_region);
    }
    // Without a region the host must name one.
    EXPECT_EQ("HY000|200|TECouldNotExtractOCIRegion", Connect({ { "SparkServerType", "4" } }));
}

TEST_F(FenroConnectSettingsTest, UserAgentAndServerSideProperties)
{
    ASSERT_EQ("no error", Connect({ { "UserAgentEntry", "Tool/2" }, { "SSP_Spark.X", "1" } }));
    const std::string& agent = Settings().m_httpUserAgent;
    EXPECT_NE(std::string::npos, agent.find(" Thrift/0.17.0 (C++/THttpClient) Tool/2"));
    EXPECT_EQ("1", Settings().m_serverSideProperties.at("spark.x"));
    EXPECT_EQ("HY000", Connect({ { "UserAgentEntry", "Tool/2 (open" } }).substr(0, 5));
}

TEST_F(FenroConnectSettingsTest, SecretsNeverReachTheLog)
{
    const Pairs secrets = {
        { "PWD", "s-pwd" },
        { "Password", "s-password" },
        { "EncryptedPWD", "s-encrypted" },
        { "ProxyPWD", "s-proxy" },
        { "ClientPrivateKeyPWD", "s-key" },
        { "ClientPrivateKeyPassword", "s-keyalias" },
        { "keyFilePassword", "s-keyfile" },
        { "TokenCachePassPhrase", "s-phrase" },
        { "Auth_Client_Secret", "s-client" },
        { "auth_accesstoken", "s-token" },
        { "http.header.Authorization", "s-header" },
        { "SSP_spark.sql.conf", "s-ssp" },
    };
    for (const char* level : { "6", "4" })
    {
        for (const auto& secret : secrets)
        {
            SCOPED_TRACE(secret.first + " at log level " + level);
            // A fresh folder: lines of an earlier run must not answer for this one.
            TalvoTest::TempDirectory logDir;
            ASSERT_EQ("no error", Connect({ secret, { "LogLevel", level }, { "LogPath", logDir.Path() } }));
            // The settings log of the connect's end as well as the one of its start.
            m_connection->LogConnectionSettings(0, 3);
            const std::string text = LogText();
            EXPECT_NE(std::string::npos, text.find("Server Type mapped to internally: 2"));
            if (std::string("6") == level)
            {
                EXPECT_NE(std::string::npos, text.find(secret.first + ": *****"));
            }
            EXPECT_EQ(std::string::npos, text.find(secret.second));
        }
    }
}

TEST_F(FenroConnectSettingsTest, ActiveTestHooksAreAnnounced)
{
    ASSERT_EQ("no error", Connect({ { "EnableConnectionWarningTest", "1" }, { "OAuth2EnableEmptyRefreshTokenTest", "1" },
                                    { "ExpectedSspForTesting", "spark.x" }, { "ExpectedAuthCookiesForTesting", "" },
                                    { "LogLevel", "3" } }));
    const std::string text = LogText();
    EXPECT_NE(std::string::npos, text.find("WARNING!!! The test switch ExpectedSspForTesting is on"));
    EXPECT_EQ(std::string::npos, text.find("ExpectedAuthCookiesForTesting is on"));
    EXPECT_NE(std::string::npos, text.find("WARNING!!! The test switch EnableConnectionWarningTest is on"));
    EXPECT_NE(std::string::npos, text.find("WARNING!!! The test switch OAuth2EnableEmptyRefreshTokenTest is on"));
    EXPECT_EQ(std::string::npos, text.find("EnableHttpApiRetryEmulationTest is on"));
}

TEST_F(FenroConnectSettingsTest, OAuthSettingsAreLoadedAtConnect)
{
    const Pairs oauth = { { "AuthMech", "11" },        { "ThriftTransport", "2" },
                          { "Auth_Flow", "0" },        { "Auth_AccessToken", "tok-1" },
                          { "Auth_RefreshToken", "rt-1" }, { "OAuth_TrustedCerts", "/idp-ca.pem" },
                          { "UseProxy", "1" },         { "ProxyHost", "127.0.0.1" },
                          { "ProxyPort", "3128" } };
    struct Case
    {
        const char* value;
        const char* state;
    };
    const Case cases[] = {
        { "08006", "08006" }, { "HY000", "08006" }, { "2800", "08006" }, { "28000 ", "08006" },
        { "", "08006" },      { nullptr, "08006" }, { "28000", "28000" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((nullptr == c.value) ? "absent" : c.value);
        Pairs pairs = oauth;
        if (nullptr != c.value)
        {
            pairs.push_back({ "OAuthErrorSQLStates", c.value });
        }
        ASSERT_EQ("no error", BrowseAndConnect(pairs));
        const Talvo::DriverOAuthSupport::OAuthSettings& settings = Settings().m_oauthSettings;
        EXPECT_STREQ(c.state, settings.m_tokenRefreshSqlState.c_str());
        EXPECT_EQ("tok-1", settings.m_accessTokenCredentials.m_pwd);
        EXPECT_NE(nullptr, settings.m_restSettings.m_proxy);
        EXPECT_EQ("rt-1", DSTest::Narrow(settings.m_settings.at(talvo_wstring(L"Auth_RefreshToken"))));
    }

    // New tokens given through the credentials text replace the loaded ones without a connect;
    // the connect's other keys and the chosen SQLSTATE stay.
    m_connection->SetProperty(Talvo::DSI::DSI_CONN_CONNECTION_STRING,
                              Talvo::Support::AttributeData::MakeNewWStringAttributeData(
                                  talvo_wstring(L"Auth_AccessToken=tok-2;Auth_RefreshToken=rt-2"))
                                  .Detach());
    m_connection->SetProperty(Talvo::DSI::DSI_CONN_REFRESH_MODEL,
                              Talvo::Support::AttributeData::MakeNewInt16AttributeData(-1).Detach());
    const Talvo::DriverOAuthSupport::OAuthSettings& refreshed = Settings().m_oauthSettings;
    EXPECT_EQ("tok-2", refreshed.m_accessTokenCredentials.m_pwd);
    EXPECT_EQ("rt-2", DSTest::Narrow(refreshed.m_settings.at(talvo_wstring(L"Auth_RefreshToken"))));
    EXPECT_EQ("/idp-ca.pem", refreshed.m_sslSettings.m_trustedCerts);
    EXPECT_NE(nullptr, refreshed.m_restSettings.m_proxy);
    EXPECT_EQ("28000", std::string(refreshed.m_tokenRefreshSqlState.c_str()));

    // The browser flow needs TLS; client credentials read the client's keys.
    EXPECT_EQ("HY000|100|FenroOAuth2WithoutSSL",
              BrowseAndConnect({ { "AuthMech", "11" }, { "ThriftTransport", "2" }, { "Auth_Flow", "2" } })
                  .substr(0, 31));
    const std::string error = BrowseAndConnect({ { "AuthMech", "11" }, { "ThriftTransport", "2" }, { "Auth_Flow", "1" },
                                                 { "Auth_Client_ID", "cid" }, { "Auth_Client_Secret", "cs" },
                                                 { "OAuth2TokenEndPoint", "https://idp.example/token" },
                                                 { "OAuth2AuthorizationEndPoint", "https://idp.example/authorize" } });
    ASSERT_EQ("no error", error);
    EXPECT_EQ("cid", Settings().m_oauthSettings.m_clientCredentials.m_uid);
    EXPECT_EQ("cs", Settings().m_oauthSettings.m_clientCredentials.m_pwd);
}

TEST_F(FenroConnectSettingsTest, ConnectionWarningTestPostsOneWarning)
{
    for (const char* value : { "1", "0" })
    {
        SCOPED_TRACE(value);
        ConvTest::RecordingWarningListener warnings;
        Talvo::DSI::DSIConnSettingRequestMap settings;
        settings[talvo_wstring(L"Host")] = Talvo::Support::Variant(talvo_wstring(L"localhost"));
        settings[talvo_wstring(L"Port")] = Talvo::Support::Variant(talvo_wstring(L"10000"));
        settings[talvo_wstring(L"EnableConnectionWarningTest")] = Talvo::Support::Variant(talvo_wstring(value));
        m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        m_connection->RegisterWarningListener(&warnings);
        const Request request(settings);
        ASSERT_EQ("no error", ErrorOf([&] { m_connection->Connect(request); }));
        EXPECT_EQ(std::string("1") == value ? std::vector<std::string>{ "W 01000 FenroConnectionTestWarning r-1 c-1" }
                                            : std::vector<std::string>{},
                  warnings.m_records);
        m_connection->RegisterWarningListener(nullptr);
    }
}

TEST_F(FenroConnectSettingsTest, ProvidersMadeFromAConnectGetTokens)
{
    TalvoTest::OAuthEndpoint endpoint;
    endpoint.Script(R"("clients": {"cid": "cs"})");
    const Pairs common = { { "AuthMech", "11" },
                           { "ThriftTransport", "2" },
                           { "SSL", "1" },
                           { "OAuth_TrustedCerts", endpoint.CaFile() } };
    const std::string tokenEndpoint = endpoint.Url("https") + "/token";
    std::string encryptedPassPhrase;
    Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex("jwt-pass", encryptedPassPhrase,
                                                          Talvo::Fenro::FenroUtils::GetEncryptionProps(), false);
    struct Case
    {
        const char* m_name;
        Pairs m_keys;
        Talvo::DriverOAuthSupport::OAuthType m_type;
        std::vector<std::string> m_requests;  // method, path and the resource or grant of each
        const char* m_scope = nullptr;         // the decoded scope field of the first request
        bool m_discovers = false;              // the endpoints come from the fixture's discovery
    };
    const std::string application = Talvo::Fenro::FenroProductSettings::GetAzureApplicationId();
    const std::string management = Talvo::Fenro::FenroProductSettings::GetAzureManagementEndpoint();
    const std::string azureScope = application + "/.default";
    const Case cases[] = {
        { "managed identity with a workspace",
          { { "Auth_Flow", "3" },
            { "OAuth2TokenEndPoint", endpoint.Url("http") + "/metadata/identity/oauth2/token" },
            { "azure_workspace_resource_id", "/subscriptions/s/ws" } },
          Talvo::DriverOAuthSupport::OAUTH_MANAGED_IDENTITY,
          { "GET /metadata/identity/oauth2/token " + management,
            "GET /metadata/identity/oauth2/token " + application } },
        { "client credentials",
          { { "Auth_Flow", "1" },
            { "Auth_Client_ID", "cid" },
            { "Auth_Client_Secret", "cs" },
            { "OAuth2TokenEndPoint", tokenEndpoint },
            { "OAuth2AuthorizationEndPoint", endpoint.Url("https") + "/authorize" } },
          Talvo::DriverOAuthSupport::OAUTH_CLIENT_CREDENTIALS,
          { "POST /token client_credentials" } },
        // The scope derived for an Azure host reaches the endpoint as it is meant, encoded once.
        { "client credentials on an Azure host",
          { { "Host", "ws1.azure.velmora.net" },
            { "Auth_Flow", "1" },
            { "Auth_Client_ID", "cid" },
            { "Auth_Client_Secret", "cs" },
            { "OAuth2TokenEndPoint", tokenEndpoint },
            { "OAuth2AuthorizationEndPoint", endpoint.Url("https") + "/authorize" } },
          Talvo::DriverOAuthSupport::OAUTH_CLIENT_CREDENTIALS,
          { "POST /token client_credentials" },
          azureScope.c_str() },
        // No endpoint keys: discovery at the fixture finds them, over the connection's TLS.
        { "client credentials, endpoints discovered",
          { { "Auth_Flow", "1" },
            { "Auth_Client_ID", "cid" },
            { "Auth_Client_Secret", "cs" },
            { "TrustedCerts", endpoint.CaFile() },
            { "OIDCDiscoveryEndpoint", endpoint.Url("https") + "/.well-known/openid-configuration" } },
          Talvo::DriverOAuthSupport::OAUTH_CLIENT_CREDENTIALS,
          { "GET /.well-known/openid-configuration ", "POST /token client_credentials" },
          nullptr,
          true },
        // The key's pass phrase encrypted with the driver's own encryption properties; no
        // secret, so the client id is loaded alone.
        { "JWT assertion",
          { { "Auth_Flow", "1" },
            { "UseJWTAssertion", "1" },
            { "Auth_Client_ID", "cid" },
            { "Auth_JWT_Key_File", endpoint.File("rsa-pkcs8-encrypted.pem") },
            { "Encrypted_Auth_JWT_Key_Passphrase", encryptedPassPhrase },
            { "Auth_JWT_Alg", "RS384" },
            { "OAuth2TokenEndPoint", tokenEndpoint },
            { "OAuth2AuthorizationEndPoint", endpoint.Url("https") + "/authorize" } },
          Talvo::DriverOAuthSupport::OAUTH_SERVICE_JWT,
          { "POST /token client_credentials" } },
    };
    size_t seen = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Pairs pairs = common;
        pairs.insert(pairs.end(), c.m_keys.begin(), c.m_keys.end());
        if (!c.m_discovers)
        {
            pairs.push_back({ "EnableOIDCDiscovery", "0" });
        }
        ASSERT_EQ("no error", BrowseAndConnect(pairs));
        TalvoTest::RecordingLogger log;
        Talvo::DriverOAuthSupport::OAuthSettings& oauth = m_connection->GetSettings().m_oauthSettings;
        EXPECT_EQ((Talvo::DriverOAuthSupport::OAUTH_MANAGED_IDENTITY == c.m_type) ? "" : "cid",
                  oauth.m_clientCredentials.m_uid);
        if (Talvo::DriverOAuthSupport::OAUTH_SERVICE_JWT == c.m_type)
        {
            // What the HTTP client gives the assertion flow before it creates it.
            const std::string& clientId = oauth.m_clientCredentials.m_uid;
            oauth.m_jwtClaims = { { "aud", tokenEndpoint }, { "iss", clientId }, { "sub", clientId }, { "exp", "" },
                                  { "jti", "" } };
        }
        Talvo::Support::AutoPtr<Talvo::DriverOAuthSupport::OAuthProvider> provider =
            Talvo::DriverOAuthSupport::OAuthProvider::CreateOAuthProvider(c.m_type, oauth, &log);
        std::map<talvo_uint16, std::string> results;
        ASSERT_EQ("no error", ErrorOf([&] { provider->DoAuth(results); }));
        EXPECT_FALSE(provider->GetAccessToken().empty());
        const std::vector<TalvoTest::OAuthRequest> requests = endpoint.Requests();
        ASSERT_EQ(seen + c.m_requests.size(), requests.size());
        if (nullptr != c.m_scope)
        {
            EXPECT_EQ(c.m_scope, TalvoTest::FormField(requests[seen], "scope"));
        }
        for (const std::string& expected : c.m_requests)
        {
            const TalvoTest::OAuthRequest& request = requests[seen++];
            std::string subject;
            for (const auto& field : request.m_queryFields)
            {
                subject += ("resource" == field.first) ? field.second : "";
            }
            for (const auto& field : request.m_form)
            {
                subject += ("grant_type" == field.first) ? field.second : "";
            }
            EXPECT_EQ(expected, request.m_method + " " + request.m_path + " " + subject);
            if ("POST" == request.m_method)
            {
                EXPECT_EQ("cid", TalvoTest::FormField(request, "client_id"));
            }
        }
    }
}
}
