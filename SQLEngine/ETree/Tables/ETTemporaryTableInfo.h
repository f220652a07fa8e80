#pragma once
// The description of an execution-tree temporary table: its columns, which of them are long, and
// how a long value is found again.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/TemporaryTableInfo.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
    class IMemoryContext;
    class IResult;
}

namespace SQLEngine
{
    class ETRelationalExpr;

    /// With a LOB column the rows carry a hidden bookmark column after the data columns: the
    /// operand's own bookmark, or that of a long-data cache table holding each long value whole.
    /// The cache table is built when the operand has no bookmarks, when asked to, and always for
    /// a result source. in_columns (not owned) must outlive the description.
    class ETTemporaryTableInfo : public DSI::TemporaryTableInfo
    {
    public:
        /// Rows read from in_source (not owned, may be null: then a LOB column gets no bookmark);
        /// in_forceLongDataCache builds the cache table even when the operand has bookmarks.
        ETTemporaryTableInfo(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                             bool in_compress, DSI::IColumns& in_columns, ETRelationalExpr* in_source,
                             bool in_forceLongDataCache,
                             DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// Rows read from in_source (not owned).
        ETTemporaryTableInfo(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                             bool in_compress, DSI::IColumns& in_columns, DSI::IResult& in_source,
                             DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// Rows without a source, whose owner writes each long value whole at offset 0: the cache
        /// table keeps them.
        ETTemporaryTableInfo(
            DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
            bool in_compress, DSI::IColumns& in_columns,
            DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// The bookmark value of in_info holding the current row's bookmark: the long-data cache
        /// table's when there is one, else in_operand's.
        static Support::SqlData& TakeBookmark(DSI::TemporaryTableInfo& in_info, ETRelationalExpr* in_operand);

        /// The cache table's blocks.
        static constexpr talvo_size_t LONG_DATA_CACHE_BLOCK_SIZE = 16384;

        /// Resident blocks the cache table wants.
        static constexpr talvo_uint32 LONG_DATA_CACHE_BLOCKS = 4;

    private:
        /// One LOB flag per column; whether any is set.
        bool MarkLobColumns();

        /// The cache table over the LOB columns, reading from at most one of the two sources:
        /// without either it keeps the values written.
        void MakeLongDataCache(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                               bool in_compress, ETRelationalExpr* in_operand, DSI::IResult* in_result,
                               DSI::MemoryManager& in_memoryManager);

        /// The binary bookmark value and the hidden column after the data columns.
        void MakeBookmark(DSI::IConnection& in_connection);
    };
}
}
