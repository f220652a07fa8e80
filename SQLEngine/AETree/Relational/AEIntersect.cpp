/*
 * Builds the set-operation node for INTERSECT and answers column questions from result columns
 * worked out over both operands. The constructor computes them once the base class holds the
 * operands, so the count and column lookups that follow just read the stored result.
 */
#include "SQLEngine/AETree/Relational/AEIntersect.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEIntersect::AEIntersect(ICoercionHandler& in_coercionHandler, Support::AutoPtr<AERelationalExpr> in_leftOperand,
                         Support::AutoPtr<AERelationalExpr> in_rightOperand, bool in_isAll)
    : AESetOperation(std::move(in_leftOperand), std::move(in_rightOperand), in_isAll),
      m_resultColumns(AE_LTC_INTERSECT, SE_ERR_INCOMP_INTERSECT_COL_TYPES),
      m_coercionHandler(&in_coercionHandler)
{
    m_resultColumns.Compute(*m_coercionHandler, *this);
}

AEIntersect::AEIntersect(const AEIntersect& in_other)
    : AESetOperation(in_other),
      m_resultColumns(AE_LTC_INTERSECT, SE_ERR_INCOMP_INTERSECT_COL_TYPES),
      m_coercionHandler(in_other.m_coercionHandler)
{
    // A clone computes result columns of its own, because the source's were computed over the
    // source's operands. It uses the same coercion handler, kept by address, so that handler must
    // outlive both nodes.
    m_resultColumns.ComputeAfterClone(*m_coercionHandler, *this);
}

void AEIntersect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitIntersect(this);
}

AEIntersect* AEIntersect::Clone() const
{
    return new AEIntersect(*this);
}

Support::talvo_wstring AEIntersect::GetLogString() const
{
    return Support::talvo_wstring(L"AEIntersect");
}

talvo_uint16 AEIntersect::GetColumnCount() const
{
    return m_resultColumns.GetColumnCount();
}

DSI::IColumn* AEIntersect::GetColumn(talvo_uint16 in_column)
{
    return m_resultColumns.GetColumn(in_column);
}

void AEIntersect::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    AESetOperationColumns::SetDataNeeded(*this, in_column, in_isNeeded);
}
}
}
