/*
 * Holds the two child lists of one unpivot group and gives the group, and the list of groups,
 * their visitor, clone and log-text hooks. A group keeps its lists in shared pointers and makes
 * itself their parent when it is built. The column list is required, so the presence of aliases
 * alone decides the child count, which in turn bounds child lookup.
 */
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::SharedPtr;

AEUnpivotGroupDefinition::AEUnpivotGroupDefinition(SharedPtr<AEValueList> in_columns, SharedPtr<AEValueList> in_aliases)
    : m_columns(std::move(in_columns)), m_aliases(std::move(in_aliases))
{
    if (nullptr == m_columns.Get())
    {
        SE_THROW_INVALID_ARG();
    }
    m_columns->SetParent(this);
    if (nullptr != m_aliases.Get())
    {
        m_aliases->SetParent(this);
    }
}

// Detach makes each AutoPtr give up its list, so the new SharedPtr is the owner. The null check
// and the parent links are left to the constructor delegated to.
AEUnpivotGroupDefinition::AEUnpivotGroupDefinition(Support::AutoPtr<AEValueList> in_columns,
                                                   Support::AutoPtr<AEValueList> in_aliases)
    : AEUnpivotGroupDefinition(SharedPtr<AEValueList>(in_columns.Detach()), SharedPtr<AEValueList>(in_aliases.Detach()))
{
}

AEUnpivotGroupDefinition::AEUnpivotGroupDefinition(const AEUnpivotGroupDefinition& in_other)
    : AENode(in_other), Support::UnsafeSharedObject()
{
    // This group is passed along so that the cloned lists hang under it and not under in_other.
    AECloneOperand(in_other.m_columns, m_columns, this);
    AECloneOperand(in_other.m_aliases, m_aliases, this);
}

AEUnpivotGroupDefinition::~AEUnpivotGroupDefinition()
{
    AEOperandOwnership<SharedPtr<AEValueList>>::Dispose(m_aliases);
    AEOperandOwnership<SharedPtr<AEValueList>>::Dispose(m_columns);
}

void AEUnpivotGroupDefinition::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivotGroupDefinition(this);
}

AEUnpivotGroupDefinition* AEUnpivotGroupDefinition::Clone() const
{
    return new AEUnpivotGroupDefinition(*this);
}

Support::talvo_wstring AEUnpivotGroupDefinition::GetLogString() const
{
    return Support::talvo_wstring(L"AEUnpivotGroupDefinition");
}

size_t AEUnpivotGroupDefinition::GetChildCount() const
{
    return HasAlias() ? 2 : 1;
}

const AENode* AEUnpivotGroupDefinition::GetChild(size_t in_index) const
{
    // The bound also keeps a null from being returned: without aliases the count is 1, so index 1
    // throws here and m_aliases is not reached.
    if (in_index >= GetChildCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return (0 == in_index) ? m_columns.Get() : m_aliases.Get();
}

AENode* AEUnpivotGroupDefinition::GetChild(size_t in_index)
{
    // The cast to const selects the const overload; without it this method would call itself
    // without end.
    return const_cast<AENode*>(static_cast<const AEUnpivotGroupDefinition*>(this)->GetChild(in_index));
}

void AEUnpivotGroupDefinition::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    // Appends only: what the caller already has in the vector stays, and the columns go before the
    // aliases.
    out_dependencies.push_back(m_columns.Get());
    if (nullptr != m_aliases.Get())
    {
        out_dependencies.push_back(m_aliases.Get());
    }
}

void AEUnpivotGroupDefinitionList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivotGroupDefinitionList(this);
}

AEUnpivotGroupDefinitionList* AEUnpivotGroupDefinitionList::Clone() const
{
    return new AEUnpivotGroupDefinitionList(*this);
}

Support::talvo_wstring AEUnpivotGroupDefinitionList::GetLogString() const
{
    return Support::talvo_wstring(L"AEUnpivotGroupDefinitionList");
}
}
}
