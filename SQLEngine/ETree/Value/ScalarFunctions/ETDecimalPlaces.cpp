#include "SQLEngine/ETree/Value/ScalarFunctions/ETDecimalPlaces.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"

#include <cmath>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A double's exponent reaches 10^308; beyond it the scale factor is infinite.
    const int MAX_DOUBLE_PLACES = 308;

    // The largest 64-bit magnitude is below 2 × 10^19: from 10^20 on every value rounds to 0.
    const int MAX_INTEGER_PLACES = 19;

    __int128 FloorDivide(__int128 in_dividend, __int128 in_divisor)
    {
        __int128 quotient = in_dividend / in_divisor;
        if ((0 != in_dividend % in_divisor) && ((in_dividend < 0) != (in_divisor < 0)))
        {
            --quotient;
        }
        return quotient;
    }
}

template <typename T>
T ETIntegerToPlaces(T in_value, int in_places, ETPlacesMode in_mode, const Support::talvo_wstring& in_functionName)
{
    if (in_places >= 0)
    {
        return in_value;
    }
    if (-in_places > MAX_INTEGER_PLACES)
    {
        return 0;
    }
    __int128 unit = 1;
    for (int i = 0; i < -in_places; ++i)
    {
        unit *= 10;
    }
    const __int128 value = in_value;
    const __int128 result = (ETPlacesMode::ROUND == in_mode) ? FloorDivide(2 * value + unit, 2 * unit) * unit
                                                             : (value / unit) * unit;
    if ((result < std::numeric_limits<T>::min()) || (result > std::numeric_limits<T>::max()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_RANGE_ERROR), {in_functionName}));
    }
    return static_cast<T>(result);
}

double ETDoubleToPlaces(double in_value, int in_places, ETPlacesMode in_mode)
{
    if (!std::isfinite(in_value) || (in_places > MAX_DOUBLE_PLACES))
    {
        return in_value;
    }
    if (in_places < -MAX_DOUBLE_PLACES)
    {
        return 0.0;
    }
    const double scale = std::pow(10.0, std::abs(in_places));
    const double scaled = (in_places >= 0) ? in_value * scale : in_value / scale;
    if (!std::isfinite(scaled))
    {
        return in_value;
    }
    const double whole = (ETPlacesMode::ROUND == in_mode) ? std::floor(scaled + 0.5)
                                                          : ((scaled < 0) ? std::ceil(scaled) : std::floor(scaled));
    // Dividing by an exact power of ten rounds once, where multiplying by its inverse would not.
    return (in_places >= 0) ? whole / scale : whole * scale;
}

#define ET_INSTANTIATE(T) \
    template T ETIntegerToPlaces<T>(T, int, ETPlacesMode, const Support::talvo_wstring&);
ET_INTEGER_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
