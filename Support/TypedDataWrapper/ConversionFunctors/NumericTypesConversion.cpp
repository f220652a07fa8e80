#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    const ConversionResult& OutOfRangeBySign(bool in_isPositive)
    {
        return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isPositive ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL);
    }

    const ConversionResult& FractionBySign(bool in_isPositive)
    {
        return ConversionResult::MAKE_FRACTIONAL_TRUNCATION(in_isPositive ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP);
    }

}

    talvo_int32 CountDigits(talvo_uint64 in_value)
    {
        talvo_int32 digits = 1;
        while (in_value >= 10)
        {
            in_value /= 10;
            ++digits;
        }
        return digits;
    }

    bool WriteSingleFieldInterval(talvo_int32 in_code, talvo_uint64 in_magnitude, bool in_isNegative, talvo_uint32 in_fraction,
                                  talvo_int32 in_leadingPrecision, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        SQL_INTERVAL_STRUCT value;
        std::memset(&value, 0, sizeof(value));
        value.interval_sign = in_isNegative ? SQL_TRUE : SQL_FALSE;
        io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
        bool ok = (in_magnitude <= 999999999ULL) && (CountDigits(in_magnitude) <= in_leadingPrecision);
        if (!ok)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
        }
        else
        {
            const SQLUINTEGER field = static_cast<SQLUINTEGER>(in_magnitude);
            value.interval_type = static_cast<SQLINTERVAL>(in_code);
            switch (in_code)
            {
            case SQL_IS_YEAR: value.intval.year_month.year = field; break;
            case SQL_IS_MONTH: value.intval.year_month.month = field; break;
            case SQL_IS_DAY: value.intval.day_second.day = field; break;
            case SQL_IS_HOUR: value.intval.day_second.hour = field; break;
            case SQL_IS_MINUTE: value.intval.day_second.minute = field; break;
            default: value.intval.day_second.second = field; value.intval.day_second.fraction = in_fraction; break;
            }
        }
        if (nullptr != in_target)
        {
            std::memcpy(in_target, &value, sizeof(value));
        }
        return ok;
    }

    void NumericTypesConversion::ConvertToExactNumeric(const TDWExactNumericType* in_value, SQL_NUMERIC_STRUCT* in_target,
                                                       talvo_int16 in_precision, talvo_int16 in_scale, IConversionListener& in_listener)
    {
        SQL_NUMERIC_STRUCT scratch;
        SQL_NUMERIC_STRUCT& target = (nullptr != in_target) ? *in_target : scratch;
        const short scale = static_cast<short>(std::max<int>(-128, std::min<int>(127, in_scale)));
        const short precision = static_cast<short>(std::max<int>(0, std::min<int>(127, in_precision)));
        bool overflow = false;
        bool truncated = false;
        SQL_NUMERIC_STRUCT staged = target;
        in_value->ToSqlNumericStruct(staged, precision, scale, overflow, truncated);
        if (overflow)
        {
            in_listener.Post(OutOfRangeBySign(in_value->IsPositive()));
            return;
        }
        target = staged;
        if (truncated)
        {
            in_listener.Post(FractionBySign(in_value->IsPositive()));
        }
    }

    template <typename T>
    void NumericTypesConversion::ConvertToIntOrApproxNum(const TDWExactNumericType* in_value, void* in_target, talvo_int64& io_targetLength,
                                                         IConversionListener& in_listener)
    {
        io_targetLength = sizeof(T);
        bool outOfRange = false;
        T result;
        if (std::is_same<T, float>::value)
        {
            result = static_cast<T>(in_value->GetSingle(outOfRange));
        }
        else if (std::is_same<T, double>::value)
        {
            result = static_cast<T>(in_value->GetDouble(outOfRange));
        }
        else
        {
            result = GetIntegerPart<T>(*in_value, outOfRange);
        }
        if (outOfRange)
        {
            result = 0;
        }
        if (nullptr != in_target)
        {
            std::memcpy(in_target, &result, sizeof(T));
        }
        if (outOfRange)
        {
            in_listener.Post(OutOfRangeBySign(in_value->IsPositive()));
        }
        else if (std::is_integral<T>::value && in_value->HasFraction())
        {
            in_listener.Post(FractionBySign(in_value->IsPositive()));
        }
    }

    template void NumericTypesConversion::ConvertToIntOrApproxNum<signed char>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<unsigned char>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<short>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<unsigned short>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<int>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<unsigned int>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<long long>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<unsigned long long>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<float>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);
    template void NumericTypesConversion::ConvertToIntOrApproxNum<double>(const TDWExactNumericType*, void*, talvo_int64&, IConversionListener&);

    void NumericTypesConversion::ConvertExactNumToSingleFieldInterval(talvo_int32 in_code, const TDWExactNumericType* in_value, void* in_target,
                                                                      talvo_int64& io_targetLength, talvo_int16 in_fractionPrecision,
                                                                      talvo_int32 in_leadingPrecision, IConversionListener& in_listener)
    {
        bool outOfRange = false;
        const talvo_int64 integer = in_value->GetInt64(outOfRange);
        const bool isNegative = !in_value->IsPositive();
        const talvo_uint64 magnitude = outOfRange ? ~0ULL
            : ((integer < 0) ? (0ULL - static_cast<talvo_uint64>(integer)) : static_cast<talvo_uint64>(integer));
        talvo_uint32 fraction = 0;
        bool fractionCut = false;
        if ((SQL_IS_SECOND == in_code) && (in_value->GetScale() > 0) && !outOfRange)
        {
            TDWExactNumericType positive(*in_value);
            if (!positive.IsPositive())
            {
                -positive;
            }
            bool fractionOverflow = false;
            const unsigned short digits = static_cast<unsigned short>(std::max<int>(0, std::min<int>(9, in_fractionPrecision)));
            fraction = positive.GetFraction(fractionCut, fractionOverflow, digits);
        }
        if (!WriteSingleFieldInterval(in_code, magnitude, isNegative, fraction, in_leadingPrecision, in_target, io_targetLength, in_listener))
        {
            return;
        }
        if (SQL_IS_SECOND == in_code)
        {
            if (fractionCut)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
        else if (in_value->HasFraction())
        {
            in_listener.Post(FractionBySign(!isNegative));
        }
    }
}
}
