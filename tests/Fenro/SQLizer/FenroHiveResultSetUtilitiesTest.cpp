// Server type names to result columns under the driver's settings, statement classification,
// and the rebuilt column lists.

#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace
{
using Talvo::Fenro::FenroColumnNames;
using Talvo::Fenro::FenroHiveResultSetUtilities;
using Talvo::Fenro::FenroSettings;

// Converts to UTF-8 so that names with non-ASCII characters, such as the "t\xC3\xA9" table below,
// compare byte for byte with the narrow literals.
std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// The type singletons last for the whole suite, while settings and names are built anew for each
// test, so a test may change m_settings without affecting the next. Within one test the changes
// stay, which is why the table loops assign every setting they depend on for each row.
class FenroHiveResultSetUtilitiesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both singletons are installed once, before the first test runs, and are deleted after
        // the last one.
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
        Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(new Talvo::Fenro::FenroSqlTypeMetadataFactory(nullptr));
    }

    static void TearDownTestSuite()
    {
        // Removed in the reverse order of their installation.
        Talvo::Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
        Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
    }

    FenroHiveResultSetUtilitiesTest() : m_settings(&m_a, &m_b, &m_c)
    {
        // The length expected below for STRING columns and for a VARCHAR with no usable length of
        // its own.
        m_settings.m_defaultStringColumnLength = 4000;
        // At level 4 the DECIMAL parameters are honoured; the type table has one row at level 3,
        // where decimal(10,2) comes out as 38,10.
        m_settings.m_hiveTypeLevel = 4;
        // With these prefixes, a statement that opens with a comment counts as returning rows,
        // whatever follows the comment.
        m_settings.m_nonRowcountQueryPrefixes = {"--", "/*"};
    }

    Talvo::Support::CriticalSection m_a, m_b, m_c;
    // Declared after the critical sections because its constructor is handed their addresses.
    FenroSettings m_settings;
    // Filled in the order catalog, schema, table, column.
    const FenroColumnNames m_names = {"cat", "sch", "tab", "col"};
};

TEST_F(FenroHiveResultSetUtilitiesTest, StatementKeywordsDecideRowsOrRowCount)
{
    struct Case
    {
        const char* text;
        // Matters only for "SET a=1"; the plain "SET" and "SET -v" rows return results even with
        // it off.
        bool setEqualsReturnsResults;
        // True when the statement is expected to give a row count and no result rows.
        bool rowCount;
    };
    const Case cases[] = {
        {"", false, true},
        {" \t\n select 1", false, false},
        {"SeLeCt 1", false, false},
        {"DESCRIBE t", false, false},
        {"SHOWTABLES", false, false},
        {"from t select *", false, false},
        {"GET x", false, false},
        {"put x", false, false},
        {"REMOVE x", false, false},
        {"list x", false, false},
        {"WITHx", false, false},
        {"with a as (select 1) select * from a", false, false},
        {"WIT", false, true},
        {"EXPLAIN select 1", false, false},
        {"SET", false, false},
        {"SET -v", false, false},
        {"SET a=1", false, true},
        {"SET a=1", true, false},
        {"-- note\nINSERT INTO t VALUES (1)", false, false},
        {"/* note */ INSERT INTO t VALUES (1)", false, false},
        {"INSERT INTO t VALUES (1)", false, true},
        {"UPDATE t SET a = 1", false, true},
        {"sel", false, true},
        {"  ", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        m_settings.m_isSetEqualsCommandReturnsResults = c.setEqualsReturnsResults;
        EXPECT_EQ(c.rowCount, FenroHiveResultSetUtilities::HasRowCountResult(c.text, m_settings));
    }

    // Prefixes of one's own replace the defaults; an empty one matches every text.
    m_settings.m_nonRowcountQueryPrefixes = {"MERGE", "call"};
    // Case is ignored on both sides: the prefix "MERGE" matches lower-case text here, and the
    // prefix "call" matches upper-case text in the next check.
    EXPECT_FALSE(FenroHiveResultSetUtilities::HasRowCountResult("merge into t using s", m_settings));
    EXPECT_FALSE(FenroHiveResultSetUtilities::HasRowCountResult(" CALL p()", m_settings));
    // Without the "--" prefix the comment is not skipped to find the select behind it, so the text
    // matches no keyword and is taken to give a row count.
    EXPECT_TRUE(FenroHiveResultSetUtilities::HasRowCountResult("-- note\nselect 1", m_settings));
    m_settings.m_nonRowcountQueryPrefixes = {""};
    EXPECT_FALSE(FenroHiveResultSetUtilities::HasRowCountResult("INSERT INTO t VALUES (1)", m_settings));
}

TEST_F(FenroHiveResultSetUtilitiesTest, ServerTypesBecomeColumns)
{
    struct Case
    {
        const char* typeName;
        // Only DECIMAL has a row below the fixture's level of 4.
        int hiveLevel;
        // Turns SQL_CHAR and SQL_VARCHAR into their wide forms; the type name stays the same, as
        // in "VARCHAR" for SQL_WVARCHAR.
        bool unicode;
        // Version 2 expects the older SQL_DATE and SQL_TIMESTAMP codes, version 3 the SQL_TYPE_
        // ones.
        int odbcVersion;
        // When false, "void" becomes an ordinary STRING column of the default length instead of
        // VOID.
        bool extendedProtocol;
        // When false, "timestamp_ntz" is reported as STRING, in the wide form if unicode is set.
        bool ntz;
        int sqlType;
        // Signed so that it can hold the -1 mark; it is cast to unsigned only once that mark has
        // been ruled out.
        long long length;   // -1: not checked
        int precision;      // -1: not checked
        int scale;          // -1: not checked
        const char* name;
    };
    // Unusable parameters fall back instead of failing. A VARCHAR length that is missing, 0 or
    // negative becomes 4000, and a CHAR length that is missing, 0 or not a number becomes 255. A
    // DECIMAL with no scale, or with precision 0 or 39, becomes 38,10, so decimal(10) loses its
    // 10. If the precision is good but the scale is not, the precision is kept and the scale
    // equals it: decimal(5,x) gives 5,5 and decimal(10,11) gives 10,10. Nested types and "null"
    // become STRING.
    const Case cases[] = {
        {"varchar(20)", 4, false, 3, true, true, SQL_VARCHAR, 20, -1, -1, "VARCHAR"},
        {"VARCHAR", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "VARCHAR"},
        {"varchar(0)", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "VARCHAR"},
        {"varchar(-5)", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "VARCHAR"},
        {"varchar(20)", 4, true, 3, true, true, SQL_WVARCHAR, 20, -1, -1, "VARCHAR"},
        {"char(10)", 4, false, 3, true, true, SQL_CHAR, 10, -1, -1, "CHAR"},
        {"char", 4, false, 3, true, true, SQL_CHAR, 255, -1, -1, "CHAR"},
        {"char(x)", 4, false, 3, true, true, SQL_CHAR, 255, -1, -1, "CHAR"},
        {"char(0)", 4, false, 3, true, true, SQL_CHAR, 255, -1, -1, "CHAR"},
        {"char(10)", 4, true, 3, true, true, SQL_WCHAR, 10, -1, -1, "CHAR"},
        {"decimal(10,2)", 4, false, 3, true, true, SQL_DECIMAL, -1, 10, 2, "DECIMAL"},
        {"decimal(10)", 4, false, 3, true, true, SQL_DECIMAL, -1, 38, 10, "DECIMAL"},
        {"decimal", 4, false, 3, true, true, SQL_DECIMAL, -1, 38, 10, "DECIMAL"},
        {"decimal(10,x)", 4, false, 3, true, true, SQL_DECIMAL, -1, 10, 10, "DECIMAL"},
        {"decimal(5,x)", 4, false, 3, true, true, SQL_DECIMAL, -1, 5, 5, "DECIMAL"},
        {"decimal(0,0)", 4, false, 3, true, true, SQL_DECIMAL, -1, 38, 10, "DECIMAL"},
        {"decimal(39,2)", 4, false, 3, true, true, SQL_DECIMAL, -1, 38, 10, "DECIMAL"},
        {"decimal(10,11)", 4, false, 3, true, true, SQL_DECIMAL, -1, 10, 10, "DECIMAL"},
        {"decimal(10,-1)", 4, false, 3, true, true, SQL_DECIMAL, -1, 10, 10, "DECIMAL"},
        {"decimal(10,2)", 3, false, 3, true, true, SQL_DECIMAL, -1, 38, 10, "DECIMAL"},
        {"string", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"array<int>", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"map<string,int>", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"string", 4, true, 3, true, true, SQL_WVARCHAR, 4000, -1, -1, "STRING"},
        {"boolean", 4, false, 3, true, true, SQL_BIT, -1, -1, -1, "BOOLEAN"},
        {"tinyint", 4, false, 3, true, true, SQL_TINYINT, -1, -1, -1, "TINYINT"},
        {"smallint", 4, false, 3, true, true, SQL_SMALLINT, -1, -1, -1, "SMALLINT"},
        {"INT", 4, false, 3, true, true, SQL_INTEGER, -1, -1, -1, "INT"},
        {"bigint", 4, false, 3, true, true, SQL_BIGINT, -1, -1, -1, "BIGINT"},
        {"float", 4, false, 3, true, true, SQL_REAL, -1, 7, -1, "FLOAT"},
        {"double", 4, false, 3, true, true, SQL_DOUBLE, -1, 15, -1, "DOUBLE"},
        {"binary", 4, false, 3, true, true, SQL_VARBINARY, 32767, -1, -1, "BINARY"},
        {"date", 4, false, 3, true, true, SQL_TYPE_DATE, -1, -1, -1, "DATE"},
        {"date", 4, false, 2, true, true, SQL_DATE, -1, -1, -1, "DATE"},
        {"timestamp", 4, false, 3, true, true, SQL_TYPE_TIMESTAMP, -1, -1, -1, "TIMESTAMP"},
        {"timestamp", 4, false, 2, true, true, SQL_TIMESTAMP, -1, -1, -1, "TIMESTAMP"},
        {"timestamp_ntz", 4, false, 3, true, true, SQL_TYPE_TIMESTAMP, -1, -1, -1, "TIMESTAMP_NTZ"},
        {"timestamp_ntz", 4, false, 3, true, false, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"timestamp_ntz", 4, true, 3, true, false, SQL_WVARCHAR, 4000, -1, -1, "STRING"},
        {"void", 4, false, 3, true, true, SQL_VARCHAR, -1, 0, 0, "VOID"},
        {"void", 4, false, 3, false, true, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"null", 4, false, 3, true, true, SQL_VARCHAR, 4000, -1, -1, "STRING"},
        {"interval_day_time", 4, false, 3, true, true, SQL_INTERVAL_DAY_TO_SECOND, 9, 9, -1, "INTERVAL_DAY_TIME_TYPE"},
        {"INTERVAL_YEAR_MONTH", 4, false, 3, true, true, SQL_INTERVAL_YEAR_TO_MONTH, 9, 9, -1, "INTERVAL_YEAR_MONTH_TYPE"},
    };
    for (const Case& c : cases)
    {
        // Names the settings as well as the type, since several rows share a type name and differ
        // only in one setting.
        SCOPED_TRACE(std::string(c.typeName) + " level " + std::to_string(c.hiveLevel) + (c.unicode ? " unicode" : "") +
                     " odbc " + std::to_string(c.odbcVersion) + (c.extendedProtocol ? "" : " old protocol") +
                     (c.ntz ? "" : " ntz as string"));
        // All five settings are assigned for every row, as a value left from the row before would
        // otherwise decide this one.
        m_settings.m_hiveTypeLevel = c.hiveLevel;
        m_settings.m_useUnicodeSqlCharacterTypes = c.unicode;
        m_settings.m_odbcVersion = c.odbcVersion;
        m_settings.m_isExtendedProtocolServer = c.extendedProtocol;
        m_settings.m_isTimestampNtzSupported = c.ntz;
        FenroHiveResultSetUtilities::ColumnPtr column =
            FenroHiveResultSetUtilities::CreateSelectColumn(m_names, c.typeName, nullptr, m_settings);
        // Refers to metadata held by the column, so column has to outlive the checks below.
        const Talvo::Support::SqlTypeMetadata& metadata = *column->GetMetadata();
        EXPECT_EQ(c.sqlType, metadata.GetSqlType());
        if (-1 != c.length)
        {
            EXPECT_EQ(static_cast<talvo_uint64>(c.length), metadata.GetLength());
        }
        // Zero is a real expectation here, as in the VOID row with precision 0 and scale 0; only
        // -1 skips the check.
        if (-1 != c.precision)
        {
            EXPECT_EQ(c.precision, metadata.GetPrecision());
        }
        if (-1 != c.scale)
        {
            EXPECT_EQ(c.scale, metadata.GetScale());
        }
        EXPECT_EQ(c.name, Narrow(metadata.GetTypeName()));
        EXPECT_EQ(c.name, Narrow(metadata.GetLocalTypeName()));
        if ((SQL_TINYINT == c.sqlType) || (SQL_SMALLINT == c.sqlType) || (SQL_INTEGER == c.sqlType) ||
            (SQL_BIGINT == c.sqlType))
        {
            // The server's TINYINT is signed like the rest.
            EXPECT_FALSE(metadata.IsUnsigned());
        }
    }
}

// Neither type name states a precision, so the nines come from the driver's own choice for these
// types.
TEST_F(FenroHiveResultSetUtilitiesTest, IntervalsCarryNineDigitsOfEachPrecision)
{
    // The column size is the length of the widest value, as SQLDescribeCol reports it.
    const std::pair<const char*, std::string> cases[] = {{"interval_day_time", "-999999999 23:59:59.999999999"},
                                                         {"interval_year_month", "-999999999-11"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        FenroHiveResultSetUtilities::ColumnPtr column =
            FenroHiveResultSetUtilities::CreateSelectColumn(m_names, c.first, nullptr, m_settings);
        EXPECT_EQ(9, column->GetMetadata()->GetIntervalPrecision());
        EXPECT_EQ(9, column->GetMetadata()->GetPrecision());
        // The sample text has a minus sign that the column size does not count: the day-time text
        // has 29 characters and gives 28, the year-month text has 13 and gives 12.
        EXPECT_EQ(c.second.size() - 1, column->GetMetadata()->GetColumnSize());
    }
}

// Checks a text column in full, then only the two attributes in which a number differs from it.
TEST_F(FenroHiveResultSetUtilitiesTest, BasicColumnInformation)
{
    m_settings.m_updatableColumns = false;
    FenroHiveResultSetUtilities::ColumnPtr text =
        FenroHiveResultSetUtilities::CreateSelectColumn(m_names, "string", nullptr, m_settings);
    const Talvo::DSI::DSIColumnMetadata& column = *text->GetColumnMetadata();
    // Label and name both come from the column name; no separate label is passed in.
    EXPECT_EQ("col", Narrow(column.m_label));
    EXPECT_EQ("col", Narrow(column.m_name));
    EXPECT_EQ("tab", Narrow(column.m_tableName));
    EXPECT_EQ("sch", Narrow(column.m_schemaName));
    EXPECT_EQ("cat", Narrow(column.m_catalogName));
    EXPECT_EQ(Talvo::DSI::DSI_NULLABLE, column.m_nullable);
    EXPECT_EQ(SQL_SEARCHABLE, column.m_searchable);
    EXPECT_TRUE(column.m_caseSensitive);
    // Follows from m_updatableColumns being off; 0 is ODBC's SQL_ATTR_READONLY.
    EXPECT_EQ(0, column.m_updatable);
    EXPECT_EQ(2, column.m_collatingCoercibility);
    EXPECT_TRUE(column.m_sortable);
    EXPECT_FALSE(column.m_unnamed);

    FenroHiveResultSetUtilities::ColumnPtr number =
        FenroHiveResultSetUtilities::CreateSelectColumn(m_names, "int", nullptr, m_settings);
    // Text can be used with every predicate, LIKE included, which is SQL_SEARCHABLE;
    // SQL_PRED_BASIC leaves LIKE out.
    EXPECT_EQ(SQL_PRED_BASIC, number->GetColumnMetadata()->m_searchable);
    EXPECT_FALSE(number->GetColumnMetadata()->m_caseSensitive);
}

// Columns made one after another, as a result's are, each keep the names they were made with,
// whether the names repeat the last column's or not.
TEST_F(FenroHiveResultSetUtilitiesTest, SuccessiveColumnsKeepTheirOwnNames)
{
    // Neighbouring rows cover the ways names can change: b repeats all of a's qualifiers, c
    // changes only the schema, d empties all three, e has a non-ASCII table, f returns to the
    // first set, and g empties catalog and table but keeps a schema.
    const FenroColumnNames rows[] = {
        {"cat", "sch", "tab", "a"},
        {"cat", "sch", "tab", "b"},
        {"cat", "other", "tab", "c"},
        {"", "", "", "d"},
        {"cat", "sch", "t\xC3\xA9", "e"},
        {"cat", "sch", "tab", "f"},
        {"", "sch", "", "g"},
    };
    const char* const types[] = {"string", "int", "double"};
    // Every column is kept until all are made, so the checks would also catch a later column
    // altering the names of an earlier one.
    std::vector<FenroHiveResultSetUtilities::ColumnPtr> columns;
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        // The types repeat every three rows, so row 3 is a string again and the names are tried
        // with different kinds of column.
        columns.push_back(FenroHiveResultSetUtilities::CreateSelectColumn(rows[i], types[i % 3], nullptr, m_settings));
    }
    // An eighth column, made through the interval function with the names of rows[2], shows that
    // this path keeps names too.
    columns.push_back(FenroHiveResultSetUtilities::CreateResultSetIntervalColumn(rows[2], SQL_INTERVAL_DAY, m_settings));
    for (size_t i = 0; i < columns.size(); ++i)
    {
        // The extra column has index 7, past the seven rows, and is mapped back to rows[2].
        const FenroColumnNames& names = rows[(i < sizeof(rows) / sizeof(rows[0])) ? i : 2];
        SCOPED_TRACE(names.m_name);
        const Talvo::DSI::DSIColumnMetadata& column = *columns[i]->GetColumnMetadata();
        EXPECT_EQ(names.m_catalog, Narrow(column.m_catalogName));
        EXPECT_EQ(names.m_schema, Narrow(column.m_schemaName));
        EXPECT_EQ(names.m_table, Narrow(column.m_tableName));
        EXPECT_EQ(names.m_name, Narrow(column.m_name));
        // An empty table name, as in rows d and g, must be an empty string and not a null one.
        EXPECT_FALSE(column.m_tableName.IsNull());
    }
}

// Builds a source list with single-field intervals and two plain types, rebuilds it, and checks
// that order, names and type details come through while the intervals are widened.
TEST_F(FenroHiveResultSetUtilitiesTest, RebuiltColumnsNormaliseIntervalsAndKeepNames)
{
    Talvo::DSI::DSIResultSetColumns source;
    // Detach makes the ColumnPtr give up the column, so that it is not freed here while source
    // still holds it.
    source.AddColumn(FenroHiveResultSetUtilities::CreateResultSetIntervalColumn(m_names, SQL_INTERVAL_DAY, m_settings).Detach());
    source.AddColumn(FenroHiveResultSetUtilities::CreateResultSetIntervalColumn(m_names, SQL_INTERVAL_MONTH, m_settings).Detach());
    source.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn(m_names, "float", nullptr, m_settings).Detach());
    source.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn(m_names, "timestamp_ntz", nullptr, m_settings).Detach());
    // Changed only after the source columns exist, so it can reach the rebuilt ones only through
    // the settings passed to CreateResultSetColumns.
    m_settings.m_updatableColumns = false;

    Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> rebuilt =
        FenroHiveResultSetUtilities::CreateResultSetColumns(source, m_settings, nullptr, false, nullptr);
    // Has to be an ASSERT, because the lines below read columns 0 to 3 without checking that they
    // exist.
    ASSERT_EQ(4, rebuilt->GetColumnCount());
    // A DAY interval becomes DAY TO SECOND with both precisions at 9, and the MONTH one below
    // becomes YEAR TO MONTH, the same two types the server's own interval names map to.
    EXPECT_EQ(SQL_INTERVAL_DAY_TO_SECOND, rebuilt->GetColumn(0)->GetMetadata()->GetSqlType());
    EXPECT_EQ(9, rebuilt->GetColumn(0)->GetMetadata()->GetIntervalPrecision());
    EXPECT_EQ(9, rebuilt->GetColumn(0)->GetMetadata()->GetPrecision());
    EXPECT_EQ(SQL_INTERVAL_YEAR_TO_MONTH, rebuilt->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ("INTERVAL_YEAR_MONTH_TYPE", Narrow(rebuilt->GetColumn(1)->GetMetadata()->GetTypeName()));
    // FLOAT keeps the precision of 7 that CreateSelectColumn gave it.
    EXPECT_EQ(7, rebuilt->GetColumn(2)->GetMetadata()->GetPrecision());
    EXPECT_EQ("TIMESTAMP_NTZ", Narrow(rebuilt->GetColumn(3)->GetMetadata()->GetTypeName()));
    for (talvo_uint16 i = 0; i < 4; ++i)
    {
        EXPECT_EQ("col", Narrow(rebuilt->GetColumn(i)->GetColumnMetadata()->m_name));
        EXPECT_EQ("tab", Narrow(rebuilt->GetColumn(i)->GetColumnMetadata()->m_tableName));
        EXPECT_EQ(0, rebuilt->GetColumn(i)->GetColumnMetadata()->m_updatable);
    }
}

// The prefix is dropped only when it is complete with its dot, in any case; a leading space goes
// with it, so " limit_zero.b" becomes "b". "LIMIT_ZER" and the qualifier in "t.a" stay as they
// are, and a name that is nothing but the prefix ends up empty.
TEST_F(FenroHiveResultSetUtilitiesTest, LimitZeroPrefixIsDropped)
{
    struct Case
    {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"LIMIT_ZERO.a", "a"},
        {" limit_zero.b", "b"},
        {"Limit_Zero.c", "c"},
        {"LIMIT_ZER", "LIMIT_ZER"},
        {"t.a", "t.a"},
        {"", ""},
        {"LIMIT_ZERO.", ""},
    };
    for (const Case& c : cases)
    {
        // The function edits the string in place, so each literal is copied into a string first
        // and c.before still holds the input for the failure message.
        std::string name = c.before;
        FenroHiveResultSetUtilities::RectifyLimitZeroResultSetColumnName(name);
        EXPECT_EQ(c.after, name) << c.before;
    }
}
}
