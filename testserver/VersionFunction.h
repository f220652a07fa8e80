#pragma once
// version(): what Spark's function of that name answers, here the SQLite library underneath.

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    void RegisterVersionFunction(sqlite3* in_db);
}
}
