/*
 * Cuts a number at the requested decimal places, with one branch per kind of type chosen at
 * compile time. Integers and floating-point values go through the shared places helpers in
 * truncating mode, while exact numbers are cut by their own Truncate.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTruncateFn.h"

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDecimalPlaces.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETTruncateFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETTruncateFn");
}

template <typename T>
bool ETTruncateFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    const int places = *this->m_secondTypeData;
    T& result = ETResultValue<T>(io_data);
    if constexpr (std::is_integral<T>::value)
    {
        result = ETIntegerToPlaces(*this->m_firstTypeData, places, ETPlacesMode::TRUNCATE, SE_TRUNCATE_STR());
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        result = static_cast<T>(ETDoubleToPlaces(*this->m_firstTypeData, places, ETPlacesMode::TRUNCATE));
    }
    else
    {
        // Places at or past the result's scale keep the value; the scale is not set back.
        T value = *this->m_firstTypeData;
        if (places < io_data.GetSqlData()->GetMetadata()->GetScale())
        {
            value.Truncate(Support::talvo_number_cast<short>(places));
        }
        result = value;
    }
    return false;
}

// The member bodies live in this source file, so each type in use must be instantiated here; one
// left out of the list would fail at link time.
#define ET_INSTANTIATE(T) template class ETTruncateFn<T>;
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
