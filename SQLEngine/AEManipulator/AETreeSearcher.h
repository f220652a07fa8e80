#pragma once
// Questions about algebra subtrees, answered by walking them without changing them. Each walk is
// one iterative pre-order walk from its start node, stopped at the first hit.

#include "SQLEngine/AETree/AENodeType.h"

#include <cstddef>
#include <set>
#include <unordered_map>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AERelationalExpr;

    class AETreeSearcher
    {
    public:
        /// The pre-order spans of the relational nodes of a subtree, taken in one walk, so
        /// that whether one of them lies below another is answered without going up the tree
        /// (a chain of n joins asks it about n times, each from up to n levels down). A node
        /// the walk did not see, or did not reach through its parent, is answered by going up.
        class Spans
        {
        public:
            explicit Spans(AENode& in_root);

            /// As AETreeSearcher::IsWithin.
            bool IsWithin(AENode* in_root, AENode* in_node) const;

        private:
            // [first, past the last] pre-order position of each relational node's subtree.
            std::unordered_map<const AENode*, std::pair<size_t, size_t>> m_spans;
        };

        /// in_node when it is in_root or lies below it, else null. A null root throws
        /// SEInvalidArgumentException.
        static AENode* FindSubtree(AENode* in_root, AENode* in_node);

        /// Whether in_root or a node below it (inside subqueries too) is of kind in_type. A null
        /// root throws SEInvalidArgumentException.
        static bool FindNodeTypeInTree(AENodeType in_type, AENode* in_root);

        /// Every relational node of the subtree, in_root and those inside subqueries of
        /// predicates included; a null root fails an assertion.
        static std::set<AERelationalExpr*> GetAllRelationsInSubtree(AERelationalExpr* in_root);

        /// Whether a column or proxy column of in_relationalExpr stands anywhere in in_subtree
        /// (in_subtree itself included), by identity; a null argument fails an assertion.
        static bool IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree);

        /// The same for any relation of in_relations.
        static bool AreRelationsReferencedInSubTree(const std::set<AERelationalExpr*>& in_relations, AENode& in_subtree);

        /// Whether in_node is in_root or lies below it, found by going up from in_node, so that
        /// a deep tree asks no set of its nodes; a null argument fails an assertion.
        static bool IsWithin(AENode* in_root, AENode* in_node);

        /// The same, placed by in_spans when it is not null.
        static bool IsWithin(AENode* in_root, AENode* in_node, const Spans* in_spans);

        /// Whether a column or proxy column of in_subtree stands for a relation at or below
        /// in_root.
        static bool IsSubtreeReferencedInSubTree(AENode* in_root, AENode& in_subtree);

        /// The same, with in_root's subtree placed by in_spans when it is not null.
        static bool IsSubtreeReferencedInSubTree(AENode* in_root, AENode& in_subtree, const Spans* in_spans);
    };
}
}
