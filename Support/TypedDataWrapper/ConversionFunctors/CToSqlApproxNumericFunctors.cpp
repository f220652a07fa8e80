#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlApproxNumericFunctors.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/ShortestDecimal.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    /// The text of a parameter value with its length L and the length W of the part that may
    /// not be cut (the whole digits and sign; 0 for an exponent form, whose first characters
    /// may be kept).
    struct ApproxText
    {
        char m_text[40];
        talvo_int64 m_length;
        talvo_int64 m_whole;
        bool m_isSpecial;
    };

    template <typename T>
    ApproxText TextOf(const void* in_source)
    {
        T value;
        std::memcpy(&value, in_source, sizeof(T));
        ApproxText out;
        out.m_isSpecial = std::isnan(value) || std::isinf(value);
        talvo_int64 n = ApproxNumTypesConversion::FormatText(value, sizeof(T) == sizeof(float), out.m_text);
        char* text = out.m_text;
        if (out.m_isSpecial)
        {
            out.m_length = out.m_whole = n;
        }
        else if ('.' == text[n - 1])
        {
            out.m_length = out.m_whole = n - 1;
        }
        else if ((n >= 6) && ('e' == text[n - 5]))
        {
            if ('.' == text[n - 6])
            {
                std::memmove(text + n - 6, text + n - 5, 5);
                --n;
                out.m_length = out.m_whole = n;
            }
            else
            {
                out.m_length = n;
                out.m_whole = 0;
            }
        }
        else
        {
            const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<size_t>(n)));
            out.m_length = n;
            out.m_whole = (nullptr == point) ? n : (point - text);
        }
        return out;
    }

    template <typename T>
    bool IsBelowZero(const void* in_source)
    {
        T value;
        std::memcpy(&value, in_source, sizeof(T));
        return value < 0;
    }

    void PostCut(bool in_isNegative, IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(in_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
    }

    /// The largest magnitude a single-field interval takes, in the source's own precision: a
    /// float cannot hold 999999999 and compares with its nearest value, 1e9.
    template <typename T> constexpr T INTERVAL_FIELD_LIMIT = static_cast<T>(999999999);
}

    template <typename T>
    void ApproxNumTypesConversion::ConvertToChar(const void* in_source, talvo_int64, char* in_target, talvo_int64& io_targetLength,
                                                 IConversionListener& in_listener)
    {
        const ApproxText text = TextOf<T>(in_source);
        const talvo_int64 capacity = io_targetLength;
        io_targetLength = text.m_length;
        if (nullptr == in_target)
        {
            return;
        }
        if (text.m_isSpecial)
        {
            if (static_cast<talvo_uint64>(capacity) < static_cast<talvo_uint64>(text.m_length))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            std::memcpy(in_target, text.m_text, static_cast<size_t>(text.m_length));
            return;
        }
        if (text.m_whole > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if (capacity < text.m_length)
        {
            std::memcpy(in_target, text.m_text, static_cast<size_t>(capacity));
            PostCut(IsBelowZero<T>(in_source), in_listener);
            return;
        }
        std::memcpy(in_target, text.m_text, static_cast<size_t>(text.m_length));
    }

    template <typename T>
    void ApproxNumTypesConversion::ConvertToWChar(const void* in_source, talvo_int64, void* in_target, talvo_int64& io_targetLength,
                                                  EncodingType in_encoding, IConversionListener& in_listener)
    {
        const ApproxText text = TextOf<T>(in_source);
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_targetLength);
        const talvo_int64 width = ConversionBufferFill::UnitWidth(in_encoding);
        io_targetLength = width * text.m_length;
        if (nullptr == in_target)
        {
            return;
        }
        unsigned char* target = static_cast<unsigned char*>(in_target);
        if (text.m_isSpecial)
        {
            if (capacity < width * text.m_length)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return;
            }
            ConversionBufferFill::WidenAscii(text.m_text, text.m_length, target, in_encoding);
            return;
        }
        if (width * text.m_whole > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        const bool truncated = capacity < width * text.m_length;
        const talvo_int64 count = truncated ? (capacity / width) : text.m_length;
        io_targetLength = width * count;
        ConversionBufferFill::WidenAscii(text.m_text, count, target, in_encoding);
        if (truncated)
        {
            PostCut(IsBelowZero<T>(in_source), in_listener);
        }
    }

    template <typename T, typename Target>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger(T in_value, void* in_target, IConversionListener& in_listener)
    {
        if (std::isnan(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        // Compared in double, where a float and every bound are exact; the largest 64-bit values
        // are not, so 2 to the number of value bits bounds them.
        const double value = in_value;
        const double upper = std::ldexp(1.0, std::numeric_limits<Target>::digits);
        if ((value >= upper) || (value > static_cast<double>(std::numeric_limits<Target>::max())))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        if (value < static_cast<double>(std::numeric_limits<Target>::min()))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
            return;
        }
        const Target result = static_cast<Target>(value);
        std::memcpy(in_target, &result, sizeof(Target));
        if (static_cast<double>(result) != value)
        {
            // The server receives the whole part: a dropped fraction is never silent.
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION((value < 0) ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    template <typename T>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlBit(T in_value, void* in_target, IConversionListener& in_listener)
    {
        if (std::isnan(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if ((in_value >= 2) || (in_value < 0))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        *static_cast<unsigned char*>(in_target) = (in_value < 1) ? 0 : 1;
        if ((0 != in_value) && (1 != in_value))
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    void ApproxNumTypesConversion::ConvertCApproxNumToSqlReal(double in_value, void* in_target, IConversionListener& in_listener)
    {
        // Rounded as the hardware rounds to nearest, written without the undefined cast of an
        // out-of-range double: up to half a unit above the largest single it stays the largest
        // single, beyond it is an infinity.
        const double halfUnitAbove = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
        float result = 0;
        if (std::fabs(in_value) > static_cast<double>(FLT_MAX) && !std::isnan(in_value))
        {
            const float magnitude = (std::fabs(in_value) < halfUnitAbove) ? FLT_MAX : std::numeric_limits<float>::infinity();
            result = (in_value < 0) ? -magnitude : magnitude;
        }
        else
        {
            result = static_cast<float>(in_value);
        }
        std::memcpy(in_target, &result, sizeof(result));
        if (in_value > static_cast<double>(FLT_MAX))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        }
        else if (in_value < -static_cast<double>(FLT_MAX))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        }
    }

    template <typename T, TDWType S>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval(
        T in_value, void* in_target, talvo_int32 in_leadingPrecision, talvo_int16 in_fractionalPrecision, IConversionListener& in_listener)
    {
        constexpr bool IS_SECOND = (TDW_SQL_INTERVAL_SECOND == S);
        unsigned char* target = static_cast<unsigned char*>(in_target);
        if (std::isnan(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
            return;
        }
        const bool isNegative = in_value < 0;
        std::memcpy(target + (IS_SECOND ? 8 : 4), &isNegative, sizeof(bool));
        const T magnitude = std::fabs(in_value);
        if (magnitude > INTERVAL_FIELD_LIMIT<T>)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        talvo_uint32 whole = static_cast<talvo_uint32>(magnitude);
        talvo_uint32 fraction = 0;
        bool cut = false;
        if constexpr (IS_SECOND)
        {
            cut = ShortestDecimal::Of(magnitude).Split(in_fractionalPrecision, whole, fraction);
        }
        if ((IS_SECOND && (whole > INTERVAL_FIELD_LIMIT<talvo_uint32>)) ||
            (static_cast<talvo_int32>(NumberConverter::Integer_Only_Impl<talvo_uint32>::GetNumberOfDigits(whole)) > in_leadingPrecision))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        std::memcpy(target, &whole, sizeof(whole));
        if constexpr (IS_SECOND)
        {
            std::memcpy(target + 4, &fraction, sizeof(fraction));
            if (cut)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
        else if (magnitude != static_cast<T>(whole))
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    template <typename T>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric(
        const T& in_value,
        TDWExactNumericType* io_target,
        talvo_int64& io_length,
        const talvo_int16& in_scale,
        const talvo_int16& in_precision,
        IConversionListener& in_listener,
        bool in_shouldRound)
    {
        io_length = sizeof(TDWExactNumericType);
        // An infinity or NaN has no exact value: it is beyond every target.
        if (!std::isfinite(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(std::signbit(in_value) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        TDWExactNumericType& target = *io_target;
        target.SetShortest(in_value);
        bool dropped = false;
        if (target.GetScale() != in_scale)
        {
            try
            {
                if (in_shouldRound)
                {
                    target.Round(in_scale);
                }
                else
                {
                    dropped = target.SetScale(in_scale);
                }
            }
            catch (const ErrorException&)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(target.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
                return;
            }
        }
        if (static_cast<talvo_int32>(in_precision) < static_cast<talvo_int32>(target.GetPrecision()))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(target.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
            return;
        }
        if (dropped)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(target.IsPositive() ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
        }
    }

#define TALVO_APPROX_INSTANCES(T) \
    template void ApproxNumTypesConversion::ConvertToChar<T>(const void*, talvo_int64, char*, talvo_int64&, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertToWChar<T>(const void*, talvo_int64, void*, talvo_int64&, EncodingType, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, signed char>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, unsigned char>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, short>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, unsigned short>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, int>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, unsigned int>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, long long>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlInteger<T, unsigned long long>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlBit<T>(T, void*, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_DAY>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_HOUR>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_MINUTE>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_MONTH>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_SECOND>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval<T, TDW_SQL_INTERVAL_YEAR>(T, void*, talvo_int32, talvo_int16, IConversionListener&); \
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<T>( \
        const T&, TDWExactNumericType*, talvo_int64&, const talvo_int16&, const talvo_int16&, IConversionListener&, bool);
    TALVO_APPROX_INSTANCES(float)
    TALVO_APPROX_INSTANCES(double)
#undef TALVO_APPROX_INSTANCES
}
}
