/*
 * Copies the needed columns of a relational operand into a row list, block by block as a caller
 * asks for them. MapNeededColumns fixes the numbering used everywhere else: m_mappedColumns leads
 * from stored to operand column, m_reverseMap back. After Open, MoveToBlock reads a block already
 * copied from the row list and otherwise lets CacheBlock pull rows from the operand until the
 * block is full. For values to be read from the operand later, WriteDataToCacheFromSource stores
 * the row's bookmark and RetrieveDataFromSource returns to the row by it.
 */
#include "SQLEngine/ETree/Tables/ETTableInRowlist.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowlistIO.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Tools/TalvoTrace.h"

namespace Talvo
{
namespace SQLEngine
{
ETTableInRowlist::ETTableInRowlist(Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr& in_source,
                                   talvo_uint64 in_blockSize)
    : TableInRowlist(std::move(in_info), in_blockSize, true),
      m_srcRelExpr(in_source),
      m_cachedBlockCount(0),
      m_rowCount(0),
      m_isOpen(false)
{
    MapNeededColumns();
}

ETTableInRowlist::ETTableInRowlist(Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr& in_source,
                                   talvo_uint64 in_blockSize, const Support::talvo_wstring& in_folder)
    : TableInRowlist(std::move(in_info), in_blockSize, true, in_folder),
      m_srcRelExpr(in_source),
      m_cachedBlockCount(0),
      m_rowCount(0),
      m_isOpen(false)
{
    MapNeededColumns();
}

void ETTableInRowlist::MapNeededColumns()
{
    DSI::LongDataCacheTable* const cache = GetInfo().m_longDataCacheTable.Get();
    if (nullptr != cache)
    {
        // WriteDataToCacheFromSource passes this buffer to the cache table as a bookmark, so it
        // must have that table's bookmark size.
        m_appendBookmark.resize(cache->GetBookmarkSize());
    }
    const talvo_uint16 columnCount = m_srcRelExpr.GetColumnCount();
    // If columns 1 and 3 of four are needed, m_mappedColumns becomes {1, 3} and m_reverseMap
    // {UNMAPPED_COLUMN, 0, UNMAPPED_COLUMN, 1}.
    m_reverseMap.assign(columnCount, UNMAPPED_COLUMN);
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (m_srcRelExpr.GetDataNeeded(column))
        {
            SetMappedIndex(static_cast<talvo_uint16>(m_mappedColumns.size()), column);
        }
    }
    // The stored columns, their long flags and the long-data cache all go by stored column.
    TALVO_ASSERT_MSG(GetInfo().m_columns->GetColumnCount() == m_mappedColumns.size(),
                     "the description holds the needed operand columns");
    // The description already leaves out the unneeded columns, so the base class gets the plain
    // sequence 0, 1, 2 and not operand column numbers.
    std::vector<talvo_uint16> stored(m_mappedColumns.size());
    for (talvo_uint16 column = 0; column < stored.size(); ++column)
    {
        stored[column] = column;
    }
    InitializeColumns(stored);
}

// in_cacheColumn must equal the current size of m_mappedColumns, or the two maps would disagree.
void ETTableInRowlist::SetMappedIndex(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn)
{
    m_mappedColumns.push_back(in_sourceColumn);
    m_reverseMap[in_sourceColumn] = in_cacheColumn;
}

void ETTableInRowlist::Open()
{
    TALVO_ASSERT_MSG(!m_isOpen, "!m_isOpen");
    m_srcRelExpr.Open(ETRelationalExpr::Context());
    // Set only after the operand has opened, so if that throws the table still counts as closed
    // and Close does nothing.
    m_isOpen = true;
}

void ETTableInRowlist::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    // After a reopen, copying starts again with block 0 and row 0.
    m_cachedBlockCount = 0;
    m_rowCount = 0;
    // The rows go, and with them every bookmark written.
    m_bookmarkedRow = ~static_cast<talvo_uint64>(0);
    CloseCursor();
    m_srcRelExpr.Close();
    m_isOpen = false;
}

bool ETTableInRowlist::CacheBlock(talvo_uint64 in_block)
{
    // m_cachedBlockCount is also the number of the next block: with 3 blocks copied, only block 3
    // is accepted.
    if (in_block != m_cachedBlockCount)
    {
        TALVO_TRACE(1, "Move to block#: %llu cached blocks: %llu", static_cast<unsigned long long>(in_block),
                    static_cast<unsigned long long>(m_cachedBlockCount));
        SE_THROW_LOGIC_ERROR();
    }
    // The requests are built for the first block and reused for all later rows.
    if (m_dataRequests.empty() && !m_mappedColumns.empty())
    {
        DSI::DSIResultSetColumns mapped(false);
        std::vector<Support::DataRequest> requests;
        for (talvo_uint16 stored = 0; stored < m_mappedColumns.size(); ++stored)
        {
            DSI::IColumn* const column = GetInfo().m_columns->GetColumn(stored);
            mapped.AddColumn(column);
            requests.emplace_back(*column->GetMetadata(), false);
        }
        ETRelationalRetriever::InitDataRequests(mapped, requests);
        // Swapped in only when initialized, so a failure before this leaves m_dataRequests empty
        // and the next call builds them again.
        m_dataRequests.swap(requests);
        if (!GetInfo().m_longDataCacheTable.IsNull())
        {
            m_chunkRequests = m_dataRequests;
        }
    }

    // A block that already has rows counts as written even if the operand adds none.
    bool isWritten = TableInRowlist::MoveToBlock(in_block) > 0;
    const ETMoveRequest next;
    while (m_srcRelExpr.Move(next))
    {
        // When no column is needed the loop below writes nothing, but each operand row is still
        // appended and counted.
        AppendRow();
        // Counted before the cells are written, because WriteDataToCacheFromSource takes
        // m_rowCount - 1 as the row in progress.
        ++m_rowCount;
        for (talvo_uint16 column = 0; column < m_mappedColumns.size(); ++column)
        {
            Support::DataRequest& request = m_dataRequests[column];
            // The request is reused from row to row, so a null mark left by the row before is
            // removed first.
            request.GetSqlData()->SetNull(false);
            m_srcRelExpr.RetrieveData(m_mappedColumns[column], request);
            TableInRowlist::WriteData(column, request.GetSqlData(), static_cast<talvo_uint64>(request.GetOffset()));
        }
        RowDone();
        isWritten = true;
        // Stopping at once leaves the operand's next row unread for the following block.
        if (LastAppendFilledBlock())
        {
            break;
        }
    }
    // m_cachedBlockCount stays as it was, so the same block number may be asked for again.
    if (!isWritten)
    {
        return false;
    }
    // A block that the operand's end left partly filled is flushed here.
    if (!LastAppendFilledBlock())
    {
        FlushDataBlock();
    }
    m_cachedBlockCount = in_block + 1;
    return true;
}

talvo_int64 ETTableInRowlist::MoveToBlock(talvo_uint64 in_block)
{
    TALVO_ASSERT_MSG(m_isOpen, "m_isOpen");
    // After two copied blocks, 0 and 1 come from the row list, 2 is copied now, and 3 makes
    // CacheBlock throw.
    if ((in_block < GetNonEmptyBlockCount()) || CacheBlock(in_block))
    {
        return TableInRowlist::MoveToBlock(in_block);
    }
    return -1;
}

void ETTableInRowlist::MoveToRowOfBlock(talvo_uint64 in_row)
{
    GetReader().SetCurrentRow(in_row);
}

bool ETTableInRowlist::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                    talvo_int64 in_maxSize)
{
    if (in_column >= m_reverseMap.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return TableInRowlist::RetrieveData(m_reverseMap[in_column], io_data, in_offset, in_maxSize);
}

bool ETTableInRowlist::RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                              talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(nullptr != io_data, "io_data");
    // The operand may be closed while the rows are still being read; it is reopened only if it
    // allows that.
    if (!m_srcRelExpr.IsOpen())
    {
        if (!m_srcRelExpr.CanReopenAfterClose())
        {
            SE_THROW_LOGIC_ERROR();
        }
        m_srcRelExpr.Open(ETRelationalExpr::Context());
    }
    // in_column is a stored column here, unlike in RetrieveData: with columns 1 and 3 mapped,
    // stored column 1 reads operand column 3.
    TALVO_ASSERT_MSG(in_column < m_mappedColumns.size(), "all columns should have been mapped when using ETTableInRowlist");
    // m_bookmarkBuffer must already hold the bookmark of the wanted row, since it is not loaded
    // here.
    m_srcRelExpr.GotoBookmark(static_cast<const talvo_uint8*>(GetInfo().m_bookmarkBuffer->GetBuffer()));
    Support::DataRequest request(*io_data);
    request.SetOffset(in_offset);
    request.SetMaxSize(in_maxSize);
    return m_srcRelExpr.RetrieveData(m_mappedColumns[in_column], request);
}

void ETTableInRowlist::WriteDataToCacheFromSource(talvo_uint16 in_cacheColumn, talvo_uint16, Support::SqlData*,
                                                  talvo_uint64 in_offset)
{
    DSI::TemporaryTableInfo& info = GetInfo();
    DSI::LongDataCacheTable* const cache = info.m_longDataCacheTable.Get();
    if ((nullptr != cache) && (0 != m_appendBookmarkLength))
    {
        // A read may have moved the cache table off the row being appended.
        cache->GotoBookmark(m_appendBookmark.data());
        // Cleared so that the next long value of the row does not go back again.
        m_appendBookmarkLength = 0;
        m_isCacheTableMoved = false;
    }
    const talvo_uint64 row = m_rowCount - 1;
    // A row with several long values, or one written in pieces, stores its bookmark only once.
    // With two mapped columns it goes into column 2, right after the stored ones.
    if (row != m_bookmarkedRow)
    {
        TableInRowlist::WriteData(static_cast<talvo_uint16>(m_mappedColumns.size()),
                                  &ETTemporaryTableInfo::TakeBookmark(info, &m_srcRelExpr), 0);
        m_bookmarkedRow = row;
    }
    // The whole value is written with its first piece, so later offsets have nothing to add.
    if ((0 == in_offset) && (nullptr != cache))
    {
        cache->WriteAllData(in_cacheColumn, m_mappedColumns[in_cacheColumn], m_chunkRequests.at(in_cacheColumn).GetSqlData());
    }
}
}
}
