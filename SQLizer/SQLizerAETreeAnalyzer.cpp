/*
 * Supplies empty default bodies for the query-scope hooks, which a dialect may override, and tests
 * whether a column belongs to an operand of a join. The tests build on one another: from the
 * column to its relation, from the relation to its parent, and finally to the scope that holds the
 * relation. That last step needs m_scopes and answers false until a manager is set.
 */
#include "SQLizer/SQLizerAETreeAnalyzer.h"

#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

namespace Talvo
{
namespace SQLizer
{
namespace
{
    /// The named relational expression of a column node, or null for any other node.
    SQLEngine::AENamedRelationalExpr* RelationOfColumn(SQLEngine::AENode* in_node)
    {
        if ((nullptr == in_node) || (SQLEngine::AE_NT_VX_COLUMN != in_node->GetNodeType()))
        {
            return nullptr;
        }
        return static_cast<SQLEngine::AEColumn*>(in_node)->GetNamedRelationalExpr();
    }
}

SQLizerAETreeAnalyzer::~SQLizerAETreeAnalyzer() = default;

void SQLizerAETreeAnalyzer::AnalyzeBeforeQueryScopeConstruction(SQLEngine::AENode*)
{
}

void SQLizerAETreeAnalyzer::AnalyzeDuringQueryScopeConstruction(SQLEngine::AENode*, SQLizerQueryScope&)
{
}

void SQLizerAETreeAnalyzer::AnalyzeQueryScopeAfterConstruction(SQLizerQueryScope*)
{
}

bool SQLizerAETreeAnalyzer::IsJoinTableColumnReference(SQLEngine::AENode* in_node) const
{
    const SQLEngine::AENamedRelationalExpr* relation = RelationOfColumn(in_node);
    if ((nullptr == relation) || (nullptr == relation->GetParent()))
    {
        return false;
    }
    // T directly under JOIN passes the first test; T under SELECT under CROSSJOIN passes the
    // second.
    const SQLEngine::AENode* parent = relation->GetParent();
    return (SQLEngine::AE_NT_RX_JOIN == parent->GetNodeType()) || IsFilterOnJoinOperand(parent);
}

bool SQLizerAETreeAnalyzer::IsFilterOnJoinOperand(const SQLEngine::AENode* in_node)
{
    const SQLEngine::AENode* parent = (nullptr == in_node) ? nullptr : in_node->GetParent();
    // A non-null parent implies a non-null in_node, so testing it first keeps GetNodeType off a
    // null pointer.
    return (nullptr != parent) && (SQLEngine::AE_NT_RX_SELECT == in_node->GetNodeType()) &&
           ((SQLEngine::AE_NT_RX_JOIN == parent->GetNodeType()) ||
            (SQLEngine::AE_NT_RX_CROSSJOIN == parent->GetNodeType()));
}

bool SQLizerAETreeAnalyzer::IsReferencedJoinTableColumnInSytheticSubQuery(SQLEngine::AENode* in_node) const
{
    if (!IsJoinTableColumnReference(in_node) || (nullptr == m_scopes))
    {
        return false;
    }
    // The relation cannot be null here, because IsJoinTableColumnReference has already answered
    // true for this node.
    const SQLizerQueryScope* scope = m_scopes->GetQueryScope(RelationOfColumn(in_node));
    return (nullptr != scope) && scope->IsSyntheticQueryScope();
}
}
}
