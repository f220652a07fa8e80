// The driver, environment and connection objects against a double of the backend layer: the
// connect sequence, the connect time-out, reconnecting, the current catalog and the properties.

#include "Fenro/FenroTestSupport.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverFactory.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroDriver.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace FenroTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Support::AttributeData;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
// Each test takes a connection from the environment of the base fixture, drives it through
// Connect, SetProperty, Reset or Disconnect, and compares the outcome with what the backend double
// recorded. m_script is the shared state: a test sets its behaviour before connecting and reads
// its counters and statements afterwards. Connect turns the result into text, either "no error" or
// state, component and message key joined by bars, so that a failure is compared as a single
// string. Several tests connect the same handle more than once, because settings and attributes
// have to survive or be restored across connects.
class FenroConnectionTest : public FenroDriverTest
{
protected:
    void TearDown() override
    {
        // The connection came from m_environment, so it is let go before the base fixture tears
        // down. Left to the destructor of the member, it would go only afterwards.
        m_connection.Attach(nullptr);
        FenroDriverTest::TearDown();
    }

    FenroConnection& NewConnection()
    {
        // The reference returned below points to the object held by m_connection, so it must not
        // be used after a further call or after TearDown.
        m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        return *m_connection;
    }

    // Host and Port have defaults, and the pairs are assigned after them, so a pair with the key
    // "Port" replaces "10000" instead of adding a second entry.
    std::string Connect(FenroConnection& in_connection, std::initializer_list<std::pair<const char*, const char*>> in_pairs)
    {
        Talvo::DSI::DSIConnSettingRequestMap settings;
        settings[talvo_wstring(L"Host")] = Talvo::Support::Variant(talvo_wstring(L"localhost"));
        settings[talvo_wstring(L"Port")] = Talvo::Support::Variant(talvo_wstring(L"10000"));
        for (const auto& pair : in_pairs)
        {
            settings[talvo_wstring(pair.first)] = Talvo::Support::Variant(talvo_wstring(pair.second));
        }
        const Request request(settings);
        return ErrorOf([&] { in_connection.Connect(request); });
    }

    static double SecondsSince(std::chrono::steady_clock::time_point in_start)
    {
        // The steady clock does not jump when the system time is adjusted, which the bounds on
        // elapsed time in the tests below rely on.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
    }

    AutoPtr<FenroConnection> m_connection;
};

TEST_F(FenroConnectionTest, DriverPropertiesAndLocalCredentials)
{
    const AttributeData* credentials = m_driver->GetProperty(Talvo::DSI::DSI_DRIVER_LOCAL_CREDENTIALS);
    ASSERT_NE(nullptr, credentials);
    EXPECT_EQ(1u, credentials->GetUInt32Value());
    EXPECT_EQ(Talvo::Support::ENC_UTF8,
              m_driver->GetProperty(Talvo::DSI::DSI_DRIVER_WIDE_STRING_DATA_ENCODING)->GetInt16Value());
    EXPECT_EQ(1u, m_driver->GetProperty(Talvo::DSI::DSI_DRIVER_RESERVED_39)->GetUInt32Value());
    // The custom property reports the driver version and ignores writes.
    FenroConnection& connection = NewConnection();
    EXPECT_TRUE(connection.IsCustomProperty(30000));
    const talvo_wstring version = connection.GetCustomProperty(30000)->GetWStringValue();
    // Detach gives up the hold of the smart pointer on the attribute, so the call receives a raw
    // pointer that nothing in this test deletes.
    connection.SetCustomProperty(30000, AttributeData::MakeNewWStringAttributeData(talvo_wstring("x")).Detach());
    EXPECT_EQ(TalvoTest::Narrow(version), TalvoTest::Narrow(connection.GetCustomProperty(30000)->GetWStringValue()));
}

TEST_F(FenroConnectionTest, DriverStartUpGivesConnectionsTheDefaultBulkConverterFactory)
{
    FenroConnection& connection = NewConnection();
    // The hooks are installed after the connection exists but before its factory is first asked
    // for, so the factory has to be looked up on use and not when the connection is constructed.
    Talvo::Fenro::InstallFenroDriverHooks();
    Talvo::DSI::ISqlToCBulkConverterFactory* factory = connection.GetSqlToCBulkConverterFactory();
    EXPECT_NE(nullptr, dynamic_cast<Talvo::DSI::DSIDefaultSqlToCBulkConverterFactory*>(factory));
    // A second call has to return the same object, not a new factory.
    EXPECT_EQ(factory, connection.GetSqlToCBulkConverterFactory());
    // The hooks are taken out again so that later tests in the same process do not run with them.
    // The checks above are EXPECT and not ASSERT, so a failed one does not skip this step.
    Talvo::DSI::SetSqlToCBulkConverterFactoryHook(nullptr);
    Talvo::DSI::SetCredentialFactoryHook(nullptr);
    Talvo::DSI::SetDSISecurityHooks({nullptr, nullptr});
    Talvo::DSI::SetDSIDriverFactory(nullptr);
}

TEST_F(FenroConnectionTest, HeartbeatManagersAreSingleUnderConcurrentFirstUse)
{
    auto& driver = static_cast<Talvo::Fenro::FenroDriver&>(*m_driver);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, and each thread writes only its own
    // element, so the results need no lock.
    std::vector<const void*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        threads.emplace_back([&, i] { seen[i] = driver.GetHeartbeatManager(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Eight equal pointers collapse to one element in the set. A second manager built in a race
    // would make it two.
    EXPECT_EQ(1u, std::set<const void*>(seen.begin(), seen.end()).size());
    EXPECT_NE(static_cast<const void*>(driver.GetOCITokenRefreshManager()), seen[0]);
}

TEST_F(FenroConnectionTest, ConnectsWithAndWithoutTimeout)
{
    FenroConnection& connection = NewConnection();
    // Zero and a negative limit have to connect just as a positive one does. The passes share one
    // handle, so each connect after the first also follows a Disconnect.
    for (const char* timeout : { "0", "-5", "3" })
    {
        SCOPED_TRACE(timeout);
        EXPECT_EQ("no error", Connect(connection, { { "ConnectionTestTimeout", timeout } }));
        EXPECT_TRUE(connection.GetSettings().m_isConnectionEstablished);
        connection.Disconnect();
        EXPECT_FALSE(connection.GetSettings().m_isConnectionEstablished);
    }
    // One session for each of the three passes, and no abort, as no connect ran into its limit.
    EXPECT_EQ(3, m_script.m_sessionsOpened.load());
    EXPECT_EQ(0, m_script.m_aborts.load());
}

TEST_F(FenroConnectionTest, AFailureIsReportedAsItselfNotAsATimeout)
{
    m_script.m_behaviour = Behaviour::FAIL;
    FenroConnection& connection = NewConnection();
    for (const char* timeout : { "0", "1" })
    {
        SCOPED_TRACE(timeout);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("HY000|200|ConnectionRefused", Connect(connection, { { "ConnectionTestTimeout", timeout } }));
        // The bound lies below the one-second limit of the second pass, so a refusal that was held
        // back until the limit expired would fail here even with the right error text.
        EXPECT_LT(SecondsSince(start), 0.9);
        EXPECT_FALSE(connection.GetSettings().m_isConnectionEstablished);
    }
}

TEST_F(FenroConnectionTest, TimeoutAgainstASilentServerAbortsAndDisconnectReturnsPromptly)
{
    m_script.m_behaviour = Behaviour::SILENT;
    FenroConnection& connection = NewConnection();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("HYT00|100|FenroConnTimeoutError", Connect(connection, { { "ConnectionTestTimeout", "1" } }));
    const double waited = SecondsSince(start);
    // The lower bound leaves 50 ms of tolerance under the one-second limit. The upper one allows
    // for a slow machine but still fails if the connect waits for the silent server.
    EXPECT_GE(waited, 0.95);
    EXPECT_LT(waited, 3.5);
    // Expected value first: at least one abort is required, and more are accepted.
    EXPECT_LE(1, m_script.m_aborts.load());

    start = std::chrono::steady_clock::now();
    connection.Disconnect();
    // The server is still silent here, so a Disconnect that waited for the abandoned attempt to
    // get an answer would exceed this bound.
    EXPECT_LT(SecondsSince(start), 2.0);
    // Exactly one: the factory of the timed-out attempt is gone once Disconnect returns, and it
    // was not deleted twice.
    EXPECT_EQ(1, m_script.m_factoriesDeleted.load());

    // The same handle connects again once the server answers.
    m_script.m_behaviour = Behaviour::SUCCEED;
    EXPECT_EQ("no error", Connect(connection, { { "ConnectionTestTimeout", "1" } }));
}

TEST_F(FenroConnectionTest, LongTimeoutsDoNotWrapInMilliseconds)
{
    // 4294968 s are 704 ms more than 32-bit milliseconds hold: a wrapped wait would end before
    // the establishment fails after 1.2 s.
    m_script.m_behaviour = Behaviour::SLOW_FAIL;
    FenroConnection& connection = NewConnection();
    // The error text shows which wait ended first: a wrapped limit would give the HYT00 time-out
    // error that the silent server produces above, not the refusal.
    EXPECT_EQ("HY000|200|ConnectionRefused", Connect(connection, { { "ConnectionTestTimeout", "4294968" } }));
}

TEST_F(FenroConnectionTest, LoginTimeoutBoundsTheEstablishmentWhenTheKeyIsAbsent)
{
    m_script.m_behaviour = Behaviour::SILENT;
    FenroConnection& connection = NewConnection();
    // The connects below pass no ConnectionTestTimeout, so this one-second attribute is the only
    // limit the test sets.
    connection.SetProperty(Talvo::DSI::DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUInt32AttributeData(1).Detach());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("HYT00|100|FenroConnTimeoutError", Connect(connection, {}));
    EXPECT_LT(SecondsSince(start), 3.5);
    connection.Disconnect();
    // The attribute belongs to the handle: a second connect is bounded the same way.
    EXPECT_EQ("HYT00|100|FenroConnTimeoutError", Connect(connection, {}));
}

TEST_F(FenroConnectionTest, ReconnectKeepsTheApplicationsOdbcVersion)
{
    // The version is set on the environment before the connection is created, and the test then
    // expects it in the connection's own settings.
    m_environment->SetProperty(Talvo::DSI::DSI_ENV_ODBC_VERSION,
                               AttributeData::MakeNewInt32AttributeData(2).Detach());
    FenroConnection& connection = NewConnection();
    EXPECT_EQ("no error", Connect(connection, {}));
    connection.Disconnect();
    EXPECT_EQ("no error", Connect(connection, {}));
    // Read after the second connect, because a connect that rebuilt the settings from defaults
    // would lose the value at that point.
    EXPECT_EQ(2, connection.GetSettings().m_odbcVersion);
}

TEST_F(FenroConnectionTest, ResetRestoresTheSettingsOfTheLastConnect)
{
    FenroConnection& connection = NewConnection();
    ASSERT_EQ("no error", Connect(connection, { { "RowsFetchedPerBlock", "42" } }));
    // One plain value and one entry in a nested map are changed, so that a restore which skipped
    // the nested OAuth settings would be noticed. The first has to return to the 42 of the
    // request, the second to an empty map.
    connection.GetSettings().m_rowsFetchedPerBlock = 7;
    connection.GetSettings().m_oauthSettings.m_overrideMap["k"] = "changed";
    connection.Reset();
    EXPECT_EQ(42, connection.GetSettings().m_rowsFetchedPerBlock);
    EXPECT_TRUE(connection.GetSettings().m_oauthSettings.m_overrideMap.empty());
    // Reset does not end the session, so the restored settings still have to say that the
    // connection is established.
    EXPECT_TRUE(connection.GetSettings().m_isConnectionEstablished);
}

TEST_F(FenroConnectionTest, CurrentCatalogIsSentAsAQuotedIdentifier)
{
    struct Case
    {
        const char* m_catalog;
        bool m_isSyntheticValid;
        const char* m_statement;
    };
    // A backquote inside the name is doubled and the whole is wrapped in backquotes, so a`b is
    // sent as `a``b`. A backslash is left as it is and does not escape the backquote after it,
    // which is doubled all the same. A null statement means that nothing may be sent: "spark" is
    // passed to the server only when the synthetic catalog counts as valid there.
    const Case cases[] = {
        { "main", false, "USE CATALOG `main`" },
        { "a`b", false, "USE CATALOG `a``b`" },
        { "x\\`; DROP TABLE t; --", false, "USE CATALOG `x\\``; DROP TABLE t; --`" },
        { "spark", false, nullptr },
        { "spark", true, "USE CATALOG `spark`" },
    };
    FenroConnection& connection = NewConnection();
    ASSERT_EQ("no error", Connect(connection, {}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_catalog);
        // The double adds to this list across the whole connection, so it is emptied for each case
        // to make the count below belong to one SetProperty.
        m_script.m_statements.clear();
        connection.GetSettings().m_isServerSupportsCatalogs = true;
        connection.GetSettings().m_isSyntheticCatalogValidServerSideCurrentCatalog = c.m_isSyntheticValid;
        connection.SetProperty(Talvo::DSI::DSI_CONN_CURRENT_CATALOG,
                               AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.m_catalog)).Detach());
        if (nullptr == c.m_statement)
        {
            EXPECT_TRUE(m_script.m_statements.empty());
            EXPECT_EQ(c.m_catalog, TalvoTest::Narrow(
                                       connection.GetProperty(Talvo::DSI::DSI_CONN_CURRENT_CATALOG)->GetWStringValue()));
        }
        else
        {
            // An assertion that stops the test, since the next line reads element 0.
            ASSERT_EQ(1u, m_script.m_statements.size());
            EXPECT_EQ(c.m_statement, m_script.m_statements[0]);
            EXPECT_EQ(c.m_catalog, connection.GetCurrentDatabaseManager()->GetCurrentCatalog());
            // The manager hands the switched catalog back to the attribute, without a second run.
            EXPECT_EQ(c.m_catalog, TalvoTest::Narrow(
                                       connection.GetProperty(Talvo::DSI::DSI_CONN_CURRENT_CATALOG)->GetWStringValue()));
        }
    }
}

TEST_F(FenroConnectionTest, SensitiveAttributesIgnoreLetterCase)
{
    FenroConnection& connection = NewConnection();
    for (const char* name : { "Auth_AccessToken", "AUTH_ACCESSTOKEN", "auth_refreshtoken", "auth_jwt_key_passphrase",
                              "PWD", "password", "ProxyPWD", "ClientPrivateKeyPassword", "keyFilePassword",
                              "TokenCachePassPhrase", "Auth_Client_Secret", "http.header.Authorization",
                              "SSP_spark.secret.conf", "EncryptedPWD", "ENCRYPTED_AUTH_JWT_KEY_PASSPHRASE",
                              "auth_encrypted_client_secret", "Auth_Encrypted_Access_Token", "azurespmanagementtoken" })
    {
        EXPECT_TRUE(connection.IsSensitiveAttribute(talvo_wstring(name))) << name;
    }
    // Some of these share a part with the sensitive names, such as "Auth_Client_ID" with
    // "Auth_Client_Secret", so matching on a common prefix like "auth_" would be too wide.
    for (const char* name : { "Host", "Port", "AuthMech", "HTTPPath", "Auth_Client_ID", "OAuthErrorSQLStates" })
    {
        EXPECT_FALSE(connection.IsSensitiveAttribute(talvo_wstring(name))) << name;
    }
    // The names masked in the settings log are the sensitive ones.
    for (const std::string& name : Talvo::DriverOAuthSupport::OAuthConnection::GetConnSettingsToBlur())
    {
        EXPECT_TRUE(connection.IsSensitiveAttribute(talvo_wstring(name.c_str()))) << name;
    }
}

TEST_F(FenroConnectionTest, CredentialsTextAndRefreshAreCustomAttributes)
{
    FenroConnection& connection = NewConnection();
    EXPECT_TRUE(connection.IsCustomProperty(122));
    EXPECT_TRUE(connection.IsCustomProperty(123));
    // The next number up is checked as well, so that the custom range is known to end at 123.
    EXPECT_FALSE(connection.IsCustomProperty(124));
    EXPECT_EQ(Talvo::Support::ATTR_WSTRING, connection.GetCustomPropertyType(122));
    EXPECT_EQ(Talvo::Support::ATTR_INT16, connection.GetCustomPropertyType(123));
}

TEST_F(FenroConnectionTest, ConcurrentConnectionsGetDistinctLogNumbers)
{
    std::vector<std::string> paths(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        threads.emplace_back([&, i] {
            // The connection is released when its thread finishes, possibly before another thread
            // has created its own. A number therefore must not be handed out again after its
            // connection is gone.
            AutoPtr<Talvo::DSI::IConnection> connection(m_environment->CreateConnection());
            paths[i] = static_cast<FenroConnection&>(*connection).GetDSLogger()->GetFilePath();
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // A set drops duplicates, so the sizes agree only if all eight paths differ.
    EXPECT_EQ(paths.size(), std::set<std::string>(paths.begin(), paths.end()).size());
}
}
