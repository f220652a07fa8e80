/*
 * Splits a statement's algebra tree into query scopes and later follows the generator through
 * them. Initialize walks the tree once: the analyzer may mark a node, the node is registered in a
 * scope or opens one, and its clauses, tables and derived columns are recorded there. A scope is
 * completed and named after everything below it; columns that reach into synthetic scopes are
 * added in a last pass. During generation StartVisit, EnterSyntheticQueryScope and EndVisit move
 * the current scope and its clause states, so these calls must nest as the tree does.
 * SetNameManager has to precede Initialize, because building already asks for names.
 */
#include "SQLizer/SQLizerQueryScopeManager.h"

#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Relational/AERowLimit.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLizer/SQLizerAETreeAnalyzer.h"
#include "SQLizer/SQLizerNameManager.h"

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    // A node of these kinds is itself registered in the surrounding scope; the scope it opens
    // holds what lies below it.
    bool IsScopeRootType(AENodeType in_type)
    {
        // The query of CREATE TABLE AS too: in the root scope, which is never completed, its
        // tables and derived tables got no names (a self-join came out ambiguous).
        return (AE_NT_STMT_QUERY == in_type) || (AE_NT_STMT_INSERT == in_type) ||
               (AE_NT_STMT_CREATE_TABLE_AS_SELECT == in_type) || (AE_NT_VX_VALUE_SUBQUERY == in_type) ||
               (AE_NT_RX_SUBQUERY == in_type);
    }

    // A request for another kind, such as an aggregation or a cross join, is dropped by
    // AddSyntheticQueryScopeDefinition without notice.
    bool IsSyntheticCapableType(AENodeType in_type)
    {
        switch (in_type)
        {
            case AE_NT_RX_DISTINCT:
            case AE_NT_RX_EXCEPT:
            case AE_NT_RX_INTERSECT:
            case AE_NT_RX_JOIN:
            case AE_NT_RX_PROJECT:
            case AE_NT_RX_SELECT:
            case AE_NT_RX_TOP:
            case AE_NT_RX_UNION:
            case AE_NT_RX_SORT:
            case AE_NT_RX_TOPNSORT:
                return true;
            default:
                return false;
        }
    }

    bool IsSetOperationType(AENodeType in_type)
    {
        return (AE_NT_RX_EXCEPT == in_type) || (AE_NT_RX_INTERSECT == in_type) || (AE_NT_RX_UNION == in_type);
    }

    /// An element of a projection's list (not a column taken over from a synthetic scope).
    bool IsProjectedItem(const AENode* in_node)
    {
        // Two levels are tested because a projection holds its items in a value list. An
        // expression nested inside an item, such as the a in a + 1, has the operator as its parent
        // and does not count.
        const AENode* parent = in_node->GetParent();
        return (nullptr != parent) && (AE_NT_VALUELIST == parent->GetNodeType()) && (nullptr != parent->GetParent()) &&
               (AE_NT_RX_PROJECT == parent->GetParent()->GetNodeType());
    }

    bool IsTableOrSubQuery(const AENode* in_node)
    {
        return (AE_NT_RX_TABLE == in_node->GetNodeType()) || (AE_NT_RX_SUBQUERY == in_node->GetNodeType());
    }

    /// The row-count and skip values of TOP and TOP-N sort, which are no children.
    void RowLimitValues(AENode* in_node, AENode*& out_top, AENode*& out_skip)
    {
        // Cleared first, so the caller gets two nulls for any other kind of node.
        out_top = nullptr;
        out_skip = nullptr;
        const AERowLimit* limit = nullptr;
        if (AE_NT_RX_TOP == in_node->GetNodeType())
        {
            // The cast names the concrete class; the conversion to AERowLimit then follows that
            // class's inheritance.
            limit = static_cast<AETop*>(in_node);
        }
        else if (AE_NT_RX_TOPNSORT == in_node->GetNodeType())
        {
            limit = static_cast<AETopNSort*>(in_node);
        }
        if (nullptr != limit)
        {
            out_top = limit->GetTopValueExpr();
            out_skip = limit->GetSkipValueExpr();
        }
    }
}

// The mask starts with the bits of ORDER BY (1 << 4 = 16) and row limit (1 << 6 = 64), together
// 80. No scope exists until Initialize runs.
SQLizerQueryScopeManager::SQLizerQueryScopeManager(AENode* in_root, SQLizerStateManager* in_states,
                                                   SQLizerAETreeAnalyzer* in_analyzer)
    : m_aliasVisibleStates((talvo_uint32(1) << SQLIZER_STATE_ORDER_BY_LIST) | (talvo_uint32(1) << SQLIZER_STATE_ROW_LIMIT)),
      m_states(in_states),
      m_root(in_root),
      m_analyzer(in_analyzer)
{
}

SQLizerQueryScopeManager::~SQLizerQueryScopeManager() = default;

void SQLizerQueryScopeManager::SetColumnAliasVisibility(std::initializer_list<SQLizerState> in_states)
{
    // The given states replace the mask, so an empty list makes aliases visible nowhere. The state
    // values run from 0 to 11 and fit its 32 bits.
    m_aliasVisibleStates = 0;
    for (const SQLizerState state : in_states)
    {
        m_aliasVisibleStates |= talvo_uint32(1) << state;
    }
}

void SQLizerQueryScopeManager::Initialize()
{
    // The referenced join-table columns and the defined scopes go too: a second build over the
    // same tree must find exactly what the first found.
    m_currentScope = nullptr;
    m_rootScope = nullptr;
    m_nodeScopes.Clear();
    m_syntheticDefinitions.Clear();
    m_forcedAllOptions.Clear();
    m_linkedColumns.Clear();
    m_linkedColumnSets.clear();
    m_referencedJoinTableColumns.Clear();
    m_definedScopes.Clear();
    // The maps above hold plain pointers to scopes owned here, so they are emptied together. A
    // scope pointer kept from an earlier build dangles from this point on.
    m_scopes.clear();
    if (nullptr == m_root)
    {
        return;
    }
    // Room for a small statement's nodes and scopes at once, not grown by doubling.
    m_nodeScopes.Reserve(OrderedDetail::SMALL_SIZE);
    m_scopes.reserve(4);
    BuildQueryScopeTree(m_root);
    // The cached ancestors serve the walk alone and are dropped as soon as it ends.
    m_joinAncestors.Clear();
    // Needs the finished tree: it looks up the scopes of tables and the clauses recorded on the
    // scopes around them.
    AddReferencedJoinTblColsToQueryScopes();
}

// Shapes the scopes only when it comes before EnterNode tests the node, that is, from the
// analyzer's call for that node or for one met earlier. A mark lasts for one build, as Initialize
// clears the set.
void SQLizerQueryScopeManager::AddSyntheticQueryScopeDefinition(AENode* in_node)
{
    if ((nullptr != in_node) && IsSyntheticCapableType(in_node->GetNodeType()))
    {
        m_syntheticDefinitions.Insert(in_node);
    }
}

bool SQLizerQueryScopeManager::IsSelectListItem(const AENode* in_node)
{
    if (IsProjectedItem(in_node))
    {
        return true;
    }
    // The output columns of a grouping that a derived table holds without a projection over it
    // (a rewritten PIVOT): its aggregation list, grouping columns included, is the select list.
    const AENode* list = in_node->GetParent();
    const AENode* aggregate = (nullptr == list) ? nullptr : list->GetParent();
    // The list is compared by pointer, so the items of the grouping list, which belongs to the
    // same aggregation, are not taken for output columns.
    return (nullptr != aggregate) && (AE_NT_RX_AGGREGATE == aggregate->GetNodeType()) &&
           (static_cast<const AEAggregate*>(aggregate)->GetAggregationList() == list) &&
           IsUnprojectedAggregate(aggregate);
}

bool SQLizerQueryScopeManager::IsUnprojectedAggregate(const AENode* in_aggregate)
{
    const AENode* parent = in_aggregate->GetParent();
    return (nullptr != parent) && (AE_NT_RX_SUBQUERY == parent->GetNodeType());
}

bool SQLizerQueryScopeManager::IsSelectingReferencedColumns(const AENode* in_node)
{
    const AENodeType type = in_node->GetNodeType();
    return (AE_NT_RX_JOIN == type) || (AE_NT_RX_SELECT == type);
}

void SQLizerQueryScopeManager::ForceAllOption(AENode* in_setOperation)
{
    if ((nullptr != in_setOperation) && IsSetOperationType(in_setOperation->GetNodeType()))
    {
        m_forcedAllOptions.Insert(in_setOperation);
    }
}

bool SQLizerQueryScopeManager::IsAllOptionForced(const AENode* in_setOperation) const
{
    return m_forcedAllOptions.Contains(in_setOperation);
}

SQLizerQueryScope* SQLizerQueryScopeManager::GetQueryScope(const AENode* in_node) const
{
    SQLizerQueryScope* const* found = m_nodeScopes.Find(in_node);
    return (nullptr == found) ? nullptr : *found;
}

// For a derived table this differs from GetQueryScope, which gives the scope the table stands in,
// while this gives the one its query opens. For a synthetic root both are the same scope.
SQLizerQueryScope* SQLizerQueryScopeManager::GetDefinedQueryScope(const AENode* in_node) const
{
    SQLizerQueryScope* const* found = m_definedScopes.Find(in_node);
    return (nullptr == found) ? nullptr : *found;
}

const SQLizerQueryScopeManager::LinkedColumns* SQLizerQueryScopeManager::GetLinkedDerivedColumns(
    AEValueExpr* in_expr) const
{
    LinkedColumns* const* found = m_linkedColumns.Find(in_expr);
    return (nullptr == found) ? nullptr : *found;
}

bool SQLizerQueryScopeManager::IsInCurrentQueryScope(const AENode* in_node) const
{
    return GetQueryScope(in_node) == m_currentScope;
}

bool SQLizerQueryScopeManager::IsTableReference(AENode* in_node) const
{
    if ((nullptr == in_node) || !IsTableOrSubQuery(in_node))
    {
        return false;
    }
    // Being registered in a scope is not enough: EnterNode records a table as a reference only
    // under certain ancestors, so the scope's own set is asked too.
    const SQLizerQueryScope* scope = GetQueryScope(in_node);
    return (nullptr != scope) && scope->GetTableReferences().Contains(in_node);
}

bool SQLizerQueryScopeManager::IsCurrentQueryScopeDerivedColumn(AENode* in_node) const
{
    return (nullptr != in_node) && in_node->IsValueExpr() && (nullptr != m_currentScope) &&
           m_currentScope->GetDerivedColumns().Contains(in_node->GetAsValueExpr());
}

bool SQLizerQueryScopeManager::IsCurrentQueryScopeDerivedColumnAliasVisible() const
{
    // The depth is tested first because GetCurrentState asserts on an empty stack. With the
    // initial mask of 80, ORDER BY (4) gives 80 & 16 = 16, visible, and WHERE (7) gives 80 & 128 =
    // 0, hidden.
    return (0 != m_states->GetDepth()) && (0 != (m_aliasVisibleStates & (talvo_uint32(1) << m_states->GetCurrentState())));
}

bool SQLizerQueryScopeManager::IsEnteringSyntheticQueryScope(AENode* in_node) const
{
    // A synthetic root is registered in the scope it opens, so the comparison turns false once
    // that scope is current, and the root is not entered a second time.
    return m_syntheticDefinitions.Contains(in_node) && (GetQueryScope(in_node) != m_currentScope);
}

void SQLizerQueryScopeManager::EnterParentOfSyntheticQueryScope(AENode* in_node)
{
    SQLizerQueryScope* scope = GetQueryScope(in_node);
    if (!m_syntheticDefinitions.Contains(in_node) || (nullptr == scope))
    {
        return;
    }
    SQLizerQueryScope* parent = scope->GetParent();
    // Bridges exactly one missing level: with scopes Q > S1 > S2 and Q current, the root of S2
    // makes S1 current. If S1 is current already, or generation stands further away, nothing
    // changes. No state is pushed here and no first node is recorded.
    if ((parent != m_currentScope) && (nullptr != parent) && (parent->GetParent() == m_currentScope))
    {
        m_currentScope = parent;
    }
}

void SQLizerQueryScopeManager::EnterSyntheticQueryScope(AENode* in_node)
{
    SQLizerQueryScope* scope = GetQueryScope(in_node);
    if (nullptr == scope)
    {
        return;
    }
    m_currentScope = scope;
    // Marks the node whose EndVisit will close the scope; without the mark the states pushed below
    // would stay on the stack.
    scope->SetFirstNodeVisited(in_node);
    m_states->EnterState(SQLIZER_STATE_QUERY_SCOPE);
    // EndVisit repeats this test to decide on its second pop, so HasProjection must give the same
    // answer at both calls or the stack loses its balance.
    if (!scope->HasProjection())
    {
        m_states->EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
    }
}

void SQLizerQueryScopeManager::StartVisit(AENode* in_node)
{
    // A value expression must not switch the scope: AddReferencedJoinTblColsToQueryScopes
    // registers a column in the scope of its table, and visiting that column from outside would
    // otherwise jump into that scope.
    if (in_node->IsValueExpr() || IsTableReference(in_node))
    {
        return;
    }
    SQLizerQueryScope* scope = GetQueryScope(in_node);
    // A null scope is a node the build did not meet. An equal one is a node inside the scope
    // already entered, including a synthetic root that EnterSyntheticQueryScope has just handled.
    if ((nullptr == scope) || (scope == m_currentScope))
    {
        return;
    }
    m_currentScope = scope;
    scope->SetFirstNodeVisited(in_node);
    m_states->EnterState(SQLIZER_STATE_QUERY_SCOPE);
}

void SQLizerQueryScopeManager::EndVisit(AENode* in_node)
{
    // Nodes inside a scope come through here as well; the one recorded on entry alone may close
    // it.
    if ((nullptr == m_currentScope) || (m_currentScope->GetFirstNodeVisited() != in_node))
    {
        return;
    }
    m_currentScope->SetFirstNodeVisited(nullptr);
    m_states->LeaveCurrentState();
    // A synthetic scope without projection entered its FROM state too; the root scope leaves the
    // state Initialize began with. Any other scope pushed its own state alone: a second pop would
    // take the state of the handler that visited the scope (a VALUES list in FROM).
    if (!m_currentScope->HasProjection() &&
        (m_currentScope->IsSyntheticQueryScope() || (nullptr == m_currentScope->GetParent())))
    {
        m_states->LeaveCurrentState();
    }
    // The scope to return to is read from the node above. For the query of a derived table that is
    // the scope the derived table stands in, since a scope-root node belongs to its surroundings.
    m_currentScope = (nullptr == in_node->GetParent()) ? nullptr : GetQueryScope(in_node->GetParent());
}

void SQLizerQueryScopeManager::Register(AENode* in_node, SQLizerQueryScope* in_scope)
{
    m_nodeScopes.Set(in_node, in_scope);
}

SQLizerQueryScope* SQLizerQueryScopeManager::MakeScope(std::unique_ptr<SQLizerQueryScope> in_scope)
{
    // Each scope is a separate allocation, so the returned pointer stays valid while the vector
    // grows, until the next Initialize.
    m_scopes.push_back(std::move(in_scope));
    return m_scopes.back().get();
}

bool SQLizerQueryScopeManager::EnterNode(AENode* in_node)
{
    // The first node of a build creates the root scope, so m_currentScope is not null in the code
    // below.
    if (nullptr == m_rootScope)
    {
        m_rootScope = MakeScope(std::unique_ptr<SQLizerQueryScope>(new SQLizerQueryScope(this, nullptr)));
        m_currentScope = m_rootScope;
    }
    // Has to come first: the analyzer can mark in_node as a synthetic root here, and the test
    // below acts on the mark at once.
    m_analyzer->AnalyzeBeforeQueryScopeConstruction(in_node);

    bool opened = false;
    const AENodeType type = in_node->GetNodeType();
    if (m_syntheticDefinitions.Contains(in_node))
    {
        std::string corrName;
        m_names->GenerateSyntheticSubqueryCorrName(corrName);
        const bool isReferenced = IsSelectingReferencedColumns(in_node);
        SQLizerQueryScope* scope = MakeScope(std::unique_ptr<SQLizerQueryScope>(
            new SQLizerSyntheticQueryScope(this, m_currentScope, in_node, corrName, isReferenced, !isReferenced)));
        m_definedScopes.Set(in_node, scope);
        m_currentScope->AddChildQueryScope(scope);
        m_currentScope = scope;
        // A synthetic root belongs to the scope it opens, so it is registered after the switch.
        // The scope-root branch below registers its node before the switch, in the outer scope.
        Register(in_node, scope);
        opened = true;
    }
    else if (IsScopeRootType(type))
    {
        Register(in_node, m_currentScope);
        SQLizerQueryScope* scope =
            MakeScope(std::unique_ptr<SQLizerQueryScope>(new SQLizerQueryScope(this, m_currentScope)));
        if (AE_NT_STMT_CREATE_TABLE_AS_SELECT == type)
        {
            scope->KeepApplicationColumnNames();
        }
        m_definedScopes.Set(in_node, scope);
        m_currentScope->AddChildQueryScope(scope);
        m_currentScope = scope;
        opened = true;
    }
    else
    {
        Register(in_node, m_currentScope);
    }

    // Not m_currentScope, which for a scope-root node is already the new scope. A derived table
    // thus becomes a table reference of the query that contains it, and a scalar subquery in a
    // select list a derived column of that query.
    SQLizerQueryScope* own = GetQueryScope(in_node);
    m_analyzer->AnalyzeDuringQueryScopeConstruction(in_node, *own);
    DiscoverQueryScopeComponents(in_node, own);

    if (IsTableOrSubQuery(in_node))
    {
        // Joins in between are skipped, so under a projection over (A join B) join C all three
        // tables are recorded, each in the scope it is registered in. A table whose first other
        // ancestor is of a different kind is not recorded, and CompleteQueryScope then asks for no
        // name for it.
        const AENode* ancestor = FirstAncestorAboveJoins(in_node);
        if ((nullptr != ancestor) &&
            ((AE_NT_RX_AGGREGATE == ancestor->GetNodeType()) || (AE_NT_RX_PROJECT == ancestor->GetNodeType()) ||
             (AE_NT_RX_SELECT == ancestor->GetNodeType())))
        {
            own->AddTableReference(in_node);
        }
    }
    else if (in_node->IsValueExpr() && IsSelectListItem(in_node))
    {
        own->AddDerivedColumn(in_node->GetAsValueExpr());
    }
    if (m_analyzer->IsJoinTableColumnReference(in_node))
    {
        m_referencedJoinTableColumns.Insert(in_node);
    }
    return opened;
}

const AENode* SQLizerQueryScopeManager::FirstAncestorAboveJoins(const AENode* in_node)
{
    // Every table of one chain of joins has the same answer: each join keeps it, so a chain as
    // long as the parser allows is walked once, not once per table.
    std::vector<const AENode*> joins;
    const AENode* ancestor = in_node->GetParent();
    while ((nullptr != ancestor) &&
           ((AE_NT_RX_CROSSJOIN == ancestor->GetNodeType()) || (AE_NT_RX_JOIN == ancestor->GetNodeType())))
    {
        // With (A join B) join C under a projection, A climbs both joins and stores the projection
        // for each; B then finds the answer at its first step. Find gives the address of the
        // stored value, so a stored null ancestor is told apart from a join not met yet.
        const AENode* const* known = m_joinAncestors.Find(ancestor);
        if (nullptr != known)
        {
            ancestor = *known;
            break;
        }
        joins.push_back(ancestor);
        ancestor = ancestor->GetParent();
    }
    for (const AENode* join : joins)
    {
        m_joinAncestors.Set(join, ancestor);
    }
    return ancestor;
}

void SQLizerQueryScopeManager::BuildQueryScopeTree(AENode* in_root)
{
    // From a work list: a tree as deep as the parser allows builds on a small stack. A node's exit
    // entry lies below its children's entries and completes the scope the node opened.
    struct Entry
    {
        AENode* node;
        bool isExit;
        bool opened;
        SQLizerQueryScope* outerScope;
    };
    std::vector<Entry> work;
    // Room for a short statement's entries in one request, not one for each doubling.
    work.reserve(32);
    work.push_back({in_root, false, false, nullptr});
    while (!work.empty())
    {
        const Entry entry = work.back();
        work.pop_back();
        if (entry.isExit)
        {
            if (entry.opened)
            {
                // The scopes opened further down have been closed by now, so m_currentScope is the
                // one this node opened.
                CompleteQueryScope(m_currentScope);
                m_currentScope = entry.outerScope;
            }
            continue;
        }
        // Taken before EnterNode, which may replace m_currentScope; the exit entry restores it.
        // For the first node it is null.
        SQLizerQueryScope* const outer = m_currentScope;
        const bool opened = EnterNode(entry.node);
        work.push_back({entry.node, true, opened, outer});
        AENode* top = nullptr;
        AENode* skip = nullptr;
        RowLimitValues(entry.node, top, skip);
        // Without these pushes the row-limit values would belong to no scope. The stack reverses
        // the order: after a node with children c0 and c1 come c0 with its subtree, c1, the row
        // count, the skip value and last the node's exit.
        if (nullptr != skip)
        {
            work.push_back({skip, false, false, nullptr});
        }
        if (nullptr != top)
        {
            work.push_back({top, false, false, nullptr});
        }
        for (size_t i = entry.node->GetChildCount(); i > 0; --i)
        {
            AENode* child = entry.node->GetChild(i - 1);
            // A WITH clause is not written (its entries are, copied where they are referenced):
            // nothing in it takes a scope or a name.
            if ((nullptr != child) && (AE_NT_WITH_CLAUSE != child->GetNodeType()))
            {
                work.push_back({child, false, false, nullptr});
            }
        }
    }
}

void SQLizerQueryScopeManager::CompleteQueryScope(SQLizerQueryScope* in_scope)
{
    for (AENode* reference : in_scope->GetTableReferences())
    {
        m_names->GenerateTableReferenceCorrName(reference);
    }
    // Child scopes are complete by now, so a synthetic child's set already holds what it took over
    // from its own synthetic children. Columns rise one level at each completion.
    for (SQLizerQueryScope* child : in_scope->GetChildQueryScopes())
    {
        if (child->IsSyntheticQueryScope())
        {
            for (AEValueExpr* derived : child->GetDerivedColumns())
            {
                in_scope->AddDerivedColumn(derived);
            }
        }
    }
    // Naming adds no derived column, so the set does not change under the walk.
    for (AEValueExpr* derived : in_scope->GetDerivedColumns())
    {
        // Its own select list, or a synthetic child's that stands for it (a UNION written as
        // DISTINCT over UNION ALL).
        const SQLizerQueryScope* own = GetQueryScope(derived);
        const bool isOwnOrSynthetic =
            (own == in_scope) || ((nullptr != own) && own->IsSyntheticQueryScope() && (own->GetParent() == in_scope));
        // A column that rose from a synthetic scope two levels down has another parent scope than
        // in_scope, so it gets a generated name even where application names are kept.
        if (in_scope->IsKeepingApplicationColumnNames() && IsProjectedItem(derived) && isOwnOrSynthetic)
        {
            m_names->KeepApplicationColumnName(derived);
        }
        else
        {
            m_names->GenerateDerivedColumnCorrName(derived);
        }
    }
    // Comes last, so the analyzer meets the scope with its derived columns collected and the
    // naming done.
    m_analyzer->AnalyzeQueryScopeAfterConstruction(in_scope);
}

void SQLizerQueryScopeManager::DiscoverQueryScopeComponents(AENode* in_node, SQLizerQueryScope* in_scope)
{
    switch (in_node->GetNodeType())
    {
        case AE_NT_RX_AGGREGATE:
        {
            AEValueList* grouping = static_cast<AEAggregate*>(in_node)->GetGroupingList();
            // An aggregation over the whole input, as in SELECT COUNT(*) FROM t, has nothing to
            // group by and must not be marked: AddReferencedJoinTblColsToQueryScopes stops its
            // climb at a scope with GROUP BY.
            if ((nullptr != grouping) && (0 < grouping->GetChildCount()))
            {
                in_scope->FoundGroupByClause();
            }
            break;
        }
        case AE_NT_RX_DISTINCT:
            in_scope->FoundDistinctClause();
            break;
        case AE_NT_RX_PROJECT:
            in_scope->FoundProjection();
            break;
        case AE_NT_RX_SELECT:
        {
            AESelect* select = static_cast<AESelect*>(in_node);
            if (nullptr != select->GetSelectCond())
            {
                // The filter's position decides the clause: directly over an aggregation it is
                // HAVING, elsewhere WHERE. A filter over an aggregation over another filter marks
                // the scope with both.
                if ((0 < select->GetChildCount()) && (nullptr != select->GetChild(0)) &&
                    (AE_NT_RX_AGGREGATE == select->GetChild(0)->GetNodeType()))
                {
                    in_scope->FoundHavingClause();
                }
                else
                {
                    in_scope->FoundWhereClause();
                }
            }
            break;
        }
        case AE_NT_RX_TOP:
            in_scope->FoundTopClause();
            break;
        case AE_NT_RX_SORT:
            in_scope->FoundOrderByClause();
            break;
        case AE_NT_RX_TOPNSORT:
            in_scope->FoundTopClause();
            in_scope->FoundOrderByClause();
            break;
        case AE_NT_RX_EXCEPT:
        case AE_NT_RX_INTERSECT:
        case AE_NT_RX_UNION:
            // Starts at the top of a chain alone, since FindLinkedDerivedColumns goes down through
            // nested set operations itself. Starting at the inner ones too would spread their
            // columns over additional sets.
            if ((nullptr == in_node->GetParent()) || !IsSetOperationType(in_node->GetParent()->GetNodeType()))
            {
                FindLinkedDerivedColumns(in_node);
            }
            break;
        default:
            break;
    }
}

void SQLizerQueryScopeManager::FindLinkedDerivedColumns(AENode* in_setOperation)
{
    // One set is made for each output position of the topmost operation. For (A UNION B) EXCEPT C
    // with two columns, the first set receives the first columns of A, B and C and the second set
    // their second columns; m_linkedColumns leads from an expression to its set.
    const talvo_uint16 count = in_setOperation->GetAsRelationalExpr()->GetColumnCount();
    std::vector<LinkedColumns*> sets;
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        m_linkedColumnSets.emplace_back(new LinkedColumns());
        sets.push_back(m_linkedColumnSets.back().get());
    }
    // The branches left to right; a chain as long as the parser allows is walked without recursion.
    std::vector<AENode*> work{in_setOperation};
    while (!work.empty())
    {
        AENode* node = work.back();
        work.pop_back();
        if (IsSetOperationType(node->GetNodeType()))
        {
            // The right operand goes in first so that the left one is popped first, which keeps
            // the sets in branch order.
            work.push_back(node->GetChild(1));
            work.push_back(node->GetChild(0));
            continue;
        }
        AERelationalExpr* branch = node->GetAsRelationalExpr();
        // Bounded by both counts, so a branch with fewer columns than the topmost operation is not
        // read past its end. A column that is no value expression is left out of its set.
        for (talvo_uint16 i = 0; (i < count) && (i < branch->GetColumnCount()); ++i)
        {
            AEValueExpr* expr = dynamic_cast<AEValueExpr*>(branch->GetColumn(i));
            if (nullptr != expr)
            {
                sets[i]->Insert(expr);
                m_linkedColumns.Set(expr, sets[i]);
            }
        }
    }
}

void SQLizerQueryScopeManager::AddReferencedJoinTblColsToQueryScopes()
{
    for (AENode* column : m_referencedJoinTableColumns)
    {
        SQLizerQueryScope* scope = GetQueryScope(static_cast<AEColumn*>(column)->GetNamedRelationalExpr());
        // Columns of tables in ordinary scopes keep the registration the walk gave them.
        if ((nullptr == scope) || !scope->IsSyntheticQueryScope())
        {
            continue;
        }
        // Moves the column from the scope it is written in to that of its table.
        Register(column, scope);
        // Climbs from the table's scope and makes the column available in each scope passed. With
        // T in synthetic S1, inside synthetic S2, inside a query Q that has a projection and
        // stands in the root scope, S1 and S2 are handled; at Q the climb breaks, as the root
        // scope is neither synthetic nor has a projection. A scope with GROUP BY ends the climb
        // before anything is added to it.
        for (SQLizerQueryScope* p = scope; (nullptr != p->GetParent()) && !p->HasGroupByClause(); p = p->GetParent())
        {
            if (!p->GetParent()->IsSyntheticQueryScope() && !p->GetParent()->HasProjection())
            {
                break;
            }
            m_names->GenerateCorrNameForReferencedJoinTableColumn(*p, column->GetAsValueExpr());
            p->AddToSyntheticSelectList(column);
            p->AddDerivedColumn(column->GetAsValueExpr());
        }
    }
}
}
}
