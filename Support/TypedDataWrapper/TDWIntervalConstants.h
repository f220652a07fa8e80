#pragma once
// Constants of the seconds-bearing interval values.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
/// The largest fractional seconds precision: a fraction holds at most nanoseconds.
constexpr short TDW_INTERVAL_MAX_FRACTION_PRECISION = 9;

/// Fraction units in one second at each fractional precision 0 to 9.
constexpr talvo_uint32 FRACTIONS_PER_SECOND_PREC[TDW_INTERVAL_MAX_FRACTION_PRECISION + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
}  // namespace Support
}  // namespace Talvo
