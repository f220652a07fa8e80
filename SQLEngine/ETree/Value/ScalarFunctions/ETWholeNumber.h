#pragma once
// CEILING and FLOOR of every numeric type: integers are whole already, an exact number comes
// back with scale 0.

#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// The least whole number not below in_value when in_up, else the greatest not above it.
    template <typename T>
    T ETWholeNumber(const T& in_value, bool in_up)
    {
        if constexpr (std::is_integral<T>::value)
        {
            return in_value;
        }
        else if constexpr (std::is_floating_point<T>::value)
        {
            return in_up ? std::ceil(in_value) : std::floor(in_value);
        }
        else
        {
            if (0 == in_value.GetScale())
            {
                return in_value;
            }
            const bool away = in_value.HasFraction() && (in_up == in_value.IsPositive());
            T whole = away ? in_value + (in_up ? 1 : -1) : in_value;
            whole.Truncate(0);
            return whole;
        }
    }
}
}
