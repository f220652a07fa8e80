#pragma once
// The name-resolution scope of one query specification (and of a DML or DDL statement, the inside
// of a PIVOT or UNPIVOT, a procedure call's arguments): its registered relations, the clause being
// built, its aggregates, grouping expressions and the proxy columns standing for them, the ORDER BY
// on its way to the sort node, and the counter of generated names. Scopes chain outward.

#include "SQLEngine/AETree/AEQSClauseType.h"
#include "SQLEngine/AETree/AEQuerySpecInfo.h"
#include "SQLEngine/AETree/AETableSymbols.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEColumn;
    class AEColumnInfo;
    class AEColumnIterator;
    class AEJoin;
    class AERelationalExpr;
    class AEProxyColumn;
    class AEQColumnName;
    class AEQTableName;
    class AEValueExpr;
    class AEValueList;
    class AEWithClause;
    class DSIExtSqlDataEngine;
    enum DSIExtTableOpenType : talvo_int32;
    class PSParseNode;

    /// The prefix of generated column names.
    extern const wchar_t* const EXPR_COL_NAME;

    class AEQueryScope : public Support::UnsafeSharedObject
    {
    public:
        /// A top-level scope whose names compare without regard to case and which coalesces equal
        /// grouping expressions; CreateQueryScope reads both from the engine. Not owned.
        explicit AEQueryScope(DSIExtSqlDataEngine* in_dataEngine);

        ~AEQueryScope() override;

        /// A top-level scope: the case rules from the connection's identifier-case properties
        /// (3 is case-sensitive), coalescing from the engine's GROUP BY property ("Y").
        static Support::SharedPtr<AEQueryScope> CreateQueryScope(DSIExtSqlDataEngine& in_engine);

        /// A scope nested in in_parent (not empty, assertion): case rules, engine, coalescing and
        /// the unnamed-expressions flag come from the parent.
        static Support::SharedPtr<AEQueryScope> CreateQueryScope(Support::SharedPtr<AEQueryScope> in_parent);

        /// Every field copied (the copy holds the proxy columns it lists); the aggregate list and
        /// the sort specifications move to the copy.
        Support::SharedPtr<AEQueryScope> Clone();

        DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

        bool IsIdentifierCaseSensitive() const { return m_identifierCaseSensitive; }

        bool IsQuotedIdentifierCaseSensitive() const { return m_quotedIdentifierCaseSensitive; }

        DSIExtTableOpenType GetTableOpenType() const { return m_tableOpenType; }

        void SetTableOpenType(DSIExtTableOpenType in_type) { m_tableOpenType = in_type; }

        AEQSClauseType GetCurrentClause() const { return m_currentClause; }

        void SetCurrentClause(AEQSClauseType in_clause) { m_currentClause = in_clause; }

        /// Without a parent, SEInvalidOperationException.
        AEQSClauseType GetParentClause() const;

        Support::SharedPtr<AEQueryScope> GetParent() const { return m_parent; }

        /// The join whose ON condition is being built (not owned); null otherwise.
        void SetCurrentJoinExpr(AEJoin* in_join) { m_currentJoin = in_join; }

        AEJoin* GetCurrentJoinExpr() const { return m_currentJoin; }

        /// The WITH clause whose entries this scope sees (not owned); null for none.
        void SetWithClause(AEWithClause* in_withClause) { m_withClause = in_withClause; }

        AEWithClause* GetWithClause() const { return m_withClause; }

        bool IsTopMost() const { return m_parent.IsNull(); }

        bool IsQueryCorrelated() const { return m_isQueryCorrelated; }

        bool GetUnnamedExprsAllowedInQuerySpec() const { return m_unnamedExprsAllowed; }

        void SetUnnamedExprsAllowedInQuerySpec(bool in_allowed) { m_unnamedExprsAllowed = in_allowed; }

        bool IsUpsertStmt() const { return m_isUpsertStmt; }

        void SetIsUpsertStmt(bool in_isUpsert) { m_isUpsertStmt = in_isUpsert; }

        bool IsImpliedGroupBy() const { return m_isImpliedGroupBy; }

        void SetImpliedGroupBy() { m_isImpliedGroupBy = true; }

        bool HasSetOperation() const { return m_hasSetOperation; }

        void SetHasSetOperation(bool in_hasSetOperation) { m_hasSetOperation = in_hasSetOperation; }

        bool IsCoalescingGroupingExprs() const { return m_coalesceGroupingExprs; }

        PSParseNode* GetPtSortSpecList() const { return m_ptSortSpecList; }

        /// Not owned; null: SEInvalidArgumentException.
        void SetPtSortSpecList(PSParseNode* in_sortSpecList);

        /// Not owned: a proxy leaves the list when it is destroyed (a proxy keeps its scope alive).
        const std::vector<AEProxyColumn*>& GetProxyColumns() const { return m_proxyColumns; }

        const std::vector<AEColumn*>& GetSelListSubQueryColRefs() const { return m_selListSubQueryColRefs; }

        /// Not owned; null fails an assertion.
        void RegisterSelListSubQueryColRef(AEColumn* in_column);

        talvo_uint16 GetSelectItemCount() const { return m_querySpecInfo.GetSelectItemCount(); }

        void SetSelectItemCount(talvo_uint16 in_count) { m_querySpecInfo.SetSelectItemCount(in_count); }

        bool HasDistinct() const { return m_querySpecInfo.HasDistinct(); }

        void SetHasDistinct(bool in_hasDistinct) { m_querySpecInfo.SetHasDistinct(in_hasDistinct); }

        bool HasOrderBy() const { return m_querySpecInfo.HasOrderBy(); }

        void SetHasOrderBy(bool in_hasOrderBy) { m_querySpecInfo.SetHasOrderBy(in_hasOrderBy); }

        bool IsProjectionNeeded() const { return m_querySpecInfo.IsProjectionNeeded(); }

        void SetProjectionNeeded() { m_querySpecInfo.SetProjectionNeeded(); }

        /// The grouping expressions and then the aggregates; once taken (here or by Clone), every
        /// question about aggregates throws SEInvalidOperationException.
        Support::AutoPtr<AEValueList> TakeAggrList();

        /// AddTable of the scope's relations.
        void AddTableSymbol(AENamedRelationalExpr* in_relation);

        /// Resolves the name here or in an enclosing scope, marks the scopes in between correlated
        /// and the info an outer reference when it resolved above this scope; else the user error.
        void ResolveColumn(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo);

        /// Every column of this scope's relations (none: SEInvalidArgumentException).
        AEColumnIterator GetColumns() const;

        /// Whether the scope holds a relation: its FROM clause is built and names one.
        bool HasRelations() const { return m_symbols.Begin() != m_symbols.End(); }

        /// The columns of the one relation in_qTabName names; none: SE_ERR_INVALID_COL_PREFIX.
        AEColumnIterator GetColumns(const AEQTableName& in_qTabName) const;

        /// EXPR_1, EXPR_2 ... for this scope.
        Support::talvo_wstring GetNextExprColumnName();

        /// The first WITH clause from this scope outward that has the name, and the entry's index
        /// in it (the parts of an AEWithClause::CTERef); not found: false, outputs unchanged.
        bool ResolveCommonTableExpression(const Support::talvo_wstring& in_name, bool in_caseSensitive,
                                          AEWithClause*& out_withClause, size_t& out_index) const;

        /// Registers the aggregate (or finds an equivalent one) and answers a new proxy for it.
        Support::SharedPtr<AEProxyColumn> AddAggrFunction(Support::SharedPtr<AEValueExpr> in_aggrFn);

        /// A proxy for the new grouping expression; empty when coalesced with an equal one.
        Support::SharedPtr<AEProxyColumn> AddGroupingExpr(Support::SharedPtr<AEValueExpr> in_grpExpr);

        /// A new proxy for the registered grouping expression equivalent to in_grpExpr; empty when
        /// there is none.
        Support::SharedPtr<AEProxyColumn> ProxyGroupingExpr(AEValueExpr* in_grpExpr);

        /// Not empty (assertion).
        void RegisterProxyColumn(Support::SharedPtr<AEProxyColumn> in_proxyColumn);

        /// Called by a proxy being destroyed; a proxy not registered here is passed over.
        void DeregisterProxyColumn(AEProxyColumn* in_proxyColumn);

        bool HasAggregation() const;

        /// Empty: SEInvalidArgumentException; specifications already stored: SEInvalidOperationException.
        void SetSortSpec(Support::AutoPtr<std::vector<SESortSpec>> in_sortSpec);

        /// None stored: SEInvalidOperationException.
        Support::AutoPtr<std::vector<SESortSpec>> TakeSortSpec();

        /// Whether sort specifications are stored (not yet taken).
        bool HasSortSpec() const { return !m_sortSpec.IsNull(); }

        AEQuerySpecInfo& GetQuerySpecInfo() { return m_querySpecInfo; }

    private:
        AEQueryScope(const AEQueryScope&) = delete;
        AEQueryScope& operator=(const AEQueryScope&) = delete;

        AEQueryScope(DSIExtSqlDataEngine* in_dataEngine, bool in_identifierCaseSensitive,
                     bool in_quotedIdentifierCaseSensitive, bool in_coalesceGroupingExprs);

        bool FindColumnHelper(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo);

        /// The current join's answer, a name asked only of the relations its qualifier can name
        /// or, unqualified, of those with a column of the name.
        bool FindInCurrentJoin(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo);

        /// Brings m_joinRelations up to the current join: the join below it that was indexed
        /// last is extended by the relations joined since, so a chain of joins is indexed in
        /// linear time. False when a relation under the joins is not named.
        bool IndexCurrentJoin();

        bool ShouldSearchParent() const;

        bool m_identifierCaseSensitive;
        bool m_quotedIdentifierCaseSensitive;
        // Not owned.
        DSIExtSqlDataEngine* m_dataEngine;
        Support::SharedPtr<AEQueryScope> m_parent;
        DSIExtTableOpenType m_tableOpenType;
        // Not owned.
        AEJoin* m_currentJoin;
        // Not owned.
        AEWithClause* m_withClause;
        AEQSClauseType m_currentClause;
        AETableSymbols m_symbols;
        // The relations under m_indexedJoin (not owned) by table and column name, whose operands were m_indexedLeft and
        // m_indexedRight when it was indexed; the operands below do not change while FROM is built.
        AERelationsByName m_joinRelations;
        AERelationsByName m_joinColumns;
        const AERelationalExpr* m_indexedJoin;
        const AERelationalExpr* m_indexedLeft;
        const AERelationalExpr* m_indexedRight;
        AEQuerySpecInfo m_querySpecInfo;
        // Not owned.
        PSParseNode* m_ptSortSpecList;
        Support::AutoPtr<std::vector<SESortSpec>> m_sortSpec;
        bool m_hasSetOperation;
        // Not owned: a proxy registered here refers to this scope.
        std::vector<AEProxyColumn*> m_proxyColumns;
        // A copy's hold on the proxies it took over, which refer to the source scope.
        std::vector<Support::SharedPtr<AEProxyColumn>> m_heldProxyColumns;
        // Not owned.
        std::vector<AEColumn*> m_selListSubQueryColRefs;
        // 32 bits: a VALUES statement names the columns of all its unions from one scope.
        talvo_uint32 m_exprCounter;
        bool m_isQueryCorrelated;
        bool m_coalesceGroupingExprs;
        bool m_unnamedExprsAllowed;
        bool m_isUpsertStmt;
        bool m_isImpliedGroupBy;
    };
}
}
