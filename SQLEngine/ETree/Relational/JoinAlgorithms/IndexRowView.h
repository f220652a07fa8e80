#pragma once
// One row of a list of memory blocks seen through the row-view interface, so that hashers and
// comparators read it like any other row. The data-needed map gives the block column of each
// relation column (-1 when not stored) and, last, that of the info column, the row's hash.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IRowView.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumns;
}

namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class MemBlock;

    class IndexRowView : public IRowView
    {
    public:
        /// The blocks, the columns and the map are borrowed; in_numNeededCols is the number of
        /// block columns, the info column included.
        IndexRowView(const std::vector<MemBlock*>& in_blocks, DSI::IColumns* in_columns,
                     const std::vector<talvo_int16>& in_dataNeeded, talvo_uint16 in_numNeededCols);

        IndexRowView(MemBlock& in_block, DSI::IColumns* in_columns, const std::vector<talvo_int16>& in_dataNeeded,
                     talvo_uint16 in_numNeededCols);

        ~IndexRowView() override;

        void SetRowNum(talvo_uint32 in_blockNum, talvo_uint32 in_rowNum);

        /// New blocks; no row is selected.
        void Reset(const std::vector<MemBlock*>& in_blocks);

        void Reset(MemBlock& in_block);

        /// The relation column's cell in the selected row; null for NULL.
        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// The cached value, or while it is stale the row's stored hash.
        talvo_uint64 ReadInfoColumn() override;

        /// Overwrites the stored hash of the selected row.
        void UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length) override;

        /// Sets the cached value only.
        void UpdateInfoColumn(talvo_uint64 in_value) override { m_infoValue = in_value; }

        void SetIsInfoStale(bool in_isStale) override { m_isInfoStale = in_isStale; }

        bool GetIsInfoStale() const override { return m_isInfoStale; }

    private:
        void InitializeDataRequests(talvo_uint16 in_numNeededCols);

        std::vector<MemBlock*> m_memBlocks;

        const std::vector<talvo_int16>& m_dataNeeded;

        DSI::IColumns* m_columnMeta;

        talvo_int32 m_currentBlock;

        talvo_int32 m_currentRow;

        talvo_uint64 m_infoValue;

        bool m_isInfoStale;

        // One per block column.
        std::vector<Support::DataRequest> m_dataRequests;

        // A stored long value is its 16-byte reference into the long-data cache.
        Support::AutoPtr<Support::SqlTypeMetadata> m_longDataMarkerType;
    };
}
}
