#pragma once
// Copies the rows of an open relation into storage of the engine's own: the data requests that
// read every column and the row-by-row copy into a temporary table.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace DSI
{
    class IColumns;
    class IMemoryContext;
    class ITemporaryTable;
}

namespace SQLEngine
{
    class ETRelationalExpr;

    class ETRelationalRetriever
    {
    public:
        /// io_requests holds one request per column (assertion); each gets its own value of the
        /// column's type and a maximum size of the largest cached long value for a LOB column,
        /// no limit otherwise.
        static void InitDataRequests(DSI::IColumns& in_columns, std::vector<Support::DataRequest>& io_requests);

        /// Appends every remaining row of the open relation to the table. The statement's cancel
        /// flag is read through in_memoryContext before each move ("OperationCanceled"); a value
        /// the table cannot hold raises "RightDataTruncation". Rows appended before an error stay.
        static void RetrieveAll(DSI::IColumns& in_columns, ETRelationalExpr& in_relation, DSI::ITemporaryTable& io_table,
                                const DSI::IMemoryContext& in_memoryContext);

    private:
        ETRelationalRetriever() = delete;
    };
}
}
