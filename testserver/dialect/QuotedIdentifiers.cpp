#include "testserver/dialect/QuotedIdentifiers.h"

#include "testserver/protocol/Session.h"
#include "testserver/dialect/SqlError.h"

#include <cctype>

namespace Talvo
{
namespace TestServer
{
void CheckQuotedIdentifiers(const std::string& in_statement, const Session& in_session)
{
    std::string setting;
    if (!in_session.GetConfigurationValue("hive.support.quoted.identifiers", setting) || ("none" != setting))
    {
        return;
    }
    size_t at = 0;
    while ((at < in_statement.size()) && std::isspace(static_cast<unsigned char>(in_statement[at])))
    {
        ++at;
    }
    std::string word;
    while ((at < in_statement.size()) && std::isalpha(static_cast<unsigned char>(in_statement[at])))
    {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(in_statement[at++])));
    }
    if ((("desc" == word) || ("describe" == word)) && (std::string::npos != in_statement.find('`')))
    {
        throw SqlError("42601", 0,
                       "[PARSE_SYNTAX_ERROR] Back-quoted names are not identifiers while "
                       "hive.support.quoted.identifiers is none.");
    }
}
}
}
