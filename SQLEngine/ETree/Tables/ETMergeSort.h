#pragma once
// Sorts every row of a swap manager out of core, by merging runs between two swap managers.

#include "SQLEngine/ETree/Tables/ETChunkComparator.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class RowBlock;
    class SwapManager;
}
namespace SQLEngine
{
    struct ETChunk;
    struct ETMergeInfo;

    /// Every block of the source is a first run, sorted when the first pass loads it (a plain
    /// block's rows put in order, a compressed one's row numbers); each pass merges groups of up
    /// to the fan-in runs into the other swap manager, and the two change roles until one run is
    /// left. Rows equal on every key keep their input order. Made for one sort on its caller's
    /// stack.
    class ETMergeSort
    {
    public:
        /// in_comparator (with its key set) must outlive the sorter.
        ETMergeSort(talvo_size_t in_maxFanIn, ETRowComparator& in_comparator);

        ~ETMergeSort();

        ETMergeSort(const ETMergeSort&) = delete;
        ETMergeSort& operator=(const ETMergeSort&) = delete;

        /// Takes io_swapManager over and hands back a swap manager whose rows, from row 0 on, are
        /// sorted. A set cancel flag raises "OperationCanceled"; after any exception
        /// io_swapManager stays empty and the rows are lost. The source must own at least 3 blocks
        /// when it holds more than one.
        void Sort(Support::AutoPtr<DSI::SwapManager>& io_swapManager, const std::atomic<bool>& in_isCanceled);

    private:
        void SortOneBlock();

        void MergeBlocks(const std::atomic<bool>& in_isCanceled);

        void MakeChunks(ETMergeInfo& io_info, talvo_uint64 in_firstRun, talvo_uint64 in_startRow);

        void MoveToRow(ETChunk& io_chunk, const ETMergeInfo& in_info);

        /// Merges the chunks on the heap into the destination; the rows written.
        talvo_uint64 MergeChunks(ETMergeInfo& in_info);

        /// Restores the heap after its top chunk moved to its next row.
        void SiftDownTop();

        /// The block's row numbers in sorted order; equal rows in row order.
        std::vector<talvo_uint64> SortedRowsOf(DSI::RowBlock& in_block);

        Support::AutoPtr<DSI::SwapManager> m_srcSwapMgr;
        Support::AutoPtr<DSI::SwapManager> m_dstSwapMgr;
        const talvo_size_t m_maxFanIn;
        ETRowComparator& m_rowComparator;
        std::vector<Support::AutoPtr<ETChunk>> m_mergeChunkHeap;
        ETChunkComparator m_chunkComparator;
        /// The heap's child of the top that sorts first, while the heap below the top stays as it
        /// is; 0 when not known.
        size_t m_topChild;
        /// SortedRowsOf's key cells (row by row) and in-block order, kept from block to block.
        std::vector<ETKeyCell> m_blockKeyCells;
        std::vector<talvo_uint32> m_blockOrder;
    };
}
}
