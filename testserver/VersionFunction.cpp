/*
 * Gives a SQLite connection a version() function that answers with the library's own version.
 */
#include "testserver/VersionFunction.h"

#include <sqlite3.h>

namespace Talvo
{
namespace TestServer
{
namespace
{
    void Version(sqlite3_context* io_context, int, sqlite3_value**)
    {
        // SQLITE_STATIC: the text outlives the call, so SQLite takes no copy.
        sqlite3_result_text(io_context, sqlite3_libversion(), -1, SQLITE_STATIC);
    }
}

    void RegisterVersionFunction(sqlite3* in_db)
    {
        sqlite3_create_function(in_db, "version", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Version, nullptr,
                                nullptr);
    }
}
}
