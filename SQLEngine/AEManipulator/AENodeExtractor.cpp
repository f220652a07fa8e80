/*
 * Removes a filter from the place where it stands and leaves a well-formed condition behind.
 * CleanUpAtFilterRemoval chooses the route by the kind of parent: a boolean parent goes to
 * ExtractFilterFromBooleanExpr, a relational one gives up its whole condition. For an AND, the
 * wanted operand is taken out first, and ExtractAnd then lifts the other operand into the AND's
 * slot, which destroys the AND. Parents are checked before anything is detached, because a later
 * refusal would leave an AND with a missing operand.
 */
#include "SQLEngine/AEManipulator/AENodeExtractor.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    // The parents whose slot an AND can give to its remaining operand.
    bool CanTakeAndsPlace(const AENode* in_parent)
    {
        // An AND without a parent has no slot to give away, so it is refused like an unsuitable
        // parent.
        if (nullptr == in_parent)
        {
            return false;
        }
        switch (in_parent->GetNodeType())
        {
            case AE_NT_RX_SELECT:
            case AE_NT_RX_JOIN:
            case AE_NT_BX_AND:
                return true;
            default:
                return false;
        }
    }
}

// An empty result means the filter sits under an OR or a NOT and is still in the tree, so callers
// have to test the result before placing it elsewhere.
AutoPtr<AEBooleanExpr> AETreeManipulator::CleanUpAtFilterRemoval(AENode* in_extractPos, AEBooleanExpr* in_filter)
{
    TALVO_ASSERT(in_extractPos);
    TALVO_ASSERT(in_filter);
    if (in_extractPos->IsBooleanExpr())
    {
        return AENodeExtractor::ExtractFilterFromBooleanExpr(in_extractPos->GetAsBooleanExpr(), in_filter);
    }
    if (in_extractPos->IsRelationalExpr())
    {
        return AENodeExtractor::ExtractFilterFromRelationalExpr(in_extractPos->GetAsRelationalExpr());
    }
    SE_THROW_LOGIC_ERROR();
}

AutoPtr<AEBooleanExpr> AENodeExtractor::ExtractFilterFromBooleanExpr(AEBooleanExpr* in_nodeToExtractFrom,
                                                                     AEBooleanExpr* in_filterToExtract)
{
    TALVO_ASSERT(in_nodeToExtractFrom);
    TALVO_ASSERT(in_filterToExtract);
    switch (in_nodeToExtractFrom->GetNodeType())
    {
        case AE_NT_BX_AND:
        {
            AEAnd* andNode = in_nodeToExtractFrom->GetAsAnd();
            const bool isLeft = (andNode->GetLeftOperand() == in_filterToExtract);
            // By identity: a filter that is neither operand would take the wrong one along.
            TALVO_ASSERT(isLeft || (andNode->GetRightOperand() == in_filterToExtract));
            // ExtractAnd makes the same check, but by then the filter would already be detached.
            // Its exception would destroy the filter and leave the AND with one operand.
            if (!CanTakeAndsPlace(andNode->GetParent()))
            {
                SE_THROW_INVALID_OPR("ExtractAnd");
            }
            AutoPtr<AEBooleanExpr> filter = isLeft ? andNode->TakeLeftOperand() : andNode->TakeRightOperand();
            // If the left operand was taken, the right one remains, so isLeft serves directly as
            // in_isRightRemaining. The call destroys andNode, which must not be touched
            // afterwards.
            ExtractAnd(andNode, isLeft);
            return filter;
        }
        case AE_NT_BX_NOT:
        case AE_NT_BX_OR:
            // One side of an OR or the operand of a NOT cannot be split off without changing the
            // meaning: a row passing (a OR b) need not pass a.
            return AutoPtr<AEBooleanExpr>();
        default:
            SE_THROW_INVALID_ARG();
    }
}

void AENodeExtractor::ExtractAnd(AEAnd* in_andNode, bool in_isRightRemaining)
{
    TALVO_ASSERT(in_andNode);
    AENode* parent = in_andNode->GetParent();
    // Checked first, so that a refusal leaves the AND whole.
    if (!CanTakeAndsPlace(parent))
    {
        SE_THROW_INVALID_OPR("ExtractAnd");
    }
    // The side is settled by identity while the AND is still in its parent. With ((a AND b) AND
    // c), extracting a finds the inner AND on the left, so b goes there and the result is (b AND
    // c).
    const bool isLeftOfParent = (AE_NT_BX_AND == parent->GetNodeType()) &&
                                (parent->GetAsBooleanExpr()->GetAsAnd()->GetLeftOperand() == in_andNode);
    if (AE_NT_BX_AND == parent->GetNodeType())
    {
        TALVO_ASSERT_MSG(isLeftOfParent || (parent->GetAsBooleanExpr()->GetAsAnd()->GetRightOperand() == in_andNode),
                         "%s", "andNode->GetRightOperand() == in_andNode");
    }
    // The remaining operand has to leave the AND before the AND is destroyed, or it would be
    // destroyed along with it.
    AutoPtr<AEBooleanExpr> remaining = in_isRightRemaining ? in_andNode->TakeRightOperand() : in_andNode->TakeLeftOperand();
    switch (parent->GetNodeType())
    {
        case AE_NT_RX_SELECT:
        {
            AESelect* select = parent->GetAsRelationalExpr()->GetAsSelect();
            // The pointer old now owns the AND and destroys it on leaving this block, so
            // in_andNode is dangling once the function returns. The join and AND cases below work
            // the same way.
            AutoPtr<AEBooleanExpr> old = select->TakeSelectCond();
            select->SetSelectCond(std::move(remaining));
            return;
        }
        case AE_NT_RX_JOIN:
        {
            AEJoin* join = parent->GetAsRelationalExpr()->GetAsJoin();
            AutoPtr<AEBooleanExpr> old = join->TakeJoinCond();
            join->SetJoinCond(std::move(remaining));
            return;
        }
        // CanTakeAndsPlace has let through only Select, join and AND, so the parent here is an
        // AND.
        default:
        {
            AEAnd* parentAnd = parent->GetAsBooleanExpr()->GetAsAnd();
            if (isLeftOfParent)
            {
                AutoPtr<AEBooleanExpr> old = parentAnd->TakeLeftOperand();
                parentAnd->SetLeftOperand(std::move(remaining));
            }
            else
            {
                AutoPtr<AEBooleanExpr> old = parentAnd->TakeRightOperand();
                parentAnd->SetRightOperand(std::move(remaining));
            }
            return;
        }
    }
}

AutoPtr<AEBooleanExpr> AENodeExtractor::ExtractFilterFromRelationalExpr(AERelationalExpr* in_nodeToExtractFrom)
{
    TALVO_ASSERT(in_nodeToExtractFrom);
    // A TRUE takes the slot so that the node keeps a condition. An inner join emptied this way has
    // the form ConvertJoinToCrossJoin accepts, which refuses a null condition.
    AutoPtr<AEBooleanExpr> truth(new AEBooleanTrue());
    truth->SetHasBeenOptimized(true);
    switch (in_nodeToExtractFrom->GetNodeType())
    {
        case AE_NT_RX_JOIN:
        {
            AEJoin* join = in_nodeToExtractFrom->GetAsJoin();
            // The old condition is taken out before the TRUE is set, so its ownership passes to
            // the caller.
            AutoPtr<AEBooleanExpr> condition = join->TakeJoinCond();
            join->SetJoinCond(std::move(truth));
            return condition;
        }
        case AE_NT_RX_SELECT:
        {
            AESelect* select = in_nodeToExtractFrom->GetAsSelect();
            AutoPtr<AEBooleanExpr> condition = select->TakeSelectCond();
            select->SetSelectCond(std::move(truth));
            return condition;
        }
        default:
            SE_THROW_INVALID_ARG();
    }
}
}
}
