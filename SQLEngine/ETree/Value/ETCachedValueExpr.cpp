/*
 * Serves reads of its operand from one kept piece of the value. RetrieveData asks
 * IsServedFromCache whether the piece covers the request; if not, it refills m_data from the
 * operand with the request's own offset and size. Both ways then copy out of the piece, shifted by
 * the request's distance from m_lastRetrievedOffset. A change of row goes unnoticed here, so Reset
 * or ClearCache must come before the next row's first read.
 */
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
ETCachedValueExpr::ETCachedValueExpr(Support::SharedPtr<ETValueExpr> in_operand)
    : ETUnaryExprT(std::move(in_operand)), m_isCached(false), m_hasMoreData(false), m_lastRetrievedOffset(0)
{
}

void ETCachedValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    m_operand->AcceptVisitor(in_visitor);
}

Support::talvo_wstring ETCachedValueExpr::GetLogString() const
{
    return Support::talvo_wstring(L"ETCachedValueExpr");
}

void ETCachedValueExpr::Reset()
{
    m_isCached = false;
    m_operand->Reset();
}

bool ETCachedValueExpr::IsServedFromCache(const Support::DataRequest& in_request) const
{
    if (!m_isCached || (in_request.GetOffset() < m_lastRetrievedOffset))
    {
        return false;
    }
    if (!m_hasMoreData)
    {
        return true;  // the cached piece is the rest of the value
    }
    const talvo_int64 maxSize = in_request.GetMaxSize();
    const talvo_int64 cachedEnd = m_lastRetrievedOffset + m_data->GetSqlData()->GetLength();
    // With a piece of 100 bytes from offset 0 and more to come, a request at 40 for 60 bytes is
    // served (100 - 40 >= 60), while one for 61 refills from 40.
    return (DSI::RETRIEVE_ALL_DATA != maxSize) && (cachedEnd - in_request.GetOffset() >= maxSize);
}

bool ETCachedValueExpr::RetrieveData(Support::DataRequest& io_request)
{
    if (!IsServedFromCache(io_request))
    {
        m_data.emplace(*io_request.GetSqlData()->GetMetadata(), true);
        Support::SqlData* cached = m_data->GetSqlData();
        cached->SetNull(false);
        cached->SetLength(0);
        m_data->SetOffset(io_request.GetOffset());
        m_data->SetMaxSize(io_request.GetMaxSize());
        m_hasMoreData = m_operand->RetrieveData(*m_data);
        m_lastRetrievedOffset = io_request.GetOffset();
        m_isCached = true;
    }
    Support::SqlData* cached = m_data->GetSqlData();
    Support::SqlData* target = io_request.GetSqlData();
    if (cached->IsNull())
    {
        target->SetNull(true);
        return false;
    }
    const talvo_int64 skipped = io_request.GetOffset() - m_lastRetrievedOffset;
    const talvo_int64 cachedLength = cached->GetLength();
    TALVO_ASSERT(skipped <= cachedLength);
    talvo_int64 copySize = cachedLength - skipped;
    bool isCut = false;
    if ((DSI::RETRIEVE_ALL_DATA != io_request.GetMaxSize()) && (io_request.GetMaxSize() < copySize))
    {
        copySize = io_request.GetMaxSize();
        isCut = true;
    }
    target->SetLength(static_cast<talvo_uint32>(copySize));
    std::memcpy(target->GetBuffer(), static_cast<const talvo_uint8*>(cached->GetBuffer()) + skipped,
                static_cast<size_t>(copySize));
    // More is left when the operand has more or when this copy stopped short of the piece's end.
    return m_hasMoreData || isCut;
}
}
}
