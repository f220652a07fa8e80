#pragma once
// Changes made to algebra subtrees in place: a filter over a cross join becomes an inner join and
// an inner join without a condition a cross join, each new node in the slot of the one it
// replaces; proxy columns follow a new relation.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AEQueryScope;
    class AERelationalExpr;
    class AESelect;

    class AETreeManipulator
    {
    public:
        /// Select(c, CrossJoin(L, R)) becomes Join(INNER, L, R, ON c) in the Select's slot; the
        /// Select and the cross join are destroyed. A Select without a condition, an operand or
        /// a parent throws SEInvalidArgumentException, an operand that is no cross join
        /// SEInvalidOperationException; a parent whose slot cannot be replaced throws as
        /// ReplaceRelExprOperand does. Every refusal leaves the tree as it was.
        static void ConvertCrossJoinToJoin(AESelect& in_select);

        /// in_join points at a join of the tree, which still owns it; the pointer is released at
        /// once. An inner join whose condition is TRUE becomes a cross join of its operands in its
        /// slot and is destroyed. Null throws SEInvalidArgumentException; another condition, an
        /// outer join or a node that is no join SEInvalidOperationException; a join without a
        /// parent fails an assertion. Every refusal leaves the tree as it was.
        static void ConvertJoinToCrossJoin(Support::AutoPtr<AERelationalExpr> in_join);

        /// Makes in_relation the relational node of every proxy column registered with
        /// in_queryScope; a proxy resolved in another scope, or without a column number, fails an
        /// assertion.
        static void UpdateProxyColumns(AERelationalExpr& in_relation, AEQueryScope& in_queryScope);

    private:
        /// Puts in_replacement into the slot of in_parent that holds in_replaced, which is
        /// destroyed. The slot is the operand of a unary relational node or of a query statement,
        /// the left or right operand of a binary relational node (whichever is in_replaced), or
        /// the query of a WITH scope. Another statement throws SEInvalidOperationException, any
        /// other parent SEInvalidArgumentException, both before anything changes; so does a null
        /// replacement. A null parent fails an assertion.
        static void ReplaceRelExprOperand(AENode* in_parent, AERelationalExpr* in_replaced,
                                          Support::AutoPtr<AERelationalExpr> in_replacement);
    };
}
}
