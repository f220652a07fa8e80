/*
 * Keeps a cursor, made of a row number and the block holding that row, over rows that a swap
 * manager stores. Appending puts the cursor on the new row so that its cells can be written;
 * reading moves it with Move and takes cells from the current block. A LOB cell is read from its
 * stored prefix while that is enough. Past it, the row's hidden bookmark is copied into the
 * description's single bookmark buffer, by which the cache table or a derived table's source hook
 * finds the value. A null block means that there is no current row, and cell access then raises an
 * error.
 */
#include "DSI/TemporaryTable/TemporaryTable.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace DSI
{
namespace
{
    /// The description, checked before the swap manager is built over it.
    TemporaryTableInfo& CheckedInfo(const Support::AutoPtr<TemporaryTableInfo>& in_info)
    {
        TALVO_ASSERT_MSG(!in_info.IsNull(), "in_info");
        return *in_info;
    }
}

TemporaryTable::TemporaryTable(const IMemoryContext& in_memoryContext, Support::AutoPtr<TemporaryTableInfo> in_info,
                               talvo_uint32 in_lobSize, talvo_uint64 in_blockSizeHint, talvo_uint64 in_minBlockCount,
                               ISwapAssistant* in_swapAssistant, bool in_useCompression)
    : TemporaryTable(in_memoryContext, std::move(in_info), in_lobSize, in_blockSizeHint, in_minBlockCount, in_swapAssistant,
                     in_useCompression, MemoryManager::GetInstance())
{
}

// The swap manager is built from what m_info already holds, so m_info must stay declared before
// m_swapManager. The all-ones m_bookmarkedRow stands for no row.
TemporaryTable::TemporaryTable(const IMemoryContext& in_memoryContext, Support::AutoPtr<TemporaryTableInfo> in_info,
                               talvo_uint32 in_lobSize, talvo_uint64 in_blockSizeHint, talvo_uint64 in_minBlockCount,
                               ISwapAssistant* in_swapAssistant, bool in_useCompression, MemoryManager& in_memoryManager)
    : m_bookmarkedRow(~static_cast<talvo_uint64>(0)),
      m_info(std::move(in_info)),
      m_swapManager(new SwapManager(in_memoryContext, in_blockSizeHint, CheckedInfo(m_info).m_columns,
                                    m_info->m_bookmarkColumn.Get(), in_lobSize, static_cast<talvo_size_t>(in_minBlockCount),
                                    in_swapAssistant, in_useCompression, in_memoryManager)),
      m_currentBlock(nullptr),
      m_currentRow(0),
      m_isBlockFilled(false),
      m_isPositioned(false)
{
}

// Members go in reverse order, so the swap manager is destroyed while the bookmark column it was
// given a pointer to still exists.
TemporaryTable::~TemporaryTable()
{
}

void TemporaryTable::AppendRow()
{
    m_currentBlock = m_swapManager->AppendRow();
    // The count includes the new row: in a block with 100 writable rows, the 100th append sets the
    // flag.
    m_isBlockFilled = m_currentBlock->GetNumRows() >= m_currentBlock->GetWritableRows();
    m_currentRow = m_swapManager->GetRowCount() - 1;
    // The cache table gets a row for each appended row, whether or not a long value follows.
    if (!m_info->m_longDataCacheTable.IsNull())
    {
        m_info->m_longDataCacheTable->AppendRow();
    }
}

void TemporaryTable::CheckCellAccess(talvo_uint16 in_column, const Support::SqlData* in_data) const
{
    if (nullptr == m_currentBlock)
    {
        ThrowNoCurrentRow();
    }
    TALVO_ASSERT_MSG(nullptr != in_data, "in_data");
    // The hidden bookmark column is numbered after the table's columns, so callers cannot reach it
    // here; the code below reads it from the block directly.
    if (in_column >= m_info->m_columns->GetColumnCount())
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
}

bool TemporaryTable::IsLobColumn(talvo_uint16 in_column) const
{
    // An empty flag list means no long columns, hence the size test first.
    return (in_column < m_info->m_lobFlags.size()) && (1 == m_info->m_lobFlags[in_column]);
}

bool TemporaryTable::WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset)
{
    CheckCellAccess(in_column, in_data);
    // A NULL LOB takes the plain path below: it must come at offset 0, and nothing goes to the
    // hook.
    if (IsLobColumn(in_column) && !in_data->IsNull())
    {
        // Only the first part feeds the prefix: 1000 bytes leave 256 in the row, 40 leave 40. A
        // prefix under 256 bytes is read back as the whole value, so a longer value must bring at
        // least 256 bytes in its first part.
        if (0 == in_offset)
        {
            m_currentBlock->WriteData(in_column, in_data->GetBuffer(),
                                      std::min<talvo_uint32>(in_data->GetLength(), s_maxCachedLOBSize));
        }
        WriteDataToCacheFromSource(in_column, in_column, in_data, in_offset);
        return false;
    }
    if (0 != in_offset)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    m_currentBlock->WriteData(in_column, in_data);
    return false;
}

bool TemporaryTable::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                  talvo_int64 in_maxSize)
{
    CheckCellAccess(in_column, io_data);
    TALVO_ASSERT_MSG(in_offset >= 0, "in_offset >= 0");
    if (!IsLobColumn(in_column))
    {
        return m_currentBlock->RetrieveData(m_currentRow, in_column, io_data, in_offset, in_maxSize);
    }
    talvo_uint32 storedLength = 0;
    const bool isNull = nullptr == m_currentBlock->GetCellBuffer(storedLength, in_column, m_currentRow);
    // A NULL or a prefix shorter than the cached size is the whole value; without a bookmark the
    // prefix is all the table has.
    const bool rowHoldsAll = isNull || (storedLength < s_maxCachedLOBSize);
    // With 256 bytes stored of a 1000-byte value, a read at offset 300 skips the row. A read at
    // 200 tries the row first; if the block reports nothing more, the same range is read again
    // from the long-data source.
    if (rowHoldsAll || (in_offset < static_cast<talvo_int64>(s_maxCachedLOBSize)))
    {
        const bool hasMore = m_currentBlock->RetrieveData(m_currentRow, in_column, io_data, in_offset, in_maxSize);
        // The end of a full prefix does not prove the end of the value: one of exactly 256 bytes
        // looks the same as a longer one, so the source decides.
        if (hasMore || rowHoldsAll || m_info->m_bookmarkBuffer.IsNull())
        {
            return hasMore;
        }
    }
    return RetrieveLongData(in_column, io_data, in_offset, in_maxSize);
}

bool TemporaryTable::RetrieveLongData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                      talvo_int64 in_maxSize)
{
    Support::SqlData* const bookmark = m_info->m_bookmarkBuffer.Get();
    // Reached for a full prefix and an offset of 256 or more; RetrieveData answers smaller offsets
    // from the row when there is no bookmark.
    if (nullptr == bookmark)
    {
        // Without a bookmark nothing finds the rest of the value.
        ThrowInvalidOperation("RetrieveDataFromSource", __FILE__, __LINE__);
    }
    // The buffer is reused, so a null flag left by an earlier use must not survive.
    bookmark->SetNull(false);
    m_currentBlock->RetrieveData(m_currentRow, m_info->m_bookmarkColumnNumber, bookmark, 0, m_info->m_bookmarkSize);
    return RetrieveBookmarkedData(in_column, io_data, in_offset, in_maxSize);
}

bool TemporaryTable::RetrieveBookmarkedData(talvo_uint16 in_column, Support::SqlData* io_data,
                                            talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    Support::SqlData* const bookmark = m_info->m_bookmarkBuffer.Get();
    // The bookmark buffer must be filled by now. The cache table, when there is one, takes
    // precedence over the source hook, which gets no bookmark argument.
    if (!m_info->m_longDataCacheTable.IsNull())
    {
        m_info->m_longDataCacheTable->GotoBookmark(static_cast<const talvo_uint8*>(bookmark->GetBuffer()));
        return m_info->m_longDataCacheTable->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    return RetrieveDataFromSource(in_column, io_data, in_offset, in_maxSize);
}

const void* TemporaryTable::FindLongValue(RowBlock& in_block, talvo_uint64 in_row,
                                          talvo_uint16 in_column,
                                          talvo_uint32 in_storedLength) const
{
    // A cell of 256 bytes passes even if it is the whole value, since its length alone cannot
    // tell.
    if (!IsLobColumn(in_column) || (in_storedLength < s_maxCachedLOBSize) ||
        m_info->m_bookmarkBuffer.IsNull())
    {
        return nullptr;
    }
    talvo_uint32 length = 0;
    const void* const bookmark =
        in_block.GetCellBuffer(length, m_info->m_bookmarkColumnNumber, in_row);
    // A row whose bookmark was never written has only its prefix.
    return (m_info->m_bookmarkSize == length) ? bookmark : nullptr;
}

void TemporaryTable::RetrieveLongValue(talvo_uint16 in_column, const void* in_bookmark,
                                       Support::SqlData* io_data)
{
    TALVO_ASSERT_MSG((nullptr != in_bookmark) && !m_info->m_bookmarkBuffer.IsNull(), "in_bookmark");
    Support::SqlData& bookmark = *m_info->m_bookmarkBuffer;
    bookmark.SetNull(false);
    bookmark.SetLength(m_info->m_bookmarkSize);
    // The copy is made before the source is read, so the block behind in_bookmark need not stay
    // resident during that read.
    std::memcpy(bookmark.GetBuffer(), in_bookmark, m_info->m_bookmarkSize);
    io_data->SetNull(false);
    RetrieveBookmarkedData(in_column, io_data, 0, RETRIEVE_ALL_DATA);
}

bool TemporaryTable::Move(DSIDirection in_direction, talvo_int64 in_offset)
{
    DSIDirection direction = in_direction;
    talvo_int64 offset = in_offset;
    if (!m_isPositioned)
    {
        // Appending leaves the row number on the last row, so the first move has to start from 0
        // again.
        m_currentRow = 0;
        AdjustFirstMove(direction, offset);
        m_isPositioned = true;
    }
    if (!MoveRow(direction, offset, m_swapManager->GetRowCount(), m_currentRow))
    {
        // The cursor still counts as positioned, so the next Move is relative to the row number
        // MoveRow left, while cell access fails until a move succeeds.
        m_currentBlock = nullptr;
        return false;
    }
    m_swapManager->MoveToRow(m_currentBlock, m_currentRow, true);
    return true;
}

// The row is not checked against the row count. Marking the cursor positioned makes the next Move
// count from in_row instead of being treated as a first move.
void TemporaryTable::MoveCurrentRow(talvo_uint64 in_row, bool in_notifyFinish)
{
    m_currentRow = in_row;
    m_isPositioned = true;
    m_swapManager->MoveToRow(m_currentBlock, m_currentRow, in_notifyFinish);
}

void TemporaryTable::MoveToBeforeFirstRow()
{
    // The row number keeps its old value until the next Move resets it.
    m_isPositioned = false;
    m_currentBlock = nullptr;
}

void TemporaryTable::CloseCursor()
{
    // The block pointer is cleared before the rows are dropped, so it never refers to a block that
    // is gone.
    MoveToBeforeFirstRow();
    m_currentRow = 0;
    // The rows go, and with them every bookmark written.
    m_bookmarkedRow = ~static_cast<talvo_uint64>(0);
    m_swapManager->Reset();
    m_swapManager->FreePool();
}


bool TemporaryTable::GetRowCount(talvo_uint64& out_count)
{
    out_count = Size();
    return true;
}

IColumns* TemporaryTable::GetSelectColumns()
{
    return m_info->m_columns;
}

// This class calls the hook only when the description has a bookmark buffer but no cache table;
// such a table needs an override.
bool TemporaryTable::RetrieveDataFromSource(talvo_uint16, Support::SqlData*, talvo_int64, talvo_int64)
{
    ThrowInvalidOperation("RetrieveDataFromSource", __FILE__, __LINE__);
}

// WriteData calls this for every part of a non-NULL LOB value, even with a cache table present, so
// a table that stores such values needs an override.
void TemporaryTable::WriteDataToCacheFromSource(talvo_uint16, talvo_uint16, Support::SqlData*, talvo_uint64)
{
    ThrowInvalidOperation("WriteDataToCacheFromSource", __FILE__, __LINE__);
}

talvo_uint64 TemporaryTable::Size() const
{
    return m_swapManager->GetRowCount();
}
}
}
