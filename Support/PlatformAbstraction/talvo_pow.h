#pragma once
// Integral powers of ten without floating point.

#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTypes.h"

#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// 10^0 to 10^19, every power of ten that fits in 64 unsigned bits.
    constexpr talvo_uint64 POWERS_OF_TEN[20] = {
        1ULL,
        10ULL,
        100ULL,
        1000ULL,
        10000ULL,
        100000ULL,
        1000000ULL,
        10000000ULL,
        100000000ULL,
        1000000000ULL,
        10000000000ULL,
        100000000000ULL,
        1000000000000ULL,
        10000000000000ULL,
        100000000000000ULL,
        1000000000000000ULL,
        10000000000000000ULL,
        100000000000000000ULL,
        1000000000000000000ULL,
        10000000000000000000ULL,
    };

    /// 10 to the power in_exponent; exponents above 19 give 10^19 and a negative exponent fails
    /// the assertion "0 <= in_exponent".
    template <typename T>
    inline talvo_uint64 talvo_pow10(T in_exponent)
    {
        if constexpr (std::is_signed<T>::value)
        {
            TALVO_ASSERT(0 <= in_exponent);
        }
        return (in_exponent > 19) ? POWERS_OF_TEN[19] : POWERS_OF_TEN[in_exponent];
    }
}
}
