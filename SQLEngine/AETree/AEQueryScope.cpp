/*
 * Resolves names while a query specification is built: columns against its tables or the join
 * under construction, and common table expressions against WITH clauses. Scopes are chained
 * through m_parent, and a lookup starts at the innermost one and moves outward until something
 * matches. m_currentClause decides which tables a scope shows and whether a column search may
 * leave it, so it must name the clause being built before a column is looked up. Aggregates and
 * grouping expressions are registered in m_querySpecInfo and handed back as proxy columns, which
 * the scope also lists.
 */
#include "SQLEngine/AETree/AEQueryScope.h"

#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include "DSI/Client/IColumn.h"

#include <sqlext.h>

#include <algorithm>
#include <charconv>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

// Has to stay ASCII and within 16 characters: GetNextExprColumnName narrows each character and
// drops what goes beyond.
const wchar_t* const Talvo::SQLEngine::EXPR_COL_NAME = L"EXPR_";

namespace
{
    // Does not return, so callers need no return statement after it. Without parameters the
    // exception is built from the error alone.
    [[noreturn]] void RaiseScopeError(SESqlErrorType in_type, const std::vector<talvo_wstring>& in_params = {})
    {
        if (in_params.empty())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(in_type)));
        }
        TALVO_THROW(SESqlErrorException(SESqlError(in_type), in_params));
    }

}

// The defaults: neither kind of identifier is case-sensitive, and equal grouping expressions are
// coalesced.
AEQueryScope::AEQueryScope(DSIExtSqlDataEngine* in_dataEngine) : AEQueryScope(in_dataEngine, false, false, true) {}

// A new scope starts in FROM with no current join, so it finds no column of its own until a join
// is set or the clause moves on. The counter starts at 1, which makes EXPR_1 the first generated
// name.
AEQueryScope::AEQueryScope(DSIExtSqlDataEngine* in_dataEngine, bool in_identifierCaseSensitive,
                           bool in_quotedIdentifierCaseSensitive, bool in_coalesceGroupingExprs) :
    m_identifierCaseSensitive(in_identifierCaseSensitive),
    m_quotedIdentifierCaseSensitive(in_quotedIdentifierCaseSensitive),
    m_dataEngine(in_dataEngine),
    m_tableOpenType(TABLE_OPEN_READ_ONLY),
    m_currentJoin(nullptr),
    m_withClause(nullptr),
    m_currentClause(AE_QS_FROM),
    m_symbols(in_identifierCaseSensitive, in_quotedIdentifierCaseSensitive),
    m_indexedJoin(nullptr),
    m_indexedLeft(nullptr),
    m_indexedRight(nullptr),
    m_ptSortSpecList(nullptr),
    m_hasSetOperation(false),
    m_exprCounter(1),
    m_isQueryCorrelated(false),
    m_coalesceGroupingExprs(in_coalesceGroupingExprs),
    m_unnamedExprsAllowed(true),
    m_isUpsertStmt(false),
    m_isImpliedGroupBy(false)
{
}

AEQueryScope::~AEQueryScope() = default;

SharedPtr<AEQueryScope> AEQueryScope::CreateQueryScope(DSIExtSqlDataEngine& in_engine)
{
    SharedPtr<DSIExtDataEngineContext> context = in_engine.GetContext();
    // A missing property counts as off; coalescing needs the value Y.
    const Support::AttributeData* coalesce = context->GetProperty(DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY);
    static const talvo_wstring s_y(L"Y");
    return SharedPtr<AEQueryScope>(
        new AEQueryScope(&in_engine, SQL_IC_SENSITIVE == context->GetIdentifierCase(),
                         SQL_IC_SENSITIVE == context->GetQuotedIdentifierCase(),
                         (nullptr != coalesce) && (s_y == coalesce->GetWStringValue())));
}

// The child takes over the engine, the case rules, coalescing and the unnamed-expression flag. Its
// clause, join and WITH clause start afresh; outer WITH clauses are still found through m_parent,
// which keeps the parent alive as long as the child.
SharedPtr<AEQueryScope> AEQueryScope::CreateQueryScope(SharedPtr<AEQueryScope> in_parent)
{
    TALVO_ASSERT(!in_parent.IsNull());
    SharedPtr<AEQueryScope> scope(new AEQueryScope(in_parent->m_dataEngine, in_parent->m_identifierCaseSensitive,
                                                   in_parent->m_quotedIdentifierCaseSensitive,
                                                   in_parent->m_coalesceGroupingExprs));
    scope->m_unnamedExprsAllowed = in_parent->m_unnamedExprsAllowed;
    scope->m_parent = in_parent;
    return scope;
}

// Changes this scope as well: the aggregate list and the sort specification are moved to the copy,
// not duplicated. Tables, join, WITH clause and proxies are the same objects in both scopes.
SharedPtr<AEQueryScope> AEQueryScope::Clone()
{
    SharedPtr<AEQueryScope> copy(new AEQueryScope(m_dataEngine, m_identifierCaseSensitive,
                                                  m_quotedIdentifierCaseSensitive, m_coalesceGroupingExprs));
    copy->m_parent = m_parent;
    copy->m_tableOpenType = m_tableOpenType;
    // The join index is not carried over: m_indexedJoin stays null in the copy, whose first
    // indexed lookup builds its own.
    copy->m_currentJoin = m_currentJoin;
    copy->m_withClause = m_withClause;
    copy->m_currentClause = m_currentClause;
    for (AETableSymbols::Iterator it = m_symbols.Begin(); it != m_symbols.End(); ++it)
    {
        copy->m_symbols.AddTable(*it);
    }
    // The copy's own list is taken out and dropped before this scope's list moves in.
    copy->m_querySpecInfo.TakeAggrList();
    m_querySpecInfo.MoveAggrListTo(copy->m_querySpecInfo);
    copy->m_querySpecInfo.CopyFlagsFrom(m_querySpecInfo);
    copy->m_ptSortSpecList = m_ptSortSpecList;
    copy->m_sortSpec = std::move(m_sortSpec);
    copy->m_hasSetOperation = m_hasSetOperation;
    copy->m_proxyColumns = m_proxyColumns;
    copy->m_heldProxyColumns = m_heldProxyColumns;
    // The proxies were made with their original scope, not with the copy. The copy lists them by
    // plain pointer too, so it also holds a counted reference to each to keep those pointers
    // valid.
    for (AEProxyColumn* proxy : m_proxyColumns)
    {
        copy->m_heldProxyColumns.emplace_back(proxy);
    }
    copy->m_selListSubQueryColRefs = m_selListSubQueryColRefs;
    // Both scopes continue from the same number, so each would generate the same next name.
    copy->m_exprCounter = m_exprCounter;
    copy->m_isQueryCorrelated = m_isQueryCorrelated;
    copy->m_unnamedExprsAllowed = m_unnamedExprsAllowed;
    copy->m_isUpsertStmt = m_isUpsertStmt;
    copy->m_isImpliedGroupBy = m_isImpliedGroupBy;
    return copy;
}

AEQSClauseType AEQueryScope::GetParentClause() const
{
    if (m_parent.IsNull())
    {
        SE_THROW_INVALID_OPR("AEQueryScope::GetParentClause");
    }
    return m_parent->m_currentClause;
}

void AEQueryScope::SetPtSortSpecList(PSParseNode* in_sortSpecList)
{
    if (nullptr == in_sortSpecList)
    {
        SE_THROW_INVALID_ARG();
    }
    m_ptSortSpecList = in_sortSpecList;
}

void AEQueryScope::RegisterSelListSubQueryColRef(AEColumn* in_column)
{
    TALVO_ASSERT(nullptr != in_column);
    m_selListSubQueryColRefs.push_back(in_column);
}

AutoPtr<AEValueList> AEQueryScope::TakeAggrList()
{
    return m_querySpecInfo.TakeAggrList();
}

void AEQueryScope::AddTableSymbol(AENamedRelationalExpr* in_relation)
{
    m_symbols.AddTable(in_relation);
}

// Says whether a column search that missed in this scope may go on in the parent. It can also
// raise an error, so it is to be asked only after the miss: a subquery inside GROUP BY may still
// resolve its own columns.
bool AEQueryScope::ShouldSearchParent() const
{
    // In this scope's own GROUP BY the search ends here, and an outer column of that name is not
    // considered.
    if (m_parent.IsNull() || (AE_QS_GROUP_BY == m_currentClause))
    {
        return false;
    }
    if (AE_QS_GROUP_BY == m_parent->m_currentClause)
    {
        // A subquery inside a GROUP BY expression refers to nothing outside it.
        RaiseScopeError(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY);
    }
    return true;
}

bool AEQueryScope::FindColumnHelper(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo)
{
    AEQueryScope* scope = this;
    while (true)
    {
        bool found = false;
        if (AE_QS_FROM == scope->m_currentClause)
        {
            // While FROM is built only the current join's operands are visible.
            found = scope->FindInCurrentJoin(in_qColName, out_colInfo);
        }
        else
        {
            found = scope->m_symbols.FindUniqueColumn(in_qColName, out_colInfo);
        }
        // The first scope with a match ends the walk, so an inner column hides an outer one of the
        // same name. Ambiguity is judged within one scope at a time.
        if (found)
        {
            // Tells ResolveColumn how far out the match was.
            out_colInfo.SetQueryScopeResolved(SharedPtr<AEQueryScope>(scope));
            return true;
        }
        if (!scope->ShouldSearchParent())
        {
            return false;
        }
        TALVO_ASSERT(!scope->m_parent.IsNull());
        scope = scope->m_parent.Get();
    }
}

bool AEQueryScope::FindInCurrentJoin(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo)
{
    // Without a join under construction nothing is visible yet in FROM.
    if (nullptr == m_currentJoin)
    {
        return false;
    }
    // The index is a shortcut only. With no column name to look up, or a join that cannot be
    // indexed, the join searches its operands itself.
    if ((0 == in_qColName.m_column.m_name.GetLength()) || !IndexCurrentJoin())
    {
        return m_currentJoin->FindQColumn(in_qColName, m_identifierCaseSensitive, m_quotedIdentifierCaseSensitive,
                                          out_colInfo);
    }
    // As the join asks its relations, left to right, passing over those the qualifier cannot
    // name or, unqualified, those without a column of the name.
    const std::vector<AENamedRelationalExpr*>* candidates = (0 < in_qColName.m_table.m_name.GetLength())
                                                                ? m_joinRelations.Find(in_qColName.m_table.m_name)
                                                                : m_joinColumns.Find(in_qColName.m_column.m_name);
    if (nullptr == candidates)
    {
        return false;
    }
    bool found = false;
    // The index only narrows the choice; FindQColumn decides, applying the full qualifier and the
    // case rules. A relation too many costs time, while one missing from the list would make its
    // columns impossible to find.
    for (AENamedRelationalExpr* relation : *candidates)
    {
        // Fresh for each relation, so out_colInfo changes only on a match.
        AEColumnInfo info;
        if (!relation->FindQColumn(in_qColName, m_identifierCaseSensitive, m_quotedIdentifierCaseSensitive, info))
        {
            continue;
        }
        // All candidates are asked, even after a match: if T1 and T2 both have ID, an unqualified
        // ID is accepted from T1 and raises the error at T2.
        if (found)
        {
            RaiseScopeError(SE_ERR_NON_UNIQUE_COL_REF, {AEUtils::GetQColString(in_qColName)});
        }
        found = true;
        out_colInfo = info;
    }
    return found;
}

// Brings m_joinRelations and m_joinColumns up to date with m_currentJoin, which must not be null.
// A join grown on top of the one indexed last adds only its new operands: with A JOIN B indexed,
// (A JOIN B) JOIN C adds just C. Returns false when an operand is missing or a relation has no
// name, and the caller then searches the join directly.
bool AEQueryScope::IndexCurrentJoin()
{
    // A binary relation of another node type is not descended into; it counts as a single operand.
    const auto isJoin = [](const AERelationalExpr& in_relation) {
        const AENodeType type = in_relation.GetNodeType();
        return ((AE_NT_RX_JOIN == type) || (AE_NT_RX_CROSSJOIN == type)) && in_relation.IsBinaryRelationalExpr();
    };
    // The right operands met down the left operands to the join indexed last, or to the first
    // operand that is no join, whose relations are then indexed afresh.
    std::vector<AERelationalExpr*> pending;
    AERelationalExpr* operand = m_currentJoin;
    bool extends = false;
    while (true)
    {
        const AEBinaryRelationalExpr* join = operand->GetAsBinaryRelationalExpr();
        // A join still lacking an operand cannot be indexed. Forgetting the indexed join makes the
        // next call start afresh.
        if ((nullptr == join->GetLeftOperand()) || (nullptr == join->GetRightOperand()))
        {
            m_indexedJoin = nullptr;
            return false;
        }
        // The address alone would not show that an operand had been replaced since, so both
        // operands are compared too.
        if ((m_indexedJoin == operand) && (m_indexedLeft == join->GetLeftOperand()) &&
            (m_indexedRight == join->GetRightOperand()))
        {
            extends = true;
            break;
        }
        pending.push_back(join->GetRightOperand());
        operand = join->GetLeftOperand();
        if (!isJoin(*operand))
        {
            pending.push_back(operand);
            break;
        }
    }
    // When extending, the old entries stay in front and the new ones follow, which keeps the
    // left-to-right order.
    if (!extends)
    {
        m_joinRelations.Clear();
        m_joinColumns.Clear();
    }
    // Reset before filling, so that a return halfway through leaves no partial index marked as
    // current; the next call then clears it.
    m_indexedJoin = nullptr;
    // Each operand's relations, left to right, the operands in join order (the last pushed first).
    while (!pending.empty())
    {
        AERelationalExpr* relation = pending.back();
        pending.pop_back();
        if (isJoin(*relation))
        {
            const AEBinaryRelationalExpr* join = relation->GetAsBinaryRelationalExpr();
            if ((nullptr == join->GetLeftOperand()) || (nullptr == join->GetRightOperand()))
            {
                return false;
            }
            // Right before left, because the last pushed is taken first. For A JOIN (B JOIN C), A
            // is taken first, then the inner join is replaced by C and B, giving the order A, B,
            // C.
            pending.push_back(join->GetRightOperand());
            pending.push_back(join->GetLeftOperand());
            continue;
        }
        if (!relation->IsNamed())
        {
            return false;
        }
        AENamedRelationalExpr* named = relation->GetAsNamedRelationalExpr();
        talvo_wstring name;
        named->GetTableName(name);
        // Each relation is entered under its table name for qualified lookups and, below, under
        // its column names for unqualified ones.
        m_joinRelations.Add(named, name);
        const talvo_uint16 count = named->GetColumnCount();
        for (talvo_uint16 i = 0; i < count; ++i)
        {
            named->GetColumn(i)->GetName(name);
            m_joinColumns.Add(named, name);
        }
    }
    // Recorded only now that every operand is in, with the operands the next call compares.
    m_indexedJoin = m_currentJoin;
    m_indexedLeft = m_currentJoin->GetLeftOperand();
    m_indexedRight = m_currentJoin->GetRightOperand();
    return true;
}

void AEQueryScope::ResolveColumn(const AEQColumnName& in_qColName, AEColumnInfo& out_colInfo)
{
    if (!FindColumnHelper(in_qColName, out_colInfo))
    {
        // A qualified T.X reports a multi-part name that could not be bound, a plain X a column
        // that was not found.
        const bool qualified = !in_qColName.m_table.m_name.IsNull() && (0 < in_qColName.m_table.m_name.GetLength());
        RaiseScopeError(qualified ? SE_ERR_MULTI_PART_COL_NOT_BOUND : SE_ERR_COLUMN_NOT_FOUND,
              {AEUtils::GetQColString(in_qColName)});
    }
    AEQueryScope* resolved = out_colInfo.GetQueryScopeResolved().Get();
    TALVO_ASSERT(nullptr != resolved);
    TALVO_ASSERT(nullptr != out_colInfo.GetNamedRelationalExpr());
    TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != out_colInfo.GetColumnNumberInNamedRelationalExpr());
    // Every scope below the resolving one is correlated; the resolving one is not.
    for (AEQueryScope* scope = this; scope != resolved; scope = scope->m_parent.Get())
    {
        TALVO_ASSERT(!scope->m_parent.IsNull());
        // For scopes A, B inside A and C inside B, a column that C finds in A marks C and B. One
        // found in C itself marks nothing and is no outer reference.
        scope->m_isQueryCorrelated = true;
    }
    out_colInfo.SetOuterRef(resolved != this);
}

AEColumnIterator AEQueryScope::GetColumns() const
{
    return AEColumnIterator(m_symbols.Begin(), m_symbols.End());
}

AEColumnIterator AEQueryScope::GetColumns(const AEQTableName& in_qTabName) const
{
    AETableSymbols::Iterator match;
    if (!m_symbols.FindRelation(in_qTabName, match))
    {
        RaiseScopeError(SE_ERR_INVALID_COL_PREFIX, {AEUtils::GetQualifier(in_qTabName)});
    }
    // A half-open range of one relation, which limits the iterator to the matched table.
    return AEColumnIterator(match, match + 1);
}

talvo_wstring AEQueryScope::GetNextExprColumnName()
{
    // The prefix and the counter's digits are put together as ASCII and widened once.
    char text[16 + 10];
    size_t length = 0;
    // The limit of 16 leaves ten places for the digits, enough for the largest unsigned 32-bit
    // number.
    for (const wchar_t* prefix = EXPR_COL_NAME; (0 != *prefix) && (length < 16); ++prefix)
    {
        text[length++] = static_cast<char>(*prefix);
    }
    // The counter moves on with every call, so the names do not repeat within a scope. to_chars
    // writes no terminator; the length comes from the end pointer, 6 for EXPR_1.
    const char* const end = std::to_chars(text + length, text + sizeof(text), m_exprCounter++).ptr;
    return talvo_wstring(text, static_cast<talvo_int32>(end - text), Support::ENC_UTF8);
}

bool AEQueryScope::ResolveCommonTableExpression(const talvo_wstring& in_name, bool in_caseSensitive,
                                                AEWithClause*& out_withClause, size_t& out_index) const
{
    // The nearest WITH clause that knows the name wins, hiding outer ones. Unlike the column
    // search, this walk does not stop at GROUP BY. Without a match the output arguments stay
    // untouched.
    for (const AEQueryScope* scope = this; nullptr != scope; scope = scope->m_parent.Get())
    {
        AEWithClause::CTERef ref;
        if ((nullptr != scope->m_withClause) &&
            scope->m_withClause->ResolveCommonTableExpression(in_name, in_caseSensitive, ref))
        {
            out_withClause = ref.m_withClause;
            out_index = ref.m_index;
            return true;
        }
    }
    return false;
}

SharedPtr<AEProxyColumn> AEQueryScope::AddAggrFunction(SharedPtr<AEValueExpr> in_aggrFn)
{
    TALVO_ASSERT(!in_aggrFn.IsNull());
    TALVO_ASSERT(AE_QS_GROUP_BY != m_currentClause);
    SharedPtr<AEValueExpr> registered;
    // An aggregate already listed is reused: registered is then the earlier expression, so the
    // proxy is built on it and not on in_aggrFn. Each call still makes a proxy of its own.
    const talvo_uint16 position = m_querySpecInfo.AddAggrFunctionIfNotFound(in_aggrFn, m_currentClause, registered);
    TALVO_ASSERT(!registered.IsNull());
    SharedPtr<AEProxyColumn> proxy(new AEProxyColumn(registered, SharedPtr<AEQueryScope>(this), nullptr, position));
    RegisterProxyColumn(proxy);
    return proxy;
}

SharedPtr<AEProxyColumn> AEQueryScope::AddGroupingExpr(SharedPtr<AEValueExpr> in_grpExpr)
{
    TALVO_ASSERT(!in_grpExpr.IsNull());
    TALVO_ASSERT((AE_QS_GROUP_BY == m_currentClause) || (AE_QS_PIVOT == m_currentClause));
    talvo_uint16 position = SE_INVALID_COLUMN_NUMBER;
    SharedPtr<AEValueExpr> registered;
    // With coalescing, a repeated expression yields a null proxy and adds nothing: in GROUP BY A,
    // A the second A is dropped, and the caller must expect null. Without coalescing it gets a
    // further position.
    if (m_coalesceGroupingExprs && m_querySpecInfo.FindGroupingExpr(in_grpExpr.Get(), position, registered))
    {
        return SharedPtr<AEProxyColumn>();
    }
    position = m_querySpecInfo.AddGroupingExpr(in_grpExpr);
    SharedPtr<AEProxyColumn> proxy(new AEProxyColumn(in_grpExpr, SharedPtr<AEQueryScope>(this), nullptr, position));
    RegisterProxyColumn(proxy);
    return proxy;
}

SharedPtr<AEProxyColumn> AEQueryScope::ProxyGroupingExpr(AEValueExpr* in_grpExpr)
{
    TALVO_ASSERT(nullptr != in_grpExpr);
    talvo_uint16 position = SE_INVALID_COLUMN_NUMBER;
    SharedPtr<AEValueExpr> registered;
    // Only looks up and never adds; null means that the expression is not a grouping expression.
    // On a match the proxy refers to the registered expression, so in_grpExpr stays with the
    // caller.
    if (!m_querySpecInfo.FindGroupingExpr(in_grpExpr, position, registered))
    {
        return SharedPtr<AEProxyColumn>();
    }
    TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != position);
    SharedPtr<AEProxyColumn> proxy(new AEProxyColumn(registered, SharedPtr<AEQueryScope>(this), nullptr, position));
    RegisterProxyColumn(proxy);
    return proxy;
}

void AEQueryScope::RegisterProxyColumn(SharedPtr<AEProxyColumn> in_proxyColumn)
{
    TALVO_ASSERT(!in_proxyColumn.IsNull());
    // A plain pointer that keeps nothing alive, so a proxy has to be deregistered before it goes
    // away.
    m_proxyColumns.push_back(in_proxyColumn.Get());
}

void AEQueryScope::DeregisterProxyColumn(AEProxyColumn* in_proxyColumn)
{
    // Registered once each; searched from the back, where the newest proxies, freed first, stand.
    const auto found = std::find(m_proxyColumns.rbegin(), m_proxyColumns.rend(), in_proxyColumn);
    // A proxy that is not listed is ignored.
    if (m_proxyColumns.rend() != found)
    {
        // The base of a reverse iterator lies one past its element, hence the step: in P0, P1, P2
        // with P1 found, found.base() is P2 and std::next(found).base() is P1.
        m_proxyColumns.erase(std::next(found).base());
    }
}

bool AEQueryScope::HasAggregation() const
{
    // The implied GROUP BY flag counts as aggregation even when no aggregate is listed.
    return m_querySpecInfo.HasAggrEntries() || m_isImpliedGroupBy;
}

void AEQueryScope::SetSortSpec(AutoPtr<std::vector<SESortSpec>> in_sortSpec)
{
    if (in_sortSpec.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Held once at a time: a second specification is refused until TakeSortSpec has removed the
    // first.
    if (!m_sortSpec.IsNull())
    {
        SE_THROW_INVALID_OPR("AEQueryScope::SetSortSpec");
    }
    m_sortSpec = std::move(in_sortSpec);
}

AutoPtr<std::vector<SESortSpec>> AEQueryScope::TakeSortSpec()
{
    if (m_sortSpec.IsNull())
    {
        SE_THROW_INVALID_OPR("AEQueryScope::TakeSortSpec");
    }
    // The move leaves the member null, which both this method's check and the one in SetSortSpec
    // rely on.
    return std::move(m_sortSpec);
}
