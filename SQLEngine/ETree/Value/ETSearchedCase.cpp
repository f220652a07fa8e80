#include "SQLEngine/ETree/Value/ETSearchedCase.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETSearchedWhenClause::ETSearchedWhenClause(Support::AutoPtr<ETBooleanExpr> in_condition,
                                           Support::SharedPtr<ETValueExpr> in_result)
    : ETWhenClauseT(std::move(in_condition), std::move(in_result))
{
}

void ETSearchedWhenClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedWhenClause(this);
}

Support::talvo_wstring ETSearchedWhenClause::GetLogString() const
{
    return Support::talvo_wstring(L"ETSearchedWhenClause");
}

bool ETSearchedWhenClause::EvaluateCondition()
{
    return ET_TRUE == m_first->Evaluate();
}

ETSearchedCase::ETSearchedCase(Support::AutoPtr<ETValueList> in_whenClauses, Support::SharedPtr<ETValueExpr> in_elseResult)
    : m_elseResult(in_elseResult.IsNull() ? Support::SharedPtr<ETValueExpr>(new ETNull()) : std::move(in_elseResult)),
      m_whenClauses(std::move(in_whenClauses))
{
    if (m_whenClauses.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    for (size_t i = 0; i < m_whenClauses->GetChildCount(); ++i)
    {
        ETSearchedWhenClause* clause = dynamic_cast<ETSearchedWhenClause*>(m_whenClauses->GetValue(i));
        if (nullptr == clause)
        {
            SE_THROW_INVALID_ARG();
        }
        m_clauses.push_back(clause);
    }
}

ETSearchedCase::~ETSearchedCase() {}

void ETSearchedCase::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedCase(this);
}

Support::talvo_wstring ETSearchedCase::GetLogString() const
{
    return Support::talvo_wstring(L"ETSearchedCase");
}

ETNode* ETSearchedCase::GetChild(size_t in_index)
{
    switch (in_index)
    {
        case 0:
            return m_whenClauses.Get();
        case 1:
            return m_elseResult.Get();
        default:
            SE_THROW_INVALID_OPR("GetChild");
    }
}

void ETSearchedCase::Open()
{
    m_whenClauses->Open();
    m_elseResult->Open();
}

void ETSearchedCase::Close()
{
    m_whenClauses->Close();
    m_elseResult->Close();
}

bool ETSearchedCase::IsOpen()
{
    return m_whenClauses->IsOpen() && m_elseResult->IsOpen();
}

void ETSearchedCase::Reset()
{
    m_whenClauses->Reset();
    m_elseResult->Reset();
}

ETValueExpr& ETSearchedCase::Choose()
{
    for (ETSearchedWhenClause* clause : m_clauses)
    {
        if (clause->EvaluateCondition())
        {
            return *clause;
        }
    }
    return *m_elseResult;
}

bool ETSearchedCase::RetrieveData(Support::DataRequest& io_request)
{
    return Choose().RetrieveData(io_request);
}

bool ETSearchedCase::MarkCell()
{
    return Choose().MarkCell();
}
}
}
