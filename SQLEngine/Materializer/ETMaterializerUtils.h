#pragma once
// What the materializers share: the one rule by which a value or a column needs a conversion
// node, and the insertion of those nodes.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
    class IColumns;
    class IConnection;
}

namespace SQLEngine
{
    class AEBooleanExpr;
    class AENode;
    class AEProject;
    class AEQueryScope;
    class AERelationalExpr;
    class AESetOperation;
    class AESubQuery;
    class AEValueExpr;
    class AEValueList;
    class ETBooleanExpr;
    class ETMaterializer;
    class ETPushDownContainer;
    class ETRelationalExpr;
    class ETValueExpr;
    class ETValueList;
    class IPushDownContainer;
    class IPushDownFilter;
    class IPushDownSort;

    class ETMaterializerUtils
    {
    public:
        /// Refuses EXCEPT or INTERSECT, which the engine does not run, as not supported (HYC00)
        /// naming the operation, with ALL where it has it.
        [[noreturn]] static void RefuseSetOperation(const char* in_operation,
                                                    const AESetOperation& in_node);

        /// Whether the two types are the same for execution; the class of in_first decides what is
        /// compared, the length of character and binary types only with in_compareLength.
        static bool IsMetadataEqual(const Support::SqlTypeMetadata& in_first, const Support::SqlTypeMetadata& in_second,
                                    bool in_compareLength);

        /// Replaces io_expr by a conversion to in_target unless in_aeExpr's type is the same.
        static void AddConversionNode(AEValueExpr* in_aeExpr, const Support::SqlTypeMetadata& in_target,
                                      Support::SharedPtr<ETValueExpr>& io_expr, Support::IWarningListener* in_listener,
                                      bool in_compareLength, DSI::IConnection* in_connection);

        /// For a one-column relation whose reader expects in_expected.
        static void AddConversionNode(const Support::SqlTypeMetadata& in_expected, AERelationalExpr* in_aeRelation,
                                      Support::AutoPtr<ETRelationalExpr>& io_relation,
                                      Support::IWarningListener* in_listener, DSI::IConnection* in_connection);

        /// For a relation of any width: one expected type per column.
        static void AddConversionNode(const std::vector<const Support::SqlTypeMetadata*>& in_expectedMetadata,
                                      AERelationalExpr* in_aeRelationalExpr, Support::AutoPtr<ETRelationalExpr>& io_relation,
                                      Support::IWarningListener* in_listener, bool in_compareLength,
                                      DSI::IConnection* in_connection);

        /// Each item of in_list materialized, in order, and converted to its expected type while
        /// one remains. The arguments of a procedure call take the types of the formal parameters
        /// they are passed to: without a return-value placeholder the return value is skipped, and
        /// a placeholder for a procedure that returns nothing takes no type. Owned by the caller.
        static ETValueList* MaterializeConvertedValueList(ETMaterializer* in_materializer, AEValueList* in_list,
                                                          const std::vector<const Support::SqlTypeMetadata*>& in_expected);

        /// One row of a table-value constructor over in_columns: each value materialized and,
        /// unless it is NULL or DEFAULT, converted to its column's type. A row not exactly as wide
        /// as the columns fails an assertion.
        static std::vector<Support::SharedPtr<ETValueExpr>> MaterializeTableConstructorRow(
            ETMaterializer& in_materializer, AEValueList& in_row, DSI::IColumns& in_columns);

        /// in_value itself when it holds no relational node; otherwise a copy of it, kept by the
        /// statement being materialized, for a value that is also materialized elsewhere: no two
        /// builds may share an operator (a table's cursor).
        static AEValueExpr* SeparateBuildOf(ETMaterializer* in_materializer, AEValueExpr* in_value);

        /// ((in_left = v1 OR in_left = v2) OR ...) over the values of in_valueList, each side
        /// converted to in_metadata. in_left is built once and every comparison reads it through
        /// one cache that the predicate clears per evaluation: a value holding a subquery runs once
        /// a row, and no second build shares the first one's operators. An empty list raises
        /// AEInvalidAetException. Owned by the caller.
        static ETBooleanExpr* ChainOrComparisons(ETMaterializer* in_materializer, AENode* in_valueList,
                                                 AEValueExpr* in_left,
                                                 const Support::SqlTypeMetadata& in_metadata,
                                                 const DSI::DSIColumnMetadata& in_columnMetadata);

        /// A validated copy of the predicate, owned by the caller; a statement fails an assertion.
        static Support::AutoPtr<AEBooleanExpr> CloneBooleanExpr(AEBooleanExpr* in_subtree);

        /// Adds to io_offset where the columns of in_relation start in the rows of the join tree
        /// in_node (through selections, left operands first); false when the tree does not hold it.
        static bool GetColumnOffset(AENode* in_node, ETRelationalExpr* in_relation, talvo_uint16& io_offset);

        /// One push-down filter per conjunct under the ANDs of in_filter, left to right.
        static void SplitFilterForPushDown(AEBooleanExpr* in_filter, Support::AutoVector<IPushDownFilter>& out_filters);

        /// Offers every filter of in_outer (may be null) to the operand of a projection; no sort
        /// passes a projection, so io_sortHolder stays empty.
        static void PushDownThroughProject(AEProject* in_project, IPushDownContainer* in_outer,
                                           ETPushDownContainer* in_inner, Support::AutoPtr<IPushDownSort>& io_sortHolder);

        /// Offers the filters of in_outer (may be null) to the operand below a subquery: a filter
        /// that reads the subquery is rewritten in terms of the projection below it (the rewritten
        /// filter goes into io_ownedFilters), any other passes unchanged; below a table, a common
        /// table expression, a union, a native expression or a PIVOT's aggregation none passes.
        /// The sort passes either way. Any other operand raises SEInvalidOperationException.
        static void PushDownThroughSubquery(ETMaterializer* in_materializer, AESubQuery* in_subQueryNode,
                                            IPushDownContainer* in_outer, ETPushDownContainer* in_inner,
                                            Support::AutoVector<IPushDownFilter>& io_ownedFilters);

        /// Points every column of in_subtree (but under in_excluded) that reads a relation of
        /// in_relation's tree at in_target, the join that now supplies it, at its place there.
        static void UpdateColumnReferences(AENode* in_subtree, AENode* in_excluded, AERelationalExpr* in_relation,
                                           ETRelationalExpr* in_target);

        /// Gives every proxy column of in_subtree, resolved in in_queryScope, in_relation as its
        /// relation (which it must not have yet).
        static void UpdateProxyColRefs(AENode* in_subtree, AERelationalExpr* in_relation, AEQueryScope& in_queryScope);

        /// The same with the operator materialized for it.
        static void UpdateProxyColRefs(AENode* in_subtree, ETRelationalExpr& in_relation, AEQueryScope& in_queryScope);
    };
}
}
