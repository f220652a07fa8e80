/*
 * Refuses a DESC or DESCRIBE statement that contains a back quote while the session has switched
 * quoted identifiers off. The check reads the session's setting first, so other sessions pay
 * nothing for the token scan, then compares the statement's opening word and looks for a back
 * quote.
 */
#include "testserver/dialect/QuotedIdentifiers.h"

#include "testserver/protocol/Session.h"
#include "testserver/dialect/SqlError.h"

#include <algorithm>
#include <cctype>

namespace Talvo
{
namespace TestServer
{
void CheckQuotedIdentifiers(const SparkStatement& in_statement, const Session& in_session)
{
    std::string setting;
    // An unset value and any value but exactly "none" let the statement pass.
    if (!in_session.GetConfigurationValue("hive.support.quoted.identifiers", setting) || ("none" != setting))
    {
        return;
    }
    // The letters that open the statement past its leading blanks (a comment is no blank here).
    const std::vector<SparkTokens::Token>& tokens = in_statement.Tokens();
    std::size_t at = 0;
    if ((at < tokens.size()) && (SparkTokens::Kind::SPACE == tokens[at].m_kind) &&
        std::isspace(static_cast<unsigned char>(tokens[at].m_text[0])))
    {
        ++at;
    }
    // Stays empty when the statement does not open with a word, and then nothing is refused.
    std::string word;
    if ((at < tokens.size()) && (SparkTokens::Kind::WORD == tokens[at].m_kind))
    {
        for (const char c : tokens[at].m_text)
        {
            if (!std::isalpha(static_cast<unsigned char>(c)))
            {
                break;
            }
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const bool hasBackQuote = std::any_of(tokens.begin(), tokens.end(), [](const SparkTokens::Token& in_token) {
        return std::string::npos != in_token.m_text.find('`');
    });
    if ((("desc" == word) || ("describe" == word)) && hasBackQuote)
    {
        throw SqlError("42601", 0,
                       "[PARSE_SYNTAX_ERROR] Back-quoted names are not identifiers while "
                       "hive.support.quoted.identifiers is none.");
    }
}

void CheckQuotedIdentifiers(const std::string& in_statement, const Session& in_session)
{
    // The text is split into tokens here; a caller that already holds a SparkStatement saves that
    // by using the other overload.
    CheckQuotedIdentifiers(SparkStatement(in_statement), in_session);
}
}
}
