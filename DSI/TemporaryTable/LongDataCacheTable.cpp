/*
 * Combines a temporary table with a long data cache: the cache keeps the bytes of the long values,
 * and the table's cells keep the indicators that lead to them. Callers use the column numbers of
 * the full result, which the map made by Prepare turns into this table's own. A write goes to the
 * cache first and then puts the indicator in the current row; a read fetches the indicator from
 * the current row and then asks the cache. Both pass through the cache's single indicator object,
 * so one call must finish before the next begins.
 */
#include "DSI/TemporaryTable/LongDataCacheTable.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Memory/MemoryErrors.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace Talvo
{
namespace DSI
{
LongDataCacheTable::LongDataCacheTable(const IMemoryContext& in_memoryContext, IConnection& in_connection,
                                       Support::AutoPtr<LongDataCacheInfo> in_cacheInfo,
                                       Support::AutoPtr<TemporaryTableInfo> in_tableInfo, talvo_uint64 in_blockSizeHint,
                                       ISwapAssistant* in_swapAssistant, bool in_useCompression,
                                       MemoryManager& in_memoryManager)
    : TemporaryTable(in_memoryContext, std::move(in_tableInfo), GetMaxCachedLOBSize(), in_blockSizeHint, 1, in_swapAssistant,
                     in_useCompression, in_memoryManager),
      LongDataCache(in_connection, in_memoryManager),
      m_cacheInfo(std::move(in_cacheInfo))
{
    // Tests the member because the parameter has already been moved from.
    TALVO_ASSERT_MSG(!m_cacheInfo.IsNull(), "in_cacheInfo");
}

LongDataCacheTable::~LongDataCacheTable()
{
}

Support::AutoPtr<LongDataCacheInfo> LongDataCacheTable::Prepare(const IColumns* in_columns)
{
    TALVO_ASSERT_MSG(nullptr != in_columns, "in_columns");
    Support::AutoPtr<LongDataCacheInfo> info(new LongDataCacheInfo());
    for (talvo_uint16 c = 0; c < in_columns->GetColumnCount(); ++c)
    {
        const IColumn* const column = in_columns->GetColumn(c);
        if (!column->GetMetadata()->IsLOBType())
        {
            continue;
        }
        // Long columns are numbered densely in source order: if columns 1 and 4 are long, 1 maps
        // to 0 and 4 to 1. This relies on the size being taken before the new entry is added, the
        // order C++17 gives an assignment.
        info->m_columnMap[c] = static_cast<talvo_uint16>(info->m_columnMap.size());
        // Both metadata objects are cloned, so the new column does not share those of in_columns.
        info->m_columns.AddColumn(
            new DSIResultSetColumn(column->GetMetadata()->Clone(), column->GetColumnMetadata()->Clone()));
    }
    return info;
}

talvo_uint16 LongDataCacheTable::GetMappedColumn(talvo_uint16 in_column) const
{
    const auto entry = m_cacheInfo->m_columnMap.find(in_column);
    if (m_cacheInfo->m_columnMap.end() == entry)
    {
        // A column that Prepare passed over as not long ends here.
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    return entry->second;
}

void LongDataCacheTable::WriteAllData(talvo_uint16 in_column, talvo_uint16 in_sourceColumn, Support::SqlData* io_chunk)
{
    TALVO_ASSERT_MSG(nullptr != io_chunk, "in_sqlData");
    const talvo_uint16 mapped = GetMappedColumn(in_column);
    // in_sourceColumn numbers the column at the source, mapped the cell in this table. The whole
    // value is copied before the cell is written, so a copy that throws leaves the cell untouched.
    TemporaryTable::WriteData(mapped, LongDataCache::WriteData(in_sourceColumn, io_chunk), 0);
}

bool LongDataCacheTable::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                      talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(nullptr != io_data, "io_data");
    TALVO_ASSERT_MSG(in_offset >= 0, "in_offset >= 0");
    Support::SqlData& indicator = GetIndicator();
    // Reads the whole indicator (-1 sets no limit); in_offset and in_maxSize apply to the long
    // value, not to the cell.
    TemporaryTable::RetrieveData(GetMappedColumn(in_column), &indicator, 0, -1);
    // A null cell holds no length or start to follow.
    if (indicator.IsNull())
    {
        ThrowInvalidOperation("LongDataCacheTable::RetrieveData", __FILE__, __LINE__);
    }
    return LongDataCache::RetrieveData(&indicator, io_data, in_offset, in_maxSize);
}

void LongDataCacheTable::GetBookmark(talvo_uint8* out_bookmark)
{
    const talvo_uint64 row = GetCurrentRow();
    // The bookmark is the row number's 8 bytes in host order. The caller provides room for them,
    // and copying bytewise means the buffer needs no alignment.
    std::memcpy(out_bookmark, &row, sizeof(row));
}

bool LongDataCacheTable::GotoBookmark(const talvo_uint8* in_bookmark)
{
    talvo_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    // The cursor itself moves, so later reads and writes apply to the bookmarked row.
    return Move(DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(row));
}
}
}
