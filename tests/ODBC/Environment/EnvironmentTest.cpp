// The environment handle: its two states, its attributes, freeing connections.

#include "ODBC/Environment/Environment.h"

#include "ODBC/ODBCConnectionTestSupport.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class EnvironmentTest : public ODBCDriverTest
    {
    protected:
        void SetUp() override
        {
            ODBCDriverTest::SetUp();
            ASSERT_EQ(SQL_SUCCESS, Driver::GetDriver()->CreateEnvironment(&m_handle));
            m_environment = Driver::GetDriverUnchecked()->GetEnvironment(m_handle);
        }

        void TearDown() override
        {
            AutoPtr<Driver> driver;
            Driver::GetDriverUnchecked()->FreeEnvironment(m_handle, driver);
            ODBCDriverTest::TearDown();
        }

        std::string State() { return ODBCConnectionTest::FirstState(*m_environment->GetDiagManager()); }

        SQLHANDLE m_handle = nullptr;
        Environment* m_environment = nullptr;
    };

    SQLPOINTER P(talvo_uintnative in_value) { return reinterpret_cast<SQLPOINTER>(in_value); }
}

TEST_F(EnvironmentTest, AttributesWaitForTheOdbcVersion)
{
    SQLINTEGER value = 0;
    EXPECT_EQ(SQL_ERROR, m_environment->SQLGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, &value, 0, nullptr));
    EXPECT_EQ("HY010", State());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, nullptr));
    EXPECT_EQ(SQL_OV_ODBC3, value);
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_CP_MATCH, P(0), 0));
    EXPECT_EQ("HY010", State());

    // A refused version leaves no trace: neither in the data store nor in the diagnostics.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(4), 0));
    EXPECT_EQ("HY024", State());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, nullptr));
    EXPECT_EQ(SQL_OV_ODBC3, value);
    EXPECT_EQ(SQL_ERROR, m_environment->SQLGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, &value, 0, nullptr));

    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(SQL_OV_ODBC3_80), 0));
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLGetEnvAttr(SQL_ATTR_CONNECTION_POOLING, &value, 0, nullptr));
    EXPECT_EQ(SQL_CP_OFF, value);
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLGetEnvAttr(1065, &value, 0, nullptr));
    EXPECT_EQ(1, value); // UTF-16 driver manager
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(1065, P(2), 0));
    EXPECT_EQ("HY000", State());
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, P(SQL_FALSE), 0));
    EXPECT_EQ("HYC00", State());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, P(SQL_TRUE), 0));
}

TEST_F(EnvironmentTest, ConnectionsMoveBetweenE1AndE2)
{
    EXPECT_EQ(SQL_ERROR, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, P(1)));
    EXPECT_EQ("HY000", State());
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(SQL_COMMIT));
    EXPECT_EQ("", State());

    SQLHANDLE wrongType = nullptr;
    EXPECT_EQ(SQL_ERROR, m_environment->SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &wrongType));
    EXPECT_EQ("HY000", State());

    SQLHANDLE first = nullptr;
    SQLHANDLE second = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_handle, &first));
    ASSERT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_handle, &second));
    EXPECT_EQ(2u, m_environment->NumAssociatedConnections());
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(SQL_OV_ODBC3), 0));
    EXPECT_EQ("HY010", State());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_COMMIT));

    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, first));
    EXPECT_EQ(nullptr, Driver::GetDriverUnchecked()->GetConnection(first));
    EXPECT_EQ(SQL_ERROR, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, first));
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(SQL_OV_ODBC3), 0));
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, second));
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(SQL_OV_ODBC3), 0));
}

TEST_F(EnvironmentTest, FreeingTheEnvironmentRetiresItsHandles)
{
    ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, P(SQL_OV_ODBC3), 0));
    Statement::SetFactory(&FakeStatement::Make);
    SQLHANDLE connectionHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_handle, &connectionHandle));
    Connection* connection = Driver::GetDriverUnchecked()->GetConnection(connectionHandle);
    connection->GetStateManager().NotifyConnected();
    SQLHANDLE statementHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statementHandle));

    // A second environment keeps the driver alive, so its lookups can be asked afterwards.
    SQLHANDLE other = nullptr;
    ASSERT_EQ(SQL_SUCCESS, Driver::GetDriverUnchecked()->CreateEnvironment(&other));
    AutoPtr<Driver> driver;
    ASSERT_EQ(SQL_SUCCESS, Driver::GetDriverUnchecked()->FreeEnvironment(m_handle, driver));
    m_handle = other;
    EXPECT_EQ(nullptr, Driver::GetDriverUnchecked()->GetConnection(connectionHandle));
    EXPECT_EQ(nullptr, Driver::GetDriverUnchecked()->GetStatement(statementHandle));
    EXPECT_EQ(0, FakeStatement::s_alive.load());
    Statement::SetFactory(nullptr);
}
