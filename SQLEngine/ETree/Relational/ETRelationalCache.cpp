#include "SQLEngine/ETree/Relational/ETRelationalCache.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTable.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Small blocks, few wanted: a cached operand is usually a subquery's few rows.
    constexpr talvo_size_t OPERAND_CACHE_BLOCK_SIZE = 16384;
    constexpr talvo_uint32 OPERAND_CACHE_WANTED_BLOCKS = 4;
    constexpr talvo_size_t OPERAND_CACHE_MINIMUM_BLOCKS = 1;

    DSI::IColumns& CheckedColumns(const Support::AutoPtr<DSI::IColumns>& in_columns)
    {
        if (in_columns.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return *in_columns;
    }
}

ETRelationalCache::ETRelationalCache(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<DSI::IColumns> in_columns,
                                     const DSIExtExecutorContext& in_context, bool in_compress,
                                     bool in_readsCancelOnMove)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      m_columns(std::move(in_columns)),
      m_context(in_context),
      m_isCursorOpened(false),
      m_isRewindPending(true),
      m_readsCancelOnMove(in_readsCancelOnMove)
{
    m_cache = ETRelationalRetriever::CreateTable(*in_context.GetConnection(), in_context, CheckedColumns(m_columns),
                                                 *m_operand, in_compress, OPERAND_CACHE_BLOCK_SIZE, OPERAND_CACHE_WANTED_BLOCKS,
                                                 OPERAND_CACHE_MINIMUM_BLOCKS, true);
}

ETRelationalCache::~ETRelationalCache() {}

void ETRelationalCache::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitRelationalCache(this);
}

Support::talvo_wstring ETRelationalCache::GetLogString() const
{
    return Support::talvo_wstring(L"ETRelationalCache");
}

void ETRelationalCache::Open(const Context& in_context)
{
    TALVO_ASSERT(!m_isCursorOpened);
    m_operand->Open(Context(DSI::DSI_FORWARD_ONLY));
    try
    {
        ETRelationalRetriever::RetrieveAll(*m_columns, *m_operand, *m_cache, m_context);
        m_operand->Reset();
        m_cache->SetCursorType(in_context.GetCursorType());
    }
    catch (...)
    {
        m_operand->Close();
        throw;
    }
    m_isCursorOpened = true;
    m_isRewindPending = true;
}

void ETRelationalCache::Close()
{
    if (!m_isCursorOpened)
    {
        return;
    }
    m_cache->CloseCursor();
    m_operand->Close();
    m_isCursorOpened = false;
    m_isRewindPending = true;
}

void ETRelationalCache::Reset()
{
    TALVO_ASSERT(m_isCursorOpened);
    m_isRewindPending = true;
}

DSI::IColumn* ETRelationalCache::GetColumn(talvo_uint16 in_column)
{
    return m_columns->GetColumn(in_column);
}

talvo_uint16 ETRelationalCache::GetColumnCount()
{
    return m_columns->GetColumnCount();
}

bool ETRelationalCache::GetRowCount(talvo_uint64& out_rowCount)
{
    if (m_cache.IsNull())
    {
        return false;
    }
    out_rowCount = m_cache->Size();
    return true;
}

bool ETRelationalCache::DoMove(const ETMoveRequest& in_request)
{
    if (m_readsCancelOnMove)
    {
        CheckAndThrowIfCanceled(m_context.IsCanceled());
    }
    if (m_cache.IsNull())
    {
        SE_THROW_INVALID_OPR("DoMove");
    }
    if (m_isRewindPending)
    {
        m_isRewindPending = false;
        return m_cache->Move(DSI::DSI_DIR_FIRST, in_request.GetOffset());
    }
    return m_cache->Move(in_request.GetDirection(), in_request.GetOffset());
}

bool ETRelationalCache::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (m_cache.IsNull())
    {
        SE_THROW_INVALID_OPR("RetrieveData");
    }
    return m_cache->RetrieveData(in_column, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}
}
}
