// The connection base: property map and its errors, the connection's own conversion objects,
// settings checks, locale resolution, masking of secrets, and the interface defaults a
// connection inherits.

#include "DSI/Core/DSIConnection.h"

#include "DSICoreTestSupport.h"
#include "DSI/Client/IMetadataFilterFactory.h"
#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "DSI/Core/DSIConnProperties.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Core/DSIStatement.h"
#include "DSI/Core/ODBCSemantics.h"
#include "DSI/Core/ServerSemantics.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using TalvoTest::Describe;
using TalvoTest::Narrow;

namespace
{
/// Records which connection it was associated with and whether it was deleted.
class RecordingUtilityFactory : public UtilityFactory
{
public:
    // Keeps the addresses of variables that belong to the caller. They have to outlive the
    // factory, because the destructor still writes through one of them.
    RecordingUtilityFactory(IConnection** out_associated, bool* out_deleted)
        : m_associated(out_associated),
          m_deleted(out_deleted)
    {
    }

    // Setting the flag here lets a test observe the deletion without touching the deleted object.
    ~RecordingUtilityFactory() override { *m_deleted = true; }

    // Runs the base association first, so the factory behaves normally, then notes the connection.
    // A later association overwrites an earlier one.
    void AssociateConnection(IConnection& in_connection) override
    {
        UtilityFactory::AssociateConnection(in_connection);
        *m_associated = &in_connection;
    }

    // Can fail on request, which interrupts the construction of a connection after its utility
    // factory already exists. Without the switch the base class makes the object.
    SqlCTypeMetadataFactory* CreateSqlCTypeMetadataFactory() override
    {
        if (m_failLate)
        {
            throw std::runtime_error("no C type metadata factory");
        }
        return UtilityFactory::CreateSqlCTypeMetadataFactory();
    }

    bool m_failLate = false;

private:
    IConnection** m_associated;
    bool* m_deleted;
};

/// A driver whose utility factory reports what the connection did with it.
class ConnTestDriver : public TalvoTest::TestDriver
{
public:
    // Returns a new factory that the caller has to delete; the connection tests check that this
    // happens. The factory reports into the members of this driver, so the driver must outlive it.
    UtilityFactory* CreateUtilityFactory() override
    {
        // Cleared for each new factory, so after several connections the flag speaks of the latest
        // factory only.
        m_factoryDeleted = false;
        RecordingUtilityFactory* factory = new RecordingUtilityFactory(&m_associated, &m_factoryDeleted);
        factory->m_failLate = m_failLate;
        return factory;
    }

    // Copied into the factory when it is created, so it must be set before the connection is made.
    bool m_failLate = false;

    // Holds the connection associated last. It is used for comparing addresses and does not keep
    // the connection alive.
    IConnection* m_associated = nullptr;
    bool m_factoryDeleted = false;
};

/// The least a concrete connection adds, with switches for the hooks the tests exercise.
class TestConnection : public DSIConnection
{
public:
    TestConnection(IEnvironment* in_environment, bool in_setDefaults) : DSIConnection(in_environment, in_setDefaults) {}

    // No statement is made here. The test that needs one constructs it directly with the
    // connection as its parent.
    IStatement* CreateStatement() override { return nullptr; }
    void Disconnect() override {}

    // Each connection writes to a log of its own, so the records of one cannot mix with those of
    // another. The pointer is valid for as long as the connection lives.
    ILogger* GetLog() override { return &m_log; }

    // Accepts any catalog until m_restrictCatalogs is set, and from then on only "good". Even the
    // empty default catalog is then invalid, which the reset test relies on.
    bool IsValidCatalog(const talvo_wstring& in_catalog) override
    {
        return !m_restrictCatalogs || (in_catalog == talvo_wstring(L"good"));
    }

    const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviour() override
    {
        // The method returns a reference, so the empty map has to outlive the call; a plain local
        // would leave the caller with a dangling reference.
        static const DefaultConnStrBehaviourMap s_none;
        return m_noLocaleKey ? s_none : DSIConnection::GetDefaultConnStrBehaviour();
    }

    IMetadataFilterFactory* CreateMetadataFilterFactory() override
    {
        // Counted before the result is chosen, so a request that yields null is counted too.
        ++m_filterFactoryCalls;
        return m_noFilterFactory ? nullptr : DSIConnection::CreateMetadataFilterFactory();
    }

    using DSIConnection::LogConnectionSettings;
    using DSIConnection::m_connectionSettings;

    // Runs inside DoReset and receives the connection, which lets a test call Reset again or throw
    // in the middle of a reset.
    std::function<void(TestConnection&)> m_onReset;
    // Counts entries into DoReset, not calls of Reset. A Reset refused before it reaches that step
    // leaves the number unchanged.
    int m_resetCalls = 0;
    bool m_restrictCatalogs = false;
    bool m_noLocaleKey = false;
    bool m_noFilterFactory = false;
    int m_filterFactoryCalls = 0;
    // Opened at info level because the connection settings are logged at that level.
    TalvoTest::RecordingLogger m_log{LOG_INFO};

protected:
    void DoReset() override
    {
        // Incremented before the callback, so a reset step that throws is still counted.
        ++m_resetCalls;
        if (m_onReset)
        {
            m_onReset(*this);
        }
    }
};

// Returns a raw pointer detached from its owner, so whoever receives it must take ownership. The
// tests pass it straight to SetProperty or wrap it in an AutoPtr at once.
AttributeData* UInt32(talvo_uint32 in_value)
{
    return AttributeData::MakeNewUInt32AttributeData(in_value).Detach();
}

// The text counterpart of UInt32, with the same transfer of ownership to the receiver.
AttributeData* Text(const char* in_value)
{
    return AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_value)).Detach();
}

talvo_wstring W(const char* in_text)
{
    return talvo_wstring(in_text);
}

class DSIConnectionTest : public TalvoTest::DSICoreTest
{
protected:
    // The order matters: the base fixture is prepared first, then the driver, then the
    // environment, which is constructed with a pointer to that driver.
    void SetUp() override
    {
        DSICoreTest::SetUp();
        m_driver.Attach(new ConnTestDriver());
        m_environment.Attach(new TalvoTest::TestEnvironment(m_driver.Get()));
    }

    // Undoes SetUp in reverse order, so the environment goes while its driver is still there.
    // Connections are locals of the test bodies and are gone before this runs.
    void TearDown() override
    {
        m_environment.Attach(nullptr);
        m_driver.Attach(nullptr);
        DSICoreTest::TearDown();
    }

    // Makes a connection in the fixture's environment and gives it to the caller. Passing false
    // leaves the property map empty instead of filling it with the defaults.
    AutoPtr<TestConnection> MakeConnection(bool in_setDefaults = true)
    {
        return AutoPtr<TestConnection>(new TestConnection(m_environment.Get(), in_setDefaults));
    }

    /// Runs in_call, which must throw an ErrorException, and describes the error.
    static std::string ErrorOf(const std::function<void()>& in_call)
    {
        // Only ErrorException is turned into text; another exception type passes through and fails
        // the test.
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            // Joins SQL state, component id and the description with bars. A missing custom
            // property 7 reads "HY000|2|CustomPropNotFound|7": the state, component 2, the message
            // key and its parameter.
            return std::string(GetSQLStateText(e.GetStateKey())) + "|" + std::to_string(e.GetComponentId()) + "|" +
                   Describe(e);
        }
        return "no error";
    }

    AutoPtr<ConnTestDriver> m_driver;
    AutoPtr<TalvoTest::TestEnvironment> m_environment;
};

TEST_F(DSIConnectionTest, OperationsWithoutADefaultFailWithTheirKeys)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    DSIConnSettingRequestMap settings;
    DSIConnSettingResponseMap responses;
    // The calls are stored as lambdas that capture the locals by reference and run in the loop
    // below. The text after the message key is the parameter of the error, so -3 in one row shows
    // that a negative key is reported unchanged.
    const struct
    {
        const char* m_name;
        std::function<void()> m_call;
        std::string m_expected;
    } cases[] = {
        {"BeginTransaction", [&] { connection->BeginTransaction(); }, "HY000|2|FuncNotSupported"},
        {"Commit", [&] { connection->Commit(); }, "HY000|2|FuncNotSupported"},
        {"Rollback", [&] { connection->Rollback(); }, "HY000|2|FuncNotSupported"},
        {"GetCustomProperty", [&] { connection->GetCustomProperty(7); }, "HY000|2|CustomPropNotFound|7"},
        {"GetCustomPropertyType", [&] { connection->GetCustomPropertyType(-3); }, "HY000|2|CustomPropNotFound|-3"},
        {"SetCustomProperty", [&] { connection->SetCustomProperty(1207, UInt32(1)); },
         "HY000|2|CustomPropNotFound|1207"},
        {"GetProperty of key 0", [&] { connection->GetProperty(DSI_CONN_ALL); }, "HY000|2|DSIConnPropNotFound|DSI_CONN_ALL"},
        {"Connect", [&] { connection->Connect(settings); },
         "HY000|2|Connect(const ConnectionSettingsRequest& in_connSettingsRequest) must be implemented"},
        {"PromptDialog", [&] { connection->PromptDialog(responses, settings, nullptr, PROMPT_COMPLETE); },
         "HY000|2|Talvo::DSI::IConnection::PromptDialog not implemented"},
        {"UpdateConnectionSettings", [&] { connection->UpdateConnectionSettings(settings, responses); },
         "HY000|2|UpdateConnectionSettings(const ConnectionSettingsRequest& in_connectionSettingsHelper, "
         "DSIConnSettingResponseMap& out_connectionSettings) must be implemented"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_expected, ErrorOf(c.m_call));
    }
    // Asking whether a key is custom is a plain question with the answer no, unlike the property
    // calls above, which throw.
    EXPECT_FALSE(connection->IsCustomProperty(7));
}

TEST_F(DSIConnectionTest, WithoutDefaultsEveryPropertyIsMissingUntilSet)
{
    AutoPtr<TestConnection> connection = MakeConnection(false);
    // These properties have defaults in a normal connection, so their absence here is due to the
    // constructor argument. The error names the property by its text name, where custom properties
    // are reported by number.
    for (DSIConnPropertyKey key : {DSI_CONN_AUTOCOMMIT, DSI_CONN_CURRENT_CATALOG, DSI_CONN_APP_CHAR_ENCODING})
    {
        EXPECT_EQ("HY000|2|DSIConnPropNotFound|" + Narrow(DSIConnProperties::GetPropertyName(key)),
                  ErrorOf([&] { connection->GetProperty(key); }));
    }
    connection->SetProperty(DSI_CONN_AUTOCOMMIT, UInt32(0));
    EXPECT_EQ(0u, connection->GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());

    DSIConnPropertyMap copy;
    // Counting a clone shows what is stored: one entry, the property just set. The failed lookups
    // above have added nothing.
    connection->ClonePropertyMap(copy);
    EXPECT_EQ(1u, copy.size());
}

TEST_F(DSIConnectionTest, DefaultsIncludeTheCollationSequence)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    talvo_wstring collationSeq;
    DSIConnection::FindDefaultCollationSeq(collationSeq);
    // The expected name is built from the current database encoding, so the test holds whichever
    // encoding is configured.
    EXPECT_EQ(std::string(talvo_wstring::GetEncodingName(talvo_wstring::s_databaseWCharEncoding)) + "_BINARY",
              Narrow(collationSeq));
    // The property must hold the same text that the static lookup returns, which ties the two
    // together.
    EXPECT_EQ(collationSeq, connection->GetProperty(DSI_CONN_COLLATION_SEQ)->GetWStringValue());
    EXPECT_EQ(1u, connection->GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());
    EXPECT_EQ(talvo_wstring::Empty(), connection->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue());
}

TEST_F(DSIConnectionTest, SetPropertyReplacesAndNeverLeaksTheValue)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // The default is 1, so reading 0 afterwards shows that the value was replaced and not kept.
    connection->SetProperty(DSI_CONN_AUTOCOMMIT, UInt32(0));
    EXPECT_EQ(0u, connection->GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());

    // Null is refused before anything is stored; the check below finds the earlier 0 still in
    // place.
    EXPECT_THROW(connection->SetProperty(DSI_CONN_AUTOCOMMIT, nullptr), std::runtime_error);
    EXPECT_EQ(0u, connection->GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());
}

TEST_F(DSIConnectionTest, RejectedCatalogKeepsTheOldOneExceptDuringReset)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // Set once the connection exists, so its empty default catalog is already stored by the time
    // the restriction applies.
    connection->m_restrictCatalogs = true;

    connection->SetProperty(DSI_CONN_CURRENT_CATALOG, Text("good"));
    // The catalog is checked before it replaces the stored one, so after this error the property
    // still reads "good".
    EXPECT_EQ("3D000|2|InvalidCurrentCatalog|bad",
              ErrorOf([&] { connection->SetProperty(DSI_CONN_CURRENT_CATALOG, Text("bad")); }));
    EXPECT_EQ(W("good"), connection->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue());

    // The default (empty) catalog would be refused, but Reset stores it unchecked.
    connection->Reset();
    EXPECT_EQ(talvo_wstring::Empty(), connection->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue());
}

TEST_F(DSIConnectionTest, ClonePropertyMapReplacesTheTargetWithIndependentCopies)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    DSIConnPropertyMap copy;
    // Puts an entry into the target under a key that the connection does not hold. Its absence
    // after the clone shows that the target was emptied and not merged.
    copy.InsertOrUpdate(DSI_CONN_ALL, AutoPtr<AttributeData>(UInt32(5)));

    connection->ClonePropertyMap(copy);
    EXPECT_EQ(nullptr, copy.Get(DSI_CONN_ALL));
    ASSERT_NE(nullptr, copy.Get(DSI_CONN_AUTOCOMMIT));
    // Different addresses mean that the values were copied. A shared value would also turn the
    // copy's 1 into 0 when the connection changes below.
    EXPECT_NE(connection->GetProperty(DSI_CONN_AUTOCOMMIT), copy.Get(DSI_CONN_AUTOCOMMIT));

    connection->SetProperty(DSI_CONN_AUTOCOMMIT, UInt32(0));
    EXPECT_EQ(1u, copy.Get(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());
}

TEST_F(DSIConnectionTest, ResetRestoresDefaultsRunsTheDataStoreStepAndIsNotReentrant)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // Moves the property away from its default of 1; otherwise the check after Reset would pass
    // without any restoring.
    connection->SetProperty(DSI_CONN_AUTOCOMMIT, UInt32(0));
    connection->Reset();
    EXPECT_EQ(1, connection->m_resetCalls);
    EXPECT_EQ(1u, connection->GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());

    // The inner Reset is refused with a runtime_error, which passes through the callback and out
    // of the outer Reset.
    connection->m_onReset = [](TestConnection& in_self) { in_self.Reset(); };
    EXPECT_THROW(connection->Reset(), std::runtime_error);

    // std::logic_error is not related to std::runtime_error, so the expectation shows that the
    // callback's own exception arrives and not the refusal of a nested reset.
    connection->m_onReset = [](TestConnection&) { throw std::logic_error("data store failed"); };
    EXPECT_THROW(connection->Reset(), std::logic_error);

    // The flag was cleared after each failure, so a further Reset runs.
    connection->m_onReset = nullptr;
    connection->Reset();
    // One plain reset, one whose nested call was refused, one that threw and this last one make 4.
    // The nested call adds nothing, because it was refused before DoReset.
    EXPECT_EQ(4, connection->m_resetCalls);
}

TEST_F(DSIConnectionTest, DataSourceNameComesFromTheSettingsInAnyCase)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // With no DSN in the settings, the name is empty and no error is raised.
    EXPECT_EQ(talvo_wstring::Empty(), connection->GetDataSourceName());
    // Stored under a lower-case key to show that the lookup does not depend on case.
    connection->m_connectionSettings[W("dsn")] = Variant(W("Sales"));
    EXPECT_EQ(W("Sales"), connection->GetDataSourceName());
}

TEST_F(DSIConnectionTest, LocaleIsResolvedOnceUntilReset)
{
    // Supplies the locale that applies when the connection settings yield none; the two
    // connections further down fall back to it.
    SetEnv("DriverLocale", "fr-FR");
    AutoPtr<TestConnection> connection = MakeConnection();
    connection->m_connectionSettings[W("Locale")] = Variant(W("de-DE"));
    EXPECT_EQ("de-DE", connection->GetLocale());

    // Addresses the entry written as "Locale" above and changes it. The next read still gives
    // de-DE, since the locale was resolved on first use and kept.
    connection->m_connectionSettings[W("LOCALE")] = Variant(W("ja-JP"));
    EXPECT_EQ("de-DE", connection->GetLocale());

    // Reset drops the resolved locale but leaves the settings alone, so the next call resolves
    // again and finds ja-JP.
    connection->Reset();
    EXPECT_EQ("ja-JP", connection->GetLocale());

    AutoPtr<TestConnection> withoutSetting = MakeConnection();
    EXPECT_EQ("fr-FR", withoutSetting->GetLocale());

    AutoPtr<TestConnection> withoutLocaleKey = MakeConnection();
    // Set before the first GetLocale call, because that call fixes the result. Without a key name
    // for the locale, the LOCALE setting is not consulted and the fallback applies.
    withoutLocaleKey->m_noLocaleKey = true;
    withoutLocaleKey->m_connectionSettings[W("LOCALE")] = Variant(W("de-DE"));
    EXPECT_EQ("fr-FR", withoutLocaleKey->GetLocale());
}

TEST_F(DSIConnectionTest, VerifySettingReportsWhatIsMissing)
{
    // Gives the checks three situations to work with: UID is present but empty, Host is present
    // with a value, and Port is absent.
    DSIConnSettingRequestMap settings;
    settings[W("UID")] = Variant(talvo_wstring::Empty());
    settings[W("Host")] = Variant(W("example"));

    // The answer is true when the setting is present and either has a value or may be empty. UID
    // fails without permission for empty values and passes with it. Port fails in both the
    // required and the optional form, so false from the optional check does not by itself mean an
    // error.
    const struct
    {
        const char* m_name;
        bool m_required;
        bool m_allowEmpty;
        bool m_expected;
    } cases[] = {
        {"UID", true, false, false},
        {"uid", true, true, true},
        {"HOST", true, false, true},
        {"Port", true, true, false},
        {"Port", false, false, false},
        {"UID", false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_name) + (c.m_required ? " required" : " optional"));
        DSIConnSettingResponseMap responses;
        // Starts from a response marked as processed. If the check is satisfied it must stay that
        // way; if not, it must be replaced by a request for the setting.
        responses.InsertOrUpdate(W(c.m_name), AutoPtr<ConnectionSetting>(new ConnectionSetting(SETTING_PROCESSED)));
        const bool answer = c.m_required
                                ? DSIConnection::VerifyRequiredSetting(W(c.m_name), settings, responses, c.m_allowEmpty)
                                : DSIConnection::VerifyOptionalSetting(W(c.m_name), settings, responses, c.m_allowEmpty);
        EXPECT_EQ(c.m_expected, answer);
        const ConnectionSetting* response = responses.Get(W(c.m_name));
        ASSERT_NE(nullptr, response);
        if (c.m_expected)
        {
            EXPECT_TRUE(response->IsProcessed());
            // A satisfied setting has no request to inspect, so the remaining checks apply to the
            // refused rows only.
            continue;
        }
        // The new response takes its kind from the function that was called, its label from the
        // name as passed in, and its permission for empty values from the argument.
        EXPECT_EQ(c.m_required, response->IsRequired());
        EXPECT_EQ(c.m_required, !response->IsOptional());
        talvo_wstring label;
        response->GetLabel(label);
        EXPECT_EQ(W(c.m_name), label);
        EXPECT_EQ(c.m_allowEmpty, response->AllowsEmpty());
        // A request for a value holds the single placeholder "?". The size is asserted first
        // because the next line reads element 0.
        ASSERT_EQ(1u, response->GetValues().size());
        EXPECT_EQ(W("?"), response->GetValues()[0].GetWStringValue());
    }

    // The function fills this pointer when it finds the setting. The test reads it only after the
    // true answer and not after the failed lookup of Port.
    const Variant* value = nullptr;
    EXPECT_TRUE(DSIConnection::GetOptionalSetting(W("host"), settings, &value));
    EXPECT_EQ(W("example"), value->GetWStringValue());
    EXPECT_FALSE(DSIConnection::GetOptionalSetting(W("Port"), settings, &value));
}

TEST_F(DSIConnectionTest, SecretBearingSettingsAreSensitiveAndOnlyUidAndPwdAreCredentials)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // Sensitive is the wider group: each credential in the table is sensitive, but not the
    // reverse. PWD2, for example, is masked without being a credential. Mixed-case rows check that
    // neither answer depends on case.
    const struct
    {
        const char* m_name;
        bool m_sensitive;
        bool m_credential;
    } cases[] = {
        {"UID", true, true},
        {"pwd", true, true},
        {"PWD2", true, false},
        {"PASSWORD", true, false},
        {"ProxyPWD", true, false},
        {"KerberosPassword", true, false},
        {"keyFilePassword", true, false},
        {"Auth_AccessToken", true, false},
        {"auth_refreshtoken", true, false},
        {"Auth_Encrypted_Access_Token", true, false},
        {"Auth_Client_Secret", true, false},
        {"client_secret", true, false},
        {"Auth_JWT_Key_Passphrase", true, false},
        {"TokenCachePassPhrase", true, false},
        {"Host", false, false},
        // Any name with a secret's word in it is masked, switches such as these included.
        {"EnableTokenCache", true, false},
        {"TokenRenewLimit", true, false},
        {"http.header.Authorization", true, false},
        {"HTTP.HEADER.X-Trace", true, false},
        {"SSP_spark.conf", true, false},
        {"Schema", false, false},
        {"DSN", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_sensitive, connection->IsSensitiveAttribute(W(c.m_name)));
        EXPECT_EQ(c.m_credential, connection->IsCredentialAttribute(W(c.m_name)));
    }
}

TEST_F(DSIConnectionTest, LoggedSettingsNeverShowASecret)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    DSIConnSettingRequestMap settings;
    settings[W("Host")] = Variant(W("example.test"));
    settings[W("pwd")] = Variant(W("hunter2"));
    settings[W("Auth_AccessToken")] = Variant(W("eyJhbGciOi"));
    settings[W("Auth_Client_Secret")] = Variant(W("s3cr3t"));

    // The settings are passed in as an argument; those stored in the connection are not needed for
    // this call.
    connection->LogConnectionSettings(settings);

    // Values of 7, 10 and 6 characters all appear as five asterisks, so the log does not give away
    // their length either. Names keep the spelling they were given, and the lines come in key
    // order, not in the order of insertion. Comparing the full list also rules out extra lines.
    const std::vector<std::string> expected = {
        "INFO Talvo::DSI::DSIConnection::LogConnectionSettings: Connection setting: Auth_AccessToken = *****",
        "INFO Talvo::DSI::DSIConnection::LogConnectionSettings: Connection setting: Auth_Client_Secret = *****",
        "INFO Talvo::DSI::DSIConnection::LogConnectionSettings: Connection setting: Host = example.test",
        "INFO Talvo::DSI::DSIConnection::LogConnectionSettings: Connection setting: pwd = *****",
    };
    EXPECT_EQ(expected, connection->m_log.GetRecords());
}

TEST_F(DSIConnectionTest, ConnectionMakesItsOwnConversionObjects)
{
    // This is process-wide state. It supplies the default that Reset gives back to the encoding
    // property at the end of this test.
    talvo_wstring::s_appCharEncoding = ENC_UTF8;
    AutoPtr<TestConnection> connection = MakeConnection();
    AutoPtr<TestConnection> other = MakeConnection();

    // Each connection has its own set, made through a utility factory associated with it and
    // deleted afterwards.
    EXPECT_EQ(other.Get(), m_driver->m_associated);
    // The flag is set by the factory's destructor, so the factory is already gone when the
    // constructor has returned.
    EXPECT_TRUE(m_driver->m_factoryDeleted);
    // Comparing addresses is enough: two connections alive at the same time with different
    // addresses cannot be sharing the object.
    EXPECT_NE(&connection->GetSqlConverterFactory(), &other->GetSqlConverterFactory());
    EXPECT_NE(&connection->GetSqlDataFactory(), &other->GetSqlDataFactory());
    EXPECT_NE(&connection->GetSqlCDataPool(), &other->GetSqlCDataPool());

    // The connection governs the conversion switches of its converters and type metadata.
    IConversionFlagsSource* asFlagsSource = connection.Get();
    EXPECT_EQ(asFlagsSource, connection->GetSqlConverterFactory().GetConversionFlagsSource());
    EXPECT_EQ(asFlagsSource, connection->GetSqlTypeMetadataFactory().GetConversionFlagsSource());
    // The two objects refer to each other: the converter factory knows the conversion info, and
    // the info knows the factory. Both links must stay within the same connection.
    EXPECT_EQ(&connection->GetTypeConversionInfo(), connection->GetSqlConverterFactory().GetTypeConversionInfo());
    EXPECT_EQ(&connection->GetSqlConverterFactory(), connection->GetTypeConversionInfo().GetSqlConverterFactory());

    // The C factory takes the application encoding from the connection property on first use,
    // and again after Reset.
    connection->SetProperty(DSI_CONN_APP_CHAR_ENCODING,
                            AttributeData::MakeNewInt16AttributeData(ENC_LATIN1).Detach());
    EXPECT_EQ(ENC_LATIN1, connection->GetSqlCTypeMetadataFactory().GetCCharEncoding());
    // The factory has already taken its encoding, so this change has no effect on it yet; the next
    // check still sees ENC_LATIN1.
    connection->SetProperty(DSI_CONN_APP_CHAR_ENCODING, AttributeData::MakeNewInt16AttributeData(ENC_CP1252).Detach());
    EXPECT_EQ(ENC_LATIN1, connection->GetSqlCTypeMetadataFactory().GetCCharEncoding());
    connection->Reset();
    // Reset has restored the property from the process-wide default and made the factory read it
    // again, hence ENC_UTF8 and not the ENC_CP1252 set before.
    EXPECT_EQ(ENC_UTF8, connection->GetSqlCTypeMetadataFactory().GetCCharEncoding());
    // Puts the shared value back for the tests that follow. The checks above are all EXPECTs, so a
    // failed one still lets this line run.
    talvo_wstring::s_appCharEncoding = ENC_INVALID;
}

TEST_F(DSIConnectionTest, FailedConstructionLeavesNothingBehind)
{
    // A connection needs a parent environment; null is refused in the constructor.
    EXPECT_THROW(TestConnection(nullptr, true), std::runtime_error);

    // Everything made before the failure is destroyed (the sanitizer build reports leaks).
    m_driver->m_failLate = true;
    // The failure comes from the C type metadata factory, at a point where the utility factory has
    // already been created and associated.
    EXPECT_THROW(MakeConnection(), std::runtime_error);
    // The driver cleared this flag when it made the factory, so true means that the factory was
    // created and then destroyed despite the exception.
    EXPECT_TRUE(m_driver->m_factoryDeleted);
}

TEST_F(DSIConnectionTest, ConversionSwitchesFollowTheirProperties)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // The switches are read through the interface that converters use, so the test covers the same
    // path.
    IConversionFlagsSource& flags = *connection;
    // Pairs each property with the one reader it should govern. The loops below use the pairs in
    // both directions, which uncovers a reader that is tied to the wrong property.
    const struct
    {
        DSIConnPropertyKey m_key;
        std::function<bool()> m_read;
    } cases[] = {
        {DSI_CONN_KEEP_NUMSTRING_LEADING_ZERO, [&] { return flags.ShouldNumericToStringKeepLeadingZero(); }},
        {DSI_CONN_TRUNCATE_NUMSTRING_ZERO, [&] { return flags.ShouldNumericToStringTruncateZero(); }},
        {DSI_CONN_PAD_LEADING_INTERVAL_FIELD, [&] { return flags.IsPaddingIntervalLeadingField(); }},
        {DSI_CONN_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, [&] { return flags.IsKeepTimestampZeroFraction(); }},
        {DSI_CONN_KEEP_TIMESTRING_FRACTION_ZERO, [&] { return flags.IsKeepTimeZeroFraction(); }},
    };
    // Some defaults copy driver switches that are on; start from all off.
    for (const auto& c : cases)
    {
        connection->SetProperty(c.m_key, UInt32(0));
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(DSIConnProperties::GetPropertyName(c.m_key)));
        // Only the value 1 means on. The 2 is tried to show that a non-zero value is not enough.
        for (talvo_uint32 value : {0u, 2u})
        {
            connection->SetProperty(c.m_key, UInt32(value));
            EXPECT_FALSE(c.m_read());
        }
        connection->SetProperty(c.m_key, UInt32(1));
        EXPECT_TRUE(c.m_read());
        // With one switch on, the other readers must still answer false.
        for (const auto& other : cases)
        {
            if (other.m_key != c.m_key)
            {
                EXPECT_FALSE(other.m_read());
            }
        }
        // Switches the property off again, because the next row expects to be the only one that is
        // on.
        connection->SetProperty(c.m_key, UInt32(0));
    }
}

TEST_F(DSIConnectionTest, ValueSupportAndSimilarValues)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // Each row pairs a value with the verdict for its property. Access mode is accepted as a
    // 32-bit number as well as a native one, so the width does not decide, but text holding "1" is
    // refused. A login timeout of 2 is accepted, while the same 2 is refused for autocommit.
    const struct
    {
        const char* m_name;
        DSIConnPropertyKey m_key;
        AutoPtr<AttributeData> m_value;
        bool m_expected;
    } cases[] = {
        {"autocommit 0", DSI_CONN_AUTOCOMMIT, AttributeData::MakeNewUIntNativeAttributeData(0), true},
        {"autocommit 1", DSI_CONN_AUTOCOMMIT, AttributeData::MakeNewUIntNativeAttributeData(1), true},
        {"autocommit 2", DSI_CONN_AUTOCOMMIT, AttributeData::MakeNewUIntNativeAttributeData(2), false},
        {"access mode 1 (32-bit)", DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(1), true},
        {"access mode 7", DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUIntNativeAttributeData(7), false},
        {"access mode as text", DSI_CONN_ACCESS_MODE, AttributeData::MakeNewWStringAttributeData(W("1")), false},
        {"login timeout 2", DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUIntNativeAttributeData(2), true},
        {"catalog text", DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(W("x")), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_expected, connection->IsValueSupported(c.m_key, *c.m_value));
        // No replacement is offered, not even for values that were just refused.
        EXPECT_FALSE(connection->GetNewSimilarValue(c.m_key, *c.m_value));
    }
}

TEST_F(DSIConnectionTest, SimpleStoresAndAnswers)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    EXPECT_EQ(m_environment.Get(), connection->GetParentEnvironment());
    EXPECT_FALSE(connection->IsDialogAllowed());
    EXPECT_EQ(nullptr, connection->GetParentWindowHandle());
    // Any address will do as a window handle; the connection is only expected to return the same
    // pointer.
    int window = 0;
    connection->SetAppDialogInfo(true, &window);
    EXPECT_TRUE(connection->IsDialogAllowed());
    EXPECT_EQ(&window, connection->GetParentWindowHandle());

    talvo_wstring native;
    // The statement contains an ODBC escape on purpose: the default translation must return the
    // text unchanged, escape included.
    connection->ToNativeSQL(W("SELECT {fn NOW()}"), native);
    EXPECT_EQ(W("SELECT {fn NOW()}"), native);

    EXPECT_TRUE(connection->GetConnectionSettingInfo().empty());
    const DefaultConnStrBehaviourMap& behaviours = connection->GetDefaultConnStrBehaviour();
    // Asserted before the lookup below, because at() throws when the key is absent.
    ASSERT_EQ(1u, behaviours.size());
    EXPECT_EQ(W("LOCALE"), behaviours.at(DEFAULT_CONNSTR_LOCALE));

    EXPECT_THROW(connection->GetDataAccessApiContext(), std::runtime_error);
}

TEST_F(DSIConnectionTest, MetadataFilterFactoryIsMadeOnceOrFails)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    IMetadataFilterFactory* factory = connection->GetMetadataFilterFactory();
    EXPECT_NE(nullptr, factory);
    // The same pointer together with a call count of 1 shows that the factory is created on first
    // use and then kept.
    EXPECT_EQ(factory, connection->GetMetadataFilterFactory());
    EXPECT_EQ(1, connection->m_filterFactoryCalls);

    // A fresh connection is needed, as the first one already holds its factory and would not ask
    // for it again.
    AutoPtr<TestConnection> failing = MakeConnection();
    failing->m_noFilterFactory = true;
    // A null result from the creating method is turned into an error, so callers do not receive a
    // null factory.
    EXPECT_EQ("HY000|2|GenErr1|Talvo::DSI::DSIConnection::GetMetadataFilterFactory returned NULL",
              ErrorOf([&] { failing->GetMetadataFilterFactory(); }));
}

/// Stands in for the layer that makes bulk converter factories: remembers the connection each
/// was made for.
struct FakeBulkLayer
{
    // Carries nothing but the connection it was made for, which is what the tests compare.
    struct Factory : public ISqlToCBulkConverterFactory
    {
        explicit Factory(IConnection& in_connection) : m_connection(&in_connection) {}

        // The tests stop at obtaining the factory. Throwing makes an unexpected conversion visible
        // at once.
        AutoPtr<ISqlToCBulkConverter> Create(const SqlTypeMetadata&, const SqlCTypeMetadata&,
                                             IWarningListener&) const override
        {
            throw std::logic_error("no conversion is made here");
        }

        // Refers to the connection without owning it; the connection keeps the factory, not the
        // other way round.
        IConnection* m_connection;
    };

    // Has the signature of the hook, so its address can be installed directly. The new factory
    // passes to the connection that asked for it.
    static ISqlToCBulkConverterFactory* Make(IConnection& in_connection)
    {
        ++s_calls;
        return new Factory(in_connection);
    }

    // Answers with null but still counts, which tells a hook that was asked and gave nothing from
    // the case where no hook was installed.
    static ISqlToCBulkConverterFactory* MakeNone(IConnection&)
    {
        ++s_calls;
        return nullptr;
    }

    // Static because the hook is a plain function without an object to keep state in. The count
    // therefore carries over between tests until it is set back.
    static int s_calls;
};
int FakeBulkLayer::s_calls = 0;

class DSIConnectionBulkTest : public DSIConnectionTest
{
protected:
    // Starts each test at zero calls, since the counter is shared by the whole process.
    void SetUp() override
    {
        DSIConnectionTest::SetUp();
        FakeBulkLayer::s_calls = 0;
    }

    void TearDown() override
    {
        // The hook is global as well, so it is removed before the base fixture goes. GoogleTest
        // runs TearDown even when an assertion failed, so later tests start without a hook.
        SetSqlToCBulkConverterFactoryHook(nullptr);
        DSIConnectionTest::TearDown();
    }
};

TEST_F(DSIConnectionBulkTest, BulkConverterFactoryIsMadeOncePerConnectionWithThatConnection)
{
    SetSqlToCBulkConverterFactoryHook(&FakeBulkLayer::Make);
    AutoPtr<TestConnection> first = MakeConnection();
    AutoPtr<TestConnection> second = MakeConnection();
    // Creating connections does not call the hook; the factory is made on first request.
    EXPECT_EQ(0, FakeBulkLayer::s_calls);

    ISqlToCBulkConverterFactory* firstFactory = first->GetSqlToCBulkConverterFactory();
    ASSERT_NE(nullptr, firstFactory);
    EXPECT_EQ(firstFactory, first->GetSqlToCBulkConverterFactory());
    // The second request returned the stored factory, so the hook ran once.
    EXPECT_EQ(1, FakeBulkLayer::s_calls);
    // The cast is valid because Make, the installed hook, creates objects of exactly this type.
    EXPECT_EQ(first.Get(), static_cast<FakeBulkLayer::Factory*>(firstFactory)->m_connection);

    ISqlToCBulkConverterFactory* secondFactory = second->GetSqlToCBulkConverterFactory();
    EXPECT_NE(firstFactory, secondFactory);
    EXPECT_EQ(second.Get(), static_cast<FakeBulkLayer::Factory*>(secondFactory)->m_connection);
    // One call per connection: the second connection did not reuse the factory of the first.
    EXPECT_EQ(2, FakeBulkLayer::s_calls);
}

TEST_F(DSIConnectionBulkTest, NoBulkConverterFactoryFailsAndIsAskedForAgain)
{
    const std::string noFactory =
        "HY000|2|GenErr1|Talvo::DSI::DSIConnection::GetSqlToCBulkConverterFactory returned NULL";
    AutoPtr<TestConnection> connection = MakeConnection();
    // No hook is installed at this point, since the fixture removes it after each test. The error
    // is the same one as for a hook that returns null.
    EXPECT_EQ(noFactory, ErrorOf([&] { connection->GetSqlToCBulkConverterFactory(); }));

    SetSqlToCBulkConverterFactoryHook(&FakeBulkLayer::MakeNone);
    EXPECT_EQ(noFactory, ErrorOf([&] { connection->GetSqlToCBulkConverterFactory(); }));
    // The first attempt had no hook to call, so the only call counted is the one to MakeNone.
    EXPECT_EQ(1, FakeBulkLayer::s_calls);

    // A failure keeps nothing, so a hook installed later still serves the connection.
    SetSqlToCBulkConverterFactoryHook(&FakeBulkLayer::Make);
    EXPECT_NE(nullptr, connection->GetSqlToCBulkConverterFactory());
    // One call to MakeNone and one to Make.
    EXPECT_EQ(2, FakeBulkLayer::s_calls);

    // A connection that does not derive from the base has no factory unless it supplies one.
    EXPECT_EQ("HY000|2|FuncNotSupported", ErrorOf([&] { connection->IConnection::GetSqlToCBulkConverterFactory(); }));
}

/// The ODBC layer's request: records what the connection hands back.
class RecordingRequest : public ConnectionSettingsRequest
{
public:
    // Notes the update as "key=value" before storing it, so a test can see which settings came
    // back and in what order. Changes made directly to m_settings are not recorded.
    void AddOrUpdateConnectionSetting(const talvo_wstring& in_key, const Variant& in_value) override
    {
        m_updates.push_back(Narrow(in_key) + "=" + in_value.GetStringValue());
        m_settings[in_key] = in_value;
    }
    const DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
    // Returns the same map as GetSettings; the request keeps no separate section for ODBC
    // settings.
    const DSIConnSettingRequestMap& GetOdbcSectionSettings() const override { return m_settings; }
    bool HasOdbcSettings() const override { return false; }
    bool IsUserInputSetting(const talvo_wstring&) const override { return true; }
    void RemoveConnectionSetting(const talvo_wstring& in_key) override { m_settings.erase(in_key); }

    DSIConnSettingRequestMap m_settings;
    std::vector<std::string> m_updates;
};

/// Implements only the older (map) forms of the connect operations.
class MapFormConnection : public TestConnection
{
public:
    using TestConnection::TestConnection;

    // Keeps only the number of settings, enough to show that the call arrived with its data.
    // Overriding one overload hides the others by C++ name lookup, so the using declaration after
    // it makes the request form callable again.
    void Connect(const DSIConnSettingRequestMap& in_settings) override { m_seen = in_settings.size(); }
    using TestConnection::Connect;

    // Records the size like Connect does and leaves the response map alone.
    void UpdateConnectionSettings(const DSIConnSettingRequestMap& in_settings, DSIConnSettingResponseMap&) override
    {
        m_seen = in_settings.size();
    }
    using TestConnection::UpdateConnectionSettings;

    // Plays the dialog: it notes its arguments, then edits the settings it was given. The edits
    // are made even when the dialog is refused, so a caller that passed them on regardless would
    // be caught.
    bool PromptDialog(DSIConnSettingResponseMap&, DSIConnSettingRequestMap& io_settings, void* in_window,
                      PromptType in_promptType) override
    {
        m_seen = io_settings.size();
        m_window = in_window;
        m_promptType = in_promptType;
        io_settings[W("UID")] = Variant(W("ann"));
        io_settings[W("Added")] = Variant(W("yes"));
        return m_accept;
    }
    using TestConnection::PromptDialog;

    size_t m_seen = 0;
    void* m_window = nullptr;
    PromptType m_promptType = PROMPT_COMPLETE;
    // The answer of the dialog; false stands for a user who cancelled.
    bool m_accept = true;
};

TEST_F(DSIConnectionTest, RequestFormsCallTheMapForms)
{
    MapFormConnection connection(m_environment.Get(), true);
    RecordingRequest request;
    request.m_settings[W("Host")] = Variant(W("h"));
    request.m_settings[W("UID")] = Variant(W("bob"));
    DSIConnSettingResponseMap responses;

    // The cast selects the overload that takes a request. That form has to pass the two settings
    // on to the map form, which records the size.
    connection.Connect(static_cast<const ConnectionSettingsRequest&>(request));
    EXPECT_EQ(2u, connection.m_seen);
    // Cleared so that the next check proves the update call arrived and does not read the 2 left
    // by Connect.
    connection.m_seen = 0;
    connection.UpdateConnectionSettings(static_cast<const ConnectionSettingsRequest&>(request), responses);
    EXPECT_EQ(2u, connection.m_seen);
    EXPECT_TRUE(connection.IsPromptSupported(request));

    // A refused dialog hands nothing back.
    int window = 0;
    // The map form still changes UID and adds a key, but on a copy. With a refusal the request
    // must see none of that, so its update list stays empty.
    connection.m_accept = false;
    EXPECT_FALSE(connection.PromptDialog(responses, static_cast<ConnectionSettingsRequest&>(request), &window,
                                         PROMPT_REQUIRED));
    EXPECT_EQ(&window, connection.m_window);
    EXPECT_EQ(PROMPT_REQUIRED, connection.m_promptType);
    EXPECT_TRUE(request.m_updates.empty());

    // An accepted one hands every setting of the copy back, in key order.
    connection.m_accept = true;
    EXPECT_TRUE(connection.PromptDialog(responses, static_cast<ConnectionSettingsRequest&>(request), nullptr,
                                        PROMPT_COMPLETE));
    // Host was not edited and is handed back all the same, UID changes from "bob" to "ann", and
    // "Added" is the key that the dialog inserted.
    const std::vector<std::string> expected = {"Added=yes", "Host=h", "UID=ann"};
    EXPECT_EQ(expected, request.m_updates);
}

/// A statement whose only use here is its parent connection.
class ParentedStatement : public DSIStatement
{
public:
    explicit ParentedStatement(IConnection* in_connection) : DSIStatement(in_connection, true) {}
    // No query is run through this statement, so it has no engine to offer.
    IDataEngine* CreateDataEngine() override { return nullptr; }
};

TEST_F(DSIConnectionTest, SemanticsDefaults)
{
    AutoPtr<TestConnection> connection = MakeConnection();
    // A value other than the empty default, so the check below can tell that the filter came from
    // this property.
    connection->SetProperty(DSI_CONN_CURRENT_CATALOG, Text("spark_catalog"));
    ParentedStatement statement(connection.Get());
    ODBCSemantics odbcSemantics;
    // The semantics object gets only the statement, and reaches the current catalog through the
    // statement's parent connection.
    EXPECT_EQ(W("spark_catalog"), odbcSemantics.GetFilterForNullCatalog(DSI_MT_TABLES, statement));

    ServerSemantics serverSemantics(*m_driver);
    // The expected version is read from the driver instead of being written out, so the test holds
    // when the driver's version changes.
    EXPECT_EQ(m_driver->GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue(), serverSemantics.GetDSIIVersion());
    EXPECT_EQ(talvo_wstring::Empty(), serverSemantics.GetDSIIConfig());
    EXPECT_EQ(talvo_wstring::Empty(), serverSemantics.GetServerSettingPrefix());
    EXPECT_TRUE(TDWGuid() == serverSemantics.GetDSIIType());

    const std::vector<talvo_wstring> versions = {W("1.0"), W("2.0")};
    // Starts with a recognisable text, which shows below that a failed negotiation leaves the
    // output untouched.
    talvo_wstring negotiated(W("unchanged"));
    // Returning the end iterator means that none of the offered versions was chosen.
    EXPECT_EQ(versions.end(), serverSemantics.NegotiateDSIIVersionOnConnection(*connection, versions, true, negotiated));
    EXPECT_EQ(W("unchanged"), negotiated);

    // Every connection is accepted: no reason to refuse it.
    const SupportedFeatures features;
    const AutoPtr<ErrorException> refusal =
        serverSemantics.ShouldAcceptConnection(CONN_REJECTION_ON_CONNECT, *connection, features);
    EXPECT_TRUE(refusal.IsNull());
}
}

namespace
{
/// A utility factory whose type metadata factories may come with utilities of the driver's own.
class PresetUtilitiesFactory : public UtilityFactory
{
public:
    // Either pointer may be null, which means that the metadata factory starts without utilities.
    // The objects are not owned here and must outlive the factories made with them.
    PresetUtilitiesFactory(SqlDataTypeUtilities* in_sqlUtilities, SqlCDataTypeUtilities* in_cUtilities)
        : m_sqlUtilities(in_sqlUtilities),
          m_cUtilities(in_cUtilities)
    {
    }

    // Passes the pointer on as it is, so a null one produces a factory that the connection still
    // has to complete.
    SqlTypeMetadataFactory* CreateSqlTypeMetadataFactory() override
    {
        return new SqlTypeMetadataFactory(m_sqlUtilities, ENC_UTF8, ENC_UTF16_LE);
    }

    SqlCTypeMetadataFactory* CreateSqlCTypeMetadataFactory() override
    {
        // The AutoPtr holds the factory while it is being changed, so an exception from the setter
        // would not leak it. Detach then hands it to the caller.
        AutoPtr<SqlCTypeMetadataFactory> factory(UtilityFactory::CreateSqlCTypeMetadataFactory());
        factory->SetSqlCDataTypeUtilities(m_cUtilities);
        return factory.Detach();
    }

private:
    SqlDataTypeUtilities* m_sqlUtilities;
    SqlCDataTypeUtilities* m_cUtilities;
};

class PresetUtilitiesDriver : public TalvoTest::TestDriver
{
public:
    // Reads m_preset at the moment the connection asks, and gives out either the driver's own
    // utilities or two nulls.
    UtilityFactory* CreateUtilityFactory() override
    {
        return new PresetUtilitiesFactory(m_preset ? &m_sqlUtilities : nullptr, m_preset ? &m_cUtilities : nullptr);
    }

    // Must be set before a connection is constructed with this driver, because the utility factory
    // is requested during construction.
    bool m_preset = false;
    SqlDataTypeUtilities m_sqlUtilities;
    SqlCDataTypeUtilities m_cUtilities;
};
}

TEST_F(DSIConnectionTest, MetadataFactoriesGetTheConnectionUtilitiesOnlyWhenTheyHaveNone)
{
    for (const bool preset : {false, true})
    {
        SCOPED_TRACE(preset ? "factories with utilities of their own" : "factories without utilities");
        // Declared before the environment and the connection, which use it. Locals are destroyed
        // in reverse, so the driver's utilities outlive the factories that refer to them.
        PresetUtilitiesDriver driver;
        driver.m_preset = preset;
        TalvoTest::TestEnvironment environment(&driver);
        TestConnection connection(&environment, true);

        // Utilities that the factory already has take precedence; the connection's own are
        // expected only where the factory came without any.
        const SqlDataTypeUtilities* expectedSql =
            preset ? &driver.m_sqlUtilities : &connection.GetSqlDataTypeUtilities();
        const SqlCDataTypeUtilities* expectedC =
            preset ? &driver.m_cUtilities : &connection.GetSqlCDataTypeUtilities();

        // The connection's utilities are its own objects, never the driver's.
        EXPECT_NE(&driver.m_sqlUtilities, &connection.GetSqlDataTypeUtilities());
        EXPECT_NE(&driver.m_cUtilities, &connection.GetSqlCDataTypeUtilities());

        // True in both passes: whichever source applies, a metadata factory has utilities once the
        // connection is constructed.
        EXPECT_TRUE(connection.GetSqlTypeMetadataFactory().HasSqlDataTypeUtilities());
        EXPECT_EQ(expectedSql, &connection.GetSqlTypeMetadataFactory().GetSqlDataTypeUtilities());
        EXPECT_TRUE(connection.GetSqlCTypeMetadataFactory().HasSqlCDataTypeUtilities());
        EXPECT_EQ(expectedC, &connection.GetSqlCTypeMetadataFactory().GetSqlCDataTypeUtilities());
    }
}
