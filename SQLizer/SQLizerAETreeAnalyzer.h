#pragma once
// The hooks through which a dialect shapes the query-scope tree while it is built.

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
}

namespace SQLizer
{
    class SQLizerPropertyManager;
    class SQLizerQueryScope;
    class SQLizerQueryScopeManager;

    class SQLizerAETreeAnalyzer
    {
    public:
        virtual ~SQLizerAETreeAnalyzer();

        /// Before in_node is registered in a scope: may mark nodes to root synthetic scopes.
        virtual void AnalyzeBeforeQueryScopeConstruction(SQLEngine::AENode* in_node);

        /// After in_node is registered in io_scope.
        virtual void AnalyzeDuringQueryScopeConstruction(SQLEngine::AENode* in_node, SQLizerQueryScope& io_scope);

        /// Once in_scope and everything below it is built and named.
        virtual void AnalyzeQueryScopeAfterConstruction(SQLizerQueryScope* in_scope);

        /// A column whose named relational expression stands directly under a join, or under a
        /// filter on a join operand.
        bool IsJoinTableColumnReference(SQLEngine::AENode* in_node) const;

        /// A filter that is an operand of a join or cross join, as filter push-down leaves it.
        static bool IsFilterOnJoinOperand(const SQLEngine::AENode* in_node);

        /// Such a column whose relation lies in a synthetic scope.
        bool IsReferencedJoinTableColumnInSytheticSubQuery(SQLEngine::AENode* in_node) const;

        void SetPropertyManager(SQLizerPropertyManager* in_properties) { m_properties = in_properties; }
        void SetQueryScopeManager(SQLizerQueryScopeManager* in_scopes) { m_scopes = in_scopes; }

    protected:
        SQLizerPropertyManager* m_properties = nullptr;
        SQLizerQueryScopeManager* m_scopes = nullptr;
    };
}
}
