// The catalog tasks: the restrictions each catalog function hands to the statement, in order,
// with NULL and empty strings kept apart and the null-catalog rule applied.

#include "ODBC/CInterface/ExportTestSupport.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <functional>
#include <string>
#include <vector>

using namespace TalvoTest;
using namespace Talvo::ODBC;
using Talvo::Support::Variant;

namespace
{
/// The restrictions of the last catalog call, one text per value.
struct CatalogCall
{
    // The starting id is a real one, so it can't show that no call came. An empty m_restrictions
    // does that.
    CatalogFunctionId m_id = CATALOG_FUNCTION_TYPE_INFO;
    std::vector<std::string> m_restrictions;
};
// The recording state is created through a factory and the tests hold no pointer to it, so it
// leaves its record here. The record outlives a test and has to be reset.
CatalogCall s_lastCall;

// Quotes keep an empty string ('') apart from a null one (NULL), and the prefix keeps the integer
// types apart: an unsigned 2 becomes u2, a signed 0 becomes i0. A null string and a null variant
// both read NULL. Any other type gives "?", which matches no expected text.
std::string Describe(const Variant& in_value)
{
    switch (in_value.GetValueType())
    {
        case Variant::TYPE_WSTRING:
            return in_value.GetWStringValue().IsNull() ? "NULL"
                                                       : "'" + in_value.GetStringValue() + "'";
        case Variant::TYPE_NULL:
            return "NULL";
        case Variant::TYPE_UINT16:
            return "u" + std::to_string(in_value.GetUInt16Value());
        case Variant::TYPE_INT16:
            return "i" + std::to_string(in_value.GetInt16Value());
        default:
            return "?";
    }
}

/// A scripted state that answers catalog functions by recording them.
class CatalogRecordingState : public ScriptedStatementState
{
public:
    using ScriptedStatementState::ScriptedStatementState;

    // Static, so that SetUp can pass its address as the factory.
    static StatementState* Make(Statement& in_statement)
    {
        return new CatalogRecordingState(in_statement, s_script);
    }

    // Takes the place of running the catalog function: it keeps the id and the restrictions as
    // text and reports success. The old list is cleared first, so the record holds one call and
    // not a growing list.
    StatementStateResult ExecuteCatalogFunction(
        CatalogFunctionId in_id, const std::vector<Variant>& in_restrictions) override
    {
        s_lastCall.m_id = in_id;
        s_lastCall.m_restrictions.clear();
        for (const Variant& value : in_restrictions)
        {
            s_lastCall.m_restrictions.push_back(Describe(value));
        }
        // The tests make several catalog calls on one statement without closing it in between, so
        // this result must leave it ready for the next.
        return {nullptr, SQL_SUCCESS};
    }
};

class CatalogTasksTest : public ExportTest
{
protected:
    // The factory is set after the base SetUp and before ConnectWithStatement. A statement made
    // earlier would already have got its initial state from elsewhere, and nothing would be
    // recorded.
    void SetUp() override
    {
        ExportTest::SetUp();
        Statement::SetInitialStateFactory(&CatalogRecordingState::Make);
        s_lastCall = CatalogCall();
        ConnectWithStatement();
    }

    // The ODBC prototypes take non-const text even for input. The casts are only for arguments the
    // driver reads, as the callers pass string literals.
    static SQLCHAR* Text(const char* in_text)
    {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
    }

    std::string Restrictions() const
    {
        std::string result;
        for (const std::string& value : s_lastCall.m_restrictions)
        {
            // An empty result marks the first value. That works because Describe returns at least
            // one character, so even a leading empty string gets its comma: "'',NULL".
            result += (result.empty() ? "" : ",") + value;
        }
        return result;
    }
};
}  // namespace

// Calls go through the exported functions, and the recorded text shows both the order and the type
// of what arrives. Names differ within a row, so two swapped ones would show.
TEST_F(CatalogTasksTest, EachFunctionPassesItsArgumentsInOrder)
{
    struct Case
    {
        const char* m_name;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
        CatalogFunctionId m_id;
        const char* m_restrictions;
    };
    // The SQLColumns row passes a null pointer and an empty string, both with length 0, and
    // expects NULL for the first and '' for the second. It also gives one name by explicit length
    // instead of SQL_NTS.
    const Case cases[] = {
        {"SQLTables",
         [](SQLHSTMT s)
         {
             return SQLTables(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("t"), SQL_NTS,
                              Text("TABLE"), SQL_NTS);
         },
         CATALOG_FUNCTION_TABLES, "'c','s','t','TABLE'"},
        {"SQLColumns",
         [](SQLHSTMT s)
         { return SQLColumns(s, Text("c"), 1, Text("s%"), SQL_NTS, nullptr, 0, Text(""), 0); },
         CATALOG_FUNCTION_COLUMNS, "'c','s%',NULL,''"},
        {"SQLForeignKeys",
         [](SQLHSTMT s)
         {
             return SQLForeignKeys(s, Text("pc"), SQL_NTS, Text("ps"), SQL_NTS, Text("pt"), SQL_NTS, Text("fc"),
                                   SQL_NTS, Text("fs"), SQL_NTS, Text("ft"), SQL_NTS);
         },
         CATALOG_FUNCTION_FOREIGN_KEYS, "'pc','ps','pt','fc','fs','ft'"},
        {"SQLSpecialColumns",
         [](SQLHSTMT s)
         {
             // The numeric arguments keep their places around the names: SQL_BEST_ROWID (1) comes
             // first, SQL_SCOPE_SESSION (2) and SQL_NULLABLE (1) last, which gives u1, then the
             // names, then u2,u1.
             return SQLSpecialColumns(s, SQL_BEST_ROWID, Text("c"), SQL_NTS, Text("s"), SQL_NTS,
                                      Text("t"), SQL_NTS, SQL_SCOPE_SESSION, SQL_NULLABLE);
         },
         CATALOG_FUNCTION_SPECIAL_COLUMNS, "u1,'c','s','t',u2,u1"},
        {"SQLStatistics",
         [](SQLHSTMT s)
         {
             return SQLStatistics(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("t"), SQL_NTS,
                                  SQL_INDEX_UNIQUE, SQL_QUICK);
         },
         CATALOG_FUNCTION_STATISTICS, "'c','s','t',u0,u0"},
        {"SQLPrimaryKeys",
         [](SQLHSTMT s)
         { return SQLPrimaryKeys(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("t"), SQL_NTS); },
         CATALOG_FUNCTION_PRIMARY_KEYS, "'c','s','t'"},
        {"SQLTablePrivileges",
         [](SQLHSTMT s) {
             return SQLTablePrivileges(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("t"),
                                       SQL_NTS);
         },
         CATALOG_FUNCTION_TABLE_PRIVILEGES, "'c','s','t'"},
        {"SQLColumnPrivileges",
         [](SQLHSTMT s)
         {
             return SQLColumnPrivileges(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("t"),
                                        SQL_NTS, Text("k"), SQL_NTS);
         },
         CATALOG_FUNCTION_COLUMN_PRIVILEGES, "'c','s','t','k'"},
        {"SQLProcedures",
         [](SQLHSTMT s)
         { return SQLProcedures(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("p"), SQL_NTS); },
         CATALOG_FUNCTION_PROCEDURES, "'c','s','p'"},
        {"SQLProcedureColumns",
         [](SQLHSTMT s)
         {
             return SQLProcedureColumns(s, Text("c"), SQL_NTS, Text("s"), SQL_NTS, Text("p"),
                                        SQL_NTS, Text("k"), SQL_NTS);
         },
         CATALOG_FUNCTION_PROCEDURE_COLUMNS, "'c','s','p','k'"},
        {"SQLGetTypeInfo", [](SQLHSTMT s) { return SQLGetTypeInfo(s, SQL_ALL_TYPES); },
         CATALOG_FUNCTION_TYPE_INFO, "i0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Without this reset a call that never reached the state would be compared with the record
        // of the row before.
        s_lastCall = CatalogCall();
        EXPECT_EQ(SQL_SUCCESS, c.m_call(m_statement)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(c.m_id, s_lastCall.m_id);
        EXPECT_EQ(c.m_restrictions, Restrictions());
    }
}

TEST_F(CatalogTasksTest, WideArgumentsStopAtAnEmbeddedTerminator)
{
    SQLWCHAR table[] = {'a', 'b', 'c', 0, 'x', 'y', 0};
    SQLWCHAR schema[] = {'s', 0};
    // The table's length of 6 covers "abc", the zero and "xy", yet only 'abc' may arrive: the text
    // ends at the first zero even within an explicit length.
    ASSERT_EQ(SQL_SUCCESS,
              SQLTablesW(m_statement, nullptr, 0, schema, SQL_NTS, table, 6, nullptr, 0))
        << Diagnostics(SQL_HANDLE_STMT, m_statement);
    // Stops the test before the indexing below could run past a shorter list. The catalog at index
    // 0 isn't checked, as a null one depends on the rule tested further down.
    ASSERT_EQ(4u, s_lastCall.m_restrictions.size());
    EXPECT_EQ("'s'", s_lastCall.m_restrictions[1]);
    EXPECT_EQ("'abc'", s_lastCall.m_restrictions[2]);
    EXPECT_EQ("NULL", s_lastCall.m_restrictions[3]);
}

TEST_F(CatalogTasksTest, ANegativeLengthIsRefused)
{
    // -7 is neither a length nor SQL_NTS, which is -3, so the call must fail with HY090 before it
    // gets to the state.
    EXPECT_EQ(SQL_ERROR,
              SQLColumns(m_statement, Text("c"), -7, nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_EQ("HY090", States(SQL_HANDLE_STMT, m_statement));
    // SetUp emptied the record, so an empty list proves that the state was not called.
    EXPECT_TRUE(s_lastCall.m_restrictions.empty());
}

TEST_F(CatalogTasksTest, ANullCatalogFollowsTheMetadataIdAttribute)
{
    // The name holds both pattern wildcards, _ and %, so an escaped catalog can be told from one
    // passed on as it is.
    SQLCHAR catalog[] = "cat_1%";
    ASSERT_TRUE(
        SQL_SUCCEEDED(SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS)))
        << Diagnostics(SQL_HANDLE_DBC, m_connection);
    char supported[4] = {0};
    ASSERT_EQ(SQL_SUCCESS,
              SQLGetInfo(m_connection, SQL_CATALOG_NAME, supported, sizeof(supported), nullptr));
    char escape[4] = {0};
    ASSERT_EQ(SQL_SUCCESS,
              SQLGetInfo(m_connection, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof(escape), nullptr));
    // The expected values depend on the driver's own answers: without catalog support a null
    // catalog stays NULL throughout.
    const bool hasCatalogs = ('Y' == supported[0]);
    const std::string esc(escape);

    // Not a pattern for SQLColumns: the current catalog as it is.
    ASSERT_EQ(SQL_SUCCESS,
              SQLColumns(m_statement, nullptr, 0, nullptr, 0, Text("t"), SQL_NTS, nullptr, 0));
    EXPECT_EQ(hasCatalogs ? "'cat_1%'" : "NULL", s_lastCall.m_restrictions[0]);
    // A pattern for an ODBC 3 application's SQLTables: escaped.
    ASSERT_EQ(SQL_SUCCESS,
              SQLTables(m_statement, nullptr, 0, nullptr, 0, Text("t"), SQL_NTS, nullptr, 0));
    // With a backslash as the escape, cat_1% arrives as 'cat\_1\%', which as a pattern matches
    // only that name.
    EXPECT_EQ(hasCatalogs ? "'cat" + esc + "_1" + esc + "%'" : "NULL",
              s_lastCall.m_restrictions[0]);
    // An empty catalog is a value, not the null one.
    ASSERT_EQ(SQL_SUCCESS,
              SQLColumns(m_statement, Text(""), 0, nullptr, 0, Text("t"), SQL_NTS, nullptr, 0));
    EXPECT_EQ("''", s_lastCall.m_restrictions[0]);
    // Both catalogs of SQLForeignKeys NULL: the current one for each; one named: the other
    // stays NULL.
    ASSERT_EQ(SQL_SUCCESS, SQLForeignKeys(m_statement, nullptr, 0, nullptr, 0, Text("pt"), SQL_NTS, nullptr, 0,
                                          nullptr, 0, Text("ft"), SQL_NTS));
    EXPECT_EQ(hasCatalogs ? "'cat_1%',NULL,'pt','cat_1%',NULL,'ft'" : "NULL,NULL,'pt',NULL,NULL,'ft'", Restrictions());
    ASSERT_EQ(SQL_SUCCESS, SQLForeignKeys(m_statement, Text("p"), SQL_NTS, nullptr, 0, Text("pt"), SQL_NTS, nullptr,
                                          0, nullptr, 0, nullptr, 0));
    // The foreign-key catalog stays NULL although the driver may have a current one, because the
    // primary-key side names 'p'.
    EXPECT_EQ("'p',NULL,'pt',NULL,NULL,NULL", Restrictions());

    // From here on a null catalog is no longer replaced by the current one. The attribute stays
    // set on the statement, so these calls have to come after those that expect the replacement.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_METADATA_ID,
                                          reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0));
    ASSERT_EQ(SQL_SUCCESS,
              SQLColumns(m_statement, nullptr, 0, nullptr, 0, Text("t"), SQL_NTS, nullptr, 0));
    EXPECT_EQ("NULL", s_lastCall.m_restrictions[0]);
    ASSERT_EQ(SQL_SUCCESS, SQLForeignKeys(m_statement, nullptr, 0, nullptr, 0, Text("pt"), SQL_NTS, nullptr, 0,
                                          nullptr, 0, nullptr, 0));
    EXPECT_EQ("NULL,NULL,'pt',NULL,NULL,NULL", Restrictions());
}
