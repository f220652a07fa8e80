#pragma once
// version(): what Spark's function of that name answers, the server's version as GetInfo
// reports it (the Livy road learns the version this way).

#include <string>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// major * 100 + minor of a version text ("3.5.0" is 305); 0 when it reads as none.
    int VersionNumber(const std::string& in_version);

    /// in_version must outlive the connection.
    void RegisterVersionFunction(sqlite3* in_db, const std::string& in_version);
}
}
