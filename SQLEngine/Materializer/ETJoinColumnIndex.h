#pragma once
// Points column references at the joins of one chain as each is recorded, as
// ETMaterializerUtils::UpdateColumnReferences does, without walking the tree and the join's
// subtree at every join: the tree's columns are filed once by the relation they read, and
// each join collects the relations it supplies from those its operands already collected. A
// chain of n joins then costs time in proportion to n, not to its square.

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AEColumn;
    class AENode;
    class AERelationalExpr;
    class ETRelationalExpr;

    class ETJoinColumnIndex
    {
    public:
        /// The execution relations materialized for the relational nodes of a subtree.
        using Supplied = std::unordered_set<ETRelationalExpr*>;

        /// Files every column of in_tree, the tree that holds the chain.
        explicit ETJoinColumnIndex(AENode& in_tree);

        /// Adds to io_supplied the execution relations recorded on the relational nodes of
        /// in_subtree; out_fresh (may be null) receives those nodes.
        static void Collect(AENode& in_subtree, Supplied& io_supplied, std::vector<AERelationalExpr*>* out_fresh);

        /// in_join was just recorded with in_target. io_operands holds, per operand (left, right),
        /// what an operand that is a join of the chain supplies; the other operands are collected
        /// here. Every column outside in_join that reads a relation in_join supplies, and every
        /// column of in_condition (may be null) that does, then reads in_target at its place
        /// there. Answers what in_join supplies; io_operands is left empty.
        Supplied Repoint(AEBinaryRelationalExpr& in_join, AENode* in_condition, ETRelationalExpr& in_target,
                         Supplied (&io_operands)[2], const bool (&in_operandIsChained)[2]);

    private:
        struct Entry
        {
            AEColumn* m_column;
            size_t m_position;
        };

        // What a join supplies while it is recorded: its operands' relations apart, for the
        // column offsets, and its condition's.
        struct JoinSupply
        {
            AEBinaryRelationalExpr& m_join;
            ETRelationalExpr& m_target;
            const Supplied (&m_operands)[2];
            const Supplied& m_condition;

            bool Contains(ETRelationalExpr* in_relation) const;
        };

        void File(const Entry& in_entry);

        bool IsInside(const Entry& in_entry, AERelationalExpr& in_join) const;

        /// Takes the entries of a bucket and points those that qualify at the join.
        void Scan(std::vector<Entry>&& in_bucket, const JoinSupply& in_supply);

        /// The same redirection as ETMaterializerUtils::UpdateColumnReferences for one column.
        static void Point(AEColumn& in_column, ETRelationalExpr* in_read, const JoinSupply& in_supply);

        // Columns with an execution relation, by it; the others by the relation they name, whose
        // execution relation they read once it is recorded.
        std::unordered_map<ETRelationalExpr*, std::vector<Entry>> m_byRelation;
        std::unordered_map<AERelationalExpr*, std::vector<Entry>> m_byName;
        // Pre-order positions of the tree's joins: [first, past the last] of each subtree.
        std::unordered_map<AERelationalExpr*, std::pair<size_t, size_t>> m_joinSpans;
    };
}
}
