#pragma once
// What a partition of the hybrid hash join reads its rows through: a relation that the join
// machinery moves and reads, and at the same time a row view of its current row, hash included.
// The stored row is described by the side's data-needed map: the block column of each relation
// column (-1 when not stored), then that of the info column.

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IRowView.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class JoinLongDataCache;
    class MemBlock;
    class PartitionFile;

    class IHHDataSource : public IRowView, public ETRelationalExpr
    {
    public:
        /// Loads the partition's next block; true when more follow.
        virtual bool LoadBlock(MemBlock& io_block) = 0;

        /// Appends a block to the partition.
        virtual void WriteBlock(MemBlock& in_block) = 0;

        virtual void Destroy() = 0;

        virtual const std::vector<talvo_int16>& GetNeededDataMap() const = 0;

        /// Stored columns, the info column included.
        virtual talvo_uint16 GetNumNeededCols() const = 0;

        /// One per block column: set for long-data columns.
        virtual const std::vector<bool>& GetLongDataFlags() const = 0;

        /// The block the source reads its rows into (borrowed); a second one is refused.
        virtual void SetCache(MemBlock* in_block) = 0;

        /// Clears the block and gives it back; null when there was none.
        virtual MemBlock* ReleaseCache() = 0;

        virtual JoinLongDataCache* GetLongDataCache() const = 0;

        /// One per block column.
        virtual std::vector<Support::DataRequest>& GetDataRequests() = 0;

        virtual bool IsFileDataSource() const = 0;

        virtual const Support::SharedPtr<PartitionFile>& GetPartitionFile() = 0;

        /// Appends the current row as stored (long values as their references), then its info
        /// value, to the block: the cells are copied from the cache block as they lie.
        virtual void AppendCurrentRow(MemBlock& io_block) = 0;

        /// The relation's column: one declaration for both faces.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override = 0;

        /// The current row's stored cell.
        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_column) override = 0;
    };
}
}
