/*
 * Implements the node that ties a WITH clause to the query using it. Everything about columns is
 * delegated to the right operand, the query, with column numbers unchanged; the clause on the left
 * contributes none. The scope identifier is only stored, logged and copied here.
 */
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace SQLEngine
{
AECommonTableExprScope::AECommonTableExprScope(Support::AutoPtr<AEWithClause> in_withClause,
                                               Support::AutoPtr<AERelationalExpr> in_query, talvo_uint32 in_scopeId)
    : AEBinaryExprT(std::move(in_withClause), std::move(in_query)), m_scopeId(in_scopeId)
{
}

// The copy carries the same scope identifier as its source, so the number does not tell a clone
// from the original.
AECommonTableExprScope::AECommonTableExprScope(const AECommonTableExprScope& in_other)
    : AEBinaryExprT(in_other), m_scopeId(in_other.m_scopeId)
{
}

void AECommonTableExprScope::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCommonTableExprScope(this);
}

AECommonTableExprScope* AECommonTableExprScope::Clone() const
{
    return new AECommonTableExprScope(*this);
}

Support::talvo_wstring AECommonTableExprScope::GetLogString() const
{
    return Support::talvo_wstring(L"AECommonTableExprScope ") +
           Support::NumberConverter::ConvertUInt32ToWString(m_scopeId);
}

// The right operand is dereferenced without a check here and in the two methods below, so it must
// be in place whenever columns are asked for.
talvo_uint16 AECommonTableExprScope::GetColumnCount() const
{
    return GetRightOperand()->GetColumnCount();
}

DSI::IColumn* AECommonTableExprScope::GetColumn(talvo_uint16 in_index)
{
    return GetRightOperand()->GetColumn(in_index);
}

void AECommonTableExprScope::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    GetRightOperand()->SetDataNeeded(in_column, in_isNeeded);
}
}
}
