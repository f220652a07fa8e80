/*
 * Plugs a small data store into the DSI driver, environment, connection and statement bases.
 * InstallTestStore registers a factory; the driver it makes creates environments, these create
 * connections, and a connection creates statements, whose data engine handles the query text. A
 * connection starts with fixed properties, asks for missing settings, checks the password in
 * Connect and then keeps the settings. Transaction calls and Disconnect just count themselves,
 * unless their name is in m_failing, in which case they throw.
 */
#include "TestStore/TestStore.h"

#include "TestStore/TestStoreQueries.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverFactory.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <unistd.h>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace TalvoTest
{
    namespace
    {
        IDriver* MakeTestStoreDriver(unsigned long& out_instanceId)
        {
            // The process id serves as the instance id, so repeated calls in one process report
            // the same number.
            out_instanceId = static_cast<unsigned long>(::getpid());
            return new TestStoreDriver();
        }
    }

    TestStoreDriver::TestStoreDriver()
    {
        // One message file holds the ODBC, DSI and support texts.
        for (talvo_int32 component : {ODBC_ERROR, DSI_ERROR, SUPPORT_ERROR})
        {
            GetMessageSource()->RegisterMessages("ODBCMessages", component);
        }
    }

    ODBCSemantics* TestStoreDriver::CreateODBCSemantics()
    {
        return new TestStoreSemantics();
    }

    IEnvironment* TestStoreDriver::CreateEnvironment()
    {
        return new TestStoreEnvironment(this);
    }

    namespace
    {
        // Holds either a text or a number: a non-null m_text wins and m_number is then ignored,
        // which is why the text rows carry 0 there.
        struct PropertyRow
        {
            DSIConnPropertyKey m_key;
            talvo_uint16 m_number;
            const char* m_text;
        };

        // What the test store says about itself (a null text marks a number).
        const PropertyRow CONNECTION_PROPERTIES[] = {
            {DSI_CONN_TXN_CAPABLE, SQL_TC_ALL, nullptr},
            {DSI_CONN_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE, nullptr},
            {DSI_CONN_DATA_SOURCE_READ_ONLY, 0, "N"},
            {DSI_CONN_MULTIPLE_ACTIVE_TXN, 0, "Y"},
            {DSI_CONN_MAX_CURSOR_NAME_LEN, 18, nullptr},
            {DSI_CONN_DBMS_NAME, 0, "TestStore"},
            // Like a server, the store has a current catalog: NULL catalog arguments mean it.
            {DSI_CONN_CURRENT_CATALOG, 0, "test_catalog"},
        };
    }

    IConnection* TestStoreEnvironment::CreateConnection()
    {
        return new TestStoreConnection(this);
    }

    TestStoreConnection::TestStoreConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true)
    {
        for (const PropertyRow& row : CONNECTION_PROPERTIES)
        {
            // Detach gives up the temporary AutoPtr's ownership; without it the attribute would be
            // deleted at the end of this statement while the connection still refers to it.
            SetProperty(row.m_key, (nullptr == row.m_text)
                                       ? AttributeData::MakeNewUInt16AttributeData(row.m_number).Detach()
                                       : AttributeData::MakeNewWStringAttributeData(Talvo::Support::talvo_wstring(row.m_text)).Detach());
        }
    }

    IStatement* TestStoreConnection::CreateStatement()
    {
        return new TestStoreStatement(this);
    }

    void TestStoreConnection::MaybeFail(const char* in_operation)
    {
        // The throw comes before the caller raises its counter, so the counters hold successful
        // calls only. Names must match exactly, such as "Commit"; another spelling in m_failing
        // has no effect. The set has no lock, so fill it before other threads use the connection.
        if (0 != m_failing.count(in_operation))
        {
            throw ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, "FuncNotSupported");
        }
    }

    void TestStoreConnection::Disconnect()
    {
        MaybeFail("Disconnect");
        ++m_disconnects;
    }

    namespace
    {
        struct SettingRow
        {
            const char* m_key;
            const char* m_label;
        };

        // The settings the test store requires before it connects.
        const SettingRow REQUIRED_SETTINGS[] = {
            {"HOST", "Host"},
            {"PWD", "Password"},
            {"UID", "User"},
        };
    }

    void TestStoreConnection::UpdateConnectionSettings(const DSIConnSettingRequestMap& in_settings,
                                                       DSIConnSettingResponseMap& io_responses)
    {
        for (const SettingRow& row : REQUIRED_SETTINGS)
        {
            const talvo_wstring key(row.m_key);
            // Presence of the key decides, not its value: a setting given as empty text is not
            // asked for. With HOST alone given, the responses gain PWD and UID.
            if (in_settings.end() == in_settings.find(key))
            {
                AutoPtr<ConnectionSetting> setting(new ConnectionSetting(SETTING_REQUIRED));
                setting->SetLabel(talvo_wstring(row.m_label));
                setting->InsertValue(Variant(talvo_wstring("?")));
                io_responses.InsertOrUpdate(key, std::move(setting));
            }
        }
    }

    void TestStoreConnection::Connect(const DSIConnSettingRequestMap& in_settings)
    {
        const auto password = in_settings.find(talvo_wstring("PWD"));
        // A missing PWD passes here, since UpdateConnectionSettings does the asking. The refusal
        // comes before the settings are logged or stored, so a failed attempt leaves
        // m_connectionSettings as it was.
        if ((in_settings.end() != password) && (talvo_wstring("wrong") == password->second.GetWStringValue()))
        {
            throw ErrorException(true, DIAG_INVALID_AUTH_SPEC, DSI_ERROR, talvo_wstring("Invalid user name or password."),
                                 -1, -1);
        }
        LogConnectionSettings(in_settings);
        m_connectionSettings = in_settings;
    }

    void TestStoreConnection::BeginTransaction()
    {
        MaybeFail("BeginTransaction");
        ++m_begins;
    }

    void TestStoreConnection::Commit()
    {
        MaybeFail("Commit");
        ++m_commits;
    }

    void TestStoreConnection::Rollback()
    {
        MaybeFail("Rollback");
        ++m_rollbacks;
    }

    // Does nothing, so the counters and m_failing keep their values when the connection is reset.
    void TestStoreConnection::DoReset()
    {
    }

    void InstallTestStore()
    {
        SetDSIDriverFactory(&MakeTestStoreDriver);
    }

    void UninstallTestStore()
    {
        SetDSIDriverFactory(nullptr);
    }

    IDataEngine* TestStoreStatement::CreateDataEngine()
    {
        return new TestStoreDataEngine(this);
    }
}
