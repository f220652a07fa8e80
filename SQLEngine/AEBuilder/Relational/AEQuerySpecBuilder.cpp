/*
 * Builds the tree of one SELECT from the inside out: m_nodePtr starts as the FROM relation, and
 * later clauses wrap it in further nodes. The clauses are taken in the order they are evaluated,
 * not written, and the scope is told the current clause so that names resolve accordingly. The
 * grouping list, the HAVING condition and the select list wait in members, since building the
 * latter two registers the aggregates that the aggregate node needs. ConstructNodesInMiddle then
 * stacks aggregation, HAVING filter and projection, after which DISTINCT and the row limit go on
 * top.
 */
#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/AESortSpecListBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "SQLEngine/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEGroupListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AESelectListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <exception>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // The flag of TOP n PERCENT.
    const PSFlagValue TOP_PERCENT_FLAG = static_cast<PSFlagValue>(20);

    // The data type is tested first, so that only a parent node is asked for its nonterminal type.
    bool IsClauseOf(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    // Takes the scope's aggregate list when the build fails before it was taken. A build that
    // passes leaves an untaken list, which is then empty, for later questions about aggregates.
    class AggrListRelease
    {
    public:
        // The flag is held by reference, so the destructor sees its value at the end of the build.
        // The count of exceptions in flight is noted here because a build may itself run while
        // another exception unwinds.
        AggrListRelease(AEQueryScope& in_scope, const bool& in_isTaken) :
            m_scope(in_scope), m_isTaken(in_isTaken), m_exceptions(std::uncaught_exceptions())
        {
        }

        ~AggrListRelease()
        {
            // A higher count than at construction means this build is being left by an exception:
            // 0 then and 1 now takes the list, while a normal return compares 0 with 0 and leaves
            // it.
            if (!m_isTaken && (std::uncaught_exceptions() > m_exceptions))
            {
                AutoPtr<AEValueList> dropped = m_scope.TakeAggrList();
            }
        }

    private:
        AEQueryScope& m_scope;
        const bool& m_isTaken;
        const int m_exceptions;
    };
}

AEQuerySpecBuilder::AEQuerySpecBuilder(SharedPtr<AEQueryScope> in_scope) :
    AEBuilderBaseT(std::move(in_scope)), m_isAggrListTaken(false)
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AEQuerySpecBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && !m_queryScope.IsNull());
    // The seven children have fixed places: 0 the quantifier, 1 the TOP or LIMIT, 2 the select
    // list, 3 FROM, 4 WHERE, 5 GROUP BY and 6 HAVING. An absent clause is a null node, not a
    // missing child.
    if ((PS_NT_SELECT_STATEMENT != in_node->GetNonTerminalType()) || (7 != in_node->GetChildCount()))
    {
        SE_THROW_INVALID_PT();
    }
    // Stands before the first clause is built, so that a failure in any of them is covered.
    AggrListRelease release(*m_queryScope, m_isAggrListTaken);
    m_queryScope->SetCurrentClause(AE_QS_FROM);
    PSParseNode* from = in_node->GetChild(3);
    if (IsNull(from))
    {
        // A SELECT without FROM still needs an operand for the nodes stacked above it.
        m_nodePtr.Attach(new AEDummyTable());
    }
    else
    {
        if (!IsClauseOf(from, PS_NT_TABLE_REFERENCE_LIST))
        {
            SE_THROW_INVALID_PT();
        }
        AETableRefListBuilder builder(m_queryScope);
        m_nodePtr = builder.Build(from);
    }
    if (!IsNull(in_node->GetChild(4)))
    {
        ProcessWhere(in_node->GetChild(4));
    }
    if (!IsNull(in_node->GetChild(5)))
    {
        ProcessGroupBy(in_node->GetChild(5), in_node->GetChild(2));
        TALVO_ASSERT(!m_groupingList.IsNull());
    }
    if (!IsNull(in_node->GetChild(6)))
    {
        ProcessHaving(in_node->GetChild(6));
    }
    PSParseNode* quantifier = in_node->GetChild(0);
    // Set before the select list, so that ORDER BY resolution sees it.
    m_queryScope->SetHasDistinct(!IsNull(quantifier) && (PS_FLAG_DISTINCT == quantifier->GetFlagValue()));
    ProcessSelectList(in_node->GetChild(2));
    ConstructNodesInMiddle();
    // Must run while the projection is still the top node; once AEDistinct or AETop covers it, the
    // type test in that method would no longer find it.
    NameUnnamedExpressions();
    if (m_queryScope->HasDistinct())
    {
        m_nodePtr.Attach(new AEDistinct(std::move(m_nodePtr)));
    }
    // The limit goes above DISTINCT, so it counts rows that remain after duplicates are removed:
    // SELECT DISTINCT TOP 2 over 1, 1, 2 yields 1 and 2, not a single 1.
    if (!IsNull(in_node->GetChild(1)))
    {
        ProcessSelectLimit(in_node->GetChild(1));
    }
}

void AEQuerySpecBuilder::ProcessWhere(PSParseNode* in_whereNode)
{
    TALVO_ASSERT((nullptr != in_whereNode) && !IsNull(in_whereNode));
    if (!IsClauseOf(in_whereNode, PS_NT_WHERE_CLAUSE))
    {
        SE_THROW_INVALID_PT();
    }
    m_queryScope->SetCurrentClause(AE_QS_WHERE);
    AutoPtr<AEBooleanExpr> condition = AEWhereSearchCondBuilder(m_queryScope).Build(in_whereNode);
    // A topmost query has no enclosing scope to refer to. For the others this has to precede the
    // next statement, which moves the condition into the AESelect.
    if (!m_queryScope->IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*condition, m_queryScope);
    }
    m_nodePtr.Attach(new AESelect(std::move(m_nodePtr), std::move(condition)));
}

void AEQuerySpecBuilder::ProcessGroupBy(PSParseNode* in_groupNode, PSParseNode* in_selectListNode)
{
    TALVO_ASSERT((nullptr != in_groupNode) && (nullptr != in_selectListNode) && m_groupingList.IsNull());
    // The select list is checked along with the GROUP BY node because the cast below relies on its
    // being a nonterminal.
    if (IsNull(in_selectListNode) || !IsClauseOf(in_selectListNode, PS_NT_SELECT_LIST) ||
        !IsClauseOf(in_groupNode, PS_NT_GROUP_BY) ||
        (1 != in_groupNode->GetChildCount()) ||
        !IsClauseOf(in_groupNode->GetChild(0), PS_NT_GROUPBY_EXPRESSION_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    // Checked on the parse tree, before any grouping expression is built.
    AESemantics::RejectDynParamsInList(in_groupNode->GetChild(0), L"GROUP BY");
    m_queryScope->SetCurrentClause(AE_QS_GROUP_BY);
    AEGroupListBuilder builder(m_queryScope, static_cast<PSNonTerminalParseNode*>(in_selectListNode));
    // The list and the ordinal map both wait in members until ConstructNodesInMiddle hands them to
    // the aggregate node.
    m_groupingList = builder.Build(in_groupNode->GetChild(0));
    m_groupingOrdinalMap = builder.GetGroupingListOrdinalReferenceMap();
}

void AEQuerySpecBuilder::ProcessHaving(PSParseNode* in_havingNode)
{
    TALVO_ASSERT(nullptr != in_havingNode);
    if (!IsClauseOf(in_havingNode, PS_NT_HAVING) || (1 != in_havingNode->GetChildCount()) ||
        IsNull(in_havingNode->GetChild(0)))
    {
        SE_THROW_INVALID_PT();
    }
    m_queryScope->SetCurrentClause(AE_QS_HAVING);
    // HAVING without GROUP BY makes the whole input one group.
    m_queryScope->SetImpliedGroupBy();
    // Only kept for now: the filter belongs above the aggregation, which cannot be built until the
    // select list has registered its aggregates too.
    m_havingCond = AEBooleanExprBuilder(m_queryScope).Build(in_havingNode->GetChild(0));
    if (!m_queryScope->IsTopMost())
    {
        AEBooleanExprOuterRefProcessor::Process(*m_havingCond, m_queryScope);
    }
    // Over the aggregation: its aggregates are registered, its other columns must be grouped.
    AEBooleanExprProcessor::Process(*m_havingCond, m_queryScope);
}

void AEQuerySpecBuilder::ProcessSelectList(PSParseNode* in_selListNode)
{
    TALVO_ASSERT(nullptr != in_selListNode);
    if (IsNull(in_selListNode))
    {
        SE_THROW_INVALID_PT();
    }
    m_queryScope->SetCurrentClause(AE_QS_SELECT_LIST);
    AESelectListBuilder builder(m_queryScope);
    m_selectList = builder.Build(in_selListNode);
    // The builder refuses more columns than an ODBC result holds.
    TALVO_ASSERT(!m_selectList.IsNull() &&
                 (m_selectList->GetChildCount() <= DSI::DSI_MAX_RESULT_COLUMNS));
    // The visible columns, before any hidden sort column.
    m_queryScope->SetSelectItemCount(static_cast<talvo_uint16>(m_selectList->GetChildCount()));
    // Requested whatever the items are.
    m_queryScope->SetProjectionNeeded();
    // ORDER BY is resolved here, while the list can still grow. Hidden sort columns are then in it
    // before the outer references and aggregates are processed below, and get the same treatment
    // as the visible items.
    if (nullptr != m_queryScope->GetPtSortSpecList())
    {
        ProcessOrderBy(m_queryScope->GetPtSortSpecList());
    }
    if (!m_queryScope->IsTopMost())
    {
        AEValueExprOuterRefProcessor::Process(*m_selectList, m_queryScope);
    }
    // True when an earlier clause has already made this an aggregate query; otherwise the list
    // itself has to be examined, as below.
    if (m_queryScope->HasAggregation())
    {
        // Over the aggregation: ungrouped columns are refused there.
        AEValueExprComposer::Compose(*m_selectList, m_queryScope);
        return;
    }
    AEColumn* column = nullptr;
    // The result 1 marks a list that makes the query an aggregate one by itself, as in SELECT
    // COUNT(*) FROM t. Any other result leaves the query without an aggregation.
    if (1 == AESemantics::DetermineExprType(*m_selectList, *m_queryScope, column))
    {
        const std::vector<AEColumn*>& subQueryRefs = m_queryScope->GetSelListSubQueryColRefs();
        // Only the first such column is named in the error.
        if (!subQueryRefs.empty())
        {
            // Referenced from a subquery of an aggregate query without GROUP BY: not grouped.
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                            {AEUtils::GetQColString(subQueryRefs.front())}));
        }
        // Registers the aggregates, which gives the query its aggregation.
        AEValueExprComposer::Compose(*m_selectList, m_queryScope);
    }
}

void AEQuerySpecBuilder::ProcessOrderBy(PSParseNode* in_sortSpecList)
{
    TALVO_ASSERT(nullptr != in_sortSpecList);
    if (!IsClauseOf(in_sortSpecList, PS_NT_SORT_SPECIFICATION_LIST))
    {
        SE_THROW_INVALID_PT();
    }
    m_queryScope->SetCurrentClause(AE_QS_ORDER_BY);
    AESortSpecListBuilder builder(m_queryScope, *m_selectList);
    AutoPtr<AEValueList> sortExprs = builder.Build(in_sortSpecList);
    AutoPtr<std::vector<SESortSpec>> specs = builder.TakeSortSpecs();
    TALVO_ASSERT(!specs.IsNull() && (specs->size() == sortExprs->GetChildCount()));
    // The sort expressions and the specs run in parallel, entry i of one belonging to entry i of
    // the other. A spec that already has a column number is left alone; the rest are matched
    // against the select list.
    for (size_t i = 0; i < specs->size(); ++i)
    {
        SESortSpec& spec = (*specs)[i];
        if (SE_INVALID_COLUMN_NUMBER == spec.m_column)
        {
            ResolveSortSpec(spec, SharedPtr<AEValueExpr>(sortExprs->GetChild(i)->GetAsValueExpr()));
            TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != spec.m_column);
        }
    }
    m_queryScope->SetSortSpec(std::move(specs));
}

// Finds the select-list column that a sort expression stands for, or appends the expression as a
// new one. Positions are zero-based and the first match wins.
void AEQuerySpecBuilder::ResolveSortSpec(SESortSpec& io_spec, SharedPtr<AEValueExpr> in_sortExpr)
{
    TALVO_ASSERT((SE_INVALID_COLUMN_NUMBER == io_spec.m_column) && !in_sortExpr.IsNull());
    const size_t count = m_selectList->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AEValueExpr* item = m_selectList->GetChild(i)->GetAsValueExpr();
        // A renamed item also matches by what it renames: for SELECT a, b + 1 AS x, ORDER BY b + 1
        // matches the operand of item 1 and gives column 1.
        if (item->IsEquivalent(in_sortExpr.Get()) ||
            ((AE_NT_VX_RENAME == item->GetNodeType()) &&
             item->GetAsUnaryValueExpr()->GetAsRename()->GetOperand()->IsEquivalent(in_sortExpr.Get())))
        {
            TALVO_ASSERT(i <= SE_MAX_COLUMN_NUMBER);
            io_spec.m_column = static_cast<talvo_uint16>(i);
            return;
        }
    }
    // An added column would take part in the comparison of rows and so change which of them are
    // duplicates. This test comes first, so a query with both DISTINCT and a set operation gets
    // this error.
    if (m_queryScope->HasDistinct())
    {
        AERaiseSqlError(SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_DIST);
    }
    // An added column would give this operand a column that the other operand lacks.
    if (m_queryScope->HasSetOperation())
    {
        AERaiseSqlError(SE_ERR_ORDER_BY_EXPR_NOT_IN_SEL_LIST);
    }
    // A hidden sort column: the sort node exposes only the visible ones.
    const size_t position = m_selectList->AddNode(in_sortExpr);
    // Also guards the narrowing cast below. For SELECT a, b ORDER BY c, c the first c is added at
    // position 2, while the scope's item count stays 2; the second c finds it there, because the
    // search covers hidden columns as well.
    TALVO_ASSERT(position <= SE_MAX_COLUMN_NUMBER);
    m_queryScope->SetProjectionNeeded();
    io_spec.m_column = static_cast<talvo_uint16>(position);
}

void AEQuerySpecBuilder::ConstructNodesInMiddle()
{
    if (m_queryScope->HasAggregation())
    {
        // Set before the list is taken, so that AggrListRelease does not take it again if a later
        // step throws.
        m_isAggrListTaken = true;
        AutoPtr<AEValueList> aggrList = m_queryScope->TakeAggrList();
        if (m_groupingList.IsNull())
        {
            // Aggregates or HAVING without GROUP BY: one group.
            m_groupingList.Attach(new AEValueList());
        }
        // The current tree becomes the operand of the aggregate. The grouping list and the
        // aggregate list are moved in, so neither can be used here afterwards.
        AutoPtr<AERelationalExpr> aggregate(new AEAggregate(std::move(m_nodePtr), std::move(m_groupingList),
                                                            m_groupingOrdinalMap, std::move(aggrList), m_queryScope));
        AETreeManipulator::UpdateProxyColumns(*aggregate, *m_queryScope);
        m_nodePtr = std::move(aggregate);
        // The filter sits between aggregation and projection, so it can test aggregates that are
        // not selected: SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1 becomes a projection over
        // the filter over the aggregate.
        if (!m_havingCond.IsNull())
        {
            m_nodePtr.Attach(new AESelect(std::move(m_nodePtr), std::move(m_havingCond)));
        }
        m_nodePtr.Attach(new AEProject(std::move(m_nodePtr), std::move(m_selectList)));
    }
    else if (m_queryScope->IsProjectionNeeded())
    {
        m_nodePtr.Attach(new AEProject(std::move(m_nodePtr), std::move(m_selectList)));
    }
}

void AEQuerySpecBuilder::NameUnnamedExpressions()
{
    // Without a projection on top there is no list to name.
    if (AE_NT_RX_PROJECT != m_nodePtr->GetNodeType())
    {
        return;
    }
    // m_selectList was moved into the projection, so the items are reached through the node.
    AEValueList* items = static_cast<AEProject*>(m_nodePtr.Get())->GetProjectionList();
    for (size_t i = 0; i < items->GetChildCount(); ++i)
    {
        AEValueExpr* item = static_cast<AEValueExpr*>(items->GetChild(i));
        if (!item->IsUnnamed())
        {
            continue;
        }
        // Switched on for expression subqueries, where a generated name is used instead. The error
        // gives the one-based position, so the item at index 0 is reported as 1.
        if (!m_queryScope->GetUnnamedExprsAllowedInQuerySpec())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NO_COL_NAME_SPECIFIED_RELATION_NAME_UNKNOWN),
                                            {Support::NumberConverter::ConvertUInt64ToWString(i + 1)}));
        }
        const Support::talvo_wstring name = m_queryScope->GetNextExprColumnName();
        // The rename takes hold of the item before the list gives it up. The parent is set after
        // the replacement, as the item must end up pointing to the rename and not to the list.
        SharedPtr<AEValueExpr> rename(new AERename(SharedPtr<AEValueExpr>(item), name));
        // The list detaches the item it hands back, which now belongs to the rename.
        items->ReplaceNode(i, rename)->SetParent(rename.Get());
    }
}

void AEQuerySpecBuilder::ProcessSelectLimit(PSParseNode* in_selLimitNode)
{
    TALVO_ASSERT(nullptr != in_selLimitNode);
    if (IsNull(in_selLimitNode) ||
        (!IsClauseOf(in_selLimitNode, PS_NT_SELECT_LIMIT) &&
         !IsClauseOf(in_selLimitNode, PS_NT_SELECT_LIMIT_SKIP)))
    {
        SE_THROW_INVALID_PT();
    }
    // Applying the limit here as well would cut the rows before they are sorted and so keep the
    // wrong ones.
    if (m_queryScope->HasOrderBy() && !m_queryScope->HasSetOperation())
    {
        // The sort node takes the row limit; the ORDER BY of a set operation sorts the whole
        // operation, so the first operand keeps its own TOP.
        return;
    }
    // The counts belong to no clause of the query.
    m_queryScope->SetCurrentClause(AE_QS_NONE);
    // The counts stay expressions: they are checked when the query runs.
    if (IsClauseOf(in_selLimitNode, PS_NT_SELECT_LIMIT))
    {
        SharedPtr<AEValueExpr> rowCount = AEValueExprBuilder(m_queryScope).Build(in_selLimitNode->GetChild(0));
        PSParseNode* option = in_selLimitNode->GetChild(1);
        // TOP 10 PERCENT passes the count 10 with the flag true, TOP 10 the same count with false.
        const bool isPercent = !IsNull(option) && (TOP_PERCENT_FLAG == option->GetFlagValue());
        m_nodePtr.Attach(new AETop(std::move(m_nodePtr), rowCount, isPercent));
        return;
    }
    // In this form child 0 is the number of rows to skip and child 1 the number to return. Both
    // are plain value expressions, so swapping them in the AETop call would still compile.
    SharedPtr<AEValueExpr> skip = AEValueExprBuilder(m_queryScope).Build(in_selLimitNode->GetChild(0));
    SharedPtr<AEValueExpr> rowCount = AEValueExprBuilder(m_queryScope).Build(in_selLimitNode->GetChild(1));
    m_nodePtr.Attach(new AETop(std::move(m_nodePtr), skip, rowCount));
}
