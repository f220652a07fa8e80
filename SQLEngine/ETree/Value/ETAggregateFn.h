#pragma once
// The value node of an aggregate that the sort-based aggregation evaluates over its own store:
// the DISTINCT forms. Update takes in the current row; RetrieveData gives the group's result.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Value/ETUnaryValueExpr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETAggregateFn : public ETUnaryValueExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_AGGREGATE_FN; }

        /// Closes the argument, then resets the node.
        void Close() override;

        void Update() override {}

        SESetQuantifier GetQuantifierType() const { return m_setQuantifier; }

        SEAggrFunctionID GetAggregationType() const { return m_aggrFnID; }

    protected:
        /// Keeps a copy of the metadata, so that the tree it came from may go first.
        ETAggregateFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                      SEAggrFunctionID in_aggrFnID, SESetQuantifier in_setQuantifier);

        Support::AutoPtr<Support::SqlTypeMetadata> m_ownMetadata;
        const Support::SqlTypeMetadata& m_metadata;
        Support::DataRequest m_request;
        SEAggrFunctionID m_aggrFnID;
        SESetQuantifier m_setQuantifier;
    };
}
}
