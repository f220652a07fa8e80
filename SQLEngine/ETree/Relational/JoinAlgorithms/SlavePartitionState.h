#pragma once
// The slave side of a partition pair of the hybrid hash join, held in memory and probed by the
// master's rows through a hash map of its rows by the next bits of their hash. The plain state
// loads a partition that fits; the repartition state splits one that does not into buckets,
// spilling the largest bucket to the partition file whenever its block budget runs out, and
// keeps the buckets that stayed in memory for probing at once.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/Partition.h"

#include <atomic>
#include <utility>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class ETRowComparator;
    class HashRowView;
    class IndexRowView;

    /// The smallest power of two above in_value, in 32 bits: 2 for 0, and 0 from 2^31 on.
    talvo_uint32 SmallestLargerPowerOfTwo(talvo_uint32 in_value);

    class SlavePartitionState : public Partition, public ISlaveJoinUnit
    {
    public:
        /// A copy of in_partition holding in_numBlocks blocks (0: SEInvalidArgumentException), one
        /// of them the block the source reads into; a file source is rewound. Unless
        /// in_repartition, the partition is loaded and its hash map built at once. The comparator
        /// is borrowed.
        SlavePartitionState(const Partition& in_partition, Partition& in_partner, ETRowComparator& in_comparator,
                            talvo_uint64 in_numBlocks, bool in_repartition = false);

        ~SlavePartitionState() override;

        /// The current candidate's cell; long values from the long-data cache.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        void Close() override;

        /// To the next candidate whose keys equal the master row's, none of them NULL.
        bool MoveToNextRow() override;

        void Match() override;

        talvo_uint64 RecycleMemoryBlocks() override;

        void Seek(IRowView* in_masterRow) override;

        bool MoveOuter() override;

        void SetOutputOuter() override;

        bool HasOuterRows() const override;

        /// The blocks held in memory.
        talvo_uint64 GetMemoryUsageInBlock() const { return m_loadedBlocks.size(); }

    protected:
        typedef std::pair<talvo_uint32, talvo_uint32> RowAddress;

        /// The hash map over the loaded blocks, by the bits after in_repartitionHasher's, or after
        /// the partition's own when none.
        void BuildFineHashMap(RowHasher* in_repartitionHasher);

        // In load order; a row is addressed as (block, row).
        std::vector<std::unique_ptr<MemBlock>> m_loadedBlocks;

    private:
        void LoadData();

        // The row views and match flags over the loaded blocks; the number of rows.
        talvo_uint64 InitializeAfterLoad();

        bool CompareRow();

        // The first row at or after the address whose match flag is clear.
        RowAddress NextUnmatchedRow(RowAddress in_start) const;

        Support::AutoPtr<MemBlock> m_cacheBlock;

        // The loaded blocks as the row view sees them.
        std::vector<MemBlock*> m_blockList;

        Support::AutoPtr<IndexRowView> m_slaveRowView;

        Support::AutoPtr<HashRowView> m_slaveHashView;

        Support::AutoPtr<HashRowView> m_masterHashView;

        // A row of the fine hash map: its full hash, so that a probe passes over a row whose keys
        // cannot be equal without reading it, and its address.
        struct FineEntry
        {
            talvo_uint64 m_hash;
            RowAddress m_address;
        };

        // The fine hash map: the rows grouped by bucket, in row order within each, and where each
        // bucket's group starts (one entry more than buckets).
        std::vector<FineEntry> m_fineHashMap;

        std::vector<talvo_uint32> m_bucketStarts;

        // The current master row's bucket, as a range of the map, and the row's full hash.
        const FineEntry* m_candidates;

        talvo_uint32 m_candidateCount;

        talvo_uint64 m_masterHash;

        talvo_int32 m_candidateIndex;

        talvo_uint32 m_currentBlock;

        talvo_uint32 m_currentRow;

        Support::AutoPtr<RowHasher> m_fineHasher;

        // One bit per row of each loaded block.
        std::vector<std::vector<talvo_uint64>> m_matched;

        ETRowComparator& m_comparator;

        bool m_isRehashed;

        // The key values of the two rows compared, in key order.
        std::vector<Support::SqlData*> m_slaveKeys;

        std::vector<Support::SqlData*> m_masterKeys;
    };

    class SlaveRepartitionState : public SlavePartitionState
    {
    public:
        /// Splits in_partition into in_numPartitions buckets within in_numBlocks blocks at once.
        /// With in_keepProcessed the buckets kept in memory are also saved for the next run.
        SlaveRepartitionState(const Partition& in_partition, Partition& in_partner, ETRowComparator& in_comparator,
                              talvo_uint64 in_numBlocks, bool in_keepProcessed, talvo_uint32 in_numPartitions,
                              const std::atomic<bool>& in_isCanceled);

        ~SlaveRepartitionState() override;

        RowHasher& GetRepartitionHasher() { return *m_repartitionHasher; }

        bool IsPartitionInMem(talvo_uint32 in_bucket) const { return !m_inMemoryBlocks.at(in_bucket).empty(); }

        bool IsPartitionInFile(talvo_uint32 in_bucket) const { return nullptr != m_subPartitions.at(in_bucket); }

        bool IsProcessed(talvo_uint32 in_bucket) const { return nullptr != m_processedPartitions.at(in_bucket); }

        BucketMap TakeSubPartitions() override { return TakeAll(m_subPartitions); }

        BucketMap TakeProcessedPartitions() override { return TakeAll(m_processedPartitions); }

        talvo_uint64 RecycleMemoryBlocks() override;

    private:
        void Repartition();

        void RepartitionRow(HashRowView& in_row);

        void FlushMaxSizePartition();

        // Writes the list's blocks to the bucket's sub-partition; with in_recycle they go to the
        // free list, and a last block that can take a row more is kept unless in_all.
        void FlushBlocks(talvo_uint32 in_bucket, std::vector<MemBlock*>& io_blocks, bool in_recycle, bool in_all);

        Partition& GetSubPartition(talvo_uint32 in_bucket);

        talvo_uint64 m_blockBudget;

        std::vector<MemBlock*> m_freeBlocks;

        // Every block made during the split, in allocation order.
        std::vector<std::unique_ptr<MemBlock>> m_allocatedBlocks;

        Support::AutoPtr<RowHasher> m_repartitionHasher;

        bool m_keepProcessed;

        const std::atomic<bool>& m_isCanceled;

        bool m_isAllInMemory;

        std::vector<std::unique_ptr<Partition>> m_subPartitions;

        std::vector<std::unique_ptr<Partition>> m_processedPartitions;

        std::vector<std::vector<MemBlock*>> m_inMemoryBlocks;

        std::vector<std::vector<MemBlock*>> m_spilledBuffers;
    };
}
}
