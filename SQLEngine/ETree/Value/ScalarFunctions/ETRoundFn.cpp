/*
 * Rounds a number to a given count of decimal places and writes it straight into the request's
 * result buffer. One template serves the numeric value types, with the branch picked at compile
 * time: integers and floating-point values go to shared helpers in ROUND mode, while exact
 * numerics are rounded here against the result's metadata.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRoundFn.h"

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDecimalPlaces.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include <algorithm>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETRoundFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETRoundFn");
}

template <typename T>
bool ETRoundFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    const int places = *this->m_secondTypeData;
    T& result = ETResultValue<T>(io_data);
    if constexpr (std::is_integral<T>::value)
    {
        result = ETIntegerToPlaces(*this->m_firstTypeData, places, ETPlacesMode::ROUND, SE_ROUND_STR());
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        result = static_cast<T>(ETDoubleToPlaces(*this->m_firstTypeData, places, ETPlacesMode::ROUND));
    }
    else
    {
        // Places at or past the result's scale keep the value.
        const Support::SqlTypeMetadata& type = *io_data.GetSqlData()->GetMetadata();
        T value = *this->m_firstTypeData;
        if (places < type.GetScale())
        {
            // The test above keeps places below the scale and the clamp bounds it from below, so
            // the cast to short cannot wrap: -40000 becomes -32768.
            value.Round(static_cast<short>(std::max(places, -32768)));
            // Puts the result's scale back after rounding: with scale 3, 12.345 at 1 place becomes
            // 12.3 and is stored as 12.300.
            value.SetScale(type.GetScale());
            const talvo_uint32 argumentPrecision = this->m_firstTypeData->GetPrecision();
            if ((SQL_DECIMAL != type.GetSqlType()) && (static_cast<talvo_uint32>(type.GetPrecision()) < argumentPrecision))
            {
                TALVO_THROW(SESqlErrorException(
                    SESqlError(SE_ERR_ARITHMETIC_OVERFLOW_ERROR),
                    {Support::NumberConverter::ConvertInt16ToWString(type.GetPrecision()),
                     Support::NumberConverter::ConvertInt16ToWString(type.GetScale()),
                     Support::NumberConverter::ConvertUInt32ToWString(argumentPrecision)}));
            }
        }
        result = value;
    }
    return false;
}

#define ET_INSTANTIATE(T) template class ETRoundFn<T>;
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
