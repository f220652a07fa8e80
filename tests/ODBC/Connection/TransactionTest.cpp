// Manual-commit transactions through the test store: lazy begin, commit and rollback, the
// environment-wide walk, failed begins and ends, the suspended disconnect, autocommit switches.

#include "ODBC/Connection/ConnectionTransactionManager.h"

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class TransactionTest : public ODBCConnectionTest
    {
    protected:
        /// A connected connection in manual-commit mode with one statement.
        Connection* ManualCommit(FakeStatement** out_statement)
        {
            Connection* connection = AllocateConnection();
            MarkConnected(*connection);
            *out_statement = AllocateStatement(*connection);
            EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
            return connection;
        }
    };
}

TEST_F(TransactionTest, FirstExecuteBeginsAndCommitTellsTheStatements)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    EXPECT_EQ(1, Store(*connection).m_begins.load());
    EXPECT_EQ(1, m_environment->GetActiveTransactionCount());
    EXPECT_TRUE(connection->IsTransactionInProgress());

    EXPECT_EQ(SQL_ERROR, connection->SQLEndTran(SQL_HANDLE_DBC, 2));
    EXPECT_EQ("HY012", FirstState(*connection->GetDiagManager()));
    EXPECT_TRUE(connection->IsTransactionInProgress());

    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    EXPECT_EQ(1, Store(*connection).m_commits.load());
    EXPECT_EQ(std::vector<SQLSMALLINT>({SQL_COMMIT}), statement->m_endTransactions);
    EXPECT_EQ(0, m_environment->GetActiveTransactionCount());
    // Nothing in progress: the call does not reach the data store.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
    EXPECT_EQ(0, Store(*connection).m_rollbacks.load());
}

TEST_F(TransactionTest, AutocommitNeverBegins)
{
    Connection* connection = AllocateConnection();
    MarkConnected(*connection);
    FakeStatement* statement = AllocateStatement(*connection);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    EXPECT_EQ(0, Store(*connection).m_begins.load());
    EXPECT_FALSE(connection->IsTransactionInProgress());
}

TEST_F(TransactionTest, AFailedBeginDoesNotBlockTheNext)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    Store(*connection).m_failing.insert("BeginTransaction");
    EXPECT_EQ(SQL_ERROR, connection->SQLExecute(*statement));
    EXPECT_TRUE(statement->GetDiagManager()->HasError());
    EXPECT_EQ(0, statement->m_executes);
    EXPECT_EQ(0, m_environment->GetActiveTransactionCount());
    // Nothing began, so the statements hear of no rollback.
    EXPECT_TRUE(statement->m_endTransactions.empty());

    Store(*connection).m_failing.clear();
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    EXPECT_EQ(1, Store(*connection).m_begins.load());
    EXPECT_TRUE(connection->IsTransactionInProgress());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
}

TEST_F(TransactionTest, WithoutTransactionsExecuteIsRefused)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    connection->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_TXN_CAPABLE,
                                                AttributeData::MakeNewUInt16AttributeData(SQL_TC_NONE).Detach());
    EXPECT_EQ(SQL_ERROR, connection->SQLExecute(*statement));
    EXPECT_EQ("HYC00", FirstState(*statement->GetDiagManager()));
    EXPECT_EQ(0, statement->m_executes);
}

TEST_F(TransactionTest, AFailedCommitSuspendsAndDisconnectGivesTheCountBack)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    // An open transaction blocks a disconnect.
    EXPECT_EQ(SQL_ERROR, connection->SQLDisconnect());
    EXPECT_EQ("25000", FirstState(*connection->GetDiagManager()));

    Store(*connection).m_failing.insert("Commit");
    EXPECT_EQ(SQL_ERROR, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    EXPECT_TRUE(connection->GetTransactionManager().IsInSuspendedState());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_FALSE(connection->IsTransactionInProgress());
    EXPECT_EQ(0, m_environment->GetActiveTransactionCount());

    // With the count given back another connection can begin although the store allows one.
    Connection* other = AllocateConnection();
    other->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_MULTIPLE_ACTIVE_TXN,
                                           AttributeData::MakeNewWStringAttributeData(talvo_wstring("N")).Detach());
    MarkConnected(*other);
    FakeStatement* otherStatement = AllocateStatement(*other);
    EXPECT_EQ(SQL_SUCCESS, other->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    EXPECT_EQ(SQL_SUCCESS, other->SQLExecute(*otherStatement));
    EXPECT_EQ(SQL_SUCCESS, other->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
}

TEST_F(TransactionTest, EnvironmentWalkGoesPastWarningsAndStopsAtErrors)
{
    FakeStatement* statements[3] = {};
    Connection* connections[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        connections[i] = ManualCommit(&statements[i]);
        EXPECT_EQ(SQL_SUCCESS, connections[i]->SQLExecute(*statements[i]));
    }
    // B's commit ends with a warning: the walk still commits C, and the result says so.
    statements[1]->m_warnOnEndTransaction = true;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_environment->SQLEndTran(SQL_COMMIT));
    statements[1]->m_warnOnEndTransaction = false;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(1, Store(*connections[i]).m_commits.load()) << i;
    }

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(SQL_SUCCESS, connections[i]->SQLExecute(*statements[i]));
    }
    Store(*connections[1]).m_failing.insert("Rollback");
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(SQL_ROLLBACK));
    EXPECT_EQ(1, Store(*connections[0]).m_rollbacks.load());
    EXPECT_EQ(0, Store(*connections[2]).m_rollbacks.load());
    EXPECT_TRUE(connections[2]->IsTransactionInProgress());
    Store(*connections[1]).m_failing.clear();
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(7));
    EXPECT_EQ("HY012", FirstState(*m_environment->GetDiagManager()));
}

TEST_F(TransactionTest, AutocommitOnInC6CommitsFirst)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLExecute(*statement));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(1), 0));
    EXPECT_EQ(1, Store(*connection).m_commits.load());
    EXPECT_EQ(std::vector<SQLSMALLINT>({SQL_COMMIT}), statement->m_endTransactions);
    EXPECT_TRUE(connection->GetTransactionManager().GetAutoCommitEnabled());
}

TEST_F(TransactionTest, AutocommitOffWithoutTransactions)
{
    // Before connecting the store cannot tell: the request is kept, reported with 01S02, and
    // applied after connecting to a store with transactions.
    Connection* connection = AllocateConnection();
    connection->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_TXN_CAPABLE,
                                                AttributeData::MakeNewUInt16AttributeData(SQL_TC_NONE).Detach());
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    EXPECT_EQ("01S02", FirstState(*connection->GetDiagManager()));
    connection->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_TXN_CAPABLE,
                                                AttributeData::MakeNewUInt16AttributeData(SQL_TC_ALL).Detach());
    MarkConnected(*connection);
    connection->ApplyDelayedAutocommitSetting();
    EXPECT_FALSE(connection->GetTransactionManager().GetAutoCommitEnabled());

    // Connected to a read-only store without transactions: autocommit stays on, and says so.
    Connection* readOnly = AllocateConnection();
    readOnly->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_TXN_CAPABLE,
                                              AttributeData::MakeNewUInt16AttributeData(SQL_TC_NONE).Detach());
    readOnly->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_DATA_SOURCE_READ_ONLY,
                                              AttributeData::MakeNewWStringAttributeData(talvo_wstring("Y")).Detach());
    MarkConnected(*readOnly);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, readOnly->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, readOnly->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
    EXPECT_EQ(SQL_AUTOCOMMIT_ON, value);

    // Connected, writable, without transactions: refused.
    readOnly->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_DATA_SOURCE_READ_ONLY,
                                              AttributeData::MakeNewWStringAttributeData(talvo_wstring("N")).Detach());
    EXPECT_EQ(SQL_ERROR, readOnly->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(0), 0));
    EXPECT_EQ("HYC00", FirstState(*readOnly->GetDiagManager()));
}

TEST_F(TransactionTest, CatalogFunctionsBeginLikeExecutes)
{
    FakeStatement* statement = nullptr;
    Connection* connection = ManualCommit(&statement);
    const std::vector<Variant> restrictions = {Variant(talvo_wstring()), Variant(talvo_wstring("s")),
                                               Variant(talvo_wstring("t")), Variant(talvo_wstring("TABLE"))};
    EXPECT_EQ(SQL_SUCCESS, connection->ExecuteCatalogFunction(*statement, CATALOG_FUNCTION_TABLES, restrictions));
    EXPECT_EQ(std::vector<CatalogFunctionId>({CATALOG_FUNCTION_TABLES}), statement->m_catalogCalls);
    EXPECT_TRUE(connection->IsTransactionInProgress());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));

    // Before connecting no statement can exist, so the state refuses.
    Connection* unconnected = AllocateConnection();
    EXPECT_EQ(SQL_ERROR, unconnected->ExecuteCatalogFunction(*statement, CATALOG_FUNCTION_TABLES, restrictions));
    EXPECT_EQ("HY010", FirstState(*unconnected->GetDiagManager()));
}
