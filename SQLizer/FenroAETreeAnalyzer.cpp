#include "SQLizer/FenroAETreeAnalyzer.h"

#include "Fenro/Utils/FenroSettings.h"
#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Boolean/AEBinaryBooleanExpr.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLizer/SQLizerQueryScope.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

#include <vector>

namespace Talvo
{
namespace Fenro
{
using namespace SQLEngine;

namespace
{
    bool IsNodeOfType(const AENode* in_node, AENodeType in_type)
    {
        return (nullptr != in_node) && (in_type == in_node->GetNodeType());
    }

    /// ANDs and ORs of equalities only; a work list, since AND chains run as long as the parser allows.
    bool IsEqualityJoinCondition(AEBooleanExpr* in_condition)
    {
        std::vector<AEBooleanExpr*> pending{in_condition};
        while (!pending.empty())
        {
            AEBooleanExpr* condition = pending.back();
            pending.pop_back();
            if (nullptr == condition)
            {
                return false;
            }
            const AENodeType type = condition->GetNodeType();
            if ((AE_NT_BX_AND == type) || (AE_NT_BX_OR == type))
            {
                AEBinaryBooleanExpr* binary = condition->GetAsBinaryBooleanExpr();
                pending.push_back(binary->GetLeftOperand());
                pending.push_back(binary->GetRightOperand());
            }
            else if ((AE_NT_BX_COMPARISON != type) || (SE_COMP_EQ != condition->GetAsComparison()->GetComparisonOp()))
            {
                return false;
            }
        }
        return true;
    }

    /// An inner join whose condition is not a chain of equalities has it written in WHERE.
    bool IsConditionInWhere(AEJoin* in_join)
    {
        return (AE_INNER_JOIN == in_join->GetJoinType()) && !IsEqualityJoinCondition(in_join->GetJoinCond());
    }

    AEUnion* AsUnion(AENode* in_node)
    {
        return in_node->GetAsRelationalExpr()->GetAsUnion();
    }

    bool IsSetOperationLeftOperand(const AENode* in_node)
    {
        const AENode* parent = in_node->GetParent();
        return (IsNodeOfType(parent, AE_NT_RX_UNION) || IsNodeOfType(parent, AE_NT_RX_EXCEPT) ||
                IsNodeOfType(parent, AE_NT_RX_INTERSECT)) &&
               (parent->GetChild(0) == in_node);
    }

    /// A projection over a grouping aggregation, with or without HAVING between them.
    bool IsGroupedProjection(AENode* in_node)
    {
        if (!IsNodeOfType(in_node, AE_NT_RX_PROJECT))
        {
            return false;
        }
        AENode* operand = static_cast<AEProject*>(in_node)->GetOperand();
        if (IsNodeOfType(operand, AE_NT_RX_SELECT))
        {
            operand = operand->GetChild(0);
        }
        return IsNodeOfType(operand, AE_NT_RX_AGGREGATE) && static_cast<AEAggregate*>(operand)->HasGroupingList();
    }
}

bool FenroAETreeAnalyzer::IsBelowHive12() const
{
    const talvo_uint16 major = m_settings.m_hiveMajorVersion;
    return (0 == major) || ((1 == major) && (m_settings.m_hiveMinorVersion < 2));
}

void FenroAETreeAnalyzer::AnalyzeBeforeQueryScopeConstruction(AENode* in_node)
{
    if (IsSetOperationLeftOperand(in_node) && SQLizer::SQLizerBase::IsSetOperandInParentheses(in_node))
    {
        // A derived table, not parentheses: the text would begin with one, and the driver and
        // the server know a query by its first keyword.
        m_scopes->AddSyntheticQueryScopeDefinition(in_node);
    }
    if (IsNodeOfType(in_node, AE_NT_RX_UNION))
    {
        AnalyzeUnion(in_node);
    }
    else if (IsNodeOfType(in_node, AE_NT_RX_JOIN) &&
             IsDerivedTableInParentJoin(in_node->GetAsRelationalExpr()->GetAsJoin()))
    {
        m_derivedJoins.insert(in_node);
        m_scopes->AddSyntheticQueryScopeDefinition(in_node);
    }
    else if (IsFilterOnJoinOperand(in_node))
    {
        // A WHERE belongs to a query, not to a table reference of a join: the filtered operand
        // becomes a derived table.
        m_scopes->AddSyntheticQueryScopeDefinition(in_node);
    }
    else if (IsNodeOfType(in_node->GetParent(), AE_NT_RX_DISTINCT) && IsGroupedProjection(in_node) && IsBelowHive12())
    {
        // Older servers refuse DISTINCT beside GROUP BY: the groups become a derived table under
        // the DISTINCT. Dropping the DISTINCT would keep the duplicates of a select list that
        // does not hold every grouping column.
        m_scopes->AddSyntheticQueryScopeDefinition(in_node);
    }
}

bool FenroAETreeAnalyzer::IsDerivedTableInParentJoin(AEJoin* in_join)
{
    // A join on the left of its parent reads the same written flat, a JOIN b ON .. JOIN c ON ..,
    // as joins group from the left; one on the right stands apart as a derived table. A
    // condition moved into WHERE filters after every join of the chain: past a right or full
    // outer join it would drop that join's rows without a match, so such a join keeps its
    // derived table.
    const AENode* parent = in_join->GetParent();
    if (!IsNodeOfType(parent, AE_NT_RX_JOIN) && !IsNodeOfType(parent, AE_NT_RX_CROSSJOIN))
    {
        return false;
    }
    if (parent->GetChild(0) != in_join)
    {
        return true;
    }
    return IsConditionInWhere(in_join) && IsBelowNullingJoin(in_join);
}

bool FenroAETreeAnalyzer::IsBelowNullingJoin(const AENode* in_node)
{
    // Up to the top of the derived table the chain stands in. Walked once per chain: the scope
    // tree is built from the top, so the parents' answers and derived tables are known already.
    std::vector<const AENode*> path;
    bool isBelow = false;
    for (const AENode* node = in_node;; node = node->GetParent())
    {
        const AENode* parent = node->GetParent();
        const bool isLeftOfJoin = (IsNodeOfType(parent, AE_NT_RX_JOIN) || IsNodeOfType(parent, AE_NT_RX_CROSSJOIN)) &&
                                  (parent->GetChild(0) == node);
        if (!isLeftOfJoin)
        {
            break;
        }
        const auto known = m_isBelowNullingJoin.find(parent);
        if (m_isBelowNullingJoin.end() != known)
        {
            isBelow = known->second;
            break;
        }
        path.push_back(parent);
        if (IsNodeOfType(parent, AE_NT_RX_JOIN))
        {
            const AEJoinType type = static_cast<const AEJoin*>(parent)->GetJoinType();
            if ((AE_RIGHT_OUTER_JOIN == type) || (AE_FULL_OUTER_JOIN == type))
            {
                isBelow = true;
                break;
            }
        }
        if (0 != m_derivedJoins.count(parent))
        {
            break;
        }
    }
    for (const AENode* node : path)
    {
        m_isBelowNullingJoin[node] = isBelow;
    }
    return isBelow;
}

void FenroAETreeAnalyzer::AnalyzeUnion(AENode* in_union)
{
    const AENode* parent = in_union->GetParent();
    const bool isAtTop = IsNodeOfType(parent, AE_NT_STMT_QUERY) || IsNodeOfType(parent, AE_NT_STMT_INSERT);
    const bool isBelowHive013 = (0 == m_settings.m_hiveMajorVersion) && (m_settings.m_hiveMinorVersion <= 12);
    if ((!AsUnion(in_union)->IsAllOptPresent() && IsBelowHive12()) || (isAtTop && isBelowHive013))
    {
        m_scopes->AddSyntheticQueryScopeDefinition(in_union);
    }
}

void FenroAETreeAnalyzer::AnalyzeDuringQueryScopeConstruction(AENode* in_node, SQLizer::SQLizerQueryScope& io_scope)
{
    if (!IsNodeOfType(in_node, AE_NT_RX_JOIN))
    {
        return;
    }
    AEJoin* join = in_node->GetAsRelationalExpr()->GetAsJoin();
    if (IsConditionInWhere(join))
    {
        io_scope.SetToGenerateJoinCondInWhereClause(join);
    }
}

void FenroAETreeAnalyzer::AnalyzeQueryScopeAfterConstruction(SQLizer::SQLizerQueryScope* in_scope)
{
    if (!in_scope->IsSyntheticQueryScope())
    {
        return;
    }
    auto* synthetic = static_cast<SQLizer::SQLizerSyntheticQueryScope*>(in_scope);
    AENode* root = synthetic->GetRootNode();
    if (IsNodeOfType(root, AE_NT_RX_UNION) && !AsUnion(root)->IsAllOptPresent() && IsBelowHive12())
    {
        // The duplicates go in the enclosing select; the tree keeps its flag, so that a second
        // Generate sees the same union.
        synthetic->GenerateDistinctInParentQueryScope();
        m_scopes->ForceAllOption(root);
    }
}
}
}
