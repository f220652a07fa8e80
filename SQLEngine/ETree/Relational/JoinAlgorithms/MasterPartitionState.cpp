/*
 * Streams the master rows of a hash join partition past its partner, either unchanged or while
 * splitting them into buckets. The plain state lends a block to the data source as its cache and
 * simply moves through the rows. The repartition state hashes each row with the partner's own
 * hasher, so that both sides agree on the bucket, then returns the row for probing, writes it to a
 * sub-partition, or both. The sub-partitions are complete only once the input has been read to its
 * end, where the last blocks are flushed and the partitions closed.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MasterPartitionState.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IHHDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/PartitionFile.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RowHasher.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/SlavePartitionState.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
MasterPartitionState::MasterPartitionState(const Partition& in_partition, Partition* in_partner,
                                           talvo_uint64 in_numBlocks, bool in_repartition)
    : Partition(in_partition)
{
    m_pairedPartition = in_partner;
    if (m_dataSource->IsFileDataSource())
    {
        m_dataSource->Reset();
    }
    m_readingBlock = Support::AutoPtr<MemBlock>(NewBlock());
    // The block is owned here and only lent to the source, so the code that frees it calls
    // ReleaseCache first.
    m_dataSource->SetCache(m_readingBlock.Get());
    // When repartitioning, the derived constructor sets the state and the block count instead.
    if (!in_repartition)
    {
        m_state = MASTER;
        TALVO_ASSERT_MSG(1 == in_numBlocks, "1 == in_numOfMemBlocks");
        m_numOfAssignedMemBlocks = 1;
    }
}

MasterPartitionState::~MasterPartitionState()
{
    // This body runs before m_readingBlock is destroyed, so the source lets go of the block while
    // it still exists.
    m_dataSource->ReleaseCache();
}

bool MasterPartitionState::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return m_dataSource->RetrieveData(in_column, io_request);
}

void MasterPartitionState::Close()
{
    m_dataSource->ReleaseCache();
    Partition::Close();
}

bool MasterPartitionState::MoveToNextRow()
{
    return m_dataSource->Move(ETMoveRequest());
}

talvo_uint64 MasterPartitionState::RecycleMemoryBlocks()
{
    m_dataSource->ReleaseCache();
    m_readingBlock.Clear();
    // Zeroing the count after reading it means a second call returns 0, and the same blocks are
    // not handed back twice.
    const talvo_uint64 blocks = m_numOfAssignedMemBlocks;
    m_numOfAssignedMemBlocks = 0;
    return blocks;
}

IRowView* MasterPartitionState::GetRow()
{
    return m_dataSource.Get();
}

MasterRepartitionState::MasterRepartitionState(const Partition& in_partition, Partition* in_partner,
                                               talvo_uint64 in_numBlocks, talvo_uint32 in_numPartitions,
                                               const std::atomic<bool>& in_isCanceled, bool in_keepProcessed,
                                               bool in_isOuter)
    : MasterPartitionState(in_partition, in_partner, in_numBlocks, true),
      m_isCanceled(in_isCanceled),
      m_keepProcessed(in_keepProcessed),
      m_isOuter(in_isOuter),
      m_outputBlocks(in_numPartitions),
      m_subPartitions(in_numPartitions),
      m_processedPartitions(in_numPartitions),
      m_rowView(m_dataSource.Get(), m_hashColumns, m_dataSource.Get()),
      m_isStarted(false),
      m_isExhausted(false)
{
    m_state = MASTER_REPARTITION;
    m_numOfAssignedMemBlocks = in_numBlocks;
    // Splitting into 8 buckets, for example, takes 9 blocks.
    TALVO_ASSERT_MSG(m_numOfAssignedMemBlocks == static_cast<talvo_uint64>(in_numPartitions) + 1,
                     "m_numOfAssignedMemBlocks == in_numPartitions + 1");
}

MasterRepartitionState::~MasterRepartitionState() = default;

bool MasterRepartitionState::MoveToNextRow()
{
    // Finish must run only once, so calls after the end return here without looking at the
    // partner.
    if (m_isExhausted)
    {
        return false;
    }
    TALVO_ASSERT_MSG(m_pairedPartition && (SLAVE_REPARTITION == m_pairedPartition->GetState()),
                     "SLAVE_REPARTITION == m_pairedPartition->GetState()");
    SlaveRepartitionState& partner = static_cast<SlaveRepartitionState&>(*m_pairedPartition);
    RowHasher& hasher = partner.GetRepartitionHasher();
    if (!m_isStarted && m_dataSource->IsFileDataSource())
    {
        m_dataSource->GetPartitionFile()->SetPartitionToRemove(m_serialNum);
    }
    m_bitsLeft = partner.GetBitsLeft();
    for (;;)
    {
        // Rows without a partner are skipped here, however many: the flag is read per row.
        CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
        if (!m_dataSource->Move(ETMoveRequest()))
        {
            Finish();
            return false;
        }
        m_isStarted = true;
        const talvo_uint32 bucket = hasher.Hash(m_rowView, nullptr);
        const bool inMemory = partner.IsPartitionInMem(bucket);
        const bool inFile = partner.IsPartitionInFile(bucket);
        // The two flags decide the row's fate. In memory: returned for probing. Only in the file:
        // written below, and the loop goes on. In neither: dropped here, unless m_isOuter, when it
        // is returned to come out unmatched. In both: written and also returned.
        if (!inMemory && !inFile && !m_isOuter)
        {
            // The partner has no row of that bucket.
            continue;
        }
        if (m_keepProcessed || inFile)
        {
            RepartitionRow(bucket);
        }
        if (inMemory || !inFile)
        {
            m_needsHash = false;
            return true;
        }
    }
}

void MasterRepartitionState::Finish()
{
    m_isExhausted = true;
    SlaveRepartitionState& partner = static_cast<SlaveRepartitionState&>(*m_pairedPartition);
    // Partly filled blocks still hold the last rows of their buckets, so they are written before
    // any partition is moved or closed.
    for (talvo_uint32 b = 0; b < m_outputBlocks.size(); ++b)
    {
        if (m_outputBlocks[b] && (0 < m_outputBlocks[b]->GetNumRows()))
        {
            FlushBlock(b, *m_outputBlocks[b]);
        }
    }
    if (m_keepProcessed)
    {
        // Every bucket the partner does not spill was joined in this pass, the rows of a
        // bucket the partner has no row of included (they came out unmatched): all are saved
        // for the next run, none is joined again in a later pass of this one.
        for (talvo_uint32 b = 0; b < m_subPartitions.size(); ++b)
        {
            if (m_subPartitions[b] && !partner.IsPartitionInFile(b))
            {
                // The move leaves null behind, so m_subPartitions keeps just the spilled buckets.
                // If buckets 0 and 2 received rows and the partner spilled only 2, bucket 0 moves
                // to the processed list and 2 stays for a later pass.
                m_processedPartitions[b] = std::move(m_subPartitions[b]);
            }
        }
    }
    m_needsHash = false;
    // After the move a partition sits in one list or the other, never in both, so each is closed
    // once.
    for (size_t b = 0; b < m_subPartitions.size(); ++b)
    {
        if (m_subPartitions[b])
        {
            m_subPartitions[b]->Close();
        }
        if (m_processedPartitions[b])
        {
            m_processedPartitions[b]->Close();
        }
    }
}

void MasterRepartitionState::RepartitionRow(talvo_uint32 in_bucket)
{
    std::unique_ptr<MemBlock>& block = m_outputBlocks.at(in_bucket);
    // Blocks are created at a bucket's first row, so a bucket that receives none takes no memory.
    if (!block)
    {
        block.reset(NewBlock());
        block->Reserve(m_expectedRowsPerBlock);
    }
    if (!block->CanAppendRow(true))
    {
        CheckAndThrowIfCanceled(m_isCanceled.load(std::memory_order_relaxed));
        FlushBlock(in_bucket, *block);
    }
    // There is no second check after a flush, so a single row has to fit into an empty block.
    WriteRowToBlock(*block);
}

void MasterRepartitionState::FlushBlock(talvo_uint32 in_bucket, MemBlock& io_block)
{
    // The rows must be appended to the sub-partition before Clear drops them from the block, which
    // is then reused for the same bucket.
    GetSubPartition(in_bucket).AppendSpilledBlock(io_block);
    io_block.Clear();
    io_block.Reserve(m_expectedRowsPerBlock);
}

Partition& MasterRepartitionState::GetSubPartition(talvo_uint32 in_bucket)
{
    std::unique_ptr<Partition>& partition = m_subPartitions.at(in_bucket);
    // Created at the bucket's first flush, so a bucket without written rows keeps a null entry,
    // which Finish has to test for.
    if (!partition)
    {
        partition = NewSubPartition(
            static_cast<SlaveRepartitionState&>(*m_pairedPartition).GetRepartitionHasher());
    }
    return *partition;
}

talvo_uint64 MasterRepartitionState::RecycleMemoryBlocks()
{
    // Rows still waiting in these blocks are lost, so the input has to be finished first. The
    // count returned by the base covers the output blocks as well as the reading block.
    for (std::unique_ptr<MemBlock>& block : m_outputBlocks)
    {
        block.reset();
    }
    return MasterPartitionState::RecycleMemoryBlocks();
}

void MasterRepartitionState::FinishExecution()
{
    // The rows offered for probing are discarded; what counts is that MoveToNextRow writes the
    // spilled ones on the way and calls Finish at the end.
    while (MoveToNextRow())
    {
    }
}
}
}
