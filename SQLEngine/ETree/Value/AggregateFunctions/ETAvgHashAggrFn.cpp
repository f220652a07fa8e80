/*
 * Turns a running total and a count into an average, for hashed groups and for DISTINCT. Both
 * paths gather the two numbers through ETSumTraits and leave the division to ETWriteAverage when
 * the result is read, so partial groups can be merged exactly as counts and totals. An empty group
 * never reaches the division: Retrieve and CalculateValue return true for it instead. The
 * templates are defined here, so the instantiations at the end decide which argument types exist.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAvgHashAggrFn.h"

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrInstances.h"

namespace Talvo
{
namespace SQLEngine
{
// in_precision matters only to the interval branch and in_resultScale only to the exact one; the
// other branches ignore them.
template <typename ArgT>
void ETWriteAverage(const typename ETSumTraits<ArgT>::Total& in_total, talvo_uint64 in_count, talvo_int16 in_precision,
                    talvo_int16 in_resultScale, Support::DataRequest& io_request)
{
    void* buffer = io_request.GetSqlData()->GetBuffer();
    // The branch fixes the C++ type stored through the untyped buffer, so the request's data must
    // have been set up for that type. Integers are converted before dividing to keep the fraction:
    // 3 and 4 total 7, and 7 / 2 gives 3.5.
    if constexpr (std::is_integral<ArgT>::value)
    {
        *static_cast<double*>(buffer) = ETWideToDouble(in_total) / static_cast<double>(in_count);
    }
    else if constexpr (std::is_floating_point<ArgT>::value)
    {
        *static_cast<double*>(buffer) = in_total / static_cast<double>(in_count);
    }
    else if constexpr (ETIsInterval<ArgT>::value)
    {
        // A mean lies between the values, so it fits the class.
        const ETWideInt count = static_cast<ETWideInt>(in_count);
        *static_cast<ArgT*>(buffer) = ETIntervalTotal<ArgT>::FromTotal(in_total.Get() / count, in_precision);
    }
    else
    {
        Support::TDWExactNumericType average = in_total / in_count;
        // Rounding comes last, on the quotient: 1.00 over 8 values is 0.125, stored as 0.13 at
        // scale 2.
        average.Round(in_resultScale);
        *static_cast<Support::TDWExactNumericType*>(buffer) = average;
    }
}

template <typename ArgT>
void ETAvgOps<ArgT>::Zero(State& out_state) const
{
    out_state.m_count = 0;
    Traits::Zero(out_state.m_sum);
}

template <typename ArgT>
void ETAvgOps<ArgT>::Update(State& io_state, const ArgT& in_value, const Support::SqlTypeMetadata& in_argument) const
{
    Traits::Add(io_state.m_sum, in_value, in_argument.GetPrecision());
    ++io_state.m_count;
}

template <typename ArgT>
void ETAvgOps<ArgT>::Merge(State& out_state, const State& in_left, const State& in_right) const
{
    // Totals and counts are added, never averages: {count 2, sum 10} and {count 1, sum 2} give {3,
    // 12}, so 4, whereas averaging 5 and 2 would give 3.5.
    Traits::Merge(out_state.m_sum, in_left.m_sum, in_right.m_sum);
    out_state.m_count = in_left.m_count + in_right.m_count;
}

template <typename ArgT>
bool ETAvgOps<ArgT>::Retrieve(const State& in_state, Support::DataRequest& io_request,
                              const Support::SqlTypeMetadata& in_argument) const
{
    // True makes the manager set the result to NULL; the buffer stays unwritten and a division by
    // 0 is avoided.
    if (0 == in_state.m_count)
    {
        return true;
    }
    ETWriteAverage<ArgT>(in_state.m_sum, in_state.m_count, in_argument.GetPrecision(),
                         io_request.GetSqlData()->GetMetadata()->GetScale(), io_request);
    return false;
}

template <typename ResultT, typename ArgT>
ETAvgDistinctAggrFn<ResultT, ArgT>::ETAvgDistinctAggrFn(Support::SharedPtr<ETValueExpr> in_operand,
                                                        const Support::SqlTypeMetadata& in_metadata,
                                                        talvo_int16 in_resultScale,
                                                        const std::atomic<bool>& in_cancelFlag,
                                                        DSIExtExecutorContext& in_context) :
    ETDistinctAggregateFn<Cache, ArgT>(std::move(in_operand), in_metadata, SE_FUNCT_AVG, in_cancelFlag, in_context),
    m_resultScale(in_resultScale)
{
}

template <typename ResultT, typename ArgT>
Support::talvo_wstring ETAvgDistinctAggrFn<ResultT, ArgT>::GetLogString() const
{
    return Support::talvo_wstring(L"ETAvgDistinctAggrFn");
}

// Builds the same count and total as ETAvgOps, but from the distinct values the base class steps
// through. Both fields are cleared first because the loop only adds to them.
template <typename ResultT, typename ArgT>
bool ETAvgDistinctAggrFn<ResultT, ArgT>::CalculateValue(Cache& io_result)
{
    io_result.m_count = 0;
    ETSumTraits<ArgT>::Zero(io_result.m_sum);
    while (this->MoveToNextDistinctValue())
    {
        ArgT value = ETAggrValue<ArgT>::Make();
        this->GetDistinctValue(value);
        ETSumTraits<ArgT>::Add(io_result.m_sum, value, this->m_metadata.GetPrecision());
        ++io_result.m_count;
    }
    return 0 == io_result.m_count;
}

template <typename ResultT, typename ArgT>
void ETAvgDistinctAggrFn<ResultT, ArgT>::WriteResult(const Cache& in_result, Support::DataRequest& io_request)
{
    ETWriteAverage<ArgT>(in_result.m_sum, in_result.m_count, this->m_metadata.GetPrecision(), m_resultScale, io_request);
}

// The header only declares these members, so a new argument type must be listed here to link. List
// each argument type once, since it also instantiates ETAvgOps for that type.
#define ET_AVG_INSTANCE(result, arg) \
    template struct ETAvgOps<arg>;   \
    template class ETAvgDistinctAggrFn<result, arg>;
ET_AGGR_DOUBLE_ARGUMENTS(ET_AVG_INSTANCE)
ET_AVG_INSTANCE(Support::TDWExactNumericType, Support::TDWExactNumericType)
ET_AGGR_INTERVAL_CLASSES(ET_AVG_INSTANCE)
#undef ET_AVG_INSTANCE
}
}
