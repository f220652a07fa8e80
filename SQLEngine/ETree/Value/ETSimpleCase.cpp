#include "SQLEngine/ETree/Value/ETSimpleCase.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/ETMetadataEquality.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Value/ETCachedValueExpr.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
ETSimpleWhenClause::ETSimpleWhenClause(Support::SharedPtr<ETValueExpr> in_whenOperand, Support::SharedPtr<ETValueExpr> in_result)
    : ETWhenClauseT(std::move(in_whenOperand), std::move(in_result))
{
}

void ETSimpleWhenClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSimpleWhenClause(this);
}

Support::talvo_wstring ETSimpleWhenClause::GetLogString() const
{
    return Support::talvo_wstring(L"ETSimpleWhenClause");
}

ETSimpleCase::ETSimpleCase(Support::SharedPtr<ETValueExpr> in_caseOperand, Support::AutoPtr<ETValueList> in_whenClauses,
                           Support::SharedPtr<ETValueExpr> in_elseResult, const ETSimpleCaseContext& in_context,
                           const Support::SqlTypeMetadata& in_caseOperandMeta,
                           const std::vector<Support::SqlTypeMetadata*>& in_comparisonMeta,
                           const std::vector<DSI::DSIColumnMetadata*>& in_comparisonColumnMeta)
    : m_cache(nullptr),
      m_elseResult(in_elseResult.IsNull() ? Support::SharedPtr<ETValueExpr>(new ETNull()) : std::move(in_elseResult)),
      m_whenClauses(std::move(in_whenClauses))
{
    if (in_caseOperand.IsNull() || m_whenClauses.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_cache = new ETCachedValueExpr(std::move(in_caseOperand));
    m_cachedOperand = Support::SharedPtr<ETValueExpr>(m_cache);
    const Support::SharedPtr<ETValueExpr> operandRead(new ETCachedValueRead(*m_cache));
    const talvo_uint16 count =
        Support::talvo_number_cast<talvo_uint16>(m_whenClauses->GetChildCount(), "ETSimpleCase", __FILE__, __LINE__);
    if ((in_comparisonMeta.size() != count) || (in_comparisonColumnMeta.size() != count))
    {
        SE_THROW_INVALID_ARG();
    }
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        ETSimpleWhenClause* clause = dynamic_cast<ETSimpleWhenClause*>(m_whenClauses->GetValue(i));
        if ((nullptr == clause) || (nullptr == in_comparisonMeta[i]) || (nullptr == in_comparisonColumnMeta[i]))
        {
            SE_THROW_INVALID_ARG();
        }
        m_clauses.push_back(clause);
        const Support::SqlTypeMetadata& comparisonType = *in_comparisonMeta[i];
        Support::SharedPtr<ETValueExpr> whenOperand = clause->GetWhenOperand();
        Support::SharedPtr<ETValueExpr> left = operandRead;
        if (!ETIsMetadataEqual(in_caseOperandMeta, comparisonType, false))
        {
            left = ETConvertFactory::MakeNewConvertNode(comparisonType, left, in_caseOperandMeta, in_context.m_warningListener,
                                                        in_context.m_connection);
        }
        m_conditions.push_back(ETComparisonFactory::MakeNewComparison(SE_COMP_EQ, comparisonType, *in_comparisonColumnMeta[i],
                                                                      left, whenOperand, in_context.m_functorFactory,
                                                                      in_context.m_isEmptyStringNull));
    }
}

ETSimpleCase::~ETSimpleCase() {}

void ETSimpleCase::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSimpleCase(this);
}

Support::talvo_wstring ETSimpleCase::GetLogString() const
{
    return Support::talvo_wstring(L"ETSimpleCase");
}

ETNode* ETSimpleCase::GetChild(size_t in_index)
{
    TALVO_ASSERT_MSG(2 > in_index, "2 > in_index");
    return (0 == in_index) ? static_cast<ETNode*>(m_whenClauses.Get()) : m_elseResult.Get();
}

void ETSimpleCase::Open()
{
    m_cachedOperand->Open();
    m_whenClauses->Open();
    m_elseResult->Open();
    for (Support::AutoPtr<ETBooleanExpr>& condition : m_conditions)
    {
        condition->Open();
    }
}

void ETSimpleCase::Close()
{
    m_cachedOperand->Close();
    m_whenClauses->Close();
    m_elseResult->Close();
    for (Support::AutoPtr<ETBooleanExpr>& condition : m_conditions)
    {
        condition->Close();
    }
}

bool ETSimpleCase::IsOpen()
{
    for (size_t i = 0; i < m_clauses.size(); ++i)
    {
        if (!m_clauses[i]->IsOpen() || !m_conditions[i]->IsOpen())
        {
            return false;
        }
    }
    return m_cachedOperand->IsOpen() && m_elseResult->IsOpen();
}

void ETSimpleCase::Reset()
{
    m_cachedOperand->Reset();
    m_whenClauses->Reset();
    m_elseResult->Reset();
    for (Support::AutoPtr<ETBooleanExpr>& condition : m_conditions)
    {
        condition->Reset();
    }
}

ETValueExpr& ETSimpleCase::Choose()
{
    for (size_t i = 0; i < m_clauses.size(); ++i)
    {
        if (ET_TRUE == m_conditions[i]->Evaluate())
        {
            return *m_clauses[i];
        }
    }
    return *m_elseResult;
}

template <typename CallT>
bool ETSimpleCase::WithChosen(CallT in_call)
{
    // The operand is read once for all the conditions of one evaluation, and anew for the next.
    struct ClearOnExit
    {
        ETCachedValueExpr& m_cache;
        ~ClearOnExit() { m_cache.ClearCache(); }
    } clear{*m_cache};
    return in_call(Choose());
}

bool ETSimpleCase::RetrieveData(Support::DataRequest& io_request)
{
    return WithChosen([&](ETValueExpr& in_chosen) { return in_chosen.RetrieveData(io_request); });
}

bool ETSimpleCase::MarkCell()
{
    return WithChosen([](ETValueExpr& in_chosen) { return in_chosen.MarkCell(); });
}
}
}
