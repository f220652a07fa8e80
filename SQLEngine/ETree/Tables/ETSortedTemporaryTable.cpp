/*
 * Sorts the rows of a swap-backed table and reads them back in key order. The constructor turns
 * the sort specifications into a key set, which the sort and the duplicate test both use through
 * m_rowComparator. Once the rows are appended, Sort must run before a forward-only mode can move.
 * Move then follows m_moveMode to the base table, to DistinctSeqMove or to DistinctMove. The last
 * two share m_isMoved, which tells whether the first row was reached, and m_prevBlock, which keeps
 * the preceding row reachable across a block boundary.
 */
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "SQLEngine/ETree/Tables/ETMergeSort.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The merge sort needs a block to read each of two runs from and one to write to.
    constexpr talvo_uint64 SORT_MIN_OWNED_BLOCKS = 3;
}

// The memory context, the cancel flag and the memory manager are kept by reference and must
// outlive the table.
ETSortedTemporaryTable::ETSortedTemporaryTable(const DSI::IMemoryContext& in_memoryContext,
                                               const std::vector<SESortSpec>& in_sortSpecs,
                                               Support::AutoPtr<DSI::TemporaryTableInfo> in_tableInfo,
                                               ETRelationalExpr* in_source, talvo_size_t in_blockSize,
                                               talvo_size_t in_maxFanIn, const std::atomic<bool>& in_isCanceled,
                                               DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation,
                                               bool in_compress, DSI::MemoryManager& in_memoryManager)
    : ETTemporaryTable(in_memoryContext, std::move(in_tableInfo), in_source, in_blockSize, SORT_MIN_OWNED_BLOCKS,
                       new ETMSSwapAssistant(in_memoryManager.ChooseBlockCount(in_maxFanIn), in_memoryManager), in_compress,
                       in_memoryManager),
      m_memoryContext(in_memoryContext),
      m_blockSize(in_blockSize),
      m_isCompressed(in_compress),
      m_memoryManager(in_memoryManager),
      m_prevBlock(nullptr),
      m_moveMode(ET_MOVE_DEFAULT),
      m_maxFanIn(in_maxFanIn),
      m_isCanceled(in_isCanceled),
      m_isMoved(false),
      m_isSorted(false)
{
    PrepareRowComparator(in_sortSpecs, in_provider, in_nullCollation);
}

ETSortedTemporaryTable::~ETSortedTemporaryTable() {}

void ETSortedTemporaryTable::PrepareRowComparator(const std::vector<SESortSpec>& in_sortSpecs,
                                                  DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation)
{
    // in_tableInfo has been moved into the base class by now, so the columns come from there.
    DSI::IColumns& columns = *GetInfo().m_columns;
    m_keySet = ETKeySet::MakeKeySet(columns, in_sortSpecs, in_provider, in_nullCollation);
    m_rowComparator.SetKeySet(*m_keySet);
    for (const ETKeySetEntry& key : m_keySet->GetKeySet())
    {
        // Both maps get the same columns, so looking into the first is enough to give a column
        // named by two keys just one buffer per side.
        if (key.m_isLong && (0 == m_longValues[0].count(key.m_column)))
        {
            const Support::SqlTypeMetadata& metadata =
                *columns.GetColumn(key.m_column)->GetMetadata();
            for (std::map<talvo_uint16, Support::DataRequest>& values : m_longValues)
            {
                values.emplace(key.m_column, Support::DataRequest(metadata, true));
            }
            m_rowComparator.SetLongKeyReader(this);
        }
    }
}

const void* ETSortedTemporaryTable::FindLongKey(DSI::RowBlock& in_block, talvo_uint64 in_row,
                                                talvo_uint16 in_column, talvo_uint32 in_length)
{
    return FindLongValue(in_block, in_row, in_column, in_length);
}

const void* ETSortedTemporaryTable::ReadLongKey(talvo_uint16 in_column, const void* in_longValue,
                                                bool in_isLeft, talvo_uint32& out_length)
{
    // Each side has its own buffer, so reading the right value leaves the left one intact. The
    // returned pointer lasts until the next read of the same column and side.
    Support::SqlData& value = *m_longValues[in_isLeft ? 0 : 1].at(in_column).GetSqlData();
    RetrieveLongValue(in_column, in_longValue, &value);
    out_length = value.GetLength();
    return value.GetBuffer();
}

void ETSortedTemporaryTable::Sort()
{
    // Sorting rearranges the rows, so neither the old position nor the remembered block may be
    // used afterwards.
    MoveToBeforeFirstRow();
    m_prevBlock = nullptr;
    ETMergeSort sorter(m_maxFanIn, m_rowComparator);
    try
    {
        sorter.Sort(GetSwapManager(), m_isCanceled);
    }
    catch (...)
    {
        // The sort took the rows with it; the first error is the one to report.
        try
        {
            RenewSwapManager();
        }
        catch (...)
        {
        }
        // The inner handler has ended here, so this rethrows the error of the sort and not one
        // from RenewSwapManager.
        throw;
    }
    m_isSorted = true;
}

void ETSortedTemporaryTable::RenewSwapManager()
{
    DSI::TemporaryTableInfo& info = GetInfo();
    // The settings are those given to the constructor, kept in members for this purpose; only the
    // block count is asked for anew.
    GetSwapManager().Attach(new DSI::SwapManager(
        m_memoryContext, m_blockSize, info.m_columns, info.m_bookmarkColumn.Get(), s_maxCachedLOBSize,
        static_cast<talvo_size_t>(SORT_MIN_OWNED_BLOCKS),
        new ETMSSwapAssistant(m_memoryManager.ChooseBlockCount(m_maxFanIn), m_memoryManager), m_isCompressed,
        m_memoryManager));
}

void ETSortedTemporaryTable::SetMoveMode(ETMoveMode in_mode)
{
    TALVO_ASSERT_MSG(ET_MOVE_MIN <= in_mode, "ET_MOVE_MIN <= in_mode");
    TALVO_ASSERT_MSG(ET_MOVE_MAX >= in_mode, "ET_MOVE_MAX >= in_mode");
    m_moveMode = in_mode;
    // With m_isMoved cleared, the next forward-only move positions on the first row instead of
    // advancing. The scrollable mode does not use the flag and keeps the current position.
    if (ET_MOVE_DEFAULT != in_mode)
    {
        m_isMoved = false;
    }
}

bool ETSortedTemporaryTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    if (ET_MOVE_DEFAULT == m_moveMode)
    {
        return ETTemporaryTable::Move(in_direction, in_offset);
    }
    if ((ET_MOVE_SEQUENTIAL != m_moveMode) && (ET_MOVE_DISTINCT != m_moveMode))
    {
        SE_THROW_LOGIC_ERROR();
    }
    if (DSI::DSI_DIR_NEXT != in_direction)
    {
        SE_THROW_INVALID_ARG();
    }
    // DistinctMove compares neighbours only, so it finds duplicates only where sorting has put
    // equal rows side by side.
    if (!m_isSorted)
    {
        SE_THROW_INVALID_OPR("Move");
    }
    // in_offset plays no part in these modes.
    return (ET_MOVE_SEQUENTIAL == m_moveMode) ? DistinctSeqMove() : DistinctMove();
}

bool ETSortedTemporaryTable::DistinctSeqMove()
{
    // On an empty table the move fails and m_isMoved stays false, so the next call tries the first
    // row again.
    if (!m_isMoved)
    {
        m_isMoved = ETTemporaryTable::Move(DSI::DSI_DIR_FIRST, 0);
        return m_isMoved;
    }
    // At the end the position stays on the last row: with 5 rows, row 4 gives 4 + 1 >= 5.
    if (GetCurrentRow() + 1 >= Size())
    {
        return false;
    }
    // The check runs before the step, so m_prevBlock lags by one block. If block A holds rows 0 to
    // 2 and B starts at row 3, the step from 2 to 3 keeps A for the comparison, and the step from
    // 3 to 4 releases A and remembers B.
    if (GetCurrentBlock() != m_prevBlock)
    {
        if (nullptr != m_prevBlock)
        {
            GetSwapManager()->MarkFinishRetrieving(m_prevBlock);
        }
        m_prevBlock = GetCurrentBlock();
    }
    MoveCurrentRow(GetCurrentRow() + 1, false);
    return true;
}

bool ETSortedTemporaryTable::DistinctMove()
{
    // The first row has no predecessor and is returned without a comparison.
    if (!m_isMoved)
    {
        return DistinctSeqMove();
    }
    while (DistinctSeqMove())
    {
        TALVO_ASSERT_MSG(m_isMoved, "m_isMoved");
        TALVO_ASSERT_MSG(nullptr != GetCurrentBlock(), "m_curBlock");
        // The row before lies in the previous block, or in the current one at a block's start.
        m_rowComparator.SetData(m_prevBlock, GetCurrentBlock());
        // Comparing with the direct predecessor is enough, since equal rows are adjacent. Keys 1,
        // 1, 2, 2, 2, 3 return rows 0, 2 and 5.
        if (!m_rowComparator.AreEqual(GetCurrentRow() - 1, GetCurrentRow()))
        {
            return true;
        }
        // A long run of equal rows gives no row until its end.
        PollCanceled(m_isCanceled);
    }
    return false;
}

void ETSortedTemporaryTable::CloseCursor()
{
    // The pointer refers to a block of the rows about to be dropped, so it is cleared before the
    // base class drops them.
    m_prevBlock = nullptr;
    m_isMoved = false;
    m_isSorted = false;
    ETTemporaryTable::CloseCursor();
}
}
}
