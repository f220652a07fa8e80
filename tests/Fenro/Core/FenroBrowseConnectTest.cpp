// Browse-connect rounds: for what the application has given so far, the keys it still has to
// give and those it may give, and the logged maps with their secrets masked.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <set>

using namespace FenroTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\n"));


// Plays the application's side of a browse connect: each round hands over the keys known so far
// and sorts the answer into required and optional ones. The connection is kept between rounds, so
// a test can also look at its settings and its log afterwards.
class FenroBrowseConnectTest : public FenroDriverFixture<::testing::Test>
{
protected:
    // The connection comes from the base fixture's environment, so it is released first. Left to
    // the member's destructor, it would go only after the base TearDown had run.
    void TearDown() override
    {
        m_connection.Attach(nullptr);
        FenroDriverFixture<::testing::Test>::TearDown();
    }

    /// One round with Host and in_pairs given: the required and the optional keys.
    void Round(const Pairs& in_pairs, std::set<std::string>& out_required, std::set<std::string>& out_optional,
               bool in_isNewConnection = true)
    {
        // Host is given in every round, so it never needs to appear in a test's own pairs or
        // expectations.
        Pairs pairs = { { "Host", "spark.example" } };
        pairs.insert(pairs.end(), in_pairs.begin(), in_pairs.end());
        const Talvo::DSI::DSIConnSettingRequestMap settings = SettingsOf(pairs);
        if (in_isNewConnection)
        {
            // Attaching a new connection lets go of the one before, so nothing carries over. With
            // in_isNewConnection false the held connection is used again with its settings, which
            // requires an earlier round to have created one.
            m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
            // Logs in a folder of this test, so that no other run's lines are read.
            m_connection->GetDSLogger()->UpdateLoggingConfigs(
                SettingsOf({ { "LogLevel", "6" }, { "LogPath", m_logDir.Path() } }));
        }
        Talvo::DSI::DSIConnSettingResponseMap responses;
        m_connection->UpdateConnectionSettings(Request(settings), responses);
        // Cleared here so that a caller can pass the same sets to several rounds.
        out_required.clear();
        out_optional.clear();
        for (const auto& entry : responses)
        {
            // The conditional picks one of the two sets by reference, so each key lands in exactly
            // one of them.
            const std::string name = entry.first.GetAsAnsiString(Talvo::Support::ENC_UTF8);
            (entry.second->IsRequired() ? out_required : out_optional).insert(name);
        }
    }

    // Reads the log of the connection that is held now, so a round must have run before.
    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    // Declared before the connection so that it is destroyed after it, and the log folder outlasts
    // the logger writing there.
    TalvoTest::TempDirectory m_logDir;
    AutoPtr<FenroConnection> m_connection;
};

TEST_F(FenroBrowseConnectTest, RequiredAndOptionalKeysByRound)
{
    struct Case
    {
        const char* name;
        Pairs given;
        // Compared as a whole set, so one extra required key fails the case.
        std::set<std::string> required;
        // These keys must be among the optional ones, but others may be there too; a key that
        // turned required fails.
        std::vector<const char*> offered;
        // These keys must be in neither set.
        std::vector<const char*> notOffered;
    };
    // A key drops out of the answer once it is given or replaced. With AuthMech 3, UID and PWD are
    // both required; adding UID leaves only PWD, and adding EncryptedPWD instead leaves only UID.
    // Likewise, KSDM discovery removes the need for Port, whereas ZooKeeper, which is not offered,
    // leaves Port required as if no discovery had been chosen.
    const Case cases[] = {
        { "host only", {}, { "Port" }, { "AuthMech", "UID", "ServiceDiscoveryMode", "SSL", "UseOnlySSPI" },
          { "PWD", "ZKNamespace", "HTTPPath", "WebHDFSHost" } },
        // This edition offers KSDM discovery (ZooKeeper only where the product settings name it).
        { "KSDM discovery", { { "ServiceDiscoveryMode", "KSDM" } }, {}, { "KSDM_AuthMech", "ThriftTransport" },
          { "Port", "ZKNamespace" } },
        { "ZooKeeper not offered by this edition", { { "ServiceDiscoveryMode", "ZooKeeper" } }, { "Port" }, {},
          { "ZKNamespace" } },
        { "user name and password", { { "Port", "10000" }, { "AuthMech", "3" } }, { "UID", "PWD" }, {}, {} },
        { "user name and encrypted password",
          { { "Port", "10000" }, { "AuthMech", "3" }, { "EncryptedPWD", "abcd" } },
          { "UID" },
          { "PWD" },
          {} },
        { "user name given, password still required", { { "Port", "10000" }, { "AuthMech", "3" }, { "UID", "u" } },
          { "PWD" }, {}, {} },
        { "SAML without cookie caching", { { "Port", "10000" }, { "AuthMech", "12" } }, {}, {}, { "UID", "PWD" } },
        { "SAML with cookie caching",
          { { "Port", "10000" }, { "AuthMech", "12" }, { "EnableSamlCookieCaching", "1" } },
          { "UID", "PWD" },
          {},
          {} },
        { "HDInsight", { { "Port", "10000" }, { "AuthMech", "6" } }, { "UID", "PWD" }, {},
          { "WebHDFSHost", "WebHDFSPort", "HDFSTempTableDir" } },
        { "Kerberos", { { "Port", "10000" }, { "AuthMech", "1" } }, {},
          { "KrbHostFQDN", "KrbServiceName", "KrbRealm", "DelegateKrbCreds", "ServicePrincipalCanonicalization" },
          { "UID", "PWD" } },
        { "HTTP transport", { { "Port", "10000" }, { "AuthMech", "3" }, { "ThriftTransport", "2" } }, { "UID", "PWD" },
          { "HTTPPath", "RateLimitRetry", "TemporarilyUnavailableRetry", "AsyncExecPollInterval" }, { "UseOnlySSPI" } },
        { "TLS", { { "Port", "10000" }, { "SSL", "1" } }, {}, { "TrustedCerts", "AllowSelfSignedServerCert" }, {} },
        { "DFI server", { { "SparkServerType", "4" } }, {}, { "ThriftTransport" }, { "Port" } },
        { "HiveServer1", { { "SparkServerType", "1" } }, { "Port" }, {}, { "ThriftTransport", "UID" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::set<std::string> required;
        std::set<std::string> optional;
        // Each case runs on a new connection, so the order of the table has no effect on the
        // results.
        Round(c.given, required, optional);
        EXPECT_EQ(c.required, required);
        for (const char* key : c.offered)
        {
            EXPECT_EQ(1u, optional.count(key)) << key;
        }
        for (const char* key : c.notOffered)
        {
            // The counts of both sets are added, so the key is caught whether it was offered or
            // demanded.
            EXPECT_EQ(0u, optional.count(key) + required.count(key)) << key;
        }
    }
}

TEST_F(FenroBrowseConnectTest, OAuthFlowChangesOnlyForKnownFlows)
{
    std::set<std::string> required;
    std::set<std::string> optional;
    // The first round sets a known flow, which the second round then tries to replace.
    Round({ { "Port", "10000" }, { "AuthMech", "11" }, { "Auth_Flow", "2" }, { "UseJWTAssertion", "1" } }, required,
          optional);
    // The JWT client-id keys are asked for.
    EXPECT_FALSE(required.empty() && optional.empty());
    EXPECT_EQ(2, m_connection->GetSettings().m_oauthFlow);
    EXPECT_TRUE(m_connection->GetSettings().m_useJwtAssertion);
    // This switch was not among the given keys, yet it is on after the round; the second round
    // turns it off explicitly.
    EXPECT_TRUE(m_connection->GetSettings().m_enableMandatoryTokenExchange);

    // The last argument keeps the same connection. Flow 7 is not a known flow, so it must neither
    // be stored nor reset the 2 from the round before.
    Round({ { "Port", "10000" }, { "AuthMech", "11" }, { "Auth_Flow", "7" }, { "UseJWTAssertion", "1" },
            { "EnableMandatoryTokenExchange", "0" } },
          required, optional, false);
    // The next round of the same browse keeps the flow of the round before.
    EXPECT_EQ(2, m_connection->GetSettings().m_oauthFlow);
    EXPECT_TRUE(m_connection->GetSettings().m_useJwtAssertion);
    // The unknown flow does not discard the rest of the round: the switch given next to it is
    // still applied.
    EXPECT_FALSE(m_connection->GetSettings().m_enableMandatoryTokenExchange);
}

TEST_F(FenroBrowseConnectTest, OAuthProviderKeysByFlow)
{
    // Only the presence of the listed keys is checked here, so a flow may ask for further keys
    // without failing its case.
    struct Case
    {
        const char* flow;
        std::vector<const char*> required;
        std::vector<const char*> optional;
    };
    // The lists pick out keys typical of each flow, such as Auth_JWT_Key_File for flow 1 and
    // OAuthWebserverTimeout for flow 2, next to some that several flows offer, such as
    // OAuth_TrustedCerts for flows 0 and 3.
    const std::vector<Case> cases = {
        { "0", {}, { "TokenRenewLimit", "Auth_RefreshToken", "Auth_Scope", "OAuth_TrustedCerts", "OAuthErrorSQLStates" } },
        { "1", {}, { "Auth_Client_ID", "Auth_JWT_Key_File", "RetriableResponseCodes", "OAuthErrorSQLStates" } },
        { "2", {}, { "EnableTokenCache", "OAuthWebserverTimeout", "OAuthRequestRetryMaxTimes" } },
        { "3", {}, { "Identity_Federation_Client_Id", "OAuth_TrustedCerts" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flow);
        std::set<std::string> required;
        std::set<std::string> optional;
        // AuthMech and ThriftTransport stay the same in all cases, so differences in the answer
        // come from the flow alone.
        Round({ { "Port", "10000" }, { "AuthMech", "11" }, { "ThriftTransport", "2" }, { "Auth_Flow", c.flow } },
              required, optional);
        for (const char* key : c.required)
        {
            EXPECT_EQ(1u, required.count(key)) << key;
        }
        for (const char* key : c.optional)
        {
            // The key has to be optional; finding it among the required ones would not do.
            EXPECT_EQ(1u, optional.count(key)) << key;
        }
    }
}

TEST_F(FenroBrowseConnectTest, LoggedMapsMaskSecrets)
{
    std::set<std::string> required;
    std::set<std::string> optional;
    // Every secret has its own text, so a failing check names the key that leaked. The names
    // follow no single pattern: PWD, Password, PassPhrase and AccessToken all occur, so masking by
    // one suffix would not be enough.
    Round({ { "Port", "10000" },
            { "AuthMech", "3" },
            { "PWD", "pwd-secret" },
            { "ProxyPWD", "proxy-secret" },
            { "ClientPrivateKeyPWD", "key-secret" },
            { "keyFilePassword", "file-secret" },
            { "TokenCachePassPhrase", "phrase-secret" },
            { "Auth_AccessToken", "token-secret" } },
          required, optional);
    // The password counts as given although its value is masked in the log, so only the user name
    // is still required.
    EXPECT_EQ(std::set<std::string>{ "UID" }, required);
    // The file is read while the connection is still open, so the logger must have written its
    // lines out by the end of the round.
    const std::string text = LogText();
    for (const char* secret : { "pwd-secret", "proxy-secret", "key-secret", "file-secret", "phrase-secret", "token-secret" })
    {
        // Searches the whole log for the bare value, so a secret is caught in any line and not
        // only in the logged maps.
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
    }
    // The checks from here on prove that the maps were logged at all; an empty log would pass the
    // search for secrets.
    EXPECT_NE(std::string::npos, text.find("DSIConnSettingRequestMap: "));
    // The key stays readable and only its value is replaced, by a fixed five asterisks that do not
    // give away its length.
    EXPECT_NE(std::string::npos, text.find("ProxyPWD: *****"));
    EXPECT_NE(std::string::npos, text.find("Required setting: UID="));
    // The closing line shows that the response map was logged to its end, so the search above
    // covered all of it.
    EXPECT_NE(std::string::npos, text.find("End of DSIConnSettingResponseMap."));
}
}
