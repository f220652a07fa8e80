// The limit checker driven directly: each limit against values at its boundary, with limits on
// and ignored; the reserved words; the counters; and what a return escape may wrap.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "ParseNodePool.h"
#include "ParserTestConnection.h"
#include "ParserTestOutcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using TalvoTest::ParserTestConnection;

// The size is in bytes and the encoding is named, so multi-byte text is counted correctly
// afterwards: the column name case passes six bytes that make three characters and fit a limit of
// 3.
talvo_wstring FromUtf8(const std::string& in_text)
{
    return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
}

// "pass", the error's key, SQLSTATE and parameters, or the other exception's kind.
std::string Check(const std::function<void()>& in_check)
{
    // Turns an outcome into text so that a table can hold it. An exception of any other type is
    // not caught here and fails the running test.
    try
    {
        in_check();
        return "pass";
    }
    catch (const SESqlErrorException& e)
    {
        return TalvoTest::DescribeError(e);
    }
    catch (const SEInvalidParseTreeException& e)
    {
        // The prefix keeps an invalid tree apart from an ordinary SQL error, which the SELECT case
        // among the return escapes depends on.
        return "SEInvalidParseTreeException " + TalvoTest::DescribeError(e);
    }
}

// in_count counts repetitions, not bytes. 0 gives an empty string.
std::string Repeat(const std::string& in_text, size_t in_count)
{
    std::string out;
    for (size_t i = 0; i < in_count; ++i)
    {
        out += in_text;
    }
    return out;
}

using CheckerCall = std::function<void(PSLimitChecker&)>;

// Both arguments are captured by value, because the returned call runs after this function has
// ended. An increment that passes its limit throws and ends the loop: of 70000 calls against a
// limit of 65535, the 65536th throws, where a 16-bit counter would have wrapped to 0 and gone on.
CheckerCall Times(size_t in_count, void (PSLimitChecker::*in_increment)())
{
    return [in_count, in_increment](PSLimitChecker& c) {
        for (size_t i = 0; i < in_count; ++i)
        {
            (c.*in_increment)();
        }
    };
}

// One property value, one call on a checker that reads it, and the outcome to expect with limits
// on and with limits ignored.
struct LimitCase
{
    const char* property;
    const char* value;
    // Only names the case in the trace of a failure.
    const char* what;
    CheckerCall call;
    // Matched against the start of the outcome, so parameters at its end may be left out.
    std::string withLimits;
    // Empty: the same as with limits.
    std::string limitsIgnored;
};

// One character over the default limit of 255. These strings have to stand above LIMIT_CASES,
// whose expected texts are built from them: objects at namespace scope are initialised in the
// order of their definitions within a file.
const std::string ASCII_256 = Repeat("a", 256);
// 100 characters of three bytes each: 300 bytes, under the default of 255 characters.
const std::string WIDE_100 = Repeat("\xe2\x82\xac", 100);
// One character over the limit as well, though it is 768 bytes long.
const std::string WIDE_256 = Repeat("\xe2\x82\xac", 256);

// Literals are measured in bytes with their quotes, so 'a''b' has six and exceeds 5. Identifiers
// are measured in characters: the name with the four-byte character has seven bytes but counts as
// 4, one over its limit of 3. A limit of 0 switches the check off. With limits ignored, only the
// identifier length cases still fail, which is why they leave the last column empty.
const LimitCase LIMIT_CASES[] = {
    {"DSI_CONN_MAX_STATEMENT_LEN", "10", "10 characters", [](PSLimitChecker& c) { c.CheckMaxStatementLen(10); }, "pass", "pass"},
    {"DSI_CONN_MAX_STATEMENT_LEN", "10", "11 characters", [](PSLimitChecker& c) { c.CheckMaxStatementLen(11); },
     "MaxStatementLenExceeded 42000 [10]", "pass"},
    {"DSI_CONN_MAX_STATEMENT_LEN", "0", "no limit", [](PSLimitChecker& c) { c.CheckMaxStatementLen(0xFFFFFFFF); }, "pass", "pass"},
    {"DSI_CONN_MAX_CHAR_LITERAL_LEN", "5", "quotes count", [](PSLimitChecker& c) { c.CheckMaxCharLiteralLen("'abc'"); }, "pass", "pass"},
    {"DSI_CONN_MAX_CHAR_LITERAL_LEN", "5", "doubled quotes count",
     [](PSLimitChecker& c) { c.CheckMaxCharLiteralLen("'a''b'"); }, "MaxCharLiteralLenExceeded 42000 ['a''b'] [5]", "pass"},
    {"DSI_CONN_MAX_CHAR_LITERAL_LEN", "5", "bytes, not characters",
     [](PSLimitChecker& c) { c.CheckMaxCharLiteralLen("'\xc3\xa4\xc3\xa4'"); },
     "MaxCharLiteralLenExceeded 42000 ['\xc3\xa4\xc3\xa4'] [5]", "pass"},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "255", "100 three-byte characters",
     [](PSLimitChecker& c) { c.CheckMaxIdentifierLen(WIDE_100.c_str()); }, "pass", "pass"},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "255", "256 three-byte characters",
     [](PSLimitChecker& c) { c.CheckMaxIdentifierLen(WIDE_256.c_str()); },
     "MaxIdentifierLenExceeded 42000 [" + WIDE_256 + "] [255]", ""},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "255", "256 ASCII characters", [](PSLimitChecker& c) { c.CheckMaxIdentifierLen(ASCII_256.c_str()); },
     "MaxIdentifierLenExceeded 42000 [" + ASCII_256 + "] [255]", ""},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "3", "a four-byte character is one",
     [](PSLimitChecker& c) { c.CheckMaxIdentifierLen("a\xf0\x9f\x98\x80" "bc"); },
     "MaxIdentifierLenExceeded 42000 [a\xf0\x9f\x98\x80" "bc] [3]", ""},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "4", "stray continuation bytes count one each",
     [](PSLimitChecker& c) { c.CheckMaxIdentifierLen("\x8d\x8d\x8d\x8d\x8d"); }, "MaxIdentifierLenExceeded 42000", ""},
    {"DSI_CONN_MAX_IDENTIFIER_LEN", "0", "0 is no limit", [](PSLimitChecker& c) { c.CheckMaxIdentifierLen(ASCII_256.c_str()); },
     "pass", "pass"},
    {"DSI_CONN_MAX_CATALOG_NAME_LEN", "3", "catalog", [](PSLimitChecker& c) { c.CheckMaxCatalogNameLen(talvo_wstring("abcd")); },
     "MaxCatalogNameLenExceeded 42000 [abcd] [3]", "pass"},
    {"DSI_CONN_MAX_SCHEMA_NAME_LEN", "3", "schema", [](PSLimitChecker& c) { c.CheckMaxSchemaNameLen(talvo_wstring("abcd")); },
     "MaxSchemaNameLenExceeded 42000 [abcd] [3]", "pass"},
    {"DSI_CONN_MAX_TABLE_NAME_LEN", "3", "table", [](PSLimitChecker& c) { c.CheckMaxTableNameLen(talvo_wstring("abcd")); },
     "MaxTableNameLenExceeded 42000 [abcd] [3]", "pass"},
    {"DSI_CONN_MAX_TABLE_NAME_LEN", "4", "table at the limit", [](PSLimitChecker& c) { c.CheckMaxTableNameLen(talvo_wstring("abcd")); },
     "pass", "pass"},
    {"DSI_CONN_MAX_COLUMN_NAME_LEN", "3", "column", [](PSLimitChecker& c) { c.CheckMaxColumnNameLen(talvo_wstring("abcd")); },
     "MaxColumnNameLenExceeded 42000 [abcd] [3]", "pass"},
    {"DSI_CONN_MAX_COLUMN_NAME_LEN", "3", "wide characters count once",
     [](PSLimitChecker& c) { c.CheckMaxColumnNameLen(FromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc")); }, "pass", "pass"},
    {"DSI_CONN_MAX_PROCEDURE_NAME_LEN", "3", "procedure", [](PSLimitChecker& c) { c.CheckMaxProcedureNameLen(talvo_wstring("abcd")); },
     "MaxProcedureNameLenExceeded 42000 [abcd] [3]", "pass"},
    {"DSI_CONN_MAX_COLUMNS_IN_SELECT", "2", "two columns", Times(2, &PSLimitChecker::IncrementSelectListColumnsCount), "pass", "pass"},
    {"DSI_CONN_MAX_COLUMNS_IN_SELECT", "2", "three columns", Times(3, &PSLimitChecker::IncrementSelectListColumnsCount),
     "MaxColumnsInSelectExceeded 42000 [2]", "pass"},
    {"DSI_CONN_MAX_COLUMNS_IN_ORDER_BY", "1", "two ORDER BY columns", Times(2, &PSLimitChecker::IncrementOrderByColumnsCount),
     "MaxColumnsInOrderByExceeded 42000 [1]", "pass"},
    {"DSI_CONN_MAX_COLUMNS_IN_GROUP_BY", "1", "two GROUP BY columns", Times(2, &PSLimitChecker::IncrementGroupByColumnsCount),
     "MaxColumnsInGroupByExceeded 42000 [1]", "pass"},
    {"DSI_CONN_MAX_TABLES_IN_SELECT", "1", "two tables", Times(2, &PSLimitChecker::IncrementTablesInSelectCount),
     "MaxTablesInSelectExceeded 42000 [1]", "pass"},
    {"DSI_CONN_MAX_TABLES_IN_SELECT", "1", "a reset between statements",
     [](PSLimitChecker& c) {
         c.IncrementTablesInSelectCount();
         // Without the reset, the second increment would bring the count to 2 against a limit of 1
         // and throw.
         c.Reset();
         c.IncrementTablesInSelectCount();
     },
     "pass", "pass"},
    {"DSI_CONN_MAX_COLUMNS_IN_SELECT", "65535", "a counter does not wrap",
     Times(70000, &PSLimitChecker::IncrementSelectListColumnsCount), "MaxColumnsInSelectExceeded 42000 [65535]", "pass"},
    {"DSI_CONN_KEYWORDS", "Foo,BAR", "a reserved word in another case",
     [](PSLimitChecker& c) { c.CheckKeywordViolation(talvo_wstring("bar")); }, "ReservedKeywordUsed 42000 [bar]", "pass"},
    {"DSI_CONN_KEYWORDS", "Foo,BAR", "a word that is not reserved",
     [](PSLimitChecker& c) { c.CheckKeywordViolation(talvo_wstring("foobar")); }, "pass", "pass"},
    {"DSI_CONN_KEYWORDS", "A,,B,", "empty pieces reserve nothing",
     [](PSLimitChecker& c) {
         // "A,,B," has an empty piece in the middle and one at the end. If either were reserved,
         // this call would throw first and the outcome would not name b.
         c.CheckKeywordViolation(talvo_wstring(""));
         c.CheckKeywordViolation(talvo_wstring("b"));
     },
     "ReservedKeywordUsed 42000 [b]", "pass"},
};

// Runs each case once with limits on and once with limits ignored. The connection and the checker
// are new each time, so no count or property carries over from one run to the next.
TEST(PSLimitCheckerTest, LimitsOnAndIgnored)
{
    for (const LimitCase& c : LIMIT_CASES)
    {
        for (bool ignore : {false, true})
        {
            SCOPED_TRACE(std::string(c.property) + "=" + c.value + ", " + c.what + (ignore ? ", limits ignored" : ""));
            ParserTestConnection connection;
            // Ends the test when the property can't be set, since the case would otherwise be
            // judged against some other limit.
            ASSERT_TRUE(connection.Set(c.property, c.value));
            PSLimitChecker checker(&connection, true, ignore);
            // The identifier length is checked with limits ignored too.
            const std::string& expected = (ignore && !c.limitsIgnored.empty()) ? c.limitsIgnored : c.withLimits;
            const std::string outcome = Check([&] { c.call(checker); });
            // find returns 0 only when the outcome begins with the expected text. The case of the
            // stray continuation bytes uses this to leave out its parameters. The whole outcome is
            // printed on failure.
            EXPECT_EQ(0u, outcome.find(expected)) << outcome;
        }
    }
}

// Reads tells how often a property was asked for. No check is called here, so the reads counted
// come from the checker's constructor: with limits ignored it leaves the statement length and the
// keywords alone.
TEST(PSLimitCheckerTest, LimitsIgnoredReadsOnlyTheIdentifierLength)
{
    ParserTestConnection connection;
    PSLimitChecker checker(&connection, false, true);
    EXPECT_FALSE(checker.GetParseVendorStrings());
    EXPECT_EQ(1, connection.Reads(Talvo::DSI::DSI_CONN_MAX_IDENTIFIER_LEN));
    EXPECT_EQ(0, connection.Reads(Talvo::DSI::DSI_CONN_MAX_STATEMENT_LEN));
    EXPECT_EQ(0, connection.Reads(Talvo::DSI::DSI_CONN_KEYWORDS));

    // A connection of its own, so that the reads of the first checker are not counted again.
    ParserTestConnection other;
    PSLimitChecker withLimits(&other, true, false);
    EXPECT_TRUE(withLimits.GetParseVendorStrings());
    EXPECT_EQ(1, other.Reads(Talvo::DSI::DSI_CONN_MAX_STATEMENT_LEN));
    EXPECT_EQ(1, other.Reads(Talvo::DSI::DSI_CONN_KEYWORDS));
    EXPECT_EQ(1, other.Reads(Talvo::DSI::DSI_CONN_MAX_USER_NAME_LEN));
}

// Copying takes over the limits and the reserved words but not the counts, and leaves the original
// as it was.
TEST(PSLimitCheckerTest, ACopyStartsCountingAtZero)
{
    ParserTestConnection connection;
    connection.Set("DSI_CONN_MAX_COLUMNS_IN_SELECT", "2");
    connection.Set("DSI_CONN_KEYWORDS", "CACHE");
    PSLimitChecker checker(&connection, true, false);
    // These two increments bring the original exactly to its limit of 2, so a count carried into
    // the copy would show at the copy's first increment.
    checker.IncrementSelectListColumnsCount();
    checker.IncrementSelectListColumnsCount();
    PSLimitChecker copy(checker);
    EXPECT_EQ("pass", Check([&] { copy.IncrementSelectListColumnsCount(); copy.IncrementSelectListColumnsCount(); }));
    EXPECT_EQ("MaxColumnsInSelectExceeded 42000 [2]", Check([&] { copy.IncrementSelectListColumnsCount(); }));
    // The copy keeps the limits and the reserved words; the original keeps its count.
    EXPECT_EQ("ReservedKeywordUsed 42000 [cache]", Check([&] { copy.CheckKeywordViolation(talvo_wstring("cache")); }));
    // The original still stands at 2, so one more is the third and throws. Neither the copying nor
    // the counting in the copy changed it.
    EXPECT_EQ("MaxColumnsInSelectExceeded 42000 [2]", Check([&] { checker.IncrementSelectListColumnsCount(); }));
}

TEST(PSLimitCheckerTest, CheckersOverOneKeywordListShareItsSet)
{
    ParserTestConnection first;
    first.Set("DSI_CONN_KEYWORDS", "CACHE,Lazy");
    PSLimitChecker a(&first, true, false);
    // A second connection with the same text: what makes the checkers share a set is the keyword
    // list, not the connection.
    ParserTestConnection second;
    second.Set("DSI_CONN_KEYWORDS", "CACHE,Lazy");
    PSLimitChecker b(&second, true, false);
    // Compares addresses, so two equal but separate sets would fail.
    EXPECT_EQ(&a.GetKeywords(), &b.GetKeywords());
    EXPECT_EQ(2u, b.GetKeywords().size());

    // Another list gets its own set, and the first list's checkers keep theirs.
    ParserTestConnection other;
    other.Set("DSI_CONN_KEYWORDS", "EAGER");
    PSLimitChecker c(&other, true, false);
    EXPECT_EQ("pass", Check([&] { c.CheckKeywordViolation(talvo_wstring("lazy")); }));
    EXPECT_EQ("ReservedKeywordUsed 42000 [eager]", Check([&] { c.CheckKeywordViolation(talvo_wstring("eager")); }));
    // The checker made first still finds its own word after a set for another list was built, so
    // the new set did not replace the one it uses.
    EXPECT_EQ("ReservedKeywordUsed 42000 [lazy]", Check([&] { a.CheckKeywordViolation(talvo_wstring("lazy")); }));
    // A new checker over the first list, made after the one for EAGER, has to get the words of its
    // own list and not those used last.
    PSLimitChecker d(&first, true, false);
    EXPECT_EQ("pass", Check([&] { d.CheckKeywordViolation(talvo_wstring("eager")); }));
}

// Return-escape trees as the grammar builds them.
class EscapeTrees : public TalvoTest::ParseNodePool
{
public:
    // The column list comes first and the wrapped statement second. The column k is the same in
    // all cases, which differ only in the statement and the bits.
    PSNonTerminalParseNode* Escape(PSParseNode* in_statement)
    {
        return Parent(PS_NT_RETURN_ESCAPE, {Parent(PS_NT_COLUMN_NAME_LIST, {Id("k")}), in_statement});
    }

    // Each row holds the literal 1, whatever the case's label shows. The cases vary only the
    // number of rows, which separates a single insert from a multiple one.
    PSNonTerminalParseNode* InsertRows(size_t in_rows)
    {
        std::vector<PSParseNode*> rows;
        for (size_t i = 0; i < in_rows; ++i)
        {
            rows.push_back(Parent(PS_NT_ROW_VALUE_LIST, {Make(new PSLiteralParseNode(talvo_wstring("1"), PS_LITERAL_USINT))}));
        }
        // A null node takes the first place, as the statements in the table name no columns, so
        // the rows stay in the second.
        return Insert(Parent(PS_NT_INSERT_LIST, {Make(new PSNullParseNode()), Parent(PS_NT_TABLE_VALUE_LIST, rows)}));
    }

    // DEFAULT VALUES is a flag node under the same PS_NT_INSERT_LIST type, without rows to count.
    // The cases treat it as a single insert: bit 1 admits it, and 0 refuses it with the single
    // value error.
    PSNonTerminalParseNode* InsertDefaultValues()
    {
        return Insert(Make(new PSFlagParseNode(PS_NT_INSERT_LIST, PS_FLAG_DEFAULT)));
    }

    // The SELECT has no children. Standing where the rows would otherwise be, its node type is
    // what marks this as an insert from a query.
    PSNonTerminalParseNode* InsertSelect()
    {
        return Insert(Parent(PS_NT_INSERT_LIST, {Make(new PSNullParseNode()), Parent(PS_NT_SELECT_STATEMENT, {})}));
    }

    // Gives the node type and a table name only. For an UPDATE, the SET part appears in the label
    // but not in the tree.
    PSNonTerminalParseNode* Statement(PSNonTerminalType in_type) { return Parent(in_type, {Table()}); }

private:
    PSNonTerminalParseNode* Insert(PSParseNode* in_insertList) { return Parent(PS_NT_INSERT_STATEMENT, {Table(), in_insertList}); }
    PSParseNode* Table() { return Parent(PS_NT_TABLE_NAME, {Id("t")}); }
};

struct EscapeCase
{
    // The property's value as decimal text, the way the connection takes it.
    const char* bits;
    const char* statement;
    // Takes the tree pool as an argument, so the nodes are made in the pool of the test run that
    // uses them.
    std::function<PSNonTerminalParseNode*(EscapeTrees&)> build;
    // The start of the outcome; the error's parameters may follow it.
    const char* expected;
};

// As the cases show, 1 admits an insert of one row, 16 an insert from a query, 64 an update and
// 256 a delete. Several rows need 4 together with 1, so 5 passes while 4 alone is refused. 341 is
// 1 + 4 + 16 + 64 + 256, yet a SELECT still fails with it, and as an invalid tree, not as an
// unsupported statement.
const EscapeCase ESCAPE_CASES[] = {
    {"1", "INSERT INTO t VALUES (1)", [](EscapeTrees& t) { return t.InsertRows(1); }, "pass"},
    {"1", "INSERT INTO t VALUES (1), (2)", [](EscapeTrees& t) { return t.InsertRows(2); },
     "RECMultipleValueInsertNotSupported HYC00"},
    {"1", "INSERT INTO t DEFAULT VALUES", [](EscapeTrees& t) { return t.InsertDefaultValues(); }, "pass"},
    {"1", "UPDATE t SET a = 1", [](EscapeTrees& t) { return t.Statement(PS_NT_UPDATE_STATEMENT_SEARCHED); },
     "RECUpdateNotSupported HYC00"},
    {"4", "INSERT INTO t VALUES (1), (2) needs both bits", [](EscapeTrees& t) { return t.InsertRows(2); },
     "RECMultipleValueInsertNotSupported HYC00"},
    {"5", "INSERT INTO t VALUES (1), (2)", [](EscapeTrees& t) { return t.InsertRows(2); }, "pass"},
    {"0", "INSERT INTO t VALUES (1)", [](EscapeTrees& t) { return t.InsertRows(1); }, "RECSingleValueInsertNotSupported HYC00"},
    {"0", "INSERT INTO t DEFAULT VALUES", [](EscapeTrees& t) { return t.InsertDefaultValues(); },
     "RECSingleValueInsertNotSupported HYC00"},
    {"0", "INSERT INTO t SELECT ...", [](EscapeTrees& t) { return t.InsertSelect(); }, "RECInsertSelectNotSupported HYC00"},
    {"16", "INSERT INTO t SELECT ...", [](EscapeTrees& t) { return t.InsertSelect(); }, "pass"},
    {"0", "UPDATE t SET a = 1", [](EscapeTrees& t) { return t.Statement(PS_NT_UPDATE_STATEMENT_SEARCHED); },
     "RECUpdateNotSupported HYC00"},
    {"64", "UPDATE t SET a = 1", [](EscapeTrees& t) { return t.Statement(PS_NT_UPDATE_STATEMENT_SEARCHED); }, "pass"},
    {"0", "DELETE FROM t", [](EscapeTrees& t) { return t.Statement(PS_NT_DELETE_STATEMENT_SEARCHED); },
     "RECDeleteNotSupported HYC00"},
    {"256", "DELETE FROM t", [](EscapeTrees& t) { return t.Statement(PS_NT_DELETE_STATEMENT_SEARCHED); }, "pass"},
    {"341", "SELECT ...", [](EscapeTrees& t) { return t.Statement(PS_NT_SELECT_STATEMENT); },
     "SEInvalidParseTreeException InvalidParseTree HY000"},
};

TEST(PSLimitCheckerTest, ReturnEscapeBits)
{
    for (const EscapeCase& c : ESCAPE_CASES)
    {
        SCOPED_TRACE(std::string(c.statement) + " with bits " + c.bits);
        ParserTestConnection connection;
        // Set before the checker is built, which is given this connection.
        connection.Set("DSI_CONN_RETURN_ESCAPE_CLAUSE", c.bits);
        // The bits are read whether or not limits are ignored.
        PSLimitChecker checker(&connection, true, true);
        // Declared outside the call and new for each case, so the pool is still there while the
        // checker walks the tree.
        EscapeTrees trees;
        PSNonTerminalParseNode* escape = trees.Escape(c.build(trees));
        // CheckReturnEscape returns normally when the bits admit the statement and throws
        // otherwise. Check turns either result into text.
        const std::string outcome = Check([&] { checker.CheckReturnEscape(*escape); });
        EXPECT_EQ(0u, outcome.find(c.expected)) << outcome;
    }
}
}
