/*
 * Builds the scalar subquery node over a query it owns. The constructor marks what may be cached,
 * then derives the node's type and column from the query's first column, so later requests need
 * not go back to the query.
 */
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
AEValueSubQuery::AEValueSubQuery(Support::AutoPtr<AERelationalExpr> in_operand, bool in_isCorrelated)
    : AEUnaryExprT(std::move(in_operand)), m_isCorrelated(in_isCorrelated)
{
    // The base has already taken in_operand by move, so the query must be read back through
    // GetOperand.
    AERelationalExpr* query = GetOperand();
    TALVO_ASSERT(query->GetColumnCount() >= 1);
    if (m_isCorrelated)
    {
        // Its value follows the outer row: only the tables' own rows may come from a cache.
        AETreeWalker walker(query);
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if (AE_NT_RX_TABLE == node->GetNodeType())
            {
                node->GetAsRelationalExpr()->SetCanUseCache(true);
            }
        }
    }
    else
    {
        query->SetCanUseCache(true);
    }
    DSI::IColumn* first = query->GetColumn(0);
    // GetMetadata only lends the type, while m_typeMetadata owns what it holds, hence the clone.
    m_typeMetadata = first->GetMetadata()->Clone();
    AEUtils::CopyColMetadata(first, m_colMetadata.Get());
}

AEValueSubQuery::~AEValueSubQuery() {}

// Neither the cache marking nor the derivation from the first column is run again for a copy.
AEValueSubQuery::AEValueSubQuery(const AEValueSubQuery& in_other)
    : AEUnaryExprT(in_other), m_isCorrelated(in_other.m_isCorrelated)
{
}

void AEValueSubQuery::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueSubQuery(this);
}

AEValueSubQuery* AEValueSubQuery::Clone() const
{
    return new AEValueSubQuery(*this);
}

Support::talvo_wstring AEValueSubQuery::GetLogString() const
{
    return Support::talvo_wstring(L"AEValueSubQuery");
}
}
}
