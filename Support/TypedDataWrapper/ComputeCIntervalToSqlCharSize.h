#pragma once
// Characters to reserve for the text form of a C interval value.

#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Support
{
    /// Characters of the text form of a C interval of type T with leading precision
    /// in_leadingPrecision and fractional precision in_fractionalPrecision: digits, the separators
    /// between fields, a sign and, where there is a fraction, its digits and the point.
    template <TDWType T>
    constexpr talvo_int64 ComputeCIntervalToSqlCharSize(talvo_int32 in_leadingPrecision, talvo_int16 in_fractionalPrecision)
    {
        static_assert((TDW_C_INTERVAL_DAY <= T) && (T <= TDW_C_INTERVAL_YEAR_TO_MONTH), "a C interval type");
        const talvo_int64 l = in_leadingPrecision;
        const talvo_int64 p = in_fractionalPrecision;
        switch (T)
        {
            case TDW_C_INTERVAL_SECOND: return (0 == p) ? (l + 2) : (l + p + 3);
            case TDW_C_INTERVAL_YEAR_TO_MONTH:
            case TDW_C_INTERVAL_DAY_TO_HOUR:
            case TDW_C_INTERVAL_HOUR_TO_MINUTE: return l + 5;
            case TDW_C_INTERVAL_DAY_TO_MINUTE: return l + 8;
            case TDW_C_INTERVAL_MINUTE_TO_SECOND: return (0 == p) ? (l + 5) : (l + p + 6);
            case TDW_C_INTERVAL_HOUR_TO_SECOND: return (0 == p) ? (l + 8) : (l + p + 9);
            case TDW_C_INTERVAL_DAY_TO_SECOND: return (0 == p) ? (l + 11) : (l + p + 12);
            default: return l + 2; // YEAR, MONTH, DAY, HOUR, MINUTE
        }
    }
}
}
