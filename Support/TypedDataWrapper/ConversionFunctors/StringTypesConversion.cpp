#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/PlatformAbstraction/WideStringConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Support
{
namespace
{
    constexpr talvo_int64 COUNTING_CHUNK = 32768;

    const WideStreamConverterFactory& StreamConverterFactory()
    {
        static const WideStreamConverterFactory s_factory;
        return s_factory;
    }
}

    void StringTypesConversion::ConvertCharHelper(
        const unsigned char* in_source,
        talvo_int64 in_sourceLength,
        EncodingType in_sourceEncoding,
        unsigned char* in_target,
        talvo_int64 in_targetCapacity,
        EncodingType in_targetEncoding,
        talvo_int64& out_written,
        talvo_int64& out_total,
        bool in_addTerminator,
        bool in_truncationIsError,
        AutoPtr<IWStreamConverter>& io_cachedConverter,
        IConversionListener& in_listener)
    {
        if (io_cachedConverter.IsNull() || !io_cachedConverter->CanConvert(in_sourceEncoding, in_targetEncoding))
        {
            io_cachedConverter = StreamConverterFactory().MakeNewWStreamConverter(in_sourceEncoding, in_targetEncoding, false);
        }
        IWStreamConverter& converter = *io_cachedConverter;
        converter.ReInitialize();
        converter.SetSource(in_source, in_sourceLength);

        const talvo_int64 width = in_addTerminator ? ConversionBufferFill::UnitWidth(in_targetEncoding) : 0;
        out_written = 0;
        bool truncated = false;
        if (nullptr != in_target)
        {
            if (in_targetCapacity >= width)
            {
                converter.SetTarget(in_target, in_targetCapacity - width);
                out_written = converter.Convert(true);
                std::memset(in_target + out_written, 0, static_cast<size_t>(width));
            }
            truncated = converter.HasTargetDataLeft();
        }

        // Count what did not fit (or everything, without a target) through a scratch area.
        talvo_int64 total = out_written;
        unsigned char scratch[COUNTING_CHUNK];
        while (converter.HasTargetDataLeft())
        {
            converter.SetTarget(scratch, COUNTING_CHUNK);
            total += converter.Convert(true);
        }
        out_total = total;
        if (truncated)
        {
            in_listener.Post(in_truncationIsError ? ConversionResult::MAKE_STRING_TRUNCATION_ERR() : ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
}
}

// ---------------------------------------------------------------------------------------------
// Text parsers.

namespace Talvo
{
namespace Support
{
namespace
{
    enum SpecialWord { WORD_NONE, WORD_POS_INF, WORD_NEG_INF, WORD_NAN };

    void Trim(const char*& io_text, talvo_int64& io_length)
    {
        while ((io_length > 0) && (' ' == *io_text))
        {
            ++io_text;
            --io_length;
        }
        while ((io_length > 0) && (' ' == io_text[io_length - 1]))
        {
            --io_length;
        }
    }

    bool IsPrefixCI(const char* in_text, talvo_int64 in_length, const char* in_word)
    {
        const talvo_int64 wordLength = static_cast<talvo_int64>(std::strlen(in_word));
        if (in_length > wordLength)
        {
            return false;
        }
        for (talvo_int64 i = 0; i < in_length; ++i)
        {
            const char a = ((in_text[i] >= 'a') && (in_text[i] <= 'z')) ? static_cast<char>(in_text[i] - 32) : in_text[i];
            if (a != in_word[i])
            {
                return false;
            }
        }
        return true;
    }

    SpecialWord FindSpecialWord(const char* in_text, talvo_int64 in_length)
    {
        if ((in_length >= 3) && IsPrefixCI(in_text, in_length, "INFINITY"))
        {
            return WORD_POS_INF;
        }
        if ((in_length >= 4) && IsPrefixCI(in_text, in_length, "-INFINITY"))
        {
            return WORD_NEG_INF;
        }
        if ((3 == in_length) && IsPrefixCI(in_text, in_length, "NAN"))
        {
            return WORD_NAN;
        }
        return WORD_NONE;
    }

    const ConversionResult& OutOfRangeFor(SpecialWord in_word)
    {
        return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((WORD_POS_INF == in_word) ? CONV_OVERFLOW_TOO_LARGE
            : ((WORD_NEG_INF == in_word) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_INVALID));
    }


    bool StartsWith(const char* in_text, talvo_int64 in_length, const char* in_prefix)
    {
        const talvo_int64 n = static_cast<talvo_int64>(std::strlen(in_prefix));
        return (in_length >= n) && (0 == std::memcmp(in_text, in_prefix, static_cast<size_t>(n)));
    }

    bool EndsWith(const char* in_text, talvo_int64 in_length, const char* in_suffix)
    {
        const talvo_int64 n = static_cast<talvo_int64>(std::strlen(in_suffix));
        return (in_length >= n) && (0 == std::memcmp(in_text + in_length - n, in_suffix, static_cast<size_t>(n)));
    }

    // The text between an escape's opening and "'}", when the text is that escape.
    bool Unescape(const char*& io_text, talvo_int64& io_length, const char* in_open)
    {
        const talvo_int64 n = static_cast<talvo_int64>(std::strlen(in_open));
        if (StartsWith(io_text, io_length, in_open) && EndsWith(io_text, io_length, "'}") && (io_length >= n + 2))
        {
            io_text += n;
            io_length -= n + 2;
            return true;
        }
        return false;
    }


    // Digits after the last '.', for the fraction precision rules.
    talvo_int64 FractionDigits(const char* in_text, talvo_int64 in_length)
    {
        for (talvo_int64 i = in_length - 1; i >= 0; --i)
        {
            if ('.' == in_text[i])
            {
                return in_length - 1 - i;
            }
        }
        return 0;
    }
}

    template <typename T>
    void StringTypesConversion::StringToInteger(const char* in_text, talvo_int64 in_length, bool in_fractionIsError, T* out_target, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        const SpecialWord word = FindSpecialWord(in_text, in_length);
        if (WORD_NONE != word)
        {
            in_listener.Post(OutOfRangeFor(word));
            return;
        }
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        bool outOfRange = false;
        const T result = GetIntegerPart<T>(value, outOfRange);
        if (nullptr != out_target)
        {
            *out_target = outOfRange ? 0 : result;
        }
        if (outOfRange)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(value.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
        }
        else if (value.HasFraction())
        {
            in_listener.Post(in_fractionIsError ? ConversionResult::MAKE_STRING_TRUNCATION_ERR()
                : ConversionResult::MAKE_FRACTIONAL_TRUNCATION(value.IsPositive() ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
        }
    }

    template void StringTypesConversion::StringToInteger<signed char>(const char*, talvo_int64, bool, signed char*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned char>(const char*, talvo_int64, bool, unsigned char*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<short>(const char*, talvo_int64, bool, short*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned short>(const char*, talvo_int64, bool, unsigned short*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<int>(const char*, talvo_int64, bool, int*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned int>(const char*, talvo_int64, bool, unsigned int*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<long long>(const char*, talvo_int64, bool, long long*, IConversionListener&);
    template void StringTypesConversion::StringToInteger<unsigned long long>(const char*, talvo_int64, bool, unsigned long long*, IConversionListener&);

    void StringTypesConversion::ConvertCharToBit(const char* in_text, talvo_int64 in_length, unsigned char* out_target, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        if ((1 == in_length) && (('0' == *in_text) || ('1' == *in_text)))
        {
            if (nullptr != out_target)
            {
                *out_target = static_cast<unsigned char>(*in_text - '0');
            }
            return;
        }
        if (WORD_NONE != FindSpecialWord(in_text, in_length))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        NumericTypesConversion::ConvertNumToBit(value, out_target, in_listener);
    }

    void StringTypesConversion::ConvertCharToApproxNum(const char* in_text, talvo_int64 in_length, void* out_target, bool in_isDouble, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        double value = 0;
        const SpecialWord word = FindSpecialWord(in_text, in_length);
        if (WORD_NONE != word)
        {
            value = (WORD_NAN == word) ? std::numeric_limits<double>::quiet_NaN()
                : ((WORD_POS_INF == word) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
        }
        else
        {
            bool failed = false;
            value = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(in_text, static_cast<size_t>(in_length), false, &failed);
            if (failed)
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            const bool negative = ('-' == *in_text);
            const double largest = in_isDouble ? std::numeric_limits<double>::max() : static_cast<double>(std::numeric_limits<float>::max());
            const double smallest = in_isDouble ? std::numeric_limits<double>::min() : static_cast<double>(std::numeric_limits<float>::min());
            if (std::isinf(value) || (std::fabs(value) > largest) || std::isnan(value))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(negative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            if (std::fabs(value) < smallest)
            {
                value = 0;
            }
        }
        if (nullptr == out_target)
        {
            return;
        }
        if (in_isDouble)
        {
            std::memcpy(out_target, &value, sizeof(double));
        }
        else
        {
            const float single = static_cast<float>(value);
            std::memcpy(out_target, &single, sizeof(float));
        }
    }

    bool StringTypesConversion::DoConvertCharToSqlExactNumeric(const char* in_text, talvo_int64 in_length, TDWExactNumericType& out_value, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        const SpecialWord word = FindSpecialWord(in_text, in_length);
        if (WORD_NONE != word)
        {
            in_listener.Post(OutOfRangeFor(word));
            return false;
        }
        try
        {
            out_value.Set(in_text, static_cast<talvo_size_t>(in_length), true);
        }
        catch (const ErrorException&)
        {
            in_listener.Post(out_value.IsValid() ? ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST()
                                                 : ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        return true;
    }

    bool StringTypesConversion::StringToDate(const char* in_text, talvo_int64 in_length, SQL_DATE_STRUCT& out_value, IConversionListener& in_listener)
    {
        const bool braced = (in_length > 0) && ('{' == *in_text);
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        if (braced)
        {
            const bool ok = (in_length >= 16) &&
                (Unescape(in_text, in_length, "{d '") || ((in_length >= 26) && Unescape(in_text, in_length, "{ts '")));
            if (!ok)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return false;
            }
        }
        const TDWTimestamp value(in_text, static_cast<size_t>(in_length), false);
        const talvo_int64 yearEnd = ('-' == *in_text) ? 5 : 4;
        if (!value.IsValid() || (in_length <= yearEnd) || ('-' != in_text[yearEnd]))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        out_value.year = value.GetYear();
        out_value.month = value.GetMonth();
        out_value.day = value.GetDay();
        if ((0 != value.GetHour()) || (0 != value.GetMinute()) || (0 != value.GetSecond()) || (0 != value.GetFraction()))
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
        return true;
    }

    bool StringTypesConversion::StringToTime(const char* in_text, talvo_int64 in_length, SQL_TIME_STRUCT& out_value, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        if ('{' == *in_text)
        {
            const bool ok = (in_length >= 14) &&
                (Unescape(in_text, in_length, "{t '") || ((in_length >= 26) && Unescape(in_text, in_length, "{ts '")));
            if (!ok)
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return false;
            }
        }
        const TDWTimestamp value(in_text, static_cast<size_t>(in_length), false);
        const bool hasColon = (nullptr != std::memchr(in_text, ':', static_cast<size_t>(in_length)));
        if (!value.IsValid() ||
            ((0 == value.GetHour()) && (0 == value.GetMinute()) && (0 == value.GetSecond()) && !hasColon))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        out_value.hour = value.GetHour();
        out_value.minute = value.GetMinute();
        out_value.second = value.GetSecond();
        if ((0 != value.GetFraction()) && (FractionDigits(in_text, in_length) > 0))
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
        return true;
    }

    bool StringTypesConversion::StringToTimestamp(const char* in_text, talvo_int64 in_length, talvo_int16 in_precision, SQL_TIMESTAMP_STRUCT& out_value,
                                                  IConversionListener& in_listener)
    {
        const bool braced = (in_length > 0) && ('{' == *in_text);
        Trim(in_text, in_length);
        if (0 == in_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        if (braced && (in_length >= 26) && !Unescape(in_text, in_length, "{ts '"))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        const TDWTimestamp value(in_text, static_cast<size_t>(in_length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        talvo_uint32 fraction = value.GetFraction();
        const talvo_int16 precision = std::max<talvo_int16>(0, std::min<talvo_int16>(9, in_precision));
        bool cut = false;
        if ((0 != fraction) && (FractionDigits(in_text, in_length) > precision))
        {
            static const talvo_uint32 POWERS[] = { 1000000000, 100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1 };
            const talvo_uint32 remainder = fraction % POWERS[precision];
            fraction -= remainder;
            cut = (0 != remainder);
        }
        out_value.year = value.GetYear();
        out_value.month = value.GetMonth();
        out_value.day = value.GetDay();
        out_value.hour = value.GetHour();
        out_value.minute = value.GetMinute();
        out_value.second = value.GetSecond();
        out_value.fraction = fraction;
        if (cut)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
        return true;
    }

    bool StringTypesConversion::ConvertCharToSqlGuid(const char* in_text, talvo_int64 in_length, SQLGUID& out_value, IConversionListener& in_listener)
    {
        Trim(in_text, in_length);
        if ((0 == in_length) || ((in_length >= 45) && ('{' == *in_text) && !Unescape(in_text, in_length, "{guid '")))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        TDWGuid guid;
        guid.Set(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!guid.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        std::memcpy(&out_value, &guid, sizeof(SQLGUID));
        return true;
    }

    bool StringTypesConversion::NarrowText(const void* in_source, talvo_int64 in_length, EncodingType in_encoding, std::vector<char>& io_scratch,
                                           IConversionListener& in_listener)
    {
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_int64 count = in_length / unit;
        io_scratch.resize(static_cast<size_t>(count + 1));
        static const WideStringConverter s_converter;
        if (!s_converter.ConvertToASCIIString(in_source, static_cast<talvo_int32>(count * unit), in_encoding, io_scratch.data(), static_cast<talvo_int32>(count + 1)))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        io_scratch.resize(static_cast<size_t>(count));
        return true;
    }
}
}
