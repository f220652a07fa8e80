/*
 * Describes a temporary table and decides how its long values can be found again. Each constructor
 * first flags the LOB columns and stops there if it finds none. Otherwise it builds a long-data
 * cache table where one is needed and then the bookmark value and column, in that order, because
 * the cache table determines the bookmark size. TakeBookmark later refills that one bookmark value
 * for the current row.
 */
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IConnection.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Tables/ETLongDataCacheTable.h"
#include "SQLEngine/ETree/Tables/ETMSSwapAssistant.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
ETTemporaryTableInfo::ETTemporaryTableInfo(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                                           bool in_compress, DSI::IColumns& in_columns, ETRelationalExpr* in_source,
                                           bool in_forceLongDataCache, DSI::MemoryManager& in_memoryManager)
    : TemporaryTableInfo(&in_columns)
{
    m_hasSourceBookmark = true;
    // MarkLobColumns stands first so that the flags are set even when there is no source; the null
    // test then only skips the bookmark.
    if (!MarkLobColumns() || (nullptr == in_source))
    {
        return;
    }
    m_bookmarkSize = in_source->GetBookmarkSize();
    // A size of 0 means the operand has no bookmarks. Building the cache table replaces
    // m_bookmarkSize with the cache table's own size, so the operand's size survives only when
    // this branch is skipped.
    if ((0 == m_bookmarkSize) || in_forceLongDataCache)
    {
        MakeLongDataCache(in_connection, in_memoryContext, in_compress, in_source, nullptr, in_memoryManager);
    }
    MakeBookmark(in_connection);
}

ETTemporaryTableInfo::ETTemporaryTableInfo(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                                           bool in_compress, DSI::IColumns& in_columns, DSI::IResult& in_source,
                                           DSI::MemoryManager& in_memoryManager)
    : TemporaryTableInfo(&in_columns)
{
    // Tells the table that bookmarks do not come from a relational operand, so it may take them
    // with a null operand; the cache table made below supplies them.
    m_hasSourceBookmark = false;
    if (!MarkLobColumns())
    {
        return;
    }
    MakeLongDataCache(in_connection, in_memoryContext, in_compress, nullptr, &in_source, in_memoryManager);
    MakeBookmark(in_connection);
}

ETTemporaryTableInfo::ETTemporaryTableInfo(DSI::IConnection& in_connection,
                                           const DSI::IMemoryContext& in_memoryContext,
                                           bool in_compress, DSI::IColumns& in_columns,
                                           DSI::MemoryManager& in_memoryManager)
    : TemporaryTableInfo(&in_columns)
{
    // As with a result source, bookmarks come from the cache table, which here has no source to
    // read from.
    m_hasSourceBookmark = false;
    if (!MarkLobColumns())
    {
        return;
    }
    MakeLongDataCache(in_connection, in_memoryContext, in_compress, nullptr, nullptr,
                      in_memoryManager);
    MakeBookmark(in_connection);
}

bool ETTemporaryTableInfo::MarkLobColumns()
{
    const talvo_uint16 columnCount = m_columns->GetColumnCount();
    TALVO_ASSERT_MSG(columnCount > 0, "nCols > 0");
    // One flag per column, all cleared first: if only the second of three columns is a LOB, the
    // result is {0, 1, 0} and the method returns true.
    m_lobFlags.assign(columnCount, 0);
    bool hasLob = false;
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (m_columns->GetColumn(column)->GetMetadata()->IsLOBType())
        {
            m_lobFlags[column] = 1;
            hasLob = true;
        }
    }
    return hasLob;
}

void ETTemporaryTableInfo::MakeLongDataCache(DSI::IConnection& in_connection, const DSI::IMemoryContext& in_memoryContext,
                                             bool in_compress, ETRelationalExpr* in_operand, DSI::IResult* in_result,
                                             DSI::MemoryManager& in_memoryManager)
{
    // Prepared from the data columns first, because the cache table's description below points
    // into this object. Moving the AutoPtr later passes on ownership without relocating the
    // object, so that pointer stays valid.
    Support::AutoPtr<DSI::LongDataCacheInfo> prepared = DSI::LongDataCacheTable::Prepare(m_columns);
    // The cache table's columns live in the preparation, which the cache table keeps.
    Support::AutoPtr<DSI::TemporaryTableInfo> cacheTableInfo(new DSI::TemporaryTableInfo(&prepared->m_columns));
    Support::AutoPtr<DSI::ISwapAssistant> assistant(
        new ETMSSwapAssistant(in_memoryManager.ChooseBlockCount(LONG_DATA_CACHE_BLOCKS), in_memoryManager));
    // The operand wins if both sources are given; the constructors pass at most one. The assistant
    // is detached in whichever branch runs, and the new cache table receives it.
    if (nullptr != in_operand)
    {
        m_longDataCacheTable.Attach(new ETLongDataCacheTable(in_connection, in_memoryContext, std::move(prepared),
                                                             std::move(cacheTableInfo), *in_operand,
                                                             LONG_DATA_CACHE_BLOCK_SIZE, assistant.Detach(), in_compress,
                                                             in_memoryManager));
    }
    else if (nullptr != in_result)
    {
        m_longDataCacheTable.Attach(new ETLongDataCacheTable(in_connection, in_memoryContext, std::move(prepared),
                                                             std::move(cacheTableInfo), *in_result,
                                                             LONG_DATA_CACHE_BLOCK_SIZE, assistant.Detach(), in_compress,
                                                             in_memoryManager));
    }
    else
    {
        m_longDataCacheTable.Attach(new ETLongDataCacheTable(
            in_connection, in_memoryContext, std::move(prepared), std::move(cacheTableInfo),
            LONG_DATA_CACHE_BLOCK_SIZE, assistant.Detach(), in_compress, in_memoryManager));
    }
    // MakeBookmark sizes its buffer and column from this value, so it has to run after this
    // method.
    m_bookmarkSize = m_longDataCacheTable->GetBookmarkSize();
}

// Returns a reference to the description's single bookmark value, which the next call overwrites,
// so the caller must use or copy it before then.
Support::SqlData& ETTemporaryTableInfo::TakeBookmark(DSI::TemporaryTableInfo& in_info, ETRelationalExpr* in_operand)
{
    Support::SqlData& bookmark = *in_info.m_bookmarkBuffer;
    // The value is reused from row to row, so its null state and length are set again before the
    // raw bytes are filled in.
    bookmark.SetNull(false);
    bookmark.SetLength(in_info.m_bookmarkSize);
    talvo_uint8* const bytes = static_cast<talvo_uint8*>(bookmark.GetBuffer());
    // The cache table takes precedence even when an operand is given, because m_bookmarkSize is
    // then the cache table's size and the operand's bookmark might not fit.
    if (!in_info.m_longDataCacheTable.IsNull())
    {
        in_info.m_longDataCacheTable->GetBookmark(bytes);
    }
    else
    {
        // Without a cache table the operand is the only source of a bookmark, so it may not be
        // null here.
        TALVO_ASSERT_MSG(nullptr != in_operand, "in_operand");
        in_operand->GetBookmark(bytes);
    }
    return bookmark;
}

void ETTemporaryTableInfo::MakeBookmark(DSI::IConnection& in_connection)
{
    Support::AutoPtr<Support::SqlTypeMetadata> type =
        in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_BINARY);
    type->SetBinaryLengthUnit(Support::BINARY_LENGTH_STORED_OCTETS);
    // m_bookmarkSize must be final by now: it fixes both the buffer that TakeBookmark writes into
    // and the width of the hidden column.
    type->SetOctetLength(m_bookmarkSize);
    type->SetColumnSize(m_bookmarkSize);
    // Created while type is still owned here; the column below takes the metadata over.
    m_bookmarkBuffer = in_connection.GetSqlDataFactory().CreateNewSqlData(*type);
    m_bookmarkBuffer->SetLength(m_bookmarkSize);
    m_bookmarkColumn.Attach(
        new DSI::DSIResultSetColumn(std::move(type), Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
    // Data columns are numbered from 0, so their count is the first free number: with three data
    // columns, 0 to 2, the bookmark becomes column 3. It is not added to m_columns.
    m_bookmarkColumnNumber = m_columns->GetColumnCount();
}
}
}
