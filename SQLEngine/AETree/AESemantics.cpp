/*
 * Refuses SQL that parses but has no meaning, by walking value and relational trees and throwing
 * at the first breach it finds. The checks keep no state between calls: what they know comes from
 * the nodes and the query scope passed in, whose current clause must already be set when an
 * aggregate is checked. CheckAggrFnColRefs asks FindUniqueQueryScope which query owns an
 * aggregate, so column references must be resolved beforehand. DetermineExprType separates
 * aggregates from plain columns with its own stack instead of recursion. Misuse by a caller, such
 * as a null sort, raises a different exception from bad SQL.
 */
#include "SQLEngine/AETree/AESemantics.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

#include <cctype>
#include <cstdint>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    [[noreturn]] void Raise(SESqlErrorType in_type, const std::vector<talvo_wstring>& in_params = {})
    {
        TALVO_THROW(SESqlErrorException(SESqlError(in_type), in_params));
    }

    // These three kinds end the walk in DetermineExprType: the operands beneath them are not
    // looked at, so a column inside SUM does not count as an ungrouped one.
    bool IsAggregate(AENodeType in_type)
    {
        return (AE_NT_VX_AGGR_FN == in_type) || (AE_NT_VX_COUNTSTAR == in_type) || (AE_NT_VX_CUSTOM_AGGR_FN == in_type);
    }

    // The value kinds an ORDER BY key may be when they are sortable.
    bool IsSortableExpressionKind(AENodeType in_type)
    {
        // A kind missing here is refused as a key even when its node calls itself sortable; a
        // parameter marker is one such kind. Columns are missing because CheckSortKey deals with
        // them before it asks.
        switch (in_type)
        {
        case AE_NT_VX_ADD:
        case AE_NT_VX_AGGR_FN:
        case AE_NT_VX_BOOLEAN_VALUE:
        case AE_NT_VX_CAST_FN:
        case AE_NT_VX_COUNTSTAR:
        case AE_NT_VX_CUSTOM_AGGR_FN:
        case AE_NT_VX_CUSTOM_SCALAR_FN:
        case AE_NT_VX_DIVIDE:
        case AE_NT_VX_INTERVAL_LITERAL:
        case AE_NT_VX_LITERAL:
        case AE_NT_VX_MULTIPLY:
        case AE_NT_VX_NATIVE:
        case AE_NT_VX_NEGATE:
        case AE_NT_VX_NULL:
        case AE_NT_VX_SCALAR_FN:
        case AE_NT_VX_SEARCHED_CASE:
        case AE_NT_VX_SIMPLE_CASE:
        case AE_NT_VX_VALUE_SUBQUERY:
        case AE_NT_VX_SUBTRACT:
            return true;
        default:
            return false;
        }
    }

    // The select-list position an unsigned literal names; 0 when the text is no position the
    // list can have.
    size_t PositionOf(const talvo_wstring& in_text, size_t in_listLength)
    {
        const std::string digits = in_text.GetAsAnsiString(Support::ENC_UTF8);
        // The text must begin with a digit, so a sign or a blank in front gives 0 before the
        // converter is asked. For a list of three, "2" gives 2 and "4" gives 0.
        if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0])))
        {
            return 0;
        }
        try
        {
            const std::uint64_t value = Support::NumberConverter::ConvertStringToUInt64(digits, true);
            return (value > in_listLength) ? 0 : static_cast<size_t>(value);
        }
        catch (const Support::NumberConversionException&)
        {
            return 0; // not only digits, or past any list's length
        }
    }

    // One node of DetermineExprType's walk: the next child to classify and the result so far.
    struct Classification
    {
        AENode* node;
        // Zero also marks a node that has not been judged yet; it is past zero once a child has
        // been pushed, so a node is judged once.
        size_t nextChild;
        talvo_int32 result;
    };
}

// A null answer has two meanings when in_throwIfMany is false: no column was found, or columns of
// at least two scopes were. A caller that must tell them apart has to pass true.
SharedPtr<AEQueryScope> AESemantics::FindUniqueQueryScope(AEValueExpr& in_expr, bool in_throwIfMany)
{
    SharedPtr<AEQueryScope> candidate;
    AETreeWalker walker(&in_expr);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        SharedPtr<AEQueryScope> scope;
        switch (node->GetNodeType())
        {
        case AE_NT_RX_SUBQUERY:
        case AE_NT_VX_VALUE_SUBQUERY:
            // Columns inside a subquery must not count here; without the skip, an expression
            // holding one could be charged with a second scope.
            walker.SkipCurSubTree();
            continue;
        case AE_NT_VX_COLUMN:
            scope = static_cast<AEColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved();
            break;
        case AE_NT_VX_PROXY_COLUMN:
            scope = static_cast<AEProxyColumn*>(node->GetAsValueExpr())->GetQueryScopeResolved();
            break;
        default:
            continue;
        }
        TALVO_ASSERT(!scope.IsNull());
        if (candidate.IsNull())
        {
            candidate = scope;
        }
        else if (candidate != scope)
        {
            if (in_throwIfMany)
            {
                Raise(SE_ERR_MULTI_COLS_IN_AGGR_FN);
            }
            return SharedPtr<AEQueryScope>();
        }
    }
    return candidate;
}

SharedPtr<AEQueryScope> AESemantics::CheckAggrFnColRefs(AEValueExpr& in_aggregate, AEQueryScope& in_scope)
{
    // Runs before the clause is looked at, so an aggregate that mixes columns of two queries is
    // reported as such, whichever clause it stands in.
    SharedPtr<AEQueryScope> owner = FindUniqueQueryScope(in_aggregate, true);
    const AEQSClauseType clause = in_scope.GetCurrentClause();
    // An aggregate without columns, such as COUNT(*), counts as the current query's own, yet the
    // caller receives null for it, not in_scope.
    const bool ownScope = owner.IsNull() || (owner.Get() == &in_scope);
    // Tested ahead of ownership: GROUP BY refuses an outer query's aggregate too.
    if (AE_QS_GROUP_BY == clause)
    {
        Raise(SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY);
    }
    if (ownScope)
    {
        if (AE_QS_FROM == clause)
        {
            Raise(SE_ERR_AGGR_FN_IN_ON);
        }
        if (AE_QS_WHERE == clause)
        {
            Raise(SE_ERR_AGGR_FN_IN_WHERE);
        }
        // DML values and conditions, and the inside of an UNPIVOT, aggregate nothing.
        if ((AE_QS_NONE == clause) || (AE_QS_UNPIVOT == clause))
        {
            Raise(SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING);
        }
        return owner;
    }
    // An outer reference: the outer query must be building its HAVING clause or select list.
    const AEQSClauseType ownerClause = owner->GetCurrentClause();
    // The outer query's clause decides whether the aggregate may stand, the inner one which error
    // is raised. An inner WHERE passes while the outer query builds HAVING; while the outer one
    // builds its WHERE, it raises SE_ERR_AGGR_FN_IN_WHERE. An inner PIVOT clause passes whatever
    // the outer clause is.
    if ((AE_QS_PIVOT != clause) && (AE_QS_HAVING != ownerClause) && (AE_QS_SELECT_LIST != ownerClause))
    {
        Raise((AE_QS_WHERE == clause)  ? SE_ERR_AGGR_FN_IN_WHERE
              : (AE_QS_FROM == clause) ? SE_ERR_AGGR_FN_IN_ON
                                       : SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING);
    }
    return owner;
}

void AESemantics::CheckSortKey(AEValueList* in_selectList, SharedPtr<AEValueExpr> in_sortKey)
{
    TALVO_ASSERT(in_selectList);
    TALVO_ASSERT(!in_sortKey.IsNull());
    SharedPtr<AEValueExpr> key = in_sortKey;
    // A bare unsigned integer is a position, so ORDER BY 2 on a three-column list is judged by the
    // list's second entry, child 1. Other literals are judged as expressions.
    if ((AE_NT_VX_LITERAL == key->GetNodeType()) && (PS_LITERAL_USINT == key->GetAsLiteral()->GetLiteralType()))
    {
        // Positions count from 1: 0 is as far outside the list as one past its end.
        const size_t position = PositionOf(key->GetAsLiteral()->GetLiteralValue(), in_selectList->GetChildCount());
        if (0 == position)
        {
            Raise(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
        }
        key = SharedPtr<AEValueExpr>(in_selectList->GetChild(position - 1)->GetAsValueExpr());
    }
    // Unwrapped after the position is resolved, since the select-list entry it names may be a
    // rename; the sortable test has to see what lies beneath it.
    if (AE_NT_VX_RENAME == key->GetNodeType())
    {
        key = SharedPtr<AEValueExpr>(key->GetAsUnaryValueExpr()->GetAsRename()->GetOperand());
    }
    const AENodeType type = key->GetNodeType();
    if (AE_NT_VX_COLUMN == type)
    {
        if (!key->IsSortable())
        {
            Raise(SE_ERR_INVALID_ORDER_BY_COLUMN, {AEUtils::GetQColString(key->GetAsColumn())});
        }
        return;
    }
    if (!IsSortableExpressionKind(type) || !key->IsSortable())
    {
        Raise(SE_ERR_INVALID_ORDER_BY_EXPR);
    }
}

// For a + SUM(b), with a in in_scope, the left child gives -1 and SUM gives 1, so the addition
// raises an error naming a; for a + 1 the literal's 0 leaves -1. out_column is written only when a
// column is reached, so the caller has to initialise it.
talvo_int32 AESemantics::DetermineExprType(AENode& in_node, AEQueryScope& in_scope, AEColumn*& out_column)
{
    // Post-order without recursion: each node's result is combined into its parent's.
    std::vector<Classification> pending;
    // A short list's nodes in one allocation, not grown by doubling.
    pending.reserve(16);
    pending.push_back({&in_node, 0, 0});
    // The error names the last column counted: a later outer column resets out_column.
    AEColumn* counted = nullptr;
    talvo_int32 finished = 0;
    bool hasFinished = false;
    while (!pending.empty())
    {
        Classification& top = pending.back();
        // The last node popped was a child of the one now on top, so its result is folded in here.
        // Zero is neutral; the first non-zero result is kept and a different one is a mix.
        if (hasFinished)
        {
            hasFinished = false;
            if (0 != finished)
            {
                if (0 == top.result)
                {
                    top.result = finished;
                }
                else if (top.result != finished)
                {
                    TALVO_ASSERT(counted);
                    Raise(SE_ERR_NON_GROUPING_COL, {AEUtils::GetQColString(counted)});
                }
            }
        }
        else if (0 == top.nextChild)
        {
            // First sight of the node: the kinds judged by themselves.
            AENode* node = top.node;
            const AENodeType type = node->GetNodeType();
            bool judged = true;
            if (IsAggregate(type))
            {
                top.result = 1;
            }
            else if (AE_NT_VX_COLUMN == type)
            {
                AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
                out_column = column;
                // A column of an outer query is constant for this one, so it counts like a
                // literal.
                if (column->GetQueryScopeResolved().Get() == &in_scope)
                {
                    counted = column;
                    top.result = -1;
                }
                else
                {
                    out_column = nullptr;
                    top.result = 0;
                }
            }
            else if ((AE_NT_RX_SUBQUERY == type) || (AE_NT_VX_LITERAL == type) || (AE_NT_VX_VALUE_SUBQUERY == type))
            {
                top.result = 0;
            }
            else if (AE_NT_VX_PROXY_COLUMN == type)
            {
                AEProxyColumn* proxy = node->GetAsValueExpr()->GetAsProxyColumn();
                top.result = (proxy->GetQueryScopeResolved().Get() == &in_scope) ? -1 : 0;
            }
            else
            {
                judged = false;
            }
            if (judged)
            {
                finished = top.result;
                hasFinished = true;
                pending.pop_back();
                continue;
            }
        }
        Classification& current = pending.back();
        while ((current.nextChild < current.node->GetChildCount()) &&
               (nullptr == current.node->GetChild(current.nextChild)))
        {
            ++current.nextChild;
        }
        if (current.nextChild < current.node->GetChildCount())
        {
            AENode* child = current.node->GetChild(current.nextChild++);
            // nextChild has moved on before this push: growing the vector may move its elements
            // and leave top and current dangling, which is why the loop fetches the top afresh
            // afterwards.
            pending.push_back({child, 0, 0});
            continue;
        }
        finished = current.result;
        hasFinished = true;
        pending.pop_back();
    }
    return finished;
}

bool AESemantics::FindSetFnsAndSubQueries(AEValueExpr* in_expr)
{
    if (nullptr == in_expr)
    {
        return false;
    }
    AETreeWalker walker(in_expr);
    while (walker.HasMore())
    {
        switch (walker.GetNext()->GetNodeType())
        {
        case AE_NT_VX_AGGR_FN:
        case AE_NT_VX_COUNTSTAR:
        case AE_NT_VX_VALUE_SUBQUERY:
        case AE_NT_RX_SUBQUERY:
        case AE_NT_VX_CUSTOM_AGGR_FN:
            return true;
        default:
            break;
        }
    }
    return false;
}

void AESemantics::RejectDynParamsInList(PSParseNode* in_list, const talvo_wstring& in_clauseName)
{
    TALVO_ASSERT(in_list);
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        PSParseNode* child = in_list->GetChild(i);
        // The parser makes a parameter marker a parameter node, never an identifier "?".
        if ((nullptr != child) && (nullptr != AEUtils::FindNextParseNodeOfType(child, PS_DT_PARAMETER, talvo_wstring(""))))
        {
            Raise(SE_ERR_DYN_PARAM_NOT_ALLOWED, {in_clauseName});
        }
    }
}

void AESemantics::RejectLongVarBinInValExpr(AEValueExpr* in_expr)
{
    TALVO_ASSERT(in_expr);
    const Support::SqlTypeMetadata* metadata = in_expr->GetMetadata();
    // A value without metadata passes, and so do the shorter binary types; the test is for the
    // long one alone.
    if ((nullptr != metadata) && (SQL_LONGVARBINARY == metadata->GetSqlType()))
    {
        Raise(SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY);
    }
}

void AESemantics::RejectSQWithMultiExprs(AENode* in_sqNode)
{
    TALVO_ASSERT(in_sqNode);
    const AENodeType type = in_sqNode->GetNodeType();
    if ((AE_NT_RX_SUBQUERY != type) && (AE_NT_VX_VALUE_SUBQUERY != type))
    {
        SE_THROW_INVALID_ARG();
    }
    // Child 0 is the query beneath the subquery node. A wrong node kind is the caller's error, so
    // the test above raises no SQL error.
    if (1 != in_sqNode->GetChild(0)->GetAsRelationalExpr()->GetColumnCount())
    {
        Raise(SE_ERR_MULTI_EXPR_IN_SUB_QUERY);
    }
}

void AESemantics::ValidatePredicateOperands(talvo_int16 in_leftType, talvo_int16 in_rightType,
                                            PSNonTerminalType in_predicate)
{
    Support::SqlDataTypeUtilities* types = Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // LIKE is tested first, so LIKE on a binary operand is reported as needing text, not as a
    // binary comparison.
    if ((PS_NT_LIKE == in_predicate) && !(types->IsAnyCharacterType(in_leftType) && types->IsAnyCharacterType(in_rightType)))
    {
        Raise(SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE);
    }
    if (types->IsBinaryType(in_leftType) || types->IsBinaryType(in_rightType))
    {
        Raise(SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED);
    }
}

void AESemantics::ValidateSetOpSelLists(DSIExtSupportedConversions& in_conversions, AERelationalExpr& in_left,
                                        AERelationalExpr& in_right, const talvo_wstring& in_setOpName)
{
    const talvo_uint16 count = in_left.GetColumnCount();
    // Equal counts let the loop below index both sides by the left side's count.
    if (count != in_right.GetColumnCount())
    {
        Raise(SE_ERR_INVALID_NUM_COLUMNS_SET, {in_setOpName});
    }
    Support::SqlDataTypeUtilities* types = Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        const talvo_int16 leftType = in_left.GetColumn(i)->GetMetadata()->GetSqlType();
        const talvo_int16 rightType = in_right.GetColumn(i)->GetMetadata()->GetSqlType();
        if (!in_conversions.IsSupportedConversion(leftType, rightType))
        {
            Raise(SE_ERR_INCOMP_COL_TYPE_FOR_SET,
                  {in_setOpName, types->GetStringForSqlType(leftType), types->GetStringForSqlType(rightType)});
        }
    }
}

void AESemantics::CanDynParamInferType(const AEAggregate* in_aggregate)
{
    if ((nullptr == in_aggregate) || (AE_NT_RX_AGGREGATE != in_aggregate->GetNodeType()))
    {
        return;
    }
    const AEValueList* entries = in_aggregate->GetAggregationList();
    for (size_t i = 0; i < entries->GetChildCount(); ++i)
    {
        // Looks at the entries themselves, not beneath them: a bare marker is refused, a marker
        // inside an addition is not.
        if (AE_NT_VX_PARAMETER == entries->GetChild(i)->GetNodeType())
        {
            Raise(SE_ERR_DYN_PARAM_NOT_ALLOWED, {talvo_wstring(L"GROUP BY")});
        }
    }
}

void AESemantics::ValidateSortNode(AESort* in_sort)
{
    if (nullptr == in_sort)
    {
        SE_THROW_INVALID_ARG();
    }
    if (nullptr == in_sort->GetOperand())
    {
        AE_THROW_INVALID_AET();
    }
    const talvo_uint16 columns = in_sort->GetOperand()->GetColumnCount();
    for (const SESortSpec& key : in_sort->GetSortSpecs())
    {
        // Keys count columns from 0, unlike the positions in CheckSortKey: with three columns, 0
        // to 2 pass and 3 raises the same out-of-range error.
        if (key.m_column >= columns)
        {
            Raise(SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE);
        }
    }
}
}
}
