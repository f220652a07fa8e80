#include "SQLEngine/ETree/Boolean/ETComparison.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETComparison::ETComparison(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                           Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right,
                           Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor)
    : ETBinaryExprT(std::move(in_left), std::move(in_right)),
      m_leftData(in_metadata, true),
      m_rightData(in_metadata, true),
      m_compType(in_compType),
      m_functor(std::move(in_functor))
{
    m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETComparison::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitComparison(this);
}

Support::talvo_wstring ETComparison::GetLogString() const
{
    return Support::talvo_wstring(L"ETComparison: ") + SEGetStringForComparisonType(m_compType);
}

void ETComparison::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
}

bool ETComparison::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETComparison::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETComparison::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

ETBoolean ETComparison::Evaluate()
{
    TALVO_ASSERT(!m_functor.IsNull());
    ResetCache();
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->RetrieveData(m_rightData);
    return m_functor->Evaluate();
}

void ETComparison::ResetCache()
{
    m_leftData.GetSqlData()->SetNull(false);
    m_leftData.GetSqlData()->SetLength(0);
    m_rightData.GetSqlData()->SetNull(false);
    m_rightData.GetSqlData()->SetLength(0);
}
}
}
