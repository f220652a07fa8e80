/*
 * Sends a query parse node to the builder for its kind and notes whether the query is correlated.
 * What varies is the scope: a query is built either in the caller's scope or in a child of it, as
 * the constructor flag says. ORDER BY and WITH always open a child scope, put their own settings
 * on it, and then build the inner query through a second AERelationalExprBuilder with the flag
 * false, so that it works in that very scope and sees them. The settings must therefore be in
 * place before the inner build starts.
 */
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AENativeRelationExprBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AESetOperationBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableConstructorListBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AEBuilder/Statement/AEQueryBuilder.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <memory>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    [[noreturn]] void RaiseRelationalError(SESqlErrorType in_type)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_type)));
    }

    bool IsNonTerminalOf(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    // Allows unnamed select-list expressions in the scope's children while it lives.
    class UnnamedExprsAllowed
    {
    public:
        // The former value is remembered instead of assumed false, so that a guard nested inside
        // another on the same scope does not switch the permission off early.
        explicit UnnamedExprsAllowed(AEQueryScope& io_scope) :
            m_scope(io_scope), m_wasAllowed(io_scope.GetUnnamedExprsAllowedInQuerySpec())
        {
            m_scope.SetUnnamedExprsAllowedInQuerySpec(true);
        }

        ~UnnamedExprsAllowed() { m_scope.SetUnnamedExprsAllowedInQuerySpec(m_wasAllowed); }

        // A copy would restore the setting a second time, at the end of its own life.
        UnnamedExprsAllowed(const UnnamedExprsAllowed&) = delete;
        UnnamedExprsAllowed& operator=(const UnnamedExprsAllowed&) = delete;

    private:
        AEQueryScope& m_scope;
        const bool m_wasAllowed;
    };

    // Clears the scope's WITH clause however the WITH query's build ends.
    class WithClauseInScope
    {
    public:
        WithClauseInScope(AEQueryScope& io_scope, AEWithClause* in_withClause) : m_scope(io_scope)
        {
            // The scope gets a bare pointer, so the clause must outlive this guard.
            m_scope.SetWithClause(in_withClause);
        }

        // Clears instead of restoring, which suits a scope created just for the WITH query.
        ~WithClauseInScope() { m_scope.SetWithClause(nullptr); }

    private:
        AEQueryScope& m_scope;
    };
}

AERelationalExprBuilder::AERelationalExprBuilder(SharedPtr<AEQueryScope> in_scope, bool in_newScope) :
    AEBuilderBaseT(std::move(in_scope)), m_isNewScope(in_newScope), m_isCorrelated(false)
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

AutoPtr<AERelationalExpr> AERelationalExprBuilder::BuildExpressionSubQuery(PSParseNode* in_node)
{
    // Lives until Build has returned or thrown, so later queries on this scope meet the former
    // setting.
    const UnnamedExprsAllowed unnamed(*m_queryScope);
    return Build(in_node);
}

SharedPtr<AEQueryScope> AERelationalExprBuilder::QueryScope() const
{
    // With the flag set, each call makes another child scope. A caller that needs the scope again
    // after the build must keep the result, as BuildSelectStatement does to ask for the
    // correlation.
    return m_isNewScope ? AEQueryScope::CreateQueryScope(m_queryScope) : m_queryScope;
}

void AERelationalExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && !m_queryScope.IsNull());
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_SELECT_STATEMENT:
            BuildSelectStatement(in_node);
            break;
        case PS_NT_SORTED_SELECT_STATEMENT:
            BuildSortedSelectStatement(in_node);
            break;
        case PS_NT_NATIVE_QUERY:
            BuildNativeQuery(in_node);
            break;
        case PS_NT_TABLE_VALUE_LIST:
        {
            // The caller's own scope, whatever the flag.
            AETableConstructorListBuilder builder(m_queryScope);
            m_nodePtr = builder.Build(in_node);
            break;
        }
        case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
            m_nodePtr = AEQueryBuilder::BuildTopLevelSelectStatement(*in_node, QueryScope());
            break;
        case PS_NT_UNION:
        case PS_NT_UNION_ALL:
        case PS_NT_EXCEPT:
        case PS_NT_EXCEPT_ALL:
        case PS_NT_INTERSECT:
        case PS_NT_INTERSECT_ALL:
            // With a new scope the caller's is left unmarked, because the mark changes how
            // AEQuerySpecBuilder works there: it refuses hidden sort columns and lets an operand
            // keep its TOP despite an ORDER BY.
            if (!m_isNewScope)
            {
                // The ORDER BY of this level belongs to the set operation.
                m_queryScope->SetHasSetOperation(true);
            }
            {
                AESetOperationBuilder builder(m_queryScope, m_isNewScope);
                m_nodePtr = builder.Build(in_node);
                m_isCorrelated = builder.IsQueryCorrelated();
            }
            break;
        case PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE:
            BuildCommonTableExprScope(in_node);
            break;
        case PS_NT_CROSS_JOIN:
        case PS_NT_INNER_JOIN:
        case PS_NT_LEFT_OUTER_JOIN:
        case PS_NT_RIGHT_OUTER_JOIN:
        case PS_NT_FULL_OUTER_JOIN:
            // The grammar takes a joined table as a query (INSERT INTO t u CROSS JOIN v); no builder reads one so.
            SEThrowNotSupported("A joined table as a query");
        default:
            SE_THROW_INVALID_PT();
    }
}

void AERelationalExprBuilder::BuildSelectStatement(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_SELECT_STATEMENT == in_node->GetNonTerminalType()));
    SharedPtr<AEQueryScope> scope = QueryScope();
    TALVO_ASSERT(!scope.IsNull());
    AEQuerySpecBuilder builder(scope);
    m_nodePtr = builder.Build(in_node);
    // Known only after the build, since outer references are found while the clauses are
    // processed.
    m_isCorrelated = scope->IsQueryCorrelated();
}

void AERelationalExprBuilder::BuildNativeQuery(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_NATIVE_QUERY == in_node->GetNonTerminalType()));
    SharedPtr<AEQueryScope> scope = QueryScope();
    TALVO_ASSERT(!scope.IsNull());
    AENativeRelationExprBuilder builder(scope);
    m_nodePtr = builder.Build(in_node);
}

void AERelationalExprBuilder::BuildSortedSelectStatement(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_SORTED_SELECT_STATEMENT == in_node->GetNonTerminalType()));
    // Tested ahead of the general shape check, which would report these valid but unsupported
    // forms as a broken parse tree.
    if ((2 == in_node->GetChildCount()) &&
        (AESetOperationBuilder::IsSetOperation(in_node->GetChild(0)) ||
         IsNonTerminalOf(in_node->GetChild(0), PS_NT_TABLE_VALUE_LIST)))
    {
        // A set operation or a VALUES list has no TOP or LIMIT of its own to sort for.
        RaiseRelationalError(SE_ERR_ORDER_BY_IN_SUBQUERY_WITHOUT_TOP);
    }
    if ((2 != in_node->GetChildCount()) || !IsNonTerminalOf(in_node->GetChild(0), PS_NT_SELECT_STATEMENT))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* select = in_node->GetChild(0);
    // Child 1 of the SELECT is its TOP or LIMIT. As a subquery, SELECT a FROM t ORDER BY a is
    // refused, while SELECT TOP 3 a FROM t ORDER BY a passes.
    if ((select->GetChildCount() < 2) || IsNull(select->GetChild(1)))
    {
        // Below the top level ORDER BY only picks the rows of a TOP or LIMIT.
        RaiseRelationalError(SE_ERR_ORDER_BY_IN_SUBQUERY_WITHOUT_TOP);
    }
    // A child scope even when the flag asks for none, so that the sort list set below does not
    // land on the caller's scope.
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_queryScope);
    PSParseNode* orderBy = in_node->GetChild(1);
    if (!IsNonTerminalOf(orderBy, PS_NT_ORDER_BY) || (1 != orderBy->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    // Both settings must precede the build: the select list reads the sort list to resolve its
    // columns, and the limit step reads the flag to leave TOP or LIMIT to the sort node.
    scope->SetPtSortSpecList(orderBy->GetChild(0));
    scope->SetHasOrderBy(true);
    AERelationalExprBuilder builder(scope, false);
    AutoPtr<AERelationalExpr> query = builder.Build(select);
    m_isCorrelated = scope->IsQueryCorrelated();
    // Comes after the build, which has stored the resolved sort columns in the scope. The limit is
    // passed on here because AEQuerySpecBuilder left it out.
    m_nodePtr = BuildTopNSortNode(select->GetChild(1)->GetAsNonTerminalParseNode(), std::move(query), scope);
}

void AERelationalExprBuilder::BuildCommonTableExprScope(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_QUERY_SPEC_WITH_WITH_CLAUSE == in_node->GetNonTerminalType()));
    // Child 0 lists the WITH entries, child 1 is the body and child 2 the optional kind, of which
    // only RECURSIVE has an error of its own.
    if ((3 != in_node->GetChildCount()) || !IsNonTerminalOf(in_node->GetChild(0), PS_NT_WITH_CLAUSE_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* kind = in_node->GetChild(2);
    if (!IsNull(kind))
    {
        if ((PS_DT_FLAG == kind->GetDataType()) && (PS_FLAG_RECURSIVE == kind->GetFlagValue()))
        {
            RaiseRelationalError(SE_ERR_RECURSIVE_WITH_CLAUSE_NOT_SUPP);
        }
        SE_THROW_INVALID_PT();
    }
    // Declared outside the block below, so that it is still alive when the guard takes the scope's
    // pointer to it away.
    AutoPtr<AEWithClause> withClause(new AEWithClause());
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_queryScope);
    AutoPtr<AERelationalExpr> body;
    {
        WithClauseInScope visible(*scope, withClause.Get());
        PSParseNode* entries = in_node->GetChild(0);
        for (size_t i = 0; i < entries->GetChildCount(); ++i)
        {
            // Each entry is added only once its query is built, so it can use the entries before
            // it but not itself: in WITH a AS (...), b AS (SELECT * FROM a), the clause already
            // holds a when b is built.
            BuildWithClauseElement(entries->GetChild(i), scope, *withClause);
        }
        AERelationalExprBuilder bodyBuilder(scope, false);
        body = bodyBuilder.Build(in_node->GetChild(1));
        // Combined with the old value, since an entry may already have found the query correlated.
        m_isCorrelated = m_isCorrelated || bodyBuilder.IsQueryCorrelated();
    }
    // Taken last, so that a WITH query nested in an entry or the body numbers before this one.
    const talvo_uint32 id = scope->GetDataEngine()->GetContext()->GenerateCommonTableExprScopeID();
    // The clause moves into the node only now, when the scope no longer points to it.
    m_nodePtr.Attach(new AECommonTableExprScope(std::move(withClause), std::move(body), id));
}

void AERelationalExprBuilder::BuildWithClauseElement(PSParseNode* in_node, const SharedPtr<AEQueryScope>& in_scope,
                                                     AEWithClause& io_withClause)
{
    // Child 0 is the entry's query, 1 its name, 2 the optional column names and 3 an optional
    // SEARCH or CYCLE clause.
    if (!IsNonTerminalOf(in_node, PS_NT_COMMON_TABLE_EXPRESSION) || (4 != in_node->GetChildCount()) ||
        (PS_DT_IDENTIFIER != in_node->GetChild(1)->GetDataType()))
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* searchOrCycle = in_node->GetChild(3);
    if (!IsNull(searchOrCycle))
    {
        if (IsNonTerminalOf(searchOrCycle, PS_NT_SEARCH_OR_CYCLE_CLAUSE))
        {
            // SEARCH and CYCLE need WITH RECURSIVE.
            RaiseRelationalError(SE_ERR_SEARCH_OR_CYCLE_WITHOUT_REC);
        }
        SE_THROW_INVALID_PT();
    }
    // A scope of its own for each entry keeps its tables apart from those of the other entries and
    // the body.
    AERelationalExprBuilder builder(in_scope, true);
    AutoPtr<AERelationalExpr> query = builder.Build(in_node->GetChild(0));
    std::unique_ptr<AENamedRelationalExpr> entry(
        new AESubQuery(std::move(query), AEReadName(in_node->GetChild(1), SE_ERR_EMPTY_NAME),
                       builder.IsQueryCorrelated(), AE_QS_NO_CLAUSE));
    PSParseNode* columnNames = in_node->GetChild(2);
    // Without a list the columns keep the names the query gives them; with one, c (x, y) AS
    // (SELECT a, b FROM t) shows x and y.
    if (!IsNull(columnNames))
    {
        entry->OverrideColumnNames(GetRenamedColumnNames(columnNames));
    }
    m_isCorrelated = m_isCorrelated || builder.IsQueryCorrelated();
    // Added last and complete, with its new column names, because the clause owns the entry from
    // here on.
    io_withClause.AddCommonTableExpression(std::move(entry));
}
