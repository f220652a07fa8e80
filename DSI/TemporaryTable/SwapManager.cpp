/*
 * Keeps the rows of a temporary table in a limited set of memory blocks and moves blocks to a swap
 * device when memory runs short. Blocks pass between a free pool and the blocks in service; the
 * swap assistant tracks those holding rows and picks the one to give up. AppendRow fills one block
 * after another, and MoveToRow finds a row's block in memory or reads it back. With compression,
 * one extra cache block holds the write state between the blocks being written. Memory is counted
 * under the manager's token, so each change of ownership needs its matching call to the memory
 * manager.
 */
#include "DSI/TemporaryTable/SwapManager.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapDevice.h"
#include "DSI/TemporaryTable/SwapDeviceFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <limits>

namespace Talvo
{
namespace DSI
{
namespace
{
    // Called from the initializer list, because m_blockProperties is built from the columns before
    // the constructor body runs.
    const IColumns* CheckedSwapColumns(const IColumns* in_columns, talvo_uint64 in_hintBlockSize)
    {
        TALVO_ASSERT_MSG(nullptr != in_columns, "NULL != in_columns");
        TALVO_ASSERT_MSG(in_hintBlockSize > 0, "in_hintBlockSize > 0");
        return in_columns;
    }

    Support::ILogger* SwapManagerLog()
    {
        IDriver* const driver = DSIDriverSingleton::GetDSIDriver();
        return (nullptr == driver) ? nullptr : driver->GetDriverLog();
    }

    /// Block counts reach the memory manager as 32 bits; more blocks than that cannot be had.
    talvo_uint32 BlockRequest(talvo_size_t in_count)
    {
        // A plain cast would turn a request for 4294967296 blocks into one for 0.
        if (in_count > std::numeric_limits<talvo_uint32>::max())
        {
            ThrowMemAllocError();
        }
        return static_cast<talvo_uint32>(in_count);
    }
}

SwapManager::SwapManager(const IMemoryContext& in_memoryContext, talvo_uint64 in_hintBlockSize, const IColumns* in_columns,
                         const IColumn* in_extraColumn, talvo_uint32 in_lobWidth, talvo_size_t in_minBlockCount,
                         ISwapAssistant* in_swapAssistant, bool in_useCompression, MemoryManager& in_memoryManager)
    : m_rowCount(0),
      m_blockCount(0),
      m_swapAssistant(in_swapAssistant),
      m_mraBlock(nullptr),
      m_mrrBlock(nullptr),
      m_blockProperties(CheckedSwapColumns(in_columns, in_hintBlockSize), in_extraColumn, in_lobWidth, in_hintBlockSize,
                        in_useCompression),
      m_minBlockCount(in_minBlockCount),
      m_memoryContext(in_memoryContext),
      m_memoryManager(in_memoryManager),
      m_memoryToken(in_memoryManager.GetUniqueMemoryToken()),
      m_isFinishedWriting(false)
{
    try
    {
        TALVO_ASSERT_MSG(!m_swapAssistant.IsNull(), "in_swapAssistant");
        // The cache block comes on top of the minimum. Blocks are only reserved here;
        // AllocateToMinimumNumberOfOwnedBlocks makes them when they are first needed.
        const talvo_size_t count = m_minBlockCount + (in_useCompression ? 1 : 0);
        if (0 != count)
        {
            m_memoryManager.ReserveBlocks(m_memoryContext, m_memoryToken, BlockRequest(count),
                                          m_blockProperties.GetBlockMemorySize());
        }
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the token has to
        // be given back here.
        m_memoryManager.ReleaseMemoryToken(m_memoryToken);
        throw;
    }
    LogBlockStatistics("SwapManager", nullptr);
}

// Builds an empty manager with the source's layout and takes blocks from the source when the
// memory manager grants too few. The rows stay with the source.
SwapManager::SwapManager(SwapManager& io_source, talvo_size_t in_minBlockCount)
    : m_rowCount(0),
      m_blockCount(0),
      m_mraBlock(nullptr),
      m_mrrBlock(nullptr),
      m_blockProperties(io_source.m_blockProperties),
      m_minBlockCount(in_minBlockCount),
      m_memoryContext(io_source.m_memoryContext),
      m_memoryManager(io_source.m_memoryManager),
      m_memoryToken(io_source.m_memoryManager.GetUniqueMemoryToken()),
      m_isFinishedWriting(false)
{
    try
    {
        m_swapAssistant = io_source.m_swapAssistant->Clone();
        TALVO_LOG_DEBUG(SwapManagerLog(), "Talvo", "SwapManager", "SwapManager", "From %p, To %p, Min Block count %zu.",
                        static_cast<void*>(&io_source), static_cast<void*>(this), m_minBlockCount);
        const talvo_uint64 blockMemorySize = m_blockProperties.GetBlockMemorySize();
        // A source that has finished writing no longer needs its cache block, so the block moves
        // here together with its share of counted memory.
        if (io_source.m_isFinishedWriting && !io_source.m_cacheDS.IsNull())
        {
            m_memoryManager.TransferAllocationBetweenRequesters(io_source.m_memoryToken, m_memoryToken, m_memoryContext,
                                                                blockMemorySize);
            m_cacheDS = std::move(io_source.m_cacheDS);
            m_cacheDS->SetProperties(m_blockProperties);
        }
        const bool needsCache = IsCacheBlockMissing();
        const talvo_uint32 granted = m_memoryManager.AllocateBlocks(
            m_memoryContext, m_memoryToken, BlockRequest(m_minBlockCount + (needsCache ? 1 : 0)), blockMemorySize, false);
        AllocateBlocks(granted, needsCache);

        talvo_uint64 taken = 0;
        bool isEnough = true;
        // TransferBlock fills a missing cache block first and then the pool. It refuses to take
        // the source below its own minimum, which ends the loop early.
        while (IsCacheBlockMissing() || (GetOwnedBlockCount() < m_minBlockCount))
        {
            if (!io_source.TransferBlock(*this))
            {
                isEnough = false;
                break;
            }
            ++taken;
        }
        // The blocks taken bring their memory along, also when there were too few.
        if (0 != taken)
        {
            m_memoryManager.TransferAllocationBetweenRequesters(io_source.m_memoryToken, m_memoryToken, m_memoryContext,
                                                                taken * blockMemorySize);
        }
        if (!isEnough)
        {
            ThrowMemAllocError();
        }
    }
    catch (...)
    {
        m_memoryManager.ReleaseMemoryToken(m_memoryToken);
        throw;
    }
    LogBlockStatistics("SwapManager", nullptr);
}

SwapManager::~SwapManager()
{
    m_memoryManager.ReleaseMemoryToken(m_memoryToken);
}

bool SwapManager::IsCacheBlockMissing() const
{
    return m_blockProperties.UseCompression() && m_cacheDS.IsNull();
}

// The memory must already be counted by the caller. With in_firstIsCache the first block made
// becomes the cache block and the rest join the pool; a count of 0 changes nothing.
void SwapManager::AllocateBlocks(talvo_size_t in_count, bool in_firstIsCache)
{
    // Made aside first, so that a failure leaves the lists as they were.
    std::vector<Support::AutoPtr<RowBlock>> made;
    made.reserve(in_count);
    for (talvo_size_t i = 0; i < in_count; ++i)
    {
        made.emplace_back(new RowBlock(m_blockProperties));
    }
    m_freePool.reserve(m_freePool.size() + in_count);
    for (talvo_size_t i = 0; i < in_count; ++i)
    {
        if ((0 == i) && in_firstIsCache)
        {
            m_cacheDS = std::move(made[i]);
        }
        else
        {
            m_freePool.push_back(std::move(made[i]));
        }
    }
}

// Works in two stages: with no blocks owned it first draws on the reservation, then asks for
// whatever is still missing one block at a time. False means that the minimum was not reached;
// blocks gained on the way are kept.
bool SwapManager::AllocateToMinimumNumberOfOwnedBlocks()
{
    static const char* const FUNCTION = "AllocateToMinimumNumberOfOwnedBlocks";
    const talvo_uint64 blockMemorySize = m_blockProperties.GetBlockMemorySize();
    if (!IsCacheBlockMissing() && (GetOwnedBlockCount() >= m_minBlockCount))
    {
        LogBlockStatistics(FUNCTION, "Already above minimum blocks");
        return true;
    }
    if (0 == GetOwnedBlockCount())
    {
        const bool needsCache = IsCacheBlockMissing();
        const talvo_uint32 granted = m_memoryManager.AllocateBlocks(
            m_memoryContext, m_memoryToken, BlockRequest(m_minBlockCount + (needsCache ? 1 : 0)), blockMemorySize, true);
        try
        {
            AllocateBlocks(granted, needsCache);
        }
        catch (...)
        {
            // The memory was counted before the blocks were made, so a failure to make them has to
            // hand it back.
            m_memoryManager.ReleaseBlock(m_memoryToken, granted * blockMemorySize);
            throw;
        }
    }
    const talvo_size_t owned = GetOwnedBlockCount();
    // The cache block is counted apart from the owned ones: with a minimum of 3, one block owned
    // and no cache block, 2 + 1 = 3 are missing.
    const talvo_size_t missing = ((owned < m_minBlockCount) ? (m_minBlockCount - owned) : 0) + (IsCacheBlockMissing() ? 1 : 0);
    TALVO_LOG_DEBUG(SwapManagerLog(), "Talvo", "SwapManager", FUNCTION, "Blocks to allocate %zu", missing);
    for (talvo_size_t i = 0; i < missing; ++i)
    {
        if (!m_swapAssistant->CanAllocNewBlock(m_blockProperties) ||
            !m_memoryManager.AllocateUnreservedBlock(m_memoryContext, m_memoryToken, blockMemorySize))
        {
            LogBlockStatistics(FUNCTION, "Failed");
            return false;
        }
        try
        {
            // The cache block, if missing, is supplied first; the later rounds go to the pool.
            AllocateBlocks(1, IsCacheBlockMissing());
        }
        catch (...)
        {
            m_memoryManager.ReleaseBlock(m_memoryToken, blockMemorySize);
            throw;
        }
    }
    LogBlockStatistics(FUNCTION, "Success");
    return true;
}

// The usual path adds a row to the current block. When there is no current block or it takes no
// more rows, that block is finished and the row opens a new one. Reading also ends the current
// block, so an append after a read goes to a new block.
RowBlock* SwapManager::AppendRow()
{
    if (m_isFinishedWriting)
    {
        ThrowInvalidOperation("SwapManager::AppendRow", __FILE__, __LINE__);
    }
    if (nullptr != m_mrrBlock)
    {
        m_swapAssistant->OnFinishRetrieving(m_mrrBlock);
        m_mrrBlock = nullptr;
    }
    if ((nullptr != m_mraBlock) && m_mraBlock->AppendRow())
    {
        ++m_rowCount;
        return m_mraBlock;
    }
    if (0 == GetOwnedBlockCount())
    {
        // Short of the minimum, the block can still come from free memory or swap.
        (void)AllocateToMinimumNumberOfOwnedBlocks();
    }
    if (nullptr != m_mraBlock)
    {
        RowBlock* const finished = m_mraBlock;
        TALVO_ASSERT_MSG(finished->IsWritable(), "m_mraBlock->IsWritable()");
        m_mraBlock = nullptr;
        if (m_blockProperties.UseCompression())
        {
            // Has to happen before the next block is opened, which takes its write state from the
            // cache block.
            CacheWriteDS(*finished);
        }
        m_swapAssistant->OnFinishAppending(finished);
    }
    // Rows are numbered from 0, so the count so far is the new row's number.
    return AppendRowInNewBlock(m_rowCount);
}

RowBlock* SwapManager::AppendRowInNewBlock(talvo_uint64 in_rowNumber)
{
    if (IsCacheBlockMissing())
    {
        // Appending again after the cache block was released: a pool block, whose memory is
        // already counted, takes its place; else a new one if memory allows.
        if (!m_freePool.empty())
        {
            m_cacheDS = std::move(m_freePool.back());
            m_freePool.pop_back();
        }
        else if (!AllocateToMinimumNumberOfOwnedBlocks() && IsCacheBlockMissing())
        {
            ThrowMemAllocError();
        }
    }
    RowBlock* const block = GetFreeBlock();
    try
    {
        if (m_blockProperties.UseCompression())
        {
            TALVO_ASSERT_MSG(!m_cacheDS.IsNull(), "m_cacheDS");
            // The write state is handed over before PrepareWrite, and Update gives the block its
            // first row number before the row is added.
            block->TransferPlisk(*m_cacheDS);
        }
        block->PrepareWrite();
        block->Update(in_rowNumber, 0);
        const bool isAppended = block->AppendRow();
        TALVO_ASSERT_MSG(isAppended, "block->AppendRow()");
        m_swapAssistant->AddBlock(block);
    }
    catch (...)
    {
        // The assistant does not know the block: it goes back to the pool, empty.
        if (m_blockProperties.UseCompression() && block->IsWritable() && !m_cacheDS.IsNull())
        {
            // Returns the write state to the cache block, without which the next append could not
            // open a compressed block.
            m_cacheDS->TransferPlisk(*block);
        }
        block->Reset();
        m_freePool.push_back(RemoveBlockFromService(*block));
        throw;
    }
    // Counted only after everything that can fail, so a failed append leaves the row numbers as
    // they were.
    ++m_rowCount;
    ++m_blockCount;
    m_mraBlock = block;
    return block;
}

// Serializes the block's rows and then moves its write state to the cache block. The order
// matters, since the block needs that state while it serializes.
void SwapManager::CacheWriteDS(RowBlock& in_block)
{
    if (!m_blockProperties.UseCompression())
    {
        ThrowInvalidOperation("SwapManager::CacheWriteDS", __FILE__, __LINE__);
    }
    if (m_cacheDS.IsNull())
    {
        ThrowMemAllocError();
    }
    if (!in_block.IsWritable())
    {
        ThrowInvalidOperation("SwapManager::CacheWriteDS", __FILE__, __LINE__);
    }
    in_block.Serialize();
    m_cacheDS->TransferPlisk(in_block);
}

// Tries the cheapest source first: the pool, then newly counted memory, then swapping out a block
// in service. The block returned is in service but not yet known to the assistant, so a caller
// that fails must take it out again.
RowBlock* SwapManager::GetFreeBlock()
{
    // Room is made up front, so that adding the block below cannot fail and lose it.
    m_blocksInService.reserve(m_blocksInService.size() + 1);
    if (!m_freePool.empty())
    {
        m_blocksInService.push_back(std::move(m_freePool.back()));
        m_freePool.pop_back();
        return m_blocksInService.back().Get();
    }
    const talvo_uint64 blockMemorySize = m_blockProperties.GetBlockMemorySize();
    if (m_swapAssistant->CanAllocNewBlock(m_blockProperties) &&
        m_memoryManager.AllocateUnreservedBlock(m_memoryContext, m_memoryToken, blockMemorySize))
    {
        try
        {
            m_blocksInService.emplace_back(new RowBlock(m_blockProperties));
        }
        catch (...)
        {
            m_memoryManager.ReleaseBlock(m_memoryToken, blockMemorySize);
            throw;
        }
        return m_blocksInService.back().Get();
    }
    if (!m_blocksInService.empty() && m_memoryManager.CanSwap())
    {
        return GetBlockBySwapping();
    }
    ThrowMemAllocError();
}

// Empties a block in service by storing its rows on the device. Callers check CanSwap first. The
// block stays in m_blocksInService, so TransferBlock still has to remove it, while GetFreeBlock
// can return it as it is.
RowBlock* SwapManager::GetBlockBySwapping()
{
    if (m_swapDevice.IsNull())
    {
        m_swapDevice = SwapDeviceFactory::CreateSwapDevice(this);
        TALVO_ASSERT_MSG(!m_swapDevice.IsNull(), "m_swapDevice");
    }
    RowBlock* const block = m_swapAssistant->ReleaseBlock();
    if (nullptr == block)
    {
        TALVO_LOG_ERROR(SwapManagerLog(), "Talvo", "SwapManager", "GetBlockBySwapping",
                        "m_swapAssistant->ReleaseBlock() returned NULL.");
        ThrowMemAllocError();
    }
    try
    {
        // A block still being written gives its write state to the cache block before it is stored
        // and emptied.
        if (m_blockProperties.UseCompression() && block->IsWritable())
        {
            CacheWriteDS(*block);
        }
        m_swapDevice->FlushBlock(*block);
    }
    catch (...)
    {
        // Its rows are nowhere else: the block stays resident, and may be chosen again.
        m_swapAssistant->AddBlock(block);
        m_swapAssistant->OnFinishRetrieving(block);
        throw;
    }
    // The block is about to hold other rows, so neither shortcut pointer may go on naming it.
    if (block == m_mraBlock)
    {
        m_mraBlock = nullptr;
    }
    if (block == m_mrrBlock)
    {
        m_mrrBlock = nullptr;
    }
    block->Reset();
    return block;
}

// A compressed block still being written is serialized first, which also frees its write state;
// PrepareRead comes after that.
void SwapManager::MakeReadable(RowBlock& io_block)
{
    if (io_block.IsReadable())
    {
        return;
    }
    if (m_blockProperties.UseCompression() && io_block.IsWritable())
    {
        CacheWriteDS(io_block);
    }
    io_block.PrepareRead();
}

// Returns true when io_block was replaced and false when it already held the row. in_notifyFinish
// tells whether the assistant hears that the old block is done with.
bool SwapManager::MoveToRow(RowBlock*& io_block, talvo_uint64 in_rowNumber, bool in_notifyFinish)
{
    if (in_rowNumber >= m_rowCount)
    {
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnostic(Support::DSI_ERROR, L"SwapInvalidRowNum")));
    }
    // Reading ends appending to the current block, even if it still has room.
    MarkFinishAppending();
    if ((nullptr != io_block) && io_block->HasRow(in_rowNumber))
    {
        MakeReadable(*io_block);
        m_mrrBlock = io_block;
        return false;
    }
    if ((nullptr != io_block) && in_notifyFinish)
    {
        m_swapAssistant->OnFinishRetrieving(io_block);
    }
    io_block = GetBlockForRead(in_rowNumber);
    TALVO_ASSERT_MSG(io_block->HasRow(in_rowNumber), "io_block->HasRow(in_rowNumber)");
    m_mrrBlock = io_block;
    return true;
}

RowBlock* SwapManager::GetBlockForRead(talvo_uint64 in_rowNumber)
{
    if (RowBlock* const resident = m_swapAssistant->GetResidentBlock(in_rowNumber))
    {
        MakeReadable(*resident);
        return resident;
    }
    // A row below m_rowCount that is not resident must have been swapped out, so the device exists
    // by now.
    TALVO_ASSERT_MSG(!m_swapDevice.IsNull(), "!m_swapDevice.IsNull()");
    RowBlock* const block = GetFreeBlock();
    try
    {
        talvo_uint64 firstRow = 0;
        talvo_uint32 rowCount = 0;
        // The device places and validates the rows it reads.
        m_swapDevice->ReadBlock(in_rowNumber, *block, firstRow, rowCount);
        block->PrepareRead();
        // The assistant learns of the block last, once its rows are in place and readable. A
        // failure before that can return it to the pool without the assistant holding a pointer to
        // it.
        m_swapAssistant->AddBlock(block);
    }
    catch (...)
    {
        block->Reset();
        m_freePool.reserve(m_freePool.size() + 1);
        m_freePool.push_back(RemoveBlockFromService(*block));
        throw;
    }
    return block;
}

void SwapManager::MarkFinishAppending()
{
    if (nullptr != m_mraBlock)
    {
        m_swapAssistant->OnFinishAppending(m_mraBlock);
        m_mraBlock = nullptr;
    }
}

// A block other than the most recently read one is only reported to the assistant. Null, or that
// block itself, ends the most recent read and clears m_mrrBlock.
void SwapManager::MarkFinishRetrieving(RowBlock* in_block)
{
    if ((nullptr != in_block) && (in_block != m_mrrBlock))
    {
        m_swapAssistant->OnFinishRetrieving(in_block);
        return;
    }
    if (nullptr != m_mrrBlock)
    {
        m_swapAssistant->OnFinishRetrieving(m_mrrBlock);
        m_mrrBlock = nullptr;
    }
}

// Only marks the block: m_mraBlock and the assistant are not touched here.
void SwapManager::CloseBlockForWrite(RowBlock* in_block)
{
    TALVO_ASSERT_MSG(nullptr != in_block, "in_block");
    in_block->SetNotAppendable();
}

// From here until Reset, AppendRow raises an error. The last block is serialized while the cache
// block is still there to take its write state, so the release has to come second.
void SwapManager::MarkFinishedWriting(bool in_releaseCache)
{
    m_isFinishedWriting = true;
    const bool useCompression = m_blockProperties.UseCompression();
    if (useCompression && (nullptr != m_mraBlock) && m_mraBlock->IsWritable())
    {
        CacheWriteDS(*m_mraBlock);
    }
    if (useCompression && in_releaseCache && !m_cacheDS.IsNull())
    {
        // The cache block's memory stays counted and serves the block that takes its place.
        m_freePool.reserve(m_freePool.size() + 1);
        // The replacement is made before the cache block is dropped; if making it fails, the cache
        // block is still in place.
        m_freePool.emplace_back(new RowBlock(m_blockProperties));
        m_cacheDS.Clear();
    }
    MarkFinishAppending();
}

// Drops all rows but keeps the blocks and their counted memory for refilling. Block pointers
// handed out earlier now refer to emptied pool blocks.
void SwapManager::Reset()
{
    if (!m_swapDevice.IsNull())
    {
        m_swapDevice->Reset();
    }
    m_isFinishedWriting = false;
    m_rowCount = 0;
    m_blockCount = 0;
    MarkFinishAppending();
    if (nullptr != m_mrrBlock)
    {
        m_swapAssistant->OnFinishRetrieving(m_mrrBlock);
        m_mrrBlock = nullptr;
    }
    // The assistant forgets its blocks before the loop below empties them.
    m_swapAssistant->Reset();
    // Reserved for all blocks at once, so that no push in the loop has to grow the pool.
    m_freePool.reserve(m_freePool.size() + m_blocksInService.size());
    while (!m_blocksInService.empty())
    {
        Support::AutoPtr<RowBlock> block = std::move(m_blocksInService.back());
        m_blocksInService.pop_back();
        if (m_blockProperties.UseCompression() && block->IsWritable())
        {
            TALVO_ASSERT_MSG(!m_cacheDS.IsNull(), "m_cacheDS");
            // Saving empties the encoder, which must not carry this block's rows into the next.
            if (0 != block->GetNumRows())
            {
                block->Serialize();
            }
            m_cacheDS->TransferPlisk(*block);
        }
        block->Reset();
        m_freePool.push_back(std::move(block));
    }
    LogBlockStatistics("Reset", nullptr);
}

// Gives back pool blocks above the minimum; blocks in service stay, even if the total remains
// higher.
void SwapManager::FreePool()
{
    const talvo_size_t owned = GetOwnedBlockCount();
    // While the cache block is missing, one owned block is left out of the count and so kept in
    // its place. With a minimum of 3 and 6 owned, 5 are counted, 2 are freed and 4 remain.
    talvo_size_t counted = ((0 != owned) && IsCacheBlockMissing()) ? owned - 1 : owned;
    talvo_uint64 freed = 0;
    while (!m_freePool.empty() && (counted > m_minBlockCount))
    {
        m_freePool.pop_back();
        --counted;
        ++freed;
    }
    if (0 != freed)
    {
        m_memoryManager.ReleaseBlock(m_memoryToken, freed * m_blockProperties.GetBlockMemorySize());
    }
    LogBlockStatistics("FreePool", nullptr);
}

// Moves one block but not its counted memory: the caller must follow with
// TransferAllocationBetweenRequesters for the blocks moved. Equal block sizes on both sides keep
// that sum right.
bool SwapManager::TransferBlock(SwapManager& io_dest)
{
    static const char* const FUNCTION = "TransferBlock";
    TALVO_ASSERT_MSG(m_blockProperties.GetColumnCount() == io_dest.m_blockProperties.GetColumnCount(),
                     "m_blockProperties.m_columnCount == io_dest.m_blockProperties.m_columnCount");
    TALVO_ASSERT_MSG(m_blockProperties.GetMaxBlockSize() == io_dest.m_blockProperties.GetMaxBlockSize(),
                     "m_blockProperties.m_maxBlockSize == io_dest.m_blockProperties.m_maxBlockSize");
    if (GetOwnedBlockCount() <= m_minBlockCount)
    {
        LogBlockStatistics(FUNCTION, "At minimum block level");
        return false;
    }
    Support::AutoPtr<RowBlock> block;
    if (!m_freePool.empty())
    {
        block = std::move(m_freePool.back());
        m_freePool.pop_back();
    }
    else
    {
        if (m_blocksInService.empty() || !m_memoryManager.CanSwap())
        {
            LogBlockStatistics(FUNCTION, "Failed");
            return false;
        }
        // Nothing is idle, so a block in service is swapped out and then leaves this manager for
        // good.
        block = RemoveBlockFromService(*GetBlockBySwapping());
    }
    // The block must follow the layout object of its new owner, as this manager may be destroyed
    // first.
    block->SetProperties(io_dest.m_blockProperties);
    if (io_dest.IsCacheBlockMissing())
    {
        io_dest.m_cacheDS = std::move(block);
    }
    else
    {
        io_dest.m_freePool.push_back(std::move(block));
    }
    LogBlockStatistics(FUNCTION, "Success");
    return true;
}

bool SwapManager::TransferBlocksUntilDestinationReachesNumber(SwapManager& io_dest, talvo_size_t in_count)
{
    talvo_uint64 moved = 0;
    bool isDone = true;
    while (io_dest.IsCacheBlockMissing() || (io_dest.GetOwnedBlockCount() < in_count))
    {
        if (!TransferBlock(io_dest))
        {
            isDone = false;
            break;
        }
        ++moved;
    }
    // The memory is moved in one call after the loop, also when it stopped early, so that both
    // tokens match the blocks they own.
    if (0 != moved)
    {
        m_memoryManager.TransferAllocationBetweenRequesters(m_memoryToken, io_dest.m_memoryToken, io_dest.m_memoryContext,
                                                            moved * m_blockProperties.GetBlockMemorySize());
    }
    return isDone;
}

void SwapManager::SerializeRowBlock(RowBlock& in_block, const talvo_uint8*& out_buffer, talvo_int64& out_length)
{
    if (m_blockProperties.UseCompression() && in_block.IsWritable())
    {
        CacheWriteDS(in_block);
    }
    // The length is passed by reference. The -1 asks for no particular size, unlike the exact
    // length that GetRowBlockBuffer passes.
    out_length = -1;
    out_buffer = in_block.GetBuffer(out_length);
}

talvo_uint8* SwapManager::GetRowBlockBuffer(RowBlock& in_block, talvo_int64 in_length)
{
    // Accepts 1 to 2147483647 bytes, so the length fits a signed 32-bit integer.
    if ((in_length <= 0) || (in_length >= (1LL << 31)))
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    talvo_int64 length = in_length;
    talvo_uint8* const buffer = in_block.GetBuffer(length);
    TALVO_ASSERT_MSG(length == in_length, "length == in_length");
    return buffer;
}

// Finds the block by address and fills its place with the last one, so the order of
// m_blocksInService is not kept. The caller receives ownership.
Support::AutoPtr<RowBlock> SwapManager::RemoveBlockFromService(RowBlock& in_toRemove)
{
    if (1 == m_blocksInService.size())
    {
        TALVO_ASSERT_MSG(m_blocksInService[0].Get() == &in_toRemove, "m_blocksInService[0] == &in_toRemove");
    }
    auto blockItr = std::find_if(m_blocksInService.begin(), m_blocksInService.end(),
                                 [&](const Support::AutoPtr<RowBlock>& in_block) { return in_block.Get() == &in_toRemove; });
    TALVO_ASSERT_MSG(m_blocksInService.end() != blockItr, "m_blocksInService.end() != blockItr");
    Support::AutoPtr<RowBlock> removed = std::move(*blockItr);
    // The last block needs no replacement; without this check it would be moved onto itself.
    if (m_blocksInService.end() - 1 != blockItr)
    {
        *blockItr = std::move(m_blocksInService.back());
    }
    m_blocksInService.pop_back();
    return removed;
}

void SwapManager::LogBlockStatistics(const char* in_function, const char* in_result) const
{
    // Without a result, both trailing strings are empty and the line ends after the minimum.
    TALVO_LOG_TRACE(SwapManagerLog(), "Talvo", "SwapManager", in_function, "Owned blocks %llu, Minimum blocks %zu%s%s",
                    static_cast<unsigned long long>(GetOwnedBlockCount()), m_minBlockCount,
                    (nullptr == in_result) ? "" : ", Result ", (nullptr == in_result) ? "" : in_result);
}
}
}
