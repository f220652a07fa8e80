#include "SQLEngine/AEOptimizer/AEDeMorgansProcessor.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    // Pushes the children of in_node, so that the first is taken next.
    void PushChildren(AENode* in_node, std::vector<AENode*>& io_pending)
    {
        for (size_t i = in_node->GetChildCount(); i > 0; --i)
        {
            if (AENode* child = in_node->GetChild(i - 1))
            {
                io_pending.push_back(child);
            }
        }
    }

    // Double negations cancel from the top: NOT NOT x gives way to x, and the walk goes on at x.
    void RemoveDoubleNots(AENode* in_root)
    {
        std::vector<AENode*> pending{in_root};
        while (!pending.empty())
        {
            AENode* node = pending.back();
            pending.pop_back();
            if (AE_NT_BX_NOT != node->GetNodeType())
            {
                PushChildren(node, pending);
                continue;
            }
            AENot* outer = node->GetAsBooleanExpr()->GetAsNot();
            AEBooleanExpr* operand = outer->GetOperand();
            if (AE_NT_BX_NOT != operand->GetNodeType())
            {
                pending.push_back(operand);
                continue;
            }
            AutoPtr<AEBooleanExpr> kept = operand->GetAsNot()->TakeOperand();
            AEBooleanExpr* keptNode = kept.Get();
            AETreeManipulator::FindAndReplaceFilter(outer, std::move(kept));
            pending.push_back(keptNode);
        }
    }

    // The steps of the push-down, each on one node that is still in the tree when its turn comes:
    // a step only ever replaces its own node, and the steps that rebuild a node wait below those
    // of its operands.
    enum class Step
    {
        WALK,       // push-down below the node
        NEGATE,     // the node gives way to its negation
        AND_TO_OR,  // after both operands of an AND are negated
        OR_TO_AND,  // after both operands of an OR are negated
        DROP_NOT    // after a NOT's operand is negated, the NOT gives way to it
    };

    struct Task
    {
        Step step;
        AENode* node;
    };

    // Both (negated) operands of in_node go into a new AND or OR in its place.
    void Rebuild(AEBinaryBooleanExpr* in_node, bool in_toOr)
    {
        AutoPtr<AEBooleanExpr> left = in_node->TakeLeftOperand();
        AutoPtr<AEBooleanExpr> right = in_node->TakeRightOperand();
        AutoPtr<AEBooleanExpr> rebuilt(in_toOr ? static_cast<AEBooleanExpr*>(new AEOr(std::move(left), std::move(right)))
                                               : static_cast<AEBooleanExpr*>(new AEAnd(std::move(left), std::move(right))));
        AETreeManipulator::FindAndReplaceFilter(in_node, std::move(rebuilt));
    }

    // in_node gives way to its operand.
    void LiftOperand(AENot* in_node)
    {
        AETreeManipulator::FindAndReplaceFilter(in_node, in_node->TakeOperand());
    }

    bool IsApproximateComparison(AEBooleanExpr* in_comparison)
    {
        const Support::SqlTypeMetadata* type = in_comparison->GetMetadata();
        return (nullptr != type) && type->IsApproximateNumericType();
    }

    // One negation step on in_node; steps for its operands go onto io_tasks.
    void Negate(AENode* in_node, std::vector<Task>& io_tasks)
    {
        if (!in_node->IsBooleanExpr())
        {
            SE_THROW_INVALID_ARG();
        }
        AEBooleanExpr* node = in_node->GetAsBooleanExpr();
        switch (node->GetNodeType())
        {
            case AE_NT_BX_AND:
            case AE_NT_BX_OR:
            {
                // The left operand is negated first.
                AEBinaryBooleanExpr* binary = node->GetAsBinaryBooleanExpr();
                io_tasks.push_back({(AE_NT_BX_AND == node->GetNodeType()) ? Step::AND_TO_OR : Step::OR_TO_AND, node});
                io_tasks.push_back({Step::NEGATE, binary->GetRightOperand()});
                io_tasks.push_back({Step::NEGATE, binary->GetLeftOperand()});
                return;
            }
            case AE_NT_BX_NOT:
            {
                // NOT NOT x is x, which the push-down then walks.
                AEBooleanExpr* operand = node->GetAsNot()->GetOperand();
                LiftOperand(node->GetAsNot());
                io_tasks.push_back({Step::WALK, operand});
                return;
            }
            case AE_NT_BX_COMPARISON:
                if (!IsApproximateComparison(node))
                {
                    node->GetAsComparison()->Negate();
                    return;
                }
                break;
            default:
                break;
        }
        AETreeManipulator::AddNotAbove(node);
    }

    // NOT pushed down below in_root.
    void PushNotsDown(AENode* in_root)
    {
        std::vector<Task> tasks{{Step::WALK, in_root}};
        std::vector<AENode*> children;
        while (!tasks.empty())
        {
            const Task task = tasks.back();
            tasks.pop_back();
            switch (task.step)
            {
                case Step::WALK:
                    switch (task.node->GetNodeType())
                    {
                        case AE_NT_BX_AND:
                        case AE_NT_BX_OR:
                        {
                            // The right operand first.
                            AEBinaryBooleanExpr* binary = task.node->GetAsBooleanExpr()->GetAsBinaryBooleanExpr();
                            tasks.push_back({Step::WALK, binary->GetLeftOperand()});
                            tasks.push_back({Step::WALK, binary->GetRightOperand()});
                            break;
                        }
                        case AE_NT_BX_NOT:
                            tasks.push_back({Step::DROP_NOT, task.node});
                            tasks.push_back({Step::NEGATE, task.node->GetAsBooleanExpr()->GetAsNot()->GetOperand()});
                            break;
                        default:
                            children.clear();
                            PushChildren(task.node, children);
                            for (AENode* child : children)
                            {
                                tasks.push_back({Step::WALK, child});
                            }
                            break;
                    }
                    break;
                case Step::NEGATE:
                    Negate(task.node, tasks);
                    break;
                case Step::AND_TO_OR:
                case Step::OR_TO_AND:
                    Rebuild(task.node->GetAsBooleanExpr()->GetAsBinaryBooleanExpr(), Step::AND_TO_OR == task.step);
                    break;
                case Step::DROP_NOT:
                    LiftOperand(task.node->GetAsBooleanExpr()->GetAsNot());
                    break;
            }
        }
    }
}

void AEDeMorgansProcessor::apply(DSIExtDataEngineContext&, AENode* in_root)
{
    TALVO_ASSERT(in_root);
    RemoveDoubleNots(in_root);
    PushNotsDown(in_root);
}
}
}
