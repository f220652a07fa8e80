#pragma once
// GROUP BY and aggregates: the choice between hashed and sort-based aggregation, and the input
// each reads. The aggregation list is rewritten to read a projection of the grouping expressions
// and aggregate arguments placed under the aggregation, sorted and grouped by a DISTINCT for the
// sort-based operator. UNPIVOT becomes its operator with its group definitions.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEAggregate;
    class AEProxyColumn;
    class AEQueryScope;
    class AERelationalExpr;
    class AEUnpivot;
    class AEUnpivotGroupDefinition;
    class AEUnpivotGroupDefinitionList;
    class AEValueExpr;
    class AEValueList;
    class ETAggregation;
    class ETDistinctMove;
    class ETMaterializer;
    class ETRelationalExpr;
    class ETUnpivotGroupDefinition;
    class ETUnpivotGroupDefinitionList;
    class IPushDownContainer;

    /// A new projection list of the grouping expressions and aggregate arguments of
    /// io_aggregationList, in its order, which then reads them through proxy columns.
    Support::AutoPtr<AEValueList> CreateProjListFromAggrList(AEValueList& io_aggregationList, AEQueryScope& in_groupScope);

    /// Appends in_valueExpr to io_projectionList and answers a proxy column for it.
    Support::SharedPtr<AEProxyColumn> CreateProxyExpr(AEValueList& io_projectionList,
                                                      Support::SharedPtr<AEValueExpr> in_valueExpr,
                                                      AEQueryScope& in_scope);

    /// No grouping column of the aggregation's operand has a long type.
    bool NoLOBInGroupingList(AEAggregate& in_node);

    class ETAggregateMaterializer
    {
    public:
        /// Neither is owned; the container may be null.
        ETAggregateMaterializer(ETMaterializer& in_materializer, IPushDownContainer* in_container);

        /// The operator, owned by the caller and recorded on the node, which is rewritten.
        ETRelationalExpr* Materialize(AEAggregate& in_node);

        /// Some aggregate function of the list is over DISTINCT values.
        bool HasDistinctAggregation(AEAggregate& in_node);

        /// Every grouping key has a type the data engine hashes and a sort key that can be
        /// turned back into its value.
        bool GroupKeysAllowHashAggregation(AEAggregate& in_node);

        Support::AutoPtr<ETAggregation> CreateETHashAggregation(AEAggregate& in_node);

        Support::AutoPtr<ETAggregation> CreateETAggregation(AEAggregate& in_node);

        /// The DISTINCT over the sorted projection that feeds the sort-based operator.
        Support::AutoPtr<ETDistinctMove> MaterializeAggrInput(AEAggregate& in_node);

        Support::AutoPtr<ETRelationalExpr> DoMaterialize(AERelationalExpr& in_operand);

    private:
        // Puts the projection of the grouping expressions and aggregate arguments under the node.
        void ProjectAggregationInput(AEAggregate& in_node);

        ETMaterializer& m_materializer;
        IPushDownContainer* m_container;
    };

    class ETUnpivotMaterializer
    {
    public:
        explicit ETUnpivotMaterializer(ETMaterializer& in_materializer);

        /// The operator, owned by the caller and recorded on the node.
        ETRelationalExpr* Materialize(AEUnpivot* in_node);

        Support::AutoPtr<ETUnpivotGroupDefinitionList> MaterializeUnpivotGroupDefinitionList(
            AEUnpivotGroupDefinitionList* in_list);

        Support::SharedPtr<ETUnpivotGroupDefinition> MaterializeUnpivotGroupDefinition(AEUnpivotGroupDefinition* in_node);

        /// The column numbers of an IN item's columns, in order; each must be a column (assertion).
        static std::vector<talvo_uint16> OperandColumnsOf(const AEValueList& in_columns);

        /// Their names, in the same order.
        static std::vector<Support::talvo_wstring> ColumnNamesOf(const AEValueList& in_columns);

    private:
        ETMaterializer& m_materializer;
    };
}
}
