/*
 * Manages one partition of a hash join: its data source, its size counters and a histogram of row
 * bytes by hash bucket. NewSubPartition creates a partition ready for writing, WriteRowToBlock
 * fills blocks, and AppendSpilledBlock writes them out while it updates counters and histogram.
 * CanRepartition reads that histogram to tell whether a further split would divide the rows well
 * enough. m_bitsLeft is how many of the 64 hash bits earlier splits have not used; 64 minus it is
 * the bit offset of the histogram's hasher.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/Partition.h"

#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHFileDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RowHasher.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint32 PARTITION_HISTOGRAM_BUCKETS = 16;

    // A state's copy reads the partition through a source of its own.
    Support::AutoPtr<IHHDataSource> CopyOfDataSource(IHHDataSource& in_source)
    {
        // The casts rest on this flag alone: a source that is not a file source has to be an
        // HHRelationalDataSource.
        if (in_source.IsFileDataSource())
        {
            return Support::AutoPtr<IHHDataSource>(new HHFileDataSource(static_cast<HHFileDataSource&>(in_source)));
        }
        return Support::AutoPtr<IHHDataSource>(
            new HHRelationalDataSource(static_cast<HHRelationalDataSource&>(in_source)));
    }
}

// A new partition has all 64 hash bits left and is marked as needing its hash computed. It has no
// histogram or hasher before InitForWriting, and until then CanRepartition answers true.
Partition::Partition(talvo_uint64 in_number, Support::AutoPtr<IHHDataSource> in_source,
                     const std::vector<talvo_uint16>& in_hashColumns, talvo_uint64 in_rowSize,
                     talvo_uint32 in_blockSize, DSIExtHasherFactory& in_hasherFactory,
                     std::mt19937& io_engine)
    : m_hasherFactory(in_hasherFactory),
      m_engine(io_engine),
      m_state(PLAIN),
      m_pairedPartition(nullptr),
      m_dataSource(std::move(in_source)),
      m_numOfAssignedMemBlocks(0),
      m_rowSize(in_rowSize),
      m_blockSize(in_blockSize),
      m_expectedRowsPerBlock(0),
      m_hashColumns(in_hashColumns),
      m_serialNum(in_number),
      m_size(0),
      m_sizeInBlocks(0),
      m_bitsLeft(64),
      m_needsHash(true)
{
    TALVO_ASSERT(!m_dataSource.IsNull());
}

// Counters and histogram are copied by value, while the data source is a new object. The copy
// points at the same partner, but the partner goes on pointing at in_other.
Partition::Partition(const Partition& in_other)
    : IJoinUnit(in_other),
      m_hasherFactory(in_other.m_hasherFactory),
      m_engine(in_other.m_engine),
      m_state(in_other.m_state),
      m_pairedPartition(in_other.m_pairedPartition),
      m_dataSource(CopyOfDataSource(*in_other.m_dataSource)),
      m_numOfAssignedMemBlocks(in_other.m_numOfAssignedMemBlocks),
      m_rowSize(in_other.m_rowSize),
      m_blockSize(in_other.m_blockSize),
      m_expectedRowsPerBlock(in_other.m_expectedRowsPerBlock),
      m_hashColumns(in_other.m_hashColumns),
      m_serialNum(in_other.m_serialNum),
      m_hashHistogram(in_other.m_hashHistogram),
      m_size(in_other.m_size),
      m_sizeInBlocks(in_other.m_sizeInBlocks),
      m_bitsLeft(in_other.m_bitsLeft),
      m_needsHash(in_other.m_needsHash)
{
    if (!in_other.m_histogramHasher.IsNull())
    {
        // The bucket count comes from the copied histogram, so that bucket numbers stay within it.
        m_histogramHasher = Support::AutoPtr<RowHasher>(
            new RowHasher(m_hasherFactory, static_cast<talvo_uint32>(m_hashHistogram.size()),
                          static_cast<talvo_uint8>(64 - m_bitsLeft), m_engine, false));
        m_needsHash = false;
    }
}

Partition::~Partition() = default;

void Partition::Close()
{
    m_dataSource->Close();
}

// Has to run before the first AppendSpilledBlock, which asserts that the hasher exists. Counts
// from earlier writing are lost.
void Partition::InitForWriting()
{
    m_hashHistogram.assign(PARTITION_HISTOGRAM_BUCKETS, 0);
    m_histogramHasher = Support::AutoPtr<RowHasher>(new RowHasher(
        m_hasherFactory, PARTITION_HISTOGRAM_BUCKETS, static_cast<talvo_uint8>(64 - m_bitsLeft), m_engine, false));
    m_size = 0;
    m_sizeInBlocks = 0;
}

void Partition::ResetHistHasher()
{
    // Without a hasher the partition was not prepared for writing, and there is nothing to
    // rebuild.
    if (m_histogramHasher.IsNull())
    {
        return;
    }
    // Resizing keeps the counts already there; the hasher is replaced to start at the offset that
    // m_bitsLeft now gives, for example 6 when 58 bits are left.
    m_hashHistogram.resize(PARTITION_HISTOGRAM_BUCKETS, 0);
    m_histogramHasher = Support::AutoPtr<RowHasher>(new RowHasher(
        m_hasherFactory, PARTITION_HISTOGRAM_BUCKETS, static_cast<talvo_uint8>(64 - m_bitsLeft), m_engine, false));
}

void Partition::SetSizeToMax()
{
    // Makes the partition compare as large as any other. Nothing may be added to these sizes
    // afterwards, as the unsigned sums would wrap to small values.
    m_size = std::numeric_limits<talvo_uint64>::max();
    m_sizeInBlocks = std::numeric_limits<talvo_uint64>::max();
}

bool Partition::CanRepartition() const
{
    // With no histogram there is no evidence of a heavy key, so a split is allowed.
    if (m_hashHistogram.empty())
    {
        return true;
    }
    // Against the bytes the histogram counted, the rows' own: a block's saved form adds its
    // cells' lengths, so against the partition size no key would ever look heavy and a skewed
    // partition would be split without end.
    talvo_int64 largest = static_cast<talvo_int64>(m_hashHistogram[0]);
    talvo_uint64 total = 0;
    for (const talvo_uint64 entry : m_hashHistogram)
    {
        largest = std::max(largest, static_cast<talvo_int64>(entry));
        total += entry;
    }
    // With 1000 bytes counted the bound is 750: a largest bucket of 700 allows a split, one of 750
    // does not. A histogram of zeros gives 0 < 0, so a partition without rows is not split.
    const talvo_int64 bound = static_cast<talvo_int64>(static_cast<float>(total) * 0.75f);
    return largest < bound;
}

void Partition::UpdateRepartitionHistogram(talvo_uint32 in_bucket, talvo_uint64 in_bytes)
{
    TALVO_ASSERT_MSG(in_bucket < m_hashHistogram.size(), "in_hashCode < m_hashHistogram.size()");
    m_hashHistogram[in_bucket] += in_bytes;
}

void Partition::SetPaired(Partition* io_partner)
{
    m_pairedPartition = io_partner;
    // Links both sides in one call. A null partner clears this side only; the former partner keeps
    // its pointer.
    if (nullptr != io_partner)
    {
        io_partner->m_pairedPartition = this;
    }
}

void Partition::Destroy()
{
    m_dataSource->Destroy();
}

void Partition::AppendSpilledBlock(MemBlock& io_block)
{
    TALVO_ASSERT(!m_histogramHasher.IsNull());
    // Checked before any counter changes, so a refused block leaves the sizes and the histogram as
    // they were.
    if (io_block.GetSize() > m_dataSource->GetPartitionFile()->GetBlockSize())
    {
        // Blocks are sized by the columns' declared lengths; a value past its length can make a
        // block larger than the file's slots, which the join cannot spill.
        TALVO_THROW(DSI::DSIException(Support::DIAG_MEM_ALLOC_ERR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"DSIMemAllocErr")));
    }
    IncrementMemBlockCount();
    IncreasePartitionSize(io_block.GetSize());
    // The histogram's hasher reads the stored hash (it never hashes the keys): the hash is taken
    // from the block's info column itself, without a row view between.
    TALVO_ASSERT(!m_histogramHasher->GetNeedHash());
    const std::vector<talvo_int16>& dataNeeded = m_dataSource->GetNeededDataMap();
    TALVO_ASSERT(!dataNeeded.empty() && (dataNeeded.back() >= 0));
    // The last entry of the map is the block column that holds the row's hash; the assertion above
    // keeps a negative entry from turning into a large column number.
    const talvo_uint16 infoColumn = static_cast<talvo_uint16>(dataNeeded.back());
    const talvo_uint32 rows = io_block.GetNumRows();
    for (talvo_uint32 r = 0; r < rows; ++r)
    {
        const val_s cell = io_block.GetCell(infoColumn, r);
        TALVO_ASSERT(cell.len == static_cast<talvo_int64>(sizeof(talvo_uint64)));
        talvo_uint64 hash = 0;
        // Copied instead of read through a cast pointer, because cells are packed without
        // alignment.
        std::memcpy(&hash, cell.ptr, sizeof(hash));
        // Adds the row's stored lengths rather than 1, so a bucket of few but wide rows also
        // counts as heavy.
        UpdateRepartitionHistogram(m_histogramHasher->BucketOf(hash), static_cast<talvo_uint64>(io_block.GetRowSize(r)));
    }
    m_dataSource->WriteBlock(io_block);
}

std::unique_ptr<Partition> Partition::NewSubPartition(const RowHasher& in_splitter) const
{
    const Support::SharedPtr<PartitionFile>& file = m_dataSource->GetPartitionFile();
    // The number is drawn from the partition file and given to both the source and the partition,
    // so the two agree.
    const talvo_uint64 number = file->GetNextPartitionSerialNum();
    Support::AutoPtr<IHHDataSource> source(new HHFileDataSource(m_dataSource.Get(), number));
    std::unique_ptr<Partition> partition(
        new Partition(number, std::move(source), m_hashColumns, m_rowSize, m_blockSize, m_hasherFactory, m_engine));
    partition->InitForWriting();
    // Rows reach a sub-partition with their hash already stored, so it need not be computed again.
    partition->SetNeedsHash(false);
    // The child may use only the bits behind those of the splitter. A splitter at offset 6 that
    // uses 4 bits leaves 64 - 6 - 4 = 54.
    partition->SetBitsLeft(static_cast<talvo_uint8>(64 - in_splitter.GetOffset() - in_splitter.GetBitsToUse()));
    return partition;
}

MemBlock* Partition::NewBlock() const
{
    Support::AutoPtr<MemBlock> block(new MemBlock(m_dataSource->GetNumNeededCols(), m_rowSize));
    // Without this grant the block's budget would be 0.
    block->IncreaseMemLimit(m_blockSize);
    // Until here the AutoPtr frees the block if a step throws; from here the caller owns it.
    return block.Detach();
}

void Partition::WriteRowToBlock(MemBlock& io_block)
{
    // This method does not itself ask whether the row fits.
    m_dataSource->AppendCurrentRow(io_block);
    // Keeps the highest row count seen in a block; it never goes down here.
    m_expectedRowsPerBlock = std::max(m_expectedRowsPerBlock, io_block.GetNumRows());
}

Partition::BucketMap Partition::TakeAll(std::vector<std::unique_ptr<Partition>>& io_buckets)
{
    BucketMap taken;
    for (size_t b = 0; b < io_buckets.size(); ++b)
    {
        // Buckets without a partition get no entry. If only slots 0 and 3 of four are filled, the
        // map has the keys 0 and 3.
        if (io_buckets[b])
        {
            // The source is reset before the move, since the slot in io_buckets is null
            // afterwards.
            io_buckets[b]->GetDataSource()->Reset();
            taken[static_cast<talvo_uint32>(b)] = std::move(io_buckets[b]);
        }
    }
    return taken;
}
}
}
