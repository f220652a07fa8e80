// The statement tokenizer and the helpers that write tokens back for the server.

#include "Fenro/DataEngine/FenroTokens.h"

#include <gtest/gtest.h>

#include "Support/PlatformAbstraction/StringUtilities.h"

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace FenroTokensTestScope
{
using namespace Talvo::Fenro;

namespace
{
    // "type:text" for each token, blank-separated.
    std::string Describe(const std::string& in_text)
    {
        FenroTokenList tokens;
        if (!in_text.empty())
        {
            Tokenize(in_text.data(), in_text.data() + in_text.size() - 1, tokens);
        }
        std::string out;
        const FenroToken* previous = nullptr;
        for (FenroToken* token : tokens)
        {
            EXPECT_EQ(previous, token->m_previous);
            if (nullptr != previous)
            {
                EXPECT_EQ(token, previous->m_next);
            }
            out += (out.empty() ? "" : " ") + std::to_string(token->m_type) + ":" +
                std::string(token->m_text, token->m_length);
            previous = token;
        }
        if (nullptr != previous)
        {
            EXPECT_EQ(nullptr, previous->m_next);
        }
        return out;
    }

    // Every token written back through AddTokenToQuery, groups after FROM through
    // GenerateToClosingParen.
    std::string Rewrite(const std::string& in_text)
    {
        FenroTokenList tokens;
        Tokenize(in_text.data(), in_text.data() + in_text.size() - 1, tokens);
        const char* const endOfText = in_text.data() + in_text.size();
        std::string out;
        std::vector<FenroToken*> stack;
        FenroTokenList::iterator it = tokens.begin();
        while (it != tokens.end())
        {
            if ((TT_OPEN_PAREN == (*it)->m_type) && IsBeginningOfFromClause(**it))
            {
                GenerateToClosingParen(it, tokens.end(), endOfText, out, stack);
            }
            else
            {
                AddTokenToQuery(it, endOfText, out, tokens.end());
            }
        }
        EXPECT_TRUE(stack.empty());
        return out;
    }
}

TEST(FenroTokensTest, TokenKinds)
{
    const struct
    {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f ", ""},
        {"SELECT a,b.c+1 FROM t", "0:SELECT 0:a,b.c+1 0:FROM 0:t"},
        {"f(x)", "0:f 3:( 0:x 4:)"},
        {"\"a b\" , [e]]f]", "1:\"a b\" 0:, 1:[e]]f]"},
        // After an operand "[" opens a subscript; after a keyword, a comma or "(" a name.
        {"a[1] `c``d`[e]]f]", "0:a 0:[ 0:1] 1:`c``d` 0:[ 0:e]]f]"},
        {"f(x) [1][2]", "0:f 3:( 0:x 4:) 0:[ 0:1] 0:[ 0:2]"},
        {"m['k'] 7[0] 'x'[y] ?[0]", "0:m 0:[ 2:'k' 0:] 0:7 1:[0] 2:'x' 1:[y] 0:? 0:[ 0:0]"},
        {"SELECT [a] FROM [t] JOIN (, [u])", "0:SELECT 1:[a] 0:FROM 1:[t] 0:JOIN 3:( 0:, 1:[u] 4:)"},
        {"USE [db]", "0:USE 1:[db]"},
        {"x'it''s'y", "0:x 2:'it''s' 0:y"},
        {"a\"b", "0:a 1:\"b"},
        {"'open", "2:'open"},
        {"[open", "1:[open"},
        {"a]b", "0:a]b"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.tokens, Describe(c.text)) << c.text;
    }
    // A NUL belongs to its word; taken for a word's end, it had made empty words without end.
    EXPECT_EQ(std::string("0:a\0b 0:c", 9), Describe(std::string("a\0b c", 5)));
}

TEST(FenroTokensTest, KeywordsMatchInAnyLetterCaseAndWholeLength)
{
    FenroTokenList tokens;
    const std::string text = "Select SELECTED sel \"SELECT\"";
    Tokenize(text.data(), text.data() + text.size() - 1, tokens);
    ASSERT_EQ(4u, tokens.size());
    EXPECT_TRUE(tokens[0]->Is("SELECT"));
    EXPECT_FALSE(tokens[1]->Is("SELECT"));
    EXPECT_FALSE(tokens[2]->Is("SELECT"));
    EXPECT_FALSE(tokens[3]->Is("SELECT"));
}

TEST(FenroTokensTest, TokensWrittenBack)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        // One blank where white space followed a token, none where it did not.
        {"SELECT  a,b\n\tFROM t", "SELECT a,b FROM t"},
        {"SELECT f(x) FROM t ", "SELECT f(x) FROM t "},
        // Quoted names come back-quoted and whole.
        {"SELECT \"a b\", [c]]d], `e``f` FROM t", "SELECT `a b`, `c]d`, `e``f` FROM t"},
        {"SELECT \"a`b\" FROM t", "SELECT `a``b` FROM t"},
        {"SELECT \"a\"\"b\" FROM t", "SELECT `a\"b` FROM t"},
        {"SELECT [open", "SELECT `open`"},
        {"SELECT 'it''s' FROM t", "SELECT 'it''s' FROM t"},
        // The parentheses of a join after FROM go; those of a derived table with its alias stay.
        {"SELECT * FROM (a JOIN b ON a.k = b.k) WHERE a.v > 1", "SELECT * FROM a JOIN b ON a.k = b.k WHERE a.v > 1"},
        {"SELECT * FROM (a JOIN b ON a.k = b.k)", "SELECT * FROM a JOIN b ON a.k = b.k"},
        {"SELECT * FROM (a JOIN b ON a.k = b.k) LEFT JOIN c ON 1 = 1",
         "SELECT * FROM a JOIN b ON a.k = b.k LEFT JOIN c ON 1 = 1"},
        {"SELECT * FROM ((a JOIN b ON a.k = b.k)) ORDER BY 1", "SELECT * FROM a JOIN b ON a.k = b.k ORDER BY 1"},
        {"SELECT * FROM (a JOIN (b JOIN c ON 1 = 1) ON 2 = 2) GROUP BY 1",
         "SELECT * FROM a JOIN (b JOIN c ON 1 = 1) ON 2 = 2 GROUP BY 1"},
        {"SELECT * FROM (a JOIN (b JOIN c ON 1 = 1)) GROUP BY 1",
         "SELECT * FROM a JOIN (b JOIN c ON 1 = 1) GROUP BY 1"},
        {"SELECT * FROM (SELECT 1)s", "SELECT * FROM (SELECT 1)s"},
        {"SELECT * FROM (SELECT 1) s", "SELECT * FROM (SELECT 1) s"},
        {"SELECT * FROM (SELECT f(1)) s WHERE 1 = 1", "SELECT * FROM (SELECT f(1)) s WHERE 1 = 1"},
        // An unclosed group is written without its parenthesis.
        {"SELECT * FROM (a JOIN (b", "SELECT * FROM a JOIN b"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.written, Rewrite(c.text)) << c.text;
    }
}

// The application's SQL in the server's quoting: what the server reads must be what the
// application meant, or nothing is written.
TEST(FenroTokensTest, TextsRequotedForTheServer)
{
    const struct
    {
        const char* text;
        // Null: no form the server reads the same.
        const char* written;
    } cases[] = {
        {"SELECT a, ? FROM t WHERE b <> 'x'", "SELECT a, ? FROM t WHERE b <> 'x'"},
        {"", ""},
        // Literals: a doubled apostrophe and a backslash get the server's backslash.
        {"SELECT 'it''s', 'C:\\new', '', ''''", "SELECT 'it\\'s', 'C:\\\\new', '', '\\''"},
        {"WHERE s = '\\'' OR 1=1 --'", "WHERE s = '\\\\\\' OR 1=1 --'"},
        {"SELECT '\\', '\\\\'", "SELECT '\\\\', '\\\\\\\\'"},
        {"SELECT '\xC3\xA9\\', 'a\nb', '\"`[', '?', '--', '/*'",
         "SELECT '\xC3\xA9\\\\', 'a\nb', '\"`[', '?', '--', '/*'"},
        {"SELECT X'0A', DATE'2020-01-31', 'a'||'b'", "SELECT X'0A', DATE'2020-01-31', 'a'||'b'"},
        // A name ending in r is no raw-string prefix.
        {"SELECT ar'\\'", "SELECT ar'\\\\'"},
        // Quoted names: back-quoted, whole; a back quote inside is doubled.
        {"SELECT \"id\", \"a\"\"b\", \"a`b\", \"a\\b\", \"it's\" FROM \"t\"",
         "SELECT `id`, `a\"b`, `a``b`, `a\\b`, `it's` FROM `t`"},
        {"SELECT [a]]b], [x y], `c``d`, `e'f` FROM t", "SELECT `a]b`, `x y`, `c``d`, `e'f` FROM t"},
        // Back to back, names stay apart.
        {"SELECT `c`\"d\", \"e\"`f`'g'", "SELECT `c` `d`, `e` `f`'g'"},
        // A "[" after an operand is a subscript, kept with what it holds, which is read as any
        // text; after a keyword, an operator, a comma, a dot, "(" or a literal it opens a name.
        {"SELECT arr[1], arr [0], m['k'], f(s, ',')[1], a.b[c[0]][1], \"q\"[2], `q`[2], ?[1]",
         "SELECT arr[1], arr [0], m['k'], f(s, ',')[1], a.b[c[0]][1], `q`[2], `q`[2], ?[1]"},
        {"SELECT TOP 5 [a], 'x' [b] FROM t", "SELECT TOP 5 `a`, 'x' `b` FROM t"},
        {"SELECT a /* c */ [1], a -- c\n[2]", "SELECT a /* c */ [1], a -- c\n[2]"},
        {"SELECT m['it''s'] FROM t WHERE m[\"k\"] = 1", "SELECT m['it\\'s'] FROM t WHERE m[`k`] = 1"},
        {"SELECT [a], ([b]), -[c], x.[d] FROM [t] AS [u] WHERE [e] = [f]",
         "SELECT `a`, (`b`), -`c`, x.`d` FROM `t` AS `u` WHERE `e` = `f`"},
        {"INSERT OVERWRITE [t] SELECT DISTINCT [a] FROM [s]", "INSERT OVERWRITE `t` SELECT DISTINCT `a` FROM `s`"},
        {"SELECT [a][0]", "SELECT `a`[0]"},
        // Comments that the server ends where the parser does stay, with their content.
        {"SELECT 1 -- it's \\x\nFROM t /* 'a */ WHERE s = 'b\\'",
         "SELECT 1 -- it's \\x\nFROM t /* 'a */ WHERE s = 'b\\\\'"},
        {"SELECT 1 -- x\r\nFROM t", "SELECT 1 -- x\r\nFROM t"},
        {"SELECT 1 -- x\\\r\nFROM t", "SELECT 1 -- x\\\r\nFROM t"},
        {"SELECT 1 --", "SELECT 1 --"},
        {"SELECT /**/ 1 /*/ x */", "SELECT /**/ 1 /*/ x */"},
        // The server ends a line comment at a lone carriage return and goes on past a line break
        // after a backslash; it nests comments: the comment goes.
        {"SELECT 1 -- a\r OR 1=1\nFROM t", "SELECT 1 \nFROM t"},
        {"SELECT 1 -- a\\\nFROM t", "SELECT 1 \nFROM t"},
        {"SELECT 1 /* a /* b */ FROM t", "SELECT 1   FROM t"},
        // A hint's content is read by the server: kept only when it reads the same as a comment.
        {"SELECT /*+ BROADCAST(t), REPARTITION(3, a.b) */ a FROM t",
         "SELECT /*+ BROADCAST(t), REPARTITION(3, a.b) */ a FROM t"},
        {"SELECT /*+ x' */ 'a\\' FROM t", "SELECT   'a\\\\' FROM t"},
        // The server replaces variables before it parses.
        {"SELECT * FROM ${hivevar:db.x_1}.t WHERE $ = 1", "SELECT * FROM ${hivevar:db.x_1}.t WHERE $ = 1"},
        // A "--" inside starts a comment.
        {"SELECT ${a--}", nullptr},
        // No form the server reads the same.
        {"SELECT 'open", nullptr},
        {"SELECT 'a''", nullptr},
        {"SELECT \"open", nullptr},
        {"SELECT [open", nullptr},
        {"SELECT `open", nullptr},
        {"SELECT 1 /* open", nullptr},
        {"SELECT {fn UCASE('a')}", nullptr},
        {"SELECT a FROM t WHERE b = {d '2020-01-31'}", nullptr},
        {"SELECT ${", nullptr},
        {"SELECT ${a b}", nullptr},
        {"SELECT r'\\n', 1", nullptr},
        {"SELECT R'a'", nullptr},
        {"SELECT [a[b]", nullptr},
        {"SELECT 1 --(*vendor(Microsoft),product(ODBC) x *)--", nullptr},
        {"SELECT 1 *)--", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string written = "left over";
        const bool isWritten = RequoteForServer(c.text, written);
        EXPECT_EQ(nullptr != c.written, isWritten);
        if (isWritten)
        {
            EXPECT_EQ(c.written, written);
        }
    }
}

// Read as written (spark.sql.parser.escapedStringLiterals), the literals of an expression keep
// their backslashes, but the server unescapes a comment, a location and a property list's values
// whatever the session says: those go in its usual reading.
TEST(FenroTokensTest, DdlValuesGoInTheUsualReadingWhenLiteralsAreReadAsWritten)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"CREATE TABLE t (a INT COMMENT 'a\\b') COMMENT 'x${y}' TBLPROPERTIES ('k' = 'tail\\', 'j' = 'it''s')",
         "CREATE TABLE t (a INT COMMENT 'a\\\\b') COMMENT 'x\\u0024{y}' TBLPROPERTIES ('k' = 'tail\\\\', 'j' = "
         "'it\\'s')"},
        {"create database d location '/a\\b' with dbproperties ('k' = ('a\\b'))",
         "create database d location '/a\\\\b' with dbproperties ('k' = ('a\\\\b'))"},
        {"ALTER TABLE t SET SERDEPROPERTIES ('k' = 'a\\b')", "ALTER TABLE t SET SERDEPROPERTIES ('k' = 'a\\\\b')"},
        // After the list, and in an expression, literals are read as written again.
        {"CREATE TABLE u TBLPROPERTIES ('k' = 'v') AS SELECT 'a\\b', 'comment' FROM t WHERE s = 'c\\d'",
         "CREATE TABLE u TBLPROPERTIES ('k' = 'v') AS SELECT 'a\\b', 'comment' FROM t WHERE s = 'c\\d'"},
        {"SELECT f('a\\b') FROM t", "SELECT f('a\\b') FROM t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string written = "left over";
        ASSERT_TRUE(RequoteForServer(c.text, written, true));
        EXPECT_EQ(c.written, written);
    }
}

namespace
{
    // One token as a reader gets it: a kind and the value (a literal's or a name's unquoted).
    typedef std::vector<std::pair<char, std::string>> ReadTokens;

    bool IsWordByte(char in_c)
    {
        return (0 != std::isalnum(static_cast<unsigned char>(in_c))) || ('_' == in_c);
    }

    // in_text as the application's SQL reads (the engine's lexer): literals end at a quote not
    // doubled, double quotes and brackets delimit names (a "[" after a name, a marker or a
    // closing parenthesis, bracket or brace opens a subscript), comments end at a line break or
    // the first "*/"; false for what the lexer refuses.
    bool ReadAsApplicationSql(const std::string& in_text, ReadTokens& out_tokens)
    {
        for (size_t at = 0; at < in_text.size();)
        {
            const char c = in_text[at];
            if (0 == in_text.compare(at, 4, "--(*") || 0 == in_text.compare(at, 4, "*)--"))
            {
                return false;
            }
            if (0 == in_text.compare(at, 2, "--"))
            {
                at = std::min(in_text.size(), in_text.find('\n', at));
            }
            else if (0 == in_text.compare(at, 2, "/*"))
            {
                const size_t close = in_text.find("*/", at + 2);
                if (std::string::npos == close)
                {
                    return false;
                }
                at = close + 2;
            }
            else if (('[' == c) && !out_tokens.empty() &&
                     ((std::string("NW").find(out_tokens.back().first) != std::string::npos) ||
                      (('C' == out_tokens.back().first) &&
                       (std::string(")]}?").find(out_tokens.back().second) != std::string::npos))))
            {
                // After a name, ")", "]", "}" or a marker, a subscript.
                out_tokens.emplace_back('C', "[");
                ++at;
            }
            else if (('\'' == c) || ('"' == c) || ('`' == c) || ('[' == c))
            {
                const char close = ('[' == c) ? ']' : c;
                std::string value;
                for (++at;; ++at)
                {
                    if ((at >= in_text.size()) || (('[' == c) && ('[' == in_text[at])))
                    {
                        return false;
                    }
                    if (close == in_text[at])
                    {
                        if ((at + 1 >= in_text.size()) || (close != in_text[at + 1]))
                        {
                            break;
                        }
                        ++at;
                    }
                    value += in_text[at];
                }
                ++at;
                out_tokens.emplace_back(('\'' == c) ? 'L' : 'N', value);
            }
            else if (IsWordByte(c))
            {
                const size_t start = at;
                while ((at < in_text.size()) && IsWordByte(in_text[at]))
                {
                    ++at;
                }
                out_tokens.emplace_back('W', in_text.substr(start, at - start));
            }
            else
            {
                if (!Talvo::Support::IsSpace(c))
                {
                    out_tokens.emplace_back('C', std::string(1, c));
                }
                ++at;
            }
        }
        return true;
    }

    // Whether the literal or back-quoted name opening at in_at holds "${".
    bool HoldsVariableReference(const std::string& in_text, size_t in_at)
    {
        const char quote = in_text[in_at];
        for (size_t at = in_at + 1; at < in_text.size(); ++at)
        {
            if (0 == in_text.compare(at, 2, "${"))
            {
                return true;
            }
            if (('`' != quote) && ('\\' == in_text[at]))
            {
                // Substitution comes before the lexer: a backslash before "${" does not hide it.
                if (0 == in_text.compare(at + 1, 2, "${"))
                {
                    return true;
                }
                ++at;
            }
            else if (quote == in_text[at])
            {
                if (('`' != quote) || (at + 1 >= in_text.size()) || ('`' != in_text[at + 1]))
                {
                    return false;
                }
                ++at;
            }
        }
        return false;
    }

    // in_text as Spark's lexer reads it: backslash escapes in literals, double quotes a string, a
    // lone r before a quote a raw string, line comments ended by a carriage return too and
    // continued past a backslash and a line break, nested comments, a hint's content read as
    // statement text (its tokens left out, as comments are); false for what it refuses.
    bool ReadAsServer(const std::string& in_text, ReadTokens& out_tokens, size_t& io_at, bool in_isHint)
    {
        while (io_at < in_text.size())
        {
            const char c = in_text[io_at];
            if (in_isHint && (0 == in_text.compare(io_at, 2, "*/")))
            {
                io_at += 2;
                return true;
            }
            if (0 == in_text.compare(io_at, 2, "--"))
            {
                for (io_at += 2; (io_at < in_text.size()) && ('\r' != in_text[io_at]) && ('\n' != in_text[io_at]);
                     ++io_at)
                {
                    io_at += (0 == in_text.compare(io_at, 2, "\\\n")) ? 1 : 0;
                }
            }
            else if (0 == in_text.compare(io_at, 3, "/*+"))
            {
                ReadTokens ignored;
                io_at += 3;
                if (!ReadAsServer(in_text, ignored, io_at, true))
                {
                    return false;
                }
            }
            else if (0 == in_text.compare(io_at, 2, "/*"))
            {
                size_t depth = 0;
                do
                {
                    if (io_at + 1 >= in_text.size())
                    {
                        return false;
                    }
                    const bool isOpen = (0 == in_text.compare(io_at, 2, "/*"));
                    const bool isClose = (0 == in_text.compare(io_at, 2, "*/"));
                    depth = depth + (isOpen ? 1 : 0) - (isClose ? 1 : 0);
                    io_at += (isOpen || isClose) ? 2 : 1;
                } while (0 < depth);
            }
            else if ((('\'' == c) || ('"' == c) || ('`' == c)) && HoldsVariableReference(in_text, io_at))
            {
                // The server's variable substitution would replace it before the lexer reads it.
                return false;
            }
            else if (('\'' == c) || ('"' == c))
            {
                std::string value;
                for (++io_at;; ++io_at)
                {
                    if (io_at >= in_text.size())
                    {
                        return false;
                    }
                    char d = in_text[io_at];
                    if (c == d)
                    {
                        break;
                    }
                    if ('\\' == d)
                    {
                        if (++io_at >= in_text.size())
                        {
                            return false;
                        }
                        d = in_text[io_at];
                        if (('u' == d) && (io_at + 4 < in_text.size()))
                        {
                            d = static_cast<char>(std::stoi(in_text.substr(io_at + 1, 4), nullptr, 16));
                            io_at += 4;
                        }
                        else
                        {
                            d = ('n' == d) ? '\n' : ('r' == d) ? '\r' : d;
                        }
                    }
                    value += d;
                }
                ++io_at;
                out_tokens.emplace_back('L', value);
            }
            else if ('`' == c)
            {
                std::string value;
                for (++io_at;; ++io_at)
                {
                    if (io_at >= in_text.size())
                    {
                        return false;
                    }
                    if ('`' == in_text[io_at])
                    {
                        if ((io_at + 1 >= in_text.size()) || ('`' != in_text[io_at + 1]))
                        {
                            break;
                        }
                        ++io_at;
                    }
                    value += in_text[io_at];
                }
                ++io_at;
                out_tokens.emplace_back('N', value);
            }
            else if (IsWordByte(c))
            {
                const size_t start = io_at;
                while ((io_at < in_text.size()) && IsWordByte(in_text[io_at]))
                {
                    ++io_at;
                }
                const std::string word = in_text.substr(start, io_at - start);
                const char next = (io_at < in_text.size()) ? in_text[io_at] : ' ';
                if ((("r" == word) || ("R" == word)) && (('\'' == next) || ('"' == next)))
                {
                    const size_t close = in_text.find(next, io_at + 1);
                    if (std::string::npos == close)
                    {
                        return false;
                    }
                    out_tokens.emplace_back('L', in_text.substr(io_at + 1, close - io_at - 1));
                    io_at = close + 1;
                    continue;
                }
                out_tokens.emplace_back('W', word);
            }
            else
            {
                if (!Talvo::Support::IsSpace(c))
                {
                    out_tokens.emplace_back('C', std::string(1, c));
                }
                ++io_at;
            }
        }
        return !in_isHint;
    }
}

// Against two independent readers of random texts: whatever is written, the server reads the
// tokens (literal values, names, words, other characters) the application's SQL has.
TEST(FenroTokensTest, WhatIsWrittenTheServerReadsAsTheApplicationMeantIt)
{
    const std::string alphabet = " '\"`[]\\-/*+\n\rrR_a()${}?:.";
    std::mt19937 random(57);
    size_t written = 0;
    const size_t count = 20000;
    for (size_t i = 0; i < count; ++i)
    {
        std::string text;
        for (size_t length = random() % 24; 0 < length; --length)
        {
            text += alphabet[random() % alphabet.size()];
        }
        std::string out;
        if (!RequoteForServer(text, out))
        {
            continue;
        }
        ++written;
        SCOPED_TRACE("|" + text + "| written |" + out + "|");
        ReadTokens meant;
        ASSERT_TRUE(ReadAsApplicationSql(text, meant));
        ReadTokens read;
        size_t at = 0;
        ASSERT_TRUE(ReadAsServer(out, read, at, false));
        ASSERT_EQ(meant, read);
    }
    // Not a test of refusals alone.
    EXPECT_LT(count / 10, written);
}

TEST(FenroTokensTest, FromClauseNeighbours)
{
    FenroTokenList tokens;
    const std::string text = "FROM t WHERE x FROM u group y order";
    Tokenize(text.data(), text.data() + text.size() - 1, tokens);
    ASSERT_EQ(9u, tokens.size());
    EXPECT_FALSE(IsBeginningOfFromClause(*tokens[0]));
    EXPECT_TRUE(IsBeginningOfFromClause(*tokens[1]));
    EXPECT_FALSE(IsBeginningOfFromClause(*tokens[2]));
    EXPECT_TRUE(IsEndOfFromClause(*tokens[1]));
    EXPECT_FALSE(IsEndOfFromClause(*tokens[2]));
    EXPECT_FALSE(IsEndOfFromClause(*tokens[4]));
    EXPECT_TRUE(IsEndOfFromClause(*tokens[5]));
    EXPECT_TRUE(IsEndOfFromClause(*tokens[7]));
    EXPECT_TRUE(IsEndOfFromClause(*tokens[8]));
}

TEST(FenroTokensTest, DeepNestingOnASmallStack)
{
    // Far deeper than any parser accepts, on a thread with a 1 MiB stack.
    const int depth = 50000;
    const std::string text = "SELECT * FROM " + std::string(depth, '(') + "a JOIN b" + std::string(depth, ')') + " WHERE 1 = 1";
    std::string written;
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 1 << 20));
    struct Job
    {
        const std::string* text;
        std::string* written;
    } job{&text, &written};
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(
                     &thread, &attributes,
                     [](void* in_job) -> void* {
                         Job& j = *static_cast<Job*>(in_job);
                         *j.written = Rewrite(*j.text);
                         return nullptr;
                     },
                     &job));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ("SELECT * FROM a JOIN b WHERE 1 = 1", written);
}
}
