/*
 * Raises a double to a power in a fixed order: fetch both arguments, validate them, compute, then
 * test the result for overflow.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPowerFn.h"

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include <cmath>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETPowerFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETPowerFn");
}

template <typename T>
bool ETPowerFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    double& result = ETResultValue<double>(io_data);
    const double base = *this->m_firstTypeData;
    const T exponent = *this->m_secondTypeData;
    // Sees the exponent still as T; it is widened to double only for std::pow.
    SEScalarFnArgChecks::ValidatePowerArgs(base, exponent);
    result = std::pow(base, static_cast<double>(exponent));
    // Overflow shows up as infinity, not as an exception: 10 to the power 400 lands here, while
    // -10 to the power 401 gives negative infinity and passes.
    if (std::numeric_limits<double>::infinity() == result)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_RANGE_ERROR), {SE_POWER_STR()}));
    }
    return false;
}

template class ETPowerFn<int>;
template class ETPowerFn<double>;
}
}
