#include "SQLEngine/ETree/Value/ETValueSubQuery.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETValueSubQuery::ETValueSubQuery(Support::AutoPtr<ETRelationalExpr> in_subquery,
                                 const Support::SqlTypeMetadata& in_type, bool in_isCorrelated,
                                 MemScopeManager* in_scopeManager)
    : ETUnaryExprT(std::move(in_subquery)),
      m_result(in_type, true),
      m_scopeManager(in_scopeManager),
      m_isCorrelated(in_isCorrelated),
      m_isOpen(false),
      m_hasResult(false)
{
    m_result.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    if (m_isCorrelated)
    {
        TALVO_ASSERT(m_scopeManager);
        m_operand->SetCanReopenAfterClose();
    }
}

void ETValueSubQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitValueSubQuery(this);
}

Support::talvo_wstring ETValueSubQuery::GetLogString() const
{
    return Support::talvo_wstring(L"ETValueSubQuery");
}

void ETValueSubQuery::Open()
{
    TALVO_ASSERT_MSG(!m_isOpen, "!m_isOpen");
    if (m_isCorrelated)
    {
        m_scopeManager->Allocate();
    }
    m_hasResult = false;
    m_isOpen = true;
}

void ETValueSubQuery::Close()
{
    if (!m_isOpen)
    {
        return;
    }
    // The subquery is closed after each run; a close again is harmless only while open.
    if (!m_isCorrelated && m_operand->IsOpen())
    {
        m_operand->Close();
    }
    m_isOpen = false;
}

void ETValueSubQuery::Reset()
{
    TALVO_ASSERT_MSG(m_isOpen, "m_isOpen");
}

bool ETValueSubQuery::RetrieveData(Support::DataRequest& io_request)
{
    TALVO_ASSERT_MSG(m_isOpen, "m_isOpen");
    if (m_isCorrelated)
    {
        return FetchValueFromCorrelatedSubquery(io_request);
    }
    if (!m_hasResult)
    {
        FetchValueFromUncorrelatedSubquery();
        m_hasResult = true;
    }
    return SatisfyWith(io_request, *m_result.GetSqlData());
}

void ETValueSubQuery::FetchValueFromUncorrelatedSubquery()
{
    const bool hasMoreData = Fetch(m_result);
    TALVO_ASSERT_MSG(!hasMoreData, "!hasMoreData");
}

bool ETValueSubQuery::FetchValueFromCorrelatedSubquery(Support::DataRequest& io_request)
{
    return Fetch(io_request);
}

bool ETValueSubQuery::Fetch(Support::DataRequest& io_target)
{
    const ETMoveRequest next(DSI::DSI_DIR_NEXT, 1);
    m_operand->Open(ETRelationalExpr::Context());
    bool hasMoreData = false;
    try
    {
        if (m_operand->Move(next))
        {
            io_target.GetSqlData()->SetNull(false);
            hasMoreData = m_operand->RetrieveData(0, io_target);
            if (m_operand->Move(next))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_SUBQUERY)));
            }
        }
        else
        {
            io_target.GetSqlData()->SetNull(true);
        }
    }
    catch (...)
    {
        m_operand->Close();
        throw;
    }
    m_operand->Close();
    return hasMoreData;
}
}
}
