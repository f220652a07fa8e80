#pragma once
// Result column names as Spark writes them for the expressions it names itself.

#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// Writes into the statement an alias after each item that has none and that is not a bare
    /// column, in its own query's select list (after WITH, or in a CREATE VIEW or INSERT) and in
    /// every query in brackets (a derived table, a WITH query, a subquery): Spark's name of the
    /// item's expression (SparkExpressionNamer), `'its'` is its, `1/0` is (1 / 0), `SUM(n)` is
    /// sum(n). Items of a form the namer does not read are left as they are. in_isQuoteDoubled:
    /// a doubled quote inside a literal is the quote (Spark 4), not two literals side by side.
    void WithSparkColumnNames(SparkStatement& io_statement, bool in_isQuoteDoubled = false);

    /// What follows a derived table or an inline VALUES from in_at: "[AS] alias", then perhaps
    /// "(a, b)"; each index npos where it is not there.
    struct AliasColumnList
    {
        std::size_t m_alias = std::string::npos;
        std::size_t m_open = std::string::npos;
        std::size_t m_close = std::string::npos;
    };

    AliasColumnList ReadAliasColumnList(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_at);

    /// Appends the tokens of in_text (the server's own fragment) to io_tokens.
    void AppendText(std::vector<SparkTokens::Token>& io_tokens, const std::string& in_text);

    /// Appends in_token to io_tokens where the tokens between were left out, so that the stream
    /// reads as its text does: a run of blanks after a run of blanks joins it, and a blank parts
    /// two tokens that would run together.
    void AppendAfterGap(std::vector<SparkTokens::Token>& io_tokens, const SparkTokens::Token& in_token);
}
}
