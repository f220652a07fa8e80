#pragma once
// One piece of one side of the hybrid hash join: a data source, its size, how many bits of the
// rows' 64-bit hash are still unused for it, and a histogram of 16 hash values weighted by bytes
// that tells whether splitting it again would help. The join turns the two partitions of a pair
// into master and slave states, which derive from this class.

#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtHasherFactory;
    class IHHDataSource;
    class IRowView;
    class MemBlock;
    class RowHasher;

    class Partition : public IJoinUnit
    {
    public:
        enum State
        {
            PLAIN = 0,
            SLAVE = 1,
            MASTER = 2,
            SLAVE_REPARTITION = 3,
            MASTER_REPARTITION = 4
        };

        /// Spilled partitions by bucket number.
        typedef std::map<talvo_uint32, std::unique_ptr<Partition>> BucketMap;

        /// The factory, the generator and the hash columns are borrowed from the join.
        Partition(talvo_uint64 in_number, Support::AutoPtr<IHHDataSource> in_source,
                  const std::vector<talvo_uint16>& in_hashColumns, talvo_uint64 in_rowSize, talvo_uint32 in_blockSize,
                  DSIExtHasherFactory& in_hasherFactory, std::mt19937& io_engine);

        /// A copy over a copy of the data source; a histogram hasher of its own.
        Partition(const Partition& in_other);

        ~Partition() override;

        bool RetrieveData(talvo_uint16, Support::DataRequest&) override { return false; }

        bool MarkCell(talvo_uint16) override { return false; }

        /// Closes the data source.
        void Close() override;

        bool MoveToNextRow() override { return false; }

        void Match() override {}

        /// Frees the state's blocks; the number of blocks it was assigned.
        virtual talvo_uint64 RecycleMemoryBlocks() { return 0; }

        /// A repartition state's spilled buckets, each rewound; the state gives them up.
        virtual BucketMap TakeSubPartitions() { return BucketMap(); }

        /// A repartition state's buckets saved for the next run, each rewound.
        virtual BucketMap TakeProcessedPartitions() { return BucketMap(); }

        /// A histogram of 16 zeroed entries and its hasher; size 0.
        void InitForWriting();

        /// Makes the histogram hasher again for the current bits left, when there is one.
        void ResetHistHasher();

        talvo_uint64 GetSize() const { return m_size; }

        talvo_uint64 GetSizeInBlock() const { return m_sizeInBlocks; }

        /// A partition of unknown size, which never fits.
        void SetSizeToMax();

        void IncrementMemBlockCount() { ++m_sizeInBlocks; }

        void IncreasePartitionSize(talvo_uint64 in_bytes) { m_size += in_bytes; }

        /// False when one hash value of the histogram carries 75 % or more of the rows' bytes.
        bool CanRepartition() const;

        void UpdateRepartitionHistogram(talvo_uint32 in_bucket, talvo_uint64 in_bytes);

        /// The hash bits the histogram uses.
        static talvo_uint8 GetHistModulus() { return 4; }

        talvo_uint8 GetBitsLeft() const { return m_bitsLeft; }

        void SetBitsLeft(talvo_uint8 in_bitsLeft) { m_bitsLeft = in_bitsLeft; }

        bool GetNeedsHash() const { return m_needsHash; }

        void SetNeedsHash(bool in_needsHash) { m_needsHash = in_needsHash; }

        const std::vector<talvo_uint16>& GetHashColumns() const { return m_hashColumns; }

        IHHDataSource* GetDataSource() const { return m_dataSource.Get(); }

        talvo_uint64 GetSerialNum() const { return m_serialNum; }

        State GetState() const { return m_state; }

        RowHasher* GetHistogramHasher() const { return m_histogramHasher.Get(); }

        /// Links both ways.
        void SetPaired(Partition* io_partner);

        /// The data source's Destroy.
        void Destroy();

        /// Writes the block to this partition's file data source: counts it, adds its size and
        /// histograms its rows' stored hashes, read from the block's info column.
        void AppendSpilledBlock(MemBlock& io_block);

    protected:
        /// A new partition of the partition file for one bucket of in_splitter, over a file data
        /// source described as this one's.
        std::unique_ptr<Partition> NewSubPartition(const RowHasher& in_splitter) const;

        /// A new block of the stored columns with a budget of one block size.
        MemBlock* NewBlock() const;

        /// The stored cells of the data source's current row, then its info value.
        void WriteRowToBlock(MemBlock& io_block);

        /// Every present entry, rewound, in bucket order.
        static BucketMap TakeAll(std::vector<std::unique_ptr<Partition>>& io_buckets);

        DSIExtHasherFactory& m_hasherFactory;

        std::mt19937& m_engine;

        State m_state;

        Partition* m_pairedPartition;

        Support::AutoPtr<IHHDataSource> m_dataSource;

        talvo_uint64 m_numOfAssignedMemBlocks;

        talvo_uint64 m_rowSize;

        talvo_uint32 m_blockSize;

        // Pre-sizes new blocks.
        talvo_uint32 m_expectedRowsPerBlock;

        const std::vector<talvo_uint16>& m_hashColumns;

        talvo_uint64 m_serialNum;

        std::vector<talvo_uint64> m_hashHistogram;

        Support::AutoPtr<RowHasher> m_histogramHasher;

        talvo_uint64 m_size;

        talvo_uint64 m_sizeInBlocks;

        talvo_uint8 m_bitsLeft;

        bool m_needsHash;

    private:
        Partition& operator=(const Partition&) = delete;
    };
}
}
