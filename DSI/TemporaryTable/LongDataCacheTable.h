#pragma once
// The indicators of one table's LOB cells, a row per row of that table, with the values in a
// long-data cache.

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/IBookmarkable.h"
#include "DSI/TemporaryTable/LongDataCache.h"
#include "DSI/TemporaryTable/TemporaryTable.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    /// The LOB columns of a table and where each sits among them.
    struct LongDataCacheInfo
    {
        LongDataCacheInfo() : m_columns(true) {}

        /// Copies of the LOB columns, in table order.
        DSIResultSetColumns m_columns;
        /// Table column number to its position among the LOB columns.
        std::map<talvo_uint16, talvo_uint16> m_columnMap;
    };

    /// The owning table appends a row here with each of its own and finds it again by
    /// bookmark: the row number, 8 bytes in host order. A derived class supplies the source of
    /// the values (RetrieveSourceDataToCache).
    class LongDataCacheTable : public TemporaryTable, public IBookmarkable, public LongDataCache
    {
    public:
        /// A table of at least one block over in_tableInfo, whose columns are in_cacheInfo's.
        LongDataCacheTable(const IMemoryContext& in_memoryContext, IConnection& in_connection,
                           Support::AutoPtr<LongDataCacheInfo> in_cacheInfo, Support::AutoPtr<TemporaryTableInfo> in_tableInfo,
                           talvo_uint64 in_blockSizeHint, ISwapAssistant* in_swapAssistant, bool in_useCompression,
                           MemoryManager& in_memoryManager);

        ~LongDataCacheTable() override;

        /// The LOB columns of in_columns.
        static Support::AutoPtr<LongDataCacheInfo> Prepare(const IColumns* in_columns);

        /// Stores one LOB value of the current row, copied from in_sourceColumn of the source.
        void WriteAllData(talvo_uint16 in_column, talvo_uint16 in_sourceColumn, Support::SqlData* io_chunk);

        using TemporaryTable::RetrieveData;
        using TemporaryTable::WriteData;

        /// The value of table column in_column of the current row. A NULL indicator raises the
        /// invalid-operation error.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        /// Its position among the LOB columns; the invalid-argument error for another column.
        talvo_uint16 GetMappedColumn(talvo_uint16 in_column) const;

        talvo_uint16 GetBookmarkSize() override { return sizeof(talvo_uint64); }

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    private:
        Support::AutoPtr<LongDataCacheInfo> m_cacheInfo;
    };
}
}
