#include "SQLEngine/ETree/Relational/ETCachedTable.h"

#include "DSI/Client/DSIColumnsView.h"
#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint16 UNMAPPED = 65535;
    constexpr talvo_uint64 ALL_ONES = std::numeric_limits<talvo_uint64>::max();
    constexpr talvo_uint64 HALF = static_cast<talvo_uint64>(1) << 63;

    // Large blocks, many wanted: a cached scan may hold a whole base table.
    constexpr talvo_size_t TABLE_CACHE_BLOCK_SIZE = 2097152;
    constexpr talvo_uint32 TABLE_CACHE_WANTED_BLOCKS = 16;
    constexpr talvo_size_t TABLE_CACHE_MINIMUM_BLOCKS = 1;

    /// The scan the cache copies from: open from the start, moved and read by the cache alone.
    class AlwaysOpenTable : public ETTable
    {
    public:
        AlwaysOpenTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_isOuterJoinOperand)
            : ETTable(std::move(in_table), in_isOuterJoinOperand)
        {
        }

        void Open(const Context&) override { TALVO_ASSERT_MSG(false, "Should never be called."); }

        void Close() override { TALVO_ASSERT_MSG(false, "Should never be called."); }

        void Reset() override { TALVO_ASSERT_MSG(false, "Should never be called."); }

        bool IsOpen() override { return true; }
    };
}

ETCachedTable::ETCachedTable(DSIExtExecutorContext& in_context, Support::SharedPtr<DSIExtResultSet> in_table, bool in_compress,
                             bool in_isOuterJoinOperand)
    : ETTable(std::move(in_table), in_isOuterJoinOperand),
      m_context(in_context),
      m_isPositionValid(false),
      m_position(0),
      m_rowsSeen(0),
      m_isCountingOnly(false),
      m_isCaching(0 == ETTable::GetBookmarkSize()),
      m_isExhausted(false),
      m_isPastEnd(false),
      m_isOpen(false),
      m_isBookmarkGiven(false),
      m_isBookmarkSizeAsked(false)
{
    if (m_isCaching)
    {
        InitializeCache(in_compress);
    }
}

ETCachedTable::~ETCachedTable()
{
    // The cache reads from the feeding table: it goes first.
    m_cache.Clear();
}

void ETCachedTable::InitializeCache(bool in_compress)
{
    const talvo_uint16 columnCount = GetColumnCount();
    if (UNMAPPED == columnCount)
    {
        SE_THROW_INVALID_OPR("InitializeCache");
    }
    std::vector<talvo_uint16> needed;
    m_columnMap.assign(columnCount, UNMAPPED);
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (m_table->GetDataNeeded(column))
        {
            m_columnMap[column] = static_cast<talvo_uint16>(needed.size());
            needed.push_back(column);
        }
    }
    m_cachedColumns.Attach(new DSI::DSIColumnsView(needed, *m_table->GetSelectColumns()));
    m_isCountingOnly = needed.empty();
    if (m_isCountingOnly)
    {
        return;
    }
    m_feedingTable.Attach(new AlwaysOpenTable(m_table, m_isOuterJoinOperand));
    m_cache = ETRelationalRetriever::CreateTable(*m_context.GetConnection(), m_context, *m_cachedColumns, *m_feedingTable,
                                                 in_compress, TABLE_CACHE_BLOCK_SIZE, TABLE_CACHE_WANTED_BLOCKS, TABLE_CACHE_MINIMUM_BLOCKS,
                                                 false);
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (UNMAPPED != m_columnMap[column])
        {
            m_cache->SetMappedIndex(m_columnMap[column], column);
        }
    }
}

void ETCachedTable::DropCache()
{
    m_cache.Clear();
    m_feedingTable.Clear();
    m_cachedColumns.Clear();
}

void ETCachedTable::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCachedTable(this);
}

Support::talvo_wstring ETCachedTable::GetLogString() const
{
    if (!m_isCaching)
    {
        return ETTable::GetLogString();
    }
    Support::talvo_wstring text(L"Cached ");
    text += ETTable::GetLogString();
    return text;
}

void ETCachedTable::Open(const Context& in_context)
{
    if (m_isOpen)
    {
        SE_THROW_INVALID_OPR("Open");
    }
    if (!CanReopenAfterClose() && m_isCaching && m_cachedColumns.IsNull())
    {
        SE_THROW_INVALID_OPR("Open");
    }
    if (!(m_isCaching && m_isExhausted) && !ETTable::IsOpen())
    {
        ETTable::Open(in_context);
    }
    m_isOpen = true;
}

void ETCachedTable::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    m_hasCurrentRow = false;
    m_isPastEnd = false;
    m_isPositionValid = false;
    if (m_isCaching && CanReopenAfterClose())
    {
        if (!m_cache.IsNull())
        {
            m_cache->MoveToBeforeFirstRow();
        }
    }
    else
    {
        ETTable::Close();
        if (!CanReopenAfterClose())
        {
            DropCache();
        }
    }
    m_isOpen = false;
}

void ETCachedTable::Reset()
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("Reset");
    }
    m_hasCurrentRow = false;
    m_isPastEnd = false;
    m_isPositionValid = false;
    if (!m_isCaching)
    {
        ETTable::Reset();
    }
    else if (!m_cache.IsNull())
    {
        m_cache->MoveToBeforeFirstRow();
    }
}

bool ETCachedTable::DoMove(const ETMoveRequest& in_request)
{
    if (!m_isCaching)
    {
        return ETTable::DoMove(in_request);
    }
    const DSI::DSIDirection direction = in_request.GetDirection();
    const talvo_int64 offset = in_request.GetOffset();
    if (DSI::DSI_DIR_LAST == direction)
    {
        SE_THROW_INVALID_ARG();
    }
    if (m_isPastEnd && (DSI::DSI_DIR_FIRST != direction) && (DSI::DSI_DIR_ABSOLUTE != direction))
    {
        return NoRow();
    }

    talvo_uint64 target = 0;
    const talvo_uint64 current = m_position;
    switch (direction)
    {
        case DSI::DSI_DIR_FIRST:
            target = 0;
            break;
        case DSI::DSI_DIR_NEXT:
            if (m_isPositionValid && (current >= ALL_ONES - 1))
            {
                return NoRow();
            }
            target = m_isPositionValid ? current + 1 : 0;
            break;
        case DSI::DSI_DIR_PRIOR:
            if (!m_isPositionValid || (0 == current))
            {
                return NoRow();
            }
            target = current - 1;
            break;
        case DSI::DSI_DIR_ABSOLUTE:
            if (offset < 0)
            {
                return NoRow();
            }
            target = static_cast<talvo_uint64>(offset);
            break;
        case DSI::DSI_DIR_RELATIVE:
            if (!m_isPositionValid)
            {
                if (offset <= 0)
                {
                    return NoRow();
                }
                target = static_cast<talvo_uint64>(offset) - 1;
            }
            else if (offset < 0)
            {
                // The magnitude in unsigned arithmetic: -INT64_MIN does not fit 64 signed bits.
                const talvo_uint64 back = 0 - static_cast<talvo_uint64>(offset);
                if (back > current)
                {
                    return NoRow();
                }
                target = current - back;
            }
            else
            {
                const talvo_uint64 forward = static_cast<talvo_uint64>(offset);
                if (forward >= ALL_ONES - current)
                {
                    return NoRow();
                }
                target = current + forward;
            }
            break;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(direction));
    }
    return MoveToRow(in_request, target);
}

bool ETCachedTable::MoveToRow(const ETMoveRequest& in_request, talvo_uint64 in_target)
{
    if (m_hasCurrentRow && (in_target == m_position))
    {
        return Found(in_target);
    }
    if (m_isCountingOnly)
    {
        if (m_isExhausted || (in_target < m_rowsSeen))
        {
            return (in_target < m_rowsSeen) ? Found(in_target) : NoRow();
        }
        if (ETTable::DoMove(in_request))
        {
            return Found(in_target);
        }
        if (in_target == m_rowsSeen)
        {
            m_isExhausted = true;
        }
        return NoRow();
    }
    bool isFound = false;
    try
    {
        isFound = PositionCache(in_target);
    }
    catch (...)
    {
        NoRow();
        throw;
    }
    return isFound ? Found(in_target) : NoRow();
}

bool ETCachedTable::PositionCache(talvo_uint64 in_target)
{
    while (!m_isExhausted && (in_target >= m_cache->Size()))
    {
        if (!m_cache->CacheBlock())
        {
            m_isExhausted = true;
        }
    }
    if (!m_isPositionValid)
    {
        // A failed move leaves the cache on its last row, not before its first: go by number.
        return m_cache->Move(DSI::DSI_DIR_ABSOLUTE, Support::talvo_number_cast<talvo_int64>(in_target));
    }
    const talvo_uint64 current = m_position;
    if ((current != ALL_ONES) && (in_target == current + 1))
    {
        return m_cache->Move(DSI::DSI_DIR_NEXT, 1);
    }
    if (0 == in_target)
    {
        return m_cache->Move(DSI::DSI_DIR_FIRST, 1);
    }
    if ((in_target < current) && (current - in_target <= HALF))
    {
        return m_cache->Move(DSI::DSI_DIR_RELATIVE, static_cast<talvo_int64>(0 - (current - in_target)));
    }
    if ((in_target >= current) && (in_target - current < HALF))
    {
        return m_cache->Move(DSI::DSI_DIR_RELATIVE, static_cast<talvo_int64>(in_target - current));
    }
    return m_cache->Move(DSI::DSI_DIR_ABSOLUTE, Support::talvo_number_cast<talvo_int64>(in_target));
}

bool ETCachedTable::Found(talvo_uint64 in_target)
{
    m_hasCurrentRow = true;
    m_isPastEnd = false;
    m_position = in_target;
    m_isPositionValid = true;
    m_rowsSeen = std::max(m_rowsSeen, in_target + 1);
    return true;
}

bool ETCachedTable::NoRow()
{
    m_hasCurrentRow = false;
    m_isPastEnd = true;
    m_isPositionValid = false;
    return false;
}

bool ETCachedTable::GotoBookmark(const talvo_uint8* in_bookmark)
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("GotoBookmark");
    }
    if (nullptr == in_bookmark)
    {
        SE_THROW_INVALID_ARG();
    }
    if (!m_isCaching)
    {
        return ETTable::GotoBookmark(in_bookmark);
    }
    talvo_uint64 row = 0;
    std::memcpy(&row, in_bookmark, sizeof(row));
    if (row >= m_rowsSeen)
    {
        SE_THROW_INVALID_ARG();
    }
    return DoMove(ETMoveRequest(DSI::DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(row)));
}

void ETCachedTable::GetBookmark(talvo_uint8* out_bookmark)
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("GetBookmark");
    }
    m_isBookmarkGiven = true;
    if (!m_isCaching)
    {
        ETTable::GetBookmark(out_bookmark);
        return;
    }
    std::memcpy(out_bookmark, &m_position, sizeof(m_position));
}

talvo_uint16 ETCachedTable::GetBookmarkSize()
{
    m_isBookmarkSizeAsked = true;
    return m_isCaching ? static_cast<talvo_uint16>(sizeof(talvo_uint64)) : ETTable::GetBookmarkSize();
}

bool ETCachedTable::IsOffsetSupported()
{
    return m_isCaching || ETTable::IsOffsetSupported();
}

bool ETCachedTable::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (!m_isOpen)
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    if (!m_isCaching)
    {
        return ETTable::RetrieveData(in_column, io_request);
    }
    if (IsOuterJoinNullRow())
    {
        return RetrieveOuterJoinNull(in_column, io_request);
    }
    if (m_isCountingOnly)
    {
        // No column was reported needed, so nothing was copied to read from.
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    if (in_column >= m_columnMap.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_cache->RetrieveData(m_columnMap[in_column], io_request.GetSqlData(), io_request.GetOffset(),
                                 io_request.GetMaxSize());
}

void ETCachedTable::DisableCacheSelectivelyInSubtree()
{
    if (!m_isCaching || (0 == ETTable::GetBookmarkSize()))
    {
        return;
    }
    bool isDropped = true;
    if (!m_isCountingOnly && m_isBookmarkGiven)
    {
        isDropped = false;
    }
    else if (!m_isCountingOnly && m_isBookmarkSizeAsked)
    {
        isDropped = sizeof(talvo_uint64) == ETTable::GetBookmarkSize();
    }
    if (isDropped)
    {
        DropCache();
        m_isCaching = false;
    }
}
}
}
