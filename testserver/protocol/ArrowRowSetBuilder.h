#pragma once
// Fills a row set with in-line Arrow batches: the rows at a cursor as one IPC record-batch
// message, LZ4 framed when asked.

#include "Protocol/TCLIService_types.h"

#include "testserver/storage/QuerySpec.h"

#include <cstdint>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SqliteCursor;

    /// Moves rows from the cursor as BuildColumnRowSet does and writes them into out_rowSet as
    /// one TSparkArrowBatch (none when no rows remain). Returns true when rows remain. Throws
    /// SqlError.
    bool BuildArrowRowSet(SqliteCursor& io_cursor, int64_t in_maxRows, int64_t in_maxBytes,
                          const ArrowResultForm& in_form, apache::hive::service::cli::thrift::TRowSet& out_rowSet);

    /// in_bytes as one LZ4 frame; throws SqlError when liblz4 fails.
    std::string CompressLz4Frame(const std::string& in_bytes);
}
}
