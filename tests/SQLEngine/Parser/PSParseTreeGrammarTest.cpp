// The grammar's decisions that its tables fix: the states that LALR(1) tables would merge, the 25
// shift/reduce conflicts (each row a statement on the shifting side and one on the other), the
// LIMIT placements refused at the set operations and after VALUES, and the parser's stacks.

#include "SQLEngine/Parser/PSParser.h"

#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParseTreePrinter.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"
#include "SQLEngine/Parser/ParserTestText.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

using namespace Talvo::SQLEngine;

// The parser's process-wide trace switch.
extern int yydebug;

namespace
{
// The printed tree on one line: each node's children in parentheses after it, the non-terminals
// without their "PS_NT_", and a table name without qualifiers as TABLE and its name.
std::string OneLine(const std::string& in_printed)
{
    // The input is taken to be indented by two spaces a level, with the root at level 0 and each
    // child one level below its parent. Only then do the parentheses balance: each step down opens
    // one, and each step up closes as many as the levels it leaves. Empty input gives an empty
    // string.
    std::istringstream lines(in_printed);
    std::string line;
    std::string out;
    // The level of the line handled last. The difference from the current line's level decides
    // what goes between the two labels, and at the end it tells how many parentheses are still
    // open.
    size_t previous = 0;
    // The root needs a flag of its own: its level equals the starting value of previous, so
    // without the flag it would be treated as a sibling and the result would begin with a space.
    bool first = true;
    // getline drops the line end, and a newline at the very end of the text produces no extra
    // empty line, so the last label is the last one the loop sees.
    while (std::getline(lines, line))
    {
        // Each line must hold something other than spaces. On a blank line the search returns
        // npos, and the substr below would throw std::out_of_range because its start lies past the
        // end.
        const size_t depth = line.find_first_not_of(' ') / 2;
        std::string label = line.substr(2 * depth);
        // Only a prefix at the very start of the label goes. A second one further on stays, which
        // is why the expected trees still hold texts such as FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR.
        // Labels shorter than six characters, such as NULL, simply compare unequal.
        if (0 == label.compare(0, 6, "PS_NT_"))
        {
            label.erase(0, 6);
        }
        if (first)
        {
            out = label;
        }
        else
        {
            // The else branch runs only when depth is at most previous, so the unsigned
            // subtraction cannot wrap. A sibling gives zero closing parentheses and a space; going
            // from level 3 back to level 1 gives ")) ". The space belongs to the second branch
            // alone, so nothing stands between "(" and the first child.
            out += (depth > previous) ? "(" : std::string(previous - depth, ')') + " ";
            out += label;
        }
        previous = depth;
        first = false;
    }
    // No line follows the last one to close its ancestors, so they are closed here: a last label
    // at level 3 gets three parentheses, and a tree of one node gets none.
    out += std::string(previous, ')');
    // The pattern is written for labels that have already lost their prefix, so it has to run
    // after the loop. It matches only when both qualifiers are NULL; a qualified name keeps its
    // long form, and so does a PROCEDURE_NAME. Being static, the expression is compiled once and
    // not for each tree.
    static const std::regex bareTable(
        R"re(TABLE_NAME\(SCHEMA_NAME\(NULL NULL\) (ID "[^"]*"( quoted)?)\))re");
    // The first group holds the whole ID label together with an optional " quoted", so that mark
    // survives the shortening: TABLE_NAME(SCHEMA_NAME(NULL NULL) ID "search" quoted) becomes TABLE
    // ID "search" quoted.
    return std::regex_replace(out, bareTable, "TABLE $1");
}

// One row of a test's table. Both members point to string literals, which live as long as the
// program, so rows can be built and passed around without owning anything.
struct GrammarCase
{
    // The statement is also the text that names the row in a failure message.
    const char* m_sql;
    // The tree on one line, or "ERROR " and the error's key, state and parameters.
    const char* m_expected;
};

// GoogleTest builds a new fixture object for each test, so a setting made on the connection in one
// test does not reach the next. Within one test all parses share the same connection.
class PSParseTreeGrammarTest : public ::testing::Test
{
protected:
    // Turns either outcome into one string, a tree or an error, so accepted and refused statements
    // can stand side by side in the same table and be compared in the same way. Only
    // ErrorException is turned into text; another exception leaves the method and fails the test.
    std::string Parse(const std::string& in_sql)
    {
        try
        {
            // The root is local to the try block, so the text has to be complete before the block
            // is left. OneLine returns a string of its own, which holds nothing of the tree.
            Talvo::Support::AutoPtr<PSRootParseNode> root(
                PSParser::Parse(&m_connection, TalvoTest::ParserWide(in_sql), false));
            return OneLine(TalvoTest::PrintParseTree(root->GetRootNode()));
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            // The prefix keeps an error from being mistaken for a tree, whose text starts with the
            // label of its root node. The expected texts spell out the parameters too, including
            // the place in the statement where the parser stopped.
            return "ERROR " + TalvoTest::DescribeError(e);
        }
    }

    // Runs all rows even when some fail, since EXPECT_EQ records a failure and goes on. One run
    // therefore shows every decision that a grammar change has moved.
    void Check(const GrammarCase* in_cases, size_t in_count)
    {
        for (size_t i = 0; i < in_count; ++i)
        {
            // Each mismatch is reported for the same source line below, so the statement is
            // attached to the message to tell which row it was. The trace ends with the loop's
            // iteration.
            SCOPED_TRACE(in_cases[i].m_sql);
            // Parse returns a std::string, so this compares the characters and not the addresses
            // of the two texts.
            EXPECT_EQ(in_cases[i].m_expected, Parse(in_cases[i].m_sql));
        }
    }

    // Each Parse call hands the parser the address of this object. A test that needs a limit
    // changes it here before it parses.
    TalvoTest::ParserTestConnection m_connection;
};
}  // namespace

// Plain LALR(1) tables merge the state after a qualifier's "." with the state after INSERT INTO
// t "(", and the states after a joined table that ends the statement behind INSERT INTO, CREATE
// TABLE ... AS and a WITH list.
TEST_F(PSParseTreeGrammarTest, StatesThatLalrTablesWouldMerge)
{
    // The pieces of an expected tree are joined by the compiler with nothing between them, so a
    // space just before a closing )t" is part of the text and must stay when a tree is rewrapped.
    // The rows put the same kind of token in the contexts named above: limit is a plain name both
    // after "t." and in a column list, and in "INSERT INTO t (u CROSS JOIN v) CROSS JOIN w" the
    // name after "(" is a table, so the column list is NULL and the second join takes the first as
    // its left operand.
    const GrammarCase cases[] = {
        {"SELECT t.c AS x FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(ID "t" ID "c") ID "x")) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL))t"},
        {"SELECT t.limit FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(ID "t" ID "limit") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL))t"},
        {"INSERT INTO t (c) VALUES (1)",
         R"t(INSERT_STATEMENT(TABLE ID "t" INSERT_LIST(COLUMN_NAME_LIST(ID "c") )t"
         R"t(TABLE_VALUE_LIST(ROW_VALUE_LIST(LITERAL PS_LITERAL_USINT "1")))))t"},
        {"INSERT INTO t (limit) VALUES (1)",
         R"t(INSERT_STATEMENT(TABLE ID "t" INSERT_LIST(COLUMN_NAME_LIST(ID "limit") )t"
         R"t(TABLE_VALUE_LIST(ROW_VALUE_LIST(LITERAL PS_LITERAL_USINT "1")))))t"},
        {"INSERT INTO t (SELECT c FROM u)",
         R"t(INSERT_STATEMENT(TABLE ID "t" INSERT_LIST(NULL SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "c") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "u" NULL NULL)) NULL NULL NULL))))t"},
        {"INSERT INTO t (u CROSS JOIN v) CROSS JOIN w",
         R"t(INSERT_STATEMENT(TABLE ID "t" INSERT_LIST(NULL )t"
         R"t(CROSS_JOIN(CROSS_JOIN(TABLE_REFERENCE(TABLE ID "u" NULL NULL) TABLE_REFERENCE(TABLE )t"
         R"t(ID "v" NULL NULL)) TABLE_REFERENCE(TABLE ID "w" NULL NULL)))))t"},
        {"INSERT INTO t u CROSS JOIN v",
         R"t(INSERT_STATEMENT(TABLE ID "t" INSERT_LIST(NULL CROSS_JOIN(TABLE_REFERENCE(TABLE )t"
         R"t(ID "u" NULL NULL) TABLE_REFERENCE(TABLE ID "v" NULL NULL)))))t"},
        {"CREATE TABLE t AS u CROSS JOIN v",
         R"t(CREATE_TABLE_AS_SELECT_STATEMENT(TABLE ID "t" NULL CROSS_JOIN(TABLE_REFERENCE(TABLE )t"
         R"t(ID "u" NULL NULL) TABLE_REFERENCE(TABLE ID "v" NULL NULL))))t"},
        {"WITH x AS (SELECT 1) x CROSS JOIN y",
         R"t(QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(SELECT_STATEMENT(NULL )t"
         R"t(NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL )t"
         R"t(NULL) ID "x" NULL NULL)) CROSS_JOIN(TABLE_REFERENCE(TABLE ID "x" NULL NULL) )t"
         R"t(TABLE_REFERENCE(TABLE ID "y" NULL NULL)) NULL))t"},
    };
    // The row count comes from the array itself, so a row can be added without touching this line.
    // It works only because cases is an array here; inside Check it is just a pointer, which is
    // why the count is passed along.
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// The aggregate and function words: followed by "(" the call, otherwise a name.
TEST_F(PSParseTreeGrammarTest, FunctionWordsBeforeAParenthesis)
{
    // The rows come in pairs, the call first and then the same word as a column, whose ID keeps
    // the spelling of the statement. AVG, COUNT, MAX, MIN and SUM have node types of their own,
    // while EXTRACT and POSITION become a FUNC under SCALAR_OR_AGGR_FN. Their special syntax is
    // gone from the tree: EXTRACT(YEAR FROM d) has the two parameters YEAR and d, and POSITION('a'
    // IN b) is printed as LOCATE with 'a' and b in that order.
    const GrammarCase cases[] = {
        {"SELECT AVG(a) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(AVG(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "a")) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT avg FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "avg") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
        {"SELECT COUNT(a) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COUNT(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "a")) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT count FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "count") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL))t"},
        {"SELECT EXTRACT(YEAR FROM d) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(SCALAR_OR_AGGR_FN(FUNC(FN "EXTRACT" )t"
         R"t(PARAMETER_LIST(LITERAL PS_LITERAL_DATATYPE "YEAR" COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "d")))) NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
        {"SELECT extract FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "extract") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL))t"},
        {"SELECT MAX(a) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(MAX(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "a")) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT max FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "max") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
        {"SELECT MIN(a) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(MIN(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "a")) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT min FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "min") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
        {"SELECT POSITION('a' IN b) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(SCALAR_OR_AGGR_FN(FUNC(FN "LOCATE" )t"
         R"t(PARAMETER_LIST(LITERAL PS_LITERAL_CHARSTR "'a'" COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "b")))) NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
        {"SELECT position FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "position") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL))t"},
        {"SELECT SUM(a) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(SUM(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "a")) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT sum FROM t",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "sum") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(NULL NULL NULL))t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// "{" NATIVE and a string begin native syntax, in an expression and as a query; another escape
// word with a string is the escape.
TEST_F(PSParseTreeGrammarTest, NativeBeforeAString)
{
    // After the string, RETURNING makes the node a NATIVE_VALUE and COLUMNS makes it a
    // NATIVE_QUERY. The ORDER BY and IN rows put the brace behind "(", where the parser has to
    // tell a value from a query. The native text is printed without its single quotes, as "f(x)",
    // whereas the date escape keeps them, as "'2020-01-02'".
    const GrammarCase cases[] = {
        {"SELECT {NATIVE 'f(x)' RETURNING INTEGER} FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(NATIVE_VALUE(LITERAL PS_LITERAL_CHARSTR "f(x)" NULL )t"
         R"t(RETURNING_CLAUSE(DATA_TYPE(ID "INTEGER" NULL))) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT {d '2020-01-02'} FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(DATE_LITERAL(LITERAL PS_LITERAL_DATE "'2020-01-02'") )t"
         R"t(NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL )t"
         R"t(NULL))t"},
        {"SELECT a FROM t ORDER BY ({NATIVE 'f(x)' RETURNING INTEGER})",
         R"t(TOP_LEVEL_SELECT_STATEMENT(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL) )t"
         R"t(ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(NATIVE_VALUE(LITERAL PS_LITERAL_CHARSTR "f(x)" )t"
         R"t(NULL RETURNING_CLAUSE(DATA_TYPE(ID "INTEGER" NULL))) NULL)))))t"},
        {"SELECT a FROM t ORDER BY ({d '2020-01-02'})",
         R"t(TOP_LEVEL_SELECT_STATEMENT(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL) )t"
         R"t(ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(DATE_LITERAL(LITERAL PS_LITERAL_DATE "'2020-01-02'") )t"
         R"t(NULL)))))t"},
        {"SELECT a FROM t WHERE a IN ({NATIVE 'SELECT 1' COLUMNS (a INTEGER)})",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "a") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) )t"
         R"t(WHERE_CLAUSE(IN(ROW_VALUE_LIST(COLUMN_REFERENCE(NULL NULL NULL ID "a")) )t"
         R"t(FLAG PS_NT_IS_OR_IS_NOT PS_FLAG_IS )t"
         R"t(NATIVE_QUERY(LITERAL PS_LITERAL_CHARSTR "SELECT 1" NULL )t"
         R"t(COLUMN_DEFINITION_LIST(COLUMN_DEFINITION(ID "a" DATA_TYPE(ID "INTEGER" NULL) )t"
         R"t(NULL))))) NULL NULL))t"},
        {"{NATIVE 'SELECT 1' COLUMNS (a INTEGER)}",
         R"t(NATIVE_QUERY(LITERAL PS_LITERAL_CHARSTR "SELECT 1" NULL )t"
         R"t(COLUMN_DEFINITION_LIST(COLUMN_DEFINITION(ID "a" DATA_TYPE(ID "INTEGER" NULL) )t"
         R"t(NULL))))t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// PIVOT and UNPIVOT right after the right operand of a CROSS JOIN apply to that table; after a
// parenthesised join, to the join.
TEST_F(PSParseTreeGrammarTest, PivotAfterATablePrimary)
{
    // Both readings are valid statements, so a wrong choice would raise no error and only the
    // nesting shows it. Without parentheses the PIVOT_CLAUSE is the right operand inside
    // CROSS_JOIN and its last child is table b; with them the CROSS_JOIN is that last child. The
    // parentheses themselves leave no node. The UNPIVOT rows repeat the same pair.
    const GrammarCase cases[] = {
        {"SELECT * FROM a CROSS JOIN b PIVOT (SUM(v) FOR k IN (1))",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) )t"
         R"t(TABLE_REFERENCE_LIST(CROSS_JOIN(TABLE_REFERENCE(TABLE ID "a" NULL NULL) )t"
         R"t(PIVOT_CLAUSE(AGGR_EXPRESSION_LIST(AGGR_EXPRESSION(SUM(NULL COLUMN_REFERENCE(NULL )t"
         R"t(NULL NULL ID "v")) NULL)) COLUMN_REFERENCE_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "k")) PIVOT_COLUMN_LIST(PIVOT_COLUMN(VALUE_LIST(LITERAL PS_LITERAL_USINT "1") )t"
         R"t(NULL)) NULL NULL TABLE_REFERENCE(TABLE ID "b" NULL NULL)))) NULL NULL NULL))t"},
        {"SELECT * FROM (a CROSS JOIN b) PIVOT (SUM(v) FOR k IN (1))",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) )t"
         R"t(TABLE_REFERENCE_LIST(PIVOT_CLAUSE(AGGR_EXPRESSION_LIST(AGGR_EXPRESSION(SUM(NULL )t"
         R"t(COLUMN_REFERENCE(NULL NULL NULL ID "v")) NULL)) )t"
         R"t(COLUMN_REFERENCE_LIST(COLUMN_REFERENCE(NULL NULL NULL ID "k")) )t"
         R"t(PIVOT_COLUMN_LIST(PIVOT_COLUMN(VALUE_LIST(LITERAL PS_LITERAL_USINT "1") NULL)) NULL )t"
         R"t(NULL CROSS_JOIN(TABLE_REFERENCE(TABLE ID "a" NULL NULL) TABLE_REFERENCE(TABLE )t"
         R"t(ID "b" NULL NULL)))) NULL NULL NULL))t"},
        {"SELECT * FROM a CROSS JOIN b UNPIVOT (m FOR k IN (c))",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) )t"
         R"t(TABLE_REFERENCE_LIST(CROSS_JOIN(TABLE_REFERENCE(TABLE ID "a" NULL NULL) )t"
         R"t(UNPIVOT_CLAUSE(NULL MEASURE_COLUMN_LIST(ID "m") UNPIVOT_COLUMN_LIST(ID "k") )t"
         R"t(GROUP_DEF_LIST(GROUP_DEF(COLUMN_REFERENCE_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "c")))) NULL TABLE_REFERENCE(TABLE ID "b" NULL NULL)))) NULL NULL NULL))t"},
        {"SELECT * FROM (a CROSS JOIN b) UNPIVOT (m FOR k IN (c))",
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) TABLE_REFERENCE_LIST(UNPIVOT_CLAUSE(NULL )t"
         R"t(MEASURE_COLUMN_LIST(ID "m") UNPIVOT_COLUMN_LIST(ID "k") )t"
         R"t(GROUP_DEF_LIST(GROUP_DEF(COLUMN_REFERENCE_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "c")))) NULL CROSS_JOIN(TABLE_REFERENCE(TABLE ID "a" NULL NULL) )t"
         R"t(TABLE_REFERENCE(TABLE ID "b" NULL NULL)))) NULL NULL NULL))t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// SEARCH and CYCLE after a WITH element's subquery, and CYCLE after a SEARCH clause, begin the
// clause: a body that starts with a table of that name must be quoted.
TEST_F(PSParseTreeGrammarTest, SearchAndCycleAfterAWithElement)
{
    // In the failing rows the unquoted search or cycle has already been taken as the start of the
    // clause, so CROSS is the first token that does not fit and the mark stands right after it.
    // Quoting makes the word a table name again, printed with "quoted". SEARCH_OR_CYCLE_CLAUSE has
    // one place for each clause, with NULL for the one not written; when neither is there, the
    // whole child is NULL.
    const GrammarCase cases[] = {
        {"WITH r AS (SELECT 1) SEARCH DEPTH FIRST BY n SET o SELECT * FROM r",
         R"t(QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(SELECT_STATEMENT(NULL )t"
         R"t(NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL )t"
         R"t(NULL) ID "r" NULL )t"
         R"t(SEARCH_OR_CYCLE_CLAUSE(SEARCH_CLAUSE(FLAG PS_NT_SEARCH_CLAUSE_TYPE PS_FLAG_DEPTH_FIRST )t"
         R"t(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(COLUMN_REFERENCE(NULL NULL NULL ID "n") )t"
         R"t(NULL)) ID "o") NULL))) SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL )t"
         R"t(NULL NULL FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "r" NULL NULL)) NULL NULL NULL) NULL))t"},
        {"WITH r AS (SELECT 1) search CROSS JOIN y",
         R"t(ERROR ParsingFailure 42000 [syntax error: CROSS is a reserved word; to use it as a name, write it in double quotes, back quotes or brackets] [WITH r AS (SELECT 1) search CROSS<<< ??? >>> JOIN y])t"},
        {"WITH r AS (SELECT 1) \"search\" CROSS JOIN y",
         R"t(QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(SELECT_STATEMENT(NULL )t"
         R"t(NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL )t"
         R"t(NULL) ID "r" NULL NULL)) CROSS_JOIN(TABLE_REFERENCE(TABLE ID "search" quoted NULL )t"
         R"t(NULL) TABLE_REFERENCE(TABLE ID "y" NULL NULL)) NULL))t"},
        {"WITH r AS (SELECT 1) CYCLE n SET m TO 1 DEFAULT 0 USING p SELECT * FROM r",
         R"t(QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(SELECT_STATEMENT(NULL )t"
         R"t(NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL )t"
         R"t(NULL) ID "r" NULL SEARCH_OR_CYCLE_CLAUSE(NULL CYCLE_CLAUSE(COLUMN_NAME_LIST(ID "n") )t"
         R"t(ID "m" LITERAL PS_LITERAL_USINT "1" LITERAL PS_LITERAL_USINT "0" ID "p")))) )t"
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE )t"
         R"t(ID "r" NULL NULL)) NULL NULL NULL) NULL))t"},
        {"WITH r AS (SELECT 1) cycle CROSS JOIN y",
         R"t(ERROR ParsingFailure 42000 [syntax error: CROSS is a reserved word; to use it as a name, write it in double quotes, back quotes or brackets] [WITH r AS (SELECT 1) cycle CROSS<<< ??? >>> JOIN y])t"},
        {"WITH r AS (SELECT 1) SEARCH BREADTH FIRST BY n SET o CYCLE n SET m TO 1 DEFAULT 0 USING "
         "p SELECT * FROM r",
         R"t(QUERY_SPEC_WITH_WITH_CLAUSE(WITH_CLAUSE_LIST(COMMON_TABLE_EXPRESSION(SELECT_STATEMENT(NULL )t"
         R"t(NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL )t"
         R"t(NULL) ID "r" NULL )t"
         R"t(SEARCH_OR_CYCLE_CLAUSE(SEARCH_CLAUSE(FLAG PS_NT_SEARCH_CLAUSE_TYPE PS_FLAG_BREADTH_FIRST )t"
         R"t(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(COLUMN_REFERENCE(NULL NULL NULL ID "n") )t"
         R"t(NULL)) ID "o") CYCLE_CLAUSE(COLUMN_NAME_LIST(ID "n") ID "m" )t"
         R"t(LITERAL PS_LITERAL_USINT "1" LITERAL PS_LITERAL_USINT "0" ID "p")))) )t"
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(FLAG PS_NT_COLUMN_NAME PS_FLAG_STAR)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE )t"
         R"t(ID "r" NULL NULL)) NULL NULL NULL) NULL))t"},
        {"WITH r AS (SELECT 1) SEARCH BREADTH FIRST BY n SET o cycle CROSS JOIN y",
         R"t(ERROR ParsingFailure 42000 [syntax error: CROSS is a reserved word; to use it as a name, write it in double quotes, back quotes or brackets] [WITH r AS (SELECT 1) SEARCH BREADTH FIRST BY n SET o cycle CROSS<<< ??? >>> JOIN y])t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// An interval literal's leading field, or TO SECOND, followed by "(" reads the precision, also
// where "(" could begin what follows the literal (a select list after TOP).
TEST_F(PSParseTreeGrammarTest, IntervalFieldBeforeAParenthesis)
{
    // The two numbers after the value are the leading precision and the precision of the seconds.
    // YEAR(3) gives 3 0, and SECOND(3) gives 3 6 because the parenthesis sets the leading
    // precision and the other keeps its default. After TO SECOND the parenthesis sets the second
    // number instead, so DAY TO SECOND(3) gives 2 3. In the TOP rows "(a)" could have been a
    // select list, but the parenthesis is already taken for a precision, so the error falls on the
    // a.
    const GrammarCase cases[] = {
        {"SELECT INTERVAL '1' YEAR(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_YEAR "1" 3 0 NULL)) )t"
         R"t(NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1' MONTH(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_MONTH "1" 3 0 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1' DAY(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_DAY "1" 3 0 NULL)) )t"
         R"t(NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1' HOUR(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_HOUR "1" 3 0 NULL)) )t"
         R"t(NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1' MINUTE(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_MINUTE "1" 3 0 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1' SECOND(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_SECOND "1" 3 6 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1 2' DAY TO SECOND(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_DAY_TO_SECOND "1 2" 2 3 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1 2' HOUR TO SECOND(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_HOUR_TO_SECOND "1 2" 2 3 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT INTERVAL '1 2' MINUTE TO SECOND(3)",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(INTERVAL_LITERAL PS_LITERAL_INTERVAL_MINUTE_TO_SECOND "1 2" 2 3 )t"
         R"t(NULL)) NULL NULL NULL NULL))t"},
        {"SELECT TOP INTERVAL '1' DAY (a) FROM t",
         R"t(ERROR ParsingFailure 42000 [syntax error] [SELECT TOP INTERVAL '1' DAY (a<<< ??? >>>) FROM t])t"},
        {"SELECT TOP INTERVAL '1 2' DAY TO SECOND (a) FROM t",
         R"t(ERROR ParsingFailure 42000 [syntax error] [SELECT TOP INTERVAL '1 2' DAY TO SECOND (a<<< ??? >>>) FROM t])t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// "(" ")" after a procedure name is an empty parameter list, not one default parameter.
TEST_F(PSParseTreeGrammarTest, EmptyProcedureParameterList)
{
    // The first row ends in a PARAMETER_LIST without children, which OneLine prints without
    // parentheses. In the second row the gap before the comma does count as a parameter and is
    // printed as a default PARAM ahead of the literal, so an omitted parameter keeps its position.
    const GrammarCase cases[] = {
        {"{call p()}", R"t(PROCEDURE_CALL(NULL PROCEDURE(PROCEDURE_NAME(SCHEMA_NAME(NULL NULL) )t"
                       R"t(ID "p") PARAMETER_LIST)))t"},
        {"{call p(, 1)}",
         R"t(PROCEDURE_CALL(NULL PROCEDURE(PROCEDURE_NAME(SCHEMA_NAME(NULL NULL) ID "p") )t"
         R"t(PARAMETER_LIST(PARAM 65535 default LITERAL PS_LITERAL_USINT "1"))))t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// FORMAT after the words of a type name is one more word: a CAST template needs a type that
// ends otherwise.
TEST_F(PSParseTreeGrammarTest, FormatAfterTypeWords)
{
    // VARCHAR(10) ends in a parenthesis, so the FORMAT after it starts the template, and the tree
    // lists the type, its length 10 and the template as separate parameters. In "my FORMAT" both
    // words form a single ID. With VARCHAR FORMAT 'yy' the word has already joined the type name,
    // so the string is what fails and the mark follows it.
    const GrammarCase cases[] = {
        {"SELECT CAST(x AS VARCHAR(10) FORMAT 'yy') FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(SCALAR_OR_AGGR_FN(FUNC(FN "CAST" )t"
         R"t(PARAMETER_LIST(COLUMN_REFERENCE(NULL NULL NULL ID "x") ID "VARCHAR" )t"
         R"t(LITERAL PS_LITERAL_USINT "10" LITERAL PS_LITERAL_CAST_TEMPLATE "'yy'"))) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT CAST(x AS my FORMAT) FROM t",
         R"t(SELECT_STATEMENT(NULL NULL )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(SCALAR_OR_AGGR_FN(FUNC(FN "CAST" )t"
         R"t(PARAMETER_LIST(COLUMN_REFERENCE(NULL NULL NULL ID "x") ID "my FORMAT"))) NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL))t"},
        {"SELECT CAST(x AS VARCHAR FORMAT 'yy') FROM t",
         R"t(ERROR ParsingFailure 42000 [syntax error] [SELECT )t"
         R"t(CAST(x AS VARCHAR FORMAT 'yy'<<< ??? >>>) FROM t])t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// A LIMIT that would limit only the right operand of a set operation, or that follows a VALUES
// list, is refused at the LIMIT; a parenthesised operand keeps its own, and TOP is not a LIMIT.
TEST_F(PSParseTreeGrammarTest, LimitPlacements)
{
    // A refused LIMIT is marked in front of the clause, or in front of the brace of {LIMIT 3}, and
    // its message begins with a capital "Syntax error"; the ordinary syntax errors in the other
    // tests are marked behind the failing token and written in lower case. The LIMIT of a left
    // operand is accepted, as in "SELECT a FROM t LIMIT 3 UNION SELECT a FROM u". LIMIT 3 and TOP
    // 3 print the same SELECT_LIMIT node. After ORDER BY a LIMIT is accepted for a single SELECT,
    // where it goes into the SELECT_STATEMENT and not beside the ORDER_BY, but refused after a
    // UNION.
    const GrammarCase cases[] = {
        {"SELECT a FROM t UNION SELECT a FROM u LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [SELECT a FROM t UNION SELECT a FROM u <<< ??? >>>LIMIT 3])t"},
        {"SELECT a FROM t UNION ALL SELECT a FROM u {LIMIT 3}",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [SELECT a FROM t UNION ALL SELECT a FROM u <<< ??? >>>{LIMIT 3}])t"},
        {"SELECT a FROM t EXCEPT SELECT a FROM u LIMIT 1, 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [SELECT a FROM t EXCEPT SELECT a FROM u <<< ??? >>>LIMIT 1, 3])t"},
        {"SELECT a FROM t INTERSECT TABLE u LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [SELECT a FROM t INTERSECT )t"
         R"t(TABLE u <<< ??? >>>LIMIT 3])t"},
        {"WITH w AS (SELECT 1) a CROSS JOIN b UNION SELECT a FROM u LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [WITH w AS (SELECT 1) a CROSS JOIN b UNION SELECT a FROM u <<< ??? >>>LIMIT 3])t"},
        {"WITH w AS (SELECT 1) a CROSS JOIN b EXCEPT SELECT a FROM u LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [WITH w AS (SELECT 1) a CROSS JOIN b EXCEPT SELECT a FROM u <<< ??? >>>LIMIT 3])t"},
        {"INSERT INTO x a CROSS JOIN b INTERSECT SELECT a FROM u LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [INSERT INTO x a CROSS JOIN b INTERSECT SELECT a FROM u <<< ??? >>>LIMIT 3])t"},
        {"SELECT a FROM t UNION (SELECT a FROM u LIMIT 3)",
         R"t(UNION(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL )t"
         R"t(NULL NULL ID "a") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL) SELECT_STATEMENT(NULL )t"
         R"t(SELECT_LIMIT(LITERAL PS_LITERAL_USINT "3" NULL) )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "u" NULL NULL)) NULL NULL NULL)))t"},
        {"SELECT a FROM t UNION SELECT TOP 3 a FROM u",
         R"t(UNION(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL )t"
         R"t(NULL NULL ID "a") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL) SELECT_STATEMENT(NULL )t"
         R"t(SELECT_LIMIT(LITERAL PS_LITERAL_USINT "3" NULL) )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "u" NULL NULL)) NULL NULL NULL)))t"},
        {"SELECT a FROM t UNION SELECT DISTINCT /* c */ TOP 3 a FROM u",
         R"t(UNION(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL )t"
         R"t(NULL NULL ID "a") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL )t"
         R"t(NULL)) NULL NULL NULL) )t"
         R"t(SELECT_STATEMENT(FLAG PS_NT_SET_QUANTIFIER_OPT PS_FLAG_DISTINCT )t"
         R"t(SELECT_LIMIT(LITERAL PS_LITERAL_USINT "3" NULL) )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "u" NULL NULL)) NULL NULL NULL)))t"},
        {"SELECT a FROM t LIMIT 3 UNION SELECT a FROM u",
         R"t(UNION(SELECT_STATEMENT(NULL SELECT_LIMIT(LITERAL PS_LITERAL_USINT "3" NULL) )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL) )t"
         R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL )t"
         R"t(NULL ID "a") NULL)) TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "u" NULL NULL)) )t"
         R"t(NULL NULL NULL)))t"},
        {"VALUES (1) LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [VALUES (1) <<< ??? >>>LIMIT 3])t"},
        {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a LIMIT 3",
         R"t(ERROR ParsingFailure 42000 [Syntax error] [SELECT a FROM t UNION SELECT a FROM u ORDER BY a <<< ??? >>>LIMIT 3])t"},
        {"SELECT a FROM t ORDER BY a LIMIT 3",
         R"t(TOP_LEVEL_SELECT_STATEMENT(SELECT_STATEMENT(NULL )t"
         R"t(SELECT_LIMIT(LITERAL PS_LITERAL_USINT "3" NULL) )t"
         R"t(SELECT_LIST(DERIVED_COLUMN(COLUMN_REFERENCE(NULL NULL NULL ID "a") NULL)) )t"
         R"t(TABLE_REFERENCE_LIST(TABLE_REFERENCE(TABLE ID "t" NULL NULL)) NULL NULL NULL) )t"
         R"t(ORDER_BY(SORT_SPECIFICATION_LIST(SORT_SPECIFICATION(COLUMN_REFERENCE(NULL NULL NULL )t"
         R"t(ID "a") NULL)))))t"},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// With yydebug set the parser writes its steps to the standard error stream, each symbol with
// its location (the end column is the last column minus one); by default it writes nothing.
TEST_F(PSParseTreeGrammarTest, TraceOnlyWhenYydebugIsSet)
{
    // If the switch were already on, the first capture below could not be empty, so the test stops
    // here with the real cause.
    ASSERT_EQ(0, yydebug);
    ::testing::internal::CaptureStderr();
    // The tree is dropped because only what reaches the error stream matters here. Each
    // CaptureStderr needs its GetCapturedStderr before the next capture may begin.
    Parse("SELECT 1");
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());

    ::testing::internal::CaptureStderr();
    // The switch is global to the process, so it is on for just one parse.
    yydebug = 1;
    const std::string tree = Parse("SELECT 1");
    // Switched off before the expectations so that no later test in this process parses with the
    // trace on, whatever they find.
    yydebug = 0;
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        R"t(SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT "1" NULL)) NULL NULL NULL NULL))t",
        tree);
    // Position 0 means that the trace starts with this text, while the checks after it accept
    // their text anywhere.
    EXPECT_EQ(0u, trace.find("Starting parse\nEntering state 0\nStack now 0\nReading a token\n"));
    // SELECT is located from column 2 to column 7, six columns for its six letters, and the end is
    // printed as 7 - 1 = 6. The whole trace is added to the message when the text is missing.
    EXPECT_NE(std::string::npos, trace.find("Next token is token T_SELECT (1.2-6: )\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Now at end of input.\n")) << trace;
    // The text stops before the line number, which is the rule's line in the grammar source and
    // would change with edits above it. The rule number is still checked.
    EXPECT_NE(std::string::npos, trace.find("Reducing stack by rule 1 (line ")) << trace;
}

// An empty statement ends at once: a syntax error, marked at the start (the corpus cannot hold a
// case without SQL).
TEST_F(PSParseTreeGrammarTest, EmptyStatement)
{
    EXPECT_EQ("ERROR ParsingFailure 42000 [syntax error] [<<< ??? >>>]", Parse(""));
    // Blanks are skipped before the end is found, so here the mark stands behind the two spaces
    // and not in front of them.
    EXPECT_EQ("ERROR ParsingFailure 42000 [syntax error] [  <<< ??? >>>]", Parse("  "));
}

// The stacks start with 200 entries and grow to 10000: a statement nested deeper than 200 levels
// parses, one that reaches 10000 runs out of stack; 10000 open parentheses are refused before the
// parse.
TEST_F(PSParseTreeGrammarTest, Stacks)
{
    // An open parenthesis stays on the stack until its partner is read, so the depth is a lower
    // bound for the entries used. 300 passes the initial 200, and 3000 needs far more room yet
    // stays well below 10000.
    for (const size_t depth : {300, 3000})
    {
        const std::string deep =
            "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')');
        // Parentheses add no nodes, so both depths must give the very tree of a plain "SELECT 1".
        // An entry lost or mixed up while the stacks grow would show up here.
        EXPECT_EQ(
            "SELECT_STATEMENT(NULL NULL SELECT_LIST(DERIVED_COLUMN(LITERAL PS_LITERAL_USINT \"1\" "
            "NULL)) NULL "
            "NULL NULL NULL)",
            Parse(deep));
    }
    // The start state and SELECT take entries as well, so with 9998 parentheses the stack comes to
    // at least 2 + 9998 = 10000. Counting the parentheses alone, the statement would still seem to
    // fit.
    const std::string tooDeep = "SELECT " + std::string(9998, '(') + "1" + std::string(9998, ')');
    EXPECT_EQ("ERROR StatementParenthesesTooDeep 54001 [9998]", Parse(tooDeep));
    // Both ways of refusing report the same error key, and the parameter is the number of open
    // parentheses in the statement, not the limit.
    EXPECT_EQ("ERROR StatementParenthesesTooDeep 54001 [10000]",
              Parse("SELECT " + std::string(10000, '(') + "1" + std::string(10000, ')')));
}

// A limit error thrown by an action after the stacks grew leaves nothing behind (the sanitizer
// checks the leaks).
TEST_F(PSParseTreeGrammarTest, LimitErrorAfterTheStacksGrew)
{
    // The limit has to be set before the parse. It allows one column, so the second one in the
    // select list breaks it.
    m_connection.Set("DSI_CONN_MAX_COLUMNS_IN_SELECT", "1");
    // The order matters: the 300 parentheses come first and push the stacks beyond their 200
    // entries, and only then does ", 2" bring the column that is one too many. The error is
    // therefore raised while the enlarged stacks are in use.
    const std::string deep =
        "SELECT " + std::string(300, '(') + "1" + std::string(300, ')') + ", 2";
    // The parameter is the configured limit of 1, not the number of columns found. The comparison
    // covers only the error; memory left behind shows up only in a build with the sanitizer.
    EXPECT_EQ("ERROR MaxColumnsInSelectExceeded 42000 [1]", Parse(deep));
}
