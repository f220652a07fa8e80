#include "SQLEngine/AETree/Relational/AEUnion.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEUnion::AEUnion(ICoercionHandler* in_coercionHandler, Support::AutoPtr<AERelationalExpr> in_leftOperand,
                 Support::AutoPtr<AERelationalExpr> in_rightOperand, bool in_isAll)
    : AESetOperation(std::move(in_leftOperand), std::move(in_rightOperand), in_isAll),
      m_resultColumns(AE_LTC_UNION, SE_ERR_INCOMP_UNION_COL_TYPES),
      m_coercionHandler(in_coercionHandler)
{
    TALVO_ASSERT(m_coercionHandler);
    m_resultColumns.Compute(*m_coercionHandler, *this);
}

AEUnion::AEUnion(const AEUnion& in_other)
    : AESetOperation(in_other),
      m_resultColumns(AE_LTC_UNION, SE_ERR_INCOMP_UNION_COL_TYPES),
      m_coercionHandler(in_other.m_coercionHandler)
{
    m_resultColumns.ComputeAfterClone(*m_coercionHandler, *this);
}

void AEUnion::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnion(this);
}

AEUnion* AEUnion::Clone() const
{
    return new AEUnion(*this);
}

Support::talvo_wstring AEUnion::GetLogString() const
{
    return Support::talvo_wstring(L"AEUnion");
}

talvo_uint16 AEUnion::GetColumnCount() const
{
    return m_resultColumns.GetColumnCount();
}

DSI::IColumn* AEUnion::GetColumn(talvo_uint16 in_column)
{
    return m_resultColumns.GetColumn(in_column);
}

void AEUnion::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    AESetOperationColumns::SetDataNeeded(*this, in_column, in_isNeeded);
}
}
}
