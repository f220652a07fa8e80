#include "Support/TypedDataWrapper/Conversions/CharToDatetimeCvt.h"

#include "Support/PlatformAbstraction/talvo_pow.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    AutoPtr<ConversionResult> Invalid()
    {
        return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
    }

    AutoPtr<ConversionResult> OutOfRangeInvalid()
    {
        return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_INVALID));
    }

    /// The text between the quotes of an escape "<in_open>...'}", or false when it is not one.
    bool Unescape(const char*& io_text, talvo_uint64& io_length, const char* in_open)
    {
        const talvo_uint64 open = std::strlen(in_open);
        if ((io_length < open + 2) || (0 != std::strncmp(io_text, in_open, open)) || (0 != std::strncmp(io_text + io_length - 2, "'}", 2)))
        {
            return false;
        }
        io_text += open;
        io_length -= open + 2;
        return true;
    }
}

namespace DatetimeTextImpl
{
    AutoPtr<ConversionResult> Parse(const char* in_text, talvo_uint64 in_length, TDWType in_target, talvo_int16 in_precision, TDWTimestamp& out_value)
    {
        const bool startsWithBrace = (in_length > 0) && ('{' == in_text[0]);
        if (!StringTypesConversion::TrimBlanks(in_text, in_length))
        {
            return (TDW_SQL_TYPE_TIME == in_target) ? Invalid() : OutOfRangeInvalid();
        }
        if (TDW_SQL_TYPE_DATE == in_target && startsWithBrace)
        {
            if (!(((in_length >= 16) && Unescape(in_text, in_length, "{d '")) || ((in_length >= 26) && Unescape(in_text, in_length, "{ts '"))))
            {
                return OutOfRangeInvalid();
            }
        }
        else if ((TDW_SQL_TYPE_TIME == in_target) && ('{' == in_text[0]))
        {
            if (!(((in_length >= 14) && Unescape(in_text, in_length, "{t '")) || ((in_length >= 26) && Unescape(in_text, in_length, "{ts '"))))
            {
                return Invalid();
            }
        }
        else if ((TDW_SQL_TYPE_TIMESTAMP == in_target) && startsWithBrace && (in_length >= 26))
        {
            if (!Unescape(in_text, in_length, "{ts '"))
            {
                return OutOfRangeInvalid();
            }
        }

        out_value = TDWTimestamp(1900, 1, 1, 0, 0, 0, 0);
        out_value.Set(in_text, static_cast<size_t>(in_length), false);
        if (!out_value.IsValid())
        {
            // Fields left at the marker mean the text did not parse; parsed fields that make no
            // date or time (2023-02-29, 25:00:00) are an invalid datetime.
            return (32767 == out_value.GetYear()) ? Invalid() : AutoPtr<ConversionResult>(ConversionResult::MAKE_INVALID_DATETIME_FORMAT().Clone());
        }

        const char* colon = static_cast<const char*>(std::memchr(in_text, ':', static_cast<size_t>(in_length)));
        if (TDW_SQL_TYPE_DATE == in_target)
        {
            const size_t dash = ('-' == in_text[0]) ? 5 : 4;
            if ((in_length <= dash) || ('-' != in_text[dash]))
            {
                return Invalid();
            }
            if ((0 != out_value.GetHour()) || (0 != out_value.GetMinute()) || (0 != out_value.GetSecond()) || (0 != out_value.GetFraction()))
            {
                return AutoPtr<ConversionResult>(ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
            return AutoPtr<ConversionResult>();
        }
        if ((TDW_SQL_TYPE_TIME == in_target) && (nullptr == colon))
        {
            return Invalid();
        }
        // Fraction digits beyond the target precision are cut, never rounded.
        const talvo_int16 precision = (in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision);
        const talvo_uint64 unit = talvo_pow10(9 - precision);
        const talvo_uint32 fraction = out_value.GetFraction();
        if (0 != fraction % unit)
        {
            out_value = TDWTimestamp(out_value.GetYear(), out_value.GetMonth(), out_value.GetDay(), out_value.GetHour(), out_value.GetMinute(),
                                     out_value.GetSecond(), static_cast<talvo_uint32>(fraction - fraction % unit));
            return AutoPtr<ConversionResult>(ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ConversionResult> StringToGuid(const char* in_text, talvo_uint64 in_length, bool in_fromCBuffer, TDWGuid& out_value)
    {
        TALVO_ASSERT(in_text || (0 == in_length));
        auto bad = [in_fromCBuffer]() { return in_fromCBuffer ? Invalid() : OutOfRangeInvalid(); };
        if (!StringTypesConversion::TrimBlanks(in_text, in_length))
        {
            return bad();
        }
        if ((in_length > 44) && ('{' == in_text[0]) && !Unescape(in_text, in_length, "{guid '"))
        {
            return bad();
        }
        TDWGuid value;
        value.Set(in_text, static_cast<size_t>(in_length), false);
        if (!value.IsValid())
        {
            return bad();
        }
        out_value = value;
        return AutoPtr<ConversionResult>();
    }
}
}
}
