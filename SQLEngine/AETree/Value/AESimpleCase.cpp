#include "SQLEngine/AETree/Value/AESimpleCase.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Boolean/AEPredicateMetadata.h"
#include "SQLEngine/AETree/Value/AECaseMetadata.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/ICoercionHandler.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
using DSI::DSIColumnMetadata;
using Support::AutoPtr;
using Support::SqlTypeMetadata;

namespace
{
    AEValueExpr& PresentWhenValue(const AESimpleWhenClause& in_clause)
    {
        AEValueExpr* value = in_clause.GetLeftOperand();
        if (nullptr == value)
        {
            AE_THROW_INVALID_AET();
        }
        return *value;
    }
}

AESimpleCase::AESimpleCase(Support::SharedPtr<AEValueExpr> in_caseOperand, AutoPtr<AEValueList> in_whenClauseList,
                           Support::SharedPtr<AEValueExpr> in_elseClause, ICoercionHandler* in_coercionHandler)
    : m_coercionHandler(in_coercionHandler)
{
    TALVO_ASSERT(!in_caseOperand.IsNull());
    TALVO_ASSERT(!in_whenClauseList.IsNull());
    TALVO_ASSERT(in_coercionHandler);
    AESetCaseValue(m_caseOperand, std::move(in_caseOperand), this, "SetCaseOperand");
    m_whenClauseList = std::move(in_whenClauseList);
    m_whenClauseList->SetParent(this);
    if (!in_elseClause.IsNull())
    {
        AESetCaseValue(m_elseClause, std::move(in_elseClause), this, "SetElseClause");
    }
    InitializeOrUnlink({m_caseOperand.Get(), m_elseClause.Get()}, [this] { InitializeMetadata(); });
}

AESimpleCase::AESimpleCase(const AESimpleCase& in_other)
    : AEValueExpr(in_other), m_coercionHandler(in_other.m_coercionHandler)
{
    AECloneOperand(in_other.m_caseOperand, m_caseOperand, this);
    AECloneOperand(in_other.m_whenClauseList, m_whenClauseList, this);
    AECloneOperand(in_other.m_elseClause, m_elseClause, this);
    // Each slot exists before its copy is made, so a failed copy leaves nothing unowned.
    m_comparisonMetadata.m_entries.resize(in_other.m_comparisonMetadata.m_entries.size(), nullptr);
    m_comparisonColumnMetadata.m_entries.resize(in_other.m_comparisonColumnMetadata.m_entries.size(), nullptr);
    for (size_t i = 0; i < m_comparisonMetadata.m_entries.size(); ++i)
    {
        const SqlTypeMetadata* type = in_other.m_comparisonMetadata.m_entries[i];
        m_comparisonMetadata.m_entries[i] = (nullptr == type) ? nullptr : type->Clone().Detach();
    }
    for (size_t i = 0; i < m_comparisonColumnMetadata.m_entries.size(); ++i)
    {
        const DSIColumnMetadata* column = in_other.m_comparisonColumnMetadata.m_entries[i];
        m_comparisonColumnMetadata.m_entries[i] = (nullptr == column) ? nullptr : column->Clone().Detach();
    }
    if (!in_other.m_whenClauseMetadata.IsNull())
    {
        m_whenClauseMetadata = in_other.m_whenClauseMetadata->Clone();
    }
    // The copied clauses exist once the outermost copy is complete.
    AEAfterClone([this]() { AttachComparisonsToClauses(); });
}

AESimpleCase::~AESimpleCase()
{
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_elseClause);
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_whenClauseList);
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_caseOperand);
}

void AESimpleCase::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSimpleCase(this);
}

AESimpleCase* AESimpleCase::Clone() const
{
    return new AESimpleCase(*this);
}

Support::talvo_wstring AESimpleCase::GetLogString() const
{
    return Support::talvo_wstring(L"AESimpleCase");
}

size_t AESimpleCase::GetChildCount() const
{
    return m_elseClause.IsNull() ? 2 : 3;
}

AENode* AESimpleCase::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AESimpleCase*>(this)->GetChild(in_index));
}

const AENode* AESimpleCase::GetChild(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return m_caseOperand.Get();
        case 1:
            return m_whenClauseList.Get();
        case 2:
            if (!m_elseClause.IsNull())
            {
                return m_elseClause.Get();
            }
            break;
        default:
            break;
    }
    SE_THROW_INVALID_ARG();
}

void AESimpleCase::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_caseOperand.Get());
    out_dependencies.push_back(m_whenClauseList.Get());
    if (!m_elseClause.IsNull())
    {
        out_dependencies.push_back(m_elseClause.Get());
    }
}

void AESimpleCase::UpdateMetadata(DSIExtDataEngineContext&)
{
    InitializeMetadata();
}

AEValueExpr* AESimpleCase::GetCaseOperand() const
{
    return &AEPresentCaseValue(m_caseOperand, "GetCaseOperand");
}

void AESimpleCase::SetCaseOperand(Support::SharedPtr<AEValueExpr> in_caseOperand)
{
    AESetCaseValue(m_caseOperand, std::move(in_caseOperand), this, "SetCaseOperand");
    InitializeMetadata();
}

Support::SharedPtr<AEValueExpr> AESimpleCase::TakeCaseOperand()
{
    return AETakeCaseValue(m_caseOperand, "TakeCaseOperand");
}

AEValueExpr* AESimpleCase::GetElseClause() const
{
    return &AEPresentCaseValue(m_elseClause, "GetElseClause");
}

void AESimpleCase::SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause)
{
    AESetCaseValue(m_elseClause, std::move(in_elseClause), this, "SetElseClause");
    InitializeMetadata();
}

Support::SharedPtr<AEValueExpr> AESimpleCase::TakeElseClause()
{
    return AETakeCaseValue(m_elseClause, "TakeElseClause");
}

AESimpleWhenClause& AESimpleCase::ClauseAt(size_t in_index) const
{
    return *static_cast<AEValueExpr*>(m_whenClauseList->GetChild(in_index))->GetAsSimpleWhenClause();
}

void AESimpleCase::InitializeMetadata()
{
    const size_t numWhenClauses = m_whenClauseList->GetChildCount();
    TALVO_ASSERT(numWhenClauses > 0);
    // A taken operand is about to be replaced; nothing can be compared with it meanwhile.
    AEValueExpr& operand = *GetCaseOperand();
    ResizeComparisons(numWhenClauses);
    std::vector<AEValueExpr*> branches;
    branches.reserve(numWhenClauses + 1);
    for (size_t i = 0; i < numWhenClauses; ++i)
    {
        AESimpleWhenClause& clause = ClauseAt(i);
        ComputeComparison(i, operand, clause);
        AEValueExpr* thenValue = clause.GetRightOperand();
        branches.push_back((nullptr == thenValue) ? &clause : thenValue);
    }
    if (!m_elseClause.IsNull())
    {
        branches.push_back(m_elseClause.Get());
    }
    AEDecideCaseType(*m_coercionHandler, branches, m_typeMetadata, m_colMetadata);
}

void AESimpleCase::ComputeComparison(size_t in_index, AEValueExpr& in_operand, AESimpleWhenClause& io_clause)
{
    AEValueExpr& value = PresentWhenValue(io_clause);
    AutoPtr<SqlTypeMetadata> type = m_coercionHandler->CoerceComparisonType(in_operand.GetMetadata(), value.GetMetadata());
    if (type.IsNull())
    {
        type = (AE_NT_VX_NULL == value.GetNodeType()) ? in_operand.GetMetadata()->Clone()
                                                       : AEMetadataUtils::CoerceComparisonType(in_operand, value);
    }
    AutoPtr<DSIColumnMetadata> column = in_operand.GetColumnMetadata()->Clone();
    m_coercionHandler->CoerceOtherColumnMetadata(in_operand.GetColumnMetadata(), value.GetColumnMetadata(), column.Get());
    AEMetadataUtils::CoerceColumnMetadata(AEMetadataUtils::COMPARISON_OP, type->GetSqlType(), type->IsUnsigned(),
                                          *in_operand.GetColumnMetadata(), *value.GetColumnMetadata(), *column);
    std::vector<SqlTypeMetadata*>& types = m_comparisonMetadata.m_entries;
    std::vector<DSIColumnMetadata*>& columns = m_comparisonColumnMetadata.m_entries;
    delete types[in_index];
    types[in_index] = type.Detach();
    delete columns[in_index];
    columns[in_index] = column.Detach();
    io_clause.SetComparisonMetadata(*types[in_index]);
}

void AESimpleCase::ResizeComparisons(size_t in_count)
{
    std::vector<SqlTypeMetadata*>& types = m_comparisonMetadata.m_entries;
    std::vector<DSIColumnMetadata*>& columns = m_comparisonColumnMetadata.m_entries;
    while (types.size() > in_count)
    {
        delete types.back();
        types.pop_back();
    }
    while (columns.size() > in_count)
    {
        delete columns.back();
        columns.pop_back();
    }
    types.resize(in_count, nullptr);
    columns.resize(in_count, nullptr);
}

void AESimpleCase::AttachComparisonsToClauses()
{
    const std::vector<SqlTypeMetadata*>& types = m_comparisonMetadata.m_entries;
    const size_t count = std::min(m_whenClauseList->GetChildCount(), types.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (nullptr != types[i])
        {
            ClauseAt(i).SetComparisonMetadata(*types[i]);
        }
    }
}

SqlTypeMetadata* AESimpleCase::GetWhenClauseMetadata() const
{
    if (!m_whenClauseMetadata.IsNull())
    {
        return m_whenClauseMetadata.Get();
    }
    const size_t numWhenClauses = m_whenClauseList->GetChildCount();
    TALVO_ASSERT(numWhenClauses > 0);
    AEValueExpr& first = PresentWhenValue(ClauseAt(0));
    bool allLiterals = AEPredicateMetadata::IsCharacterLiteral(first);
    AutoPtr<SqlTypeMetadata> running = first.GetMetadata()->Clone();
    for (size_t i = 0; i < numWhenClauses; ++i)
    {
        AEValueExpr& value = PresentWhenValue(ClauseAt(i));
        const bool isLiteral = AEPredicateMetadata::IsCharacterLiteral(value);
        AutoPtr<SqlTypeMetadata> next = m_coercionHandler->CoerceComparisonType(value.GetMetadata(), running.Get());
        if (next.IsNull())
        {
            next = AEMetadataUtils::CoerceComparisonType(*value.GetMetadata(), *running, isLiteral, allLiterals);
        }
        running = std::move(next);
        allLiterals = allLiterals && isLiteral;
    }
    m_whenClauseMetadata = std::move(running);
    return m_whenClauseMetadata.Get();
}
}
}
