#pragma once
// ROUND and TRUNCATE to a number of decimal places of the binary numeric types. Negative places
// work left of the decimal point.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    enum class ETPlacesMode
    {
        ROUND,    // halves toward positive infinity
        TRUNCATE  // toward zero
    };

    /// Exact in the integer's own range: places of 0 or more leave the value; a result outside T
    /// raises SE_ERR_SCALAR_FN_RANGE_ERROR with in_functionName.
    template <typename T>
    T ETIntegerToPlaces(T in_value, int in_places, ETPlacesMode in_mode, const Support::talvo_wstring& in_functionName);

    /// Computed in double. A value with no digits at those places comes back unchanged, and one
    /// that lies wholly right of them becomes 0; NaN and infinities stay.
    double ETDoubleToPlaces(double in_value, int in_places, ETPlacesMode in_mode);
}
}
