#pragma once
// SUM, plain and DISTINCT, over integers (summed exactly, read as DOUBLE), REAL and DOUBLE (in
// double arithmetic), exact numerics and intervals (as wide totals, checked against the result's
// leading precision when read). An empty group gives NULL.

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"
#include "SQLEngine/ETree/Value/ETDistinctAggregateFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETFixedStateAggrFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Writes a non-empty total of arguments of type ArgT as the SUM result.
    template <typename ArgT>
    void ETWriteSum(const typename ETSumTraits<ArgT>::Total& in_total, talvo_int16 in_precision,
                    Support::DataRequest& io_request);

    /// The total and whether any value came; an empty group reads NULL.
    template <typename ArgT>
    struct ETSumOps
    {
        typedef ArgT Arg;
        typedef ETSumTraits<ArgT> Traits;

        struct State
        {
            typename Traits::Total m_total;
            bool m_hasValue;
        };

        void Zero(State& out_state) const;
        void Update(State& io_state, const ArgT& in_value, const Support::SqlTypeMetadata& in_argument) const;
        void Merge(State& out_state, const State& in_left, const State& in_right) const;
        bool Retrieve(const State& in_state, Support::DataRequest& io_request,
                      const Support::SqlTypeMetadata& in_argument) const;
    };

    template <typename ResultT, typename ArgT>
    class ETSumHashAggrFn : public ETFixedStateAggrFnT<ETSumOps<ArgT>>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETSumOps<ArgT>>::Manager SumAggrFnStateManager;
        typedef typename ETFixedStateAggrFnT<ETSumOps<ArgT>>::Updater SumAggrFnStateUpdater;

        ETSumHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier) :
            ETFixedStateAggrFnT<ETSumOps<ArgT>>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSumHashAggrFn"); }
    };

    /// The same for the interval classes with seconds, whose totals count fractions of a second
    /// at the argument's precision.
    template <typename ResultT, typename ArgT>
    class ETSumIntervalSecondHashAggrFn : public ETSumHashAggrFn<ResultT, ArgT>
    {
    public:
        ETSumIntervalSecondHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                                      SESetQuantifier in_setQuantifier) :
            ETSumHashAggrFn<ResultT, ArgT>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(L"ETSumIntervalSecondHashAggrFn");
        }
    };

    template <typename ResultT, typename ArgT>
    class ETSumDistinctAggrFn : public ETDistinctAggregateFn<typename ETSumTraits<ArgT>::Total, ArgT>
    {
    public:
        typedef typename ETSumTraits<ArgT>::Total Total;

        ETSumDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                            const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context);

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool CalculateValue(Total& io_result) override;

        void WriteResult(const Total& in_result, Support::DataRequest& io_request) override;
    };

    template <typename ResultT, typename ArgT>
    class ETSumDistinctIntervalSecondAggrFn : public ETSumDistinctAggrFn<ResultT, ArgT>
    {
    public:
        ETSumDistinctIntervalSecondAggrFn(Support::SharedPtr<ETValueExpr> in_operand,
                                          const Support::SqlTypeMetadata& in_metadata,
                                          const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context) :
            ETSumDistinctAggrFn<ResultT, ArgT>(std::move(in_operand), in_metadata, in_cancelFlag, in_context)
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(L"ETSumDistinctIntervalSecondAggrFn");
        }
    };
}
}
