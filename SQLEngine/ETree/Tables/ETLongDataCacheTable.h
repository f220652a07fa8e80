#pragma once
// The long-data cache table of the execution tree's temporary tables: it copies each long value of
// the row being written from the table's source, a relational operand or a result.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"

namespace Talvo
{
namespace DSI
{
    class IResult;
}

namespace SQLEngine
{
    class ETRelationalExpr;

    /// The source, where there is one, is borrowed and must stand on the row being written
    /// whenever a row is appended.
    class ETLongDataCacheTable : public DSI::LongDataCacheTable
    {
    public:
        ETLongDataCacheTable(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                             Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
                             Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo, ETRelationalExpr& in_source,
                             talvo_size_t in_blockSize, DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
                             DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ETLongDataCacheTable(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                             Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
                             Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo, DSI::IResult& in_source,
                             talvo_size_t in_blockSize, DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
                             DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// Without a source: each value comes whole in the piece written at offset 0.
        ETLongDataCacheTable(
            DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
            Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
            Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo, talvo_size_t in_blockSize,
            DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
            DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// The source's answer: true while more of the value remains. Without a source io_data
        /// already holds the whole value.
        bool RetrieveSourceDataToCache(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                       talvo_int64 in_maxSize) override;

    private:
        ETRelationalExpr* m_srcRelExpr;
        DSI::IResult* m_srcResult;
    };
}
}
