#pragma once
// A small Arrow IPC writer: the schema and record-batch messages of in-line Arrow results, made
// from the column-based row sets the server builds. Types follow the driver's reading of each
// HiveServer2 type: numbers and booleans natively, DATE as date32, BINARY as binary, VOID as the
// null type, the rest (timestamps, decimals, intervals, complex types) as UTF-8 text.

#include "ArrowIpc/ArrowSchema.h"
#include "Protocol/TCLIService_types.h"

#include "testserver/storage/QuerySpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// The Arrow type a result column of in_typeId is written as.
    ArrowIpc::ArrowTypeId GetArrowType(apache::hive::service::cli::thrift::TTypeId::type in_typeId);

    /// The schema message (continuation framing, metadata version 5) of the columns.
    std::string WriteArrowSchemaMessage(const std::vector<ResultColumn>& in_columns);

    /// One record-batch message holding rows [in_firstRow, in_firstRow + in_rowCount) of a
    /// column-based row set whose columns have the given types.
    std::string WriteArrowBatchMessage(const std::vector<ResultColumn>& in_columns,
                                       const apache::hive::service::cli::thrift::TRowSet& in_rowSet,
                                       int64_t in_firstRow, int64_t in_rowCount);

    /// The end-of-stream marker that closes a stream of the messages above.
    std::string ArrowEndOfStream();
}
}
