#include "SQLEngine/AEBuilder/Relational/AEJoinedTableBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <vector>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // Whether the table-reference builder would hand the node back to a joined-table builder.
    bool IsJoinedTable(PSParseNode* in_node)
    {
        if (PS_DT_PARENT != in_node->GetDataType())
        {
            return false;
        }
        switch (in_node->GetNonTerminalType())
        {
            case PS_NT_TABLE_REFERENCE:
            case PS_NT_PIVOT_CLAUSE:
            case PS_NT_UNPIVOT_CLAUSE:
                return false;
            default:
                return true;
        }
    }

    void CheckJoinChildren(PSNonTerminalParseNode& in_node, size_t in_count)
    {
        if (in_count != in_node.GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
        for (size_t i = 0; i < in_count; ++i)
        {
            if (IsNull(in_node.GetChild(i)))
            {
                SE_THROW_INVALID_PT();
            }
        }
    }

    // The scope resolves the ON condition's names against this join only while it is built;
    // the join before is put back however the build ends.
    class CurrentJoinInScope
    {
    public:
        CurrentJoinInScope(AEQueryScope& io_scope, AEJoin* in_join) :
            m_scope(io_scope), m_previous(io_scope.GetCurrentJoinExpr())
        {
            m_scope.SetCurrentJoinExpr(in_join);
        }

        ~CurrentJoinInScope() { m_scope.SetCurrentJoinExpr(m_previous); }

    private:
        AEQueryScope& m_scope;
        AEJoin* m_previous;
    };

    // A join whose operands are being built; left is empty until the left operand is.
    struct PendingJoin
    {
        PSNonTerminalParseNode* node;
        AutoPtr<AERelationalExpr> left;
    };
}

AEJoinedTableBuilder::AEJoinedTableBuilder(SharedPtr<AEQueryScope> in_scope) : AEBuilderBaseT(std::move(in_scope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

AEJoinType AEJoinedTableBuilder::TranslateJoinType(PSNonTerminalType in_type)
{
    switch (in_type)
    {
        case PS_NT_INNER_JOIN:
            return AE_INNER_JOIN;
        case PS_NT_LEFT_OUTER_JOIN:
            return AE_LEFT_OUTER_JOIN;
        case PS_NT_RIGHT_OUTER_JOIN:
            return AE_RIGHT_OUTER_JOIN;
        case PS_NT_FULL_OUTER_JOIN:
            return AE_FULL_OUTER_JOIN;
        default:
            SE_THROW_INVALID_ARG();
    }
}

PSNonTerminalParseNode* AEJoinedTableBuilder::JoinNodeOf(PSParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    PSNonTerminalParseNode* node = in_node->GetAsNonTerminalParseNode();
    // {oj ...} adds no node, and holds a join (or another escape), never a plain table.
    while (PS_NT_OUTER_JOIN_VT == node->GetNonTerminalType())
    {
        CheckJoinChildren(*node, 1);
        PSParseNode* child = node->GetChild(0);
        if (PS_DT_PARENT != child->GetDataType())
        {
            SE_THROW_INVALID_PT();
        }
        node = child->GetAsNonTerminalParseNode();
    }
    switch (node->GetNonTerminalType())
    {
        case PS_NT_CROSS_JOIN:
            CheckJoinChildren(*node, 2);
            return node;
        case PS_NT_INNER_JOIN:
        case PS_NT_LEFT_OUTER_JOIN:
        case PS_NT_RIGHT_OUTER_JOIN:
        case PS_NT_FULL_OUTER_JOIN:
            CheckJoinChildren(*node, 3);
            return node;
        default:
            SE_THROW_INVALID_PT();
    }
}

void AEJoinedTableBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    // Each join builds its left operand, its right operand, then itself and its condition, as
    // built by recursion; the joins met on the way wait here, outermost first.
    std::vector<PendingJoin> pending;
    PSParseNode* next = in_node;
    AutoPtr<AERelationalExpr> built;
    while (true)
    {
        // Down the left operands to the first one that is no join.
        while (nullptr != next)
        {
            pending.push_back(PendingJoin{JoinNodeOf(next), AutoPtr<AERelationalExpr>()});
            PSParseNode* left = pending.back().node->GetChild(0);
            next = IsJoinedTable(left) ? left : nullptr;
            if (nullptr == next)
            {
                built = BuildOperand(left);
            }
        }
        // Up again: built is the next operand of the innermost pending join.
        while (nullptr == next)
        {
            PendingJoin& join = pending.back();
            if (join.left.IsNull())
            {
                join.left = std::move(built);
                PSParseNode* right = join.node->GetChild(1);
                if (IsJoinedTable(right))
                {
                    next = right;
                    break;
                }
                built = BuildOperand(right);
            }
            built = BuildJoin(join.node, std::move(join.left), std::move(built));
            pending.pop_back();
            if (pending.empty())
            {
                m_nodePtr = std::move(built);
                return;
            }
        }
    }
}

AutoPtr<AERelationalExpr> AEJoinedTableBuilder::BuildOperand(PSParseNode* in_node)
{
    AETableRefBuilder builder(m_queryScope);
    return builder.Build(in_node);
}

AutoPtr<AERelationalExpr> AEJoinedTableBuilder::BuildJoin(PSNonTerminalParseNode* in_node,
                                                          AutoPtr<AERelationalExpr> in_left,
                                                          AutoPtr<AERelationalExpr> in_right)
{
    const PSNonTerminalType type = in_node->GetNonTerminalType();
    if (PS_NT_CROSS_JOIN == type)
    {
        return AutoPtr<AERelationalExpr>(new AECrossJoin(std::move(in_left), std::move(in_right)));
    }
    // Both operands of an outer join are marked, not only the side that supplies the nulls.
    in_left->SetIsOuterJoinExpr(PS_NT_INNER_JOIN != type);
    in_right->SetIsOuterJoinExpr(PS_NT_INNER_JOIN != type);
    AutoPtr<AEJoin> join(new AEJoin(TranslateJoinType(type), std::move(in_left), std::move(in_right)));
    AutoPtr<AEBooleanExpr> condition;
    {
        CurrentJoinInScope current(*m_queryScope, join.Get());
        AEBooleanExprBuilder builder(m_queryScope);
        condition = builder.Build(in_node->GetChild(2));
    }
    if (!m_queryScope->IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*condition, m_queryScope);
    }
    join->SetJoinCond(std::move(condition));
    return AutoPtr<AERelationalExpr>(join.Detach());
}
