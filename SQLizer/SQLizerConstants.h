#pragma once
// The SQL generator's constant tables (the qualifiers of interval literals, the identifier quote;
// string literals are written by FenroUtils::WriteStringLiteral), the
// bound on the length of a generated text, and the literal forms the generic generator and the
// dialect share. Each table is a function-local static, built on first use, so tables of other
// files may read it at load time.

#include "SQLEngine/Parser/PSTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroSettings;
}

namespace SQLizer
{
    /// The qualifier written after an interval literal of the kind (YEAR, DAY TO HOUR, ...);
    /// null for a kind that is none of the thirteen interval kinds.
    const std::string* SQLizerIntervalQualifier(SQLEngine::PSLiteralType in_literalType);

    /// One double quote: the identifier quote of the generic generator.
    const std::string& SQLizerIdentifierQuote();

    /// The longest text the generator writes, in bytes: above what a server reads in one
    /// request (Hive's default Thrift message limit is 100 MiB) and far above a realistic
    /// statement (an INSERT of 100,000 rows of five columns is about 10 MiB), yet reached within
    /// a few levels by forms that repeat an argument's text.
    constexpr size_t SQLIZER_MAX_TEXT_LENGTH = 128u * 1024u * 1024u;

    /// Raises "MaxStatementLenExceeded" (42000) naming the bound when a text of in_length bytes
    /// would pass SQLIZER_MAX_TEXT_LENGTH.
    void SQLizerCheckTextLength(size_t in_length);

    /// Appends in_piece to io_text, first checking the joined length against the bound.
    void SQLizerAppendText(std::string& io_text, const std::string& in_piece);

    /// A number text that reads as NaN or an infinity (any letter case, "inf" or "infinity",
    /// optionally signed) becomes CAST('NaN' AS DOUBLE), CAST('Infinity' AS DOUBLE) or
    /// CAST('-Infinity' AS DOUBLE): a server reads the bare words as names. Other texts stay.
    void SQLizerWriteNonFiniteDouble(std::string& io_text);

    /// The value as a string constant of an expression for the server of in_settings: literals
    /// without an escape (FenroUtils::WriteStringConstant) from Spark 3.3 on (raw ones) or where
    /// the session reads literals as written; before, one literal with escapes
    /// (FenroUtils::WriteStringLiteral). Read as written, a value ending in a lone backslash is
    /// the rest joined to chr(92), in parentheses.
    std::string SQLizerStringConstant(const Fenro::FenroSettings& in_settings, const std::string& in_value);

    /// The value as one string literal, for a typed literal (FenroUtils::WriteStringLiteral).
    std::string SQLizerStringLiteral(const Fenro::FenroSettings& in_settings, const std::string& in_value);
}
}
