#pragma once
// Turns the algebra tree's joins into execution-tree joins: the join condition's conjuncts are
// offered to the operands they fit, and a nested-loop join is built when the second operand
// took a filter reading the first one or no conjunct is left for the join. Every other join
// runs under a conditioned join, with a block algorithm within the memory it is granted. Joins
// below joins are materialized from a work list, so a chain of the parser's depth runs on a
// small stack.

#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <memory>
#include <set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AECrossJoin;
    class AENode;
    class AERelationalExpr;
    class ETJoinColumnIndex;
    class ETMaterializer;
    class ETRelationalExpr;
    class IJoinAlgorithmAdapter;
    class IPushDownContainer;

    class ETJoinMaterializer
    {
    public:
        explicit ETJoinMaterializer(ETMaterializer& in_materializer);
        ~ETJoinMaterializer();

        /// The new join, owned by the caller and recorded on the node. The caller's filters
        /// stay with the caller.
        ETRelationalExpr* MaterializeCrossJoin(AECrossJoin& in_join, IPushDownContainer* in_container);
        ETRelationalExpr* MaterializeJoin(AEJoin& in_join, IPushDownContainer* in_container);

        /// An equality of a join condition usable as a hash key.
        struct HashKey;

    private:
        struct Frame;

        ETRelationalExpr* Materialize(AERelationalExpr& in_join, IPushDownContainer* in_container);

        /// Once both operands are materialized: a nested-loop join, or a conditioned one.
        ETRelationalExpr* Build(Frame& io_frame);

        /// A hybrid hash, nested block or Hilbert block join evaluating the unhandled conjuncts;
        /// registered as a memory consumer.
        ETRelationalExpr* BuildConditionedJoin(Frame& io_frame, const std::set<AEBooleanExpr*>& in_unhandled);

        /// A hash join on the keys, converted to the types their equalities compare in.
        IJoinAlgorithmAdapter* BuildHybridHashJoin(Frame& io_frame, const std::vector<HashKey>& in_keys,
                                                   ETRelationalExpr& in_left, ETRelationalExpr& in_right);

        /// Records the operator on the node and moves the column references to it.
        void Record(Frame& io_frame, ETRelationalExpr& in_join);

        ETMaterializer& m_materializer;
        // The root of the tree holding the join being materialized.
        AENode* m_tree = nullptr;
        // While a chain of joins is materialized, the index its columns are pointed through.
        std::unique_ptr<ETJoinColumnIndex> m_columns;
    };
}
}
