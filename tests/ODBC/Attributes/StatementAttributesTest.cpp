// The statement attribute store over a statement double: defaults, refusals, substitutes and
// their revert, values handed on from the connection.

#include "ODBC/Attributes/StatementAttributes.h"

#include "ODBC/ODBCConnectionTestSupport.h"

// The file's own names, apart from the other test files of its unity batch.
namespace StatementAttributesTestScope
{

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    SQLPOINTER P(talvo_uintnative in_value) { return reinterpret_cast<SQLPOINTER>(in_value); }

    class StatementAttributesTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_statement = AllocateStatement(*m_connection);
            m_attributes.Attach(new StatementAttributes(*m_statement, *m_connection));
        }

        void TearDown() override
        {
            m_attributes.Attach(nullptr);
            ODBCConnectionTest::TearDown();
        }

        /// "" when the set succeeds without a record, else the first SQLSTATE.
        std::string Set(SQLINTEGER in_attribute, talvo_uintnative in_value)
        {
            m_statement->GetDiagManager()->Clear();
            try
            {
                m_attributes->SetAttribute(in_attribute, P(in_value), 0);
            }
            catch (const ErrorException& e)
            {
                return SQLState(e.GetStateKey()).c_str();
            }
            return FirstState(*m_statement->GetDiagManager());
        }

        talvo_uintnative Get(SQLINTEGER in_attribute) { return m_attributes->GetAttribute(in_attribute)->GetUIntNativeValue(); }

        Connection* m_connection = nullptr;
        FakeStatement* m_statement = nullptr;
        AutoPtr<StatementAttributes> m_attributes;
    };
}

TEST_F(StatementAttributesTest, DefaultsAtFullWidth)
{
    const struct
    {
        SQLINTEGER m_attribute;
        talvo_uint64 m_value;
    } cases[] = {{SQL_ATTR_CURSOR_TYPE, 0}, {SQL_ATTR_CONCURRENCY, 1}, {SQL_ROWSET_SIZE, 1}, {SQL_ATTR_USE_BOOKMARKS, 0},
                 {SQL_ATTR_CURSOR_SCROLLABLE, 0}, {SQL_ATTR_CURSOR_SENSITIVITY, 0}, {SQL_ATTR_ENABLE_AUTO_IPD, 1}};
    for (const auto& c : cases)
    {
        talvo_uint64 value = 99;
        int length = 0;
        m_attributes->GetAttribute(c.m_attribute, &value, 0, &length);
        EXPECT_EQ(c.m_value, value) << c.m_attribute;
        EXPECT_EQ(8, length) << c.m_attribute;
    }
}

TEST_F(StatementAttributesTest, RefusalsAndSubstitutes)
{
    EXPECT_EQ("01S02", Set(SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN));
    EXPECT_EQ(0u, Get(SQL_ATTR_CURSOR_TYPE));
    EXPECT_EQ("HY024", Set(SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK));
    EXPECT_EQ("HY024", Set(SQL_ATTR_CURSOR_SCROLLABLE, SQL_SCROLLABLE));
    EXPECT_EQ("HY024", Set(SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE));
    // Its own default is accepted, as is SQL_INSENSITIVE.
    EXPECT_EQ("", Set(SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED));
    EXPECT_EQ("", Set(SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE));
    EXPECT_EQ("HY024", Set(SQL_ATTR_NOSCAN, 2));
    EXPECT_EQ("HY092", Set(SQL_ATTR_ROW_NUMBER, 1));
    EXPECT_EQ("HY017", Set(SQL_ATTR_IMP_ROW_DESC, 1));
    EXPECT_EQ("HY092", Set(123456, 1));
    EXPECT_EQ("", Set(SQL_ATTR_MAX_ROWS, 1000000));
    EXPECT_EQ(1000000u, Get(SQL_ATTR_MAX_ROWS));
}

TEST_F(StatementAttributesTest, SubstitutesAreRevertedUnlessSetAgain)
{
    const talvo_uintnative tooLong = (1ULL << 32) + 10;
    EXPECT_EQ("", Set(SQL_ATTR_MAX_LENGTH, 100));
    EXPECT_EQ("01S02", Set(SQL_ATTR_MAX_LENGTH, tooLong));
    EXPECT_EQ(0xFFFFFFFFu, Get(SQL_ATTR_MAX_LENGTH));
    m_attributes->RevertToSavedSettings();
    EXPECT_EQ(100u, Get(SQL_ATTR_MAX_LENGTH));

    // The application's own later choice survives the cursor's closing.
    EXPECT_EQ("01S02", Set(SQL_ATTR_MAX_LENGTH, tooLong));
    EXPECT_EQ("", Set(SQL_ATTR_MAX_LENGTH, 500));
    m_attributes->RevertToSavedSettings();
    EXPECT_EQ(500u, Get(SQL_ATTR_MAX_LENGTH));
}

TEST_F(StatementAttributesTest, ConnectionValuesReachTheStatement)
{
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, P(30), 0));
    EXPECT_EQ(30u, Get(SQL_ATTR_QUERY_TIMEOUT));
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_METADATA_ID, P(1), 0));
    EXPECT_EQ(1u, Get(SQL_ATTR_METADATA_ID));
    // A store made later starts from the connection's values.
    StatementAttributes later(*m_statement, *m_connection);
    EXPECT_EQ(30u, later.GetAttribute(SQL_ATTR_QUERY_TIMEOUT)->GetUIntNativeValue());
    EXPECT_EQ(1u, later.GetAttribute(SQL_ATTR_METADATA_ID)->GetUIntNativeValue());

    m_connection->GetDSIConnection()->SetProperty(Talvo::DSI::DSI_CONN_AUTO_IPD,
                                                  AttributeData::MakeNewUInt32AttributeData(0).Detach());
    EXPECT_EQ("HYC00", Set(SQL_ATTR_ENABLE_AUTO_IPD, 1));
    EXPECT_EQ("", Set(SQL_ATTR_ENABLE_AUTO_IPD, 0));
}
}  // namespace StatementAttributesTestScope
