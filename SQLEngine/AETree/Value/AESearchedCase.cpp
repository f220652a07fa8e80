/*
 * Builds a searched CASE from a WHEN list and an optional ELSE and gives it one result type.
 * InitializeMetadata gathers the branch results and lets AEDecideCaseType settle m_typeMetadata
 * and m_colMetadata with the coercion handler. It runs at the end of construction and in
 * SetElseClause, but not on copying or in TakeElseClause. The handler is a plain pointer that
 * copies share, so it must outlive every node that may still decide its type.
 */
#include "SQLEngine/AETree/Value/AESearchedCase.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Value/AECaseMetadata.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedCase::AESearchedCase(Support::AutoPtr<AEValueList> in_whenClauseList,
                               Support::SharedPtr<AEValueExpr> in_elseClause, ICoercionHandler* in_coercionHandler)
    : m_coercionHandler(in_coercionHandler)
{
    TALVO_ASSERT(!in_whenClauseList.IsNull());
    TALVO_ASSERT(in_coercionHandler);
    m_whenClauseList = std::move(in_whenClauseList);
    m_whenClauseList->SetParent(this);
    if (!in_elseClause.IsNull())
    {
        AESetCaseValue(m_elseClause, std::move(in_elseClause), this, "SetElseClause");
    }
    // A constructor that throws does not get its destructor run, and the shared ELSE value may
    // outlive this node, so it is handed over here in case the type decision fails. The entry is
    // null without an ELSE.
    InitializeOrUnlink({m_elseClause.Get()}, [this] { InitializeMetadata(); });
}

AESearchedCase::AESearchedCase(const AESearchedCase& in_other)
    : AEValueExpr(in_other), m_coercionHandler(in_other.m_coercionHandler)
{
    AECloneOperand(in_other.m_whenClauseList, m_whenClauseList, this);
    AECloneOperand(in_other.m_elseClause, m_elseClause, this);
}

AESearchedCase::~AESearchedCase()
{
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_elseClause);
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_whenClauseList);
}

void AESearchedCase::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedCase(this);
}

AESearchedCase* AESearchedCase::Clone() const
{
    return new AESearchedCase(*this);
}

Support::talvo_wstring AESearchedCase::GetLogString() const
{
    return Support::talvo_wstring(L"AESearchedCase");
}

size_t AESearchedCase::GetChildCount() const
{
    // The whole WHEN list is one child: three WHEN clauses and an ELSE give 2, not 4.
    return m_elseClause.IsNull() ? 1 : 2;
}

AENode* AESearchedCase::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AESearchedCase*>(this)->GetChild(in_index));
}

const AENode* AESearchedCase::GetChild(size_t in_index) const
{
    TALVO_ASSERT(in_index < (m_elseClause.IsNull() ? 1u : 2u));
    if (0 == in_index)
    {
        return m_whenClauseList.Get();
    }
    return m_elseClause.Get();
}

void AESearchedCase::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_whenClauseList.Get());
    if (!m_elseClause.IsNull())
    {
        out_dependencies.push_back(m_elseClause.Get());
    }
}

AEValueExpr* AESearchedCase::GetElseClause() const
{
    // The helper returns a reference, so the result is not null; GetChildCount tells whether there
    // is an ELSE.
    return &AEPresentCaseValue(m_elseClause, "GetElseClause");
}

void AESearchedCase::SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause)
{
    // The value goes in first because InitializeMetadata reads m_elseClause.
    AESetCaseValue(m_elseClause, std::move(in_elseClause), this, "SetElseClause");
    InitializeMetadata();
}

Support::SharedPtr<AEValueExpr> AESearchedCase::TakeElseClause()
{
    // The type is not decided again, so the node keeps the one settled with the taken ELSE until
    // SetElseClause runs.
    return AETakeCaseValue(m_elseClause, "TakeElseClause");
}

void AESearchedCase::InitializeMetadata()
{
    const size_t numWhenClauses = m_whenClauseList->GetChildCount();
    // With an ELSE, an empty WHEN list is accepted and the ELSE alone decides the type.
    if (m_elseClause.IsNull())
    {
        // With neither WHEN nor ELSE there is no branch to take a type from.
        TALVO_ASSERT(numWhenClauses > 0);
    }
    // Holds borrowed pointers to the results, in WHEN order with the ELSE last; conditions have no
    // say in the type. CASE WHEN a THEN 1 WHEN b THEN 2.5 ELSE x END yields the entries 1, 2.5 and
    // x.
    std::vector<AEValueExpr*> branches;
    branches.reserve(numWhenClauses + 1);
    for (size_t i = 0; i < numWhenClauses; ++i)
    {
        AEValueExpr* entry = static_cast<AEValueExpr*>(m_whenClauseList->GetChild(i));
        AEValueExpr* thenValue = nullptr;
        if (AE_NT_VX_SEARCHED_WHEN_CLAUSE == entry->GetNodeType())
        {
            thenValue = entry->GetAsSearchedWhenClause()->GetRightOperand();
        }
        // An entry of another kind is its own result; a clause without a THEN value answers
        // its type queries by refusing.
        branches.push_back((nullptr == thenValue) ? entry : thenValue);
    }
    if (!m_elseClause.IsNull())
    {
        branches.push_back(m_elseClause.Get());
    }
    AEDecideCaseType(*m_coercionHandler, branches, m_typeMetadata, m_colMetadata);
}
}
}
