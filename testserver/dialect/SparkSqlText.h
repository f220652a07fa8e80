#pragma once
// Statement text read by the rules of the server this one stands in for, before SQLite sees it:
// string literals in single or double quotes with backslash escapes, back-quoted identifiers
// with doubled back quotes. SQLite's own rules differ (no backslash escapes, double quotes for
// identifiers), so without this a literal the driver quoted would mean something else here.

#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The value of a string literal's body (without its quotes), unescaped as Spark does: "\n",
    /// "\t", "\r", "\b", "\0" and "\Z" are control characters, "\uXXXX" a character (a pair of
    /// surrogates one), "\" and three octal digits of which the first is 0 to 3 the character of
    /// that code, "\%" and "\_" keep their backslash, and a backslash before any other character
    /// stands for that character.
    std::string UnescapeSparkString(const std::string& in_body);

    /// The statement's text with every string literal rewritten as a SQLite literal of the same
    /// value: literals side by side joined into one, raw literals (r'...') taken as written.
    /// Back-quoted identifiers, comments and all other text pass unchanged. A literal, a
    /// back-quoted name or a bracketed comment left open is Spark's syntax error (SqlError 42601).
    /// in_isQuoteDoubled: a quote doubled inside a literal stands for the quote, as Spark 4 reads
    /// 'it''s'; Spark 3.5 reads two literals side by side there ("its").
    std::string SparkToSqliteText(const SparkStatement& in_statement, bool in_isQuoteDoubled = false);

    /// The same, of a text.
    std::string SparkToSqliteText(const std::string& in_sql, bool in_isQuoteDoubled = false);

    /// False for a literal, a back-quoted name or a bracketed comment left open (which runs to
    /// the end of the text).
    bool IsClosed(const SparkTokens::Token& in_token);

    /// Whether a number literal's text (digits, a point, no sign) is exact past what a double
    /// holds: a decimal of more than 15 significant digits, or an integer beyond 64 bits.
    /// SparkToSqliteText keeps such a literal exact by giving it to SQLite as text; an exponent
    /// makes a floating-point literal of it, which is never beyond.
    bool IsBeyondDouble(const std::string& in_number);
}
}
