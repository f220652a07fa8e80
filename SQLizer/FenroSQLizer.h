#pragma once
// The driver's SQL generator. So far only the statement texts the backend client needs.

#include <string>

namespace Talvo
{
namespace Fenro
{
    class FenroSQLizer
    {
    public:
        /// The query wrapped so that the server describes its columns without rows:
        /// SELECT * FROM (query) LIMIT_ZERO LIMIT 0.
        static std::string GenerateLimitZeroQuery(const std::string& in_query);

        /// Whether the text, after blanks, begins with SELECT in any letter case.
        static bool IsQueryBeginsWithSelect(const std::string& in_text);
    };
}
}
