/*
 * Fills a temporary table from a relational operand and goes back to that operand for long values.
 * The owner maps the stored columns first; CacheBlock then pulls operand rows through one reusable
 * data request per stored column and puts the table's own position back. The two overrides deal
 * with bookmarks: one writes a row's bookmark and its long values while the row is stored, the
 * other uses a bookmark to find the operand row again.
 */
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETTemporaryTable::ETTemporaryTable(const DSI::IMemoryContext& in_memoryContext, Support::AutoPtr<DSI::TemporaryTableInfo> in_info,
                                   ETRelationalExpr* in_source, talvo_uint64 in_blockSize, talvo_uint64 in_minBlockCount,
                                   DSI::ISwapAssistant* in_swapAssistant, bool in_useCompression,
                                   DSI::MemoryManager& in_memoryManager)
    : TemporaryTable(in_memoryContext, std::move(in_info), s_maxCachedLOBSize, in_blockSize, in_minBlockCount,
                     in_swapAssistant, in_useCompression, in_memoryManager),
      m_srcRelExpr(in_source)
{
}

ETTemporaryTable::~ETTemporaryTable() {}

void ETTemporaryTable::SetMappedIndex(talvo_uint16 in_cacheColumn, talvo_uint16 in_sourceColumn)
{
    TALVO_ASSERT_MSG(m_columnIndexMap.end() == m_columnIndexMap.find(in_cacheColumn),
                     "m_columnIndexMap.end() == m_columnIndexMap.find(in_columnIndex)");
    m_columnIndexMap[in_cacheColumn] = in_sourceColumn;
}

talvo_uint16 ETTemporaryTable::SourceColumnOf(talvo_uint16 in_cacheColumn) const
{
    const auto entry = m_columnIndexMap.find(in_cacheColumn);
    return (m_columnIndexMap.end() == entry) ? in_cacheColumn : entry->second;
}

bool ETTemporaryTable::CacheBlock()
{
    TALVO_ASSERT_MSG(nullptr != m_srcRelExpr, "m_srcRelExpr");
    DSI::IColumns& columns = *GetInfo().m_columns;
    // Built on the first fill and reused for every later row, so all mappings must be in place
    // before that fill; a column mapped afterwards would have no request.
    if (m_dataRequests.empty())
    {
        std::vector<Support::DataRequest> requests;
        requests.reserve(m_columnIndexMap.size());
        // The map's size serves as the range of stored columns, so these must be numbered from 0
        // without gaps.
        for (talvo_uint16 column = 0; column < m_columnIndexMap.size(); ++column)
        {
            requests.emplace_back(*columns.GetColumn(column)->GetMetadata(), false);
        }
        ETRelationalRetriever::InitDataRequests(columns, requests);
        // Swapped in only once initialised: if a step above throws, the member stays empty and the
        // next fill builds the requests anew.
        m_dataRequests.swap(requests);
    }

    // Appending moves the table's current row, so the reader's position is noted here and restored
    // after the loop.
    const bool hadCurrentRow = nullptr != GetCurrentBlock();
    const talvo_uint64 savedRow = GetCurrentRow();
    bool isAppended = false;
    const ETMoveRequest next;
    while (m_srcRelExpr->Move(next))
    {
        AppendRow();
        isAppended = true;
        for (const auto& entry : m_columnIndexMap)
        {
            Support::DataRequest& request = m_dataRequests[entry.first];
            // The request is shared by all rows, so a null left by the previous row has to be
            // cleared before the next read.
            request.GetSqlData()->SetNull(false);
            m_srcRelExpr->RetrieveData(entry.second, request);
            WriteData(entry.first, request.GetSqlData(), static_cast<talvo_uint64>(request.GetOffset()));
        }
        // Tested after all cells of the row are written, so a fill never stops on a half-written
        // row. If the operand ends first, the short block still returns true, and false comes only
        // from a fill that finds no row.
        if (LastAppendFilledBlock())
        {
            break;
        }
    }

    if (hadCurrentRow)
    {
        Move(DSI::DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(savedRow));
    }
    else
    {
        MoveToBeforeFirstRow();
    }
    return isAppended;
}

bool ETTemporaryTable::RetrieveDataFromSource(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                              talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(nullptr != io_data, "io_data");
    TALVO_ASSERT_MSG((nullptr != m_srcRelExpr) && m_srcRelExpr->IsOpen(), "m_srcRelExpr->IsOpen()");
    // Moves the operand itself, using the bookmark bytes currently in the description's buffer, so
    // the buffer must hold the wanted row's bookmark by now.
    m_srcRelExpr->GotoBookmark(static_cast<const talvo_uint8*>(GetInfo().m_bookmarkBuffer->GetBuffer()));
    Support::DataRequest request(*io_data);
    request.SetOffset(in_offset);
    request.SetMaxSize(in_maxSize);
    return m_srcRelExpr->RetrieveData(SourceColumnOf(in_column), request);
}

void ETTemporaryTable::WriteDataToCacheFromSource(talvo_uint16 in_cacheColumn, talvo_uint16, Support::SqlData* in_data,
                                                  talvo_uint64 in_offset)
{
    DSI::TemporaryTableInfo& info = GetInfo();
    DSI::LongDataCacheTable* const cache = info.m_longDataCacheTable.Get();
    // False only when the description expects the operand's bookmark and there is no operand;
    // without that expectation the bookmark comes from the long-data cache table.
    const bool canBookmark = (nullptr != m_srcRelExpr) || !info.m_hasSourceBookmark;
    // Several long columns of one row share one bookmark: the first call stores it and notes the
    // row number, and later calls for that row skip this step.
    if (canBookmark && !info.m_bookmarkBuffer.IsNull() && (GetCurrentRow() != m_bookmarkedRow))
    {
        GetCurrentBlock()->WriteData(info.m_bookmarkColumnNumber, &ETTemporaryTableInfo::TakeBookmark(info, m_srcRelExpr));
        m_bookmarkedRow = GetCurrentRow();
    }
    // The value is handed over whole at offset 0, so calls for later pieces must not write it
    // again.
    if ((0 == in_offset) && (nullptr != cache))
    {
        cache->WriteAllData(in_cacheColumn, SourceColumnOf(in_cacheColumn), in_data);
    }
}
}
}
