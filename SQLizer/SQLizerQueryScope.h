#pragma once
// A query scope of the generated text: the part of the tree written as one SELECT, with its own
// FROM clause, select list and correlation names; and the scopes the generator makes itself to
// write a subtree as a derived table.

#include "SQLizer/SQLizerOrderedSet.h"
#include "SQLizer/SQLizerPropertyManager.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
    class AEColumn;
    class AEJoin;
    class AENode;
    class AEValueExpr;
}

namespace SQLizer
{
    class SQLizerQueryScopeManager;

    class SQLizerQueryScope
    {
    public:
        using NodeSet = SQLizerOrderedSet<SQLEngine::AENode*>;
        using JoinSet = SQLizerOrderedSet<SQLEngine::AEJoin*>;
        using ScopeSet = SQLizerOrderedSet<SQLizerQueryScope*>;
        using ValueSet = SQLizerOrderedSet<SQLEngine::AEValueExpr*>;
        using CorrNameMap = SQLizerOrderedMap<SQLEngine::AENode*, std::string>;

        /// in_manager and in_parent are not owned; in_parent is null for the root scope.
        SQLizerQueryScope(SQLizerQueryScopeManager* in_manager, SQLizerQueryScope* in_parent);

        virtual ~SQLizerQueryScope();

        virtual bool IsGenerateParenAroundQueryScope() const { return false; }
        virtual bool IsGenerateParenAroundTableReferenceList() const { return false; }
        virtual bool IsSyntheticQueryScope() const { return false; }

        void AddChildQueryScope(SQLizerQueryScope* in_scope) { m_childScopes.Insert(in_scope); }
        void AddDerivedColumn(SQLEngine::AEValueExpr* in_expr) { m_derivedColumns.Insert(in_expr); }
        void AddProperty(SQLizerProperty in_property) { m_properties |= talvo_uint32(1) << in_property; }
        void AddTableReference(SQLEngine::AENode* in_node) { m_tableReferences.Insert(in_node); }
        void AddToSyntheticSelectList(SQLEngine::AENode* in_node) { m_syntheticSelectList.Insert(in_node); }
        void SetToGenerateJoinCondInWhereClause(SQLEngine::AEJoin* in_join) { m_joinCondsForWhere.Insert(in_join); }
        /// The scope's select list names the columns of a new table: its aliases are the
        /// application's names, not generated ones.
        void KeepApplicationColumnNames() { m_isKeepingApplicationColumnNames = true; }
        bool IsKeepingApplicationColumnNames() const { return m_isKeepingApplicationColumnNames; }
        /// Records that in_node's name in this scope is the application's, not a generated one.
        void AddApplicationColumnName(SQLEngine::AENode* in_node) { m_applicationColumnNames.Insert(in_node); }
        bool IsApplicationColumnName(SQLEngine::AENode* in_node) const
        {
            return m_applicationColumnNames.Contains(in_node);
        }
        bool IsGenerateJoinCondInWhereClause(SQLEngine::AEJoin* in_join) const
        {
            return m_joinCondsForWhere.Contains(in_join);
        }

        void FoundDistinctClause() { m_hasDistinct = true; }
        void FoundGroupByClause() { m_hasGroupBy = true; }
        void FoundHavingClause() { m_hasHaving = true; }
        void FoundOrderByClause() { m_hasOrderBy = true; }
        void FoundProjection() { m_hasProjection = true; }
        void FoundTopClause() { m_hasTop = true; }
        void FoundWhereClause() { m_hasWhere = true; }
        void SetGeneratedJoinCondsInWhereClause() { m_isJoinCondsInWhereWritten = true; }

        bool HasDistinctClause() const { return m_hasDistinct; }
        bool HasGroupByClause() const { return m_hasGroupBy; }
        bool HasHavingClause() const { return m_hasHaving; }
        bool HasOrderByClause() const { return m_hasOrderBy; }
        bool HasProjection() const { return m_hasProjection; }
        bool HasTopClause() const { return m_hasTop; }
        bool HasWhereClause() const { return m_hasWhere; }
        bool IsGeneratedJoinCondInWhereClause() const { return m_isJoinCondsInWhereWritten; }

        const ScopeSet& GetChildQueryScopes() const { return m_childScopes; }
        CorrNameMap& GetCorrNameMap() { return m_corrNames; }
        const CorrNameMap& GetCorrNameMap() const { return m_corrNames; }
        const ValueSet& GetDerivedColumns() const { return m_derivedColumns; }
        const JoinSet& GetJoinNodesMarkedToGenerateJoinCondInWhereClause() const { return m_joinCondsForWhere; }
        bool HasProperty(SQLizerProperty in_property) const
        {
            return 0 != (m_properties & (talvo_uint32(1) << in_property));
        }
        const NodeSet& GetSyntheticSelectList() const { return m_syntheticSelectList; }
        const NodeSet& GetTableReferences() const { return m_tableReferences; }
        SQLizerQueryScope* GetParent() const { return m_parent; }
        SQLizerQueryScopeManager* GetManager() const { return m_manager; }
        SQLEngine::AENode* GetFirstNodeVisited() const { return m_firstNodeVisited; }
        void SetFirstNodeVisited(SQLEngine::AENode* in_node) { m_firstNodeVisited = in_node; }

        /// The first derived column, in the order they were added, whose name equals the column
        /// part of in_column's qualified name exactly; null when none does.
        SQLEngine::AEValueExpr* FindReferencedColumn(SQLEngine::AEColumn* in_column) const;

    private:
        SQLizerQueryScope(const SQLizerQueryScope&) = delete;
        SQLizerQueryScope& operator=(const SQLizerQueryScope&) = delete;

        NodeSet m_syntheticSelectList;
        JoinSet m_joinCondsForWhere;
        // One bit a property.
        talvo_uint32 m_properties = 0;
        ScopeSet m_childScopes;
        NodeSet m_tableReferences;
        ValueSet m_derivedColumns;
        CorrNameMap m_corrNames;
        SQLizerQueryScopeManager* m_manager;
        SQLizerQueryScope* m_parent;
        SQLEngine::AENode* m_firstNodeVisited = nullptr;
        bool m_hasTop = false;
        bool m_hasDistinct = false;
        bool m_hasOrderBy = false;
        bool m_hasGroupBy = false;
        bool m_hasHaving = false;
        bool m_hasWhere = false;
        bool m_hasProjection = false;
        bool m_isJoinCondsInWhereWritten = false;
        bool m_isKeepingApplicationColumnNames = false;
        NodeSet m_applicationColumnNames;
    };

    class SQLizerSyntheticQueryScope : public SQLizerQueryScope
    {
    public:
        /// in_rootNode (not owned) is the subtree the scope wraps, referenced as in_corrName.
        SQLizerSyntheticQueryScope(SQLizerQueryScopeManager* in_manager, SQLizerQueryScope* in_parent,
                                   SQLEngine::AENode* in_rootNode, const std::string& in_corrName,
                                   bool in_isGenerateParenAroundQueryScope,
                                   bool in_isGenerateParenAroundTableReferenceList);

        /// The parent scope is to write DISTINCT for this scope.
        void GenerateDistinctInParentQueryScope() { m_isGenerateDistinctInParent = true; }
        bool IsGenerateDistinctInParentQueryScope() const { return m_isGenerateDistinctInParent; }

        void GetCorrName(std::string& out_corrName) const { out_corrName = m_corrName; }
        SQLEngine::AENode* GetRootNode() const { return m_rootNode; }

        bool IsGenerateParenAroundQueryScope() const override { return m_isGenerateParenAroundQueryScope; }
        bool IsGenerateParenAroundTableReferenceList() const override
        {
            return m_isGenerateParenAroundTableReferenceList;
        }
        bool IsSyntheticQueryScope() const override { return true; }

    private:
        SQLEngine::AENode* m_rootNode;
        std::string m_corrName;
        bool m_isGenerateDistinctInParent = false;
        bool m_isGenerateParenAroundQueryScope;
        bool m_isGenerateParenAroundTableReferenceList;
    };
}
}
