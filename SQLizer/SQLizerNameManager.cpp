/*
 * Gives tables, subqueries and derived columns their correlation names and finds the name by which
 * a node can be referred to from the current query scope. The generating methods draw on one set
 * of used names and one counter, and most store the result in a scope's name map; the lookups read
 * those maps, moving between scopes through their parents. Value expressions are stored and looked
 * up under the node that Unwrap returns, so both sides must unwrap alike. Generators overwrite
 * their output string, while lookups append to it and leave it unchanged when they return false. A
 * name must therefore be generated, with the right scope current, before it is looked up.
 */
#include "SQLizer/SQLizerNameManager.h"

#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScope.h"

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
const char* const SQLIZER_COLUMN_ALIAS_PREFIX = "C";
const char* const SQLIZER_SUBQUERY_CORRNAME_PREFIX = "S";

namespace
{
    /// Appends the name of in_node in in_scope's map; false when it has none.
    bool AppendName(const SQLizerQueryScope* in_scope, AENode* in_node, std::string& out_name)
    {
        const std::string* name = in_scope->GetCorrNameMap().Find(in_node);
        if (nullptr == name)
        {
            return false;
        }
        out_name += *name;
        return true;
    }
}

// The pointers are kept as given. Later calls use the scope and property managers without a null
// test, so both must stay valid while names are generated or looked up.
SQLizerNameManager::SQLizerNameManager(SQLizerStateManager* in_states, SQLizerQueryScopeManager* in_scopes,
                                       SQLizerPropertyManager* in_properties)
    : m_states(in_states), m_scopes(in_scopes), m_properties(in_properties)
{
}

// Makes all names available again, but does not touch the maps held by the scopes. The linked
// names are keyed by address, so a leftover entry could match an unrelated column set that reuses
// the address.
void SQLizerNameManager::Initialize()
{
    m_usedNames.clear();
    m_linkedColumnNames.clear();
    m_counter = 0;
}

// Follows a chain of proxy columns to the expression behind it, so that all proxies of one column
// share one map key. Null and nodes that are not proxies come back unchanged.
AENode* SQLizerNameManager::Unwrap(AENode* in_node)
{
    while ((nullptr != in_node) && (AE_NT_VX_PROXY_COLUMN == in_node->GetNodeType()))
    {
        AEValueExpr* column = dynamic_cast<AEValueExpr*>(static_cast<AEProxyColumn*>(in_node)->GetColumn());
        // A proxy that leads to no value expression, or to itself, serves as its own key; without
        // the second test a proxy of itself would loop forever.
        if ((nullptr == column) || (column == in_node))
        {
            break;
        }
        in_node = column;
    }
    return in_node;
}

void SQLizerNameManager::GenerateUniqueCorrName(const std::string& in_prefix, std::string& out_name)
{
    std::string hex;
    Fenro::FenroUtils::EncodeToHex(in_prefix, hex);
    std::string candidate = "C_" + hex;
    // The counter is shared by all prefixes and never goes back within a run. After a reset, three
    // requests for "C" give the hex form, C_0 and C_1; "S" then gets its own hex form first and
    // S_2 next.
    while (0 != m_usedNames.count(candidate))
    {
        candidate = in_prefix + "_" + std::to_string(m_counter);
        ++m_counter;
    }
    m_usedNames.insert(candidate);
    out_name = candidate;
}

void SQLizerNameManager::GenerateSyntheticSubqueryCorrName(std::string& out_name)
{
    GenerateUniqueCorrName(SQLIZER_SUBQUERY_CORRNAME_PREFIX, out_name);
}

// Subqueries are always named, and tables without catalog and schema too. A qualified table is
// named only if the property asks for it; otherwise it gets no map entry, and neither does any
// other node type. The node must not be null and a scope must be current.
void SQLizerNameManager::GenerateTableReferenceCorrName(AENode* in_node)
{
    std::string name;
    bool isNamed = false;
    if (AE_NT_RX_SUBQUERY == in_node->GetNodeType())
    {
        GenerateCorrName(static_cast<AESubQuery*>(in_node), name);
        isNamed = true;
    }
    else if (AE_NT_RX_TABLE == in_node->GetNodeType())
    {
        AETable* table = static_cast<AETable*>(in_node);
        isNamed = GenerateCorrName(table, name);
        if (!isNamed && m_properties->IsPropertyApplied(SQLIZER_PROP_CORR_NAME_FOR_QUALIFIED_TABLES))
        {
            GenerateSyntheticCorrName(table, name);
            isNamed = true;
        }
    }
    if (isNamed)
    {
        m_scopes->GetCurrentQueryScope()->GetCorrNameMap().Set(in_node, name);
    }
}

bool SQLizerNameManager::GenerateCorrName(AETable* in_table, std::string& out_name)
{
    Support::talvo_wstring catalog;
    Support::talvo_wstring schema;
    in_table->GetCatalogName(catalog);
    in_table->GetSchemaName(schema);
    // Either qualifier is enough to decline; out_name is then untouched and the caller decides
    // whether a synthetic name is wanted.
    if ((0 < catalog.GetLength()) || (0 < schema.GetLength()))
    {
        return false;
    }
    Support::talvo_wstring table;
    in_table->GetTableName(table);
    GenerateUniqueCorrName(SQLizerText(table), out_name);
    return true;
}

void SQLizerNameManager::GenerateSyntheticCorrName(AETable* in_table, std::string& out_name)
{
    Support::talvo_wstring schema;
    Support::talvo_wstring table;
    in_table->GetSchemaName(schema);
    in_table->GetTableName(table);
    // The catalog is not part of the prefix. Tables s.t of two catalogs both ask for s_t, and the
    // uniqueness step separates them, the second becoming for instance s_t_0.
    GenerateUniqueCorrName(SQLizerText(schema) + "_" + SQLizerText(table), out_name);
}

void SQLizerNameManager::GenerateCorrName(AESubQuery* in_subquery, std::string& out_name)
{
    Support::talvo_wstring name;
    in_subquery->GetTableName(name);
    GenerateUniqueCorrName(SQLizerText(name), out_name);
}

// A rename gets a name built from its alias, other expressions one from the column prefix if the
// property is set. With neither, nothing is stored and the column has no alias.
void SQLizerNameManager::GenerateDerivedColumnCorrName(AEValueExpr* in_expr)
{
    std::string name;
    if (AE_NT_VX_RENAME == in_expr->GetNodeType())
    {
        Support::talvo_wstring alias;
        in_expr->GetName(alias);
        GenerateUniqueCorrName(SQLizerText(alias), name);
    }
    if (name.empty() && m_properties->IsPropertyApplied(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES))
    {
        GenerateUniqueCorrName(SQLIZER_COLUMN_ALIAS_PREFIX, name);
    }
    if (name.empty())
    {
        return;
    }
    if (m_properties->IsPropertyApplied(SQLIZER_PROP_SHARE_LINKED_COLUMN_ALIASES))
    {
        // Linked columns must end up with one name: the first to arrive generates it and the later
        // ones reuse it. It replaces the name made above, which stays reserved in m_usedNames
        // although it is not written.
        if (const SQLizerQueryScopeManager::LinkedColumns* linked = m_scopes->GetLinkedDerivedColumns(in_expr))
        {
            const auto shared = m_linkedColumnNames.find(linked);
            if (m_linkedColumnNames.end() != shared)
            {
                name = shared->second;
            }
            else
            {
                GenerateUniqueCorrName(SQLIZER_COLUMN_ALIAS_PREFIX, name);
                m_linkedColumnNames[linked] = name;
            }
        }
    }
    m_scopes->GetCurrentQueryScope()->GetCorrNameMap().Set(Unwrap(in_expr), name);
}

// Stores the column's own name instead of a generated one. It is not made unique or entered in
// m_usedNames, because it has to stay exactly as the column is called.
void SQLizerNameManager::KeepApplicationColumnName(AEValueExpr* in_expr)
{
    // A generated alias would become the new table's column name. A column of a table of this
    // scope is written under its own name; one of a table inside a derived table is not.
    AENode* node = Unwrap(in_expr);
    const AENode* relation = (AE_NT_VX_COLUMN == node->GetNodeType())
                                 ? static_cast<AEColumn*>(node)->GetNamedRelationalExpr()
                                 : nullptr;
    if ((nullptr != relation) && (AE_NT_RX_TABLE == relation->GetNodeType()) &&
        (m_scopes->GetQueryScope(relation) == m_scopes->GetCurrentQueryScope()))
    {
        return;
    }
    // These are the conditions under which GenerateDerivedColumnCorrName would make an alias;
    // where it makes none, there is nothing to replace.
    if ((AE_NT_VX_RENAME != in_expr->GetNodeType()) &&
        !m_properties->IsPropertyApplied(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES))
    {
        return;
    }
    Support::talvo_wstring name;
    in_expr->GetName(name);
    if (0 == name.GetLength())
    {
        return;
    }
    SQLizerQueryScope* scope = m_scopes->GetCurrentQueryScope();
    scope->GetCorrNameMap().Set(node, SQLizerText(name));
    // Marked under the same unwrapped node as the map entry, so that
    // IsCurrentScopeApplicationColumnName recognises the column through any proxy.
    scope->AddApplicationColumnName(node);
}

bool SQLizerNameManager::IsCurrentScopeApplicationColumnName(AENode* in_node) const
{
    const SQLizerQueryScope* current = m_scopes->GetCurrentQueryScope();
    return (nullptr != in_node) && in_node->IsValueExpr() && (nullptr != current) &&
           current->IsApplicationColumnName(Unwrap(in_node));
}

// The name goes into the scope passed in, which need not be the current one, and always uses the
// column prefix, whatever the properties or a rename say.
void SQLizerNameManager::GenerateCorrNameForReferencedJoinTableColumn(SQLizerQueryScope& in_scope, AEValueExpr* in_expr)
{
    std::string name;
    GenerateUniqueCorrName(SQLIZER_COLUMN_ALIAS_PREFIX, name);
    in_scope.GetCorrNameMap().Set(Unwrap(in_expr), name);
}

bool SQLizerNameManager::CanHaveCorrName(AENode* in_node) const
{
    return (nullptr != in_node) && (in_node->IsValueExpr() || m_scopes->IsTableReference(in_node));
}

bool SQLizerNameManager::GetCurrentScopeCorrName(AENode* in_node, std::string& out_name) const
{
    const SQLizerQueryScope* current = m_scopes->GetCurrentQueryScope();
    if (!CanHaveCorrName(in_node) || (nullptr == current))
    {
        return false;
    }
    return AppendName(current, in_node->IsValueExpr() ? Unwrap(in_node) : in_node, out_name);
}

// Finds the name under which in_scope sees a node that lies in a scope below it. The walk goes
// from the node's scope up to in_scope, whose own map is not read, and a name found further out
// replaces one found deeper: with C_0 in the inner scope and C_5 in the one around it, the result
// is C_5.
bool SQLizerNameManager::GetCorrNameInChildQueryScope(AENode* in_node, SQLizerQueryScope* in_scope,
                                                      std::string& out_name) const
{
    if (!CanHaveCorrName(in_node))
    {
        return false;
    }
    const bool isValue = in_node->IsValueExpr();
    const bool isTableReference = !isValue;
    AENode* node = isValue ? Unwrap(in_node) : in_node;
    SQLizerQueryScope* scope = m_scopes->GetQueryScope(node);
    // A column of a subquery can belong to the viewing scope itself, and the walk would then end
    // at once. It starts instead in the scope the subquery defines, with the expression there that
    // the column refers to.
    if ((scope == in_scope) && !isTableReference && (AE_NT_VX_COLUMN == node->GetNodeType()))
    {
        AENamedRelationalExpr* relation = static_cast<AEColumn*>(node)->GetNamedRelationalExpr();
        SQLizerQueryScope* defined = ((nullptr != relation) && (AE_NT_RX_SUBQUERY == relation->GetNodeType()))
                                         ? m_scopes->GetDefinedQueryScope(relation)
                                         : nullptr;
        if (nullptr != defined)
        {
            scope = defined;
            if (AEValueExpr* derived = defined->FindReferencedColumn(static_cast<AEColumn*>(node)))
            {
                node = Unwrap(derived);
            }
        }
    }

    std::string name;
    bool isFound = false;
    const SQLizerQueryScope* previous = nullptr;
    for (; (nullptr != scope) && (scope != in_scope); previous = scope, scope = scope->GetParent())
    {
        // Once a table has been left behind in a synthetic scope, it is known outside by that
        // scope's name, so the map is skipped. Values are looked up in each map on the way.
        if (isValue || (nullptr == previous) || !previous->IsSyntheticQueryScope())
        {
            const std::string* own = scope->GetCorrNameMap().Find(node);
            if (nullptr != own)
            {
                name = *own;
                isFound = true;
            }
        }
        else
        {
            static_cast<const SQLizerSyntheticQueryScope*>(previous)->GetCorrName(name);
            isFound = true;
        }
    }
    // The parents ran out before in_scope was met, so the node is not below the viewer and any
    // name collected is discarded.
    if (scope != in_scope)
    {
        return false;
    }
    // A table inside a synthetic scope right below the viewer is seen by that scope's name.
    if (isTableReference && (nullptr != previous) && previous->IsSyntheticQueryScope())
    {
        // The loop stops on reaching in_scope, before it can treat the last scope passed as
        // previous, so the rule is applied once more here and overrides a name found deeper.
        static_cast<const SQLizerSyntheticQueryScope*>(previous)->GetCorrName(name);
        isFound = true;
    }
    if (!isFound)
    {
        return false;
    }
    out_name += name;
    return true;
}

// Serves a subquery that refers to a table of an enclosing query: walks outward from the current
// scope to the one that owns the table and reads only that scope's map. A table in a scope that
// does not enclose the current one yields false.
bool SQLizerNameManager::GetCorrelatedTableCorrName(AENode* in_node, std::string& out_name) const
{
    if ((nullptr == in_node) || in_node->IsValueExpr() || m_scopes->IsInCurrentQueryScope(in_node))
    {
        return false;
    }
    const SQLizerQueryScope* own = m_scopes->GetQueryScope(in_node);
    for (const SQLizerQueryScope* scope = m_scopes->GetCurrentQueryScope(); nullptr != scope;
         scope = scope->GetParent())
    {
        if (scope == own)
        {
            return AppendName(scope, in_node, out_name);
        }
    }
    return false;
}

bool SQLizerNameManager::GetCurrentlyVisibleCorrName(AENode* in_node, std::string& out_name) const
{
    if (!CanHaveCorrName(in_node))
    {
        return false;
    }
    if (in_node->IsValueExpr())
    {
        AENode* node = Unwrap(in_node);
        // A column's alias in its own scope counts only while that scope's aliases are visible.
        // Otherwise the name is sought in the scopes below.
        if ((!m_scopes->IsInCurrentQueryScope(node) || m_scopes->IsCurrentQueryScopeDerivedColumnAliasVisible()) &&
            GetCurrentScopeCorrName(node, out_name))
        {
            return true;
        }
        return GetCorrNameInChildQueryScope(node, m_scopes->GetCurrentQueryScope(), out_name);
    }
    // The nearest name wins: current scope, then those below, and only then the enclosing ones.
    // Values have no such last step, so a column of an enclosing query is not resolved here.
    if (GetCurrentScopeCorrName(in_node, out_name) ||
        GetCorrNameInChildQueryScope(in_node, m_scopes->GetCurrentQueryScope(), out_name))
    {
        return true;
    }
    return GetCorrelatedTableCorrName(in_node, out_name);
}
}
}
