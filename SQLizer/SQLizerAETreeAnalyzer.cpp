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
    return (nullptr != relation) && (nullptr != relation->GetParent()) &&
           (SQLEngine::AE_NT_RX_JOIN == relation->GetParent()->GetNodeType());
}

bool SQLizerAETreeAnalyzer::IsReferencedJoinTableColumnInSytheticSubQuery(SQLEngine::AENode* in_node) const
{
    if (!IsJoinTableColumnReference(in_node) || (nullptr == m_scopes))
    {
        return false;
    }
    const SQLizerQueryScope* scope = m_scopes->GetQueryScope(RelationOfColumn(in_node));
    return (nullptr != scope) && scope->IsSyntheticQueryScope();
}
}
}
