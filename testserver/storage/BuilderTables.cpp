/*
 * Builds the script that creates two fixed tables in a schema whose name is quoted as an SQLite
 * identifier.
 */
#include "testserver/storage/BuilderTables.h"

namespace Talvo
{
namespace TestServer
{
    std::string BuilderTablesSql(const std::string& in_sqliteSchema)
    {
        std::string quoted = "\"";
        for (char c : in_sqliteSchema)
        {
            quoted += c;
            // A quote inside the name is doubled, so a"b becomes "a""b".
            if ('"' == c)
            {
                quoted += c;
            }
        }
        quoted += "\"";
        return "CREATE TABLE " + quoted +
            ".t (a INT, b INT, c VARCHAR(20), d DATE, ts TIMESTAMP, p DECIMAL(10,2), w VARCHAR(40), bin BINARY);"
            "CREATE TABLE " + quoted + ".u (a INT, x INT, y INT, k INT);";
    }
}
}
