/*
 * Implements the set difference node. The result columns are computed from the operands as the
 * last step of both constructors, and column count and lookup then read only m_resultColumns.
 * Needed flags bypass it and go to the operands.
 */
#include "SQLEngine/AETree/Relational/AEExcept.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEExcept::AEExcept(ICoercionHandler* in_coercionHandler, Support::AutoPtr<AERelationalExpr> in_leftOperand,
                   Support::AutoPtr<AERelationalExpr> in_rightOperand, bool in_isAll)
    : AESetOperation(std::move(in_leftOperand), std::move(in_rightOperand), in_isAll),
      m_resultColumns(AE_LTC_EXCEPT, SE_ERR_INCOMP_EXCEPT_COL_TYPES),
      m_coercionHandler(in_coercionHandler)
{
    TALVO_ASSERT(m_coercionHandler);
    // Computed in the body because m_coercionHandler is declared after m_resultColumns and so is
    // not yet set when that member is initialised.
    m_resultColumns.Compute(*m_coercionHandler, *this);
}

// The copy computes columns over its own operands but keeps the same handler pointer, so the
// handler must outlive every clone.
AEExcept::AEExcept(const AEExcept& in_other)
    : AESetOperation(in_other),
      m_resultColumns(AE_LTC_EXCEPT, SE_ERR_INCOMP_EXCEPT_COL_TYPES),
      m_coercionHandler(in_other.m_coercionHandler)
{
    m_resultColumns.ComputeAfterClone(*m_coercionHandler, *this);
}

void AEExcept::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitExcept(this);
}

AEExcept* AEExcept::Clone() const
{
    return new AEExcept(*this);
}

Support::talvo_wstring AEExcept::GetLogString() const
{
    return Support::talvo_wstring(L"AEExcept");
}

talvo_uint16 AEExcept::GetColumnCount() const
{
    return m_resultColumns.GetColumnCount();
}

DSI::IColumn* AEExcept::GetColumn(talvo_uint16 in_column)
{
    return m_resultColumns.GetColumn(in_column);
}

void AEExcept::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    AESetOperationColumns::SetDataNeeded(*this, in_column, in_isNeeded);
}
}
}
