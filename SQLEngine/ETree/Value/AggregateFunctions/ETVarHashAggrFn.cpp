/*
 * Computes variance and standard deviation for sample and population, in double or in exact
 * numerics. ETVarTraits holds the arithmetic of each regime, and both callers use it in the same
 * order: Zero, then Add per value, then Compute, then Root if a deviation is wanted. ETVarOps
 * drives it over stored states, which can also be merged, while ETVarDistinctAggrFnT runs it over
 * distinct values with a local state. Compute returning true means NULL, and Root must then be
 * skipped because no variance was set.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETVarHashAggrFn.h"

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrInstances.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    /// n - 1, or n for a population; 0 means the result is NULL.
    talvo_uint64 Divisor(talvo_uint64 in_count, bool in_isPopulation)
    {
        // The test for 0 keeps the unsigned subtraction from wrapping on an empty group. One value
        // gives 0 for a sample, so NULL, but 1 for a population, so a variance of 0.
        return ((0 != in_count) && !in_isPopulation) ? in_count - 1 : in_count;
    }
}

template <typename ArgT, bool IS_EXACT>
void ETVarTraits<ArgT, IS_EXACT>::Add(State& io_state, const ArgT& in_value)
{
    const double x = static_cast<double>(in_value);
    ++io_state.m_count;
    // Welford's method: delta is taken against the old mean, while the factor (x - m_mean) below
    // uses the new one, so the order of these statements matters. The count is raised first
    // because the mean divides by it. For 2, 4, 9 the mean goes 2, 3, 5 and the squared deviations
    // 0, 2, 26.
    const double delta = x - io_state.m_mean;
    io_state.m_mean = delta / static_cast<double>(io_state.m_count) + io_state.m_mean;
    io_state.m_sumOfSquaredDeviations = (x - io_state.m_mean) * delta + io_state.m_sumOfSquaredDeviations;
}

template <typename ArgT, bool IS_EXACT>
void ETVarTraits<ArgT, IS_EXACT>::Merge(State& out_state, const State& in_left, const State& in_right)
{
    const talvo_uint64 leftCount = in_left.m_count;
    const talvo_uint64 rightCount = in_right.m_count;
    // With both sides empty the division by n below would be 0 / 0 and leave NaN in the state. One
    // empty side needs no special case, as its zero count removes its mean and the cross term.
    if ((0 == leftCount) && (0 == rightCount))
    {
        Zero(out_state);
        return;
    }
    const talvo_uint64 count = leftCount + rightCount;
    const double n = static_cast<double>(count);
    const double nL = static_cast<double>(leftCount);
    const double nR = static_cast<double>(rightCount);
    const double mean = (in_right.m_mean * nR + in_left.m_mean * nL) / n;
    const double d = in_left.m_mean - in_right.m_mean;
    // The first term adds the spread between the two means. Merging {2, 4} (mean 3, squares 2)
    // with {9} (mean 9, squares 0) gives d = -6 and 36 * 2 * 1 / 3 + 2 = 26, the same as adding
    // the three values in turn.
    const double squares =
        d * d * nL * nR / n + (in_left.m_sumOfSquaredDeviations + in_right.m_sumOfSquaredDeviations);
    out_state = State{count, mean, squares};
}

template <typename ArgT, bool IS_EXACT>
bool ETVarTraits<ArgT, IS_EXACT>::Compute(const State& in_state, bool in_isPopulation, talvo_int16, Result& out_result)
{
    const talvo_uint64 divisor = Divisor(in_state.m_count, in_isPopulation);
    if (0 == divisor)
    {
        return true;
    }
    out_result = in_state.m_sumOfSquaredDeviations / static_cast<double>(divisor);
    return false;
}

template <typename ArgT, bool IS_EXACT>
void ETVarTraits<ArgT, IS_EXACT>::Root(Result& io_value, talvo_int16)
{
    io_value = std::sqrt(io_value);
}

template <typename ArgT>
void ETVarTraits<ArgT, true>::Zero(State& out_state)
{
    out_state.m_sum = Support::TDWExactNumericType();
    out_state.m_sumOfSquares = Support::TDWExactNumericType();
    out_state.m_count = 0;
}

template <typename ArgT>
void ETVarTraits<ArgT, true>::Add(State& io_state, const ArgT& in_value)
{
    io_state.m_sum += in_value;
    io_state.m_sumOfSquares += in_value * in_value;
    ++io_state.m_count;
}

template <typename ArgT>
void ETVarTraits<ArgT, true>::Merge(State& out_state, const State& in_left, const State& in_right)
{
    // The sums are built in locals before out_state is written, so out_state may be the same
    // object as either input.
    const Support::TDWExactNumericType sum = in_left.m_sum + in_right.m_sum;
    const Support::TDWExactNumericType squares = in_left.m_sumOfSquares + in_right.m_sumOfSquares;
    const talvo_uint64 count = in_left.m_count + in_right.m_count;
    out_state.m_sum = sum;
    out_state.m_sumOfSquares = squares;
    out_state.m_count = count;
}

template <typename ArgT>
bool ETVarTraits<ArgT, true>::Compute(const State& in_state, bool in_isPopulation, talvo_int16 in_scale,
                                      Result& out_result)
{
    const talvo_uint64 divisor = Divisor(in_state.m_count, in_isPopulation);
    if (0 == divisor)
    {
        return true;
    }
    // Squared deviations are the sum of squares minus sum² / n. For 2, 4, 9 that is 101 - 225 / 3
    // = 26, and a sample divides by 2 to give 13. This division uses the full count; only the next
    // one uses the divisor.
    const Support::TDWExactNumericType meanSquares = (in_state.m_sum * in_state.m_sum) / in_state.m_count;
    out_result = (in_state.m_sumOfSquares - meanSquares) / divisor;
    out_result.Round(in_scale);
    return false;
}

template <typename ArgT>
void ETVarTraits<ArgT, true>::Root(Result& io_value, talvo_int16 in_scale)
{
    io_value.SetShortest(std::sqrt(io_value.GetDouble()));
    // Rounding is applied only to shorten. At in_scale 4, a variance of 2 gives 1.4142, while 6.25
    // gives 2.5 and keeps its single decimal.
    if (io_value.GetScale() > in_scale)
    {
        io_value.Round(in_scale);
    }
}

template <typename ArgT>
bool ETVarOps<ArgT>::Retrieve(const State& in_state, Support::DataRequest& io_request,
                              const Support::SqlTypeMetadata&) const
{
    Support::SqlData* value = io_request.GetSqlData();
    const talvo_int16 scale = value->GetMetadata()->GetScale();
    typename Traits::Result& result = *static_cast<typename Traits::Result*>(value->GetBuffer());
    // Computed in a local, so the request's buffer stays unwritten when the result is NULL.
    typename Traits::Result variance;
    if (Traits::Compute(in_state, m_isPopulation, scale, variance))
    {
        return true;
    }
    if (m_isStdDev)
    {
        Traits::Root(variance, scale);
    }
    result = variance;
    return false;
}

// The base receives a variance function ID for the deviation forms too; m_isStdDev alone tells
// them apart. The result scale is stored because CalculateValue gets no request to read it from.
template <typename ArgT>
ETVarDistinctAggrFnT<ArgT>::ETVarDistinctAggrFnT(Support::SharedPtr<ETValueExpr> in_operand,
                                                 const Support::SqlTypeMetadata& in_metadata,
                                                 talvo_int16 in_resultScale, const std::atomic<bool>& in_cancelFlag,
                                                 DSIExtExecutorContext& in_context, bool in_isPopulation,
                                                 bool in_isStdDev) :
    ETDistinctAggregateFn<Result, ArgT>(std::move(in_operand), in_metadata,
                                        in_isPopulation ? SE_FUNCT_VAR_POP : SE_FUNCT_VAR, in_cancelFlag, in_context),
    m_resultScale(in_resultScale),
    m_isPopulation(in_isPopulation),
    m_isStdDev(in_isStdDev)
{
}

template <typename ArgT>
Support::talvo_wstring ETVarDistinctAggrFnT<ArgT>::GetLogString() const
{
    const bool isExact = std::is_same<ArgT, Support::TDWExactNumericType>::value;
    std::wstring label = m_isStdDev ? L"ETStdDevDistinct" : L"ETVarDistinct";
    label += isExact ? L"ExactNumAggrFn" : L"AggrFn";
    label += m_isPopulation ? L" - Population" : L" - Sample";
    return Support::talvo_wstring(label.c_str());
}

template <typename ArgT>
bool ETVarDistinctAggrFnT<ArgT>::CalculateValue(Result& io_result)
{
    typename ETVarTraits<ArgT>::State state;
    ETVarTraits<ArgT>::Zero(state);
    while (this->MoveToNextDistinctValue())
    {
        ArgT value = ETAggrValue<ArgT>::Make();
        this->GetDistinctValue(value);
        ETVarTraits<ArgT>::Add(state, value);
    }
    // The double regime ignores the scale; the exact one rounds to it here, so Root below starts
    // from the rounded variance.
    if (ETVarTraits<ArgT>::Compute(state, m_isPopulation, m_resultScale, io_result))
    {
        return true;
    }
    if (m_isStdDev)
    {
        ETVarTraits<ArgT>::Root(io_result, m_resultScale);
    }
    return false;
}

#define ET_VAR_INSTANCE(result, arg) \
    template struct ETVarTraits<arg>; \
    template struct ETVarOps<arg>;    \
    template class ETVarDistinctAggrFnT<arg>;
ET_AGGR_DOUBLE_ARGUMENTS(ET_VAR_INSTANCE)
ET_VAR_INSTANCE(Support::TDWExactNumericType, Support::TDWExactNumericType)
#undef ET_VAR_INSTANCE
}
}
