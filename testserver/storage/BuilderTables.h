#pragma once
// The tables t and u that the SQL engine's builder tests read, for a server whose catalog the
// driver's data engine builds over.

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// CREATE TABLE statements for t(a INT, b INT, c VARCHAR(20), d DATE, ts TIMESTAMP,
    /// p DECIMAL(10,2), w VARCHAR(40), bin BINARY) and u(a INT, x INT, y INT, k INT) in the SQLite
    /// schema in_sqliteSchema.
    std::string BuilderTablesSql(const std::string& in_sqliteSchema);
}
}
