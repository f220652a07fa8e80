/*
 * Turns an SQLEngine tree into SQL text, one node per visit. The typed Visit methods lead to
 * DefaultVisit, which picks how the node is written; for an ordinary node, Dispatch looks its kind
 * up in a table of SQLizerBase handlers. Handlers visit child nodes through this same visitor, so
 * control alternates between the two classes down the tree, and text comes back up through
 * m_lastText. A finished visit overwrites that member, so a handler has to take one child's text
 * before it visits the next.
 */
#include "SQLizer/SQLizerAETreeVisitor.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

#include <array>

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    using Handler = void (*)(SQLizerBase&, AENode*, std::string&);

    // The handler is a template argument, so each instantiation is a plain function that fits the
    // Handler pointer type and needs no captured state. The static_cast checks nothing at run
    // time: T has to be the class, or a base class, of the nodes that report the kind under which
    // the instantiation is stored. Calling through a member pointer still dispatches virtually, so
    // a virtual handler overridden by a dialect is the one that runs.
    template <typename T, void (SQLizerBase::*H)(T*, std::string&)>
    void Call(SQLizerBase& in_generator, AENode* in_node, std::string& out_text)
    {
        (in_generator.*H)(static_cast<T*>(in_node), out_text);
    }

    /// For statement kinds whose node class is not built yet: the handler gets the node as it is.
    template <typename T, void (SQLizerBase::*H)(T*, std::string&)>
    void CallUnbuilt(SQLizerBase& in_generator, AENode* in_node, std::string& out_text)
    {
        (in_generator.*H)(reinterpret_cast<T*>(in_node), out_text);
    }

    /// The handler of each node kind, null for the kinds without one. A table, not a switch: the
    /// visit's frame is on the stack once per level of the tree, and a switch of casts made it
    /// ten kilobytes in the instrumented build.
    const Handler* Handlers()
    {
        // Built on the first call and shared by all visitors afterwards; the language makes the
        // initialization of a local static happen once even when threads race to it. The entries
        // hold no generator, which is passed in with each call instead.
        static const std::array<Handler, AE_NT_COUNT> handlers = [] {
            // The empty braces set every entry to null, and Dispatch relies on that to recognize a
            // kind that is not assigned below.
            std::array<Handler, AE_NT_COUNT> table{};
            table[AE_NT_BX_AND] = &Call<AEAnd, &SQLizerBase::HandleAnd>;
            table[AE_NT_BX_BOOLEAN_TRUE] = &Call<AEBooleanTrue, &SQLizerBase::HandleBooleanTrue>;
            table[AE_NT_BX_COMPARISON] = &Call<AEComparison, &SQLizerBase::HandleComparison>;
            table[AE_NT_BX_EXISTS] = &Call<AEExistsPredicate, &SQLizerBase::HandleExistsPredicate>;
            table[AE_NT_BX_IN] = &Call<AEInPredicate, &SQLizerBase::HandleInPredicate>;
            table[AE_NT_BX_LIKE] = &Call<AELikePredicate, &SQLizerBase::HandleLikePredicate>;
            table[AE_NT_BX_NOT] = &Call<AENot, &SQLizerBase::HandleNot>;
            table[AE_NT_BX_NULL] = &Call<AENullPredicate, &SQLizerBase::HandleNullPredicate>;
            table[AE_NT_BX_OR] = &Call<AEOr, &SQLizerBase::HandleOr>;
            table[AE_NT_BX_QUANTIFIED_COMPARISON] =
                &Call<AEQuantifiedComparison, &SQLizerBase::HandleQuantifiedComparison>;
            table[AE_NT_RX_AGGREGATE] = &Call<AEAggregate, &SQLizerBase::HandleAggregate>;
            table[AE_NT_RX_COMMON_TABLE_EXPR_SCOPE] =
                &Call<AECommonTableExprScope, &SQLizerBase::HandleCommonTableExprScope>;
            table[AE_NT_RX_CROSSJOIN] = &Call<AECrossJoin, &SQLizerBase::HandleCrossJoin>;
            table[AE_NT_RX_DISTINCT] = &Call<AEDistinct, &SQLizerBase::HandleDistinct>;
            table[AE_NT_RX_DUMMY_TABLE] = &Call<AEDummyTable, &SQLizerBase::HandleDummyTable>;
            table[AE_NT_RX_EXCEPT] = &Call<AEExcept, &SQLizerBase::HandleExcept>;
            table[AE_NT_RX_INTERSECT] = &Call<AEIntersect, &SQLizerBase::HandleIntersect>;
            table[AE_NT_RX_JOIN] = &Call<AEJoin, &SQLizerBase::HandleJoin>;
            table[AE_NT_RX_PROCEDURE] = &Call<AEProcedure, &SQLizerBase::HandleProcedure>;
            table[AE_NT_RX_PROJECT] = &Call<AEProject, &SQLizerBase::HandleProject>;
            table[AE_NT_RX_SELECT] = &Call<AESelect, &SQLizerBase::HandleSelect>;
            table[AE_NT_RX_SUBQUERY] = &Call<AESubQuery, &SQLizerBase::HandleSubQuery>;
            table[AE_NT_RX_TABLE] = &Call<AETable, &SQLizerBase::HandleTable>;
            table[AE_NT_RX_TABLE_CONSTRUCTOR] = &Call<AETableConstructor, &SQLizerBase::HandleTableConstructor>;
            table[AE_NT_RX_TOP] = &Call<AETop, &SQLizerBase::HandleTop>;
            table[AE_NT_RX_UNION] = &Call<AEUnion, &SQLizerBase::HandleUnion>;
            table[AE_NT_VX_ADD] = &Call<AEAdd, &SQLizerBase::HandleAdd>;
            table[AE_NT_VX_AGGR_FN] = &Call<AEAggrFunction, &SQLizerBase::HandleAggrFunction>;
            table[AE_NT_VX_BOOLEAN_VALUE] = &Call<AEBooleanValueExpr, &SQLizerBase::HandleBooleanValueExpr>;
            // A cast shares the scalar function handler, so its node is passed on as an AEScalarFn
            // and HandleScalarFn has to tell the two kinds apart if they are to be written
            // differently.
            table[AE_NT_VX_CAST_FN] = &Call<AEScalarFn, &SQLizerBase::HandleScalarFn>;
            table[AE_NT_VX_COLUMN] = &Call<AEColumn, &SQLizerBase::HandleColumn>;
            table[AE_NT_VX_COUNTSTAR] = &Call<AECountStarAggrFunction, &SQLizerBase::HandleCountStarAggrFunction>;
            table[AE_NT_VX_CUSTOM_SCALAR_FN] = &Call<AECustomScalarFn, &SQLizerBase::HandleCustomScalarFn>;
            table[AE_NT_VX_DEFAULT] = &Call<AEDefault, &SQLizerBase::HandleDefault>;
            table[AE_NT_VX_DIVIDE] = &Call<AEDivide, &SQLizerBase::HandleDivide>;
            table[AE_NT_VX_INTERVAL_LITERAL] = &Call<AEIntervalLiteral, &SQLizerBase::HandleIntervalLiteral>;
            table[AE_NT_VX_LITERAL] = &Call<AELiteral, &SQLizerBase::HandleLiteral>;
            table[AE_NT_VX_MULTIPLY] = &Call<AEMultiply, &SQLizerBase::HandleMultiply>;
            table[AE_NT_VX_NEGATE] = &Call<AENegate, &SQLizerBase::HandleNegate>;
            table[AE_NT_VX_NULL] = &Call<AENull, &SQLizerBase::HandleNull>;
            table[AE_NT_VX_PARAMETER] = &Call<AEParameter, &SQLizerBase::HandleParameter>;
            table[AE_NT_VX_PROXY_COLUMN] = &Call<AEProxyColumn, &SQLizerBase::HandleProxyColumn>;
            table[AE_NT_VX_RENAME] = &Call<AERename, &SQLizerBase::HandleRename>;
            table[AE_NT_VX_SCALAR_FN] = &Call<AEScalarFn, &SQLizerBase::HandleScalarFn>;
            table[AE_NT_VX_SEARCHED_CASE] = &Call<AESearchedCase, &SQLizerBase::HandleSearchedCase>;
            table[AE_NT_VX_SEARCHED_WHEN_CLAUSE] = &Call<AESearchedWhenClause, &SQLizerBase::HandleSearchedWhenClause>;
            table[AE_NT_VX_SIMPLE_CASE] = &Call<AESimpleCase, &SQLizerBase::HandleSimpleCase>;
            table[AE_NT_VX_SIMPLE_WHEN_CLAUSE] = &Call<AESimpleWhenClause, &SQLizerBase::HandleSimpleWhenClause>;
            table[AE_NT_VX_VALUE_SUBQUERY] = &Call<AEValueSubQuery, &SQLizerBase::HandleValueSubQuery>;
            table[AE_NT_VX_SUBTRACT] = &Call<AESubtract, &SQLizerBase::HandleSubtract>;
            table[AE_NT_VALUELIST] = &Call<AEValueList, &SQLizerBase::HandleValueList>;
            table[AE_NT_LITERALLIST] = &Call<AELiteralList, &SQLizerBase::HandleLiteralList>;
            // Entries are placed by their index, so the order of these lines has no effect; a
            // second assignment to the same kind would silently replace the first.
            table[AE_NT_RX_SORT] = &Call<AESort, &SQLizerBase::HandleSort>;
            table[AE_NT_SET_CLAUSE] = &Call<AESetClause, &SQLizerBase::HandleSetClause>;
            table[AE_NT_SET_CLAUSE_LIST] = &Call<AESetClauseList, &SQLizerBase::HandleSetClauseList>;
            table[AE_NT_RX_TOPNSORT] = &Call<AETopNSort, &SQLizerBase::HandleTopNSort>;
            table[AE_NT_STMT_ALTER_TABLE] = &CallUnbuilt<AEAlterTable, &SQLizerBase::HandleAlterTable>;
            table[AE_NT_STMT_CREATE_INDEX] = &Call<AECreateIndex, &SQLizerBase::HandleCreateIndex>;
            table[AE_NT_STMT_CREATE_TABLE] = &Call<AECreateTable, &SQLizerBase::HandleCreateTable>;
            table[AE_NT_STMT_CREATE_TABLE_AS_SELECT] = &Call<AECreateTableAsSelect, &SQLizerBase::HandleCreateTableAs>;
            table[AE_NT_STMT_CREATE_VIEW] = &CallUnbuilt<AECreateView, &SQLizerBase::HandleCreateView>;
            table[AE_NT_STMT_DROP_INDEX] = &Call<AEDropIndex, &SQLizerBase::HandleDropIndex>;
            table[AE_NT_STMT_DROP_TABLE] = &Call<AEDropTable, &SQLizerBase::HandleDropTable>;
            table[AE_NT_STMT_DROP_VIEW] = &CallUnbuilt<AEDropView, &SQLizerBase::HandleDropView>;
            table[AE_NT_STMT_GRANT] = &CallUnbuilt<AEGrant, &SQLizerBase::HandleGrant>;
            table[AE_NT_STMT_INSERT] = &Call<AEInsert, &SQLizerBase::HandleInsert>;
            table[AE_NT_STMT_INSERT_DEFAULTS] = &Call<AEInsertDefaults, &SQLizerBase::HandleInsertDefaults>;
            table[AE_NT_STMT_PROCEDURE_CALL] = &Call<AEProcedureCall, &SQLizerBase::HandleProcedureCall>;
            table[AE_NT_STMT_QUERY] = &Call<AEQuery, &SQLizerBase::HandleQuery>;
            table[AE_NT_STMT_REVOKE] = &CallUnbuilt<AERevoke, &SQLizerBase::HandleRevoke>;
            table[AE_NT_STMT_SEARCHEDDELETE] = &Call<AESearchedDelete, &SQLizerBase::HandleSearchedDelete>;
            table[AE_NT_STMT_SEARCHEDUPDATE] = &Call<AESearchedUpdate, &SQLizerBase::HandleSearchedUpdate>;
            table[AE_NT_STMT_SET_CATALOG] = &CallUnbuilt<AESetCatalog, &SQLizerBase::HandleSetCatalog>;
            table[AE_NT_STMT_SET_SCHEMA] = &CallUnbuilt<AESetSchema, &SQLizerBase::HandleSetSchema>;
            return table;
        }();
        // The pointer stays valid until the program ends because the array is static. It carries
        // no length, so the caller has to check the index against AE_NT_COUNT.
        return handlers.data();
    }

    /// Counts a visit open on the stack for as long as it runs.
    class VisitDepth
    {
    public:
        // Works by scope: the count goes up here and down in the destructor, which also runs when
        // an exception unwinds the visit. A refused tree therefore leaves the depth as it was
        // before, and the visitor can be used for another tree without resetting it.
        explicit VisitDepth(size_t& io_depth) : m_depth(io_depth) { ++m_depth; }
        ~VisitDepth() { --m_depth; }

    private:
        // A reference to the visitor's own counter, so nested visits add to one number. With a
        // SELECT, a comparison and a column open inside one another, it reads 3.
        size_t& m_depth;
    };
}

// Stores the three pointers without using them. Visits dereference the generator and the scope
// manager with no null test, so both have to be present and outlive the last visit.
SQLizerAETreeVisitor::SQLizerAETreeVisitor(SQLizerBase* in_generator, SQLizerQueryScopeManager* in_scopes,
                                           SQLizerPropertyManager* in_properties)
    : m_generator(in_generator), m_scopes(in_scopes), m_properties(in_properties)
{
}

SQLizerAETreeVisitor::~SQLizerAETreeVisitor() = default;

// Keyed by the node's address, so a text that is never taken has to be cleared before its node is
// freed, or a new node at the same address would receive it. Preparing a node twice keeps the
// later text.
void SQLizerAETreeVisitor::PrepareText(const AENode* in_node, std::string in_text)
{
    m_preparedTexts[in_node] = std::move(in_text);
}

bool SQLizerAETreeVisitor::HasPreparedText(const AENode* in_node) const
{
    // Uses find rather than the index operator, which would insert an empty text and make the next
    // visit write nothing for the node.
    return m_preparedTexts.end() != m_preparedTexts.find(in_node);
}

// Tries the ways of writing a node in a fixed order: a prepared text, the definition of a
// synthetic scope, a correlation name, and then the handler of its kind. The first that applies
// ends the visit. Only the handler path calls StartVisit and EndVisit on the scope manager.
void SQLizerAETreeVisitor::DefaultVisit(AENode* in_node)
{
    // Looked up before the stack test, so taking a prepared text costs no further nesting. For a
    // chain a-b-c, a handler at a can visit c and store its text, then visit b, whose handler
    // picks up c here, and store that; a then picks up b. The depth never grows by the length of
    // the chain.
    const auto prepared = m_preparedTexts.find(in_node);
    if (m_preparedTexts.end() != prepared)
    {
        // Moved out before the erase, which destroys the map's string and invalidates the
        // iterator.
        m_lastText = std::move(prepared->second);
        m_preparedTexts.erase(prepared);
        return;
    }
    // Handlers visit their children through here, so every level of the tree costs one visit of
    // stack; a tree deeper than the stack holds is refused before it overflows it.
    if (SEStackLeft() < SQLIZER_GENERATION_STACK_RESERVE)
    {
        // The depth does not yet include this visit: with 500 visits open, the 501st reports 500.
        AERaiseNestedTooDeeply(m_depth);
    }
    const VisitDepth depth(m_depth);

    // Collected in a local and not in m_lastText, because visits of children made while this node
    // is being written overwrite the member.
    std::string text;
    if (m_scopes->IsEnteringSyntheticQueryScope(in_node))
    {
        // The scope manager has to move to the enclosing scope before the definition is written,
        // since the definition stands as an element of that enclosing scope. This path returns
        // without StartVisit, so there is no EndVisit to match.
        m_scopes->EnterParentOfSyntheticQueryScope(in_node);
        m_generator->HandleSyntheticQueryScopeDefinition(in_node, text);
        m_lastText = std::move(text);
        return;
    }
    // When this answers true, the correlation name stands for the whole node and its children are
    // not visited from here.
    if (m_generator->GenerateCorrName(in_node, text))
    {
        m_lastText = std::move(text);
        return;
    }
    // The generator had access to the text even though it declined, so anything it left there is
    // dropped before the handler starts to write.
    text.clear();
    // Comes before the handler so that the scope manager already knows of this node when its
    // children are visited.
    m_scopes->StartVisit(in_node);
    try
    {
        Dispatch(in_node, text);
    }
    catch (const SEInvalidOperationException&)
    {
        // The innermost node names the construct a dialect reports as refused.
        m_refusedNode = (nullptr == m_refusedNode) ? in_node : m_refusedNode;
        // Rethrows the same exception object, so its dynamic type and its message reach the caller
        // unchanged.
        throw;
    }
    // The alias is handled after the handler has written the node, because it belongs to the
    // finished text, and before EndVisit, while the scope manager still regards the node as being
    // visited. A derived column takes precedence: the table reference test is not made for it.
    if (m_generator->IsGeneratingDerivedColumn(in_node))
    {
        m_generator->GenerateDerivedColumnAlias(in_node, text);
    }
    else if (m_generator->IsGeneratingTableReference(in_node))
    {
        m_generator->GenerateTableReferenceCorrName(in_node, text);
    }
    // Stored last, so it replaces whatever the visits of children left behind.
    m_lastText = std::move(text);
    m_scopes->EndVisit(in_node);
}

// Appends nothing itself; the text comes from the handler, which receives the generator this
// visitor was built with.
void SQLizerAETreeVisitor::Dispatch(AENode* in_node, std::string& out_text)
{
    const AENodeType type = in_node->GetNodeType();
    // The range is tested before the table is read, so a kind outside 0 to AE_NT_COUNT - 1 takes
    // the same path as a kind with a null entry.
    const Handler handler = ((0 <= type) && (type < AE_NT_COUNT)) ? Handlers()[type] : nullptr;
    if (nullptr == handler)
    {
        // PIVOT, UNPIVOT, WITH, native expressions, MERGE, UPSERT and the other kinds without a
        // handler are refused as the base visitor refuses them.
        AENodeVisitor::DefaultVisit(in_node);
        return;
    }
    handler(*m_generator, in_node, out_text);
}

// This and the typed overrides below drop the static type on purpose: the handler is chosen from
// GetNodeType, so the result is the same whether a caller uses the typed method or DefaultVisit. A
// new kind therefore needs an entry in the table, as an override alone would not give it a
// handler.
void SQLizerAETreeVisitor::VisitAnd(AEAnd* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    DefaultVisit(in_node);
}

// Ends in HandleScalarFn, not in a handler of its own.
void SQLizerAETreeVisitor::VisitCastFn(AECastFn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitComparison(AEComparison* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInPredicate(AEInPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitLikePredicate(AELikePredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNot(AENot* in_node)
{
    DefaultVisit(in_node);
}

// The predicate kind AE_NT_BX_NULL, distinct from the value kind AE_NT_VX_NULL that VisitNull
// receives.
void SQLizerAETreeVisitor::VisitNullPredicate(AENullPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitOr(AEOr* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAggregate(AEAggregate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCrossJoin(AECrossJoin* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDistinct(AEDistinct* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitExcept(AEExcept* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitIntersect(AEIntersect* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitJoin(AEJoin* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProject(AEProject* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSelect(AESelect* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSubQuery(AESubQuery* in_node)
{
    DefaultVisit(in_node);
}

// A table may get a correlation name after its handler's text, if the generator says a table
// reference is being written.
void SQLizerAETreeVisitor::VisitTable(AETable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTableConstructor(AETableConstructor* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTop(AETop* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTopNSort(AETopNSort* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitUnion(AEUnion* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCreateIndex(AECreateIndex* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCreateTable(AECreateTable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDropIndex(AEDropIndex* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDropTable(AEDropTable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInsert(AEInsert* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProcedure(AEProcedure* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProcedureCall(AEProcedureCall* in_node)
{
    DefaultVisit(in_node);
}

// A statement root takes the same path as any other node, including the tests for prepared text,
// synthetic scope and correlation name.
void SQLizerAETreeVisitor::VisitQuery(AEQuery* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedDelete(AESearchedDelete* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSetClause(AESetClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSetClauseList(AESetClauseList* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAdd(AEAdd* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAggrFunction(AEAggrFunction* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitColumn(AEColumn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    DefaultVisit(in_node);
}

// Visits an AEDefault node; despite the similar name, it is just one of the callers of
// DefaultVisit.
void SQLizerAETreeVisitor::VisitDefault(AEDefault* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDivide(AEDivide* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitLiteral(AELiteral* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitMultiply(AEMultiply* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNegate(AENegate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNull(AENull* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitParameter(AEParameter* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProxyColumn(AEProxyColumn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitRename(AERename* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitScalarFn(AEScalarFn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedCase(AESearchedCase* in_node)
{
    DefaultVisit(in_node);
}

// A WHEN clause is a node kind with its own handler, so visiting one adds a level of depth below
// its CASE.
void SQLizerAETreeVisitor::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSimpleCase(AESimpleCase* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSort(AESort* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSubtract(AESubtract* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitValueList(AEValueList* in_node)
{
    // The cast names the AENode base explicitly. Prepared texts and the refused node are
    // identified by that AENode address, so it has to be the one passed on.
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Has a handler separate from that of AESubQuery, which is a relational kind, while this one is a
// value kind.
void SQLizerAETreeVisitor::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    DefaultVisit(in_node);
}
}
}
