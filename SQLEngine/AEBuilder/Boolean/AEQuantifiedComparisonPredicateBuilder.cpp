/*
 * Takes apart a quantified comparison node, whose first child is an ordinary comparison and whose
 * second is the quantifier flag. The comparison is not built as a predicate of its own: its node
 * type gives the operator, its first child the left row and its second child the subquery. The
 * parts are then joined in one AEQuantifiedComparison, which takes over both operands.
 */
#include "SQLEngine/AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder.h"

#include "SQLEngine/AEBuilder/Boolean/AEPredicateBuilderUtils.h"
#include "SQLEngine/AEBuilder/Relational/AERelationalExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AERowValueListBuilder.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;

AEQuantifiedComparisonPredicateBuilder::AEQuantifiedComparisonPredicateBuilder(
    Support::SharedPtr<AEQueryScope> in_queryScope)
    : AEBuilderBaseT(std::move(in_queryScope))
{
}

void AEQuantifiedComparisonPredicateBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_QUANTIFIED_COMPARISON_PREDICATE == in_node->GetNonTerminalType()));
    AECheckPredicateChildren(in_node, 2, 2);
    PSParseNode* comparison = in_node->GetChild(0);
    PSParseNode* quantifier = in_node->GetChild(1);
    // The parent test stands before GetNonTerminalType, so the type is asked only of a
    // non-terminal child. The subquery child is left to its builder.
    if ((PS_DT_PARENT != comparison->GetDataType()) || (2 != comparison->GetChildCount()) ||
        (PS_DT_PARENT != comparison->GetChild(0)->GetDataType()) ||
        (PS_NT_ROW_VALUE_LIST != comparison->GetChild(0)->GetNonTerminalType()))
    {
        SE_THROW_INVALID_PT();
    }
    TALVO_ASSERT((PS_DT_FLAG == quantifier->GetDataType()) && (PS_NT_QUANTIFIER == quantifier->GetNonTerminalType()));
    AutoPtr<AEValueList> left = AERowValueListBuilder(m_queryScope).Build(comparison->GetChild(0));
    AERelationalExprBuilder builder(m_queryScope, true);
    AutoPtr<AERelationalExpr> query = builder.BuildExpressionSubQuery(comparison->GetChild(1));
    // The correlation flag is read from the builder that has just built the query, so this must
    // follow BuildExpressionSubQuery.
    AutoPtr<AERelationalExpr> subquery(new AESubQuery(std::move(query), Support::talvo_wstring::Empty(),
                                                      builder.IsQueryCorrelated(), m_queryScope->GetCurrentClause()));
    // Refuses a subquery of several columns before the comparison takes it over.
    AESemantics::RejectSQWithMultiExprs(subquery.Get());
    const SEQuantifierType quantifierType = AEUtils::TranslatePTQuantifierFlag(quantifier->GetFlagValue());
    const SEComparisonType op = AEUtils::TranslatePTComparisonType(comparison->GetNonTerminalType());
    m_nodePtr.Attach(new AEQuantifiedComparison(&AEPredicateContextOf(m_queryScope), op, quantifierType,
                                                std::move(left), std::move(subquery)));
}
