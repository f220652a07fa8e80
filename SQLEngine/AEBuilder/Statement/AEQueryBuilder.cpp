#include "SQLEngine/AEBuilder/Statement/AEQueryBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

void AEQueryBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(*GetDataEngine());
    AutoPtr<AERelationalExpr> relation;
    if (PS_NT_TOP_LEVEL_SELECT_STATEMENT == in_node->GetNonTerminalType())
    {
        relation = BuildTopLevelSelectStatement(*in_node, scope);
    }
    else
    {
        // Each query specification inside gets a scope of its own below this one.
        AERelationalExprBuilder builder(scope, true);
        relation = builder.Build(in_node);
    }
    m_nodePtr.Attach(new AEQuery(std::move(relation)));
    TALVO_ASSERT(!m_nodePtr.IsNull());
}

AutoPtr<AERelationalExpr> AEQueryBuilder::BuildTopLevelSelectStatement(PSNonTerminalParseNode& in_node,
                                                                        const SharedPtr<AEQueryScope>& in_scope)
{
    TALVO_ASSERT(PS_NT_TOP_LEVEL_SELECT_STATEMENT == in_node.GetNonTerminalType());
    if ((2 != in_node.GetChildCount()) || (PS_DT_PARENT != in_node.GetChild(1)->GetDataType()) ||
        (PS_NT_ORDER_BY != in_node.GetChild(1)->GetNonTerminalType()) || (1 != in_node.GetChild(1)->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    in_scope->SetPtSortSpecList(in_node.GetChild(1)->GetChild(0));
    in_scope->SetHasOrderBy(true);
    // The select's query specification uses this very scope and leaves its sort there.
    AERelationalExprBuilder builder(in_scope, false);
    PSParseNode* select = in_node.GetChild(0);
    AutoPtr<AERelationalExpr> relation = builder.Build(select);
    if (!in_scope->HasSortSpec())
    {
        // No query specification of this level took the ORDER BY: a VALUES list, or a set
        // operation whose first operand is a VALUES list or a query of its own scope.
        AERaiseSqlError(SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_LIST);
    }
    if ((PS_DT_PARENT == select->GetDataType()) && (PS_NT_SELECT_STATEMENT == select->GetNonTerminalType()) &&
        (1 < select->GetChildCount()) && !IsNull(select->GetChild(1)))
    {
        return BuildTopNSortNode(select->GetChild(1)->GetAsNonTerminalParseNode(), std::move(relation), in_scope);
    }
    return AutoPtr<AERelationalExpr>(
        new AESort(std::move(relation), in_scope->TakeSortSpec(), in_scope->GetSelectItemCount()));
}
