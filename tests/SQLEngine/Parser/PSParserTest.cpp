#include "SQLEngine/Parser/PSParser.h"

#include "SQLEngine/Parser/PSAbstractParseTreeBuilder.h"
#include "SQLEngine/Parser/PSLexer.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/PSScalarOrAggrFnParseNode.h"
#include "SQLEngine/Parser/ParseHeapPeak.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"
#include "SQLEngine/Parser/ParserTestText.h"
#include "common/ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using TalvoTest::DescribeError;
using TalvoTest::ParserUtf8;
using TalvoTest::ParserWide;

namespace PSParserTestScope
{
std::string Repeat(const std::string& in_text, int in_count)
{
    std::string out;
    for (int i = 0; i < in_count; ++i)
    {
        out += in_text;
    }
    return out;
}

/// A builder that fails the n-th node it is to pool, or the n-th tracked block of its lexer, as
/// running out of memory there would.
class FailingBuilder : public PSParseTreeBuilder
{
public:
    FailingBuilder(Talvo::DSI::IConnection& in_connection, PSLimitChecker& in_checker, const std::string& in_statement)
        : PSParseTreeBuilder(in_connection, in_checker, ParserWide(in_statement))
    {
    }

    void Add(PSParseNode* in_node) override
    {
        if (0 == m_nodesBeforeFailure--)
        {
            delete in_node;
            throw std::bad_alloc();
        }
        PSParseTreeBuilder::Add(in_node);
    }

    /// -1: never.
    long m_nodesBeforeFailure = -1;
};

class PSParserTest : public ::testing::Test
{
protected:
    /// "ok" and the root's pool size, or the error as DescribeError writes it.
    std::string Outcome(const std::string& in_statement)
    {
        try
        {
            Talvo::Support::AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_connection, ParserWide(in_statement), false));
            return (root.IsNull() || (nullptr == root->GetRootNode())) ? "no tree" : "ok";
        }
        catch (const Talvo::Support::ErrorException& error)
        {
            return DescribeError(error);
        }
    }

    /// The marked statement of a parse that fails with "ParsingFailure".
    std::string Marked(const std::string& in_statement)
    {
        try
        {
            delete PSParser::Parse(&m_connection, ParserWide(in_statement), false);
        }
        catch (const PSParserException& error)
        {
            if (2 == error.GetMessageParams().size())
            {
                return ParserUtf8(error.GetMessageParams()[0].GetText()) + " | " +
                       ParserUtf8(error.GetMessageParams()[1].GetText());
            }
            return DescribeError(error);
        }
        return "parsed";
    }

    TalvoTest::ParserTestConnection m_connection;
};

TEST_F(PSParserTest, AStatementBecomesARootOwningEveryNodeOfTheParse)
{
    Talvo::Support::AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_connection, ParserWide("SELECT a, ? FROM t WHERE b = ?"), false));
    ASSERT_FALSE(root.IsNull());
    PSParseNode* top = root->GetRootNode();
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(PS_DT_PARENT, top->GetDataType());

    // Parameters are numbered in the order the grammar reduces them; every node reachable from
    // the top is in the pool.
    std::vector<int> indexes;
    size_t reachable = 0;
    for (PSTreeWalker walker(top); walker.HasMore();)
    {
        PSParseNode* node = walker.GetNext();
        ++reachable;
        bool pooled = false;
        for (PSParseNode* held : root->GetPool())
        {
            pooled = pooled || (held == node);
        }
        EXPECT_TRUE(pooled);
        if (PS_DT_PARAMETER == node->GetDataType())
        {
            indexes.push_back(static_cast<PSParameterParseNode*>(node)->GetIndex());
        }
    }
    EXPECT_EQ((std::vector<int>{1, 2}), indexes);
    EXPECT_LE(reachable, root->GetPool().size());
}

TEST_F(PSParserTest, ParameterMarkersPastTheLastIndexBelowTheDefaultOneAreRefused)
{
    // Numbered markers end at 65534: the next index would be the DEFAULT parameter's 65535, and
    // the one after it would wrap to 0.
    const auto markers = [](int in_count) {
        return "SELECT a FROM t WHERE a IN (?" + Repeat(", ?", in_count - 1) + ")";
    };
    {
        Talvo::Support::AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_connection, ParserWide(markers(65534)), false));
        ASSERT_FALSE(root.IsNull());
        size_t count = 0;
        int highest = 0;
        for (PSTreeWalker walker(root->GetRootNode()); walker.HasMore();)
        {
            PSParseNode* node = walker.GetNext();
            if (PS_DT_PARAMETER == node->GetDataType())
            {
                const int index = static_cast<PSParameterParseNode*>(node)->GetIndex();
                EXPECT_NE(0, index);
                highest = std::max(highest, index);
                ++count;
            }
        }
        EXPECT_EQ(65534u, count);
        EXPECT_EQ(65534, highest);
    }
    for (const int count : {65535, 65536})
    {
        SCOPED_TRACE(count);
        const std::string statement = markers(count);
        // Marked right after the 65535th marker.
        const size_t at = statement.find('?') + 65534 * 3 + 1;
        // A long statement is shown around the marker.
        EXPECT_EQ("ParsingFailure 42000 [the statement has more than 65534 parameter markers] [..." +
                      statement.substr(at - 1024, 1024) + "<<< ??? >>>" + statement.substr(at) + "]",
                  Outcome(statement));
    }
}

TEST_F(PSParserTest, TheMarkerLandsAfterTheTokenWhereTheParseStopped)
{
    struct MarkerCase
    {
        const char* m_statement;
        const char* m_expected; // message text | marked statement
    };
    const MarkerCase cases[] = {
        {"x SELECT", "syntax error | x<<< ??? >>> SELECT"},
        {"SELECT a FROM   ", "syntax error | SELECT a FROM   <<< ??? >>>"},
        {"", "syntax error | <<< ??? >>>"},
        {"SELECT a FROM t WHERE", "syntax error | SELECT a FROM t WHERE<<< ??? >>>"},
        {"SELECT a FROM /* the end */", "syntax error | SELECT a FROM /* the end */<<< ??? >>>"},
        {"SELECT a FROM -- the end", "syntax error | SELECT a FROM -- the end<<< ??? >>>"},
        {"SELECT a b c FROM t", "syntax error | SELECT a b c<<< ??? >>> FROM t"},
        {"SELECT /* c */ a b c FROM x", "syntax error | SELECT /* c */ a b c<<< ??? >>> FROM x"},
        {"SELECT a -- c\n b c FROM x", "syntax error | SELECT a -- c\n b c<<< ??? >>> FROM x"},
        {"SELECT caf\xC3\xA9 \xE6\x97\xA5 \xE6\x9C\xAC FROM t", "syntax error | SELECT caf\xC3\xA9 \xE6\x97\xA5 \xE6\x9C\xAC<<< ??? >>> FROM t"},
        {"SELECT 'caf\xC3\xA9' FROM t t2 t3", "syntax error | SELECT 'caf\xC3\xA9' FROM t t2 t3<<< ??? >>>"},
        // The unclosed comment is marked at its opening.
        {"DELETE FROM t /* WHERE k = 1", "syntax error | DELETE FROM t /*<<< ??? >>> WHERE k = 1"},
        // A reserved word where a name would do says how to quote it.
        {"SELECT key FROM t", "syntax error: key is a reserved word; to use it as a name, write it in double quotes, back quotes or brackets | SELECT key<<< ??? >>> FROM t"},
        {"SELECT a FROM t; SELECT b FROM t", "syntax error: SELECT is a reserved word; to use it as a name, write it in double quotes, back quotes or brackets | SELECT a FROM t; SELECT<<< ??? >>> b FROM t"},
        // The nested statement of a return escape is marked in its own text.
        {"{RETURN a FROM 'INSERT INTO t VALUES (1,)'}", "syntax error | INSERT INTO t VALUES (1,)<<< ??? >>>"},
    };
    for (const MarkerCase& markerCase : cases)
    {
        SCOPED_TRACE(markerCase.m_statement);
        EXPECT_EQ(markerCase.m_expected, Marked(markerCase.m_statement));
    }

    // A long statement shows the kilobyte before the marker and a quarter of one after it, in
    // whole characters (the cut falls on the second byte of a character here, so one byte more
    // is shown); a message holding 10 MB of text reached the application whole.
    const std::string head = "SELECT a FROM t WHERE a IN (" + Repeat("'\xE6\x97\xA5',", 2000) + "   1 2";
    const std::string tail = Repeat(", 'x'", 2000) + ")";
    EXPECT_EQ("syntax error | ..." + head.substr(head.size() - 1025) + "<<< ??? >>>" + tail.substr(0, 256) + "...",
              Marked(head + tail));
}

TEST_F(PSParserTest, QuotedReservedWordsAndTrailingSemicolonsParse)
{
    const char* const statements[] = {
        "SELECT \"key\", `index`, [values] FROM t",
        "SELECT 1 FROM t;;;",
        "SELECT a FROM t -- done",
        "SELECT --(*vendor(Microsoft),product(ODBC) fn UCASE(a) *)-- FROM t",
    };
    for (const char* statement : statements)
    {
        SCOPED_TRACE(statement);
        EXPECT_EQ("ok", Outcome(statement));
    }

    // The data source's own keywords are refused as names only unquoted.
    m_connection.Set(Talvo::DSI::DSI_CONN_KEYWORDS, "CACHE,WINDOW");
    EXPECT_EQ("ReservedKeywordUsed 42000 [cache]", Outcome("SELECT a FROM cache"));
    EXPECT_EQ("ok", Outcome("SELECT a FROM \"cache\""));
}

TEST_F(PSParserTest, StacksGrowPastTwoHundredLevelsAndStopAtTenThousand)
{
    // Parentheses that fill the stacks are refused as too deep, with their depth, whether the
    // parse finds it (from about 5,000 calls or 9,998 bare levels: "memory exhausted" had come
    // through as a syntax error) or the scan before it (10,000 and more, whatever follows them).
    struct Case
    {
        const char* open;
        int depth;
        const char* outcome;
    };
    const Case cases[] = {
        {"(", 300, "ok"},
        {"(", 7500, "ok"},
        {"(", 9998, "StatementParenthesesTooDeep 54001 [9998]"},
        {"(", 9999, "StatementParenthesesTooDeep 54001 [9999]"},
        {"(", 10000, "StatementParenthesesTooDeep 54001 [10000]"},
        {"f(", 4996, "ok"},
        {"f(", 5000, "StatementParenthesesTooDeep 54001 [5000]"},
        {"f(", 7500, "StatementParenthesesTooDeep 54001 [7500]"},
        {"f(", 9999, "StatementParenthesesTooDeep 54001 [9999]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.open << " " << c.depth);
        EXPECT_EQ(c.outcome, Outcome("SELECT " + Repeat(c.open, c.depth) + "1" + Repeat(")", c.depth) + " FROM t"));
    }
    EXPECT_EQ("StatementParenthesesTooDeep 54001 [10000]", Outcome("SELECT " + Repeat("(", 100000)));
}

TEST_F(PSParserTest, OnlyParenthesesOutsideLiteralsNamesAndCommentsCountTowardsTheNesting)
{
    // One open parenthesis short of the limit, with the counted one last: the text is refused
    // only where that parenthesis counts.
    const std::string open = Repeat("(", 9999);
    struct Case
    {
        const char* name;
        std::string text;
        size_t depth;
    };
    const Case cases[] = {
        {"bare", "SELECT " + open + " (", 10000},
        {"in a literal", "SELECT " + open + " '('", 9999},
        {"in a literal with a doubled quote", "SELECT " + open + " 'it''s ('", 9999},
        {"in quoted names", "SELECT " + open + " \"(\" `(` [(]", 9999},
        {"in a line comment", "SELECT " + open + " -- (\n", 9999},
        {"after a line comment", "SELECT " + open + " -- x\n(", 10000},
        {"in a block comment", "SELECT " + open + " /* ( */", 9999},
        {"in an unclosed block comment", "SELECT " + open + " /* (", 9999},
        {"after an unclosed quote", "SELECT " + open + " ' (", 10000},
        {"in the vendor markers", "SELECT " + open + " --(* x *)--", 9999},
        {"closed ones do not count", "SELECT " + Repeat("(1)", 20000), 1},
        {"COUNT(*) closes", "SELECT " + Repeat("COUNT(*) + ", 20000) + "1", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.depth, PSMeasureParenthesisDepth(c.text, PS_MAX_PARSER_STACK_DEPTH));
    }
}

TEST_F(PSParserTest, AParseHoldsAFewTimesItsTextOrRefusesTheStatement)
{
    // The most heap a parse holds, whatever the statement's shape, stays within the limit of the
    // parse's memory; past it the statement is refused (54001), not parsed on. An IN list of
    // short literals took 84 times its text, a select list of short names 300 times. The limit
    // is low enough that an IN list of 300,000 numbers is refused, and a long literal is refused
    // before its wide copies are made (it had peaked at 6 times its text).
    if (!TalvoTest::ParseHeapPeak::IsCounting())
    {
        GTEST_SKIP() << "heap bytes are counted only under the address sanitizer";
    }
    struct Case
    {
        const char* name;
        std::string text;
        const char* outcome; // start of the outcome
        size_t peakPerTextByte; // the most the peak may be a byte of text; 0: the limit only
    };
    std::string numbers = "SELECT a FROM t WHERE a IN (100000";
    for (int i = 1; i < 300000; ++i)
    {
        numbers += "," + std::to_string(100000 + i);
    }
    const Case cases[] = {
        {"an IN list of a million literals", "SELECT a FROM t WHERE a IN (" + Repeat("1,", 999999) + "1)",
         "StatementTooLargeToParse 54001", 0},
        {"an IN list of 300,000 numbers", numbers + ")", "StatementTooLargeToParse 54001", 0},
        {"300,000 select-list columns", "SELECT " + Repeat("a,", 299999) + "a FROM t",
         "StatementTooLargeToParse 54001", 0},
        {"a literal of 24 MiB", "SELECT a FROM t WHERE a = '" + std::string(24 << 20, 'x') + "'",
         "StatementTooLargeToParse 54001", 5},
        {"65,535 select-list columns", "SELECT " + Repeat("envkey,", 65534) + "envkey FROM t", "ok", 0},
        {"32,767 select-list columns", "SELECT " + Repeat("envkey,", 32766) + "envkey FROM t", "ok", 0},
        {"an AND chain of 29,000 terms", "SELECT a FROM t WHERE " + Repeat("a=1 AND ", 28999) + "a=1", "ok", 0},
        {"a literal of 4 MiB", "SELECT a FROM t WHERE a = '" + std::string(4 << 20, 'x') + "'", "ok", 0},
        {"an INSERT of 10,000 rows", "INSERT INTO t VALUES " + Repeat("(1, 'ab', 2.5), ", 9999) + "(1, 'ab', 2.5)",
         "ok", 0},
        {"100,000 nested parentheses", "SELECT " + Repeat("(", 100000) + "1" + Repeat(")", 100000),
         "StatementParenthesesTooDeep 54001", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const talvo_wstring statement = ParserWide(c.text);
        std::string outcome;
        const size_t peak = TalvoTest::ParseHeapPeak::Of([&] {
            try
            {
                delete PSParser::Parse(&m_connection, statement, false);
                outcome = "ok";
            }
            catch (const Talvo::Support::ErrorException& error)
            {
                outcome = DescribeError(error);
            }
        });
        EXPECT_EQ(0u, outcome.rfind(c.outcome, 0)) << outcome.substr(0, 200);
        EXPECT_LE(peak, PS_PARSE_MEMORY_FLOOR + PS_PARSE_MEMORY_PER_TEXT_BYTE * c.text.size())
            << peak << " bytes for " << c.text.size() << " of text";
        if (0 != c.peakPerTextByte)
        {
            EXPECT_LE(peak, c.peakPerTextByte * c.text.size()) << peak << " bytes for " << c.text.size() << " of text";
        }
    }
}

TEST_F(PSParserTest, ADeepOrLongStatementTakesTimeInProportionToItsText)
{
    // Each shape at two sizes, five times apart, parsed or refused: the slower time over the
    // faster stays well within what linear work takes (five times), far from quadratic's 25.
    struct Case
    {
        const char* name;
        std::function<std::string(int)> make;
        int size;
    };
    const Case cases[] = {
        {"nested parentheses", [](int n) { return "SELECT " + Repeat("(", n) + "1" + Repeat(")", n); }, 20000},
        {"nested parentheses in WHERE",
         [](int n) { return "SELECT a FROM t WHERE " + Repeat("(", n) + "a = 1" + Repeat(")", n); }, 20000},
        {"unclosed brackets", [](int n) { return "SELECT " + Repeat("[", n); }, 20000},
        {"an IN list", [](int n) { return "SELECT a FROM t WHERE a IN (" + Repeat("1,", n) + "1)"; }, 20000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto fastest = [&](int in_size) {
            const talvo_wstring statement = ParserWide(c.make(in_size));
            TalvoTest::ThreadCpuClock::duration best = std::chrono::hours(1);
            for (int run = 0; run < 5; ++run)
            {
                const auto start = TalvoTest::ThreadCpuClock::now();
                try
                {
                    delete PSParser::Parse(&m_connection, statement, false);
                }
                catch (const Talvo::Support::ErrorException&)
                {
                }
                best = std::min(best, TalvoTest::ThreadCpuClock::now() - start);
            }
            return std::chrono::duration<double>(best).count();
        };
        const double small = fastest(c.size);
        const double large = fastest(5 * c.size);
        EXPECT_LT(large, 12 * small + 0.01) << small << " s, then " << large << " s";
    }
}

TEST_F(PSParserTest, AReturnEscapeParsesItsStatementIntoTheSamePoolAndDoesNotNest)
{
    m_connection.Set(Talvo::DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, "1");
    Talvo::Support::AutoPtr<PSRootParseNode> root(
        PSParser::Parse(&m_connection, ParserWide("{RETURN a, b FROM 'INSERT INTO t VALUES (''x'')'}"), false));
    PSParseNode* escape = root->GetRootNode();
    ASSERT_EQ(PS_NT_RETURN_ESCAPE, escape->GetNonTerminalType());
    ASSERT_EQ(2u, escape->GetChildCount());
    EXPECT_EQ(PS_NT_COLUMN_NAME_LIST, escape->GetChild(0)->GetNonTerminalType());
    EXPECT_EQ(PS_NT_INSERT_STATEMENT, escape->GetChild(1)->GetNonTerminalType());
    for (PSTreeWalker walker(escape); walker.HasMore();)
    {
        PSParseNode* node = walker.GetNext();
        bool pooled = false;
        for (PSParseNode* held : root->GetPool())
        {
            pooled = pooled || (held == node);
        }
        EXPECT_TRUE(pooled);
    }

    EXPECT_EQ("ParsingFailure HY000", Outcome("{RETURN a FROM '{RETURN b FROM ''INSERT INTO t VALUES (1)''}'}"));
    EXPECT_EQ("RECMultipleValueInsertNotSupported HYC00", Outcome("{RETURN a FROM 'INSERT INTO t VALUES (1), (2)'}"));
}

TEST_F(PSParserTest, TreesDeeperThanNestingCanMakeAreRefused)
{
    // The deepest nestings the stacks allow, with the depth of their trees; one level more runs
    // out of stack. A searched CASE nested in a quantified comparison's operand gains six levels
    // for its two stack entries and makes the deepest tree found.
    struct Nesting
    {
        std::string open, inner, close, head, tail;
        int count;
        size_t depth;
        // One level more: nested too deeply to parse, named by its parentheses where they fill
        // the stacks.
        const char* deeper;
    };
    const char* const nestedTooDeep = "StatementNestedTooDeepToParse 54001";
    const Nesting nestings[] = {
        {"f(", "a", ")", "SELECT ", " FROM t", 4996, 14993, "StatementParenthesesTooDeep 54001 [4997]"},
        {"NOT (", "a = 1", ")", "SELECT a FROM t WHERE ", "", 4994, 5000, "StatementParenthesesTooDeep 54001 [4995]"},
        {"-(", "1", ")", "SELECT ", " FROM t", 4996, 5000, "StatementParenthesesTooDeep 54001 [4997]"},
        {"CASE WHEN ", "1", " = 1 THEN 1 END", "SELECT ", " FROM t", 4996, 24984, nestedTooDeep},
        {"CASE WHEN ", "1", " = ANY (SELECT 1) THEN 1 END", "SELECT ", " FROM t", 4993, 29964, nestedTooDeep},
    };
    size_t deepest = 0;
    for (const Nesting& nesting : nestings)
    {
        auto nest = [&nesting](int in_count) {
            return nesting.head + Repeat(nesting.open, in_count) + nesting.inner + Repeat(nesting.close, in_count) +
                   nesting.tail;
        };
        SCOPED_TRACE(nest(1));
        Talvo::Support::AutoPtr<PSRootParseNode> root(
            PSParser::Parse(&m_connection, ParserWide(nest(nesting.count)), false));
        const size_t depth = PSMeasureTreeDepth(root->GetRootNode(), PS_MAX_PARSE_TREE_DEPTH + 1);
        EXPECT_EQ(nesting.depth, depth);
        deepest = std::max(deepest, depth);
        EXPECT_EQ(nesting.deeper, Outcome(nest(nesting.count + 1)));
    }
    // The limit is the deepest of them, rounded up, as the decisions record gives it.
    EXPECT_EQ(29964u, deepest);
    EXPECT_LE(deepest, PS_MAX_PARSE_TREE_DEPTH);
    EXPECT_GT(deepest + 100, PS_MAX_PARSE_TREE_DEPTH);

    // A left-recursive chain grows the tree, not the stacks.
    EXPECT_EQ("ok", Outcome("SELECT 1" + Repeat(" + 1", 29000) + " FROM t"));
    const std::string chain = "SELECT 1" + Repeat(" + 1", 30000) + " FROM t";
    EXPECT_EQ("ParsingFailure 42000 [the statement is nested too deeply (its tree is deeper than 30000 levels)] [..." +
                  chain.substr(chain.size() - 1024) + "<<< ??? >>>]",
              Outcome(chain));
}

TEST_F(PSParserTest, TreeDepthCountsEachPathOnceAndStopsPastTheLimit)
{
    // root(a(x, shared), b(shared)), shared(y(z)): the longest path is root, a, shared, y, z.
    PSNonTerminalParseNode root(PS_NT_AND), a(PS_NT_OR), b(PS_NT_OR), shared(PS_NT_NOT), y(PS_NT_NOT);
    PSNullParseNode x, z;
    root.AddChild(&a);
    root.AddChild(&b);
    a.AddChild(&x);
    a.AddChild(&shared);
    b.AddChild(&shared);
    shared.AddChild(&y);
    y.AddChild(&z);
    // Counted with a record of the nodes seen, and with the plain walk, which the shared node
    // makes visit more nodes than the seven there are.
    for (size_t nodeCount : {0, 7, 100})
    {
        SCOPED_TRACE(nodeCount);
        EXPECT_EQ(5u, PSMeasureTreeDepth(&root, 100, nodeCount));
        EXPECT_EQ(1u, PSMeasureTreeDepth(&z, 100, nodeCount));
        EXPECT_EQ(0u, PSMeasureTreeDepth(nullptr, 100, nodeCount));
        EXPECT_LT(2u, PSMeasureTreeDepth(&root, 2, nodeCount));
    }
}

TEST_F(PSParserTest, RunningOutOfMemoryAnywhereEndsInBadAllocLeakingNothing)
{
    const std::string statements[] = {
        "SELECT a, b + 1 FROM t WHERE c IN (1, 2, 3) ORDER BY a",
        // Deep enough to move the stacks into tracked blocks.
        "SELECT " + Repeat("(", 250) + "1" + Repeat(")", 250) + " FROM t",
        "{RETURN a FROM 'INSERT INTO t VALUES (1)'}",
    };
    m_connection.Set(Talvo::DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, "1");
    for (const std::string& statement : statements)
    {
        SCOPED_TRACE(statement.substr(0, 40));
        for (int failTracked = 0; failTracked < 2; ++failTracked)
        {
            bool parsed = false;
            long failures = 0;
            for (long n = 0; !parsed; ++n)
            {
                SCOPED_TRACE(n);
                ASSERT_LT(n, 100000);
                PSLimitChecker checker(&m_connection, true, false);
                FailingBuilder builder(m_connection, checker, statement);
                if (0 != failTracked)
                {
                    builder.GetLexer()->GetAllocator().FailAfterBlocks(static_cast<size_t>(n));
                }
                else
                {
                    builder.m_nodesBeforeFailure = n;
                }
                try
                {
                    Talvo::Support::AutoPtr<PSRootParseNode> root(builder.BuildParseTree());
                    ASSERT_FALSE(root.IsNull());
                    parsed = true;
                }
                catch (const std::bad_alloc&)
                {
                    ++failures;
                }
            }
            // Nodes: many; tracked blocks: the scanner's buffer record and stack at least.
            EXPECT_LE((0 != failTracked) ? 2 : 10, failures);
            // The next parse of the statement works.
            EXPECT_EQ("ok", Outcome(statement));
        }
    }
}

TEST_F(PSParserTest, AFunctionNameNodeKnowsWhetherTheNameWasQuoted)
{
    m_connection.Set(Talvo::DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, "1");
    const struct
    {
        const char* statement;
        bool quoted;
    } cases[] = {
        {"SELECT f(a) FROM t", false},
        {"SELECT \"f\"(a) FROM t", true},
        {"SELECT [f](a) FROM t", true},
        {"SELECT `f`(a) FROM t", true},
        {"SELECT \"f\"(DISTINCT a) FROM t", true},
        {"SELECT f(DISTINCT a) FROM t", false},
        {"SELECT {fn \"ucase\"(a)} FROM t", true},
        {"SELECT --(*vendor(Microsoft),product(ODBC) fn \"ucase\"(a) *)-- FROM t", true},
        {"SELECT CAST(a AS INTEGER) FROM t", false},
        {"SELECT \"CAST\"(a) FROM t", true},
        {"{RETURN a FROM 'INSERT INTO t VALUES (\"f\"(1))'}", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.statement);
        Talvo::Support::AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_connection, ParserWide(c.statement), false));
        PSScalarOrAggrFnParseNode* name = nullptr;
        for (PSTreeWalker walker(root->GetRootNode()); walker.HasMore();)
        {
            PSParseNode* node = walker.GetNext();
            if (PS_DT_SCALARORAGGRFN == node->GetDataType())
            {
                name = static_cast<PSScalarOrAggrFnParseNode*>(node);
            }
        }
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(c.quoted, name->IsNameQuoted());
        EXPECT_FALSE(name->IsQuoted());
        std::unique_ptr<PSParseNode> copy(name->Clone());
        EXPECT_EQ(c.quoted, static_cast<PSScalarOrAggrFnParseNode*>(copy.get())->IsNameQuoted());
    }
}
}
