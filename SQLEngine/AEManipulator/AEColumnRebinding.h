#pragma once
// The query a node belongs to, and the column references that follow a relation when another
// takes its place.

namespace Talvo
{
namespace SQLEngine
{
    class AENamedRelationalExpr;
    class AENode;
    class AERelationalExpr;

    /// The nearest subquery (relational or value) above in_node, in_node itself included, else
    /// the top of the tree; a null node fails an assertion.
    AENode* AEFindQueryRoot(AENode* in_node);

    /// Every column of in_oldRelation in its query, outside in_oldRelation's own subtree, becomes
    /// a column of in_newRelation with the same number.
    void AEUpdateColumns(AENamedRelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);

    /// Every proxy column of in_oldRelation in its query, outside in_oldRelation's own subtree,
    /// gives way to a column of in_newRelation with the proxy's number.
    void AEReplaceProxyColumns(AERelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);
}
}
