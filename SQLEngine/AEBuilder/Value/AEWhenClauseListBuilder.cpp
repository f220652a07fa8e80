/*
 * Turns the clause list of a CASE expression into an AEValueList. The visit method picks the
 * clause type from the list's own type, and BuildWhenClauseList then checks each child against
 * that type and hands it to the searched or the simple item builder. Both item builders pass the
 * two halves of a clause to fresh expression builders that share this builder's query scope, so
 * names in them resolve as in the rest of the query. The finished list is left in m_nodePtr, and a
 * malformed parse tree ends in an exception.
 */
#include "SQLEngine/AEBuilder/Value/AEWhenClauseListBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

namespace
{
    // The order of the tests matters: a null child is ruled out first, and the non-terminal type
    // is read only from a node that reports itself as a parent.
    bool IsClause(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
               (in_type == in_node->GetNonTerminalType());
    }

    // Child 0 is the WHEN part and child 1 the THEN part. Both item builders rely on this check
    // before they index the children.
    void CheckClauseShape(PSParseNode& in_clause)
    {
        if ((2 != in_clause.GetChildCount()) || (nullptr == in_clause.GetChild(0)) ||
            (nullptr == in_clause.GetChild(1)))
        {
            SE_THROW_INVALID_PT();
        }
    }
}

AEWhenClauseListBuilder::AEWhenClauseListBuilder(SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEWhenClauseListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    switch (in_node->GetNonTerminalType())
    {
        case PS_NT_SEARCHED_WHEN_CLAUSE_LIST:
            return BuildWhenClauseList(*in_node, PS_NT_SEARCHED_WHEN_CLAUSE);
        case PS_NT_SIMPLE_WHEN_CLAUSE_LIST:
            return BuildWhenClauseList(*in_node, PS_NT_SIMPLE_WHEN_CLAUSE);
        default:
            SE_THROW_INVALID_PT();
    }
}

void AEWhenClauseListBuilder::BuildWhenClauseList(PSNonTerminalParseNode& in_node, PSNonTerminalType in_clauseType)
{
    // Each call starts a new list, so nothing of an earlier build is carried over. A list node
    // without children yields an empty list here, not an error.
    m_nodePtr = AutoPtr<AEValueList>(new AEValueList());
    for (size_t i = 0; i < in_node.GetChildCount(); ++i)
    {
        PSParseNode* clause = in_node.GetChild(i);
        if (!IsClause(clause, in_clauseType))
        {
            SE_THROW_INVALID_PT();
        }
        // Appending in child order keeps the written order, which CASE depends on because the
        // first matching WHEN wins: WHEN a THEN 1 WHEN b THEN 2 gives entry 0 for a and entry 1
        // for b.
        m_nodePtr->AddNode((PS_NT_SEARCHED_WHEN_CLAUSE == in_clauseType) ? BuildSearchedWhenClauseListItem(*clause)
                                                                        : BuildSimpleWhenClauseListItem(*clause));
    }
}

SharedPtr<AEValueExpr> AEWhenClauseListBuilder::BuildSearchedWhenClauseListItem(PSParseNode& in_clause)
{
    CheckClauseShape(in_clause);
    AEBooleanExprBuilder conditionBuilder(m_queryScope);
    AutoPtr<AEBooleanExpr> condition = conditionBuilder.Build(in_clause.GetChild(0));
    AEValueExprBuilder thenBuilder(m_queryScope);
    SharedPtr<AEValueExpr> thenValue = thenBuilder.Build(in_clause.GetChild(1));
    TALVO_ASSERT(!condition.IsNull() && !thenValue.IsNull());
    // The condition has a single owner and is moved into the clause, so the local pointer must not
    // be used after this line.
    return SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), thenValue));
}

SharedPtr<AEValueExpr> AEWhenClauseListBuilder::BuildSimpleWhenClauseListItem(PSParseNode& in_clause)
{
    CheckClauseShape(in_clause);
    AEValueExprBuilder whenBuilder(m_queryScope);
    SharedPtr<AEValueExpr> whenValue = whenBuilder.Build(in_clause.GetChild(0));
    AEValueExprBuilder thenBuilder(m_queryScope);
    SharedPtr<AEValueExpr> thenValue = thenBuilder.Build(in_clause.GetChild(1));
    TALVO_ASSERT(!whenValue.IsNull() && !thenValue.IsNull());
    return SharedPtr<AEValueExpr>(new AESimpleWhenClause(whenValue, thenValue));
}
