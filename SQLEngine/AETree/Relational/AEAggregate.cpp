/*
 * Builds the tree node for grouping and aggregation and answers the questions other code asks
 * about its children and columns. Columns come from the aggregation list alone, while the grouping
 * list is reachable only as child 2 or through its getter. Both GetChild overloads go through
 * ChildAt, whose valid indexes must stay in step with GetChildCount, and both rely on
 * HasGroupingList. Copies get their own lists but share the query scope.
 */
#include "SQLEngine/AETree/Relational/AEAggregate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
AEAggregate::AEAggregate(Support::AutoPtr<AERelationalExpr> in_operand,
                         Support::AutoPtr<AEValueList> in_groupingList,
                         const GroupingOrdinalMap& in_groupingOrdinalMap,
                         Support::AutoPtr<AEValueList> in_aggregationList,
                         Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEUnaryRelationalExpr(std::move(in_operand)),
      m_groupingList(std::move(in_groupingList)),
      m_groupingOrdinalMap(in_groupingOrdinalMap),
      m_aggregationList(std::move(in_aggregationList)),
      m_queryScope(std::move(in_queryScope))
{
    TALVO_ASSERT(!m_queryScope.IsNull());
    // This check must come before the list is first dereferenced below. A missing grouping list is
    // legal and is simply skipped.
    if (m_aggregationList.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_aggregationList->SetParent(this);
    // Runs once the aggregation list has its parent; a bare dynamic parameter in that list makes
    // construction fail here.
    AESemantics::CanDynParamInferType(this);
    if (!m_groupingList.IsNull())
    {
        m_groupingList->SetParent(this);
    }
}

// Copying the shared pointer leaves source and copy holding the same AEQueryScope object, so a
// change made to it through one node is seen by the other.
AEAggregate::AEAggregate(const AEAggregate& in_other)
    : AEUnaryRelationalExpr(in_other),
      m_groupingOrdinalMap(in_other.m_groupingOrdinalMap),
      m_queryScope(in_other.m_queryScope)
{
    TALVO_ASSERT(!m_queryScope.IsNull());
    AECloneOperand(in_other.m_aggregationList, m_aggregationList, this);
    AECloneOperand(in_other.m_groupingList, m_groupingList, this);
}

// Runs only for a fully built node. When a constructor throws, the members' own destructors
// release what was already taken.
AEAggregate::~AEAggregate()
{
    m_queryScope.Reset();
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_aggregationList);
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_groupingList);
}

void AEAggregate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAggregate(this);
}

AEAggregate* AEAggregate::Clone() const
{
    return new AEAggregate(*this);
}

Support::talvo_wstring AEAggregate::GetLogString() const
{
    return Support::talvo_wstring(L"AEAggregate");
}

size_t AEAggregate::GetChildCount() const
{
    return HasGroupingList() ? 3 : 2;
}

AENode* AEAggregate::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEAggregate::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AEAggregate::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return m_aggregationList.Get();
        case 2:
            // An empty grouping list counts as absent, so index 2 then falls out of the switch and
            // throws, in line with a child count of 2.
            if (HasGroupingList())
            {
                return m_groupingList.Get();
            }
            break;
        default:
            break;
    }
    SE_THROW_INVALID_ARG();
}

void AEAggregate::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (nullptr != GetOperand())
    {
        out_dependencies.push_back(GetOperand());
    }
    out_dependencies.push_back(m_aggregationList.Get());
}

talvo_uint16 AEAggregate::GetColumnCount() const
{
    return Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(m_aggregationList->GetChildCount()));
}

DSI::IColumn* AEAggregate::GetColumn(talvo_uint16 in_column)
{
    // With 4 aggregation entries, columns 0 to 3 are valid and 4 throws.
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_aggregationList->GetChild(in_column)->GetAsValueExpr();
}

bool AEAggregate::HasGroupingList() const
{
    return !m_groupingList.IsNull() && (0 < m_groupingList->GetChildCount());
}

Support::SharedPtr<AEQueryScope> AEAggregate::GetQueryScope() const
{
    return m_queryScope;
}
}
}
