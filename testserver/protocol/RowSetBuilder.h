#pragma once
// Fills a column-based row set from the rows at a cursor, each column in the typed column of
// its HiveServer2 type with its NULL bitmap.

#include "Protocol/TCLIService_types.h"

#include <cstdint>
#include <string>

struct sqlite3_stmt;

namespace Talvo
{
namespace TestServer
{
    class SqliteCursor;
    struct ColumnType;

    /// A value of the current row as text rows carry it: NULL as "NULL", booleans "true" or
    /// "false", whole numbers in decimal, a decimal at its column's scale, a timestamp in the
    /// server's form, bytes as they are, anything else as SQLite gives it.
    std::string CellText(sqlite3_stmt* in_statement, int in_column, const ColumnType& in_type);

    /// Moves up to in_maxRows rows (at least one while rows remain) from the cursor into
    /// out_rowSet, stopping early once the values pass in_maxBytes (0: no byte limit). Returns
    /// true when rows remain after the batch. Throws SqlError.
    bool BuildColumnRowSet(SqliteCursor& io_cursor, int64_t in_maxRows, int64_t in_maxBytes,
                           apache::hive::service::cli::thrift::TRowSet& out_rowSet);

    /// An empty row set shaped for the cursor's columns, for replies that carry no rows.
    apache::hive::service::cli::thrift::TRowSet MakeEmptyRowSet(const SqliteCursor& in_cursor,
                                                                int64_t in_startRowOffset);
}
}
