// The common connect sequence: file-DSN values, the test facility, identifier limits, the
// transaction switch and sensitive names.

#include "DriverSupport/Core/DSCommonConnection.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/DSTestSupport.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace Talvo::DriverSupport;
using Talvo::Support::talvo_wstring;
using DSTest::ErrorOf;
using DSTest::Settings;

namespace
{
class Request : public Talvo::DSI::ConnectionSettingsRequest
{
public:
    explicit Request(const DSSettingsMap& in_settings) : m_settings(in_settings) {}

    void AddOrUpdateConnectionSetting(const talvo_wstring& in_key, const Talvo::Support::Variant& in_value) override
    {
        m_settings[in_key] = in_value;
    }
    const DSSettingsMap& GetSettings() const override { return m_settings; }
    const DSSettingsMap& GetOdbcSectionSettings() const override { return m_settings; }
    bool HasOdbcSettings() const override { return false; }
    bool IsUserInputSetting(const talvo_wstring&) const override { return true; }
    void RemoveConnectionSetting(const talvo_wstring& in_key) override { m_settings.erase(in_key); }

private:
    DSSettingsMap m_settings;
};

class TestConnection : public DSCommonConnection
{
public:
    explicit TestConnection(Talvo::DSI::IEnvironment* in_environment) : DSCommonConnection(in_environment) {}

    Talvo::DSI::IStatement* CreateStatement() override { return nullptr; }
    void Disconnect() override {}
    Talvo::Support::ILogger* GetLog() override { return &m_log; }

    using DSCommonConnection::DoReset;

    TalvoTest::RecordingLogger m_log;
    DSSettingsMap m_connectedWith;
    int m_connects = 0;

protected:
    void HandleConnect(const DSSettingsMap& in_settings) override
    {
        ++m_connects;
        m_connectedWith = in_settings;
        SetProperty(Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN,
                    Talvo::Support::AttributeData::MakeNewUInt16AttributeData(5).Detach());
    }
    void HandleDoReset() override {}
    void HandleUpdateConnectionSettings(const DSSettingsMap&, DSResponseMap&) override {}
};

class DSCommonConnectionTest : public TalvoTest::DSICoreTest
{
protected:
    void SetUp() override
    {
        DSICoreTest::SetUp();
        m_driver.Attach(new TalvoTest::TestDriver());
        m_environment.Attach(new TalvoTest::TestEnvironment(m_driver.Get()));
        m_connection.Attach(new TestConnection(m_environment.Get()));
    }

    void TearDown() override
    {
        m_connection.Attach(nullptr);
        m_environment.Attach(nullptr);
        m_driver.Attach(nullptr);
        DSICoreTest::TearDown();
    }

    std::string Connect(DSTest::Pairs in_settings)
    {
        const Request request(Settings(in_settings));
        return ErrorOf([&] { m_connection->Connect(request); });
    }

    bool HasRecord(const std::string& in_text) const
    {
        const auto& records = m_connection->m_log.GetRecords();
        return std::any_of(records.begin(), records.end(),
                           [&](const std::string& r) { return std::string::npos != r.find(in_text); });
    }

    std::string Value(const char* in_key) const
    {
        const auto found = m_connection->m_connectedWith.find(talvo_wstring(in_key));
        return (m_connection->m_connectedWith.end() == found) ? "<absent>" : DSTest::Narrow(found->second.GetWStringValue());
    }

    Talvo::Support::AutoPtr<TalvoTest::TestDriver> m_driver;
    Talvo::Support::AutoPtr<TalvoTest::TestEnvironment> m_environment;
    Talvo::Support::AutoPtr<TestConnection> m_connection;
};

TEST_F(DSCommonConnectionTest, FileDsnSuppliesOnlyListedNames)
{
    const std::string path = m_dir.File("source.dsn");
    std::ofstream(path) << "[ODBC]\nHOST=filehost\nSchema=fileschema\n";
    EXPECT_EQ("no error", Connect({{"ConfigsFromFileDSN", "Host , Port"}, {"FILEDSN", path.c_str()},
                                   {"Host", "connhost"}, {"Port", "10000"}}));
    EXPECT_EQ("filehost", Value("Host"));
    EXPECT_EQ("10000", Value("Port"));
    EXPECT_EQ("<absent>", Value("Schema"));
    EXPECT_TRUE(HasRecord("The configuration, Host, can be found in the file DSN."));
    EXPECT_TRUE(HasRecord("The configuration, Port, cannot be found in the file DSN."));
}

TEST_F(DSCommonConnectionTest, FileDsnPathChoices)
{
    const std::string path = m_dir.File("source.dsn");
    std::ofstream(path) << "[ODBC]\nHost=filehost\n";
    // FILEDSN wins over FILEDSNPATH, and an empty FILEDSN does not fall back.
    EXPECT_EQ("no error", Connect({{"ConfigsFromFileDSN", "Host"}, {"FILEDSN", "/nonexistent/x.dsn"},
                                   {"FILEDSNPATH", path.c_str()}, {"Host", "conn"}}));
    EXPECT_EQ("conn", Value("Host"));
    EXPECT_TRUE(HasRecord("Unable to open the file DSN /nonexistent/x.dsn."));
    EXPECT_EQ("no error", Connect({{"ConfigsFromFileDSN", "Host"}, {"FILEDSN", ""}, {"FILEDSNPATH", path.c_str()},
                                   {"Host", "conn"}}));
    EXPECT_EQ("conn", Value("Host"));
    EXPECT_TRUE(HasRecord("Unable to read a valid value for FILEDSN"));
    EXPECT_EQ("no error", Connect({{"ConfigsFromFileDSN", "Host"}, {"FILEDSNPATH", path.c_str()}}));
    EXPECT_EQ("filehost", Value("Host"));
    EXPECT_EQ("no error", Connect({{"ConfigsFromFileDSN", "Host"}, {"FILEDSN", (m_dir.Path() + "/").c_str()}}));
    EXPECT_EQ("<absent>", Value("Host"));
}

TEST_F(DSCommonConnectionTest, TestFacilityNeverEchoesAValue)
{
    EXPECT_EQ("HY000|110|DSSensitiveConfigUsedInTestError|PWD", Connect({{"ConfigValToTest", "PWD"}, {"PWD", "secret"}}));
    EXPECT_EQ("HY000|110|DSSensitiveConfigUsedInTestError|Auth_Client_Secret",
              Connect({{"ConfigValToTest", "Auth_Client_Secret"}, {"Auth_Client_Secret", "s"}}));
    EXPECT_EQ("HY000|110|DSConfigValTest|Host|7", Connect({{"ConfigValToTest", " Host "}, {"Host", "example"}}));
    EXPECT_EQ("HY000|110|DSTestConfigNotPassedInError|Host", Connect({{"ConfigValToTest", "Host"}}));
    EXPECT_EQ(0, m_connection->m_connects);
    EXPECT_EQ("no error", Connect({{"ConfigValToTest", ""}}));
    EXPECT_TRUE(HasRecord("An empty string was passed in via the ConfigValToTest configuration."));
    EXPECT_EQ(1, m_connection->m_connects);
}

TEST_F(DSCommonConnectionTest, IdentifierLimitsOverrideTheDerivedConnect)
{
    EXPECT_EQ("no error", Connect({{"MaxSchemaNameLen", "128"}, {"MaxTableNameLen", "+64"}}));
    EXPECT_EQ(128, m_connection->GetProperty(Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
    EXPECT_EQ(64, m_connection->GetProperty(Talvo::DSI::DSI_CONN_MAX_TABLE_NAME_LEN)->GetUInt16Value());
    m_connection->SetProperty(Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN,
                              Talvo::Support::AttributeData::MakeNewUInt16AttributeData(9).Detach());
    m_connection->DoReset();
    EXPECT_EQ(128, m_connection->GetProperty(Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
}

TEST_F(DSCommonConnectionTest, InvalidIdentifierLimitsAreIgnored)
{
    for (const char* bad : {"70000", "12a", "-1"})
    {
        SCOPED_TRACE(bad);
        m_connection.Attach(new TestConnection(m_environment.Get()));
        EXPECT_EQ("no error", Connect({{"MaxSchemaNameLen", bad}}));
        EXPECT_EQ(5, m_connection->GetProperty(Talvo::DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
        EXPECT_TRUE(HasRecord(std::string("Invalid max schema name length value ") + bad));
    }
}

TEST_F(DSCommonConnectionTest, IgnoreTransactions)
{
    EXPECT_EQ("HY000|2|FuncNotSupported", ErrorOf([&] { m_connection->Commit(); }));
    for (const char* off : {"yes", "on", "0"})
    {
        Connect({{"IgnoreTransactions", off}});
        EXPECT_FALSE(m_connection->IsTransactionIgnored()) << off;
    }
    Connect({{"IgnoreTransactions", "TRUE"}});
    EXPECT_EQ("no error", ErrorOf([&] {
                  m_connection->BeginTransaction();
                  m_connection->Commit();
                  m_connection->Rollback();
              }));
}

TEST_F(DSCommonConnectionTest, SensitiveNames)
{
    EXPECT_TRUE(m_connection->IsSensitiveAttribute(L"clientprivatekeypwd"));
    EXPECT_TRUE(m_connection->IsSensitiveAttribute(L"KERBEROSPASSWORD"));
    EXPECT_TRUE(m_connection->IsSensitiveAttribute(L"UID"));
    EXPECT_FALSE(m_connection->IsSensitiveAttribute(L"Host"));
}

TEST_F(DSCommonConnectionTest, UpdateMarksTheCommonSettingsOptional)
{
    DSResponseMap responses;
    m_connection->UpdateConnectionSettings(Request(Settings({{"MaxTableNameLen", "1"}})), responses);
    EXPECT_EQ(4u, responses.size());
    for (const auto& response : responses)
    {
        EXPECT_FALSE(response.second->IsRequired());
    }
}
}
