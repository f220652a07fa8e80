/*
 * Makes version() callable in SQL by giving SQLite a pointer to the server's version text, and
 * turns such a text into a number that can be compared.
 */
#include "testserver/dialect/VersionFunction.h"

#include <sqlite3.h>

#include <cstdio>

namespace Talvo
{
namespace TestServer
{
namespace
{
    void Version(sqlite3_context* io_context, int, sqlite3_value**)
    {
        const std::string& version = *static_cast<const std::string*>(sqlite3_user_data(io_context));
        // SQLITE_STATIC tells SQLite not to copy the text, so the string must also stay unchanged
        // while results use it.
        sqlite3_result_text(io_context, version.data(), static_cast<int>(version.size()), SQLITE_STATIC);
    }
}

    void RegisterVersionFunction(sqlite3* in_db, const std::string& in_version)
    {
        sqlite3_create_function(in_db, "version", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                const_cast<std::string*>(&in_version), &Version, nullptr, nullptr);
    }

    int VersionNumber(const std::string& in_version)
    {
        int major = 0;
        int minor = 0;
        // Both parts must be read: "3.10" gives 310, "3" alone gives 0.
        return (2 == std::sscanf(in_version.c_str(), "%d.%d", &major, &minor)) ? (major * 100 + minor) : 0;
    }
}
}
