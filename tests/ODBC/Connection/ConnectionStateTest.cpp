// Connection functions in each connection state, as one table: state x call -> return code,
// SQLSTATE and the state afterwards.

#include "ODBC/Connection/ConnectionState.h"

#include "ODBC/ODBCConnectionTestSupport.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"

#include <functional>
#include <typeinfo>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    enum State
    {
        C2 = 2,
        C3,
        C4,
        C5,
        C6
    };

    State StateOf(Connection& in_connection)
    {
        ConnectionState* state = in_connection.GetStateManager().GetCurrentState();
        if (state == SingletonWrapperT<ConnectionState2>::GetInstance()) return C2;
        if (state == SingletonWrapperT<ConnectionState3>::GetInstance()) return C3;
        if (state == SingletonWrapperT<ConnectionState4>::GetInstance()) return C4;
        if (state == SingletonWrapperT<ConnectionState5>::GetInstance()) return C5;
        return C6;
    }

    class ConnectionStateTest : public ODBCConnectionTest
    {
    protected:
        /// A connection brought into in_state: C3 waits for browse data, C5 has a statement, C6
        /// has a manual-commit transaction in progress.
        Connection* Prepare(State in_state)
        {
            Connection* connection = AllocateConnection();
            if (C3 == in_state)
            {
                connection->GetStateManager().NotifyNeedData();
            }
            if (in_state >= C4)
            {
                MarkConnected(*connection);
            }
            if (in_state >= C5)
            {
                m_statement = AllocateStatement(*connection);
            }
            if (C6 == in_state)
            {
                EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
                EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*m_statement));
            }
            EXPECT_EQ(in_state, StateOf(*connection));
            return connection;
        }

        FakeStatement* m_statement = nullptr;
    };

    struct Case
    {
        const char* m_call;
        State m_from;
        SQLRETURN m_result;
        const char* m_sqlState;
        State m_to;
    };

    SQLRETURN Call(const std::string& in_call, Connection& io_connection, FakeStatement* in_statement)
    {
        SQLHANDLE handle = nullptr;
        SQLUSMALLINT supported[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
        SQLUINTEGER value = 0;
        char16_t text[64] = {};
        if ("AllocStmt" == in_call) return io_connection.SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &handle);
        if ("Disconnect" == in_call) return io_connection.SQLDisconnect();
        if ("GetFunctions" == in_call) return io_connection.SQLGetFunctions(SQL_API_SQLFETCH, supported);
        if ("GetInfoNeedLongData" == in_call) return io_connection.SQLGetInfoW(SQL_NEED_LONG_DATA_LEN, text, sizeof(text), nullptr);
        if ("NativeSql" == in_call)
            return io_connection.SQLNativeSqlW(reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"SELECT 1")), SQL_NTS,
                                               reinterpret_cast<SQLWCHAR*>(text), 64, nullptr);
        if ("GetAutocommit" == in_call) return io_connection.SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr);
        if ("GetMetadataId" == in_call) return io_connection.SQLGetConnectAttr(SQL_ATTR_METADATA_ID, &value, 0, nullptr);
        if ("SetPacketSize" == in_call)
            return io_connection.SQLSetConnectAttr(SQL_ATTR_PACKET_SIZE, reinterpret_cast<SQLPOINTER>(8192), 0);
        if ("SetTxnIsolation" == in_call)
            return io_connection.SQLSetConnectAttr(SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_COMMITTED), 0);
        if ("SetTranslateOption" == in_call)
            return io_connection.SQLSetConnectAttr(SQL_ATTR_TRANSLATE_OPTION, reinterpret_cast<SQLPOINTER>(1), 0);
        if ("EndTranCommit" == in_call) return io_connection.SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT);
        if ("Execute" == in_call) return io_connection.SQLExecute(*in_statement);
        ADD_FAILURE() << "unknown call " << in_call;
        return SQL_ERROR;
    }
}

TEST_F(ConnectionStateTest, EveryCallInEveryState)
{
    const Case cases[] = {
        {"AllocStmt", C2, SQL_ERROR, "08003", C2},
        {"AllocStmt", C3, SQL_ERROR, "08003", C3},
        {"AllocStmt", C4, SQL_SUCCESS, "", C5},
        {"AllocStmt", C5, SQL_SUCCESS, "", C5},
        {"Disconnect", C2, SQL_ERROR, "08003", C2},
        {"Disconnect", C3, SQL_SUCCESS, "", C2},
        {"Disconnect", C4, SQL_SUCCESS, "", C2},
        {"Disconnect", C5, SQL_SUCCESS, "", C2},
        {"Disconnect", C6, SQL_ERROR, "25000", C6},
        {"GetFunctions", C2, SQL_ERROR, "HY010", C2},
        {"GetFunctions", C3, SQL_ERROR, "HY010", C3},
        {"GetFunctions", C4, SQL_SUCCESS, "", C4},
        {"GetInfoNeedLongData", C2, SQL_SUCCESS, "", C2},
        {"GetInfoNeedLongData", C3, SQL_SUCCESS, "", C3},
        {"NativeSql", C2, SQL_ERROR, "08003", C2},
        {"NativeSql", C3, SQL_ERROR, "08003", C3},
        {"NativeSql", C4, SQL_SUCCESS, "", C4},
        {"GetAutocommit", C2, SQL_SUCCESS, "", C2},
        {"GetAutocommit", C3, SQL_ERROR, "HY010", C3},
        {"GetMetadataId", C4, SQL_SUCCESS, "", C4},
        {"SetPacketSize", C2, SQL_SUCCESS, "", C2},
        {"SetPacketSize", C3, SQL_ERROR, "HY010", C3},
        {"SetPacketSize", C4, SQL_ERROR, "HY011", C4},
        {"SetPacketSize", C5, SQL_ERROR, "HY011", C5},
        {"SetPacketSize", C6, SQL_ERROR, "HY011", C6},
        {"SetTxnIsolation", C5, SQL_SUCCESS, "", C5},
        {"SetTxnIsolation", C6, SQL_ERROR, "HY011", C6},
        {"SetTranslateOption", C2, SQL_ERROR, "08003", C2},
        {"SetTranslateOption", C4, SQL_ERROR, "HY092", C4},
        {"EndTranCommit", C4, SQL_SUCCESS, "", C4},
        {"EndTranCommit", C6, SQL_SUCCESS, "", C5},
        {"Execute", C5, SQL_SUCCESS, "", C5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_call) + " in C" + std::to_string(c.m_from));
        m_statement = nullptr;
        Connection* connection = Prepare(c.m_from);
        ASSERT_NE(nullptr, connection);
        EXPECT_EQ(c.m_result, Call(c.m_call, *connection, m_statement));
        EXPECT_EQ(c.m_sqlState, FirstState(*connection->GetDiagManager()));
        EXPECT_EQ(c.m_to, StateOf(*connection));
        if (C6 == StateOf(*connection))
        {
            connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK);
        }
        EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, connection->GetHandle()));
    }
}

TEST_F(ConnectionStateTest, AnOpenCursorInAutocommitIsC6)
{
    Connection* connection = Prepare(C5);
    m_statement->m_opensCursor = true;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*m_statement));
    EXPECT_EQ(C6, StateOf(*connection));
    EXPECT_EQ(SQL_ERROR, connection->SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, const_cast<char16_t*>(u"c"), SQL_NTS));
    EXPECT_EQ("24000", FirstState(*connection->GetDiagManager()));
    m_statement->CloseCursor();
    EXPECT_EQ(C5, StateOf(*connection));
    SQLHANDLE handle = m_statement->GetHandle();
    EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_STMT, handle));
    EXPECT_EQ(C4, StateOf(*connection));
    // The freed statement's handle no longer reaches anything.
    EXPECT_EQ(nullptr, Driver::GetDriverUnchecked()->GetStatement(handle));
}

TEST_F(ConnectionStateTest, DisconnectInC5DeletesEveryStatement)
{
    Connection* connection = Prepare(C5);
    SQLHANDLE second = nullptr;
    AllocateStatement(*connection, &second);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_EQ(0, FakeStatement::s_alive.load());
    EXPECT_EQ(nullptr, Driver::GetDriverUnchecked()->GetStatement(second));
    EXPECT_TRUE(connection->GetDSIConnection()->GetProperty(Talvo::DSI::DSI_CONN_CONNECTION_STRING)->GetWStringValue().IsNull());
    EXPECT_EQ(1, Store(*connection).m_disconnects.load());
}
