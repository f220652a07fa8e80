// The SQL-92 generator: its texts for each construct, its refusals, the whole parser corpus
// printed and read back, and its depth limit on a small stack; the shared keyword strings.

#include "ParseNodePool.h"
#include "ParserCorpus.h"
#include "ParserTestConnection.h"
#include "ParserTestText.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/PSSql92Generator.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sql92GeneratorTest
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using namespace TalvoTest;

std::string Utf8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

struct KeywordRow
{
    const char* name;
    const talvo_wstring& (*get)();
    const char* text;
};

const KeywordRow KEYWORDS[] = {
    {"PS_SELECT_STR", &PS_SELECT_STR, "SELECT"},
    {"PS_TOP_STR", &PS_TOP_STR, "TOP"},
    {"PS_LIMIT_STR", &PS_LIMIT_STR, "LIMIT"},
    {"PS_PERCENT_STR", &PS_PERCENT_STR, "PERCENT"},
    {"PS_FROM_STR", &PS_FROM_STR, "FROM"},
    {"PS_WHERE_STR", &PS_WHERE_STR, "WHERE"},
    {"PS_ORDERBY_STR", &PS_ORDERBY_STR, "ORDER BY"},
    {"PS_GROUPBY_STR", &PS_GROUPBY_STR, "GROUP BY"},
    {"PS_HAVING_STR", &PS_HAVING_STR, "HAVING"},
    {"PS_AS_STR", &PS_AS_STR, "AS"},
    {"PS_STAR_STR", &PS_STAR_STR, "*"},
    {"PS_RECURSIVE_STR", &PS_RECURSIVE_STR, "RECURSIVE"},
    {"PS_WITH_STR", &PS_WITH_STR, "WITH"},
    {"PS_SEARCH_STR", &PS_SEARCH_STR, "SEARCH"},
    {"PS_BY_STR", &PS_BY_STR, "BY"},
    {"PS_SET_STR", &PS_SET_STR, "SET"},
    {"PS_CYCLE_STR", &PS_CYCLE_STR, "CYCLE"},
    {"PS_USING_STR", &PS_USING_STR, "USING"},
    {"PS_EXCEPT_STR", &PS_EXCEPT_STR, "EXCEPT"},
    {"PS_EXCEPTALL_STR", &PS_EXCEPTALL_STR, "EXCEPT ALL"},
    {"PS_INTERSECT_STR", &PS_INTERSECT_STR, "INTERSECT"},
    {"PS_INTERSECTALL_STR", &PS_INTERSECTALL_STR, "INTERSECT ALL"},
    {"PS_UNION_STR", &PS_UNION_STR, "UNION"},
    {"PS_UNIONALL_STR", &PS_UNIONALL_STR, "UNION ALL"},
    {"PS_CROSSJOIN_STR", &PS_CROSSJOIN_STR, "CROSS JOIN"},
    {"PS_FULLOUTERJOIN_STR", &PS_FULLOUTERJOIN_STR, "FULL OUTER JOIN"},
    {"PS_INNERJOIN_STR", &PS_INNERJOIN_STR, "INNER JOIN"},
    {"PS_LEFTOUTERJOIN_STR", &PS_LEFTOUTERJOIN_STR, "LEFT OUTER JOIN"},
    {"PS_ON_STR", &PS_ON_STR, "ON"},
    {"PS_OUTERJOINVT_STR", &PS_OUTERJOINVT_STR, "OJ"},
    {"PS_RIGHTOUTERJOIN_STR", &PS_RIGHTOUTERJOIN_STR, "RIGHT OUTER JOIN"},
    {"PS_DATELITERAL_STR", &PS_DATELITERAL_STR, "d"},
    {"PS_GUIDLITERAL_STR", &PS_GUIDLITERAL_STR, "guid"},
    {"PS_TIMELITERAL_STR", &PS_TIMELITERAL_STR, "t"},
    {"PS_TIMESTAMPLITERAL_STR", &PS_TIMESTAMPLITERAL_STR, "ts"},
    {"PS_COMMA_STR", &PS_COMMA_STR, ","},
    {"PS_PARAMETER_STR", &PS_PARAMETER_STR, "?"},
    {"PS_PERIOD_STR", &PS_PERIOD_STR, "."},
    {"PS_LBRACE_STR", &PS_LBRACE_STR, "{"},
    {"PS_RBRACE_STR", &PS_RBRACE_STR, "}"},
    {"PS_LPAREN_STR", &PS_LPAREN_STR, "("},
    {"PS_RPAREN_STR", &PS_RPAREN_STR, ")"},
    {"PS_SINGLEQUOTE_STR", &PS_SINGLEQUOTE_STR, "'"},
    {"PS_TWO_SINGLEQUOTE_STR", &PS_TWO_SINGLEQUOTE_STR, "''"},
    {"PS_DOUBLEQUOTE_STR", &PS_DOUBLEQUOTE_STR, "\""},
    {"PS_TWO_DOUBLEQUOTES_STR", &PS_TWO_DOUBLEQUOTES_STR, "\"\""},
    {"PS_SPACE_STR", &PS_SPACE_STR, " "},
    {"PS_CASE_STR", &PS_CASE_STR, "CASE"},
    {"PS_END_STR", &PS_END_STR, "END"},
    {"PS_WHEN_STR", &PS_WHEN_STR, "WHEN"},
    {"PS_THEN_STR", &PS_THEN_STR, "THEN"},
    {"PS_NULLIF_STR", &PS_NULLIF_STR, "NULLIF"},
    {"PS_COALESCE_STR", &PS_COALESCE_STR, "COALESCE"},
    {"PS_COUNT_STR", &PS_COUNT_STR, "COUNT"},
    {"PS_AVG_STR", &PS_AVG_STR, "AVG"},
    {"PS_MIN_STR", &PS_MIN_STR, "MIN"},
    {"PS_MAX_STR", &PS_MAX_STR, "MAX"},
    {"PS_SUM_STR", &PS_SUM_STR, "SUM"},
    {"PS_STDDEV_STR", &PS_STDDEV_STR, "STDDEV"},
    {"PS_STDDEV_POP_STR", &PS_STDDEV_POP_STR, "STDDEV_POP"},
    {"PS_VARIANCE_STR", &PS_VARIANCE_STR, "VAR"},
    {"PS_VARIANCE_POP_STR", &PS_VARIANCE_POP_STR, "VAR_POP"},
    {"PS_CUSTOM_AGGR_STR", &PS_CUSTOM_AGGR_STR, "CUSTOM_AGGR"},
    {"PS_AND_STR", &PS_AND_STR, "AND"},
    {"PS_OR_STR", &PS_OR_STR, "OR"},
    {"PS_CONCAT_STR", &PS_CONCAT_STR, "+"},
    {"PS_DIVIDE_STR", &PS_DIVIDE_STR, "/"},
    {"PS_EQUALS_STR", &PS_EQUALS_STR, "="},
    {"PS_GREATERTHAN_STR", &PS_GREATERTHAN_STR, ">"},
    {"PS_GREATERTHANOREQUALS_STR", &PS_GREATERTHANOREQUALS_STR, ">="},
    {"PS_LESSTHAN_STR", &PS_LESSTHAN_STR, "<"},
    {"PS_LESSTHANOREQUALS_STR", &PS_LESSTHANOREQUALS_STR, "<="},
    {"PS_MINUS_STR", &PS_MINUS_STR, "-"},
    {"PS_MULTIPLY_STR", &PS_MULTIPLY_STR, "*"},
    {"PS_NOTEQUALS_STR", &PS_NOTEQUALS_STR, "!="},
    {"PS_PLUS_STR", &PS_PLUS_STR, "+"},
    {"PS_BETWEEN_STR", &PS_BETWEEN_STR, "BETWEEN"},
    {"PS_ESCAPE_STR", &PS_ESCAPE_STR, "ESCAPE"},
    {"PS_EXISTS_STR", &PS_EXISTS_STR, "EXISTS"},
    {"PS_IN_STR", &PS_IN_STR, "IN"},
    {"PS_IS_STR", &PS_IS_STR, "IS"},
    {"PS_LIKE_STR", &PS_LIKE_STR, "LIKE"},
    {"PS_NOT_STR", &PS_NOT_STR, "NOT"},
    {"PS_NOTNULL_STR", &PS_NOTNULL_STR, "NOT NULL"},
    {"PS_NULL_STR", &PS_NULL_STR, "NULL"},
    {"PS_ALL_STR", &PS_ALL_STR, "ALL"},
    {"PS_ANY_STR", &PS_ANY_STR, "ANY"},
    {"PS_ASC_STR", &PS_ASC_STR, "ASC"},
    {"PS_BREADTH_FIRST_STR", &PS_BREADTH_FIRST_STR, "BREADTH FIRST"},
    {"PS_DEFAULT_STR", &PS_DEFAULT_STR, "DEFAULT"},
    {"PS_DEPTH_FIRST_STR", &PS_DEPTH_FIRST_STR, "DEPTH FIRST"},
    {"PS_DESC_STR", &PS_DESC_STR, "DESC"},
    {"PS_DISTINCT_STR", &PS_DISTINCT_STR, "DISTINCT"},
    {"PS_EXCLUDE_STR", &PS_EXCLUDE_STR, "EXCLUDE"},
    {"PS_INCLUDE_STR", &PS_INCLUDE_STR, "INCLUDE"},
    {"PS_PRIMARY_KEY_STR", &PS_PRIMARY_KEY_STR, "PRIMARY KEY"},
    {"PS_PROCEDURECALL_STR", &PS_PROCEDURECALL_STR, "CALL"},
    {"PS_RETURNVAL_STR", &PS_RETURNVAL_STR, "? = "},
    {"PS_FN_STR", &PS_FN_STR, "FN"},
    {"PS_SF_CAST_STR", &PS_SF_CAST_STR, "CAST"},
    {"PS_SF_CAST_FORMAT_STR", &PS_SF_CAST_FORMAT_STR, "FORMAT"},
    {"PS_SF_CONCAT_STR", &PS_SF_CONCAT_STR, "CONCAT"},
    {"PS_SF_CONVERT_STR", &PS_SF_CONVERT_STR, "CONVERT"},
    {"PS_SF_CURRENTDATE_STR", &PS_SF_CURRENTDATE_STR, "CURRENT_DATE"},
    {"PS_SF_CURRENTTIME_STR", &PS_SF_CURRENTTIME_STR, "CURRENT_TIME"},
    {"PS_SF_CURRENTTIMESTAMP_STR", &PS_SF_CURRENTTIMESTAMP_STR, "CURRENT_TIMESTAMP"},
    {"PS_SF_CURTIME_STR", &PS_SF_CURTIME_STR, "CURTIME"},
    {"PS_SF_DAYNAME_STR", &PS_SF_DAYNAME_STR, "DAYNAME"},
    {"PS_SF_DAYOFMONTH_STR", &PS_SF_DAYOFMONTH_STR, "DAYOFMONTH"},
    {"PS_SF_DAYOFWEEK_STR", &PS_SF_DAYOFWEEK_STR, "DAYOFWEEK"},
    {"PS_SF_DAYOFYEAR_STR", &PS_SF_DAYOFYEAR_STR, "DAYOFYEAR"},
    {"PS_SF_EXTRACT_STR", &PS_SF_EXTRACT_STR, "EXTRACT"},
    {"PS_SF_HOUR_STR", &PS_SF_HOUR_STR, "HOUR"},
    {"PS_SF_LCASE_STR", &PS_SF_LCASE_STR, "LCASE"},
    {"PS_SF_LENGTH_STR", &PS_SF_LENGTH_STR, "LENGTH"},
    {"PS_SF_LOCATE_STR", &PS_SF_LOCATE_STR, "LOCATE"},
    {"PS_SF_LOWER_STR", &PS_SF_LOWER_STR, "LOWER"},
    {"PS_SF_MINUTE_STR", &PS_SF_MINUTE_STR, "MINUTE"},
    {"PS_SF_MOD_STR", &PS_SF_MOD_STR, "MOD"},
    {"PS_SF_MONTHNAME_STR", &PS_SF_MONTHNAME_STR, "MONTHNAME"},
    {"PS_SF_NOW_STR", &PS_SF_NOW_STR, "NOW"},
    {"PS_SF_QUARTER_STR", &PS_SF_QUARTER_STR, "QUARTER"},
    {"PS_SF_SECOND_STR", &PS_SF_SECOND_STR, "SECOND"},
    {"PS_SF_TRUNCATE_STR", &PS_SF_TRUNCATE_STR, "TRUNCATE"},
    {"PS_SF_UCASE_STR", &PS_SF_UCASE_STR, "UCASE"},
    {"PS_SF_UPPER_STR", &PS_SF_UPPER_STR, "UPPER"},
    {"PS_SF_WEEK_STR", &PS_SF_WEEK_STR, "WEEK"},
    {"PS_CREATEINDEX_STR", &PS_CREATEINDEX_STR, "CREATE INDEX"},
    {"PS_CREATETABLE_STR", &PS_CREATETABLE_STR, "CREATE TABLE"},
    {"PS_CREATETABLEASSELECT_STR", &PS_CREATETABLEASSELECT_STR, "CREATE TABLE AS SELECT"},
    {"PS_CREATEVIEW_STR", &PS_CREATEVIEW_STR, "CREATE VIEW"},
    {"PS_DELETE_STR", &PS_DELETE_STR, "DELETE"},
    {"PS_DROPINDEX_STR", &PS_DROPINDEX_STR, "DROP INDEX"},
    {"PS_DROPTABLE_STR", &PS_DROPTABLE_STR, "DROP TABLE"},
    {"PS_DROPVIEW_STR", &PS_DROPVIEW_STR, "DROP VIEW"},
    {"PS_UNIQUE_STR", &PS_UNIQUE_STR, "UNIQUE"},
    {"PS_RETURN_STR", &PS_RETURN_STR, "RETURN"},
    {"PS_GRANT_STR", &PS_GRANT_STR, "GRANT"},
    {"PS_INSERT_STR", &PS_INSERT_STR, "INSERT"},
    {"PS_MERGE_STR", &PS_MERGE_STR, "MERGE"},
    {"PS_REVOKE_STR", &PS_REVOKE_STR, "REVOKE"},
    {"PS_SETCATALOG_STR", &PS_SETCATALOG_STR, "SET CATALOG"},
    {"PS_SETSCHEMA_STR", &PS_SETSCHEMA_STR, "SET SCHEMA"},
    {"PS_TABLEVALUELIST_STR", &PS_TABLEVALUELIST_STR, "VALUES"},
    {"PS_UPDATE_STR", &PS_UPDATE_STR, "UPDATE"},
    {"PS_ELSE_STR", &PS_ELSE_STR, "ELSE"},
    {"PS_IF_STR", &PS_IF_STR, "IF"},
    {"PS_PRIVILEGES_STR", &PS_PRIVILEGES_STR, "ALL PRIVILEGES"},
    {"PS_EMPTY_STR", &PS_EMPTY_STR, ""},
    {"PS_YEAR_STR", &PS_YEAR_STR, "YEAR"},
    {"PS_MONTH_STR", &PS_MONTH_STR, "MONTH"},
    {"PS_DAY_STR", &PS_DAY_STR, "DAY"},
    {"PS_HOUR_STR", &PS_HOUR_STR, "HOUR"},
    {"PS_MINUTE_STR", &PS_MINUTE_STR, "MINUTE"},
    {"PS_SECOND_STR", &PS_SECOND_STR, "SECOND"},
    {"PS_TO_STR", &PS_TO_STR, "TO"},
    {"PS_CHAR_STR", &PS_CHAR_STR, "char"},
    {"PS_VARCHAR_STR", &PS_VARCHAR_STR, "varchar"},
    {"PS_LONGVARCHAR_STR", &PS_LONGVARCHAR_STR, "text"},
    {"PS_WCHAR_STR", &PS_WCHAR_STR, "nchar"},
    {"PS_WVARCHAR_STR", &PS_WVARCHAR_STR, "nvarchar"},
    {"PS_WLONGVARCHAR_STR", &PS_WLONGVARCHAR_STR, "ntext"},
    {"PS_BINARY_STR", &PS_BINARY_STR, "binary"},
    {"PS_VARBINARY_STR", &PS_VARBINARY_STR, "varbinary"},
    {"PS_LONGVARBINARY_STR", &PS_LONGVARBINARY_STR, "image"},
    {"PS_BIT_STR", &PS_BIT_STR, "bit"},
    {"PS_DECIMAL_STR", &PS_DECIMAL_STR, "decimal"},
    {"PS_FLOAT_STR", &PS_FLOAT_STR, "float"},
    {"PS_GUID_STR", &PS_GUID_STR, "guid"},
    {"PS_BIGINT_STR", &PS_BIGINT_STR, "bigint"},
    {"PS_INTEGER_STR", &PS_INTEGER_STR, "int"},
    {"PS_REAL_STR", &PS_REAL_STR, "real"},
    {"PS_SMALLINT_STR", &PS_SMALLINT_STR, "smallint"},
    {"PS_TINYINT_STR", &PS_TINYINT_STR, "tinyint"},
    {"PS_DATE_STR", &PS_DATE_STR, "date"},
    {"PS_TIME_STR", &PS_TIME_STR, "time"},
    {"PS_TIMESTAMP_STR", &PS_TIMESTAMP_STR, "timestamp"},
};

TEST(PSSqlSyntaxTest, EachStringHasItsText)
{
    ASSERT_EQ(177u, sizeof(KEYWORDS) / sizeof(KEYWORDS[0]));
    ASSERT_EQ(177u, PS_SQL_SYNTAX_STRING_COUNT);
    for (const KeywordRow& row : KEYWORDS)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.text, Utf8(row.get()));
        // One object for the library's life: the node-type table keeps pointers to them.
        EXPECT_EQ(&row.get(), &row.get());
    }
}

TEST(PSSqlSyntaxTest, NodeTextsAreTheSharedStrings)
{
    EXPECT_EQ(&PS_RIGHTOUTERJOIN_STR(), &PSGetNonTerminalSqlString(PS_NT_RIGHT_OUTER_JOIN));
    EXPECT_EQ(&PS_CONCAT_STR(), &PSGetNonTerminalSqlString(PS_NT_CONCAT_SIGN));
    EXPECT_EQ(&PS_RETURNVAL_STR(), PSGetFlagText(PS_FLAG_RETURNVAL));
    EXPECT_EQ(nullptr, PSGetFlagText(PS_FLAG_CASCADE));
    EXPECT_EQ("USER", Utf8(*PSGetFlagText(PS_FLAG_USER)));
}

std::string Refusal(const std::function<void()>& in_call);

class Parsed
{
public:
    explicit Parsed(const std::string& in_sql)
    {
        ParserTestConnection connection;
        m_root.reset(PSParser::Parse(&connection, ParserWide(in_sql), false));
    }

    PSRootParseNode* Root() const { return m_root.get(); }

    PSParseNode* At(const std::vector<size_t>& in_path) const
    {
        PSParseNode* node = m_root->GetRootNode();
        for (size_t index : in_path)
        {
            node = node->GetChild(index);
        }
        return node;
    }

private:
    std::unique_ptr<PSRootParseNode> m_root;
};

struct TextCase
{
    const char* sql;
    // Child numbers from the statement's node to the fragment; none: the whole statement.
    std::vector<size_t> path;
    bool trailingLimit;
    const char* expected;
};

const TextCase TEXT_CASES[] = {
    {"SELECT a FROM t", {}, false, "SELECT \"a\" FROM \"t\""},
    {"SELECT DISTINCT a, b AS c FROM s.t x WHERE a = 1", {}, false,
     "SELECT DISTINCT \"a\", \"b\" AS \"c\" FROM \"s\".\"t\" AS \"x\" WHERE \"a\" = 1"},
    {"SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1", {}, false,
     "SELECT \"a\" FROM \"t\" GROUP BY \"a\" HAVING COUNT(* ) > 1"},
    {"SELECT a FROM t LIMIT 5", {}, false, "SELECT TOP 5 \"a\" FROM \"t\""},
    {"SELECT a FROM t LIMIT 5", {}, true, "SELECT \"a\" FROM \"t\" LIMIT 5"},
    {"SELECT TOP 5 a FROM t", {}, true, "SELECT \"a\" FROM \"t\" LIMIT 5"},
    {"SELECT a FROM t LIMIT 2, 3", {}, false, "SELECT \"a\" FROM \"t\" LIMIT 2, 3"},
    {"SELECT a FROM t LIMIT 2, 3", {}, true, "SELECT \"a\" FROM \"t\" LIMIT 2, 3"},
    {"SELECT a FROM t ORDER BY a DESC LIMIT 3", {}, true, "SELECT \"a\" FROM \"t\" ORDER BY \"a\" DESC LIMIT 3"},
    {"SELECT a FROM t ORDER BY a DESC LIMIT 3", {}, false, "SELECT TOP 3 \"a\" FROM \"t\" ORDER BY \"a\" DESC"},
    {"SELECT a FROM t1, t2", {}, false, "SELECT \"a\" FROM \"t1\" CROSS JOIN \"t2\""},
    {"SELECT a FROM t1 CROSS JOIN t2", {}, false, "SELECT \"a\" FROM (\"t1\" CROSS JOIN \"t2\")"},
    {"SELECT a FROM t1 LEFT OUTER JOIN t2 ON t1.a = t2.a", {}, false,
     "SELECT \"a\" FROM (\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" )"},
    {"SELECT a FROM {oj t1 LEFT OUTER JOIN t2 ON t1.a = t2.a}", {}, false,
     "SELECT \"a\" FROM {OJ \"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" }"},
    {"SELECT c.s.t.a, t.* FROM t", {}, false, "SELECT \"c\".\"s\".\"t\".\"a\", \"t\".* FROM \"t\""},
    {"SELECT a FROM t UNION SELECT b FROM u", {}, false, "((SELECT \"a\" FROM \"t\") UNION (SELECT \"b\" FROM \"u\"))"},
    {"SELECT a FROM t EXCEPT SELECT b FROM u", {}, false, "(SELECT \"a\" FROM \"t\") EXCEPT (SELECT \"b\" FROM \"u\")"},
    {"WITH x AS (SELECT 1 FROM t) SELECT a FROM x", {}, false,
     "WITH \"x\" AS (SELECT 1 FROM \"t\") (SELECT \"a\" FROM \"x\")"},
    {"WITH x (c) AS (SELECT 1 FROM t) SELECT c FROM x", {}, false,
     "WITH \"x\"(\"c\") AS (SELECT 1 FROM \"t\") (SELECT \"c\" FROM \"x\")"},
    {"SELECT a FROM (SELECT b FROM u) v (a)", {}, false, "SELECT \"a\" FROM (SELECT \"b\" FROM \"u\") AS \"v\"(\"a\")"},
    // Predicates: the WHERE clause's condition.
    {"SELECT a FROM t WHERE NOT (a = 1 AND b <> 2)", {4, 0}, false, "(NOT (\"a\" = 1 AND \"b\" != 2))"},
    {"SELECT a FROM t WHERE a = 1 OR b < 2", {4, 0}, false, "(\"a\" = 1 OR \"b\" < 2)"},
    {"SELECT a FROM t WHERE a NOT BETWEEN 1 AND 2", {4, 0}, false, "\"a\" NOT BETWEEN 1 AND 2"},
    {"SELECT a FROM t WHERE a IN (1, 2)", {4, 0}, false, "\"a\" IN (1, 2)"},
    {"SELECT a FROM t WHERE a NOT IN (SELECT b FROM u)", {4, 0}, false, "\"a\" NOT IN (SELECT \"b\" FROM \"u\")"},
    {"SELECT a FROM t WHERE a LIKE 'x%'", {4, 0}, false, "\"a\" LIKE 'x%'"},
    {"SELECT a FROM t WHERE a LIKE 'x%' ESCAPE '!'", {4, 0}, false, "\"a\" LIKE 'x%' ESCAPE '!'"},
    {"SELECT a FROM t WHERE a IS NOT NULL", {4, 0}, false, "\"a\" IS NOT NULL"},
    {"SELECT a FROM t WHERE a IS NULL", {4, 0}, false, "\"a\" IS NULL"},
    {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u)", {4, 0}, false, "EXISTS (SELECT 1 FROM \"u\")"},
    {"SELECT a FROM t WHERE a > ANY (SELECT b FROM u)", {4, 0}, false, "\"a\" > ANY (SELECT \"b\" FROM \"u\")"},
    // Value expressions: the first select item's expression.
    {"SELECT a + b * 2 - c / d FROM t", {2, 0, 0}, false, "((\"a\" + (\"b\" * 2)) - (\"c\" / \"d\"))"},
    {"SELECT a || b FROM t", {2, 0, 0}, false, "\"a\" + \"b\""},
    {"SELECT - a, + a FROM t", {2, 0, 0}, false, "-\"a\""},
    {"SELECT -(-a) FROM t", {2, 0, 0}, false, "- -\"a\""},
    {"SELECT COUNT(DISTINCT a) FROM t", {2, 0, 0}, false, "COUNT(DISTINCT \"a\")"},
    {"SELECT AVG(a) FROM t", {2, 0, 0}, false, "AVG(\"a\")"},
    {"SELECT UCASE(a), {fn UCASE(a)} FROM t", {2, 0, 0}, false, "UCASE(\"a\")"},
    {"SELECT UCASE(a), {fn UCASE(a)} FROM t", {2, 1, 0}, false, "UCASE(\"a\")"},
    {"SELECT CAST(x AS DECIMAL(10, 2))", {2, 0, 0}, false, "CAST(\"x\" AS DECIMAL(10, 2))"},
    {"SELECT CAST(x AS DECIMAL(10, -2))", {2, 0, 0}, false, "CAST(\"x\" AS DECIMAL(10, -2))"},
    {"SELECT CAST(x AS VARCHAR(10) FORMAT 'A')", {2, 0, 0}, false, "CAST(\"x\" AS VARCHAR(10) FORMAT 'A')"},
    {"SELECT CAST(x AS \"My Date\" FORMAT 'YYYY')", {2, 0, 0}, false, "CAST(\"x\" AS \"My Date\" FORMAT 'YYYY')"},
    {"SELECT CONVERT(x, SQL_INTEGER)", {2, 0, 0}, false, "CONVERT(\"x\", SQL_INTEGER)"},
    {"SELECT CASE WHEN a = 1 THEN 2 END FROM t", {2, 0, 0}, false, "CASE WHEN \"a\" = 1 THEN 2 END"},
    {"SELECT CASE a WHEN 1 THEN 2 ELSE 3 END FROM t", {2, 0, 0}, false, "CASE \"a\" WHEN 1 THEN 2 ELSE 3 END"},
    {"SELECT COALESCE(a, 1), NULLIF(a, 1) FROM t", {2, 0, 0}, false, "COALESCE(\"a\", 1)"},
    {"SELECT COALESCE(a, 1), NULLIF(a, 1) FROM t", {2, 1, 0}, false, "NULLIF(\"a\", 1)"},
    {"SELECT a AS x FROM t", {2, 0}, false, "\"a\" AS \"x\""},
    {"SELECT ?, ? FROM t", {2, 1}, false, "?"},
    // Leaves.
    {"SELECT \"a\"\"b\", MyCol FROM t", {}, false, "SELECT \"a\"\"b\", \"MyCol\" FROM \"t\""},
    {"SELECT 'it''s', '', 1.5E3, NULL", {}, false, "SELECT 'it''s', '', 1.5E3, NULL"},
    {"SELECT DATE 'it''s', TIME '10:00', TIMESTAMP '2024-01-01 00:00:00'", {}, false,
     "SELECT DATE 'it''s', TIME '10:00', TIMESTAMP '2024-01-01 00:00:00'"},
    {"SELECT INTERVAL '1' DAY TO SECOND", {2, 0}, false, "INTERVAL '1' DAY(2) TO SECOND(6)"},
    {"SELECT INTERVAL '10' SECOND(2, 3)", {2, 0}, false, "INTERVAL '10' SECOND(2, 3)"},
    {"SELECT INTERVAL '1-2' YEAR(3) TO MONTH", {2, 0}, false, "INTERVAL '1-2' YEAR(3) TO MONTH"},
    {"CREATE TABLE t (a INT, b VARCHAR(5) NOT NULL)", {}, false,
     "CREATE TABLE \"t\" (\"a\" INT , \"b\" VARCHAR(5) NOT NULL )"},
    {"CREATE TABLE t (a \"My Type\"(5))", {}, false, "CREATE TABLE \"t\" (\"a\" \"My Type\"(5) )"},
    {"SELECT \"My Fn\"(1, 2), f(1)", {}, false, "SELECT \"My Fn\"(1, 2), f(1)"},
    // A quoted reserved word as a function name keeps its quotes; the grammar's own LEFT stays bare.
    {"SELECT \"COLUMN\"(1, 2), LEFT('ab', 1)", {}, false, "SELECT \"COLUMN\"(1, 2), LEFT('ab', 1)"},
    {"CREATE TABLE t (a INT, PRIMARY KEY (a))", {}, false, "CREATE TABLE \"t\" (\"a\" INT , PRIMARY KEY (\"a\") )"},
    {"{? = CALL p}", {}, false, "{? =  CALL \"p\" }"},
    {"{CALL s.p(1, ?)}", {}, false, "{CALL \"s\".\"p\" (1, ?) }"},
    // A flag node prints its word.
    {"SELECT DISTINCT a FROM t", {0}, false, "DISTINCT"},
};

TEST(PSSql92GeneratorTest, Texts)
{
    for (const TextCase& c : TEXT_CASES)
    {
        SCOPED_TRACE(c.sql);
        Parsed parsed(c.sql);
        PSSql92Generator generator(true, c.trailingLimit);
        std::string text;
        const std::string refusal = Refusal([&] {
            if (c.path.empty())
            {
                generator.SetRootNode(parsed.Root());
                text = Utf8(generator.GenerateSqlStatement());
            }
            else
            {
                text = Utf8(generator.GenerateSqlFragment(parsed.At(c.path)));
            }
        });
        EXPECT_EQ("none", refusal);
        EXPECT_EQ(c.expected, text);
    }
}

// The class and message key of what in_call throws, or "none".
std::string Refusal(const std::function<void()>& in_call)
{
    try
    {
        in_call();
    }
    catch (const SESqlErrorException& e)
    {
        std::string text = "SESqlErrorException " + Utf8(e.GetMessageKeyOrText());
        for (const Talvo::Support::LocalizableString& param : e.GetMessageParams())
        {
            text += " (" + Utf8(param.GetText()) + ")";
        }
        return text;
    }
    catch (const SEInvalidArgumentException& e)
    {
        return "SEInvalidArgumentException " + Utf8(e.GetMessageKeyOrText());
    }
    catch (const SEInvalidOperationException& e)
    {
        return "SEInvalidOperationException " + Utf8(e.GetMessageKeyOrText());
    }
    catch (const SEInvalidParseTreeException& e)
    {
        return "SEInvalidParseTreeException " + Utf8(e.GetMessageKeyOrText());
    }
    catch (const std::exception& e)
    {
        return std::string("other ") + e.what();
    }
    return "none";
}

struct RefusalCase
{
    const char* sql;
    std::vector<size_t> path;
    // Through GenerateSqlStatement, else GenerateSqlFragment.
    bool asStatement;
    const char* expected;
};

const RefusalCase REFUSAL_CASES[] = {
    // A statement kind the generator does not write names itself.
    {"INSERT INTO t VALUES (1)", {}, true, "SESqlErrorException FeatureNotSupported (INSERT)"},
    {"INSERT INTO t VALUES (1)", {}, false, "SESqlErrorException FeatureNotSupported (INSERT)"},
    {"DROP TABLE t", {}, true, "SESqlErrorException FeatureNotSupported (DROP TABLE)"},
    {"CREATE VIEW v AS SELECT a FROM t", {}, true, "SESqlErrorException FeatureNotSupported (CREATE VIEW)"},
    {"SET SCHEMA 's'", {}, true, "SESqlErrorException FeatureNotSupported (SET SCHEMA)"},
    {"SELECT a FROM t WHERE a IN (1, 2)", {4, 0, 2}, true, "SEInvalidOperationException InvalidOperation"},
    // A terminal other than a flag has no type to dispatch on.
    {"SELECT a FROM t", {2, 0, 0, 3}, false, "SEInvalidOperationException InvalidOperation"},
    {"SELECT ? FROM t", {2, 0, 0}, false, "SEInvalidOperationException InvalidOperation"},
    // A list prints only inside the construct that owns it.
    {"SELECT a FROM t", {2}, false, "SEInvalidArgumentException InvalidArgument"},
    {"SELECT 0x1F", {2, 0}, false, "SEInvalidArgumentException InvalidArgument"},
    {"SELECT {guid '01234567-89ab-cdef-0123-456789abcdef'}", {2, 0}, false,
     "SEInvalidArgumentException InvalidArgument"},
    {"SELECT a FROM t", {0}, false, "SEInvalidOperationException InvalidOperation"},
    // The parser gives an interval target type as a data-type literal, which CAST does not take.
    {"SELECT CAST(x AS INTERVAL DAY(3) TO SECOND(2))", {2, 0}, false,
     "SEInvalidParseTreeException InvalidParseTree"},
};

TEST(PSSql92GeneratorTest, Refusals)
{
    for (const RefusalCase& c : REFUSAL_CASES)
    {
        SCOPED_TRACE(c.sql);
        Parsed parsed(c.sql);
        PSSql92Generator generator(true, false);
        PSParseNode* node = parsed.At(c.path);
        EXPECT_EQ(c.expected, Refusal([&] {
                      if (c.asStatement)
                      {
                          generator.GenerateSqlStatement(node);
                      }
                      else
                      {
                          generator.GenerateSqlFragment(node);
                      }
                  }));
    }
}

TEST(PSSql92GeneratorTest, RootAndNullNodes)
{
    PSSql92Generator generator(true, false);
    EXPECT_EQ("SEInvalidArgumentException InvalidArgument", Refusal([&] { generator.GenerateSqlStatement(); }));
    EXPECT_EQ("SEInvalidArgumentException InvalidArgument", Refusal([&] { generator.GenerateSqlFragment(nullptr); }));
    try
    {
        generator.SetRootNode(nullptr);
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("in_root"));
    }
}

// Shapes the parser does not build, made by hand.
class PSSql92HandBuiltTest : public ::testing::Test
{
protected:
    PSParseNode* Null() { return m_pool.Make(new PSNullParseNode()); }
    PSParseNode* Flag(PSNonTerminalType in_type, PSFlagValue in_value)
    {
        return m_pool.Make(new PSFlagParseNode(in_type, in_value));
    }
    PSParseNode* Number(const char* in_text)
    {
        return m_pool.Make(new PSLiteralParseNode(talvo_wstring(in_text), PS_LITERAL_USINT));
    }
    PSParseNode* Column(const char* in_name)
    {
        return m_pool.Parent(PS_NT_COLUMN_REFERENCE, {Null(), Null(), Null(), m_pool.Id(in_name)});
    }
    PSParseNode* Parent(PSNonTerminalType in_type, const std::vector<PSParseNode*>& in_children)
    {
        return m_pool.Parent(in_type, in_children);
    }

    std::string Print(PSParseNode* in_node, bool in_trailingLimit = false)
    {
        PSSql92Generator generator(true, in_trailingLimit);
        std::string text;
        const std::string refusal = Refusal([&] { text = Utf8(generator.GenerateSqlFragment(in_node)); });
        return ("none" == refusal) ? text : refusal;
    }

    TalvoTest::ParseNodePool m_pool;
};

TEST_F(PSSql92HandBuiltTest, TopWithPercent)
{
    PSParseNode* limit = Parent(PS_NT_SELECT_LIMIT, {Number("5"), Flag(PS_NT_TOP_PERCENT_OPT, PS_FLAG_ALL)});
    PSParseNode* select =
        Parent(PS_NT_SELECT_STATEMENT, {Null(), limit, Parent(PS_NT_SELECT_LIST, {Column("a")}), Null(), Null(),
                                        Null(), Null()});
    EXPECT_EQ("SELECT TOP 5 PERCENT \"a\"", Print(select));
    EXPECT_EQ("SELECT \"a\" LIMIT 5", Print(select, true));
}

TEST_F(PSSql92HandBuiltTest, Shapes)
{
    PSParseNode* lowerCast = Parent(
        PS_NT_SCALAR_OR_AGGR_FN,
        {Parent(PS_NT_FUNC, {m_pool.Make(new PSScalarOrAggrFnParseNode(talvo_wstring("cast"))),
                             Parent(PS_NT_PARAMETER_LIST, {Number("1")})})});
    EXPECT_EQ("cast(1)", Print(lowerCast));

    PSParseNode* emptyIn = Parent(PS_NT_IN, {Column("a"), Flag(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS), Parent(PS_NT_VALUE_LIST, {})});
    EXPECT_EQ("\"a\" IN ()", Print(emptyIn));

    PSParseNode* noWhen = Parent(PS_NT_SEARCHED_CASE, {Parent(PS_NT_SEARCHED_WHEN_CLAUSE_LIST, {}), Null()});
    EXPECT_EQ("SEInvalidArgumentException InvalidArgument", Print(noWhen));

    PSParseNode* badBetween = Parent(PS_NT_BETWEEN, {Column("a"), Flag(PS_NT_IS_OR_IS_NOT, PS_FLAG_IS),
                                                     Parent(PS_NT_OR, {Number("1"), Number("2")})});
    EXPECT_EQ("SEInvalidParseTreeException InvalidParseTree", Print(badBetween));

    PSParseNode* search = Parent(PS_NT_SEARCH_CLAUSE, {Flag(PS_NT_SEARCH_CLAUSE_TYPE, PS_FLAG_ASC),
                                                       Parent(PS_NT_SORT_SPECIFICATION_LIST, {}), m_pool.Id("s")});
    PSParseNode* cte = Parent(PS_NT_COMMON_TABLE_EXPRESSION,
                              {Number("1"), m_pool.Id("x"), Null(), Parent(PS_NT_SEARCH_OR_CYCLE_CLAUSE, {search, Null()})});
    EXPECT_EQ("SEInvalidParseTreeException InvalidParseTree", Print(cte));
}

// The generator stays usable after a refusal.
TEST(PSSql92GeneratorTest, RefusalLeavesTheGeneratorUsable)
{
    Parsed refused("SELECT 0x1F FROM t");
    Parsed good("SELECT a FROM t");
    PSSql92Generator generator(true, false);
    EXPECT_NE("none", Refusal([&] { generator.GenerateSqlFragment(refused.At({2, 0})); }));
    generator.SetRootNode(good.Root());
    EXPECT_EQ("SELECT \"a\" FROM \"t\"", Utf8(generator.GenerateSqlStatement()));
}

bool IsRefusal(const std::string& in_refusal)
{
    return (0 == in_refusal.rfind("SE", 0));
}

// Printed statements that do not read back, as the generator's forms stand: a FROM list comes
// out as a chain of CROSS JOIN, which takes no outer-join escape on its right and no joined
// table as an operand of a set operation.
const char* const NOT_READ_BACK[] = {
    "SELECT \"a\" FROM \"u\" CROSS JOIN {OJ \"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"a\" = \"t2\".\"a\" }",
    "(SELECT \"a\" FROM \"t\") INTERSECT (\"b\" CROSS JOIN \"c\")",
    "((SELECT \"a\" FROM \"t\") UNION (\"b\" CROSS JOIN \"c\")) EXCEPT (\"d\" CROSS JOIN \"e\") INTERSECT (SELECT \"f\" FROM \"w\")",
};

bool IsKnownNotToReadBack(const std::string& in_text)
{
    for (const char* text : NOT_READ_BACK)
    {
        if (in_text == text)
        {
            return true;
        }
    }
    return false;
}

// in_text parsed on in_connection and printed again; "" with a failure where it does not parse.
std::string Reprint(ParserTestConnection& io_connection, const std::string& in_text, bool in_trailing)
{
    try
    {
        std::unique_ptr<PSRootParseNode> again(PSParser::Parse(&io_connection, ParserWide(in_text), true));
        PSSql92Generator generator(false, in_trailing);
        return Utf8(generator.GenerateSqlStatement(again->GetRootNode()));
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        if (!IsKnownNotToReadBack(in_text))
        {
            ADD_FAILURE() << "does not parse again: " << in_text << "\n" << Utf8(e.GetMessageKeyOrText());
        }
        return "";
    }
}

// Every statement of the corpus prints, or is refused with one of the generator's own
// exceptions; so is every non-terminal under it. A printed statement parses again; printed
// once more it is the same text (the first reading may change the tree: a concatenation comes
// back as an addition, a FROM list as explicit cross joins).
TEST(PSSql92GeneratorTest, WholeCorpusRoundTrip)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const std::vector<CorpusCase> cases =
        ReadCorpusFolder(std::filesystem::path(root) / "tests/SQLEngine/Parser/corpus");
    size_t printed = 0;
    size_t notReadBack = 0;
    for (const CorpusCase& c : cases)
    {
        if (0 == c.expected.rfind("error", 0))
        {
            continue;
        }
        SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + ": " + c.sql);
        ParserTestConnection connection;
        for (const auto& property : c.properties)
        {
            connection.Set(property.first, property.second);
        }
        std::unique_ptr<PSRootParseNode> tree;
        try
        {
            tree.reset(PSParser::Parse(&connection, ParserWide(c.sql), c.ignoreLimits));
        }
        catch (const std::exception&)
        {
            continue;
        }
        for (bool trailing : {false, true})
        {
            PSSql92Generator generator(false, trailing);
            for (PSParseNode* node : tree->GetPool())
            {
                // The pool keeps an empty slot for each node the grammar dropped.
                if ((nullptr == node) || (PS_DT_PARENT != node->GetDataType()))
                {
                    continue;
                }
                const std::string refusal = Refusal([&] { generator.GenerateSqlFragment(node); });
                EXPECT_TRUE(("none" == refusal) || IsRefusal(refusal)) << refusal;
            }
            std::string text;
            const std::string refusal =
                Refusal([&] { text = Utf8(generator.GenerateSqlStatement(tree->GetRootNode())); });
            if ("none" != refusal)
            {
                EXPECT_TRUE(IsRefusal(refusal)) << refusal;
                continue;
            }
            ++printed;
            const std::string second = Reprint(connection, text, trailing);
            if (second.empty())
            {
                ++notReadBack;
                continue;
            }
            EXPECT_EQ(second, Reprint(connection, second, trailing)) << text;
        }
    }
    EXPECT_LT(100u, printed);
    // Each known case is still met (twice: with each limit placement).
    EXPECT_EQ(2 * (sizeof(NOT_READ_BACK) / sizeof(NOT_READ_BACK[0])), notReadBack);
}

// A chain of in_depth unary minus signs over one literal, in a pool of its own.
struct SignChain
{
    std::vector<std::unique_ptr<PSParseNode>> nodes;
    PSParseNode* top = nullptr;

    explicit SignChain(size_t in_depth)
    {
        nodes.emplace_back(new PSLiteralParseNode(talvo_wstring("1"), PS_LITERAL_USINT));
        top = nodes.back().get();
        for (size_t i = 0; i < in_depth; ++i)
        {
            PSNonTerminalParseNode* sign = new PSNonTerminalParseNode(PS_NT_UNARY_MINUS_SIGN);
            nodes.emplace_back(sign);
            sign->AddChild(top);
            top = sign;
        }
    }
};

// Runs in_call on a thread with a 1 MiB stack.
void OnSmallStack(const std::function<void()>& in_call)
{
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 1024 * 1024));
    pthread_t thread;
    auto body = [](void* in_call) -> void* {
        (*static_cast<const std::function<void()>*>(in_call))();
        return nullptr;
    };
    ASSERT_EQ(0, pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&in_call)));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(PSSql92GeneratorTest, DepthOnASmallStack)
{
    // A nesting of a few hundred prints; one at the parser's depth is refused, not a stack overflow.
    SignChain shallow(200);
    SignChain parserDepth(PS_MAX_PARSE_TREE_DEPTH);
    std::string shallowText;
    std::string deepRefusal;
    OnSmallStack([&] {
        PSSql92Generator generator(true, false);
        shallowText = Utf8(generator.GenerateSqlFragment(shallow.top));
        deepRefusal = Refusal([&] { generator.GenerateSqlFragment(parserDepth.top); });
        // Still usable afterwards.
        shallowText += Utf8(generator.GenerateSqlFragment(shallow.top));
    });
    // "-1" inside, "- " for each further sign.
    EXPECT_EQ(2 * 2 * 200u, shallowText.size());
    EXPECT_EQ("SEInvalidOperationException InvalidOperation", deepRefusal);
}
}
