// Query clauses, joins, set operations, subqueries and synthetic derived tables. Each relational
// operator writes its own clause and then its operand's text, so the clauses come out in SQL
// order although the tree stacks them the other way round.

#include "SQLizer/SQLizerBase.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerJoinChain.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScope.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <initializer_list>
#include <vector>

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    /// The schema of the driver's temporary tables, which the server knows by table name alone.
    constexpr const char* SQLIZER_TEMP_SCHEMA = "#temp";

    // Reads the type straight from the pointer, so in_node must not be null; IsOneOf is the form
    // to use for a node that may be missing, such as the parent of a root.
    AENodeType TypeOf(const AENode* in_node)
    {
        return in_node->GetNodeType();
    }

    bool IsSetOperation(AENodeType in_type)
    {
        return (AE_NT_RX_EXCEPT == in_type) || (AE_NT_RX_INTERSECT == in_type) || (AE_NT_RX_UNION == in_type);
    }

    /// Whether in_node stands in another scope than its parent (also when it has none).
    bool IsInOtherScopeThanParent(const SQLizerQueryScopeManager& in_scopes, const AENode* in_node)
    {
        const AENode* parent = in_node->GetParent();
        // The null test comes first because a root has no parent whose scope could be looked up.
        // Callers thus treat a root like the top of a new scope, which makes a root projection
        // write its own SELECT.
        return (nullptr == parent) || (in_scopes.GetQueryScope(parent) != in_scopes.GetQueryScope(in_node));
    }

    bool IsOneOf(const AENode* in_node, std::initializer_list<AENodeType> in_types)
    {
        // A null node is of no type, so callers can pass a parent or an operand without testing it
        // first.
        if (nullptr == in_node)
        {
            return false;
        }
        for (const AENodeType type : in_types)
        {
            if (type == in_node->GetNodeType())
            {
                return true;
            }
        }
        return false;
    }

    /// Leading blanks, tabs and line ends removed.
    void TrimLeft(std::string& io_text)
    {
        // For "  (SELECT" the first kept position is 2, so two characters go. A text of nothing
        // but blanks gives npos, and the whole text is then erased.
        const size_t first = io_text.find_first_not_of(" \t\n\v\f\r");
        io_text.erase(0, (std::string::npos == first) ? io_text.size() : first);
    }

    // Joins and cross joins chain as long as the parser lets a FROM clause grow, left-deep, so
    // the joins of one kind along the left edge of a chain are written by the top one's handler
    // from this list, innermost last. A join is taken in only where its own visit would do
    // nothing but call that same handler: it lies in the current scope, so it roots no synthetic
    // scope, and no text was written ahead for it (joins have no correlation names).
    template <typename JoinT>
    std::vector<JoinT*> LeftEdgeOfChain(SQLizerBase& in_generator, JoinT* in_top)
    {
        // The result runs from the top join down: for ((a JOIN b) JOIN c) JOIN d it holds the
        // joins that add d, c and b, in that order. The left operand of its last entry is a, the
        // one left operand the caller still has to visit; after that the caller walks the list
        // backwards to get the tables in reading order.
        SQLizerQueryScopeManager* scopes = in_generator.GetQueryScopeManager();
        SQLizerQueryScope* current = scopes->GetCurrentQueryScope();
        std::vector<JoinT*> chain{in_top};
        const SQLizerAETreeVisitor* visitor = in_generator.GetVisitor();
        // Equal node types are what make the static_cast to JoinT below valid. The first left
        // operand that differs in type, lies in another scope or has prepared text ends the chain
        // and goes through a normal visit, so a cross join below an inner join is not absorbed.
        // The left operand is read without a null test, so a join must have one.
        for (AENode* left = in_top->GetLeftOperand(); (in_top->GetNodeType() == left->GetNodeType()) &&
                                                      (scopes->GetQueryScope(left) == current) &&
                                                      !visitor->HasPreparedText(left);
             left = chain.back()->GetLeftOperand())
        {
            chain.push_back(static_cast<JoinT*>(left));
        }
        return chain;
    }

    /// The dummy table of a select without FROM, also under the aggregation of its aggregates
    /// (SELECT MAX(1)), which writes no text of its own there.
    bool IsOverDummyTable(AERelationalExpr* in_operand)
    {
        // Aggregates and selects may be stacked in either order, so both are stepped over until
        // something else turns up. IsOneOf turns down a null operand, which ends the loop and
        // gives false.
        while (IsOneOf(in_operand, {AE_NT_RX_AGGREGATE, AE_NT_RX_SELECT}))
        {
            in_operand = in_operand->GetAsUnaryRelationalExpr()->GetOperand();
        }
        return IsOneOf(in_operand, {AE_NT_RX_DUMMY_TABLE});
    }

    // The returned text belongs to the visitor and the next visit replaces it, so a caller has to
    // append or copy it before visiting another node.
    const std::string& VisitText(SQLizerBase& in_generator, AENode* in_node)
    {
        SQLizerAETreeVisitor* visitor = in_generator.GetVisitor();
        in_node->AcceptVisitor(*visitor);
        return visitor->GetQueryString();
    }
}

void SQLizerBase::HandleQuery(AEQuery* in_node, std::string& out_text)
{
    out_text += VisitNode(in_node->GetOperand());
}

// In a stack such as TOP over DISTINCT over PROJECT within one scope, SELECT may be written once,
// by the outermost of them. With DISTINCT over PROJECT the DISTINCT gets true and the PROJECT
// false. A node in another scope than its parent starts a query of its own, so it gets true
// whatever stands above it.
bool SQLizerBase::IsGenerateKeywordSELECT(AENode* in_node)
{
    const bool isOtherScope = IsInOtherScopeThanParent(*GetQueryScopeManager(), in_node);
    const AENode* parent = in_node->GetParent();
    switch (TypeOf(in_node))
    {
        case AE_NT_RX_DISTINCT:
            return isOtherScope || !IsOneOf(parent, {AE_NT_RX_TOP, AE_NT_RX_TOPNSORT});
        case AE_NT_RX_PROJECT:
            return isOtherScope || !IsOneOf(parent, {AE_NT_RX_DISTINCT, AE_NT_RX_TOP, AE_NT_RX_TOPNSORT});
        default:
            return false;
    }
}

// Writes the SELECT list, then FROM, then the operand's text, which brings the later clauses with
// it. A filter directly below handles its own WHERE and the state for its tables; over anything
// else this method enters the table state and adds the join conditions that were kept back.
void SQLizerBase::HandleProject(AEProject* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    SQLizerStateManager& states = *GetStateManager();
    if (IsGenerateKeywordSELECT(in_node))
    {
        out_text += SQLizerSyntax<PS_SELECT_STR>() + blank;
    }
    // Handlers reached through VisitNode run under the state entered here. Each EnterState needs
    // its LeaveCurrentState on the same path, or the text that follows is generated under the
    // wrong state.
    states.EnterState(SQLIZER_STATE_SELECT_LIST);
    if (HasAncestorOfType(in_node, AE_NT_RX_PROJECT))
    {
        GenerateSelectList(in_node, out_text);
    }
    else
    {
        GenerateTopLevelSelectList(in_node, out_text);
    }
    states.LeaveCurrentState();

    AERelationalExpr* operand = in_node->GetOperand();
    // HandleDummyTable writes nothing, so SELECT 1 must end after its list; a FROM here would be
    // left without a table.
    if (!IsOverDummyTable(operand))
    {
        out_text += SQLizerSyntax<PS_FROM_STR>() + blank;
    }
    // Read before the operand is visited, because that visit can itself record a WHERE clause in
    // the scope through GenerateJoinCondInWhereClause.
    const bool hadWhere = GetQueryScopeManager()->GetCurrentQueryScope()->HasWhereClause();
    const bool isSelect = AE_NT_RX_SELECT == TypeOf(operand);
    if (!isSelect)
    {
        states.EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
    }
    std::string text = VisitNode(operand);
    if (AE_NT_RX_SUBQUERY == TypeOf(operand))
    {
        // A subquery with a correlation name gets its parentheses in HandleSubQuery, while one
        // without a name arrives bare and is wrapped here. Leading blanks are removed first, since
        // the comparison looks at the first character and a blank there would hide the
        // parenthesis.
        TrimLeft(text);
        if (0 != text.compare(0, 1, SQLizerSyntax<PS_LPAREN_STR>()))
        {
            SurroundWithParen(text);
        }
    }
    out_text += text;
    AddSpaceAfter(out_text);
    if (!isSelect)
    {
        states.LeaveCurrentState();
        if (!hadWhere)
        {
            states.EnterState(SQLIZER_STATE_WHERE_CONDITION);
            // If an aggregate below has already written these conditions ahead of its GROUP BY,
            // the mark in the scope turns this call into a no-op. Without that mark they would be
            // repeated after the grouping list.
            GenerateJoinCondInWhereClause(out_text);
            states.LeaveCurrentState();
        }
    }
}

void SQLizerBase::GenerateSelectList(AEProject* in_node, std::string& out_text)
{
    AEValueList* list = in_node->GetProjectionList();
    out_text += VisitNode(list);
    AddSpaceAfter(out_text);
    // The synthetic columns carry on the list the projection began. The flag is true for an empty
    // projection list, where a leading comma would have nothing before it.
    GenerateSyntheticSelectList(0 == list->GetChildCount(), out_text);
}

void SQLizerBase::HandleDistinct(AEDistinct* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    if (IsGenerateKeywordSELECT(in_node))
    {
        out_text += SQLizerSyntax<PS_SELECT_STR>() + blank;
    }
    if (IsGenerateKeywordDISTINCT(in_node))
    {
        out_text += SQLizerSyntax<PS_DISTINCT_STR>() + blank;
    }
    // A projection directly below, in the same scope, leaves out its own SELECT, so its list
    // follows the keywords written here: SELECT DISTINCT a, b.
    out_text += VisitNode(in_node->GetOperand());
    AddSpaceAfter(out_text);
}

void SQLizerBase::HandleTop(AETop* in_node, std::string& out_text)
{
    GenerateTopInternal(in_node->GetTopValueExpr(), in_node->GetOperand(), in_node->IsPercent(),
                        IsGenerateKeywordDISTINCT(in_node), out_text);
    AddSpaceAfter(out_text);
}

void SQLizerBase::HandleTopNSort(AETopNSort* in_node, std::string& out_text)
{
    // The node itself is passed where HandleTop passes its operand, so GenerateTopInternal can
    // still reach what the node holds besides the operand.
    GenerateTopInternal(in_node->GetTopValueExpr(), in_node, in_node->IsPercent(), IsGenerateKeywordDISTINCT(in_node),
                        out_text);
    AddSpaceAfter(out_text);
}

// The operand's text comes first because the condition belongs behind it. The same node type
// stands for both filters: over an aggregate the condition follows GROUP BY and becomes HAVING,
// over anything else it becomes WHERE.
void SQLizerBase::HandleSelect(AESelect* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    SQLizerStateManager& states = *GetStateManager();
    const bool isOverAggregate = AE_NT_RX_AGGREGATE == TypeOf(in_node->GetOperand());
    // Over an aggregate, HandleAggregate enters the table state for its own operand. Entering it
    // here as well would leave it in force while the aggregate writes its GROUP BY list.
    if (!isOverAggregate)
    {
        states.EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
    }
    out_text += VisitNode(in_node->GetOperand()) + blank;
    SQLizerState conditionState = SQLIZER_STATE_HAVING_CONDITION;
    if (isOverAggregate)
    {
        out_text += SQLizerSyntax<PS_HAVING_STR>();
    }
    else
    {
        states.LeaveCurrentState();
        out_text += SQLizerSyntax<PS_WHERE_STR>();
        conditionState = SQLIZER_STATE_WHERE_CONDITION;
    }
    states.EnterState(conditionState);
    // An OR at the top of the condition comes back in parentheses, so the join conditions added
    // behind it with AND apply to the whole of it: (a OR b) AND c.
    out_text += blank + VisitNode(in_node->GetSelectCond());
    AddSpaceAfter(out_text);
    if (!isOverAggregate)
    {
        // The scope must already report its WHERE clause at this point, as this method writes the
        // keyword without recording it; otherwise a second WHERE would be added in place of AND.
        // The call is skipped for HAVING because the join conditions belong before the grouping.
        GenerateJoinCondInWhereClause(out_text);
    }
    states.LeaveCurrentState();
}

// Below a projection this writes just the tables, the join conditions and GROUP BY, since
// HandleProject has already written the select list and FROM. The aggregation list is visited here
// only for an aggregate without a projection.
void SQLizerBase::HandleAggregate(AEAggregate* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    SQLizerStateManager& states = *GetStateManager();
    if (SQLizerQueryScopeManager::IsUnprojectedAggregate(in_node))
    {
        // No projection writes the SELECT: the aggregation list is the select list.
        out_text += SQLizerSyntax<PS_SELECT_STR>() + blank;
        states.EnterState(SQLIZER_STATE_SELECT_LIST);
        out_text += VisitNode(in_node->GetAggregationList());
        states.LeaveCurrentState();
        out_text += blank + SQLizerSyntax<PS_FROM_STR>() + blank;
    }
    const bool isOverSelect = AE_NT_RX_SELECT == TypeOf(in_node->GetOperand());
    if (!isOverSelect)
    {
        states.EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
    }
    out_text += VisitNode(in_node->GetOperand());
    if (!isOverSelect)
    {
        states.LeaveCurrentState();
        // The join conditions have to be out before GROUP BY, so they are written here and not
        // left to the projection above. Over a filter this block is skipped, because HandleSelect
        // has then added them behind its own condition.
        if (!GetQueryScopeManager()->GetCurrentQueryScope()->HasWhereClause())
        {
            states.EnterState(SQLIZER_STATE_WHERE_CONDITION);
            GenerateJoinCondInWhereClause(out_text);
            states.LeaveCurrentState();
        }
    }
    // An aggregate without a grouping list, as in SELECT MAX(a) FROM t, treats its input as one
    // group and gets no GROUP BY.
    if (in_node->HasGroupingList())
    {
        states.EnterState(SQLIZER_STATE_GROUP_BY_LIST);
        out_text += blank + SQLizerSyntax<PS_GROUPBY_STR>() + blank + VisitNode(in_node->GetGroupingList());
        states.LeaveCurrentState();
    }
    AddSpaceAfter(out_text);
}

void SQLizerBase::HandleCommonTableExprScope(AECommonTableExprScope* in_node, std::string& out_text)
{
    // The optimizer replaces each reference by a copy of the entry it names, and then the query
    // alone is the statement; the entries are not written. A reference left is a WITH clause the
    // generator does not write.
    AERelationalExpr* query = in_node->GetRightOperand();
    // The whole query is searched before anything is appended, so out_text is unchanged if this
    // throws. GetNext moves the walker on, which is why the loop has no step of its own.
    for (AETreeWalker walker(query); walker.HasMore();)
    {
        if (AE_NT_RX_COMMON_TABLE_EXPR == TypeOf(walker.GetNext()))
        {
            SE_THROW_INVALID_OPR("SQLizerBase::HandleCommonTableExprScope");
        }
    }
    out_text += VisitNode(query);
}

// Writes the conditions that HandleJoin left out of ON, at most once per scope. For two marked
// joins with conditions x and y the result is WHERE x AND y when the scope has no WHERE yet, and
// AND x AND y when it has one; in that case the text has to follow a condition already written.
void SQLizerBase::GenerateJoinCondInWhereClause(std::string& out_text)
{
    SQLizerQueryScope* scope = GetQueryScopeManager()->GetCurrentQueryScope();
    if (scope->IsGeneratedJoinCondInWhereClause())
    {
        return;
    }
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    bool isFirst = true;
    for (AEJoin* join : scope->GetJoinNodesMarkedToGenerateJoinCondInWhereClause())
    {
        if (isFirst && !scope->HasWhereClause())
        {
            out_text += SQLizerSyntax<PS_WHERE_STR>() + blank;
            // Recorded at once, so that a later test of the scope sees the clause and does not
            // start another one.
            scope->FoundWhereClause();
        }
        else
        {
            out_text += SQLizerSyntax<PS_AND_STR>() + blank;
        }
        isFirst = false;
        out_text += VisitNode(join->GetJoinCond()) + blank;
    }
    // Set even when no join was marked. Several handlers of one scope may call this method, and
    // the first call settles the matter for all of them.
    scope->SetGeneratedJoinCondsInWhereClause();
}

// Takes the operator text as a parameter, so the same walk serves for other spellings of a cross
// join. For (a X b) X c it writes a, then the operator and b, then the operator and c, without one
// level of recursion per join.
void SQLizerGenerateCrossJoinChain(SQLizerBase& in_generator, AECrossJoin* in_node, const std::string& in_operator,
                                   std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    const std::vector<AECrossJoin*> chain = LeftEdgeOfChain(in_generator, in_node);
    out_text += VisitText(in_generator, chain.back()->GetLeftOperand());
    for (auto join = chain.rbegin(); chain.rend() != join; ++join)
    {
        out_text += blank + in_operator + blank + VisitText(in_generator, (*join)->GetRightOperand());
        SQLizerBase::AddSpaceAfter(out_text);
    }
}

void SQLizerBase::HandleCrossJoin(AECrossJoin* in_node, std::string& out_text)
{
    SQLizerGenerateCrossJoinChain(*this, in_node, SQLizerSyntax<PS_CROSSJOIN_STR>(), out_text);
}

void SQLizerBase::HandleJoin(AEJoin* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    SQLizerStateManager& states = *GetStateManager();
    SQLizerQueryScope* scope = GetQueryScopeManager()->GetCurrentQueryScope();
    // The chain may mix inner and outer joins, because it is gathered by node type and not by join
    // type; the operator is therefore worked out anew for each join. As its members lie in the
    // current scope, the one scope pointer above serves for all of them.
    const std::vector<AEJoin*> chain = LeftEdgeOfChain(*this, in_node);
    // The innermost left operand goes first, then the joins from the inside out. A JOIN b ON x as
    // the left side of LEFT JOIN c ON y gives a JOIN b ON x LEFT JOIN c ON y, which reads back
    // left-deep without parentheses.
    out_text += VisitNode(chain.back()->GetLeftOperand());
    for (auto join = chain.rbegin(); chain.rend() != join; ++join)
    {
        std::string op;
        GenerateJoinOperator((*join)->GetJoinType(), op);
        AENode* right = (*join)->GetRightOperand();
        // A cross join on the right stays whole: written flat, the ON condition would join its
        // right table alone, and an outer join would keep rows of the wrong side.
        out_text += blank + op + blank +
                    (IsOneOf(right, {AE_NT_RX_CROSSJOIN}) ? SQLizerSyntax<PS_LPAREN_STR>() + VisitNode(right) +
                                                                SQLizerSyntax<PS_RPAREN_STR>()
                                                          : VisitNode(right));
        // ON is left out in two cases: the join has no condition, or the scope has marked it for
        // the WHERE clause. This has to use the same marks as GenerateJoinCondInWhereClause, or a
        // condition would be lost or written twice.
        if ((nullptr != (*join)->GetJoinCond()) && !scope->IsGenerateJoinCondInWhereClause(*join))
        {
            states.EnterState(SQLIZER_STATE_JOIN_CONDITION);
            out_text += blank + SQLizerSyntax<PS_ON_STR>() + blank + VisitNode((*join)->GetJoinCond());
            states.LeaveCurrentState();
        }
        AddSpaceAfter(out_text);
    }
}

// Builds the name from the outside in: catalog c, schema s and table t give c.s.t, a server
// without catalogs gets s.t, and a temporary table gets t alone, each part quoted by itself.
void SQLizerBase::HandleTable(AETable* in_node, std::string& out_text)
{
    Support::SharedPtr<DSIExtResultSet> table = in_node->GetTable();
    Support::talvo_wstring wideCatalog;
    Support::talvo_wstring wideSchema;
    Support::talvo_wstring wideTable;
    table->GetCatalogName(wideCatalog);
    table->GetSchemaName(wideSchema);
    table->GetTableName(wideTable);
    std::string name = SQLizerText(wideTable);
    // Runs on the plain names, before QuoteIdentifier; once quoted, the table name would no longer
    // be the bare identifier that is passed here.
    RectifyBaseTableName(SQLizerText(wideSchema), name);
    QuoteIdentifier(name);
    const std::string period = SQLizerSyntax<PS_PERIOD_STR>();
    if (!wideSchema.IsEqual(Support::talvo_wstring(SQLIZER_TEMP_SCHEMA), false))
    {
        const Fenro::FenroSettings& settings = GetSettings();
        if (settings.m_isServerSupportsCatalogs)
        {
            std::string catalog = SQLizerText(wideCatalog);
            if (settings.m_isConvertSyntheticCatalogToCurrentCatalogForQuery &&
                wideCatalog.IsEqual(Support::talvo_wstring(Fenro::FENRO_CATALOG), false))
            {
                // The synthetic catalog is the driver's own and not a name the server holds, so
                // the setting lets the connection's current catalog take its place.
                catalog = GetCurrentCatalog();
            }
            // Tested on the unquoted name, and after the replacement above, so an empty current
            // catalog is caught as well. An empty catalog is still written, quoted and with its
            // period, unless the setting excludes it.
            if (!catalog.empty() || !settings.m_isExcludeEmptyStringCatalogInQuery)
            {
                QuoteIdentifier(catalog);
                out_text += catalog + period;
            }
        }
        std::string schema = SQLizerText(wideSchema);
        QuoteIdentifier(schema);
        out_text += schema + period;
    }
    out_text += name;
}

void SQLizerBase::HandleSubQuery(AESubQuery* in_node, std::string& out_text)
{
    std::string text = VisitNode(in_node->GetOperand());
    std::string name;
    // What counts is whether a name exists, not what it is: a named subquery is wrapped here, an
    // unnamed one stays bare. HandleProject and the EXISTS, IN and quantified handlers add the
    // parentheses themselves, so wrapping in both cases would double them.
    if (GetNameManager()->GetCurrentScopeCorrName(in_node, name))
    {
        SurroundWithParen(text);
    }
    out_text += text;
}

// Stays empty to match HandleProject, which leaves out FROM over a dummy table.
void SQLizerBase::HandleDummyTable(AEDummyTable*, std::string&) {}

void SQLizerBase::HandleTableConstructor(AETableConstructor* in_node, std::string& out_text)
{
    std::string row = VisitNode(in_node->GetOperand());
    SurroundWithParen(row);
    out_text += row;
}

void SQLizerBase::HandleExcept(AEExcept* in_node, std::string& out_text)
{
    GenerateSetOperation(in_node, out_text);
}

void SQLizerBase::HandleIntersect(AEIntersect* in_node, std::string& out_text)
{
    GenerateSetOperation(in_node, out_text);
}

void SQLizerBase::HandleUnion(AEUnion* in_node, std::string& out_text)
{
    GenerateSetOperation(in_node, out_text);
}

// Wraps a node that has no select list of its own place in the SQL into a derived table:
// parenthesis, SELECT, list, FROM, the node's text, kept-back join conditions, closing
// parenthesis, correlation name. Calling it requires that the node's scope is a synthetic one, as
// the cast below does not check.
void SQLizerBase::HandleSyntheticQueryScopeDefinition(AENode* in_node, std::string& out_text)
{
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    SQLizerQueryScopeManager& scopes = *GetQueryScopeManager();
    SQLizerStateManager& states = *GetStateManager();
    SQLizerSyntheticQueryScope& scope = static_cast<SQLizerSyntheticQueryScope&>(*scopes.GetQueryScope(in_node));
    std::string corrName;
    scope.GetCorrName(corrName);
    // Quoted once here, since the name is used both as the prefix of the expanded columns and at
    // the very end. GenerateSyntheticSubQuerySelectListForNonJoin therefore receives it already
    // quoted.
    QuoteCorrIdentifier(corrName);

    const AENode* parent = in_node->GetParent();
    const bool isSharingParentScope = (nullptr == parent) || (scopes.GetQueryScope(parent) == &scope);
    const bool isSelectingReferenced = SQLizerQueryScopeManager::IsSelectingReferencedColumns(in_node);
    if (scope.IsGenerateParenAroundQueryScope())
    {
        out_text += blank + SQLizerSyntax<PS_LPAREN_STR>();
    }
    if (isSharingParentScope ||
        !IsOneOf(parent, {AE_NT_RX_DISTINCT, AE_NT_RX_PROJECT, AE_NT_RX_TOP, AE_NT_RX_TOPNSORT}))
    {
        out_text += blank + SQLizerSyntax<PS_SELECT_STR>() + blank;
    }
    // With a DISTINCT as parent the keyword is left to that node, so the word does not come out
    // twice.
    if (scope.IsGenerateDistinctInParentQueryScope() && !IsOneOf(parent, {AE_NT_RX_DISTINCT}))
    {
        out_text += SQLizerSyntax<PS_DISTINCT_STR>() + blank;
    }
    if (isSelectingReferenced)
    {
        // The order differs between the two branches. GenerateSyntheticSelectList reads the
        // columns of the current scope, so the synthetic scope is entered before it; the other
        // branch looks names up as the enclosing scope sees them and enters the synthetic scope
        // afterwards. In both, the scope is current before FROM.
        scopes.EnterSyntheticQueryScope(in_node);
        states.EnterState(SQLIZER_STATE_SELECT_LIST);
        if ((AE_NT_RX_SELECT == TypeOf(in_node)) && scope.GetSyntheticSelectList().IsEmpty())
        {
            // No column of the filtered operand is read outside: its rows still count.
            out_text += SQLizerSyntax<PS_STAR_STR>();
        }
        GenerateSyntheticSelectList(true, out_text);
        states.LeaveCurrentState();
    }
    else
    {
        GenerateSyntheticSubQuerySelectListForNonJoin(in_node, corrName, out_text);
        scopes.EnterSyntheticQueryScope(in_node);
    }
    out_text += blank + SQLizerSyntax<PS_FROM_STR>() + blank;
    if (scope.IsGenerateParenAroundTableReferenceList())
    {
        out_text += blank + SQLizerSyntax<PS_LPAREN_STR>();
    }
    std::string where;
    // Generated before the visit because that visit ends the scope, and kept aside because its
    // place is behind the table references. It also marks the conditions as written, so the node's
    // handler does not put them inside the parentheses around the table reference list.
    GenerateJoinCondInWhereClause(where);
    // From inside its own scope the node is written by its own handler, which ends the scope.
    out_text += VisitNode(in_node) + blank;
    if (scope.IsGenerateParenAroundTableReferenceList())
    {
        out_text += blank + SQLizerSyntax<PS_RPAREN_STR>();
    }
    out_text += where;
    if (scope.IsGenerateParenAroundQueryScope())
    {
        out_text += blank + SQLizerSyntax<PS_RPAREN_STR>();
    }
    if (GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME))
    {
        out_text += SQLizerSyntax<PS_AS_STR>() + blank;
    }
    out_text += corrName;
}

void SQLizerBase::GenerateSyntheticSelectList(bool in_isFirst, std::string& out_text)
{
    SQLizerStateManager& states = *GetStateManager();
    states.EnterState(SQLIZER_STATE_SYNTHETIC_SELECT_LIST);
    bool isFirst = in_isFirst;
    const std::string separator = SQLizerSyntax<PS_COMMA_STR>() + SQLizerSyntax<PS_SPACE_STR>();
    for (AENode* column : GetQueryScopeManager()->GetCurrentQueryScope()->GetSyntheticSelectList())
    {
        // With in_isFirst true, columns c and d give " c, d"; with false they give ", c, d", which
        // continues a list already begun. An empty list adds no column and no comma.
        out_text += isFirst ? SQLizerSyntax<PS_SPACE_STR>() : separator;
        isFirst = false;
        out_text += VisitNode(column);
    }
    AddSpaceAfter(out_text);
    states.LeaveCurrentState();
}

void SQLizerBase::GenerateSyntheticSubQuerySelectListForNonJoin(AENode* in_node, std::string& in_corrName,
                                                                std::string& out_text)
{
    // The projection whose columns the scope exports: down unary operators and the left
    // operands of set operations.
    AENode* node = in_node;
    // For DISTINCT over UNION this goes down to the projection of the leftmost branch, since a set
    // operation takes its column names from its first query. A join or a table ends the search
    // without a projection.
    while (node->IsRelationalExpr() && (AE_NT_RX_PROJECT != TypeOf(node)))
    {
        AERelationalExpr* relational = node->GetAsRelationalExpr();
        if (relational->IsUnaryRelationalExpr())
        {
            node = relational->GetAsUnaryRelationalExpr()->GetOperand();
        }
        else if (IsSetOperation(TypeOf(node)))
        {
            node = relational->GetAsBinaryRelationalExpr()->GetLeftOperand();
        }
        else
        {
            break;
        }
    }
    // Without a projection there are no columns to name one by one, so the star stands for them
    // all. The return comes before EnterState, which keeps the states balanced.
    if (!IsExpandSyntheticQueryScopeSelectList(in_node) || (AE_NT_RX_PROJECT != TypeOf(node)))
    {
        out_text += SQLizerSyntax<PS_STAR_STR>();
        return;
    }
    SQLizerStateManager& states = *GetStateManager();
    SQLizerNameManager& names = *GetNameManager();
    // The caller has not entered the synthetic scope yet, so this is the enclosing scope, and the
    // columns are looked up in the scope below it.
    SQLizerQueryScope* current = GetQueryScopeManager()->GetCurrentQueryScope();
    const std::string blank = SQLizerSyntax<PS_SPACE_STR>();
    const std::string separator = SQLizerSyntax<PS_COMMA_STR>() + blank;
    const std::string period = SQLizerSyntax<PS_PERIOD_STR>();
    states.EnterState(SQLIZER_STATE_SELECT_LIST);
    AEValueList* list = static_cast<AEProject*>(node)->GetProjectionList();
    const size_t count = list->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AENode* column = list->GetChild(i);
        out_text += (0 == i) ? blank : separator;
        out_text += in_corrName + period;
        std::string name;
        // A column that the inner query exports under a name has to be referred to by that name;
        // without one its own text follows the prefix. The alias below is the separate name the
        // enclosing scope gives it: prefix t, inner name a and alias b produce t.a b.
        if (names.GetCorrNameInChildQueryScope(column, current, name))
        {
            QuoteCorrIdentifier(name);
            out_text += name;
        }
        else
        {
            out_text += VisitNode(column);
        }
        std::string alias;
        if (names.GetCurrentScopeCorrName(column, alias))
        {
            QuoteDerivedColumnName(column, alias);
            out_text += blank + alias;
        }
    }
    // Passing true for an empty projection list keeps the first synthetic column from starting
    // with a comma.
    GenerateSyntheticSelectList(0 == count, out_text);
    states.LeaveCurrentState();
}
}
}
