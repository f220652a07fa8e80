/*
 * Computes a remainder in one of three ways, chosen at compile time from T: the built-in operator
 * for integers, a floored quotient for floating types, and the type's own operator for exact
 * numbers. Each way validates the divisor before dividing.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETModFn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"
#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETModFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETModFn");
}

template <typename T>
bool ETModFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    const T& dividend = *this->m_firstTypeData;
    const T& divisor = *this->m_secondTypeData;
    T& result = ETResultValue<T>(io_data);
    if constexpr (std::is_integral<T>::value)
    {
        // Must precede the % below, since an integer division by zero is undefined behaviour.
        // Rounding a large 64-bit divisor to double cannot turn a nonzero value into zero.
        SEScalarFnArgChecks::ValidateModArgs(static_cast<double>(divisor));
        // Dividing the smallest value by -1 traps; every remainder by -1 is 0.
        if constexpr (std::is_signed<T>::value)
        {
            if (-1 == divisor)
            {
                result = 0;
                return false;
            }
        }
        result = static_cast<T>(dividend % divisor);
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        SEScalarFnArgChecks::ValidateModArgs(static_cast<double>(divisor));
        // Flooring the quotient gives the divisor's sign: for -7 and 3 the floor is -3, so the
        // result is -7 + 9 = 2, where the integer branch gives -1.
        result = dividend - std::floor(dividend / divisor) * divisor;
    }
    else
    {
        SEScalarFnArgChecks::ValidateModArgs(divisor);
        result = dividend % divisor;
    }
    return false;
}

#define ET_INSTANTIATE(T) template class ETModFn<T>;
// The template bodies live in this source file, so a type left out of the list fails to link.
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
