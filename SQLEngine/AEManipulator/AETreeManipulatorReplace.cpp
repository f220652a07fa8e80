// The tree manipulator's replacements: a condition, a value expression or a subquery in the slot
// of its parent, a NOT above a predicate, a Select's operand in the Select's place.

#include "SQLEngine/AEManipulator/AETreeManipulator.h"

#include "SQLEngine/AETree/Boolean/AEBinaryBooleanExpr.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Value/AEBinaryValueExpr.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <functional>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // The slot of a parent that holds a condition.
    enum class FilterSlot
    {
        // A binary boolean parent has two conditions, so these two slots are told apart by
        // comparing pointers, not by the parent's type.
        LEFT_OPERAND,
        RIGHT_OPERAND,
        NOT_OPERAND,
        JOIN_CONDITION,
        SELECT_CONDITION,
        WHEN_CONDITION,
        DELETE_CONDITION,
        // Shared by the searched update and upsert, which both keep their condition as the third
        // operand.
        SET_STATEMENT_CONDITION,
        MERGE_CONDITION,
        // The odd one out: it is exchanged by a single replace call and not by a take and a set,
        // so ExchangeFilter and AddNotAbove refuse it.
        BOOLEAN_VALUE
    };

    // Throws SEInvalidArgumentException, before anything is taken apart, for a parent whose
    // slot holds no condition.
    FilterSlot FindFilterSlot(AENode* in_parent, AEBooleanExpr* in_filter)
    {
        // For these parents the type alone settles the slot and in_filter is not looked at. A join
        // answers JOIN_CONDITION whatever the filter is, which is why callers compare FilterAt
        // with their condition afterwards.
        switch (in_parent->GetNodeType())
        {
            case AE_NT_BX_NOT:
                return FilterSlot::NOT_OPERAND;
            case AE_NT_RX_JOIN:
                return FilterSlot::JOIN_CONDITION;
            case AE_NT_RX_SELECT:
                return FilterSlot::SELECT_CONDITION;
            case AE_NT_VX_SEARCHED_WHEN_CLAUSE:
                return FilterSlot::WHEN_CONDITION;
            case AE_NT_STMT_SEARCHEDDELETE:
                return FilterSlot::DELETE_CONDITION;
            case AE_NT_STMT_SEARCHEDUPDATE:
            case AE_NT_STMT_SEARCHEDUPSERT:
                return FilterSlot::SET_STATEMENT_CONDITION;
            case AE_NT_STMT_MERGE:
                return FilterSlot::MERGE_CONDITION;
            case AE_NT_VX_BOOLEAN_VALUE:
                return FilterSlot::BOOLEAN_VALUE;
            default:
                break;
        }
        // In AND(a, b), asking for b fails the test on the left operand and gives RIGHT_OPERAND.
        // Identity matters: in AND(a, a) with two equal nodes, the one passed in is found.
        if (in_parent->IsBooleanExpr() && in_parent->GetAsBooleanExpr()->IsBinaryBooleanExpr())
        {
            AEBinaryBooleanExpr* binary = in_parent->GetAsBooleanExpr()->GetAsBinaryBooleanExpr();
            if (binary->GetLeftOperand() == in_filter)
            {
                return FilterSlot::LEFT_OPERAND;
            }
            TALVO_ASSERT(binary->GetRightOperand() == in_filter);
            return FilterSlot::RIGHT_OPERAND;
        }
        SE_THROW_INVALID_ARG();
    }

    // This cast and those below rely on FindFilterSlot having matched the parent's type to the
    // slot. Calling one for another slot's parent breaks that.
    AEBinaryBooleanExpr* AsBinary(AENode* in_parent)
    {
        return in_parent->GetAsBooleanExpr()->GetAsBinaryBooleanExpr();
    }

    AENot* AsNot(AENode* in_parent)
    {
        return in_parent->GetAsBooleanExpr()->GetAsNot();
    }

    AESearchedWhenClause* AsWhen(AENode* in_parent)
    {
        return in_parent->GetAsValueExpr()->GetAsSearchedWhenClause();
    }

    // A static_cast checks nothing at run time, so the parent must already be known as a searched
    // delete.
    AESearchedDelete* AsDelete(AENode* in_parent)
    {
        return static_cast<AESearchedDelete*>(in_parent->GetAsStatement());
    }

    // Serves two node types, update and upsert, through their common class.
    AESearchedSetStatement* AsSetStatement(AENode* in_parent)
    {
        return static_cast<AESearchedSetStatement*>(in_parent->GetAsStatement());
    }

    AEMerge* AsMerge(AENode* in_parent)
    {
        return static_cast<AEMerge*>(in_parent->GetAsStatement());
    }

    // The condition in in_slot of in_parent.
    AEBooleanExpr* FilterAt(AENode* in_parent, FilterSlot in_slot)
    {
        // The result is borrowed and the parent keeps the condition. There is no default label, so
        // a compiler that warns about unhandled enumerators can point here when a slot is added.
        switch (in_slot)
        {
            case FilterSlot::LEFT_OPERAND:
                return AsBinary(in_parent)->GetLeftOperand();
            case FilterSlot::RIGHT_OPERAND:
                return AsBinary(in_parent)->GetRightOperand();
            case FilterSlot::NOT_OPERAND:
                return AsNot(in_parent)->GetOperand();
            case FilterSlot::JOIN_CONDITION:
                return in_parent->GetAsRelationalExpr()->GetAsJoin()->GetJoinCond();
            case FilterSlot::SELECT_CONDITION:
                return in_parent->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond();
            case FilterSlot::WHEN_CONDITION:
                return AsWhen(in_parent)->GetLeftOperand();
            case FilterSlot::DELETE_CONDITION:
                return AsDelete(in_parent)->GetRightOperand();
            case FilterSlot::SET_STATEMENT_CONDITION:
                return AsSetStatement(in_parent)->GetThirdOperand();
            case FilterSlot::MERGE_CONDITION:
                return AsMerge(in_parent)->GetThirdOperand();
            case FilterSlot::BOOLEAN_VALUE:
                return in_parent->GetAsValueExpr()->GetAsBooleanValueExpr()->GetBooleanExpr();
        }
        // Reached only by a value outside the enumeration.
        return nullptr;
    }

    // Takes the condition out of in_slot (not a boolean value's, which is replaced whole) and sets
    // what in_make makes of it there.
    void ExchangeFilter(AENode* in_parent, FilterSlot in_slot,
                        const std::function<AutoPtr<AEBooleanExpr>(AutoPtr<AEBooleanExpr>)>& in_make)
    {
        // The branches share one pattern: take the condition, pass it to in_make, set the result.
        // While in_make runs the slot is empty, so it must work on its argument and not look the
        // condition up through the parent. It decides whether the old condition lives on inside
        // the result or is destroyed.
        switch (in_slot)
        {
            case FilterSlot::LEFT_OPERAND:
                // The argument is evaluated before the setter is entered, so the take comes before
                // the set.
                AsBinary(in_parent)->SetLeftOperand(in_make(AsBinary(in_parent)->TakeLeftOperand()));
                return;
            case FilterSlot::RIGHT_OPERAND:
                AsBinary(in_parent)->SetRightOperand(in_make(AsBinary(in_parent)->TakeRightOperand()));
                return;
            case FilterSlot::NOT_OPERAND:
                AsNot(in_parent)->SetOperand(in_make(AsNot(in_parent)->TakeOperand()));
                return;
            case FilterSlot::JOIN_CONDITION:
            {
                AEJoin* join = in_parent->GetAsRelationalExpr()->GetAsJoin();
                join->SetJoinCond(in_make(join->TakeJoinCond()));
                return;
            }
            case FilterSlot::SELECT_CONDITION:
            {
                AESelect* select = in_parent->GetAsRelationalExpr()->GetAsSelect();
                select->SetSelectCond(in_make(select->TakeSelectCond()));
                return;
            }
            case FilterSlot::WHEN_CONDITION:
                AsWhen(in_parent)->SetLeftOperand(in_make(AsWhen(in_parent)->TakeLeftOperand()));
                return;
            case FilterSlot::DELETE_CONDITION:
                AsDelete(in_parent)->SetRightOperand(in_make(AsDelete(in_parent)->TakeRightOperand()));
                return;
            case FilterSlot::SET_STATEMENT_CONDITION:
                AsSetStatement(in_parent)->SetThirdOperand(in_make(AsSetStatement(in_parent)->TakeThirdOperand()));
                return;
            case FilterSlot::MERGE_CONDITION:
                AsMerge(in_parent)->SetThirdOperand(in_make(AsMerge(in_parent)->TakeThirdOperand()));
                return;
            // Leaves the switch for the throw below, with the boolean value untouched.
            case FilterSlot::BOOLEAN_VALUE:
                break;
        }
        SE_THROW_INVALID_ARG();
    }

    // A shared slot: in_replacement takes the place of in_slot's value, which is handed back.
    template <typename NodeT, typename TakeT, typename SetT>
    SharedPtr<AEValueExpr> ExchangeValue(NodeT* in_node, TakeT in_take, SetT in_set, SharedPtr<AEValueExpr> in_replacement)
    {
        // The old value has to be taken before the setter fills the slot, or there would be
        // nothing to hand back. Passing the accessors as member pointers lets one template serve
        // nodes whose slots have different names.
        SharedPtr<AEValueExpr> old = (in_node->*in_take)();
        (in_node->*in_set)(std::move(in_replacement));
        // The caller now shares in the old value and may place it elsewhere or let it go.
        return old;
    }
}

// Finds the slot from the parent's type, checks that in_toReplace really sits there, and puts the
// replacement in. The old condition is not handed back, so in_toReplace must not be used after the
// call. In AND(a, b), replacing b by c leaves AND(a, c).
void AETreeManipulator::FindAndReplaceFilter(AEBooleanExpr* in_toReplace, AutoPtr<AEBooleanExpr> in_replacement)
{
    TALVO_ASSERT(in_toReplace);
    AENode* parent = in_toReplace->GetParent();
    TALVO_ASSERT(parent);
    const FilterSlot slot = FindFilterSlot(parent, in_toReplace);
    TALVO_ASSERT(FilterAt(parent, slot) == in_toReplace);
    // Tested before the slot is emptied, so a null replacement throws with the tree as it was.
    if (in_replacement.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Has to branch off here, because ExchangeFilter throws for this slot.
    if (FilterSlot::BOOLEAN_VALUE == slot)
    {
        parent->GetAsValueExpr()->GetAsBooleanValueExpr()->ReplaceBooleanExpr(std::move(in_replacement));
        return;
    }
    // The old condition goes before the replacement is set.
    ExchangeFilter(parent, slot, [&in_replacement](AutoPtr<AEBooleanExpr> in_old) {
        in_old.Clear();
        // The explicit move is needed: in_replacement is captured by reference, so the return
        // would not move it by itself, and ownership must pass to the slot.
        return std::move(in_replacement);
    });
}

// The condition survives as the operand of a new NOT, which takes over its slot, so in_toNegate
// stays valid one level deeper. In AND(a, b), negating b gives AND(a, NOT(b)). Nothing is
// simplified: below an existing NOT the result is NOT(NOT(a)).
void AETreeManipulator::AddNotAbove(AEBooleanExpr* in_toNegate)
{
    TALVO_ASSERT(in_toNegate);
    AENode* parent = in_toNegate->GetParent();
    TALVO_ASSERT(parent);
    const FilterSlot slot = FindFilterSlot(parent, in_toNegate);
    // Refused before anything is taken apart.
    if (FilterSlot::BOOLEAN_VALUE == slot)
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT(FilterAt(parent, slot) == in_toNegate);
    // The old condition moves straight into the new node, so at no point is it without an owner.
    ExchangeFilter(parent, slot,
                   [](AutoPtr<AEBooleanExpr> in_old) { return AutoPtr<AEBooleanExpr>(new AENot(std::move(in_old))); });
}

// Puts the Select's operand in the Select's place: JOIN(SELECT(T, c), U) becomes JOIN(T, U). The
// Select is destroyed together with the condition it still holds, so a caller that needs the
// condition must take it out first. in_select dangles afterwards.
void AETreeManipulator::RemoveSelectNode(AESelect* in_select)
{
    TALVO_ASSERT(in_select);
    AENode* parent = in_select->GetParent();
    TALVO_ASSERT(parent);
    TALVO_ASSERT(nullptr != in_select->GetOperand());
    // Null below a statement. The cases that use it are all relational node types, and any other
    // parent ends in the default branch.
    AERelationalExpr* relParent = parent->IsRelationalExpr() ? parent->GetAsRelationalExpr() : nullptr;
    switch (parent->GetNodeType())
    {
        case AE_NT_RX_CROSSJOIN:
        case AE_NT_RX_EXCEPT:
        case AE_NT_RX_INTERSECT:
        case AE_NT_RX_JOIN:
        case AE_NT_RX_UNION:
        {
            AEBinaryRelationalExpr* binary = relParent->GetAsBinaryRelationalExpr();
            // Settled while the Select is still in its slot, since after the take below the
            // pointers could no longer be compared.
            const bool isLeft = (binary->GetLeftOperand() == in_select);
            TALVO_ASSERT(isLeft || (binary->GetRightOperand() == in_select));
            // The operand is taken out first, because the Select is destroyed at the end of the
            // inner block and would take an operand it still owned with it.
            AutoPtr<AERelationalExpr> child = in_select->TakeOperand();
            if (isLeft)
            {
                // The local owner empties the slot for the operand and destroys the Select when
                // the block ends.
                AutoPtr<AERelationalExpr> select = binary->TakeLeftOperand();
                binary->SetLeftOperand(std::move(child));
            }
            else
            {
                AutoPtr<AERelationalExpr> select = binary->TakeRightOperand();
                binary->SetRightOperand(std::move(child));
            }
            return;
        }
        case AE_NT_RX_AGGREGATE:
        case AE_NT_RX_DISTINCT:
        case AE_NT_RX_PROJECT:
        case AE_NT_RX_SELECT:
        {
            AEUnaryRelationalExpr* unary = relParent->GetAsUnaryRelationalExpr();
            TALVO_ASSERT(unary->GetOperand() == in_select);
            AutoPtr<AERelationalExpr> child = in_select->TakeOperand();
            // The same order as for a binary parent: first the operand leaves the Select, then the
            // Select leaves its parent, then the slot is filled. The Select is destroyed on
            // return.
            AutoPtr<AERelationalExpr> select = unary->TakeOperand();
            unary->SetOperand(std::move(child));
            return;
        }
        default:
            // Other parents, a TOP or a subquery among them, are refused with nothing moved yet.
            SE_THROW_INVALID_ARG();
    }
}

// Looks at the parent's type, finds the slot by pointer identity, and returns the value that was
// there. Parents that are not value expressions come first, then the CASE kinds with their
// particular slots, and last the general binary and unary expressions. A condition is no value
// expression and goes through FindAndReplaceFilter instead.
SharedPtr<AEValueExpr> AETreeManipulator::ReplaceValueExpr(AEValueExpr* in_toReplace, SharedPtr<AEValueExpr> in_replacement)
{
    TALVO_ASSERT(in_toReplace);
    TALVO_ASSERT(!in_replacement.IsNull());
    AENode* parent = in_toReplace->GetParent();
    TALVO_ASSERT(parent);
    if (AE_NT_VALUELIST == parent->GetNodeType())
    {
        // By identity: of two equivalent entries, the one asked for.
        AEValueList* list = parent->GetAsValueList();
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            if (list->GetChild(i) == in_toReplace)
            {
                return list->ReplaceNode(i, std::move(in_replacement));
            }
        }
        // The list is the parent of in_toReplace, so running through it without a match means that
        // the parent link and the list disagree.
        TALVO_ASSERT_MSG(false, "%s", "found");
    }
    if (AE_NT_SET_CLAUSE == parent->GetNodeType())
    {
        AESetClause* setClause = parent->GetAsSetClause();
        // In a SET clause just the right operand, the assigned value, can be exchanged here.
        TALVO_ASSERT(setClause->GetRightOperand() == in_toReplace);
        return ExchangeValue(setClause, &AESetClause::TakeRightOperand, &AESetClause::SetRightOperand,
                             std::move(in_replacement));
    }
    if (AE_NT_BX_LIKE == parent->GetNodeType())
    {
        AELikePredicate* like = parent->GetAsBooleanExpr()->GetAsLikePredicate();
        // LIKE has three value slots. In x LIKE p ESCAPE e, x and p are tried first, and what is
        // neither must be e.
        if (like->GetLeftOperand() == in_toReplace)
        {
            return ExchangeValue(like, &AELikePredicate::TakeLeftOperand, &AELikePredicate::SetLeftOperand,
                                 std::move(in_replacement));
        }
        if (like->GetRightOperand() == in_toReplace)
        {
            return ExchangeValue(like, &AELikePredicate::TakeRightOperand, &AELikePredicate::SetRightOperand,
                                 std::move(in_replacement));
        }
        TALVO_ASSERT(like->GetEscapeCharacter() == in_toReplace);
        return ExchangeValue(like, &AELikePredicate::TakeEscapeCharacter, &AELikePredicate::SetEscapeCharacter,
                             std::move(in_replacement));
    }
    if (AE_NT_RX_TOP == parent->GetNodeType())
    {
        AETop* top = parent->GetAsRelationalExpr()->GetAsTop();
        // TOP carries a row count and a skip value. Its replace methods hand back the old value
        // themselves, so ExchangeValue is not needed.
        if (top->GetTopValueExpr() == in_toReplace)
        {
            return top->ReplaceTopValueExpr(std::move(in_replacement));
        }
        TALVO_ASSERT(top->GetSkipValueExpr() == in_toReplace);
        return top->ReplaceSkipValueExpr(std::move(in_replacement));
    }
    // Past this point the parent is treated as a value expression. The remaining kinds throw
    // before anything is changed.
    if (!parent->IsValueExpr())
    {
        SE_THROW_INVALID_OPR("ReplaceValueExpr");
    }
    AEValueExpr* valueParent = parent->GetAsValueExpr();
    switch (valueParent->GetNodeType())
    {
        case AE_NT_VX_SEARCHED_CASE:
        {
            AESearchedCase* searchedCase = valueParent->GetAsSearchedCase();
            // The ELSE is the one value directly below a searched CASE, and it may be absent,
            // hence HasElseClause first. The WHEN clauses sit in a value list, so replacing a
            // whole clause is handled by the list branch above.
            TALVO_ASSERT(searchedCase->HasElseClause() && (searchedCase->GetElseClause() == in_toReplace));
            return ExchangeValue(searchedCase, &AESearchedCase::TakeElseClause, &AESearchedCase::SetElseClause,
                                 std::move(in_replacement));
        }
        case AE_NT_VX_SEARCHED_WHEN_CLAUSE:
        {
            AESearchedWhenClause* when = valueParent->GetAsSearchedWhenClause();
            // The left operand of this clause is its condition, so only the THEN value can be
            // meant.
            TALVO_ASSERT(when->GetRightOperand() == in_toReplace);
            return ExchangeValue(when, &AESearchedWhenClause::TakeRightOperand, &AESearchedWhenClause::SetRightOperand,
                                 std::move(in_replacement));
        }
        case AE_NT_VX_SIMPLE_CASE:
        {
            AESimpleCase* simpleCase = valueParent->GetAsSimpleCase();
            // In CASE x WHEN 1 THEN a ELSE b END, x and b are found here, while 1 and a have the
            // WHEN clause as their parent and are handled in the next case.
            if (simpleCase->GetCaseOperand() == in_toReplace)
            {
                return ExchangeValue(simpleCase, &AESimpleCase::TakeCaseOperand, &AESimpleCase::SetCaseOperand,
                                     std::move(in_replacement));
            }
            TALVO_ASSERT(simpleCase->HasElseClause() && (simpleCase->GetElseClause() == in_toReplace));
            return ExchangeValue(simpleCase, &AESimpleCase::TakeElseClause, &AESimpleCase::SetElseClause,
                                 std::move(in_replacement));
        }
        case AE_NT_VX_SIMPLE_WHEN_CLAUSE:
        {
            AESimpleWhenClause* when = valueParent->GetAsSimpleWhenClause();
            // Unlike in a searched WHEN, both operands are values: the one compared and the THEN
            // result.
            if (when->GetLeftOperand() == in_toReplace)
            {
                return ExchangeValue(when, &AESimpleWhenClause::TakeLeftOperand, &AESimpleWhenClause::SetLeftOperand,
                                     std::move(in_replacement));
            }
            TALVO_ASSERT(when->GetRightOperand() == in_toReplace);
            return ExchangeValue(when, &AESimpleWhenClause::TakeRightOperand, &AESimpleWhenClause::SetRightOperand,
                                 std::move(in_replacement));
        }
        default:
            break;
    }
    // For binary expressions without a case of their own. In x + x the two operands are separate
    // nodes, so the pointer picks the right one.
    if (valueParent->IsBinaryValueExpr())
    {
        AEBinaryValueExpr* binary = valueParent->GetAsBinaryValueExpr();
        if (binary->GetLeftOperand() == in_toReplace)
        {
            return ExchangeValue(binary, &AEBinaryValueExpr::TakeLeftOperand, &AEBinaryValueExpr::SetLeftOperand,
                                 std::move(in_replacement));
        }
        TALVO_ASSERT(binary->GetRightOperand() == in_toReplace);
        return ExchangeValue(binary, &AEBinaryValueExpr::TakeRightOperand, &AEBinaryValueExpr::SetRightOperand,
                             std::move(in_replacement));
    }
    if (valueParent->IsUnaryValueExpr())
    {
        AEUnaryValueExpr* unary = valueParent->GetAsUnaryValueExpr();
        TALVO_ASSERT(unary->GetOperand() == in_toReplace);
        // The unary node exchanges its operand in one call and returns the old one.
        return unary->ReplaceOperand(std::move(in_replacement));
    }
    // A value parent with no slot known here gives the same error as a parent of another kind.
    SE_THROW_INVALID_OPR("ReplaceValueExpr");
}

// Exchanges the subquery of an EXISTS, an IN or a quantified comparison for another relational
// expression. The caller becomes the owner of the old subquery, which leaves the tree with its own
// operand intact, and in_subquery stays valid as long as the result is kept.
AutoPtr<AESubQuery> AETreeManipulator::ReplaceSubQueryNode(AESubQuery* in_subquery, AutoPtr<AERelationalExpr> in_replacement)
{
    TALVO_ASSERT(in_subquery);
    AENode* parent = in_subquery->GetParent();
    TALVO_ASSERT(parent && parent->IsBooleanExpr());
    TALVO_ASSERT(AE_NT_RX_SUBQUERY == in_subquery->GetNodeType());
    // Comes before the switch, so that a null replacement cannot leave a predicate without its
    // operand.
    if (in_replacement.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    AEBooleanExpr* predicate = parent->GetAsBooleanExpr();
    switch (predicate->GetNodeType())
    {
        case AE_NT_BX_EXISTS:
        {
            AEExistsPredicate* exists = predicate->GetAsExistsPredicate();
            TALVO_ASSERT(exists->GetOperand() == in_subquery);
            // The operand comes out under a more general type. The assertions on its identity and
            // node type allow the static_cast, and Detach passes ownership to the new pointer so
            // that the subquery has a single owner.
            AutoPtr<AESubQuery> old(static_cast<AESubQuery*>(exists->TakeOperand().Detach()));
            exists->SetOperand(std::move(in_replacement));
            return old;
        }
        case AE_NT_BX_IN:
        {
            AEInPredicate* in = predicate->GetAsInPredicate();
            TALVO_ASSERT(in->GetRightOperand() == in_subquery);
            AutoPtr<AESubQuery> old(static_cast<AESubQuery*>(in->TakeRightOperand().Detach()));
            // The right operand of IN is held as a plain node, so the replacement is converted to
            // that type first.
            in->SetRightOperand(AutoPtr<AENode>(std::move(in_replacement)));
            return old;
        }
        case AE_NT_BX_QUANTIFIED_COMPARISON:
        {
            AEQuantifiedComparison* quantified = predicate->GetAsQuantifiedComparison();
            TALVO_ASSERT(quantified->GetRightOperand() == in_subquery);
            // Taken out as in the other two cases, before the setter fills the slot. The
            // comparison's left operand is not touched.
            AutoPtr<AESubQuery> old(static_cast<AESubQuery*>(quantified->TakeRightOperand().Detach()));
            quantified->SetRightOperand(std::move(in_replacement));
            return old;
        }
        default:
            // Other predicates are refused with the tree unchanged.
            SE_THROW_INVALID_OPR("ReplaceSubQueryNode");
    }
}
}
}
