/*
 * Feeds statement text to yylex and compares the token codes, values and end columns with expected
 * ones. For each scan, Scanner builds a limit checker and a parse tree builder, hands the text to
 * the builder's lexer, and calls yylex until it returns 0. The text has to be set before the first
 * yylex call, and one location is carried through all calls of a scan. Expected and scanned tokens
 * are written by the same function, one line each, so one string comparison covers number, order,
 * values and columns. The remaining tests check the keyword table, the length limits, the removal
 * of doubled quotes, and recovery from failed allocations.
 */
#include "SQLEngine/Parser/PSLexer.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSKeywordTable.h"
#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

namespace PSLexerTestScope
{
// The value a token leaves as it was (punctuation, operators, T_NOTLIKE).
const char* const UNTOUCHED = "<untouched>";

// One expected token. The value has three states: nullptr where the scanner sets null, UNTOUCHED
// where it writes nothing, and otherwise the exact text.
struct Token
{
    // A T_ constant, or the character itself for tokens such as '[' and ','. 0 is the end of
    // input.
    int m_code;
    const char* m_value; // nullptr: the token carries a null value
    // The location's last_column after the token. Columns start at 1, so in "SELECT a" the
    // six-letter keyword gives 7 and the name gives 9.
    int m_lastColumn;
};

// A null value is spelled out because streaming a null char pointer is undefined, and because it
// has to differ from an empty value: the quoted name "" has a value of no characters, not a null
// one.
std::string DescribeToken(int in_code, const char* in_value, int in_lastColumn)
{
    std::ostringstream out;
    out << in_code << " " << ((nullptr == in_value) ? "<null>" : in_value) << " " << in_lastColumn << "\n";
    return out.str();
}

// Must go through DescribeToken just as Scan does. If the two sides were formatted separately, a
// change to one would fail every case.
std::string Describe(const std::vector<Token>& in_tokens)
{
    std::string out;
    for (const Token& token : in_tokens)
    {
        out += DescribeToken(token.m_code, token.m_value, token.m_lastColumn);
    }
    return out;
}

/// Scans statements with a builder of its own for each.
class Scanner
{
public:
    // With false, the scanner refuses the vendor string and escape markers and returns
    // T_INVALID_CHAR for them.
    explicit Scanner(bool in_parseVendorStrings = true) : m_parseVendorStrings(in_parseVendorStrings) {}

    /// Every token of in_text up to the end of input (0), each with its value and the
    /// location's last column after it, as Describe writes them.
    std::string Scan(const std::string& in_text)
    {
        std::string out;
        // The value is copied into the string inside the callback, because the builder and its
        // lexer are gone once ForEachToken returns.
        ForEachToken(in_text, [&out](int in_code, const char* in_value, int in_lastColumn) {
            out += DescribeToken(in_code, in_value, in_lastColumn);
        });
        return out;
    }

    /// The token codes of in_text, the closing 0 included.
    std::vector<int> Codes(const std::string& in_text)
    {
        std::vector<int> codes;
        ForEachToken(in_text, [&codes](int in_code, const char*, int) { codes.push_back(in_code); });
        return codes;
    }

    // Calls in_visit for each token in input order, the closing 0 included. An exception from
    // yylex, such as a length limit error, ends the scan and reaches the caller, which is how the
    // limit test sees it.
    template <typename Visit>
    void ForEachToken(const std::string& in_text, Visit in_visit)
    {
        // Built for each scan and not in the constructor, so that limits a test sets on
        // m_connection after creating the Scanner still apply. The last argument, false, keeps the
        // limits in force.
        PSLimitChecker checker(&m_connection, m_parseVendorStrings, false);
        PSParseTreeBuilder builder(m_connection, checker, talvo_wstring(L""));
        builder.GetLexer()->SetStringToParse(in_text);
        // Declared outside the loop because yylex moves it on from where the previous token ended.
        // Resetting it for each token would make the columns start over.
        YYLTYPE location = {1, 1, 1, 1};
        for (;;)
        {
            YYSTYPE value;
            // Set up anew in each round, so a value left from the previous token can't pass for
            // the current one's. It is a local array because value.text needs a writable char
            // pointer, which the constant UNTOUCHED is not.
            char untouched[] = "<untouched>";
            value.text = untouched;
            const int code = yylex(&value, &location, builder.GetLexer()->GetScanner(), &builder);
            EXPECT_EQ(1, location.first_line);
            EXPECT_EQ(1, location.last_line);
            // Compares addresses, not text: the pointer is still the local array's only if the
            // scanner did not assign value.text.
            in_visit(code, (untouched == value.text) ? UNTOUCHED : value.text, location.last_column);
            // Tested after the visit, so the closing 0 is reported too. Its column matters,
            // because a trailing comment moves it: "x -- c" ends at 7, not at 2.
            if (0 == code)
            {
                return;
            }
        }
    }

    // Public so that a test can set limits on it before scanning.
    TalvoTest::ParserTestConnection m_connection;

private:
    bool m_parseVendorStrings;
};

// One statement and the full list of tokens it has to give.
struct LexCase
{
    const char* m_text;
    std::vector<Token> m_tokens; // the closing 0 included
};

// Columns count every byte consumed, comments and line breaks included: a token's last column
// minus one is the count of bytes up to its end.
const LexCase LEX_CASES[] = {
    {"SELECT a FROM t", {{T_SELECT, nullptr, 7}, {T_IDENTIFIER, "a", 9}, {T_FROM, nullptr, 14}, {T_IDENTIFIER, "t", 16}, {0, UNTOUCHED, 16}}},
    {"'it''s'", {{T_CHAR_STR_LIT, "'it's'", 8}, {0, UNTOUCHED, 8}}},
    {"''", {{T_CHAR_STR_LIT, "''", 3}, {0, UNTOUCHED, 3}}},
    {"'a''''b' 'x'", {{T_CHAR_STR_LIT, "'a''b'", 9}, {T_CHAR_STR_LIT, "'x'", 13}, {0, UNTOUCHED, 13}}},
    {"'line\nbreak'", {{T_CHAR_STR_LIT, "'line\nbreak'", 13}, {0, UNTOUCHED, 13}}},
    {"'abc", {{T_INVALID_CHAR, UNTOUCHED, 2}, {T_IDENTIFIER, "abc", 5}, {0, UNTOUCHED, 5}}},
    {"\"a\"\"b\"", {{T_QIDENTIFIER, "a\"b", 7}, {0, UNTOUCHED, 7}}},
    {"[a]]b]", {{T_QIDENTIFIER, "a]b", 7}, {0, UNTOUCHED, 7}}},
    {"[a[[b]", {{T_QIDENTIFIER, "a[b", 7}, {0, UNTOUCHED, 7}}},
    {"`a``b`", {{T_QIDENTIFIER, "a`b", 7}, {0, UNTOUCHED, 7}}},
    // After an operand (a name, a keyword the grammar may take as one, a marker, a closing
    // parenthesis or bracket), "[" opens a subscript: it alone is the token. After a reserved
    // word, a comma or a literal, a bracketed name.
    {"a[1]", {{T_IDENTIFIER, "a", 2}, {'[', UNTOUCHED, 3}, {T_USINT_LIT, "1", 4}, {']', UNTOUCHED, 5}, {0, UNTOUCHED, 5}}},
    {"SELECT [a], f(x) [b]",
     {{T_SELECT, nullptr, 7}, {T_QIDENTIFIER, "a", 11}, {',', UNTOUCHED, 12}, {T_IDENTIFIER, "f", 14}, {'(', UNTOUCHED, 15},
      {T_IDENTIFIER, "x", 16}, {')', UNTOUCHED, 17}, {'[', UNTOUCHED, 19}, {T_IDENTIFIER, "b", 20}, {']', UNTOUCHED, 21},
      {0, UNTOUCHED, 21}}},
    {"'k'[0] ?[x] 5 [y]",
     {{T_CHAR_STR_LIT, "'k'", 4}, {T_QIDENTIFIER, "0", 7}, {'?', UNTOUCHED, 9}, {'[', UNTOUCHED, 10}, {T_IDENTIFIER, "x", 11},
      {']', UNTOUCHED, 12}, {T_USINT_LIT, "5", 14}, {T_QIDENTIFIER, "y", 18}, {0, UNTOUCHED, 18}}},
    {"year[1] `q`[2]", {{T_YEAR, "year", 5}, {'[', UNTOUCHED, 6}, {T_USINT_LIT, "1", 7}, {']', UNTOUCHED, 8},
                        {T_QIDENTIFIER, "q", 12}, {'[', UNTOUCHED, 13}, {T_USINT_LIT, "2", 14}, {']', UNTOUCHED, 15}, {0, UNTOUCHED, 15}}},
    {"x /* c */ [1] FROM [t]", {{T_IDENTIFIER, "x", 2}, {'[', UNTOUCHED, 12}, {T_USINT_LIT, "1", 13}, {']', UNTOUCHED, 14},
                                 {T_FROM, nullptr, 19}, {T_QIDENTIFIER, "t", 23}, {0, UNTOUCHED, 23}}},
    {"\"\" \"select\"", {{T_QIDENTIFIER, "", 3}, {T_QIDENTIFIER, "select", 12}, {0, UNTOUCHED, 12}}},
    {"\"two\nlines\"", {{T_QIDENTIFIER, "two\nlines", 12}, {0, UNTOUCHED, 12}}},
    {"123", {{T_USINT_LIT, "123", 4}, {0, UNTOUCHED, 4}}},
    {"9223372036854775807", {{T_USINT_LIT, "9223372036854775807", 20}, {0, UNTOUCHED, 20}}},
    {"9223372036854775808", {{T_DECNUM_LIT, "9223372036854775808", 20}, {0, UNTOUCHED, 20}}},
    {"00000000000000000001", {{T_DECNUM_LIT, "00000000000000000001", 21}, {0, UNTOUCHED, 21}}},
    {"1.5 5. .5", {{T_DECNUM_LIT, "1.5", 4}, {T_DECNUM_LIT, "5.", 7}, {T_DECNUM_LIT, ".5", 10}, {0, UNTOUCHED, 10}}},
    {"1e5 1.e5 .5e3 2E-7", {{T_APPROX_NUM_LIT, "1e5", 4}, {T_APPROX_NUM_LIT, "1.e5", 9}, {T_APPROX_NUM_LIT, ".5e3", 14}, {T_APPROX_NUM_LIT, "2E-7", 19}, {0, UNTOUCHED, 19}}},
    {"1e", {{T_USINT_LIT, "1", 2}, {T_IDENTIFIER, "e", 3}, {0, UNTOUCHED, 3}}},
    {"0x1F", {{T_HEX_LIT, "0x1F", 5}, {0, UNTOUCHED, 5}}},
    {"0X", {{T_HEX_LIT, "0X", 3}, {0, UNTOUCHED, 3}}},
    {"0xG", {{T_HEX_LIT, "0x", 3}, {T_IDENTIFIER, "G", 4}, {0, UNTOUCHED, 4}}},
    {"t.1", {{T_IDENTIFIER, "t", 2}, {T_DECNUM_LIT, ".1", 4}, {0, UNTOUCHED, 4}}},
    {"NOT LIKE", {{T_NOTLIKE, UNTOUCHED, 9}, {0, UNTOUCHED, 9}}},
    {"not   like", {{T_NOTLIKE, UNTOUCHED, 11}, {0, UNTOUCHED, 11}}},
    {"NOT\nLIKE", {{T_NOTLIKE, UNTOUCHED, 9}, {0, UNTOUCHED, 9}}},
    {"NOT LIKEX", {{T_NOTLIKE, UNTOUCHED, 9}, {T_IDENTIFIER, "X", 10}, {0, UNTOUCHED, 10}}},
    {"NOT/**/LIKE", {{T_NOT, nullptr, 4}, {T_LIKE, nullptr, 12}, {0, UNTOUCHED, 12}}},
    // "{" and the word ESCAPE are one token; a longer word, or the end of input, leaves them apart.
    {"{escape '\\'}", {{T_LBRACE_ESCAPE, UNTOUCHED, 8}, {T_CHAR_STR_LIT, "'\\'", 12}, {'}', UNTOUCHED, 13}, {0, UNTOUCHED, 13}}},
    {"{ \nEscape(", {{T_LBRACE_ESCAPE, UNTOUCHED, 10}, {'(', UNTOUCHED, 11}, {0, UNTOUCHED, 11}}},
    {"{escaped", {{'{', UNTOUCHED, 2}, {T_IDENTIFIER, "escaped", 9}, {0, UNTOUCHED, 9}}},
    {"{escape", {{'{', UNTOUCHED, 2}, {T_ESCAPE, nullptr, 8}, {0, UNTOUCHED, 8}}},
    {"sql_tsi_day SQL_TSI_FRAC_SECOND", {{T_TSIDATATYPE, "sql_tsi_day", 12}, {T_TSIDATATYPE, "SQL_TSI_FRAC_SECOND", 32}, {0, UNTOUCHED, 32}}},
    {"SQL_TSI_1", {{T_IDENTIFIER, "SQL_TSI_1", 10}, {0, UNTOUCHED, 10}}},
    {"select Year nulls", {{T_SELECT, nullptr, 7}, {T_YEAR, "Year", 12}, {T_NULLS, "nulls", 18}, {0, UNTOUCHED, 18}}},
    {"var_pop VAR_POPS", {{T_VAR_POP, nullptr, 8}, {T_IDENTIFIER, "VAR_POPS", 17}, {0, UNTOUCHED, 17}}},
    {"--(*vendor(x),product(y) *)--",
     {{T_SVBEGIN, UNTOUCHED, 5}, {T_IDENTIFIER, "vendor", 11}, {'(', UNTOUCHED, 12}, {T_IDENTIFIER, "x", 13}, {')', UNTOUCHED, 14},
      {',', UNTOUCHED, 15}, {T_IDENTIFIER, "product", 22}, {'(', UNTOUCHED, 23}, {T_IDENTIFIER, "y", 24}, {')', UNTOUCHED, 25},
      {T_SVEND, UNTOUCHED, 30}, {0, UNTOUCHED, 30}}},
    {"-- text *)--", {{0, UNTOUCHED, 13}}},
    {"a--b\nc", {{T_IDENTIFIER, "a", 2}, {T_IDENTIFIER, "c", 7}, {0, UNTOUCHED, 7}}},
    {"a\nb", {{T_IDENTIFIER, "a", 2}, {T_IDENTIFIER, "b", 4}, {0, UNTOUCHED, 4}}},
    // The comment counts: the marker of an error after it lands after it.
    {"SELECT /* c */ x", {{T_SELECT, nullptr, 7}, {T_IDENTIFIER, "x", 17}, {0, UNTOUCHED, 17}}},
    {"/* a * b \n */x", {{T_IDENTIFIER, "x", 15}, {0, UNTOUCHED, 15}}},
    // Comments at the end move the end of input's location past them.
    {"x -- c", {{T_IDENTIFIER, "x", 2}, {0, UNTOUCHED, 7}}},
    {"x /* c */", {{T_IDENTIFIER, "x", 2}, {0, UNTOUCHED, 10}}},
    // An unclosed comment is refused at its "/*" instead of ending the statement.
    {"/* unclosed", {{T_INVALID_CHAR, UNTOUCHED, 3}, {0, UNTOUCHED, 3}}},
    {"DELETE FROM t /* WHERE k = 1", {{T_DELETE, nullptr, 7}, {T_FROM, nullptr, 12}, {T_IDENTIFIER, "t", 14}, {T_INVALID_CHAR, UNTOUCHED, 17}, {0, UNTOUCHED, 17}}},
    {"/* a */ /* b", {{T_INVALID_CHAR, UNTOUCHED, 11}, {0, UNTOUCHED, 11}}},
    // Multi-byte identifiers are one token; columns count bytes.
    {"SELECT caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", {{T_SELECT, nullptr, 7}, {T_IDENTIFIER, "caf\xC3\xA9", 13}, {T_IDENTIFIER, "\xE6\x97\xA5\xE6\x9C\xAC", 20}, {0, UNTOUCHED, 20}}},
    {"'\xC3\xA9t\xC3\xA9'", {{T_CHAR_STR_LIT, "'\xC3\xA9t\xC3\xA9'", 8}, {0, UNTOUCHED, 8}}},
    // A lone 0x8D is a name; between blanks it is white space.
    {"\x8D", {{T_IDENTIFIER, "\x8D", 2}, {0, UNTOUCHED, 2}}},
    {" \x8D x", {{T_IDENTIFIER, "x", 5}, {0, UNTOUCHED, 5}}},
    {"<<=>>==<>!=", {{T_LT, UNTOUCHED, 2}, {T_LE, UNTOUCHED, 4}, {T_GT, UNTOUCHED, 5}, {T_GE, UNTOUCHED, 7}, {T_EQ, UNTOUCHED, 8}, {T_NE, UNTOUCHED, 10}, {T_NE, UNTOUCHED, 12}, {0, UNTOUCHED, 12}}},
    // "[" and a double quote without their closing partner are characters of their own.
    {"*,?()+-\\/||.:{}][\";",
     {{'*', UNTOUCHED, 2}, {',', UNTOUCHED, 3}, {'?', UNTOUCHED, 4}, {'(', UNTOUCHED, 5}, {')', UNTOUCHED, 6}, {'+', UNTOUCHED, 7},
      {'-', UNTOUCHED, 8}, {'\\', UNTOUCHED, 9}, {'/', UNTOUCHED, 10}, {T_CONCAT, UNTOUCHED, 12}, {'.', UNTOUCHED, 13},
      {':', UNTOUCHED, 14}, {'{', UNTOUCHED, 15}, {'}', UNTOUCHED, 16}, {']', UNTOUCHED, 17}, {'[', UNTOUCHED, 18},
      {'"', UNTOUCHED, 19}, {T_SEMICOLON, UNTOUCHED, 20}, {0, UNTOUCHED, 20}}},
    {"!|$#@`\x01", {{T_INVALID_CHAR, UNTOUCHED, 2}, {T_INVALID_CHAR, UNTOUCHED, 3}, {T_INVALID_CHAR, UNTOUCHED, 4}, {T_INVALID_CHAR, UNTOUCHED, 5}, {T_INVALID_CHAR, UNTOUCHED, 6}, {T_INVALID_CHAR, UNTOUCHED, 7}, {T_INVALID_CHAR, UNTOUCHED, 8}, {0, UNTOUCHED, 8}}},
    {"", {{0, UNTOUCHED, 1}}},
};

TEST(PSLexerTest, TokensValuesAndColumns)
{
    for (const LexCase& testCase : LEX_CASES)
    {
        SCOPED_TRACE(testCase.m_text);
        Scanner scanner;
        // For 'it''s' both sides hold the literal's code, the value 'it's' and column 8: the value
        // keeps the outer quotes and loses one of the doubled ones, while the column still counts
        // all seven bytes of the input.
        EXPECT_EQ(Describe(testCase.m_tokens), scanner.Scan(testCase.m_text));
    }
}

// With vendor strings off, a refused marker does not stop the scan: the words after it are still
// tokens, and the 0 comes at the usual column. "--(*" is refused as one token of four bytes, so it
// ends at 5, and the single "{" ends at 7.
TEST(PSLexerTest, WithoutVendorStringsTheMarkersAreRefusedNotTheEndOfInput)
{
    Scanner scanner(false);
    EXPECT_EQ(Describe({{T_INVALID_CHAR, UNTOUCHED, 5}, {T_IDENTIFIER, "x", 6}, {T_INVALID_CHAR, UNTOUCHED, 7}, {T_IDENTIFIER, "y", 8}, {0, UNTOUCHED, 8}}),
              scanner.Scan("--(*x{y"));
    // "{escape" is refused whole, seven bytes ending at column 8. The closing brace is not a
    // marker and comes back as itself.
    EXPECT_EQ(Describe({{T_INVALID_CHAR, UNTOUCHED, 8}, {'}', UNTOUCHED, 9}, {0, UNTOUCHED, 9}}), scanner.Scan("{escape}"));
}

// Scans each keyword in lower case and then as the table spells it, in one statement, and compares
// the result with the table's own token and reserved flag.
TEST(PSLexerTest, EveryKeywordInAnyCaseGivesItsTokenAndTextWhenNotReserved)
{
    // A change to the keyword table has to change this number, and the count of words that are not
    // reserved below if it touches one of those. ASSERT ends the test here when the size differs.
    ASSERT_EQ(140u, PSGetKeywordCount());
    size_t nonReserved = 0;
    for (size_t i = 0; i < PSGetKeywordCount(); ++i)
    {
        const PSKeyword& keyword = PSGetKeywords()[i];
        std::string lower = keyword.m_text;
        for (char& c : lower)
        {
            // The inner cast matters because std::tolower is undefined for negative values other
            // than EOF, and plain char may be signed.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        SCOPED_TRACE(keyword.m_text);
        Scanner scanner;
        // A reserved word carries null. Any other keyword carries its text as typed, since the
        // grammar may still read it as a name, and the case of the letters has to survive.
        const std::string value = keyword.m_isReserved ? "<null>" : lower;
        const std::string upperValue = keyword.m_isReserved ? "<null>" : keyword.m_text;
        const int width = static_cast<int>(lower.size());
        // For a word of four letters, the first copy ends at 5. The blank and the second copy
        // bring the total to nine bytes, so the second ends at 2 * 4 + 2 = 10, and the end of
        // input stays there.
        EXPECT_EQ(DescribeToken(keyword.m_token, value.c_str(), width + 1) +
                      DescribeToken(keyword.m_token, upperValue.c_str(), 2 * width + 2) +
                      DescribeToken(0, UNTOUCHED, 2 * width + 2),
                  scanner.Scan(lower + " " + keyword.m_text));
        // The lookup by token code has to agree with the flag in the table.
        EXPECT_EQ(keyword.m_isReserved, PSIsReservedKeywordToken(keyword.m_token));
        nonReserved += keyword.m_isReserved ? 0 : 1;
        // A keyword with one more letter is a name.
        EXPECT_EQ((std::vector<int>{T_IDENTIFIER, 0}), scanner.Codes(lower + "x"));
    }
    // 45 of the 140 words can serve as names, which leaves 95 reserved.
    EXPECT_EQ(45u, nonReserved);
    EXPECT_FALSE(PSIsReservedKeywordToken(T_IDENTIFIER));
    // The lookup matches whole words only: one letter too few or one too many finds nothing.
    EXPECT_EQ(nullptr, PSLookUpKeyword("SELEC", 5));
    EXPECT_EQ(nullptr, PSLookUpKeyword("SELECTX", 7));
}

// The checks run inside yylex, so scanning the text is enough to raise the error and no parse is
// needed.
TEST(PSLexerTest, TheLengthLimitsAndTheIntervalWordsAreCheckedAsTheTokensAreRead)
{
    struct LimitCase
    {
        const char* m_text;
        const char* m_error; // empty: scans to the end
    };
    // The limits set below are 3 for names and 4 for literals. "a""b" passes because it is
    // measured as the three characters a"b, after the outer quotes and the doubling are removed.
    // 'ab' passes at exactly 4, its quotes counted, and 'a''b' is over.
    const LimitCase cases[] = {
        {"abc Day \"a\"\"b\" [a]]b] select", ""},
        {"abcd", "MaxIdentifierLenExceeded"},
        // Keywords are checked where the grammar reads them as names, if it does.
        {"MONTH sql_tsi_day", ""},
        {"\"abcd\"", "MaxIdentifierLenExceeded"},
        {"'ab' 'a''b'", "MaxCharLiteralLenExceeded"},
        {"'ab'", ""},
    };
    for (const LimitCase& limitCase : cases)
    {
        SCOPED_TRACE(limitCase.m_text);
        Scanner scanner;
        scanner.m_connection.Set(Talvo::DSI::DSI_CONN_MAX_IDENTIFIER_LEN, "3");
        scanner.m_connection.Set(Talvo::DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN, "4");
        try
        {
            scanner.Scan(limitCase.m_text);
            // Reached only when nothing was thrown. Without it, a case that expects an error would
            // pass unnoticed when the scan succeeds.
            EXPECT_STREQ("", limitCase.m_error);
        }
        catch (const SESqlErrorException& error)
        {
            // Also fails a case that expects no error, because its empty m_error can't equal the
            // key of the exception.
            EXPECT_EQ(limitCase.m_error, TalvoTest::ParserUtf8(error.GetMessageKeyOrText()));
        }
    }

    // An unknown word after SQL_TSI_ is an error from the scanner and not a name, unlike
    // SQL_TSI_1, which LEX_CASES expects as an identifier.
    Scanner scanner;
    try
    {
        scanner.Scan("x SQL_TSI_FOO");
        ADD_FAILURE() << "SQL_TSI_FOO scanned";
    }
    catch (const SESqlErrorException& error)
    {
        EXPECT_EQ("InvalidSqlDataTypeSpecified 42000 [SQL_TSI_FOO]", TalvoTest::DescribeError(error));
    }
}

TEST(PSLexerTest, RemoveEscapesDropsTheFirstOfEachPair)
{
    struct EscapeCase
    {
        const char* m_in;
        // The two characters whose doubling is undone. Quotes that open and close with the same
        // character pass it twice, while brackets pass '[' and ']', and each of them may be
        // doubled.
        char m_first;
        char m_second;
        const char* m_out;
    };
    const EscapeCase cases[] = {
        {"plain", '"', '"', "plain"}, {"a\"\"b\"\"", '"', '"', "a\"b\""}, {"[[a]]", '[', ']', "[a]"},
        {"", '`', '`', ""},           {"````", '`', '`', "``"},
    };
    for (const EscapeCase& escapeCase : cases)
    {
        SCOPED_TRACE(escapeCase.m_in);
        // The function rewrites its argument in place, so it needs a writable copy. For the empty
        // case, &text[0] is the terminator.
        std::string text = escapeCase.m_in;
        PSRemoveEscapes(&text[0], escapeCase.m_first, escapeCase.m_second);
        // Compared as a C string because text keeps its old size: a""b"" shrinks from six
        // characters to four, and the new terminator lies inside the string. Four backquotes are
        // two pairs and leave two.
        EXPECT_STREQ(escapeCase.m_out, text.c_str());
    }
    // A quote without its twin beside it is no escape, so the call throws instead of guessing.
    std::string unpaired = "a\"b";
    EXPECT_THROW(PSRemoveEscapes(&unpaired[0], '"', '"'), std::runtime_error);
}

// Makes allocations of the lexer fail one at a time and checks that the same lexer can be used
// afterwards.
TEST(PSLexerTest, TheScannersMemoryIsTrackedAndItsFailuresAreOutOfMemory)
{
    TalvoTest::ParserTestConnection connection;
    PSLimitChecker checker(&connection, true, false);
    // The buffer record and the buffer stack: a failure of either is std::bad_alloc, and the
    // lexer takes the next statement.
    for (size_t blocks = 0; blocks < 2; ++blocks)
    {
        SCOPED_TRACE(blocks);
        // Each round gets its own builder, so the lexer starts without a buffer and has to make
        // both allocations again.
        PSParseTreeBuilder builder(connection, checker, talvo_wstring(L""));
        PSLexer& lexer = *builder.GetLexer();
        // 0 fails the first block and 1 lets that one through and fails the second.
        lexer.GetAllocator().FailAfterBlocks(blocks);
        EXPECT_THROW(lexer.SetStringToParse("x"), std::bad_alloc);
        // The largest size_t lifts the failure, so that the next call can allocate.
        lexer.GetAllocator().FailAfterBlocks(static_cast<size_t>(-1));
        lexer.SetStringToParse("x");
        YYSTYPE value;
        YYLTYPE location = {1, 1, 1, 1};
        // Getting the name from the second text shows that the failed call left the lexer able to
        // scan.
        EXPECT_EQ(T_IDENTIFIER, yylex(&value, &location, lexer.GetScanner(), &builder));
        // What is still held goes with the lexer (the sanitizer build reports a leak otherwise).
    }
}
}
