#include "SQLEngine/AETree/Relational/AEPivotColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEPivotColumn::AEPivotColumn(Support::SharedPtr<AEValueList> in_values, const Support::talvo_wstring& in_name)
    : AEUnaryExprT(std::move(in_values)), m_name(in_name)
{
}

AEPivotColumn::AEPivotColumn(const AEPivotColumn& in_other)
    : AEUnaryExprT(in_other), Support::UnsafeSharedObject(), m_name(in_other.m_name)
{
}

void AEPivotColumn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivotColumn(this);
}

AEPivotColumn* AEPivotColumn::Clone() const
{
    return new AEPivotColumn(*this);
}

Support::talvo_wstring AEPivotColumn::GetLogString() const
{
    return Support::talvo_wstring(L"AEPivotColumn");
}

bool AEPivotColumn::IsEqual(const AENode* in_another) const
{
    return AENode::IsEqual(in_another) && (m_name == static_cast<const AEPivotColumn*>(in_another)->m_name);
}

void AEPivotColumnList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitPivotColumnList(this);
}

AEPivotColumnList* AEPivotColumnList::Clone() const
{
    return new AEPivotColumnList(*this);
}

Support::talvo_wstring AEPivotColumnList::GetLogString() const
{
    return Support::talvo_wstring(L"AEPivotColumnList");
}
}
}
