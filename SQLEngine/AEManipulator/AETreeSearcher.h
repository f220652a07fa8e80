#pragma once
// Questions about algebra subtrees, answered by walking them without changing them.

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AERelationalExpr;

    class AETreeSearcher
    {
    public:
        /// Whether a column or proxy column of in_relationalExpr stands anywhere in in_subtree
        /// (in_subtree itself included). One iterative walk, stopped at the first such column;
        /// a null argument fails an assertion.
        static bool IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree);
    };
}
}
