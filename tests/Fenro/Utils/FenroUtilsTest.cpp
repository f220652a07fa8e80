// The driver's text utilities: quoting by the server's rules (checked against a small lexer of
// the server's SQL), catalog search arguments, lists, buffers and catalog names.

#include "Fenro/Utils/FenroUtils.h"

#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <random>

using Talvo::Fenro::FenroUtils;
using Talvo::Support::talvo_wstring;

namespace
{
/// Reads the tokens of the server's SQL that quoting produces: back-quoted identifiers (a
/// doubled back quote stands for one) and single-quoted literals (a backslash escapes the next
/// character). Returns the decoded tokens, or nothing when the text is not such tokens alone.
bool Lex(const std::string& in_sql, std::vector<std::string>& out_tokens)
{
    size_t i = 0;
    while (i < in_sql.size())
    {
        // Each token must begin right where the last one ended; a blank or any other character
        // between them makes the text fail.
        const char quote = in_sql[i];
        if (('`' != quote) && ('\'' != quote))
        {
            return false;
        }
        std::string token;
        ++i;
        bool isClosed = false;
        while (i < in_sql.size())
        {
            const char c = in_sql[i];
            // Inside back quotes a backslash is an ordinary character, so this applies to single
            // quotes alone. In 'a\' the backslash takes the final quote, and the literal is then
            // found unclosed.
            if (('\'' == quote) && ('\\' == c) && (i + 1 < in_sql.size()))
            {
                token += in_sql[i + 1];
                i += 2;
            }
            else if ((c == quote) && ('`' == quote) && (i + 1 < in_sql.size()) && ('`' == in_sql[i + 1]))
            {
                // Has to be tested before the closing quote, or `a``b` would be read as two
                // tokens, a and b, instead of the one name a`b.
                token += c;
                i += 2;
            }
            else if (c == quote)
            {
                ++i;
                isClosed = true;
                break;
            }
            else
            {
                token += c;
                ++i;
            }
        }
        if (!isClosed)
        {
            return false;
        }
        // Appends without clearing, so the caller passes an empty vector. After a failure it may
        // already hold the tokens read so far.
        out_tokens.push_back(token);
    }
    return true;
}

// Wraps the text in each kind of quote and lexes the result. The count matters as much as the
// value: a quote left unescaped would end the token early and leave a second token or stray text.
// A failed ASSERT leaves this helper, not the test that called it.
void ExpectOneTokenOf(const std::string& in_text)
{
    for (const char* quote : { "`", "'" })
    {
        std::string quoted;
        FenroUtils::EscapeQuotesAndSurroundWithQuotes(in_text, quote, quoted);
        std::vector<std::string> tokens;
        ASSERT_TRUE(Lex(quoted, tokens)) << quoted;
        ASSERT_EQ(1u, tokens.size()) << quoted;
        EXPECT_EQ(in_text, tokens[0]) << quoted;
    }
}

TEST(FenroUtilsTest, QuotedTextIsExactlyOneTokenOfTheServersSql)
{
    const std::string handPicked[] = { "",        "`",      "`abc",        "a`b",  "a\\`b", "trailing\\",
                                       "\\\\'",   "'",      "it's",        "x\\",  "``",    std::string("nul\0byte", 8),
                                       "Zürich 東京", "a`; DROP TABLE t; --" };
    for (const std::string& text : handPicked)
    {
        SCOPED_TRACE(text);
        ExpectOneTokenOf(text);
    }
    // The seed is fixed, and the standard defines the sequence of this generator, so a failing
    // text comes up again on the next run.
    std::mt19937 random(20261217);
    // Eleven bytes, mostly ones that mean something to a lexer. The NUL is added separately, and
    // the two bytes of é are drawn one at a time, so some texts are not valid UTF-8.
    const std::string alphabet = std::string("`'\\ a;\"\n", 8) + std::string(1, '\0') + "\xc3\xa9";
    for (int round = 0; round < 2000; ++round)
    {
        std::string text;
        const size_t length = random() % 12;
        for (size_t i = 0; i < length; ++i)
        {
            text += alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE(text);
        ExpectOneTokenOf(text);
    }
    std::string same;
    FenroUtils::EscapeQuotesAndSurroundWithQuotes("a`b", "", same);
    EXPECT_EQ("a`b", same);
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes("", same);
    EXPECT_EQ("``", same);
}

/// The value of a text of adjacent string literals as Spark reads it: in its usual reading a
/// backslash escapes the next character and \uXXXX is that character; read as written
/// (in_isAsWritten) a backslash keeps the character after it inside and both stay. A raw literal
/// (r before the quote, the usual reading only) ends at its quote and holds no escape. Literals
/// are in single or double quotes, one blank apart. False when the text is not such literals alone.
bool ReadSparkLiterals(const std::string& in_sql, bool in_isAsWritten, std::string& out_value, size_t& out_count)
{
    // Cleared here, so the caller may reuse both variables. When the function returns false they
    // hold whatever was read before the failure.
    out_value.clear();
    out_count = 0;
    size_t i = 0;
    while (i < in_sql.size())
    {
        ++out_count;
        // When literals are read as written there is no raw form, so the r falls through to the
        // quote check and the text is refused.
        if (('r' == in_sql[i]) && !in_isAsWritten)
        {
            const size_t close = (i + 1 < in_sql.size()) ? in_sql.find(in_sql[i + 1], i + 2) : std::string::npos;
            // The order of the tests matters: with nothing after the r, close is npos and the
            // character after it is never looked at.
            if ((std::string::npos == close) || (('\'' != in_sql[i + 1]) && ('"' != in_sql[i + 1])))
            {
                return false;
            }
            // Copied without decoding. For r'$' the closing quote is at index 3, so one character
            // is taken from index 2.
            out_value.append(in_sql, i + 2, close - i - 2);
            i = close + 1;
            if ((i < in_sql.size()) && (' ' == in_sql[i++]) && (i == in_sql.size()))
            {
                return false;
            }
            continue;
        }
        const char quote = in_sql[i];
        if (('\'' != quote) && ('"' != quote))
        {
            return false;
        }
        // Steps over the opening quote first. The escape branches move i to the last character
        // they used, and the loop's own step then passes it.
        for (++i;; ++i)
        {
            if (i >= in_sql.size())
            {
                return false;
            }
            const char c = in_sql[i];
            if (c == quote)
            {
                ++i;
                break;
            }
            if ('\\' != c)
            {
                out_value += c;
                continue;
            }
            if (i + 1 >= in_sql.size())
            {
                return false;
            }
            if (in_isAsWritten)
            {
                // Both characters stay in the value, but the second is consumed here and so cannot
                // close the literal, even if it is a quote.
                out_value += c;
                out_value += in_sql[++i];
            }
            else if (('u' == in_sql[i + 1]) && (i + 5 < in_sql.size()))
            {
                out_value += static_cast<char>(std::stoi(in_sql.substr(i + 2, 4), nullptr, 16));
                i += 5;
            }
            else
            {
                // Every other escape stands for the character itself, so \n would read as the
                // letter n. A writer that escaped newlines that way would fail the comparison;
                // newlines must go into the literal as they are.
                out_value += in_sql[++i];
            }
        }
        // One blank may part two literals, but a blank with nothing after it is refused.
        if ((i < in_sql.size()) && (' ' == in_sql[i]))
        {
            ++i;
            if (i == in_sql.size())
            {
                return false;
            }
        }
    }
    return true;
}

// Writes each value in both forms and for both readings, then decodes the result with
// ReadSparkLiterals. Reading back is not enough: the literal must also be free of "${", which the
// server would replace before it parses the statement.
TEST(FenroUtilsTest, StringLiteralsReadBackAsTheValueAndHoldNoVariableReference)
{
    const std::string values[] = { "",          "${env:HOME}", "${system:user.name}", "${spark:x}", "${hiveconf:x}",
                                   "${hivevar:x}", "${x}",     "$",                   "$$",         "{",
                                   "}",         "\\$",         "\\${x}",              "ends in $",  "$${x}}",
                                   "a\nb",      "it's",        "\\",                  "say \"hi\"", "'\"'\"",
                                   "\\'",       "C:\\new",     std::string("nul\0byte", 8),          "Zürich 東京" };
    std::mt19937 random(20270101);
    // Small on purpose: with so few characters, pairs such as "${" and a backslash before a quote
    // come up often in texts of at most nine characters.
    const std::string alphabet = "${}'\"\\ a\n";
    std::vector<std::string> cases(std::begin(values), std::end(values));
    for (int round = 0; round < 3000; ++round)
    {
        std::string text;
        const size_t length = random() % 10;
        for (size_t i = 0; i < length; ++i)
        {
            text += alphabet[random() % alphabet.size()];
        }
        cases.push_back(text);
    }
    for (const std::string& value : cases)
    {
        for (const bool isAsWritten : { false, true })
        {
            SCOPED_TRACE(value + (isAsWritten ? " (as written)" : ""));
            // Read as written, a backslash pairs with the character after it.
            size_t last = 0;
            while ((last < value.size()) && (last + 1 != value.size()))
            {
                last += ('\\' == value[last]) ? 2 : 1;
            }
            if (isAsWritten && (last + 1 == value.size()) && ('\\' == value[last]))
            {
                std::string unchanged = "unchanged";
                // An unpaired last backslash would swallow the closing quote, and this reading has
                // no escape to prevent it. The call must throw and leave the output as it was.
                EXPECT_THROW(FenroUtils::WriteStringLiteral(value, true, unchanged), Talvo::Support::ErrorException);
                EXPECT_THROW(FenroUtils::WriteStringConstant(value, true, unchanged), Talvo::Support::ErrorException);
                EXPECT_EQ("unchanged", unchanged);
                continue;
            }
            for (const bool isConstant : { false, true })
            {
                std::string literal;
                (isConstant ? FenroUtils::WriteStringConstant : FenroUtils::WriteStringLiteral)(value, isAsWritten,
                                                                                                literal);
                EXPECT_EQ(std::string::npos, literal.find("${")) << literal;
                std::string read;
                size_t count = 0;
                ASSERT_TRUE(ReadSparkLiterals(literal, isAsWritten, read, count)) << literal;
                EXPECT_EQ(value, read) << literal;
                if (!isConstant && !isAsWritten)
                {
                    // One literal, which every place of a literal takes.
                    EXPECT_EQ(1u, count) << literal;
                }
                // Holds because no value here has a backslash followed by u; a raw literal would
                // copy such a pair as it stands. Keep this in mind when adding values such as
                // Windows paths.
                if (isConstant)
                {
                    // No escape: the server's unescaping grows with the square of their count.
                    EXPECT_TRUE(isAsWritten || (std::string::npos == literal.find("\\u"))) << literal;
                }
            }
        }
    }
}

// Pins the exact text, where the test before it accepts any literal that reads back. Each row
// gives the form for one literal and the form for a constant, which may be several literals side
// by side.
TEST(FenroUtilsTest, StringLiteralsEscapeOnlyWhatTheServerNeeds)
{
    struct Case
    {
        std::string m_value;
        bool m_isAsWritten;
        std::string m_literal;
        std::string m_constant;
    };
    const Case cases[] = {
        { "a\nb\tc\r\"d", false, "'a\nb\tc\r\"d'", "'a\nb\tc\r\"d'" },
        { "it's \\", false, "'it\\'s \\\\'", "r\"it's \\\"" },
        { "${env:HOME} $x $", false, "'\\u0024{env:HOME} $x $'", "r'$' r'{env:HOME} $x $'" },
        { "'a\"b'", false, "'\\'a\"b\\''", "r\"'a\" r'\"b' r\"'\"" },
        { "a\\b\n", true, "'a\\b\n'", "'a\\b\n'" },
        { "it's", true, "\"it's\"", "\"it's\"" },
        { "say \"x\"", true, "'say \"x\"'", "'say \"x\"'" },
        { "'\"", true, "\"'\" '\"'", "\"'\" '\"'" },
        { "${x}", true, "'$' '{x}'", "'$' '{x}'" },
        { "\\${x}", true, "'\\$' '{x}'", "'\\$' '{x}'" },
    };
    for (const Case& c : cases)
    {
        std::string literal;
        FenroUtils::WriteStringLiteral(c.m_value, c.m_isAsWritten, literal);
        EXPECT_EQ(c.m_literal, literal) << c.m_value;
        // Reuses the variable that still holds the first result, so this also shows that the
        // output is replaced and not appended to.
        FenroUtils::WriteStringConstant(c.m_value, c.m_isAsWritten, literal);
        EXPECT_EQ(c.m_constant, literal) << c.m_value;
    }
}

// A back-quoted name has no way to write "${" that the server would not substitute, so such a name
// is rejected instead of being changed. The two characters together are enough, even with no
// closing brace.
TEST(FenroUtilsTest, ANameHoldingAVariableReferenceIsRefused)
{
    std::string quoted = "unchanged";
    for (const char* name : { "${system:user.name}", "a${x}", "${" })
    {
        EXPECT_THROW(FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(name, quoted), Talvo::Support::ErrorException)
            << name;
        EXPECT_EQ("unchanged", quoted);
    }
    // Near misses that must pass: a dollar sign at the end, a blank between the two characters, or
    // the two in reverse order.
    for (const char* name : { "$", "a$", "{x}", "$ {x}", "}$", "{$" })
    {
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(name, quoted);
        EXPECT_EQ("`" + std::string(name) + "`", quoted);
    }
}

// The driver follows the setting by looking at the statements that pass through, because it
// decides how later literals must be written. Each row gives the flag before and after one
// statement.
TEST(FenroUtilsTest, TheSessionsReadingOfLiteralsFollowsItsSetAndResetStatements)
{
    struct Case
    {
        const char* m_statement;
        bool m_isBefore;
        bool m_isAfter;
    };
    // Blanks, a closing semicolon and the letter case of SET and of the value do not matter, but
    // the key must match exactly. Rows with equal flags are statements to be ignored: a value that
    // is no boolean, a SET that merely asks for the value, or the text inside a literal. RESET
    // without a key returns the flag to false.
    const Case cases[] = {
        { "SET spark.sql.parser.escapedStringLiterals=true", false, true },
        { "  set spark.sql.parser.escapedStringLiterals = TRUE ;", false, true },
        // The server's keys are case-sensitive: that is another key.
        { "SET SPARK.SQL.PARSER.ESCAPEDSTRINGLITERALS=true", false, false },
        { "RESET spark.sql.parser.escapedstringliterals", true, true },
        { "SET spark.sql.parser.escapedStringLiterals=false", true, false },
        { "SET spark.sql.parser.escapedStringLiterals=maybe", true, true },
        { "SET spark.sql.parser.escapedStringLiterals", false, false },
        { "SET spark.sql.parser.escapedStringLiteralsX=true", false, false },
        { "SET other=spark.sql.parser.escapedStringLiterals=true", false, false },
        { "SELECT 'SET spark.sql.parser.escapedStringLiterals=true'", false, false },
        { "RESET", true, false },
        { "RESET;", true, false },
        { "RESET spark.sql.parser.escapedStringLiterals", true, false },
        { "RESET spark.sql.ansi.enabled", true, true },
        { "RESETX", true, true },
    };
    Talvo::Support::CriticalSection a, b, d;
    Talvo::Fenro::FenroSettings settings(&a, &b, &d);
    for (const Case& c : cases)
    {
        // Set anew for each row, since all rows share one settings object and would otherwise
        // depend on their order.
        settings.m_isEscapedStringLiterals = c.m_isBefore;
        FenroUtils::NoteSessionSetting(c.m_statement, settings);
        EXPECT_EQ(c.m_isAfter, settings.m_isEscapedStringLiterals) << c.m_statement;
    }
}

// Covers two opposite jobs. EscapeCatalogFunctionFilter makes a plain name match itself by
// escaping its wildcards; GenerateCatalogFunctionFilter turns the application's pattern, with its
// own escape character, into one that escapes with a backslash.
TEST(FenroUtilsTest, CatalogSearchArguments)
{
    struct Case
    {
        const wchar_t* m_name;
        const wchar_t* m_escape;
        bool m_isIdentifier;
        const wchar_t* m_escaped;
        const wchar_t* m_generated;
    };
    // With # as the escape, a#_b##c is escaped to a###_b####c, as every # and the underscore get a
    // # in front. Read as a pattern it becomes a\_b#c: #_ is a literal underscore and ## a single
    // #. A backslash that is not the escape is plain text, so it is doubled. For an identifier the
    // underscore is no wildcard and is escaped.
    const Case cases[] = {
        { L"my_table%", nullptr, false, L"my\\_table\\%", L"my_table%" },
        { L"my_table%", L"#", false, L"my#_table#%", L"my_table%" },
        { L"a#_b##c", L"#", false, L"a###_b####c", L"a\\_b#c" },
        { L"a\\_b", L"\\", false, L"a\\\\\\_b", L"a\\_b" },
        { L"a\\b_c", L"#", true, L"a\\b#_c", L"a\\\\b\\_c" },
        { L"a\\b", L"#", false, L"a\\b", L"a\\\\b" },
        { nullptr, L"#", false, nullptr, nullptr },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name ? talvo_wstring(c.m_name).GetAsAnsiString(Talvo::Support::ENC_UTF8) : "NULL");
        const talvo_wstring escape = c.m_escape ? talvo_wstring(c.m_escape) : talvo_wstring();
        const talvo_wstring name = c.m_name ? talvo_wstring(c.m_name) : talvo_wstring();
        const talvo_wstring escaped = FenroUtils::EscapeCatalogFunctionFilter(name, c.m_isIdentifier ? talvo_wstring(L"#") : escape);
        const talvo_wstring generated = FenroUtils::GenerateCatalogFunctionFilter(name, escape, c.m_isIdentifier);
        // A null name has to stay null in both results instead of turning into a pattern.
        if (nullptr == c.m_escaped)
        {
            EXPECT_TRUE(escaped.IsNull());
            EXPECT_TRUE(generated.IsNull());
            continue;
        }
        EXPECT_EQ(talvo_wstring(c.m_escaped).GetAsAnsiString(Talvo::Support::ENC_UTF8),
                  escaped.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        EXPECT_EQ(talvo_wstring(c.m_generated).GetAsAnsiString(Talvo::Support::ENC_UTF8),
                  generated.GetAsAnsiString(Talvo::Support::ENC_UTF8));
    }
}

TEST(FenroUtilsTest, PathsListsAndBuffers)
{
    struct Join
    {
        const char* m_text;
        const char* m_other;
        const char* m_result;
    };
    // A separator is added when neither side has one at the join. If both have one, both stay:
    // "a/" and "/b" give "a//b".
    for (const Join& j : { Join{ "a", "b", "a/b" }, Join{ "a/", "b", "a/b" }, Join{ "a", "/b", "a/b" },
                           Join{ "a/", "/b", "a//b" }, Join{ "", "b", "/b" }, Join{ "a", "", "a/" } })
    {
        std::string text = j.m_text;
        FenroUtils::Concat(text, j.m_other, '/');
        EXPECT_EQ(j.m_result, text) << j.m_text << " + " << j.m_other;
    }

    // Starts with an item so that the position of new ones shows. The flag puts each new item at
    // the front, which reverses them: a, then b gives b, a, z. Empty items are skipped.
    std::vector<std::string> items = { "z" };
    FenroUtils::ExtractCommaSeparatedList(",a,,b,", items, false);
    EXPECT_EQ((std::vector<std::string>{ "z", "a", "b" }), items);
    items = { "z" };
    FenroUtils::ExtractCommaSeparatedList(",a,,b,", items, true);
    EXPECT_EQ((std::vector<std::string>{ "b", "a", "z" }), items);

    std::string hex = "unchanged";
    FenroUtils::EncodeToHex("", hex);
    EXPECT_EQ("unchanged", hex);
    // The length is given because the first byte is NUL; as a C string the input would be empty.
    FenroUtils::EncodeToHex(std::string("\x00\xff", 2), hex);
    EXPECT_EQ("00ff", hex);

    std::string escaped = "unchanged";
    FenroUtils::EscapeCharactersInString({ { '\'', "\\'x" }, { '\\', "\\\\" } }, "", escaped);
    EXPECT_EQ("unchanged", escaped);
    // Inserted text is not scanned again: the backslash brought in by the replacement for the
    // quote stays single, while the one from the input is doubled.
    FenroUtils::EscapeCharactersInString({ { '\'', "\\'x" }, { '\\', "\\\\" } }, "a'b\\", escaped);
    EXPECT_EQ("a\\'xb\\\\", escaped);

    const char buffer[] = "ab,c,,d";
    const char* cursor = buffer;
    // Points at the last character itself, not past it. The array has 8 bytes with its closing
    // NUL, so the last character is at index 6.
    const char* last = buffer + sizeof(buffer) - 2;
    std::vector<std::string> tokens;
    // Includes last because it is part of the text. The loop ends only because NextToken moves the
    // cursor beyond each token and its separator.
    while (cursor <= last)
    {
        const char* start = nullptr;
        talvo_uint32 length = 0;
        FenroUtils::NextToken(cursor, start, length, last, ',');
        tokens.emplace_back(start, length);
    }
    EXPECT_EQ((std::vector<std::string>{ "ab", "c", "", "d" }), tokens);

    EXPECT_TRUE(FenroUtils::IsEqual("ab", 2, "ab", 2));
    // Two zero lengths count as unequal, even for the same text, so this is not a plain comparison
    // of bytes.
    EXPECT_FALSE(FenroUtils::IsEqual("ab", 0, "ab", 0));
    EXPECT_FALSE(FenroUtils::IsEqual("ab", 2, "abc", 3));
    EXPECT_FALSE(FenroUtils::IsEqual(nullptr, 2, "ab", 2));
}

TEST(FenroUtilsTest, MessagesCatalogsAndRemarks)
{
    Talvo::Support::CriticalSection a, b, c;
    Talvo::Fenro::FenroSettings settings(&a, &b, &c);
    settings.m_errMsgMaxLen = 10;
    std::string message = "123456789012345";
    FenroUtils::RestrictErrMessageLen(message, settings);
    EXPECT_EQ("1234567890", message);
    // A message already at the limit must not be shortened further.
    FenroUtils::RestrictErrMessageLen(message, settings);
    EXPECT_EQ("1234567890", message);

    struct Case
    {
        bool m_catalogs;
        const wchar_t* m_catalog;
        const char* m_result;
    };
    TalvoTest::RecordingLogger log;
    // Without catalog support the result is "SPARK", except that a name equal to it but for letter
    // case keeps the caller's spelling. With support, "spark" and null both mean the current
    // catalog, and other names pass through.
    for (const Case& k : { Case{ false, L"main", "SPARK" }, Case{ false, nullptr, "SPARK" },
                           Case{ false, L"spark", "spark" }, Case{ true, L"spark", "current" },
                           Case{ true, nullptr, "current" }, Case{ true, L"main", "main" } })
    {
        settings.m_isServerSupportsCatalogs = k.m_catalogs;
        std::string out;
        FenroUtils::RectifyCatalogName(k.m_catalog ? talvo_wstring(k.m_catalog) : talvo_wstring(), "current", out,
                                       settings, log);
        EXPECT_EQ(k.m_result, out);
    }

    Talvo::Fenro::FenroColumnRemarksTable remarks;
    FenroUtils::AddColumnRemark(std::string("c"), "s", "t", "x", "old", &remarks);
    // A second remark for the same column replaces the first.
    FenroUtils::AddColumnRemark(std::string("c"), "s", "t", "x", "new", &remarks);
    FenroUtils::AddColumnRemark(std::string("c"), "s", "t", "y", "why", &remarks);
    // A null table is accepted and the remark dropped, so z is missing from the count below.
    FenroUtils::AddColumnRemark(std::string("c"), "s", "t", "z", "none", nullptr);
    Talvo::Fenro::FenroColumnRemarkMap columns;
    FenroUtils::RetrieveColumnRemarks(remarks, "c", "s", "absent", columns);
    EXPECT_TRUE(columns.empty());
    FenroUtils::RetrieveColumnRemarks(remarks, "c", "s", "t", columns);
    ASSERT_EQ(2u, columns.size());
    EXPECT_EQ("new", columns[talvo_wstring(L"x")].GetAsAnsiString(Talvo::Support::ENC_UTF8));
    // Retrieving takes the remarks out of the table, so they can be fetched once. The index
    // operators create missing entries, so this check holds whether the inner maps are emptied or
    // removed.
    EXPECT_TRUE(remarks[talvo_wstring(L"c")][talvo_wstring(L"s")].empty());
}

TEST(FenroUtilsTest, KeyTables)
{
    const auto& aliases = Talvo::Fenro::CONNECTION_KEY_ALIASES_MAP();
    // Pins the size, so adding or dropping an alias has to be matched here. The comparison that
    // follows also fixes the order of the aliases.
    ASSERT_EQ(11u, aliases.size());
    EXPECT_EQ((std::vector<talvo_wstring>{ talvo_wstring(L"User ID"), talvo_wstring(L"UserName") }),
              aliases.at(talvo_wstring(L"UID")));
    EXPECT_EQ(talvo_wstring(L"DelegationUIDLocale"), aliases.at(talvo_wstring(L"DelegationUserIDLocale")).at(0));
    EXPECT_EQ("0.9", Talvo::Fenro::GetSparkVersionForHiveMinorVersion(11));
    EXPECT_EQ("", Talvo::Fenro::GetSparkVersionForHiveMinorVersion(10));
    EXPECT_EQ(1u, Talvo::Fenro::VALID_HIVE_API_CALL_NAMES().count("FetchResults"));
    // Call names are matched by letter case.
    EXPECT_EQ(0u, Talvo::Fenro::VALID_HIVE_API_CALL_NAMES().count("fetchresults"));
    EXPECT_EQ(21u, Talvo::Fenro::VALID_HIVE_API_CALL_NAMES().size());
}

TEST(FenroUtilsTest, ParameterMarkersOutsideLiteralsNamesAndComments)
{
    struct Case
    {
        const char* m_text;
        talvo_uint64 m_markers;
    };
    // A literal, name or block comment that is never closed runs to the end of the text and hides
    // its markers without an error. In the nested comment the depth goes 1, 2, 1, 0, so only the
    // marker after the last close counts. In "a-?-b" the hyphens are not adjacent and start no
    // comment.
    const Case cases[] = {
        { "", 0 },
        { "SELECT ?, ?+?", 3 },
        { "SELECT '?', \"?\", `?`, ?", 1 },
        { "SELECT 'it\\'s ?', ?", 1 },           // an escaped quote does not end the literal
        { "SELECT \"a\\\"?\", ?", 1 },
        { "SELECT `a``?`, ?", 1 },               // a doubled back quote stays in the name
        { "SELECT ? -- ?\n, ?", 2 },
        { "SELECT ? -- ? to the end", 1 },
        { "SELECT /* ? /* ? */ ? */ ?", 1 },     // comments nest
        { "SELECT ?/**/?", 2 },
        { "SELECT a-?-b", 1 },
        { "SELECT 'never closed ?", 0 },
        { "SELECT /* never closed ?", 0 },
        { "SELECT `never closed ?", 0 },
        { "SELECT 'ends in a backslash\\", 0 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_markers, FenroUtils::CountParameterMarkers(c.m_text)) << c.m_text;
    }
}
}

// The match is tested at one given position; the function neither skips blanks nor searches ahead,
// as the two "  with x" rows show.
TEST(FenroUtilsTest, KeywordsMatchInAnyLetterCaseWithinTheText)
{
    struct Case
    {
        const char* text;
        size_t from;
        const char* keyword;
        bool matches;
    };
    // A start beyond the end must simply fail: for "SET" from 4, the remaining length 3 - 4 would
    // wrap to a huge unsigned number if it were computed without a check.
    const Case cases[] = {
        {"SELECT 1", 0, "SELECT", true},
        {"select 1", 0, "SELECT", true},
        {"SeLeCt", 0, "SELECT", true},
        {"  with x", 2, "WITH", true},
        {"  with x", 1, "WITH", false},
        // The keyword must lie whole inside the text; no word boundary is asked for.
        {"SELEC", 0, "SELECT", false},
        {"xSELECT", 1, "SELECT", true},
        {"SELECTED", 0, "SELECT", true},
        {"SET", 3, "", true},
        {"SET", 4, "", false},
        {"SET", 4, "S", false},
        {"", 0, "S", false},
        // Only letters fold: the keyword's other characters are matched as they are.
        {"limit_zero.", 0, "LIMIT_ZERO.", true},
        {"LIMIT-ZERO.", 0, "LIMIT_ZERO.", false},
        {"\xC3\xA9", 0, "E", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.from) + " " + c.keyword);
        EXPECT_EQ(c.matches, Talvo::Fenro::MatchesKeywordAt(c.text, c.from, c.keyword));
    }
}
