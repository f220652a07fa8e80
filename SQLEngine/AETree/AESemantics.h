#pragma once
// Checks that refuse meaningful-looking but meaningless SQL while a tree is built: aggregates in
// the wrong clause, ungrouped columns, unsortable ORDER BY keys, dynamic parameters whose type
// cannot be inferred, subqueries of several columns used as values, binary comparisons and
// incompatible set-operation operands. Each failure is an SESqlErrorException; no check changes
// the tree.

#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEAggregate;
    class AEColumn;
    class AENode;
    class AEQueryScope;
    class AERelationalExpr;
    class AESort;
    class AEValueExpr;
    class AEValueList;
    class DSIExtSupportedConversions;
    class PSParseNode;

    class AESemantics
    {
    public:
        /// A dynamic parameter standing as an entry of an aggregation's list raises
        /// SE_ERR_DYN_PARAM_NOT_ALLOWED naming GROUP BY; parameters inside an entry pass.
        static void CanDynParamInferType(const AEAggregate* in_aggregate);

        /// Whether an aggregate may stand in the clause in_scope is building; answers the scope
        /// the aggregate belongs to (null when it reads no column).
        static Support::SharedPtr<AEQueryScope> CheckAggrFnColRefs(AEValueExpr& in_aggregate, AEQueryScope& in_scope);

        /// The one scope that the column references of in_expr resolve to, subqueries aside; a
        /// second scope raises SE_ERR_MULTI_COLS_IN_AGGR_FN with in_throwIfMany, else gives null.
        static Support::SharedPtr<AEQueryScope> FindUniqueQueryScope(AEValueExpr& in_expr, bool in_throwIfMany);

        /// Checks one ORDER BY key against the select list.
        static void CheckSortKey(AEValueList* in_selectList, Support::SharedPtr<AEValueExpr> in_sortKey);

        /// 1 for an aggregate, -1 for an expression over in_scope's grouped columns, 0 for one
        /// that is neither; a mix raises SE_ERR_NON_GROUPING_COL naming the column.
        static talvo_int32 DetermineExprType(AENode& in_node, AEQueryScope& in_scope, AEColumn*& out_column);

        /// Whether the expression holds an aggregate or a subquery.
        static bool FindSetFnsAndSubQueries(AEValueExpr* in_expr);

        /// A dynamic parameter in an entry of the parse list raises SE_ERR_DYN_PARAM_NOT_ALLOWED.
        static void RejectDynParamsInList(PSParseNode* in_list, const Support::talvo_wstring& in_clauseName);

        /// A LONGVARBINARY value raises SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY.
        static void RejectLongVarBinInValExpr(AEValueExpr* in_expr);

        /// A subquery used as a value must return one column.
        static void RejectSQWithMultiExprs(AENode* in_sqNode);

        /// LIKE needs text on both sides; no predicate compares binary values. Pass
        /// PS_NT_NO_PREDICATE for a plain comparison.
        static void ValidatePredicateOperands(talvo_int16 in_leftType, talvo_int16 in_rightType,
                                              PSNonTerminalType in_predicate);

        /// Both operands of a set operation have as many columns, each convertible to the other
        /// side's type.
        static void ValidateSetOpSelLists(DSIExtSupportedConversions& in_conversions, AERelationalExpr& in_left,
                                          AERelationalExpr& in_right, const Support::talvo_wstring& in_setOpName);

        /// Every key of the sort names a column of its operand, else
        /// SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE; a sort without its operand throws
        /// AEInvalidAetException.
        static void ValidateSortNode(AESort* in_sort);
    };

    /// No parse-node type: a comparison checked outside any predicate node.
    constexpr PSNonTerminalType PS_NT_NO_PREDICATE = static_cast<PSNonTerminalType>(177);
}
}
