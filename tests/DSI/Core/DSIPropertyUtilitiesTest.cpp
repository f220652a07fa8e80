// Catalog, schema, stored-procedure and read-only properties read and set as one unit each.

#include "DSI/Core/DSIPropertyUtilities.h"

#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "tests/DSI/Core/DSICoreTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Stands in for a full driver; the one thing it adds to the shared test driver is a new plain
    // UtilityFactory for each request.
    class PropertyTestDriver : public TalvoTest::TestDriver
    {
    public:
        UtilityFactory* CreateUtilityFactory() override { return new UtilityFactory(); }
    };

    // Makes the base connection instantiable with empty overrides, so the properties read and set
    // in these tests are handled by DSIConnection's own code.
    class PropertyTestConnection : public DSIConnection
    {
    public:
        explicit PropertyTestConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

        IStatement* CreateStatement() override { return nullptr; }

        void Disconnect() override {}

    protected:
        void DoReset() override {}
    };

    // Builds driver, environment and connection anew for each test, so property changes made in
    // one test cannot reach the next. The helpers below go straight to the connection's properties
    // and so check the utilities independently of their own readers.
    class DSIPropertyUtilitiesTest : public TalvoTest::DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            m_driver.reset(new PropertyTestDriver());
            m_environment.reset(new TalvoTest::TestEnvironment(m_driver.get()));
            m_connection.reset(new PropertyTestConnection(m_environment.get()));
        }

        void TearDown() override
        {
            // Tear down in the reverse order of creation: the connection was given a raw pointer
            // to the environment, and the environment one to the driver.
            m_connection.reset();
            m_environment.reset();
            m_driver.reset();
            DSICoreTest::TearDown();
        }

        std::string Text(DSIConnPropertyKey in_key) const
        {
            // Narrowed so that the expectations can be plain narrow literals.
            return TalvoTest::Narrow(m_connection->GetProperty(in_key)->GetWStringValue());
        }

        talvo_uint32 UInt32(DSIConnPropertyKey in_key) const
        {
            return m_connection->GetProperty(in_key)->GetUInt32Value();
        }

        void SetText(DSIConnPropertyKey in_key, const wchar_t* in_value)
        {
            // Detach releases the new attribute from its temporary holder, so that SetProperty
            // receives a pointer that outlives this statement.
            m_connection->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_value)).Detach());
        }

        void SetUInt32(DSIConnPropertyKey in_key, talvo_uint32 in_value)
        {
            m_connection->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value).Detach());
        }

        // Declared in dependency order. Members are destroyed in reverse, so the connection would
        // still go before the environment and the driver if TearDown did not run.
        std::unique_ptr<PropertyTestDriver> m_driver;
        std::unique_ptr<IEnvironment> m_environment;
        std::unique_ptr<PropertyTestConnection> m_connection;
    };
}

TEST_F(DSIPropertyUtilitiesTest, SettersStoreEachUnitAndTheReadersAgree)
{
    IConnection* connection = m_connection.get();

    // Support is switched off and then on, so both states have to be written whatever the
    // connection started with. Off means "N", an empty term and usage 0; on means "Y", "catalog"
    // and 31.
    DSIPropertyUtilities::SetCatalogSupport(connection, false);
    EXPECT_EQ("N", Text(DSI_CONN_CATALOG_NAME));
    EXPECT_EQ("", Text(DSI_CONN_CATALOG_TERM));
    EXPECT_EQ(0u, UInt32(DSI_CONN_CATALOG_USAGE));
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(connection));
    DSIPropertyUtilities::SetCatalogSupport(connection, true);
    EXPECT_EQ("Y", Text(DSI_CONN_CATALOG_NAME));
    EXPECT_EQ("catalog", Text(DSI_CONN_CATALOG_TERM));
    EXPECT_EQ(31u, UInt32(DSI_CONN_CATALOG_USAGE));
    EXPECT_TRUE(DSIPropertyUtilities::HasCatalogSupport(connection));

    DSIPropertyUtilities::SetSchemaSupport(connection, false);
    EXPECT_EQ("", Text(DSI_CONN_SCHEMA_TERM));
    EXPECT_EQ(0u, UInt32(DSI_CONN_SCHEMA_USAGE));
    // The schema unit has a third part, a 16-bit maximum name length that has to follow the
    // switch: 0 without support, 256 with it.
    EXPECT_EQ(0u, m_connection->GetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
    EXPECT_FALSE(DSIPropertyUtilities::HasSchemaSupport(connection));
    DSIPropertyUtilities::SetSchemaSupport(connection, true);
    EXPECT_EQ("schema", Text(DSI_CONN_SCHEMA_TERM));
    EXPECT_EQ(31u, UInt32(DSI_CONN_SCHEMA_USAGE));
    EXPECT_EQ(256u, m_connection->GetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
    EXPECT_TRUE(DSIPropertyUtilities::HasSchemaSupport(connection));

    // Here the order is on, then off, so the empty term and the "N" at the end must replace values
    // that were just stored.
    DSIPropertyUtilities::SetStoredProcedureSupport(connection, true);
    EXPECT_EQ("procedure", Text(DSI_CONN_PROCEDURE_TERM));
    EXPECT_EQ("Y", Text(DSI_CONN_PROCEDURES));
    EXPECT_TRUE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));
    DSIPropertyUtilities::SetStoredProcedureSupport(connection, false);
    EXPECT_EQ("", Text(DSI_CONN_PROCEDURE_TERM));
    EXPECT_EQ("N", Text(DSI_CONN_PROCEDURES));
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));

    // The access mode and the data-source flag both carry the answer.
    for (bool readOnly : { true, false })
    {
        // 7 is neither of the two expected modes, so a SetReadOnly that left the access mode alone
        // would fail in both rounds.
        SetUInt32(DSI_CONN_ACCESS_MODE, 7);
        DSIPropertyUtilities::SetReadOnly(connection, readOnly);
        // SQL_MODE_READ_ONLY is 1, SQL_MODE_READ_WRITE 0.
        EXPECT_EQ(readOnly ? 1u : 0u, UInt32(DSI_CONN_ACCESS_MODE));
        EXPECT_EQ(readOnly ? "Y" : "N", Text(DSI_CONN_DATA_SOURCE_READ_ONLY));
    }
}

TEST_F(DSIPropertyUtilitiesTest, ReadersNeedEveryPartOfTheUnit)
{
    IConnection* connection = m_connection.get();

    // A catalog name of "N" wins over a term and a usage.
    SetText(DSI_CONN_CATALOG_NAME, L"N");
    // The term and usage differ from the "catalog" and 31 that the setter writes. The reader must
    // accept them as soon as the name is "Y", so it may not compare with the setter's exact
    // values.
    SetText(DSI_CONN_CATALOG_TERM, L"database");
    SetUInt32(DSI_CONN_CATALOG_USAGE, 1);
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(connection));
    SetText(DSI_CONN_CATALOG_NAME, L"Y");
    EXPECT_TRUE(DSIPropertyUtilities::HasCatalogSupport(connection));
    SetUInt32(DSI_CONN_CATALOG_USAGE, 0);
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(connection));
    // The usage is restored before the term is emptied, so that a single part is missing at a time
    // and each one is shown to decide the answer by itself.
    SetUInt32(DSI_CONN_CATALOG_USAGE, 1);
    SetText(DSI_CONN_CATALOG_TERM, L"");
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(connection));

    SetText(DSI_CONN_SCHEMA_TERM, L"owner");
    SetUInt32(DSI_CONN_SCHEMA_USAGE, 0);
    EXPECT_FALSE(DSIPropertyUtilities::HasSchemaSupport(connection));
    // A non-zero usage is enough: 4 counts as support just as the setter's 31 does.
    SetUInt32(DSI_CONN_SCHEMA_USAGE, 4);
    EXPECT_TRUE(DSIPropertyUtilities::HasSchemaSupport(connection));

    SetText(DSI_CONN_PROCEDURE_TERM, L"");
    SetText(DSI_CONN_PROCEDURES, L"Y");
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));
    SetText(DSI_CONN_PROCEDURE_TERM, L"proc");
    EXPECT_TRUE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));
    // The flag is compared exactly, so a lower-case "y" means no support even though the term is
    // set.
    SetText(DSI_CONN_PROCEDURES, L"y");
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));
}

// Uses no fixture, because the null check has to fire before any connection is needed. Both
// readers and setters must report it as std::runtime_error.
TEST(DSIPropertyUtilitiesNullTest, NullConnectionFailsAnAssertion)
{
    EXPECT_THROW(DSIPropertyUtilities::HasCatalogSupport(nullptr), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::HasSchemaSupport(nullptr), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::HasStoredProcedureSupport(nullptr), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::SetCatalogSupport(nullptr, true), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::SetSchemaSupport(nullptr, true), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::SetStoredProcedureSupport(nullptr, true), std::runtime_error);
    EXPECT_THROW(DSIPropertyUtilities::SetReadOnly(nullptr, true), std::runtime_error);
}
