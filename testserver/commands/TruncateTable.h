#pragma once
// TRUNCATE TABLE name [PARTITION (column = value, ...)], as Spark runs it: the table's rows (or
// the partition's) go. It runs as a DELETE, so the server counts it as a removal of rows, as it
// counts a DELETE: a session that kept the table's rows then fails its next read, as on Spark.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/commands/ServerCommands.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SparkStatement;

    /// For TRUNCATE: the DELETE that empties the table or partition. Refused in Spark's words: no
    /// TABLE after TRUNCATE, no name or more after it (42601), a view (3.5: 42000, 4.3: 42809), a
    /// table there is not (42P01), a PARTITION of a table without partitions (42000), of a column
    /// that is not a partition column (3.5: 42000, 4.3: 428FT), without a value (42000), and a
    /// partition without rows (428FT). m_handled is false for any other statement.
    ServerCommand RunTruncateCommand(const SparkStatement& in_statement, Session& io_session, SparkRelease in_release);
}
}
