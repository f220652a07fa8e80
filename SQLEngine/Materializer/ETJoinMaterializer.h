#pragma once
// Turns the algebra tree's joins into execution-tree joins: the join condition's conjuncts are
// offered to the operands they fit, and a nested-loop join is built when the second operand
// took a filter reading the first one or no conjunct is left for the join. The block and hash
// joins that serve every other case are refused as not built yet. Joins below joins are
// materialized from a work list, so a chain of the parser's depth runs on a small stack.

#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECrossJoin;
    class AERelationalExpr;
    class ETMaterializer;
    class ETRelationalExpr;
    class IPushDownContainer;

    class ETJoinMaterializer
    {
    public:
        explicit ETJoinMaterializer(ETMaterializer& in_materializer);

        /// The new join, owned by the caller and recorded on the node. The caller's filters
        /// stay with the caller.
        ETRelationalExpr* MaterializeCrossJoin(AECrossJoin& in_join, IPushDownContainer* in_container);
        ETRelationalExpr* MaterializeJoin(AEJoin& in_join, IPushDownContainer* in_container);

    private:
        struct Frame;

        ETRelationalExpr* Materialize(AERelationalExpr& in_join, IPushDownContainer* in_container);

        /// Once both operands are materialized: a nested-loop join, or the refusal.
        ETRelationalExpr* Build(Frame& io_frame);

        ETMaterializer& m_materializer;
    };
}
}
