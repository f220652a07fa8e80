/*
 * Connects a long-data cache table to the place its values come from: a relational expression, a
 * result, or nothing. The constructor chosen decides this and sets at most one of the two source
 * pointers. RetrieveSourceDataToCache then tests the pointers to route a request for a column's
 * data, while the rest of the setup goes to the base class.
 */
#include "SQLEngine/ETree/Tables/ETLongDataCacheTable.h"

#include "DSI/Core/IResult.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
// The source is taken by reference and kept by address, so it has to stay alive for as long as the
// table may read from it. The two info objects are moved on to the base class, so the
// constructor's own parameters must not be used after that.
ETLongDataCacheTable::ETLongDataCacheTable(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                                           Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
                                           Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo,
                                           ETRelationalExpr& in_source, talvo_size_t in_blockSize,
                                           DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
                                           DSI::MemoryManager& in_memoryManager)
    : LongDataCacheTable(in_memoryContext, in_connection, std::move(in_cacheInfo), std::move(in_tableInfo), in_blockSize,
                         in_swapAssistant, in_useCompression, in_memoryManager),
      m_srcRelExpr(&in_source),
      m_srcResult(nullptr)
{
}

// Same setup with a result as the source; its lifetime is likewise the caller's concern.
ETLongDataCacheTable::ETLongDataCacheTable(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                                           Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
                                           Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo, DSI::IResult& in_source,
                                           talvo_size_t in_blockSize, DSI::ISwapAssistant* in_swapAssistant,
                                           bool in_useCompression, DSI::MemoryManager& in_memoryManager)
    : LongDataCacheTable(in_memoryContext, in_connection, std::move(in_cacheInfo), std::move(in_tableInfo), in_blockSize,
                         in_swapAssistant, in_useCompression, in_memoryManager),
      m_srcRelExpr(nullptr),
      m_srcResult(&in_source)
{
}

// For a table without a source. Both pointers stay null, so each call of RetrieveSourceDataToCache
// returns false.
ETLongDataCacheTable::ETLongDataCacheTable(DSI::IConnection& in_connection,
                                           const DSI::IMemoryContext& in_memoryContext,
                                           Support::AutoPtr<DSI::LongDataCacheInfo> in_cacheInfo,
                                           Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo,
                                           talvo_size_t in_blockSize,
                                           DSI::ISwapAssistant* in_swapAssistant,
                                           bool in_useCompression,
                                           DSI::MemoryManager& in_memoryManager)
    : LongDataCacheTable(in_memoryContext, in_connection, std::move(in_cacheInfo),
                         std::move(in_tableInfo), in_blockSize, in_swapAssistant, in_useCompression,
                         in_memoryManager),
      m_srcRelExpr(nullptr),
      m_srcResult(nullptr)
{
}

bool ETLongDataCacheTable::RetrieveSourceDataToCache(talvo_uint16 in_column, Support::SqlData* io_data,
                                                     talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(nullptr != io_data, "io_data");
    // With no source, io_data is left as it came. A first read at offset 0 is the only one
    // expected, since false gives the caller no reason to go on to a later offset.
    if ((nullptr == m_srcRelExpr) && (nullptr == m_srcResult))
    {
        TALVO_ASSERT_MSG(0 == in_offset, "0 == in_offset");
        return false;
    }
    if (nullptr != m_srcRelExpr)
    {
        // The expression takes the offset and the size limit inside a request, whereas the result
        // below takes them as arguments. Either way they pass through unchanged: offset 4096 with
        // a limit of 1024 reaches the source as just that.
        Support::DataRequest request(*io_data);
        request.SetOffset(in_offset);
        request.SetMaxSize(in_maxSize);
        return m_srcRelExpr->RetrieveData(in_column, request);
    }
    // The checks above leave m_srcResult as the one source that is set, so it needs no null test
    // here.
    return m_srcResult->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}
}
}
