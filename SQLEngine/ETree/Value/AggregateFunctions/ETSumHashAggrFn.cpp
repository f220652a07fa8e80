/*
 * Computes SUM in two ways that share ETSumTraits for the arithmetic and ETWriteSum for the
 * output. ETSumOps keeps a total and a flag per state, going from Zero through Update and Merge to
 * Retrieve. ETSumDistinctAggrFn instead pulls distinct values in a loop within CalculateValue and
 * writes through WriteResult. In both, a separate flag tells an empty group from values that add
 * up to zero.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETSumHashAggrFn.h"

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrInstances.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename ArgT>
void ETWriteSum(const typename ETSumTraits<ArgT>::Total& in_total, talvo_int16 in_precision,
                Support::DataRequest& io_request)
{
    void* buffer = io_request.GetSqlData()->GetBuffer();
    // The branch is chosen at compile time by argument type, and it fixes what type the result
    // buffer must hold: a double for integers, otherwise the total's own type, with intervals left
    // to ETIntervalTotal.
    if constexpr (std::is_integral<ArgT>::value)
    {
        *static_cast<double*>(buffer) = ETWideToDouble(in_total);
    }
    else if constexpr (ETIsInterval<ArgT>::value)
    {
        // The precision must be the one given to Traits::Add, because totals of intervals with
        // seconds count fractions at that precision.
        ETIntervalTotal<ArgT>::WriteSum(in_total.Get(), in_precision, io_request);
    }
    else
    {
        *static_cast<typename ETSumTraits<ArgT>::Total*>(buffer) = in_total;
    }
}

template <typename ArgT>
void ETSumOps<ArgT>::Zero(State& out_state) const
{
    Traits::Zero(out_state.m_total);
    out_state.m_hasValue = false;
}

template <typename ArgT>
void ETSumOps<ArgT>::Update(State& io_state, const ArgT& in_value, const Support::SqlTypeMetadata& in_argument) const
{
    Traits::Add(io_state.m_total, in_value, in_argument.GetPrecision());
    // Set even when the value is 0, so a group holding just 0 reads as 0 and not NULL.
    io_state.m_hasValue = true;
}

template <typename ArgT>
void ETSumOps<ArgT>::Merge(State& out_state, const State& in_left, const State& in_right) const
{
    Traits::Merge(out_state.m_total, in_left.m_total, in_right.m_total);
    // One non-empty side is enough: merging an empty state with a total of 5 gives 5, not NULL.
    out_state.m_hasValue = in_left.m_hasValue || in_right.m_hasValue;
}

template <typename ArgT>
bool ETSumOps<ArgT>::Retrieve(const State& in_state, Support::DataRequest& io_request,
                              const Support::SqlTypeMetadata& in_argument) const
{
    if (!in_state.m_hasValue)
    {
        return true;
    }
    ETWriteSum<ArgT>(in_state.m_total, in_argument.GetPrecision(), io_request);
    return false;
}

template <typename ResultT, typename ArgT>
ETSumDistinctAggrFn<ResultT, ArgT>::ETSumDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand,
                                                        const Support::SqlTypeMetadata& in_metadata,
                                                        const std::atomic<bool>& in_cancelFlag,
                                                        DSIExtExecutorContext& in_context) :
    ETDistinctAggregateFn<Total, ArgT>(std::move(in_operand), in_metadata, SE_FUNCT_SUM, in_cancelFlag, in_context)
{
}

template <typename ResultT, typename ArgT>
Support::talvo_wstring ETSumDistinctAggrFn<ResultT, ArgT>::GetLogString() const
{
    return Support::talvo_wstring(L"ETSumDistinctAggrFn");
}

template <typename ResultT, typename ArgT>
bool ETSumDistinctAggrFn<ResultT, ArgT>::CalculateValue(Total& io_result)
{
    // The total starts from zero here, so whatever io_result held before does not enter the sum.
    ETSumTraits<ArgT>::Zero(io_result);
    bool hasValue = false;
    while (this->MoveToNextDistinctValue())
    {
        ArgT value = ETAggrValue<ArgT>::Make();
        this->GetDistinctValue(value);
        ETSumTraits<ArgT>::Add(io_result, value, this->m_metadata.GetPrecision());
        hasValue = true;
    }
    // The return value means "is NULL", hence the negation. Distinct values 2 and 3 leave a total
    // of 5 and return false; no values return true.
    return !hasValue;
}

template <typename ResultT, typename ArgT>
void ETSumDistinctAggrFn<ResultT, ArgT>::WriteResult(const Total& in_result, Support::DataRequest& io_request)
{
    ETWriteSum<ArgT>(in_result, this->m_metadata.GetPrecision(), io_request);
}

#define ET_SUM_INSTANCE(result, arg) \
    template struct ETSumOps<arg>;   \
    template class ETSumDistinctAggrFn<result, arg>;
ET_AGGR_DOUBLE_ARGUMENTS(ET_SUM_INSTANCE)
ET_SUM_INSTANCE(Support::TDWExactNumericType, Support::TDWExactNumericType)
ET_AGGR_INTERVAL_CLASSES(ET_SUM_INSTANCE)
#undef ET_SUM_INSTANCE
}
}
