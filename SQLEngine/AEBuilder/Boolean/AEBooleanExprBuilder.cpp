#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEBetweenPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEComparisonPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEExistsPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEInPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AELikePredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AENullPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

namespace
{
    bool IsConnectiveOf(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    bool IsConnective(PSParseNode* in_node)
    {
        return IsConnectiveOf(in_node, PS_NT_AND) || IsConnectiveOf(in_node, PS_NT_OR) ||
               IsConnectiveOf(in_node, PS_NT_NOT);
    }

    // A connective waiting for its operands.
    struct PendingConnective
    {
        PSParseNode* node;
        // Operands built so far.
        int built;
        // The right operand is built first: the left one is a conjunction.
        bool isRightFirst;
    };

    AutoPtr<AEBooleanExpr> TakeBuilt(std::vector<AutoPtr<AEBooleanExpr>>& io_built)
    {
        TALVO_ASSERT(!io_built.empty());
        AutoPtr<AEBooleanExpr> expr = std::move(io_built.back());
        io_built.pop_back();
        return expr;
    }

    // AND or OR over the operands of in_node, built in the order that isRightFirst gives; a
    // conjunction on the left goes to the right-hand operand.
    AutoPtr<AEBooleanExpr> Combine(const PendingConnective& in_pending, AutoPtr<AEBooleanExpr> in_first,
                                   AutoPtr<AEBooleanExpr> in_second)
    {
        const bool isAnd = IsConnectiveOf(in_pending.node, PS_NT_AND);
        TALVO_ASSERT(isAnd || IsConnectiveOf(in_pending.node, PS_NT_OR));
        AutoPtr<AEBooleanExpr> left = std::move(in_first);
        AutoPtr<AEBooleanExpr> right = std::move(in_second);
        if (in_pending.isRightFirst && isAnd && IsConnectiveOf(in_pending.node->GetChild(1), PS_NT_AND))
        {
            // (a AND b) AND (c AND d): AND(d, AND(c, AND(a, b))).
            TALVO_ASSERT(AE_NT_BX_AND == left->GetNodeType());
            AEAnd* conjunction = static_cast<AEAnd*>(left.Get());
            AutoPtr<AEBooleanExpr> innerLeft = conjunction->TakeLeftOperand();
            AutoPtr<AEBooleanExpr> innerRight = conjunction->TakeRightOperand();
            right.Attach(new AEAnd(std::move(innerLeft), std::move(right)));
            left = std::move(innerRight);
        }
        if (isAnd)
        {
            return AutoPtr<AEBooleanExpr>(new AEAnd(std::move(left), std::move(right)));
        }
        return AutoPtr<AEBooleanExpr>(new AEOr(std::move(left), std::move(right)));
    }
}

AEBooleanExprBuilder::AEBooleanExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEBooleanExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (IsConnective(in_node))
    {
        BuildConnectives(in_node);
        return;
    }
    m_nodePtr = BuildPredicate(in_node);
}

void AEBooleanExprBuilder::BuildConnectives(PSNonTerminalParseNode* in_node)
{
    std::vector<PendingConnective> pending{{in_node, 0, false}};
    std::vector<AutoPtr<AEBooleanExpr>> built;
    while (!pending.empty())
    {
        PendingConnective& top = pending.back();
        PSParseNode* node = top.node;
        if (!IsConnective(node))
        {
            built.push_back(BuildPredicate(node));
            pending.pop_back();
            continue;
        }
        if (IsConnectiveOf(node, PS_NT_NOT))
        {
            if (0 == top.built)
            {
                AECheckPredicateChildren(node, 1, 1);
                top.built = 1;
                pending.push_back({node->GetChild(0), 0, false});
                continue;
            }
            AutoPtr<AEBooleanExpr> operand = TakeBuilt(built);
            built.push_back(AutoPtr<AEBooleanExpr>(new AENot(std::move(operand))));
            pending.pop_back();
            continue;
        }
        if (0 == top.built)
        {
            AECheckPredicateChildren(node, 2, 2);
            top.isRightFirst = IsConnectiveOf(node->GetChild(0), PS_NT_AND);
            top.built = 1;
            PSParseNode* first = node->GetChild(top.isRightFirst ? 1 : 0);
            pending.push_back({first, 0, false});
            continue;
        }
        if (1 == top.built)
        {
            top.built = 2;
            PSParseNode* second = node->GetChild(top.isRightFirst ? 0 : 1);
            pending.push_back({second, 0, false});
            continue;
        }
        AutoPtr<AEBooleanExpr> second = TakeBuilt(built);
        AutoPtr<AEBooleanExpr> first = TakeBuilt(built);
        AutoPtr<AEBooleanExpr> combined = Combine(top, std::move(first), std::move(second));
        pending.pop_back();
        built.push_back(std::move(combined));
    }
    TALVO_ASSERT(1 == built.size());
    m_nodePtr = TakeBuilt(built);
}

AutoPtr<AEBooleanExpr> AEBooleanExprBuilder::BuildPredicate(PSParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    if (PS_DT_PARENT != in_node->GetDataType())
    {
        SE_THROW_INVALID_PT();
    }
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_EQUALS_OP:
        case PS_NT_NOT_EQUALS_OP:
        case PS_NT_GREATER_THAN_OP:
        case PS_NT_GREATER_THAN_OR_EQUALS_OP:
        case PS_NT_LESS_THAN_OP:
        case PS_NT_LESS_THAN_OR_EQUALS_OP:
            return AEComparisonPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_BETWEEN:
            return AEBetweenPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_NULL:
            return AENullPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_LIKE:
            return AELikePredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_IN:
            return AEInPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_EXISTS:
            return AEExistsPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_QUANTIFIED_COMPARISON_PREDICATE:
            return AEQuantifiedComparisonPredicateBuilder(m_queryScope).Build(in_node);
        case PS_NT_VS_PRED_LIST:
            // The vendor predicate escape parses but builds nothing.
            SEThrowNotSupported("The vendor predicate escape");
        default:
            SE_THROW_INVALID_PT();
    }
}
