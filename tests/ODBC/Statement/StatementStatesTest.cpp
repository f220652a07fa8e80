// The statement states S1 to S10 as the application meets them through the statement's handle
// methods: one table of every operation in every state (return code, SQLSTATE, next state), and
// the catalog, cursor, binding and closing paths against the test store.

#include "ODBC/Statement/Statement.h"

#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/StatementStatesTestSupport.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace StatementStatesTestScope
{

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    SQLWCHAR s_update[] = {'U', 'P', 'D', 'A', 'T', 'E', ' ', 'r', 'o', 'w', 's', ' ', 'S', 'E', 'T', ' ', 'x', ' ', '=', ' ', '1', 0};
    SQLWCHAR s_name[] = {'m', 'y', 'c', 'u', 'r', 's', 'o', 'r', 0};

    /// One operation as the application calls it.
    struct Call
    {
        const char* m_name;
        std::function<SQLRETURN(Statement&)> m_call;
        /// What each state S1 to S10 does: "ok" succeeds and stays, "ok>N" succeeds and moves to
        /// SN, "nd" and "nd>N" answer SQL_NO_DATA, a SQLSTATE is a refusal that stays, "-" is
        /// covered elsewhere (real work that needs a query manager the state was entered without).
        std::vector<const char*> m_outcomes;
    };

    SQLINTEGER s_value = 0;
    SQLLEN s_indicator = 0;
    char s_text[64];
    SQLULEN s_count = 0;
    SQLUSMALLINT s_status[4];
    SQLPOINTER s_pointer = nullptr;

    const std::vector<Call>& Calls()
    {
        static const std::vector<Call> calls = {
            {"SQLBindCol", [](Statement& s) { return s.SQLBindCol(1, SQL_C_SLONG, &s_value, 0, &s_indicator); },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLBindParameter",
             [](Statement& s) {
                 return s.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &s_value, 0, &s_indicator);
             },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLCloseCursor", [](Statement& s) { return s.SQLCloseCursor(); },
             {"24000", "24000", "24000", "24000", "ok>1", "ok>1", "ok>1", "HY010", "HY010", "HY010"}},
            {"SQLColAttribute(COUNT)",
             [](Statement& s) { return s.SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, nullptr, nullptr); },
             {"HY010", "-", "-", "-", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLColAttribute(NAME)",
             [](Statement& s) { return s.SQLColAttributeW(1, SQL_DESC_NAME, s_text, sizeof(s_text), nullptr, nullptr); },
             {"HY010", "07005", "-", "07005", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLDescribeCol",
             [](Statement& s) { return s.SQLDescribeColW(1, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr); },
             {"HY010", "07005", "-", "24000", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLDescribeParam", [](Statement& s) { return s.SQLDescribeParam(1, nullptr, nullptr, nullptr, nullptr); },
             {"HY010", "-", "-", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010"}},
            // The test store closes cursors at a commit.
            {"EndTransaction(commit)", [](Statement& s) { return s.EndTransaction(SQL_COMMIT, false); },
             {"ok", "ok", "ok", "ok>1", "ok>1", "ok>1", "ok>1", "HY010", "HY010", "HY010"}},
            {"SQLExecDirect", [](Statement& s) { return s.SQLExecDirectW(s_update, SQL_NTS); },
             {"-", "-", "-", "-", "24000", "24000", "24000", "HY010", "HY010", "HY010"}},
            {"SQLExecute", [](Statement& s) { return s.SQLExecute(); },
             {"HY010", "-", "-", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010"}},
            {"SQLExtendedFetch", [](Statement& s) { return s.SQLExtendedFetch(SQL_FETCH_NEXT, 0, &s_count, s_status); },
             {"HY010", "HY010", "HY010", "24000", "ok>7", "HY010", "ok", "HY010", "HY010", "HY010"}},
            {"SQLFetch", [](Statement& s) { return s.SQLFetch(); },
             {"HY010", "HY010", "HY010", "24000", "ok>6", "ok", "HY010", "HY010", "HY010", "HY010"}},
            {"SQLFetchScroll", [](Statement& s) { return s.SQLFetchScroll(SQL_FETCH_NEXT, 0); },
             {"HY010", "HY010", "HY010", "24000", "ok>6", "ok", "HY010", "HY010", "HY010", "HY010"}},
            {"SQLFreeStmt(CLOSE)", [](Statement& s) { return s.SQLFreeStmt(SQL_CLOSE); },
             {"ok", "ok", "ok", "-", "ok>1", "ok>1", "ok>1", "HY010", "HY010", "HY010"}},
            {"SQLFreeStmt(UNBIND)", [](Statement& s) { return s.SQLFreeStmt(SQL_UNBIND); },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLFreeStmt(4)", [](Statement& s) { return s.SQLFreeStmt(4); },
             {"HY092", "HY092", "HY092", "HY092", "HY092", "HY092", "HY092", "HY010", "HY010", "HY010"}},
            {"SQLGetCursorName", [](Statement& s) { return s.SQLGetCursorNameW(nullptr, 0, nullptr); },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok"}},
            {"SQLGetData", [](Statement& s) { return s.SQLGetData(3, SQL_C_CHAR, s_text, sizeof(s_text), &s_indicator); },
             {"HY010", "HY010", "HY010", "24000", "24000", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLGetStmtAttr(ROW_NUMBER)",
             [](Statement& s) { return s.SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &s_count, 0, nullptr); },
             {"24000", "24000", "24000", "24000", "24000", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLGetStmtAttr(QUERY_TIMEOUT)",
             [](Statement& s) { return s.SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &s_count, 0, nullptr); },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLMoreResults", [](Statement& s) { return s.SQLMoreResults(); },
             {"nd", "nd", "nd", "-", "nd>1", "nd>1", "nd>1", "HY010", "HY010", "HY010"}},
            {"SQLNumParams", [](Statement& s) { SQLSMALLINT n = 0; return s.SQLNumParams(&n); },
             {"HY010", "-", "-", "-", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLNumResultCols", [](Statement& s) { SQLSMALLINT n = 0; return s.SQLNumResultCols(&n); },
             {"HY010", "-", "-", "-", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLParamData", [](Statement& s) { return s.SQLParamData(&s_pointer); },
             {"HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "-", "HY010", "-"}},
            {"SQLPrepare", [](Statement& s) { return s.SQLPrepareW(s_update, SQL_NTS); },
             {"-", "-", "-", "-", "24000", "24000", "24000", "HY010", "HY010", "HY010"}},
            {"SQLPutData", [](Statement& s) { return s.SQLPutData(&s_value, sizeof(s_value)); },
             {"HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "HY010", "-", "-"}},
            {"SQLRowCount", [](Statement& s) { SQLLEN n = 0; return s.SQLRowCount(&n); },
             {"HY010", "HY010", "HY010", "-", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLSetCursorName", [](Statement& s) { return s.SQLSetCursorNameW(s_name, SQL_NTS); },
             {"ok", "ok", "ok", "24000", "24000", "24000", "24000", "HY010", "HY010", "HY010"}},
            {"SQLSetPos", [](Statement& s) { return s.SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE); },
             {"HY010", "HY010", "HY010", "24000", "24000", "HY109", "HY109", "HY010", "HY010", "HY010"}},
            {"SQLSetStmtAttr(CURSOR_TYPE)",
             [](Statement& s) {
                 return s.SQLSetStmtAttrW(SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
             },
             {"ok", "HY011", "HY011", "24000", "24000", "24000", "24000", "HY010", "HY010", "HY010"}},
            {"SQLSetStmtAttr(QUERY_TIMEOUT)",
             [](Statement& s) { return s.SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(7), 0); },
             {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "HY010", "HY010", "HY010"}},
            {"SQLTables",
             [](Statement& s) { return s.ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, Args({nullptr, nullptr, nullptr, nullptr})); },
             {"ok>5", "ok>5", "ok>5", "ok>5", "24000", "24000", "24000", "HY010", "HY010", "HY010"}},
        };
        return calls;
    }
}

// Every operation in every state, through the statement's handle methods: refusals post their
// SQLSTATE and leave the state alone; accepted calls move where the ODBC table says.
TEST_F(StatementStatesTest, TransitionTable)
{
    for (const Call& call : Calls())
    {
        ASSERT_EQ(10u, call.m_outcomes.size()) << call.m_name;
        for (int state = 1; state <= 10; ++state)
        {
            const std::string outcome = call.m_outcomes[state - 1];
            if ("-" == outcome)
            {
                continue;
            }
            SCOPED_TRACE(testing::Message() << call.m_name << " in S" << state);
            TearDown();
            SetUp();
            Enter(state);
            const SQLRETURN rc = call.m_call(*m_stmt);
            if ("ok" == outcome.substr(0, 2) || "nd" == outcome.substr(0, 2))
            {
                const bool noData = ("nd" == outcome.substr(0, 2));
                EXPECT_TRUE(noData ? (SQL_NO_DATA == rc) : ((SQL_SUCCESS == rc) || (SQL_SUCCESS_WITH_INFO == rc)))
                    << "rc " << rc << " " << Diag();
                const int next = (2 < outcome.size()) ? std::stoi(outcome.substr(3)) : state;
                EXPECT_EQ(next, State());
            }
            else
            {
                EXPECT_EQ(SQL_ERROR, rc);
                EXPECT_EQ(outcome, Diag());
                EXPECT_EQ(state, State());
            }
        }
    }
}

// A catalog function opens a cursor on its result; the result reads like any other, and its end
// discards the catalog query manager.
TEST_F(StatementStatesTest, CatalogResultThroughTheStates)
{
    ASSERT_EQ(SQL_SUCCESS, ListTables());
    EXPECT_EQ(5, State());
    SQLSMALLINT columns = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLNumResultCols(&columns));
    EXPECT_EQ(5, columns);
    SQLSMALLINT params = 9;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLNumParams(&params));
    EXPECT_EQ(0, params);

    std::vector<std::string> names;
    char name[32];
    SQLLEN length = 0;
    while (SQL_SUCCESS == m_stmt->SQLFetch())
    {
        SQLULEN row = 0;
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &row, 0, nullptr));
        EXPECT_EQ(names.size() + 1, row);
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetData(3, SQL_C_CHAR, name, sizeof(name), &length));
        names.push_back(name);
    }
    EXPECT_EQ((std::vector<std::string>{"customers", "order_view", "orders"}), names);
    EXPECT_EQ(6, State());
    // Past the end the cursor stands on no row.
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLGetData(3, SQL_C_CHAR, name, sizeof(name), &length));
    EXPECT_EQ("24000", Diag());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLExecute());
    EXPECT_EQ("HY010", Diag());

    EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLMoreResults());
    EXPECT_EQ(1, State());
    EXPECT_EQ(nullptr, m_stmt->GetQueryManager());
}

// The three listing forms of SQLTables, and the same arguments as identifiers.
TEST_F(StatementStatesTest, SpecialTablesCalls)
{
    const struct
    {
        const char* m_name;
        std::vector<const char*> m_args;
        bool m_metadataId;
        SQLUSMALLINT m_column;
        std::vector<std::string> m_values;
    } cases[] = {
        {"catalogs", {"%", "", "", "TABLE"}, false, 1, {"test_catalog"}},
        {"schemas", {"", "%", "", nullptr}, false, 2, {"test_schema"}},
        {"table types", {"", "", "", "%"}, false, 4, {"TABLE", "VIEW"}},
        {"catalogs form as identifiers", {"%", "", "", nullptr}, true, 1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TearDown();
        SetUp();
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLSetStmtAttrW(SQL_ATTR_METADATA_ID,
                                                       reinterpret_cast<SQLPOINTER>(c.m_metadataId ? SQL_TRUE : SQL_FALSE), 0));
        std::vector<Variant> args;
        for (const char* arg : c.m_args)
        {
            args.push_back((nullptr == arg) ? Variant() : Variant(talvo_wstring(arg)));
        }
        ASSERT_EQ(SQL_SUCCESS, m_stmt->ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, args)) << Diag();
        std::vector<std::string> values;
        char value[32];
        SQLLEN length = 0;
        while (SQL_SUCCESS == m_stmt->SQLFetch())
        {
            ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLGetData(c.m_column, SQL_C_CHAR, value, sizeof(value), &length));
            values.push_back(value);
        }
        EXPECT_EQ(c.m_values, values);
    }
}

// A catalog function that fails its argument checks: S1 keeps its state with the error the frame
// posts; a prepared or executed state posts it itself and falls back to S1.
TEST_F(StatementStatesTest, FailingCatalogFunctionFallsBackToS1)
{
    for (int state : {1, 2, 3, 4})
    {
        SCOPED_TRACE(state);
        TearDown();
        SetUp();
        ASSERT_EQ(SQL_SUCCESS,
                  m_stmt->SQLSetStmtAttrW(SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0));
        Enter(state);
        // As identifiers, a NULL table name is refused.
        EXPECT_EQ(SQL_ERROR, ListTables(nullptr));
        EXPECT_EQ("HY009", Diag());
        EXPECT_EQ(1, State());
    }
}

// An empty result: the first fetch answers no data and still positions the cursor (S6).
TEST_F(StatementStatesTest, EmptyResultAndPositionedOperations)
{
    ASSERT_EQ(SQL_SUCCESS, ListTables("no_such_table"));
    EXPECT_EQ(SQL_NO_DATA, m_stmt->SQLFetch());
    EXPECT_EQ(6, State());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ("HY109", Diag());
    SQLULEN row = 0;
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &row, 0, nullptr));
    EXPECT_EQ("24000", Diag());
    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCloseCursor());
    EXPECT_EQ(1, State());
}

// Describing the columns of a catalog result, and the column numbers and fields refused.
TEST_F(StatementStatesTest, DescribeAndColumnAttributes)
{
    ASSERT_EQ(SQL_SUCCESS, ListTables());
    SQLWCHAR name[32] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = -1;
    SQLSMALLINT nullable = -1;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLDescribeColW(3, name, 32, &nameLength, &type, &size, &digits, &nullable));
    EXPECT_EQ(10, nameLength);
    EXPECT_EQ(std::u16string(u"TABLE_NAME"), std::u16string(reinterpret_cast<char16_t*>(name)));
    EXPECT_EQ(0, digits);
    for (SQLUSMALLINT column : {0, 6})
    {
        EXPECT_EQ(SQL_ERROR, m_stmt->SQLDescribeColW(column, name, 32, &nameLength, &type, &size, &digits, &nullable));
        EXPECT_EQ("07009", Diag());
    }
    SQLLEN count = 0;
    SQLSMALLINT stringLength = 0;
    ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, &stringLength, &count));
    EXPECT_EQ(5, count);
    EXPECT_EQ(8, stringLength);
    SQLLEN value = 0;
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLColAttributeW(1, SQL_DESC_ALLOC_TYPE, nullptr, 0, nullptr, &value));
    EXPECT_EQ("HY091", Diag());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLColAttributeW(9, SQL_DESC_TYPE, nullptr, 0, nullptr, &value));
    EXPECT_EQ("07009", Diag());
}

// Binding columns and parameters: the refusals, and the descriptor fields a parameter gets by its
// SQL type.
TEST_F(StatementStatesTest, BindingColumnsAndParameters)
{
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLBindCol(0, SQL_C_SLONG, nullptr, 0, nullptr));
    EXPECT_EQ("HYC00", Diag());
    EXPECT_EQ(SQL_ERROR, m_stmt->SQLBindCol(1, 1234, &value, 0, &indicator));
    EXPECT_EQ("HYC00", Diag());
    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLBindCol(1, 1234, nullptr, 0, nullptr));

    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, s_text, 10, &indicator));
    const struct
    {
        const char* m_name;
        SQLSMALLINT m_ioType;
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        void* m_buffer;
        SQLLEN m_bufferLength;
        const char* m_state;
    } refusals[] = {
        {"unknown C type", SQL_PARAM_INPUT, 1234, SQL_INTEGER, &value, 0, "HY003"},
        {"unknown SQL type", SQL_PARAM_INPUT, SQL_C_SLONG, 1234, &value, 0, "HY004"},
        {"no conversion", SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_INTEGER, &value, 0, "07006"},
        {"output text without a buffer", SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, nullptr, 10, "HY009"},
    };
    for (const auto& r : refusals)
    {
        SCOPED_TRACE(r.m_name);
        EXPECT_EQ(SQL_ERROR, m_stmt->SQLBindParameter(2, r.m_ioType, r.m_cType, r.m_sqlType, 10, 2, r.m_buffer,
                                                      r.m_bufferLength, &indicator));
        EXPECT_EQ(r.m_state, Diag());
        EXPECT_EQ(1, m_stmt->GetAPD()->GetHeader().GetCount());
        EXPECT_EQ(1, m_stmt->GetIPD()->GetHeader().GetCount());
    }
    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLBindParameter(2, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, nullptr, 0, &indicator));

    const struct
    {
        SQLSMALLINT m_sqlType;
        SQLSMALLINT m_field;
        SQLLEN m_expected;
    } fields[] = {
        {SQL_DECIMAL, SQL_DESC_PRECISION, 12},
        {SQL_DECIMAL, SQL_DESC_SCALE, 3},
        {SQL_TYPE_TIMESTAMP, SQL_DESC_PRECISION, 3},
        {SQL_VARCHAR, SQL_DESC_LENGTH, 12},
    };
    for (const auto& f : fields)
    {
        SCOPED_TRACE(testing::Message() << "SQL type " << f.m_sqlType << " field " << f.m_field);
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLBindParameter(3, SQL_PARAM_INPUT, SQL_C_CHAR, f.m_sqlType, 12, 3, s_text,
                                                        sizeof(s_text), &indicator));
        SQLLEN actual = 0;
        ASSERT_EQ(SQL_SUCCESS, m_stmt->GetIPD()->SQLGetDescFieldW(3, f.m_field, &actual, sizeof(actual), nullptr));
        EXPECT_EQ(f.m_expected, (SQL_DESC_LENGTH == f.m_field) ? actual : static_cast<SQLSMALLINT>(actual));
    }
}

// SQLCancel on an idle statement with an open cursor: nothing for an ODBC 3 application, unless
// its driver manager takes the cancel as a close of the cursor, when the cursor closes here too;
// an ODBC 2 application gets its open cursor closed under every manager.
TEST_F(StatementStatesTest, IdleCancelByOdbcVersionAndManager)
{
    const struct
    {
        const char* m_manager;
        SQLINTEGER m_version;
        int m_state;
        SQLRETURN m_code;
    } cases[] = {
        {UNIXODBC_DM_NAME, SQL_OV_ODBC3, 1, SQL_SUCCESS},
        {IODBC_DM_NAME, SQL_OV_ODBC3, 1, SQL_SUCCESS},
        {DDDM_NAME, SQL_OV_ODBC3, 6, SQL_SUCCESS},
        {"", SQL_OV_ODBC3, 6, SQL_SUCCESS},
        // 01S05: the cancel was taken as a close.
        {"", SQL_OV_ODBC2, 1, SQL_SUCCESS_WITH_INFO},
        {UNIXODBC_DM_NAME, SQL_OV_ODBC2, 1, SQL_SUCCESS},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manager '" << c.m_manager << "', version " << c.m_version);
        DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(c.m_manager, "1"));
        m_stmt->GetDiagManager()->SetODBCVersion(c.m_version);
        ASSERT_EQ(SQL_SUCCESS, ListTables());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
        EXPECT_EQ(c.m_code, m_stmt->SQLCancel());
        EXPECT_EQ(c.m_state, State());
        // SQLCloseCursor then finds the cursor closed, or closes the one kept open.
        EXPECT_EQ((1 == c.m_state) ? SQL_ERROR : SQL_SUCCESS, m_stmt->SQLCloseCursor());
        EXPECT_EQ((1 == c.m_state) ? "24000" : "", Diag());
        EXPECT_EQ(1, State());
    }
    DMCharacteristicsSingleton::DestroyInstance();
}

// SQLCancel while another call has entered the statement but not yet taken it: iODBC counts that
// call as running and keeps its cursor state, so the cursor stays; unixODBC closes its state, so
// the cursor goes and the entering call meets it closed.
TEST_F(StatementStatesTest, IdleCancelBesideAnEnteringCall)
{
    const struct
    {
        const char* m_manager;
        int m_state;
    } cases[] = {
        {IODBC_DM_NAME, 6},
        {UNIXODBC_DM_NAME, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manager '" << c.m_manager << "'");
        DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(c.m_manager, "1"));
        ASSERT_EQ(SQL_SUCCESS, ListTables());
        ASSERT_EQ(SQL_SUCCESS, m_stmt->SQLFetch());
        // The cancel's own call and the one entering beside it.
        m_stmt->EnterCall();
        m_stmt->EnterCall();
        EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
        m_stmt->LeaveCall();
        m_stmt->LeaveCall();
        EXPECT_EQ(c.m_state, State());
        m_stmt->SQLFreeStmt(SQL_CLOSE);
    }
    DMCharacteristicsSingleton::DestroyInstance();
}

// Need data ends by SQLCancel when no function runs: back to where the sequence began.
TEST_F(StatementStatesTest, CancelLeavesNeedData)
{
    ASSERT_EQ(SQL_SUCCESS, ListTables());
    m_stmt->TransitionState(new StatementState9(*m_stmt, NEED_DATA_SOURCE_EXEC_DIRECT));
    EXPECT_EQ(SQL_SUCCESS, m_stmt->SQLCancel());
    EXPECT_EQ(1, State());
}
}  // namespace StatementStatesTestScope
