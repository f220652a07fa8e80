/*
 * Implements the tree node for one IN item of a PIVOT, a value list with an optional alias, and
 * the node for the list of these items; a NULL m_name means no alias throughout.
 */
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AEPivotColumn::AEPivotColumn(Support::SharedPtr<AEValueList> in_values) : AEUnaryExprT(std::move(in_values)) {}

AEPivotColumn::AEPivotColumn(Support::SharedPtr<AEValueList> in_values, const Support::talvo_wstring& in_name)
    : AEUnaryExprT(std::move(in_values))
{
    // NULL is filtered out here because SetName refuses it; an empty but non-NULL name still goes
    // through and throws.
    if (!in_name.IsNull())
    {
        SetName(in_name);
    }
}

void AEPivotColumn::SetName(const Support::talvo_wstring& in_name)
{
    if (in_name.IsNull() || (0 == in_name.GetLength()))
    {
        SE_THROW_INVALID_ARG();
    }
    m_name = in_name;
}

// UnsafeSharedObject is default-built, so the copy does not take over the sharing state of
// in_other.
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
    if (m_name.IsNull())
    {
        return Support::talvo_wstring(L"AEPivotColumn");
    }
    Support::talvo_wstring text(L"AEPivotColumn: ");
    text += m_name;
    return text;
}

bool AEPivotColumn::IsEqual(const AENode* in_another) const
{
    // The base comparison comes first: the cast is reached only for a node it has accepted.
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
