#pragma once
// Helpers the pass-down passes share: the query enclosing a node, table operands, and column
// references moved from one relation to another.

#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AENamedRelationalExpr;
    class AENode;
    class AERelationalExpr;
    class AETable;
    class DSIExtResultSet;

    /// The nearest subquery (relational or value) above in_node, in_node itself included, else
    /// the top of the tree; a null node fails an assertion.
    AENode* AEFindQueryRoot(AENode* in_node);

    /// in_node as a table; another node throws SEInvalidArgumentException, null fails an
    /// assertion.
    AETable* AEGetAsTable(AERelationalExpr* in_node);

    AETable* AEGetLeftOperandAsTable(AEBinaryRelationalExpr* in_node);
    AETable* AEGetRightOperandAsTable(AEBinaryRelationalExpr* in_node);

    /// The result set of that operand's table.
    Support::SharedPtr<DSIExtResultSet> AEGetLeftTableOperand(AEBinaryRelationalExpr* in_node);
    Support::SharedPtr<DSIExtResultSet> AEGetRightTableOperand(AEBinaryRelationalExpr* in_node);

    /// Every column of in_oldRelation in its query, outside in_oldRelation's own subtree, becomes
    /// a column of in_newRelation with the same number.
    void AEUpdateColumns(AENamedRelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);

    /// Every proxy column of in_oldRelation in its query, outside in_oldRelation's own subtree,
    /// gives way to a column of in_newRelation with the proxy's number.
    void AEReplaceProxyColumns(AERelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);
}
}
