#pragma once
// Correlation names of table references and aliases of derived columns: made fresh for every
// statement while the scope tree is built, and looked up during generation from the current scope.

#include "SQLizer/SQLizerQueryScopeManager.h"

#include <set>
#include <string>
#include <unordered_map>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
    class AESubQuery;
    class AETable;
    class AEValueExpr;
}

namespace SQLizer
{
    class SQLizerPropertyManager;
    class SQLizerQueryScope;
    class SQLizerStateManager;

    /// The prefixes of generated column aliases and synthetic subquery names.
    extern const char* const SQLIZER_COLUMN_ALIAS_PREFIX;
    extern const char* const SQLIZER_SUBQUERY_CORRNAME_PREFIX;

    class SQLizerNameManager
    {
    public:
        /// None of the managers is owned.
        SQLizerNameManager(SQLizerStateManager* in_states, SQLizerQueryScopeManager* in_scopes,
                           SQLizerPropertyManager* in_properties);

        /// Forgets every name handed out and the shared names of linked columns; the counter is 0.
        void Initialize();

        /// "C_" and the hexadecimal bytes of in_prefix, or on a clash in_prefix, "_" and the counter.
        void GenerateUniqueCorrName(const std::string& in_prefix, std::string& out_name);

        void GenerateSyntheticSubqueryCorrName(std::string& out_name);

        /// Names the table reference in_node in the current scope.
        void GenerateTableReferenceCorrName(SQLEngine::AENode* in_node);

        /// A name from an unqualified table's name; false for a qualified table.
        bool GenerateCorrName(SQLEngine::AETable* in_table, std::string& out_name);

        /// A name from the table's schema and table names.
        void GenerateSyntheticCorrName(SQLEngine::AETable* in_table, std::string& out_name);

        void GenerateCorrName(SQLEngine::AESubQuery* in_subquery, std::string& out_name);

        /// Names the derived column in_expr in the current scope, when it gets a name.
        void GenerateDerivedColumnCorrName(SQLEngine::AEValueExpr* in_expr);

        /// Names the select-list column in_expr of a new table's query by the application's name
        /// where a name would be generated, and not at all where a table's column keeps its own.
        void KeepApplicationColumnName(SQLEngine::AEValueExpr* in_expr);

        /// Whether the current scope names in_node by the application's name.
        bool IsCurrentScopeApplicationColumnName(SQLEngine::AENode* in_node) const;

        /// A generated alias of in_expr in in_scope.
        void GenerateCorrNameForReferencedJoinTableColumn(SQLizerQueryScope& in_scope, SQLEngine::AEValueExpr* in_expr);

        /// A value expression, or a table reference of its scope.
        bool CanHaveCorrName(SQLEngine::AENode* in_node) const;

        // Each appends the name found to out_name and answers whether there is one.
        bool GetCurrentScopeCorrName(SQLEngine::AENode* in_node, std::string& out_name) const;
        bool GetCurrentlyVisibleCorrName(SQLEngine::AENode* in_node, std::string& out_name) const;
        bool GetCorrNameInChildQueryScope(SQLEngine::AENode* in_node, SQLizerQueryScope* in_scope,
                                          std::string& out_name) const;
        bool GetCorrelatedTableCorrName(SQLEngine::AENode* in_node, std::string& out_name) const;

        /// The key under which in_node's name is kept: a proxy column stands for its column.
        static SQLEngine::AENode* Unwrap(SQLEngine::AENode* in_node);

    private:
        std::set<std::string> m_usedNames;
        std::unordered_map<const SQLizerQueryScopeManager::LinkedColumns*, std::string> m_linkedColumnNames;
        [[maybe_unused]] SQLizerStateManager* m_states;
        SQLizerQueryScopeManager* m_scopes;
        SQLizerPropertyManager* m_properties;
        talvo_uint32 m_counter = 0;
    };
}
}
