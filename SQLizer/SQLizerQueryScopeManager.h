#pragma once
// Cuts the algebra tree into the query scopes of the generated text before anything is written,
// and tracks during generation the scope the generator is in.

#include "SQLizer/SQLizerOrderedSet.h"
#include "SQLizer/SQLizerQueryScope.h"
#include "SQLizer/SQLizerStateManager.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AEValueExpr;
}

namespace SQLizer
{
    class SQLizerAETreeAnalyzer;
    class SQLizerNameManager;

    class SQLizerQueryScopeManager
    {
    public:
        /// The columns that stand at one output position of the branches of a chain of set
        /// operations, in branch order.
        using LinkedColumns = SQLizerOrderedSet<SQLEngine::AEValueExpr*>;

        /// None of the arguments is owned.
        SQLizerQueryScopeManager(SQLEngine::AENode* in_root, SQLizerStateManager* in_states,
                                 SQLizerAETreeAnalyzer* in_analyzer);

        ~SQLizerQueryScopeManager();

        void SetNameManager(SQLizerNameManager* in_names) { m_names = in_names; }

        /// Replaces the states in which select-list aliases are visible ({4, 6} at first).
        void SetColumnAliasVisibility(std::initializer_list<SQLizerState> in_states);

        /// Forgets the previous build, then builds the scope tree of the whole statement and names
        /// every table reference and derived column in it.
        void Initialize();

        /// For the analyzer: in_node is to root a synthetic scope, when its kind may.
        void AddSyntheticQueryScopeDefinition(SQLEngine::AENode* in_node);

        /// An element of a select list: of a projection's list, or of the aggregation list of an
        /// aggregation with no projection over it.
        static bool IsSelectListItem(const SQLEngine::AENode* in_node);

        /// Whether in_aggregate stands directly in a derived table, with no projection over it,
        /// so that it writes its own select list.
        static bool IsUnprojectedAggregate(const SQLEngine::AENode* in_aggregate);

        /// Whether the synthetic scope rooted at in_node selects the columns referenced from
        /// outside it, as a join and a filter on a join operand do, rather than the columns of a
        /// projection.
        static bool IsSelectingReferencedColumns(const SQLEngine::AENode* in_node);

        /// For the analyzer: the set operation in_node is written with ALL in this build, whatever
        /// its own flag says; the tree is left as it is.
        void ForceAllOption(SQLEngine::AENode* in_setOperation);
        bool IsAllOptionForced(const SQLEngine::AENode* in_setOperation) const;

        /// The scope in_node belongs to; null for a node the build did not meet.
        SQLizerQueryScope* GetQueryScope(const SQLEngine::AENode* in_node) const;

        /// The scope in_node opened (a scope-root node or a synthetic root), or null.
        SQLizerQueryScope* GetDefinedQueryScope(const SQLEngine::AENode* in_node) const;

        SQLizerQueryScope* GetCurrentQueryScope() const { return m_currentScope; }
        SQLizerQueryScope* GetRootQueryScope() const { return m_rootScope; }

        /// The linked columns in_expr belongs to, or null.
        const LinkedColumns* GetLinkedDerivedColumns(SQLEngine::AEValueExpr* in_expr) const;

        /// The column nodes that refer to a table directly under a join, in the order met.
        const SQLizerOrderedSet<SQLEngine::AENode*>& GetReferencedJoinTableColumns() const
        {
            return m_referencedJoinTableColumns;
        }

        bool IsInCurrentQueryScope(const SQLEngine::AENode* in_node) const;

        /// An AESubQuery or AETable among its scope's table references.
        bool IsTableReference(SQLEngine::AENode* in_node) const;

        /// A value expression among the current scope's derived columns.
        bool IsCurrentQueryScopeDerivedColumn(SQLEngine::AENode* in_node) const;

        /// The current state is one in which select-list aliases are visible.
        bool IsCurrentQueryScopeDerivedColumnAliasVisible() const;

        /// in_node roots a synthetic scope and generation is not inside it yet.
        bool IsEnteringSyntheticQueryScope(SQLEngine::AENode* in_node) const;

        /// Makes the parent of in_node's synthetic scope current when generation is one level above it.
        void EnterParentOfSyntheticQueryScope(SQLEngine::AENode* in_node);

        /// Makes in_node's synthetic scope current and enters its states.
        void EnterSyntheticQueryScope(SQLEngine::AENode* in_node);

        /// Before a node's handler: a node that begins another scope makes it current.
        void StartVisit(SQLEngine::AENode* in_node);

        /// After a node's handler: the node that began the current scope leaves it.
        void EndVisit(SQLEngine::AENode* in_node);

        SQLizerStateManager* GetStateManager() const { return m_states; }

    private:
        SQLizerQueryScopeManager(const SQLizerQueryScopeManager&) = delete;
        SQLizerQueryScopeManager& operator=(const SQLizerQueryScopeManager&) = delete;

        void BuildQueryScopeTree(SQLEngine::AENode* in_root);

        /// Registers in_node and opens its scope; true when it opened one.
        bool EnterNode(SQLEngine::AENode* in_node);

        /// The first ancestor of in_node that is no join or cross join, or null.
        const SQLEngine::AENode* FirstAncestorAboveJoins(const SQLEngine::AENode* in_node);

        void CompleteQueryScope(SQLizerQueryScope* in_scope);

        void DiscoverQueryScopeComponents(SQLEngine::AENode* in_node, SQLizerQueryScope* in_scope);

        void FindLinkedDerivedColumns(SQLEngine::AENode* in_setOperation);

        void AddReferencedJoinTblColsToQueryScopes();

        void Register(SQLEngine::AENode* in_node, SQLizerQueryScope* in_scope);

        SQLizerQueryScope* MakeScope(std::unique_ptr<SQLizerQueryScope> in_scope);

        std::vector<std::unique_ptr<SQLizerQueryScope>> m_scopes;
        SQLizerOrderedMap<const SQLEngine::AENode*, SQLizerQueryScope*> m_nodeScopes;
        // One bit a state (1 << state).
        talvo_uint32 m_aliasVisibleStates;
        SQLizerOrderedSet<const SQLEngine::AENode*> m_syntheticDefinitions;
        SQLizerOrderedSet<const SQLEngine::AENode*> m_forcedAllOptions;
        std::vector<std::unique_ptr<LinkedColumns>> m_linkedColumnSets;
        SQLizerOrderedMap<const SQLEngine::AEValueExpr*, LinkedColumns*> m_linkedColumns;
        SQLizerStateManager* m_states;
        SQLEngine::AENode* m_root;
        SQLizerQueryScope* m_rootScope = nullptr;
        SQLizerQueryScope* m_currentScope = nullptr;
        SQLizerNameManager* m_names = nullptr;
        SQLizerAETreeAnalyzer* m_analyzer;
        SQLizerOrderedSet<SQLEngine::AENode*> m_referencedJoinTableColumns;
        SQLizerOrderedMap<const SQLEngine::AENode*, SQLizerQueryScope*> m_definedScopes;
        // While the tree is built: the first ancestor above each join met.
        SQLizerOrderedMap<const SQLEngine::AENode*, const SQLEngine::AENode*> m_joinAncestors;
    };
}
}
