#pragma once
// Copies the rows of an open relation into storage of the engine's own: the data requests that
// read every column and the row-by-row copy into a temporary table.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace DSI
{
    class RowProperties;
    class IColumns;
    class IConnection;
    class IMemoryContext;
    class ITemporaryTable;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETHeapTable;
    class ETRelationalExpr;
    class ETSortedTemporaryTable;
    class ETTemporaryTable;
    struct SESortSpec;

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

        /// A swap-backed table over in_columns (which the caller keeps) to be filled from
        /// in_relation, with in_wantedBlocks resident under the memory manager's strategy and at
        /// least in_minimumBlocks owned. Long values are read again from the relation by bookmark
        /// when in_keepLongData is set and it has bookmarks, else kept in a long-data cache.
        static Support::AutoPtr<ETTemporaryTable> CreateTable(DSI::IConnection& in_connection,
                                                             const DSI::IMemoryContext& in_memoryContext,
                                                             DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                             bool in_compress, talvo_size_t in_blockSize,
                                                             talvo_uint32 in_wantedBlocks, talvo_size_t in_minimumBlocks,
                                                             bool in_keepLongData);

        /// A table sorted by in_sortSpecs, to be filled from in_relation, over the connection of
        /// the context's statement; compressed and ordered by the context's connection settings.
        /// in_maxFanIn blocks of in_blockSize bytes stay resident and are merged at a time.
        static Support::AutoPtr<ETSortedTemporaryTable> CreateTable(const DSI::IMemoryContext& in_memoryContext,
                                                                   const std::vector<SESortSpec>& in_sortSpecs,
                                                                   DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                                   talvo_size_t in_blockSize, talvo_uint32 in_maxFanIn,
                                                                   const std::atomic<bool>& in_isCanceled,
                                                                   DSIExtDataEngineContext* in_context);

        /// An in-memory TOP-N table of in_rowLimit rows over in_columns, ordered by the
        /// context's null collation and behaviour provider; in_isExactCount as the table takes it.
        static Support::AutoPtr<ETHeapTable> CreateHeapTable(const std::vector<SESortSpec>& in_sortSpecs,
                                                            DSI::IColumns& in_columns, ETRelationalExpr& in_relation,
                                                            talvo_size_t in_rowLimit, bool in_isExactCount,
                                                            const DSI::RowProperties& in_rowProperties,
                                                            DSIExtDataEngineContext& in_context);

    private:
        ETRelationalRetriever() = delete;
    };
}
}
