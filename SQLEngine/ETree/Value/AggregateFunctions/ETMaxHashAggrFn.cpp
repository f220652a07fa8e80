/*
 * Keeps a running maximum or minimum as raw bytes plus a flag. Update folds one value into a
 * state, Merge joins two states, and Retrieve copies the winning bytes to the result buffer or
 * reports NULL. Keeps makes the comparison for both Update and Merge. A state must pass through
 * Zero first, since Update reads the flag.
 */
#include "SQLEngine/ETree/Value/AggregateFunctions/ETMaxHashAggrFn.h"

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrInstances.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    template <typename T>
    T Load(const unsigned char* in_bytes)
    {
        // The cast relies on the alignas(T) on m_value and on bytes that already hold a T, so
        // callers test m_hasValue first.
        return *reinterpret_cast<const T*>(in_bytes);
    }
}

template <typename T, bool IS_MAX>
bool ETExtremeOps<T, IS_MAX>::Keeps(const T& in_current, const T& in_candidate)
{
    // Only a strictly worse candidate leaves the current value in place. For MAX with current 7,
    // candidate 3 gives 3 < 7 and 7 stays; candidate 7 gives false and is taken.
    return IS_MAX ? ETExtremeLess(in_candidate, in_current) : ETExtremeLess(in_current, in_candidate);
}

template <typename T, bool IS_MAX>
void ETExtremeOps<T, IS_MAX>::Zero(State& out_state) const
{
    std::memset(out_state.m_value, 0, sizeof(out_state.m_value));
    out_state.m_hasValue = false;
}

template <typename T, bool IS_MAX>
void ETExtremeOps<T, IS_MAX>::Update(State& io_state, const T& in_value, const Support::SqlTypeMetadata&) const
{
    if (io_state.m_hasValue && Keeps(Load<T>(io_state.m_value), in_value))
    {
        return;
    }
    std::memcpy(io_state.m_value, &in_value, sizeof(T));
    io_state.m_hasValue = true;
}

template <typename T, bool IS_MAX>
void ETExtremeOps<T, IS_MAX>::Merge(State& out_state, const State& in_left, const State& in_right) const
{
    const bool takeLeft =
        in_left.m_hasValue && (!in_right.m_hasValue || Keeps(Load<T>(in_left.m_value), Load<T>(in_right.m_value)));
    out_state = takeLeft ? in_left : in_right;
}

template <typename T, bool IS_MAX>
bool ETExtremeOps<T, IS_MAX>::Retrieve(const State& in_state, Support::DataRequest& io_request,
                                       const Support::SqlTypeMetadata&) const
{
    if (!in_state.m_hasValue)
    {
        // True means NULL; the result buffer is left unwritten.
        return true;
    }
    std::memcpy(io_request.GetSqlData()->GetBuffer(), in_state.m_value, sizeof(T));
    return false;
}

#define ET_EXTREME_INSTANCE(result, arg)    \
    template struct ETExtremeOps<arg, true>; \
    template struct ETExtremeOps<arg, false>;
// The member templates are defined in this source file, so a type needs an instantiation here to
// link.
ET_AGGR_DOUBLE_ARGUMENTS(ET_EXTREME_INSTANCE)
ET_EXTREME_INSTANCE(Support::TDWExactNumericType, Support::TDWExactNumericType)
ET_EXTREME_INSTANCE(Support::TDWDate, Support::TDWDate)
ET_EXTREME_INSTANCE(Support::TDWTime, Support::TDWTime)
ET_EXTREME_INSTANCE(Support::TDWTimestamp, Support::TDWTimestamp)
ET_AGGR_INTERVAL_CLASSES(ET_EXTREME_INSTANCE)
#undef ET_EXTREME_INSTANCE
}
}
