// Finding a node's query and moving column references from one relation to another.

#include "SQLEngine/AEManipulator/AEColumnRebinding.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The nodes of in_oldRelation's query outside its own subtree for which in_take holds.
    template <typename TakeT>
    std::vector<AENode*> OutsideOf(AERelationalExpr* in_oldRelation, TakeT in_take)
    {
        // Collecting first and changing later lets the callers edit the tree without disturbing
        // the walk.
        std::vector<AENode*> found;
        // The search starts at the parent because in_oldRelation may itself be a subquery.
        // AEFindQueryRoot would then return it at once, and the walk would skip its whole subtree
        // and find nothing.
        AENode* start = in_oldRelation->GetParent() ? in_oldRelation->GetParent() : in_oldRelation;
        for (AETreeWalker walker(AEFindQueryRoot(start)); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (node == in_oldRelation)
            {
                // References below the old relation belong to its own inside and must stay as they
                // are, so neither the node nor its descendants are offered to in_take.
                walker.SkipCurSubTree();
                continue;
            }
            if (in_take(node))
            {
                found.push_back(node);
            }
        }
        return found;
    }
}

AENode* AEFindQueryRoot(AENode* in_node)
{
    TALVO_ASSERT(in_node);
    AENode* node = in_node;
    // The type test comes before the step upwards, so a subquery passed in is its own root. A node
    // without a parent is returned whatever its type.
    while (nullptr != node->GetParent())
    {
        const AENodeType type = node->GetNodeType();
        if ((AE_NT_RX_SUBQUERY == type) || (AE_NT_VX_VALUE_SUBQUERY == type))
        {
            break;
        }
        node = node->GetParent();
    }
    return node;
}

void AEUpdateColumns(AENamedRelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation)
{
    TALVO_ASSERT(in_oldRelation);
    TALVO_ASSERT(in_newRelation);
    const std::vector<AENode*> columns = OutsideOf(in_oldRelation, [in_oldRelation](AENode* in_node) {
        // The node type is tested first, so the casts that follow run only on columns. The
        // relation is compared by identity, which keeps two uses of one table apart.
        return (AE_NT_VX_COLUMN == in_node->GetNodeType()) &&
               (in_node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr() == in_oldRelation);
    });
    for (AENode* column : columns)
    {
        // Only the relation changes and the column number stays: column 2 of the old relation
        // becomes column 2 of the new one. The new relation must therefore number its columns the
        // same way.
        column->GetAsValueExpr()->GetAsColumn()->SetNamedRelationalExpr(in_newRelation);
    }
}

void AEReplaceProxyColumns(AERelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation)
{
    TALVO_ASSERT(in_oldRelation);
    TALVO_ASSERT(in_newRelation);
    // Found first: the walk must not run over nodes being replaced.
    const std::vector<AENode*> proxies = OutsideOf(in_oldRelation, [in_oldRelation](AENode* in_node) {
        return (AE_NT_VX_PROXY_COLUMN == in_node->GetNodeType()) &&
               (in_node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr() == in_oldRelation);
    });
    for (AENode* node : proxies)
    {
        AEProxyColumn* proxy = node->GetAsValueExpr()->GetAsProxyColumn();
        // Unlike AEUpdateColumns, this needs a new node for each reference, since a proxy and a
        // column are different node types. The number is read while the proxy is still in the
        // tree.
        Support::SharedPtr<AEValueExpr> column(new AEColumn(in_newRelation, proxy->GetColumnNum()));
        // The detached proxy that comes back is not kept here, so the proxy pointer must not be
        // used afterwards.
        AETreeManipulator::ReplaceValueExpr(proxy, column);
    }
}
}
}
