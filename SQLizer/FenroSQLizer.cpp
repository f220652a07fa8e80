#include "SQLizer/FenroSQLizer.h"

#include "Fenro/Utils/FenroText.h"

namespace Talvo
{
namespace Fenro
{
std::string FenroSQLizer::GenerateLimitZeroQuery(const std::string& in_query)
{
    // LIMIT_ZERO names the derived table; the column names that come back carry it as a prefix,
    // which the result columns drop again.
    return "SELECT * FROM (" + in_query + ") LIMIT_ZERO LIMIT 0";
}

bool FenroSQLizer::IsQueryBeginsWithSelect(const std::string& in_text)
{
    return MatchesKeywordAt(in_text, SkipLeadingBlanks(in_text), "SELECT");
}
}
}
