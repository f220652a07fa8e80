#include "Support/TypedDataWrapper/Conversions/CharToIntervalCvt.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

namespace Talvo
{
namespace Support
{
namespace
{
    enum Field { DAY = 0, HOUR = 1, MINUTE = 2, SECOND = 3, FRACTION = 4 };
    const talvo_uint64 FIELD_UNITS[4] = { UNIT_DAY, UNIT_HOUR, UNIT_MINUTE, 1 };
    const char SEPARATOR_AFTER[4] = { ' ', ':', ':', '.' };

    AutoPtr<ConversionResult> Invalid()
    {
        return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
    }

    AutoPtr<ConversionResult> Overflow(TypeConversionOverflowSpecifier in_specifier)
    {
        return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(in_specifier));
    }

    bool IsDigit(char in_c)
    {
        return (in_c >= '0') && (in_c <= '9');
    }

    /// Reads at most in_limit digits; out_digits receives how many were read.
    talvo_uint64 ReadDigits(const char*& io_at, const char* in_end, int in_limit, int& out_digits)
    {
        talvo_uint64 value = 0;
        out_digits = 0;
        while ((io_at < in_end) && IsDigit(*io_at) && (out_digits < in_limit))
        {
            value = value * 10 + static_cast<talvo_uint64>(*io_at - '0');
            ++io_at;
            ++out_digits;
        }
        return value;
    }

    struct Parsed
    {
        talvo_uint64 m_fields[5];
        int m_count;
        int m_start;
        int m_fractionDigits;
        bool m_isNegative;
    };

    /// The text after its sign, without trailing blanks; false when nothing is left.
    bool Prepare(const char*& io_text, talvo_uint64& io_length, bool& out_isNegative)
    {
        unsigned long length = static_cast<unsigned long>(io_length);
        out_isNegative = !LTrimAndGetSign(io_text, length);
        io_length = length;
        while ((io_length > 0) && (' ' == io_text[io_length - 1]))
        {
            --io_length;
        }
        return io_length > 0;
    }

    AutoPtr<ConversionResult> ParseDaySecond(const char* in_text, talvo_uint64 in_length, Parsed& out_parsed)
    {
        out_parsed = Parsed();
        if (!Prepare(in_text, in_length, out_parsed.m_isNegative))
        {
            return Invalid();
        }
        const char* end = in_text + in_length;
        const char* at = in_text;
        while ((at < end) && IsDigit(*at))
        {
            ++at;
        }
        if ((at == end) || (' ' == *at))
        {
            out_parsed.m_start = DAY;
        }
        else if ('.' == *at)
        {
            out_parsed.m_start = SECOND;
        }
        else if (':' == *at)
        {
            ++at;
            while ((at < end) && IsDigit(*at))
            {
                ++at;
            }
            out_parsed.m_start = ((at < end) && ('.' == *at)) ? MINUTE : HOUR;
        }
        else
        {
            return Invalid();
        }

        at = in_text;
        for (int field = out_parsed.m_start; field <= FRACTION; ++field)
        {
            if ((at >= end) || !IsDigit(*at))
            {
                return Invalid();
            }
            int digits = 0;
            ++out_parsed.m_count;
            if (FRACTION == field)
            {
                out_parsed.m_fields[field] = ReadDigits(at, end, 9, digits);
                out_parsed.m_fractionDigits = digits;
                if (at < end)
                {
                    const char* rest = at;
                    while ((rest < end) && IsDigit(*rest))
                    {
                        ++rest;
                    }
                    return (rest == end) ? Overflow(CONV_OVERFLOW_INVALID) : Invalid();
                }
                return AutoPtr<ConversionResult>();
            }
            const bool first = (field == out_parsed.m_start);
            out_parsed.m_fields[field] = ReadDigits(at, end, first ? 9 : 2, digits);
            if ((at < end) && IsDigit(*at))
            {
                return first ? Overflow(out_parsed.m_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE) : Invalid();
            }
            if (at == end)
            {
                return AutoPtr<ConversionResult>();
            }
            if (*at != SEPARATOR_AFTER[field])
            {
                return Invalid();
            }
            ++at;
            if (at == end)
            {
                return AutoPtr<ConversionResult>();
            }
        }
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ConversionResult> ParseYearMonth(const char* in_text, talvo_uint64 in_length, talvo_uint64& out_years, talvo_uint64& out_months,
                                             bool& out_single, bool& out_isNegative)
    {
        out_years = 0;
        out_months = 0;
        out_single = true;
        if (!Prepare(in_text, in_length, out_isNegative))
        {
            return Invalid();
        }
        const char* end = in_text + in_length;
        const char* at = in_text;
        int digits = 0;
        out_years = ReadDigits(at, end, 9, digits);
        if (0 == digits)
        {
            return Invalid();
        }
        if ((at < end) && IsDigit(*at))
        {
            return Overflow(out_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
        }
        if (at == end)
        {
            return AutoPtr<ConversionResult>();
        }
        if ('-' != *at)
        {
            return Invalid();
        }
        ++at;
        out_single = false;
        out_months = ReadDigits(at, end, 2, digits);
        if ((0 == digits) || (at != end) || (out_months > 11))
        {
            return Invalid();
        }
        return AutoPtr<ConversionResult>();
    }
}

namespace CharIntervalImpl
{
    AutoPtr<ConversionResult> ParseInto(
        const char* in_text,
        talvo_uint64 in_length,
        const IntervalKindShape& in_shape,
        bool in_yearMonth,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_precision,
        talvo_uint32* out_fields,
        bool& out_isNegative)
    {
        talvo_uint64 whole[4] = {};
        AutoPtr<ConversionResult> fractionResult;
        talvo_uint64 fraction = 0;
        if (in_yearMonth)
        {
            talvo_uint64 years = 0;
            talvo_uint64 months = 0;
            bool single = true;
            AutoPtr<ConversionResult> result = ParseYearMonth(in_text, in_length, years, months, single, out_isNegative);
            if (!result.IsNull())
            {
                return result;
            }
            if (1 == in_shape.m_count && UNIT_YEAR == in_shape.m_units[0])
            {
                if (!single)
                {
                    return Overflow(CONV_OVERFLOW_INVALID);
                }
                whole[0] = years;
            }
            else if (1 == in_shape.m_count)
            {
                // A lone number is already months; "Y-M" counts its years as twelve months.
                whole[0] = single ? years : years * 12 + months;
            }
            else
            {
                whole[0] = years;
                whole[1] = months;
            }
        }
        else
        {
            Parsed parsed;
            AutoPtr<ConversionResult> result = ParseDaySecond(in_text, in_length, parsed);
            if (!result.IsNull())
            {
                return result;
            }
            out_isNegative = parsed.m_isNegative;
            const talvo_uint64 smallest = in_shape.m_units[in_shape.m_count - 1];
            talvo_uint64 total = 0;
            if (1 == parsed.m_count)
            {
                // A lone number is the count of the target's leading field.
                total = parsed.m_fields[parsed.m_start] * in_shape.m_units[0];
            }
            else if ((2 == parsed.m_count) && (HOUR == parsed.m_start) && (UNIT_MINUTE >= in_shape.m_units[0]) && in_shape.m_hasSecond)
            {
                // "12:30" into a kind led by minutes or seconds reads as minutes and seconds.
                total = parsed.m_fields[HOUR] * UNIT_MINUTE + parsed.m_fields[MINUTE];
            }
            else
            {
                for (int field = HOUR; field <= SECOND; ++field)
                {
                    if (0 != (parsed.m_fields[field] * FIELD_UNITS[field]) % smallest)
                    {
                        return Overflow(CONV_OVERFLOW_INVALID);
                    }
                }
                if (!in_shape.m_hasSecond && (0 != parsed.m_fields[FRACTION]))
                {
                    return Overflow(CONV_OVERFLOW_INVALID);
                }
                for (int field = DAY; field <= SECOND; ++field)
                {
                    total += parsed.m_fields[field] * FIELD_UNITS[field];
                }
            }
            whole[0] = total / in_shape.m_units[0];
            talvo_uint64 rest = total % in_shape.m_units[0];
            for (size_t i = 1; i < in_shape.m_count; ++i)
            {
                whole[i] = rest / in_shape.m_units[i];
                rest %= in_shape.m_units[i];
            }
            if (in_shape.m_hasSecond)
            {
                // The fraction is held in units of the target precision; digits beyond it are cut.
                const talvo_int32 precision = (in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision);
                fraction = parsed.m_fields[FRACTION];
                if ((0 != fraction) && (parsed.m_fractionDigits > precision))
                {
                    fraction /= talvo_pow10(parsed.m_fractionDigits - precision);
                    fractionResult = AutoPtr<ConversionResult>(ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(
                        out_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
                }
                else if (0 != fraction)
                {
                    fraction *= talvo_pow10(precision - parsed.m_fractionDigits);
                }
            }
        }

        if (static_cast<talvo_int32>(IntervalImpl::DigitCount(whole[0])) > in_leadingPrecision)
        {
            return Overflow(out_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
        }
        if (whole[0] > IntervalImpl::MAX_LEADING)
        {
            return Invalid();
        }
        for (size_t i = 0; i < in_shape.m_count; ++i)
        {
            out_fields[i] = static_cast<talvo_uint32>(whole[i]);
        }
        if (in_shape.m_hasSecond)
        {
            out_fields[in_shape.m_count] = static_cast<talvo_uint32>(fraction);
        }
        return fractionResult;
    }
}
}
}
