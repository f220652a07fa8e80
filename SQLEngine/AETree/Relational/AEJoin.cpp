/*
 * Implements the join node that carries a condition: it holds a boolean expression next to the two
 * operands of its base class and exposes all three as children. Column counts, column access, name
 * search and data-needed marks are handed to AEJoinColumns, which walks nested joins. A join may
 * be built without a condition and given one through SetJoinCond; cloning and ValidateNode then
 * rely on it being present.
 */
#include "SQLEngine/AETree/Relational/AEJoin.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AEJoinColumns.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Indexed by the enumerator's value, so the order here must follow the enumeration. IsJoinType
    // has to pass before a lookup, or a stray value would read outside the array.
    const wchar_t* const JOIN_TYPE_NAMES[] = {L"AE_INNER_JOIN", L"AE_LEFT_OUTER_JOIN", L"AE_RIGHT_OUTER_JOIN",
                                              L"AE_FULL_OUTER_JOIN"};

    bool IsJoinType(AEJoinType in_joinType)
    {
        return (AE_INNER_JOIN <= in_joinType) && (in_joinType <= AE_FULL_OUTER_JOIN);
    }
}

Support::talvo_wstring GetJoinTypeLogString(AEJoinType in_joinType)
{
    if (!IsJoinType(in_joinType))
    {
        SE_THROW_INVALID_ARG();
    }
    return Support::talvo_wstring(JOIN_TYPE_NAMES[in_joinType]);
}

// The base class takes the operands before m_columns is initialized, which matters because
// counting the columns reads both operands through *this.
AEJoin::AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_leftOperand,
               Support::AutoPtr<AERelationalExpr> in_rightOperand)
    : AEBinaryRelationalExpr(std::move(in_leftOperand), std::move(in_rightOperand)),
      m_joinType(in_joinType),
      m_columns(*this)
{
    if (!IsJoinType(in_joinType))
    {
        SE_THROW_INVALID_ARG();
    }
}

AEJoin::AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_leftOperand,
               Support::AutoPtr<AERelationalExpr> in_rightOperand, Support::AutoPtr<AEBooleanExpr> in_joinCond)
    : AEJoin(in_joinType, std::move(in_leftOperand), std::move(in_rightOperand))
{
    // The delegated constructor has finished by now, so if a null condition makes this throw, the
    // destructor still runs and the operands are released.
    SetJoinCond(std::move(in_joinCond));
}

// The column count is copied with m_columns, not recounted, so nothing here has to ask the new
// operands for their columns.
AEJoin::AEJoin(const AEJoin& in_other)
    : AEBinaryRelationalExpr(in_other), m_joinType(in_other.m_joinType), m_columns(in_other.m_columns)
{
    TALVO_ASSERT(!in_other.m_joinCond.IsNull());
    AECloneOperand(in_other.m_joinCond, m_joinCond, this);
}

AEJoin::~AEJoin()
{
    AEOperandOwnership<Support::AutoPtr<AEBooleanExpr>>::Dispose(m_joinCond);
}

void AEJoin::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitJoin(this);
}

AEJoin* AEJoin::Clone() const
{
    return new AEJoin(*this);
}

Support::talvo_wstring AEJoin::GetLogString() const
{
    Support::talvo_wstring text(L"AEJoin: ");
    text += GetJoinTypeLogString(m_joinType);
    return text;
}

size_t AEJoin::GetChildCount() const
{
    return 3;
}

AENode* AEJoin::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEJoin::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AEJoin::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetLeftOperand();
        case 1:
            return GetRightOperand();
        case 2:
            return m_joinCond.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

talvo_uint16 AEJoin::GetColumnCount() const
{
    return m_columns.GetColumnCount(*this);
}

DSI::IColumn* AEJoin::GetColumn(talvo_uint16 in_column)
{
    return m_columns.GetColumn(*this, in_column);
}

void AEJoin::EvaluateUseCaching()
{
    AERelationalExpr* cached = (AE_RIGHT_OUTER_JOIN == m_joinType) ? GetLeftOperand() : GetRightOperand();
    if (nullptr == cached)
    {
        AE_THROW_INVALID_AET();
    }
    cached->SetCanUseCache(true);
}

bool AEJoin::FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive,
                         AEColumnInfo& out_info)
{
    return AEJoinColumns::FindQColumn(*this, in_name, in_unquotedCaseSensitive, in_quotedCaseSensitive, out_info);
}

void AEJoin::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    AEJoinColumns::SetDataNeeded(*this, in_column, in_isNeeded);
}

void AEJoin::SetJoinCond(Support::AutoPtr<AEBooleanExpr> in_joinCond)
{
    if (in_joinCond.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // A condition is not replaced silently: TakeJoinCond has to empty the slot first.
    if (!m_joinCond.IsNull())
    {
        SE_THROW_INVALID_OPR("SetJoinCond");
    }
    m_joinCond = std::move(in_joinCond);
    m_joinCond->SetParent(this);
}

Support::AutoPtr<AEBooleanExpr> AEJoin::TakeJoinCond()
{
    if (m_joinCond.IsNull())
    {
        SE_THROW_INVALID_OPR("TakeJoinCond");
    }
    // Cleared before the hand-over, so the condition keeps no pointer to a join that may be
    // destroyed before it.
    m_joinCond->SetParent(nullptr);
    return Support::AutoPtr<AEBooleanExpr>(m_joinCond.Detach());
}

bool AEJoin::IsEqual(const AENode* in_another) const
{
    // The node type is compared first; only when it agrees is the cast to AEJoin valid.
    return AENode::IsEqual(in_another) && (m_joinType == static_cast<const AEJoin*>(in_another)->m_joinType);
}

void AEJoin::ValidateNode()
{
    if ((nullptr == GetLeftOperand()) || (nullptr == GetRightOperand()) || m_joinCond.IsNull())
    {
        AE_THROW_INVALID_AET();
    }
}
}
}
