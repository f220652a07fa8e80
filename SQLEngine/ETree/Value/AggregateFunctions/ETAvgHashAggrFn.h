#pragma once
// AVG, plain and DISTINCT: the total as SUM keeps it and the count of non-NULL values, divided
// when read. Integer and floating arguments give a double, exact numerics the result's scale
// (half away from zero), intervals their own class (truncated toward zero). An empty group gives
// NULL.

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"
#include "SQLEngine/ETree/Value/ETDistinctAggregateFn.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETFixedStateAggrFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Writes the average of in_count (not 0) arguments of type ArgT that add up to in_total.
    template <typename ArgT>
    void ETWriteAverage(const typename ETSumTraits<ArgT>::Total& in_total, talvo_uint64 in_count,
                        talvo_int16 in_precision, talvo_int16 in_resultScale, Support::DataRequest& io_request);

    /// The count of values and their total; an exact average is rounded to the scale of the
    /// request's type.
    template <typename ArgT>
    struct ETAvgOps
    {
        typedef ArgT Arg;
        typedef ETSumTraits<ArgT> Traits;

        struct State
        {
            talvo_uint64 m_count;
            typename Traits::Total m_sum;
        };

        void Zero(State& out_state) const;
        /// The count grows only after the total took the value.
        void Update(State& io_state, const ArgT& in_value, const Support::SqlTypeMetadata& in_argument) const;
        void Merge(State& out_state, const State& in_left, const State& in_right) const;
        bool Retrieve(const State& in_state, Support::DataRequest& io_request,
                      const Support::SqlTypeMetadata& in_argument) const;
    };

    template <typename ResultT, typename ArgT>
    class ETAvgHashAggrFn : public ETFixedStateAggrFnT<ETAvgOps<ArgT>>
    {
    public:
        typedef typename ETFixedStateAggrFnT<ETAvgOps<ArgT>>::Manager AvgAggrFnStateManager;
        typedef typename ETFixedStateAggrFnT<ETAvgOps<ArgT>>::Updater AvgAggrFnStateUpdater;

        ETAvgHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                        SESetQuantifier in_setQuantifier) :
            ETFixedStateAggrFnT<ETAvgOps<ArgT>>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETAvgHashAggrFn"); }
    };

    template <typename ResultT, typename ArgT>
    class ETAvgIntervalSecondHashAggrFn : public ETAvgHashAggrFn<ResultT, ArgT>
    {
    public:
        ETAvgIntervalSecondHashAggrFn(const Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_functionID,
                                      SESetQuantifier in_setQuantifier) :
            ETAvgHashAggrFn<ResultT, ArgT>(in_metadata, in_functionID, in_setQuantifier)
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(L"ETAvgIntervalSecondHashAggrFn");
        }
    };

    /// The cached result of a DISTINCT average: the distinct values' count and total.
    template <typename TotalT>
    struct ETAvgTotal
    {
        talvo_uint64 m_count;
        TotalT m_sum;
    };

    template <typename ResultT, typename ArgT>
    class ETAvgDistinctAggrFn : public ETDistinctAggregateFn<ETAvgTotal<typename ETSumTraits<ArgT>::Total>, ArgT>
    {
    public:
        typedef ETAvgTotal<typename ETSumTraits<ArgT>::Total> Cache;

        /// in_resultScale is the scale an exact average is rounded to.
        ETAvgDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand, const Support::SqlTypeMetadata& in_metadata,
                            talvo_int16 in_resultScale, const std::atomic<bool>& in_cancelFlag,
                            DSIExtExecutorContext& in_context);

        Support::talvo_wstring GetLogString() const override;

    protected:
        bool CalculateValue(Cache& io_result) override;

        void WriteResult(const Cache& in_result, Support::DataRequest& io_request) override;

    private:
        talvo_int16 m_resultScale;
    };

    template <typename ResultT, typename ArgT>
    class ETAvgDistinctIntervalSecondAggrFn : public ETAvgDistinctAggrFn<ResultT, ArgT>
    {
    public:
        ETAvgDistinctIntervalSecondAggrFn(Support::SharedPtr<ETValueExpr> in_operand,
                                          const Support::SqlTypeMetadata& in_metadata,
                                          const std::atomic<bool>& in_cancelFlag, DSIExtExecutorContext& in_context) :
            ETAvgDistinctAggrFn<ResultT, ArgT>(std::move(in_operand), in_metadata, 0, in_cancelFlag, in_context)
        {
        }

        Support::talvo_wstring GetLogString() const override
        {
            return Support::talvo_wstring(L"ETAvgDistinctIntervalSecondAggrFn");
        }
    };
}
}
