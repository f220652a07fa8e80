#pragma once
// Changes made to algebra subtrees in place: a filter over a cross join becomes an inner join and
// an inner join without a condition a cross join, each new node in the slot of the one it
// replaces; proxy columns follow a new relation; conditions, value expressions and subqueries
// give way to others in their slots, a NOT goes above a predicate and a Select gives way to its
// operand. A node's parent is read before it is taken: a taken node comes back detached.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <functional>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AECommonTableExpr;
    class AEPivot;
    class DSIExtPassdownInformation;
    class AENode;
    class AEQueryScope;
    class AERelationalExpr;
    class AESelect;
    class AESubQuery;
    class AEValueExpr;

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

        /// in_replacement takes in_toReplace's place, which is destroyed: the left or right
        /// operand of AND or OR, the operand of NOT, a join's or Select's condition, a searched
        /// WHEN's condition, the WHERE of DELETE, UPDATE and UPSERT, MERGE's condition, or the
        /// predicate of a boolean value. Another parent, or a null replacement, throws
        /// SEInvalidArgumentException before anything changes; a null in_toReplace or one
        /// without parent fails an assertion.
        static void FindAndReplaceFilter(AEBooleanExpr* in_toReplace, Support::AutoPtr<AEBooleanExpr> in_replacement);

        /// A new NOT over in_toNegate takes its place, under the parents FindAndReplaceFilter
        /// serves except a boolean value (SEInvalidArgumentException, as any other parent).
        static void AddNotAbove(AEBooleanExpr* in_toNegate);

        /// The Select's operand takes the Select's place under a join, cross join or set
        /// operation (in the Select's own slot), or under an Aggregate, Distinct, Project or
        /// Select; the Select and its condition are destroyed. Any other parent throws
        /// SEInvalidArgumentException before anything changes; a null Select, or one without
        /// parent or operand, fails an assertion.
        static void RemoveSelectNode(AESelect* in_select);

        /// in_replacement (one more reference) takes in_toReplace's place and in_toReplace is
        /// handed back, detached. The slot is the one that holds in_toReplace itself: an entry of
        /// a value list, an operand of arithmetic, of a unary value (negation, rename, aggregate),
        /// of a WHEN clause or of LIKE (escape character included), a CASE's operand or ELSE, a
        /// Top's TOP or SKIP value, or a SET clause's value. Another parent throws
        /// SEInvalidOperationException; a slot that does not hold in_toReplace, a null argument
        /// or a missing parent fail an assertion.
        static Support::SharedPtr<AEValueExpr> ReplaceValueExpr(AEValueExpr* in_toReplace,
                                                                Support::SharedPtr<AEValueExpr> in_replacement);

        /// in_replacement takes the place of in_subquery, the operand of EXISTS or the right
        /// operand of IN or of a quantified comparison, and in_subquery is handed back. Another
        /// boolean parent throws SEInvalidOperationException; a parent that is no boolean node,
        /// or a slot holding anything but in_subquery, fails an assertion; a null replacement
        /// throws SEInvalidArgumentException. Each refusal leaves the tree as it was.
        static Support::AutoPtr<AESubQuery> ReplaceSubQueryNode(AESubQuery* in_subquery,
                                                                Support::AutoPtr<AERelationalExpr> in_replacement);

        /// Detaches in_filter from in_extractPos, its parent, and hands it over: from an AND as
        /// AENodeExtractor::ExtractFilterFromBooleanExpr does (empty under an OR or a NOT), from
        /// a join or a Select, whose whole condition it is, as ExtractFilterFromRelationalExpr
        /// does. Any other parent throws SELogicErrorException; null arguments fail an assertion.
        static Support::AutoPtr<AEBooleanExpr> CleanUpAtFilterRemoval(AENode* in_extractPos, AEBooleanExpr* in_filter);

        /// Moves in_filter, a node of the tree whose parent is an AND, a Select or a join (or none),
        /// to stand directly above in_position, a table, subquery, cross join, join or Select:
        /// merged into the Select's or the inner join's condition, in a new Select (over an outer
        /// join always), or dropped where the inner join's condition is equivalent to it. Each
        /// filter placed is marked optimized; one under an OR or a NOT throws
        /// SEInvalidArgumentException. Another position changes nothing. A parent of the position
        /// that is not served throws before the filter moves; null arguments fail an assertion.
        static void PushDownFilter(DSIExtPassdownInformation* in_pdInfo, AEBooleanExpr* in_filter,
                                   AERelationalExpr* in_position);

        /// in_pivot gives way, in its parent, to a derived table named like it over an aggregate
        /// grouped by the pivot's group-by columns, with one aggregate per (aggregate, IN entry)
        /// over CASE WHEN <FOR columns = entry> THEN <argument> END, named after its measure
        /// column; COUNT(*) counts CASE ... THEN 1. The derived table is then handed to
        /// in_passdown, and what it answers (when not null) takes the derived table's place.
        /// in_pivot is destroyed; its scope's proxy columns refer to the aggregate.
        static void ConvertPivotToAggregate(
            AEPivot& in_pivot,
            const std::function<Support::AutoPtr<AERelationalExpr>(AERelationalExpr*)>& in_passdown);

        /// A new, validated copy of the definition in_reference names; the tree is not changed.
        static Support::AutoPtr<AERelationalExpr> ExpandCommonTableExpressionReference(AECommonTableExpr& in_reference);

    private:
        /// in_replacement takes in_old's place under its relational parent (a unary node's
        /// operand, a WITH scope's query, either operand of a binary node); in_old is destroyed.
        /// A parent that is no relational node fails an assertion.
        static void ReplaceNodeWithExpression(Support::AutoPtr<AERelationalExpr> in_replacement, AERelationalExpr& in_old);

        /// Takes in_operand out of in_parent's slot that holds it, as ReplaceRelExprOperand finds
        /// it, and sets what in_make makes of it there.
        static void ExchangeRelExprOperand(
            AENode* in_parent, AERelationalExpr* in_operand,
            const std::function<Support::AutoPtr<AERelationalExpr>(Support::AutoPtr<AERelationalExpr>)>& in_make);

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
