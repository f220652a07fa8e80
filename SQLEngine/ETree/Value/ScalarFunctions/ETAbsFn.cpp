#include "SQLEngine/ETree/Value/ScalarFunctions/ETAbsFn.h"

#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETAbsFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETAbsFn");
}

template <typename T>
bool ETAbsFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    const T& value = *this->m_typeData;
    T& result = ETResultValue<T>(io_data);
    if constexpr (std::is_unsigned<T>::value)
    {
        result = value;
    }
    else if constexpr (std::is_integral<T>::value)
    {
        ETNegateFunctorT<T>::CheckIfMin(value);
        result = static_cast<T>((value < 0) ? -value : value);
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        // -0.0 and NaN come back as they are.
        result = (value < 0) ? -value : value;
    }
    else
    {
        result = (value < 0) ? value * -1 : value;
    }
    return false;
}

#define ET_INSTANTIATE(T) template class ETAbsFn<T>;
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
