#pragma once
// An aggregate that the data store supplies, over one operand: the function object names it,
// gives its quantifier and decides its result type.

#include "SQLEngine/AETree/Value/AEUnaryValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtAggregateFunction;

    class AECustomAggregateFn : public AEUnaryValueExpr
    {
    public:
        /// A null function or operand throws SEInvalidArgumentException.
        AECustomAggregateFn(Support::SharedPtr<DSIExtAggregateFunction> in_function,
                            Support::SharedPtr<AEValueExpr> in_operand);

        ~AECustomAggregateFn() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// The same function object; the operand and the metadata copied.
        AECustomAggregateFn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_CUSTOM_AGGR_FN; }

        /// "AECustomAggregateFn: ", the name, a blank and the function's quantifier.
        Support::talvo_wstring GetLogString() const override;

        using AENode::UpdateMetadata;

        /// Tells the function the operand's current type; when its result type changed, the node
        /// takes a copy of the new one.
        void UpdateMetadata(DSIExtDataEngineContext& in_context) override;

        /// The same name exactly and a function of the same quantifier.
        bool IsEqual(const AENode* in_another) const override;

        /// The node's own result type.
        Support::SqlTypeMetadata* GetMetadata() const override;

        AECustomAggregateFn* GetAsCustomAggregateFn() override { return this; }
        const AECustomAggregateFn* GetAsCustomAggregateFn() const override { return this; }

        const Support::talvo_wstring& GetAggrFnName() const { return m_aggrFnName; }

        /// A new reference to the function.
        Support::SharedPtr<DSIExtAggregateFunction> GetDSICustomAggrFunction() const;

    private:
        AECustomAggregateFn(const AECustomAggregateFn& in_other);

        Support::talvo_wstring m_aggrFnName;
        Support::SharedPtr<DSIExtAggregateFunction> m_customAggrFn;
    };
}
}
