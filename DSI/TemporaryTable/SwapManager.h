#pragma once
// The rows of one temporary row store, in row blocks kept in memory or swapped out.

#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumn;
    class IColumns;
    class IMemoryContext;
    class ISwapAssistant;
    class RowBlock;
    class SwapDevice;

    /// Rows are appended in order and read back by row number. The manager always owns its
    /// minimum of blocks (reserved at construction), takes more from free memory while the memory
    /// manager and the assistant agree, and otherwise swaps out the block the assistant gives up
    /// and reuses it. Blocks are never freed while it runs. Used by one thread at a time.
    class SwapManager
    {
    public:
        /// Reserves the minimum of blocks (one more for the compressor's cache block); may wait
        /// for memory within the query's time-out. Takes the assistant.
        SwapManager(const IMemoryContext& in_memoryContext, talvo_uint64 in_hintBlockSize, const IColumns* in_columns,
                    const IColumn* in_extraColumn, talvo_uint32 in_lobWidth, talvo_size_t in_minBlockCount,
                    ISwapAssistant* in_swapAssistant, bool in_useCompression,
                    MemoryManager& in_memoryManager = MemoryManager::GetInstance());

        /// The same layout and context: blocks come from free memory, or from io_source when there
        /// is too little. Raises "DSIMemAllocErr" when io_source cannot give enough.
        SwapManager(SwapManager& io_source, talvo_size_t in_minBlockCount);

        /// Returns the token with all it holds.
        ~SwapManager();

        SwapManager(const SwapManager&) = delete;
        SwapManager& operator=(const SwapManager&) = delete;

        /// A new row at the end; the block that holds it, positioned on it.
        RowBlock* AppendRow();

        /// Points io_block at the block holding in_rowNumber, reading it back from swap when
        /// needed; true when io_block changed. With in_notifyFinish the assistant hears that
        /// reading the old block has ended. Raises "SwapInvalidRowNum" beyond the rows.
        bool MoveToRow(RowBlock*& io_block, talvo_uint64 in_rowNumber, bool in_notifyFinish);

        void MarkFinishAppending();

        /// Null ends reading the block last positioned.
        void MarkFinishRetrieving(RowBlock* in_block);

        void CloseBlockForWrite(RowBlock* in_block);

        /// No more rows; with in_releaseCache the compressor's cache block becomes a pool block.
        void MarkFinishedWriting(bool in_releaseCache);

        talvo_uint64 GetRowCount() const { return m_rowCount; }

        talvo_uint64 GetBlockCount() const { return m_blockCount; }

        /// Blocks in service and in the pool; the cache block is not counted.
        talvo_size_t GetOwnedBlockCount() const { return m_blocksInService.size() + m_freePool.size(); }

        /// The fewest blocks the manager keeps; its users change it between phases of their work.
        talvo_size_t GetMinBlockCount() const { return m_minBlockCount; }

        void SetMinBlockCount(talvo_size_t in_minBlockCount) { m_minBlockCount = in_minBlockCount; }

        /// Makes the minimum of blocks (the reservation first); false when memory or the
        /// assistant refuses one.
        bool AllocateToMinimumNumberOfOwnedBlocks();

        /// Hands blocks with their memory to io_dest until it owns in_count (and its cache
        /// block); false when one could not be given.
        bool TransferBlocksUntilDestinationReachesNumber(SwapManager& io_dest, talvo_size_t in_count);

        /// Empty and writable again, keeping blocks and memory.
        void Reset();

        /// Frees pool blocks beyond the minimum and gives their memory back.
        void FreePool();

        MemoryManager& GetMemoryManager() const { return m_memoryManager; }

        const RowBlockProperties& GetBlockProperties() const { return m_blockProperties; }

        /// The swap device, or null before the first swap-out.
        SwapDevice* GetSwapDevice() const { return m_swapDevice.Get(); }

    private:
        friend class SwapDevice;

        void SerializeRowBlock(RowBlock& in_block, const talvo_uint8*& out_buffer, talvo_int64& out_length);

        talvo_uint8* GetRowBlockBuffer(RowBlock& in_block, talvo_int64 in_length);

        /// Makes in_count blocks whose memory is already granted; the first is the cache block
        /// when in_firstIsCache.
        void AllocateBlocks(talvo_size_t in_count, bool in_firstIsCache);

        RowBlock* AppendRowInNewBlock(talvo_uint64 in_rowNumber);

        void CacheWriteDS(RowBlock& in_block);

        /// Makes a resident block readable, compressing it first while it is being written.
        void MakeReadable(RowBlock& io_block);

        RowBlock* GetBlockForRead(talvo_uint64 in_rowNumber);

        RowBlock* GetFreeBlock();

        RowBlock* GetBlockBySwapping();

        bool TransferBlock(SwapManager& io_dest);

        Support::AutoPtr<RowBlock> RemoveBlockFromService(RowBlock& in_toRemove);

        /// Whether compression needs a cache block that is missing.
        bool IsCacheBlockMissing() const;

        void LogBlockStatistics(const char* in_function, const char* in_result) const;

        Support::AutoPtr<SwapDevice> m_swapDevice;
        talvo_uint64 m_rowCount;
        talvo_uint64 m_blockCount;
        Support::AutoPtr<ISwapAssistant> m_swapAssistant;
        RowBlock* m_mraBlock;
        RowBlock* m_mrrBlock;
        RowBlockProperties m_blockProperties;
        std::vector<Support::AutoPtr<RowBlock>> m_blocksInService;
        std::vector<Support::AutoPtr<RowBlock>> m_freePool;
        talvo_size_t m_minBlockCount;
        Support::AutoPtr<RowBlock> m_cacheDS;
        const IMemoryContext& m_memoryContext;
        MemoryManager& m_memoryManager;
        MemoryManager::Token m_memoryToken;
        bool m_isFinishedWriting;
    };
}
}
