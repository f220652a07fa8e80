#include "Support/TypedDataWrapper/Conversions/CharToIntervalCvt.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CharToIntervalTypesConversion.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

namespace Talvo
{
namespace Support
{
namespace
{
    enum Field { DAY = 0, HOUR = 1, MINUTE = 2, SECOND = 3, FRACTION = 4 };
    const talvo_uint64 FIELD_UNITS[4] = { UNIT_DAY, UNIT_HOUR, UNIT_MINUTE, 1 };

    AutoPtr<ConversionResult> Invalid()
    {
        return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
    }

    AutoPtr<ConversionResult> Overflow(TypeConversionOverflowSpecifier in_specifier)
    {
        return AutoPtr<ConversionResult>(ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(in_specifier));
    }

    struct Parsed
    {
        talvo_uint64 m_fields[5];
        int m_count;
        int m_start;
        int m_fractionDigits;
        bool m_isNegative;
    };

    /// The outcome of the shared bare-interval reading as this converter's result.
    AutoPtr<ConversionResult> ResultOf(ConversionStatus in_status)
    {
        switch (in_status)
        {
            case CONV_STATUS_OK: return AutoPtr<ConversionResult>();
            case CONV_STATUS_FRACTION_TOO_LONG: return Overflow(CONV_OVERFLOW_INVALID);
            case CONV_STATUS_LEADING_OVERFLOW_NEGATIVE: return Overflow(CONV_OVERFLOW_TOO_SMALL);
            case CONV_STATUS_LEADING_OVERFLOW_POSITIVE: return Overflow(CONV_OVERFLOW_TOO_LARGE);
            default: return Invalid();
        }
    }

    /// The day-time fields by their position in the text. The kind read for gives a lone number
    /// no meaning of its own and precision 0 keeps the fraction's digits as written: the target's
    /// kind and precision are applied by ParseInto.
    AutoPtr<ConversionResult> ParseDaySecond(const char* in_text, talvo_uint64 in_length, Parsed& out_parsed)
    {
        out_parsed = Parsed();
        DaySecondValueStruct value;
        const ConversionStatus status =
            CharToIntervalTypesConversion::CharToDaySecondInterval(in_text, static_cast<size_t>(in_length), value, INTERVAL_TYPE_DAY_TO_SECOND, 0);
        out_parsed.m_isNegative = value.isNegative;
        if (CONV_STATUS_OK != status)
        {
            return ResultOf(status);
        }
        const talvo_uint32 fields[5] = { value.day, value.hour, value.minute, value.second, value.fraction };
        for (int field = DAY; field <= FRACTION; ++field)
        {
            out_parsed.m_fields[field] = fields[field];
        }
        out_parsed.m_start = __builtin_ctz(value.fieldMask);
        out_parsed.m_count = __builtin_popcount(value.fieldMask) + ((value.fractionWidth > 0) ? 1 : 0);
        out_parsed.m_fractionDigits = value.fractionWidth;
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ConversionResult> ParseYearMonth(const char* in_text, talvo_uint64 in_length, talvo_uint64& out_years, talvo_uint64& out_months,
                                             bool& out_single, bool& out_isNegative)
    {
        YearMonthValueStruct value;
        const ConversionStatus status =
            CharToIntervalTypesConversion::CharToYearMonthInterval(in_text, static_cast<size_t>(in_length), value, INTERVAL_TYPE_YEAR_TO_MONTH);
        out_years = value.year;
        out_months = value.month;
        out_single = value.isSingleField;
        out_isNegative = value.isNegative;
        return ResultOf(status);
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
