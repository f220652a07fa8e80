/*
 * Sorts the rows of a swap manager by merging sorted runs through a heap, with two swap managers
 * trading the roles of input and output after each pass. Sort takes the manager over and treats
 * zero and one block apart; for more, MergeBlocks runs the passes, in which MakeChunks puts one
 * chunk per run on the heap and MergeChunks drains it before the next group begins. The blocks the
 * two managers own are one budget, shifted between them through minimum counts and transfers.
 * Cancellation is polled between steps and leaves by exception.
 */
#include "SQLEngine/ETree/Tables/ETMergeSort.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "SQLEngine/ETree/Tables/ETChunk.h"
#include "SQLEngine/ETree/Tables/ETMergeInfo.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
using DSI::RowBlock;
using DSI::SwapManager;

namespace
{
    Support::ILogger* SortLog()
    {
        DSI::IDriver* const driver = DSI::DSIDriverSingleton::GetDSIDriver();
        return (nullptr == driver) ? nullptr : driver->GetDriverLog();
    }

    void LogManager(const char* in_function, const char* in_format, const SwapManager& in_manager)
    {
        // Each caller's format must take these four arguments in this order: a pointer, two
        // unsigned long long values and a size_t.
        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", in_function, in_format, static_cast<const void*>(&in_manager),
                        static_cast<unsigned long long>(in_manager.GetBlockCount()),
                        static_cast<unsigned long long>(in_manager.GetOwnedBlockCount()), in_manager.GetMinBlockCount());
    }

    // A loop that stops on the flag raises, so that no caller mistakes a partial order for a sort.
    void CheckCanceled(const std::atomic<bool>& in_isCanceled)
    {
        // Relaxed order is enough because no other data is read on the strength of the flag;
        // seeing it late only costs some more work.
        if (in_isCanceled.load(std::memory_order_relaxed))
        {
            TALVO_THROW(DSI::OperationCanceledException(Support::SQL_ENGINE_ERROR, L"OperationCanceled"));
        }
    }
}

// Index 0 is the top of the heap and can never be a child, which frees it to mean that the
// first-sorting child is not known.
ETMergeSort::ETMergeSort(talvo_size_t in_maxFanIn, ETRowComparator& in_comparator)
    : m_maxFanIn(in_maxFanIn), m_rowComparator(in_comparator), m_chunkComparator(in_comparator), m_topChild(0)
{
}

// Defined here because the header only forward-declares the types its smart pointers delete.
ETMergeSort::~ETMergeSort() {}

void ETMergeSort::Sort(Support::AutoPtr<SwapManager>& io_swapManager, const std::atomic<bool>& in_isCanceled)
{
    TALVO_ASSERT(!io_swapManager.IsNull());
    // The caller's pointer is empty from here on, so each normal return below has to hand a
    // manager back.
    m_srcSwapMgr = std::move(io_swapManager);
    LogManager("Sort", "Src Swap Manager %p, Block count %llu, Owned block count %llu. Min owned block count %zu.",
               *m_srcSwapMgr);
    if (!m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks())
    {
        DSI::ThrowMemAllocError();
    }
    m_srcSwapMgr->MarkFinishAppending();
    m_srcSwapMgr->MarkFinishRetrieving(nullptr);

    const talvo_uint64 blockCount = m_srcSwapMgr->GetBlockCount();
    if (0 == blockCount)
    {
        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Nothing to sort, swap manager %p not changed.",
                        static_cast<const void*>(m_srcSwapMgr.Get()));
        io_swapManager = std::move(m_srcSwapMgr);
        return;
    }
    if (1 == blockCount)
    {
        // The one-block path has no later check: once past this point it runs to its end.
        CheckCanceled(in_isCanceled);
        SortOneBlock();
        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Dest swap manager %p is the new io swap manager.",
                        static_cast<const void*>(m_dstSwapMgr.Get()));
        io_swapManager = std::move(m_dstSwapMgr);
        return;
    }

    // Three is the least a merge can work with: two blocks to read from and one to write to.
    TALVO_ASSERT(3 <= m_srcSwapMgr->GetOwnedBlockCount());
    // The passes overwrite the minimum, so it is kept here to be restored on the manager that is
    // handed back, which may not be the one that came in.
    const talvo_size_t initialMinimum = m_srcSwapMgr->GetMinBlockCount();
    TALVO_ASSERT(3 <= initialMinimum);
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Set min blocks for src swap manager to two.");
    // Lowered before the destination is made: with just 3 blocks owned, 2 for the source and 1 for
    // the destination use up the budget.
    m_srcSwapMgr->SetMinBlockCount(2);
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Set min blocks for dest swap manager to one.");
    m_dstSwapMgr.Attach(new SwapManager(*m_srcSwapMgr, 1));
    MergeBlocks(in_isCanceled);
    // MergeBlocks leaves the result in m_srcSwapMgr however many passes it took; the destination
    // holds only spent input and can go.
    m_dstSwapMgr.Attach(nullptr);

    TALVO_ASSERT(3 <= m_srcSwapMgr->GetOwnedBlockCount());
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Set min blocks for src to initial minimum %zu.",
                    initialMinimum);
    m_srcSwapMgr->SetMinBlockCount(initialMinimum);
    // Short of the initial minimum the sorted rows are still whole: not an error.
    const bool allocated = m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks();
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Allocated min blocks - %s.", allocated ? "Y" : "N");
    m_srcSwapMgr->MarkFinishAppending();
    m_srcSwapMgr->MarkFinishRetrieving(nullptr);
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "Reset io swap manager to src - %p.",
                    static_cast<const void*>(m_srcSwapMgr.Get()));
    io_swapManager = std::move(m_srcSwapMgr);
}

// Copies the rows in sorted order into a new manager. The result is in m_dstSwapMgr, unlike that
// of MergeBlocks, so Sort hands back a different member for each path.
void ETMergeSort::SortOneBlock()
{
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "Sort", "One block, create dest swap manager with min one block.");
    // The source reads its one block only: its other blocks serve the destination when memory
    // has no room for another.
    m_srcSwapMgr->SetMinBlockCount(1);
    m_dstSwapMgr.Attach(new SwapManager(*m_srcSwapMgr, 1));
    RowBlock* block = nullptr;
    m_srcSwapMgr->MoveToRow(block, 0, false);
    TALVO_ASSERT(block);
    RowBlock* out = nullptr;
    for (const talvo_uint64 row : SortedRowsOf(*block))
    {
        out = m_dstSwapMgr->AppendRow();
        out->WriteRow(*block, row);
    }
    m_dstSwapMgr->CloseBlockForWrite(out);
    m_dstSwapMgr->MarkFinishAppending();
    m_dstSwapMgr->MarkFinishedWriting(false);
    // The rows are copied: the source's blocks go back to its pool and pass to the destination
    // without being swapped out.
    m_srcSwapMgr->Reset();
    // A minimum of 0 lets the source give up its last block as well; it has no rows left to read.
    m_srcSwapMgr->SetMinBlockCount(0);
    m_dstSwapMgr->SetMinBlockCount(3);
    const bool areBlocksTransferred =
        m_srcSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_dstSwapMgr, 3);
    TALVO_ASSERT(areBlocksTransferred);
}

// Each pass cuts the runs into groups and merges each group into one longer run. With 10 runs and
// groups of 4, the first pass merges 4, 4 and 2 runs into 3, and the second merges those 3 into
// one. A group must span at least 2 runs, or a pass would leave as many runs as it found and the
// loop would not end.
void ETMergeSort::MergeBlocks(const std::atomic<bool>& in_isCanceled)
{
    ETMergeInfo info(m_srcSwapMgr->GetBlockCount(), in_isCanceled);
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "MergeBlocks", "Block count %llu.",
                    static_cast<unsigned long long>(info.m_runCount));
    while (info.m_runCount > 1)
    {
        CheckCanceled(in_isCanceled);
        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "MergeBlocks", "Set min owned block for src-2 and dest-1.");
        // Set again in each pass because the swap at the end of the pass exchanges the managers
        // together with their minimums.
        m_srcSwapMgr->SetMinBlockCount(2);
        m_dstSwapMgr->SetMinBlockCount(1);
        // One block stays for the output.
        const talvo_size_t owned = m_srcSwapMgr->GetOwnedBlockCount() + m_dstSwapMgr->GetOwnedBlockCount();
        // With 10 runs, a maximum fan-in of 16 and 6 blocks owned, this gives 5: five blocks to
        // read and one to write.
        const talvo_uint64 mergeFanIn = std::min<talvo_uint64>({info.m_runCount, m_maxFanIn, owned - 1});
        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "MergeBlocks", "Reset dest swap manager.");
        // From the second pass on, the destination still holds the input of the pass before. It
        // must be emptied first, since the new runs are numbered from row 0.
        m_dstSwapMgr->Reset();
        TALVO_ASSERT((3 <= owned) && (2 <= mergeFanIn));
        // A shortfall is tolerated: the groups shrink to the blocks the source owns.
        m_dstSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_srcSwapMgr, static_cast<talvo_size_t>(mergeFanIn));
        if (!m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks())
        {
            TALVO_THROW(Support::ErrorException(Support::DIAG_MEM_MGMT_ERR, Support::DSI_ERROR, L"DSIMemAllocErr"));
        }
        // Taken from what the source owns now, because each run of a group keeps a block of its
        // own in use. With 12 runs, a maximum of 8 and 5 blocks owned, the groups are 5, 5 and 2.
        const talvo_uint64 groupSize = std::min<talvo_uint64>(m_maxFanIn, m_srcSwapMgr->GetOwnedBlockCount());

        std::vector<std::pair<talvo_uint64, talvo_uint64>> outputRuns;
        // Serves both sides. It is the first row of the next output run and, in the first pass,
        // also the first row of the next unread source block, because each group writes exactly as
        // many rows as it reads.
        talvo_uint64 openRunStart = 0;
        for (talvo_uint64 group = 0; group < info.m_runCount; group += groupSize)
        {
            CheckCanceled(in_isCanceled);
            // The last group may be short. A group of one run is simply copied, so that the
            // destination ends up with every row.
            info.m_runsToMerge = std::min(groupSize, info.m_runCount - group);
            MakeChunks(info, group, openRunStart);
            const talvo_uint64 written = MergeChunks(info);
            // Last rows are inclusive: a run of 40 rows from row 100 is stored as 100 to 139.
            outputRuns.emplace_back(openRunStart, openRunStart + written - 1);
            openRunStart += written;
        }
        // Replaced only after the last group, since MakeChunks looks up the old runs by index
        // during the pass.
        info.m_runs = std::move(outputRuns);
        info.m_useRuns = true;
        info.m_isFirstPass = false;
        m_dstSwapMgr->MarkFinishAppending();
        m_dstSwapMgr->MarkFinishedWriting(false);

        TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "MergeBlocks", "Swap the destination and source.");
        std::swap(m_srcSwapMgr, m_dstSwapMgr);
        LogManager("MergeBlocks", "New src manager %p, blocks %llu, owned blocks %llu, min blocks %zu.", *m_srcSwapMgr);
        info.m_runCount = info.m_runs.size();
    }
    TALVO_LOG_DEBUG(SortLog(), "Talvo", "ETMergeSort", "MergeBlocks", "Set dest manager min blocks to zero.");
    // The destination may now give up all its blocks, to bring the source to the 3 that Sort
    // asserts.
    m_dstSwapMgr->SetMinBlockCount(0);
    m_dstSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_srcSwapMgr, 3);
    LogManager("MergeBlocks", "Final src manager %p, blocks %llu, owned blocks %llu, min blocks %zu.", *m_srcSwapMgr);
    LogManager("MergeBlocks", "Final dest manager %p, blocks %llu, owned blocks %llu, min blocks %zu.", *m_dstSwapMgr);
}

// Loads the first row of each run in the group, so one block per run is in use at the same time.
// in_firstRun counts only when the runs are recorded, in_startRow only in the first pass.
void ETMergeSort::MakeChunks(ETMergeInfo& io_info, talvo_uint64 in_firstRun, talvo_uint64 in_startRow)
{
    talvo_uint64 startRow = in_startRow;
    for (talvo_uint64 i = 0; i < io_info.m_runsToMerge; ++i)
    {
        CheckCanceled(io_info.m_isCanceled);
        // In the first pass the length of a block is not known until it is loaded, so the chunk
        // starts out as a single row and gets its real end below.
        Support::AutoPtr<ETChunk> chunk(io_info.m_useRuns
                                            ? new ETChunk(io_info.m_runs[in_firstRun + i].first, io_info.m_runs[in_firstRun + i].second)
                                            : new ETChunk(startRow, startRow));
        // MoveToRow fills the cells through a bare pointer, so the room has to be there first.
        chunk->m_keyCells.resize(m_rowComparator.GetKeyCount());
        MoveToRow(*chunk, io_info);
        TALVO_ASSERT(chunk->m_curBlock);
        // Runs always begin at a block boundary.
        TALVO_ASSERT(chunk->m_curRow == chunk->m_curBlock->GetStartRowNum());
        if (!io_info.m_useRuns)
        {
            // In the first pass a run is exactly one block.
            chunk->m_lastRow = startRow + chunk->m_curBlock->GetNumRows() - 1;
            startRow += chunk->m_curBlock->GetNumRows();
        }
        m_mergeChunkHeap.push_back(std::move(chunk));
        std::push_heap(m_mergeChunkHeap.begin(), m_mergeChunkHeap.end(), m_chunkComparator);
        // The push may have changed the children of the top, so the remembered one no longer
        // counts.
        m_topChild = 0;
    }
}

// Makes the chunk's current row readable and refreshes its key cells. The cells point into block
// memory, so they have to be fetched again for each row and not just for each block.
void ETMergeSort::MoveToRow(ETChunk& io_chunk, const ETMergeInfo& in_info)
{
    if ((nullptr != io_chunk.m_curBlock) && io_chunk.m_curBlock->HasRow(io_chunk.m_curRow))
    {
        // Still in the block the chunk reads, which stays resident and readable while it does.
        m_rowComparator.GetKeyCells(*io_chunk.m_curBlock, io_chunk.GetPresentedRow(), io_chunk.m_keyCells.data());
        return;
    }
    const bool isNewBlock = m_srcSwapMgr->MoveToRow(io_chunk.m_curBlock, io_chunk.m_curRow, true);
    TALVO_ASSERT(NULL != io_chunk.m_curBlock);
    if (isNewBlock && in_info.m_isFirstPass)
    {
        // Rows put in order are read one after the other by the merge; a compressed block keeps
        // its order and is read through the sorted row numbers.
        io_chunk.m_sortedRows = SortedRowsOf(*io_chunk.m_curBlock);
        // m_isSorted ends up true when the rows stayed where they were and the sorted row numbers
        // are still needed, not when the block itself was put in order.
        io_chunk.m_isSorted = !io_chunk.m_curBlock->ReorderRows(io_chunk.m_sortedRows);
        if (!io_chunk.m_isSorted)
        {
            io_chunk.m_sortedRows.clear();
        }
    }
    // Has to follow the reordering, which changes the row that lies at this number.
    m_rowComparator.GetKeyCells(*io_chunk.m_curBlock, io_chunk.GetPresentedRow(), io_chunk.m_keyCells.data());
}

// Writes the top chunk's row, moves that chunk on and restores the heap, until all runs are used
// up. The output is one run, and the count returned gives MergeBlocks its end.
talvo_uint64 ETMergeSort::MergeChunks(ETMergeInfo& in_info)
{
    TALVO_ASSERT(!m_mergeChunkHeap.empty());
    CheckCanceled(in_info.m_isCanceled);
    talvo_uint64 written = 0;
    RowBlock* out = nullptr;
    while (!m_mergeChunkHeap.empty())
    {
        ETChunk& top = *m_mergeChunkHeap.front();
        out = m_dstSwapMgr->AppendRow();
        // Written before the chunk moves on, as the presented row follows from m_curRow and the
        // move may replace the block.
        out->WriteRow(*top.m_curBlock, top.GetPresentedRow());
        ++top.m_curRow;
        if (top.m_curRow > top.m_lastRow)
        {
            // Done while the chunk still exists, because it holds the block pointer; pop_back
            // below destroys it.
            m_srcSwapMgr->MarkFinishRetrieving(top.m_curBlock);
            std::pop_heap(m_mergeChunkHeap.begin(), m_mergeChunkHeap.end(), m_chunkComparator);
            m_mergeChunkHeap.pop_back();
            m_topChild = 0;
        }
        else
        {
            MoveToRow(top, in_info);
            SiftDownTop();
        }
        CheckCanceled(in_info.m_isCanceled);
        ++written;
    }
    // Closing the block makes the next run start in a new one, which MakeChunks asserts when it
    // loads this run in the next pass. The heap was not empty at the start, so at least one row
    // was written and out is set.
    m_dstSwapMgr->CloseBlockForWrite(out);
    return written;
}

void ETMergeSort::SiftDownTop()
{
    std::vector<Support::AutoPtr<ETChunk>>& heap = m_mergeChunkHeap;
    const size_t count = heap.size();
    if (count < 2)
    {
        return;
    }
    // Where the chunk stays on top (its run holds the next rows too, as with many equal keys),
    // one comparison with the first-sorting child settles it; the children do not change while
    // it stays.
    size_t child = m_topChild;
    if (0 == child)
    {
        // The comparator answers true when its second chunk goes ahead of its first, which is how
        // the heap keeps the first-sorting chunk on top.
        child = ((2 < count) && m_chunkComparator(heap[1], heap[2])) ? 2 : 1;
    }
    if (!m_chunkComparator(heap[0], heap[child]))
    {
        m_topChild = child;
        return;
    }
    // The chunks below the top are about to move, so the remembered child is dropped.
    m_topChild = 0;
    // Otherwise the hole goes down the path of the first-sorting children to a leaf, one
    // comparison a level, and the chunk climbs back from there to its place: a chunk that
    // moved on usually belongs near the bottom.
    Support::AutoPtr<ETChunk> moving = std::move(heap[0]);
    size_t hole = 0;
    for (;;)
    {
        heap[hole] = std::move(heap[child]);
        hole = child;
        child = 2 * hole + 1;
        if (child >= count)
        {
            break;
        }
        if ((child + 1 < count) && m_chunkComparator(heap[child], heap[child + 1]))
        {
            ++child;
        }
    }
    // The climb ends below the top at the latest, because the child now there was found to go
    // ahead of this chunk.
    while (0 < hole)
    {
        const size_t parent = (hole - 1) / 2;
        if (!m_chunkComparator(heap[parent], moving))
        {
            break;
        }
        heap[hole] = std::move(heap[parent]);
        hole = parent;
    }
    heap[hole] = std::move(moving);
}

// Sorts small in-block indexes and leaves the block as it is. For a block starting at row 512 with
// keys 7, 3, 7 the order is 1, 0, 2 and the result 513, 512, 514.
std::vector<talvo_uint64> ETMergeSort::SortedRowsOf(RowBlock& in_block)
{
    const size_t rowCount = static_cast<size_t>(in_block.GetNumRows());
    const size_t keyCount = m_rowComparator.GetKeyCount();
    const talvo_uint64 startRow = in_block.GetStartRowNum();
    // Each key cell is read once; the sort compares them where they lie.
    m_blockKeyCells.resize(rowCount * keyCount);
    m_blockOrder.resize(rowCount);
    for (size_t i = 0; i < rowCount; ++i)
    {
        m_rowComparator.GetKeyCells(in_block, startRow + i, &m_blockKeyCells[i * keyCount]);
        // Indexes are kept in 32 bits, so the row count of a block has to fit in them.
        m_blockOrder[i] = static_cast<talvo_uint32>(i);
    }
    // Equal rows go by their place in the block: a total order, so the sort is stable.
    const ETKeyCell* const cells = m_blockKeyCells.data();
    std::sort(m_blockOrder.begin(), m_blockOrder.end(), [&](talvo_uint32 in_left, talvo_uint32 in_right) {
        const int order = m_rowComparator.CompareKeyCells(cells + in_left * keyCount, cells + in_right * keyCount);
        // The bitwise operators evaluate both sides without branching; the operands are plain
        // comparisons, so the answer is the same as with the logical ones.
        return (order < 0) | ((0 == order) & (in_left < in_right));
    });
    std::vector<talvo_uint64> rows(rowCount);
    for (size_t i = 0; i < rowCount; ++i)
    {
        rows[i] = startRow + m_blockOrder[i];
    }
    return rows;
}
}
}
