#pragma once
// The master side of a partition pair of the hybrid hash join, which streams its rows past the
// slave. The plain state reads a partition whose partner was loaded into memory; the repartition
// state reads one while its partner is being split: each row goes to its bucket, offered for
// probing when the partner holds the bucket in memory and written to a sub-partition of its own
// when the partner spilled the bucket to the partition file.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/Partition.h"

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
    class MasterPartitionState : public Partition, public IMasterJoinUnit
    {
    public:
        /// A copy of in_partition whose partner is in_partner (the caller links the partner back);
        /// a file source is rewound. Unless in_repartition, exactly one block (assertion), the
        /// block the source reads into.
        MasterPartitionState(const Partition& in_partition, Partition* in_partner, talvo_uint64 in_numBlocks,
                             bool in_repartition = false);

        ~MasterPartitionState() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        /// Gives the reading block back, then closes the source.
        void Close() override;

        bool MoveToNextRow() override;

        void Match() override {}

        talvo_uint64 RecycleMemoryBlocks() override;

        /// The data source, whose current row is the master row.
        IRowView* GetRow() override;

    protected:
        Support::AutoPtr<MemBlock> m_readingBlock;
    };

    class MasterRepartitionState : public MasterPartitionState
    {
    public:
        /// in_numBlocks must be in_numPartitions + 1 (assertion): the reading block and one output
        /// block per bucket. With in_keepProcessed every row is also saved, for the next run; an
        /// in_isOuter state offers the rows of buckets the partner does not hold.
        MasterRepartitionState(const Partition& in_partition, Partition* in_partner, talvo_uint64 in_numBlocks,
                               talvo_uint32 in_numPartitions, const std::atomic<bool>& in_isCanceled,
                               bool in_keepProcessed, bool in_isOuter);

        ~MasterRepartitionState() override;

        /// To the next row to probe the partner with; rows of spilled buckets go to their
        /// sub-partitions on the way. The partner must be a slave repartition state (assertion).
        bool MoveToNextRow() override;

        talvo_uint64 RecycleMemoryBlocks() override;

        BucketMap TakeSubPartitions() override { return TakeAll(m_subPartitions); }

        BucketMap TakeProcessedPartitions() override { return TakeAll(m_processedPartitions); }

        /// Reads the rest of the input, so that every row reaches its sub-partition.
        void FinishExecution();

    private:
        void RepartitionRow(talvo_uint32 in_bucket);

        void FlushBlock(talvo_uint32 in_bucket, MemBlock& io_block);

        Partition& GetSubPartition(talvo_uint32 in_bucket);

        // The end of the input: the last blocks written, the partitions closed.
        void Finish();

        const std::atomic<bool>& m_isCanceled;

        bool m_keepProcessed;

        bool m_isOuter;

        // Owned output blocks, one per bucket once used.
        std::vector<std::unique_ptr<MemBlock>> m_outputBlocks;

        std::vector<std::unique_ptr<Partition>> m_subPartitions;

        std::vector<std::unique_ptr<Partition>> m_processedPartitions;

        HashRowView m_rowView;

        bool m_isStarted;

        // The input was read to its end.
        bool m_isExhausted;
    };
}
}
