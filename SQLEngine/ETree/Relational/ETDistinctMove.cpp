#include "SQLEngine/ETree/Relational/ETDistinctMove.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Memory/MemoryErrors.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRowListener.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const ETMoveRequest NEXT_ROW(DSI::DSI_DIR_NEXT, 0);
}

ETDistinctMove::ETDistinctMove(Support::AutoPtr<ETRelationalExpr> in_child, Support::AutoPtr<DSI::IColumns> in_distinctCols,
                               const std::vector<talvo_uint16>& in_distinctColNums, DSIExtDataEngineContext& in_context,
                               bool in_guaranteedNoLOB)
    : ETUnaryRelationalExpr(std::move(in_child)),
      m_rowListener(nullptr),
      m_distinctCols(std::move(in_distinctCols)),
      m_distinctColNums(in_distinctColNums),
      m_comparatorDataSet(false),
      m_selector(false),
      m_hasMore(true),
      m_token(DSI::MemoryManager::GetInstance().GetUniqueMemoryToken()),
      m_guaranteedNoLOB(in_guaranteedNoLOB)
{
    TALVO_ASSERT_MSG(0 != m_token, "m_token");
    try
    {
        if (m_distinctCols.IsNull() || (0 == m_distinctCols->GetColumnCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        InitCache(in_context);
        InitRowComparator(in_context);
    }
    catch (...)
    {
        DSI::MemoryManager::GetInstance().ReleaseMemoryToken(m_token);
        throw;
    }
}

ETDistinctMove::~ETDistinctMove()
{
    DSI::MemoryManager::GetInstance().ReleaseMemoryToken(m_token);
}

void ETDistinctMove::InitCache(const DSI::IMemoryContext& in_memoryContext)
{
    TALVO_ASSERT_MSG(!m_distinctCols.IsNull(), "!m_distinctCols.IsNull()");
    TALVO_ASSERT_MSG(m_distinctCols->GetColumnCount() == m_distinctColNums.size(),
                     "m_distinctCols->GetColumnCount() == m_distinctColNums.size()");
    talvo_uint64 rowWidth = 0;
    for (RowCache& cache : m_caches)
    {
        cache = RowCache();
        rowWidth = 0;
        for (talvo_uint16 i = 0; i < m_distinctCols->GetColumnCount(); ++i)
        {
            DSI::IColumn* column = m_distinctCols->GetColumn(i);
            const talvo_uint32 width =
                DSI::RowProperties::GetMaxColumnWidth(column, DSI::TemporaryTable::GetMaxCachedLOBSize());
            cache.m_requests.emplace_back(*column->GetMetadata(), true);
            // A long value is held whole: rows that share its first bytes are not therefore equal.
            const bool isLong = column->GetMetadata()->IsLOBType();
            cache.m_requests.back().SetMaxSize(isLong ? DSI::RETRIEVE_ALL_DATA : width);
            cache.m_requests.back().SetOffset(0);
            cache.m_isTruncated.push_back(false);
            rowWidth += width;
        }
        for (Support::DataRequest& request : cache.m_requests)
        {
            cache.m_values.push_back(request.GetSqlData());
        }
    }
    DSI::MemoryManager& manager = DSI::MemoryManager::GetInstance();
    manager.ReserveBlocks(in_memoryContext, m_token, 2, rowWidth);
    if (0 == manager.AllocateBlocks(in_memoryContext, m_token, 2, rowWidth, true))
    {
        DSI::ThrowMemAllocError();
    }
}

void ETDistinctMove::InitRowComparator(DSIExtDataEngineContext& in_context)
{
    TALVO_ASSERT_MSG(!m_distinctCols.IsNull(), "!m_distinctCols.IsNull()");
    TALVO_ASSERT_MSG(m_distinctCols->GetColumnCount() == m_distinctColNums.size(),
                     "m_distinctCols->GetColumnCount() == m_distinctColNums.size()");
    std::vector<ETColumnKeyInfo> keys;
    for (talvo_uint16 i = 0; i < m_distinctCols->GetColumnCount(); ++i)
    {
        DSI::IColumn* column = m_distinctCols->GetColumn(i);
        keys.push_back(ETColumnKeyInfo{i, column->GetMetadata(), column->GetCollation(), true});
    }
    const talvo_uint32 nullCollation = in_context.GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt32Value();
    m_keySet = Support::AutoPtr<ETKeySet>(new ETKeySet(keys, in_context.GetCustomBehaviorProvider(), nullCollation));
    m_comparator.SetKeySet(*m_keySet);
}

void ETDistinctMove::SetRowListener(ETRowListener* in_rowListener)
{
    TALVO_ASSERT_MSG(in_rowListener, "in_rowListener");
    m_rowListener = in_rowListener;
}

void ETDistinctMove::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitDistinctMove(this);
}

Support::talvo_wstring ETDistinctMove::GetLogString() const
{
    return Support::talvo_wstring(L"ETDistinctMove");
}

void ETDistinctMove::ClearState()
{
    m_currRow.reset();
    m_rowListenerCounter.reset();
    m_caches[0].m_rowNumber.reset();
    m_caches[1].m_rowNumber.reset();
    m_comparatorDataSet = false;
    m_selector = false;
    m_hasMore = true;
}

void ETDistinctMove::Close()
{
    m_operand->Close();
    ClearState();
}

void ETDistinctMove::Reset()
{
    m_operand->Reset();
    ClearState();
}

void ETDistinctMove::Open(const Context& in_context)
{
    m_operand->Open(Context(in_context.GetCursorType()));
}

bool ETDistinctMove::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

void ETDistinctMove::FetchCurrentRowIntoCache(RowCache& io_target)
{
    for (size_t i = 0; i < m_distinctColNums.size(); ++i)
    {
        Support::DataRequest& request = io_target.m_requests[i];
        request.GetSqlData()->SetNull(false);
        request.GetSqlData()->SetLength(0);
        io_target.m_isTruncated[i] = m_operand->RetrieveData(m_distinctColNums[i], request);
    }
    TALVO_ASSERT_MSG(m_currRow, "m_currRow");
    io_target.m_rowNumber = m_currRow;
}

bool ETDistinctMove::MoveAndFetchData()
{
    m_selector = !m_selector;
    RowCache& target = Current();
    if (m_currRow && target.m_rowNumber && (*target.m_rowNumber == *m_currRow))
    {
        // The child stands on the row this cache already holds: it was read before the child
        // was moved back onto the previous run's last row.
        if (m_guaranteedNoLOB)
        {
            return true;
        }
        if (!m_operand->Move(NEXT_ROW))
        {
            SE_THROW_LOGIC_ERROR();
        }
        *m_currRow += 1;
        return true;
    }
    if (!m_operand->Move(NEXT_ROW))
    {
        return false;
    }
    m_currRow = m_currRow ? *m_currRow + 1 : 0;
    FetchCurrentRowIntoCache(target);
    return true;
}

void ETDistinctMove::MoveChild(DSI::DSIDirection in_direction)
{
    if (!m_operand->Move(ETMoveRequest(in_direction, 0)))
    {
        SE_THROW_LOGIC_ERROR();
    }
}

bool ETDistinctMove::CachesAreEqual()
{
    if (!m_comparatorDataSet)
    {
        m_comparator.SetData(&m_caches[0].m_values, &m_caches[1].m_values);
        m_comparatorDataSet = true;
    }
    return m_comparator.AreEqual(0, 1);
}

bool ETDistinctMove::DoMove(const ETMoveRequest& in_request)
{
    const DSI::DSIDirection direction = in_request.GetDirection();
    if ((DSI::DSI_DIR_NEXT != direction) && !((DSI::DSI_DIR_RELATIVE == direction) && (1 == in_request.GetOffset())))
    {
        DSI::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    if (!m_hasMore)
    {
        return false;
    }
    m_hasMore = MoveAndFetchData();
    if (!m_hasMore)
    {
        m_selector = !m_selector;
        return false;
    }
    for (bool isFirstRow = true;; isFirstRow = false)
    {
        TALVO_ASSERT_MSG(m_currRow.has_value(), "m_currRow.has_value()");
        if (!isFirstRow && !CachesAreEqual())
        {
            // The row just read starts the next run.
            if (!m_guaranteedNoLOB)
            {
                MoveChild(DSI::DSI_DIR_PRIOR);
                *m_currRow -= 1;
            }
            m_selector = !m_selector;
            return true;
        }
        m_rowListenerCounter = m_rowListenerCounter ? *m_rowListenerCounter + 1 : 0;
        if (nullptr != m_rowListener)
        {
            m_rowListener->OnNewRow();
        }
        m_hasMore = MoveAndFetchData();
        if (!m_hasMore)
        {
            if (!m_guaranteedNoLOB)
            {
                MoveChild(DSI::DSI_DIR_LAST);
            }
            m_selector = !m_selector;
            return true;
        }
    }
}

bool ETDistinctMove::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    size_t position = 0;
    while ((position < m_distinctColNums.size()) && (m_distinctColNums[position] != in_column))
    {
        ++position;
    }
    if (position < m_distinctColNums.size())
    {
        RowCache& cache = Current();
        if (!cache.m_isTruncated[position])
        {
            Support::SqlData* cached = cache.m_values[position];
            Support::SqlData* target = io_request.GetSqlData();
            if (cached->IsNull())
            {
                target->SetNull(true);
                return false;
            }
            const talvo_int64 maxSize = io_request.GetMaxSize();
            TALVO_ASSERT_MSG((DSI::RETRIEVE_ALL_DATA == maxSize) || (maxSize >= 0), "io_dataRequest.GetMaxSize() >= 0");
            const talvo_int64 offset = io_request.GetOffset();
            const talvo_int64 rest = std::max<talvo_int64>(0, static_cast<talvo_int64>(cached->GetLength()) - offset);
            const bool isCut = (DSI::RETRIEVE_ALL_DATA != maxSize) && (rest > maxSize);
            const talvo_int64 copied = isCut ? maxSize : rest;
            target->SetNull(false);
            target->SetLength(static_cast<talvo_uint32>(copied));
            if (0 < copied)
            {
                std::memcpy(target->GetBuffer(),
                            static_cast<const talvo_uint8*>(cached->GetBuffer()) + offset,
                            static_cast<size_t>(copied));
            }
            return isCut;
        }
        TALVO_ASSERT_MSG(!m_guaranteedNoLOB, "!m_guaranteedNoLOB");
    }
    if (in_column >= m_distinctColNums.size())
    {
        TALVO_ASSERT_MSG(m_rowListenerCounter && m_currRow && (m_rowListenerCounter == m_currRow),
                         "m_rowListenerCounter && m_currRow && (m_rowListenerCounter == m_currRow)");
    }
    return m_operand->RetrieveData(in_column, io_request);
}
}
}
