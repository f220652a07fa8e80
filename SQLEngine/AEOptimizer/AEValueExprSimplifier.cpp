/*
 * Walks the whole statement tree and edits the aggregation lists of its aggregate nodes in place,
 * leaving other nodes alone. A small predicate decides which list entries qualify, and the pass
 * swaps those for a node without an operand.
 */
#include "SQLEngine/AEOptimizer/AEValueExprSimplifier.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::SQLEngine;
using Talvo::Support::SharedPtr;

namespace
{
    // The node type is tested first because the cast to AEAggrFunction is valid for that type
    // only. COUNT(1) qualifies; SUM(1) and COUNT(DISTINCT 1) do not.
    bool IsCountOfLiteral(AENode* in_value)
    {
        if (AE_NT_VX_AGGR_FN != in_value->GetNodeType())
        {
            return false;
        }
        // COUNT(DISTINCT 1) counts distinct values; NULL is no literal node.
        AEAggrFunction* function = static_cast<AEAggrFunction*>(in_value);
        return (SE_FUNCT_COUNT == function->GetFunctionID()) && (SE_SQ_ALL == function->GetSetQuantifier()) &&
               (nullptr != function->GetOperand()) && (AE_NT_VX_LITERAL == function->GetOperand()->GetNodeType());
    }
}

void AEValueExprSimplifier::Optimize(AEStatement* io_node)
{
    TALVO_ASSERT_MSG(io_node, "%s", "io_node");
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_AGGREGATE != node->GetNodeType())
        {
            continue;
        }
        AEValueList* list = static_cast<AEAggregate*>(node)->GetAggregationList();
        // The condition also covers an aggregate without a list. Replacement is one for one, so
        // the index stays valid while the list is edited.
        for (size_t i = 0; (nullptr != list) && (i < list->GetChildCount()); ++i)
        {
            if (IsCountOfLiteral(list->GetChild(i)))
            {
                list->ReplaceNode(i, SharedPtr<AEValueExpr>(new AECountStarAggrFunction()));
            }
        }
    }
}
