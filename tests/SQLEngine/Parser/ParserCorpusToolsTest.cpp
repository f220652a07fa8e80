// The corpus tools on trees and errors of their own: the printer shows every field a reader of
// the tree uses, the reader takes the file format apart, and a case that differs is reported.

#include "ParseNodePool.h"
#include "ParserCorpus.h"

#include "SQLEngine/Core/SESqlEngineException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using namespace TalvoTest;

using Nodes = ParseNodePool;

TEST(ParserCorpusToolsTest, PrinterShowsEveryField)
{
    Nodes n;
    // The values are picked for the printer's edge cases: a quote, a backslash, a newline and a
    // control character to escape, 65535 as the highest 16-bit parameter number, and both states
    // of each bool. The string is split before "e" because "\x9fe" would be read as one hex
    // escape. The length 4 covers a, newline, b and the 0x01 byte.
    PSNonTerminalParseNode* root = n.Parent(
        PS_NT_SELECT_STATEMENT,
        {n.Make(new PSFlagParseNode(PS_NT_SET_QUANTIFIER_OPT, PS_FLAG_DISTINCT)), n.Make(new PSNullParseNode()),
         n.Parent(PS_NT_SELECT_LIST,
                  {n.Make(new PSIdentifierParseNode(talvo_wstring("a"), false)),
                   n.Make(new PSIdentifierParseNode(talvo_wstring("Gr\xc3\xb6\xc3\x9f" "e \"x\"\\"), true)),
                   n.Make(new PSLiteralParseNode(talvo_wstring("'it''s'"), PS_LITERAL_CHARSTR)),
                   n.Make(new PSParameterParseNode(1, false)), n.Make(new PSParameterParseNode(65535, true)),
                   n.Make(new PSScalarOrAggrFnParseNode(talvo_wstring("COUNT"))),
                   n.Make(new PSIntervalLiteralParseNode(PS_LITERAL_INTERVAL_DAY_TO_SECOND, talvo_wstring("-1 2:3:4"), 2, 6)),
                   n.Make(new PSIntervalDataTypeParseNode(PS_INTERVAL_MINUTE_TO_SECOND, 9, 3)),
                   n.Make(new PSFlagParseNode(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE))}),
         n.Make(new PSLiteralParseNode(talvo_wstring("a\nb\x01", 4), PS_LITERAL_CHARSTR))});
    // The Unicode text was converted from the application encoding: give it as UTF-8 instead.
    root->GetChild(2)->GetChild(1)->SetString(
        talvo_wstring("Gr\xc3\xb6\xc3\x9f" "e \"x\"\\", -3, Talvo::Support::ENC_UTF8));
    // Each level is indented by two spaces. Inside the quotes a quote and a backslash get a
    // backslash, the newline becomes \n and byte 1 becomes \x01, while UTF-8 text and the doubled
    // apostrophe stay as they are. "quoted" and "default" appear only where the flag is true.
    EXPECT_EQ("PS_NT_SELECT_STATEMENT\n"
              "  FLAG PS_NT_SET_QUANTIFIER_OPT PS_FLAG_DISTINCT\n"
              "  NULL\n"
              "  PS_NT_SELECT_LIST\n"
              "    ID \"a\"\n"
              "    ID \"Gr\xc3\xb6\xc3\x9f" "e \\\"x\\\"\\\\\" quoted\n"
              "    LITERAL PS_LITERAL_CHARSTR \"'it''s'\"\n"
              "    PARAM 1\n"
              "    PARAM 65535 default\n"
              "    FN \"COUNT\"\n"
              "    INTERVAL_LITERAL PS_LITERAL_INTERVAL_DAY_TO_SECOND \"-1 2:3:4\" 2 6\n"
              "    INTERVAL_TYPE PS_INTERVAL_MINUTE_TO_SECOND 9 3\n"
              "    FLAG PS_NT_DROP_BEHAVIOR PS_FLAG_CASCADE\n"
              "  LITERAL PS_LITERAL_CHARSTR \"a\\nb\\x01\"\n",
              PrintParseTree(root));
}

TEST(ParserCorpusToolsTest, PrinterNeedsNoDeepStack)
{
    // The vector owns every node, and a parent is handed only the raw pointer of its child. The
    // vector must therefore live until the printing is done.
    std::vector<std::unique_ptr<PSParseNode>> chain;
    chain.emplace_back(new PSNullParseNode());
    // Deeper than recursion would manage with the sanitizers' frames; the indentation makes the
    // text grow with the square of the depth.
    constexpr size_t depth = 4000;
    for (size_t i = 0; i < depth; ++i)
    {
        chain.emplace_back(new PSNonTerminalParseNode(PS_NT_NOT));
        // After emplace_back the new parent is the last element and its child the one before it.
        // When the loop ends, back() is the root and the NULL node lies 4000 levels below it.
        chain.back()->AddChild(chain[chain.size() - 2].get());
    }
    // The indentation alone comes to about 16 million characters: 2 times the sum of 0 to 4000,
    // which is 16,004,000. A greater depth costs memory and time accordingly.
    const std::string printed = PrintParseTree(chain.back().get());
    // The search for the newline starts at size - 2 to step over the one that ends the text. It
    // finds the end of the line before, so the compared part is the last line: 8000 spaces and
    // "NULL".
    EXPECT_EQ(std::string(2 * depth, ' ') + "NULL\n", printed.substr(printed.rfind('\n', printed.size() - 2) + 1));
}

const char* const SAMPLE = "# the corpus format\n"
                           "\n"
                           "### a tree\n"
                           "SELECT a\n"
                           "  FROM t -- comment\n"
                           "---\n"
                           "PS_NT_X\n"
                           "  ID \"a\"\n"
                           "\n"
                           "# between cases\n"
                           "### properties and an error\n"
                           "@DSI_CONN_MAX_COLUMNS_IN_SELECT=2\n"
                           "@ignore-limits\n"
                           "@DSI_CONN_KEYWORDS=A,B=C\n"
                           "SELECT '\\u{0}\\u{E9}\\u{1F600}'\n"
                           "---\n"
                           "error SESqlErrorException MaxColumnsInSelectExceeded 42000\n"
                           "param \"2\"\n"
                           "### not written yet\n"
                           "SELECT 1\n"
                           "---\n";

TEST(ParserCorpusToolsTest, ReaderTakesTheFormatApart)
{
    const std::vector<CorpusCase> cases = ReadCorpus(SAMPLE, "sample.txt");
    ASSERT_EQ(3u, cases.size());
    // Lines count from 1, and a case carries the line of its "###" heading, after the comment and
    // the blank line.
    EXPECT_EQ(3, cases[0].line);
    EXPECT_EQ("a tree", cases[0].title);
    // The line break between the statement's lines is kept, the one before "---" is not. An SQL
    // comment belongs to the statement.
    EXPECT_EQ("SELECT a\n  FROM t -- comment", cases[0].sql);
    EXPECT_FALSE(cases[0].ignoreLimits);
    EXPECT_TRUE(cases[0].properties.empty());
    // The expected text keeps its last newline, as printed trees have one, but loses the blank
    // line and the "#" line that follow it.
    EXPECT_EQ("PS_NT_X\n  ID \"a\"\n", cases[0].expected);

    EXPECT_TRUE(cases[1].ignoreLimits);
    ASSERT_EQ(2u, cases[1].properties.size());
    EXPECT_EQ("DSI_CONN_MAX_COLUMNS_IN_SELECT", cases[1].properties[0].first);
    // The line is split at its first "=" only, so a value may hold further ones.
    EXPECT_EQ("A,B=C", cases[1].properties[1].second);
    // The length is given because a constructor from a plain literal would stop at the NUL. It
    // counts "SELECT '" as 8 bytes, the NUL as 1, U+00E9 as 2, U+1F600 as 4 and the closing quote
    // as 1, together 16.
    EXPECT_EQ(std::string("SELECT '\0\xc3\xa9\xf0\x9f\x98\x80'", 16), cases[1].sql);
    EXPECT_EQ("error SESqlErrorException MaxColumnsInSelectExceeded 42000\nparam \"2\"\n", cases[1].expected);

    // A case with nothing after "---" is read without an error and gets an empty expectation;
    // refusing it is left to the checker.
    EXPECT_EQ("", cases[2].expected);
}

TEST(ParserCorpusToolsTest, ReaderRefusesMalformedFiles)
{
    // In turn: a statement before any heading, a case without "---", a case without a statement, a
    // property without "=", and an escape whose brace is not closed.
    for (const char* text : {"SELECT 1\n", "### no end\nSELECT 1\n", "### no SQL\n---\n", "### bad property\n@NAME\nSELECT 1\n---\n",
                             "### bad escape\nSELECT '\\u{41'\n---\n"})
    {
        // Names the text under test in a failure message, since all five go through the same
        // check.
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadCorpus(text, "bad.txt"), std::runtime_error);
    }
}

// Stands in for the parser: a tree for "tree", a limit error otherwise, and it records what it
// was given.
struct FakeParse
{
    std::string operator()(ParserTestConnection& io_connection, const talvo_wstring& in_sql, bool in_ignoreLimits)
    {
        sql = in_sql.GetAsAnsiString(Talvo::Support::ENC_UTF8);
        ignoreLimits = in_ignoreLimits;
        // Reading the limit through the connection shows whether the case's properties were set
        // before the parse began.
        limit = io_connection.GetProperty(Talvo::DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT)->GetUInt16Value();
        if ("tree" == sql)
        {
            Nodes n;
            return PrintParseTree(n.Parent(PS_NT_SELECT_LIST, {n.Make(new PSIdentifierParseNode(talvo_wstring("a"), false))}));
        }
        try
        {
            // Thrown and caught on the spot so that CorpusError gets an exception with a real key
            // and SQLSTATE, just as it does from the real parser.
            throw SESqlErrorException(SESqlError(SE_ERR_MAX_COLUMNS_IN_SELECT_EXCEEDED), {talvo_wstring("2")});
        }
        catch (const SESqlErrorException& e)
        {
            return CorpusError("SESqlErrorException", e);
        }
    }

    std::string sql;
    bool ignoreLimits = false;
    talvo_uint16 limit = 0;
};

TEST(ParserCorpusToolsTest, CheckerComparesTheWholeResult)
{
    CorpusCase c;
    c.file = "f.txt";
    c.line = 7;
    c.title = "t";
    c.sql = "tree";
    c.expected = "PS_NT_SELECT_LIST\n  ID \"a\"\n";
    FakeParse fake;
    // The lambda holds fake by reference, so what a call records can be read from fake afterwards,
    // however the checker keeps its callable.
    auto parse = [&fake](ParserTestConnection& conn, const talvo_wstring& sql, bool ignore) { return fake(conn, sql, ignore); };
    EXPECT_EQ("", CheckCorpusCase(c, parse));

    c.expected = "PS_NT_SELECT_LIST\n  ID \"a\" quoted\n";
    // The report starts with file, line and title, then gives the statement and both texts in
    // full. The expectation differs only by " quoted", so a single word is enough to fail a case.
    EXPECT_EQ("f.txt:7: t\ntree\n--- expected:\nPS_NT_SELECT_LIST\n  ID \"a\" quoted\n--- actual:\nPS_NT_SELECT_LIST\n  ID \"a\"\n",
              CheckCorpusCase(c, parse));

    c.expected.clear();
    // An empty expectation fails although the parse gave a tree, so a case that is still to be
    // written cannot pass unnoticed.
    EXPECT_NE(std::string::npos, CheckCorpusCase(c, parse).find("(nothing written yet)"));

    // The case object is reused; its file, line and title stay, and the rest is replaced for an
    // error with a limit set.
    c.sql = "SELECT \xc3\xa9";
    c.ignoreLimits = true;
    c.properties = {{"DSI_CONN_MAX_COLUMNS_IN_SELECT", "2"}};
    c.expected = "error SESqlErrorException MaxColumnsInSelectExceeded 42000\nparam \"2\"\n";
    EXPECT_EQ("", CheckCorpusCase(c, parse));
    EXPECT_EQ("SELECT \xc3\xa9", fake.sql);
    EXPECT_TRUE(fake.ignoreLimits);
    EXPECT_EQ(2, fake.limit);

    c.properties = {{"DSI_CONN_NO_SUCH_THING", "1"}};
    // An unknown property gives a message of its own, with neither the statement nor the two
    // texts.
    EXPECT_EQ("f.txt:7: unknown property DSI_CONN_NO_SUCH_THING", CheckCorpusCase(c, parse));
}
}
