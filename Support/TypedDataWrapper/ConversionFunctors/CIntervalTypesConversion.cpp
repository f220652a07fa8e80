/*
 * Converts C interval structures into SQL intervals, text, integers and exact numerics.
 * ShapeOfIntervalKind gives the units of a kind and FieldOfUnit reads the matching field, so one
 * body can serve many kinds. The two text conversions share IntervalText, which checks the fields
 * and builds the characters before the caller tests the room. Problems are posted to the listener,
 * and their effect differs: the text and numeric conversions leave the target alone when they
 * refuse a value, while the interval conversion still writes its fields after posting.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalTypesConversion.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToOtherTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWIntervalConstants.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    // The largest value of a 32-bit interval field. Sums and products are formed in 64 bits and
    // compared with it before they are narrowed.
    constexpr talvo_uint64 MAX_FIELD = 0xFFFFFFFFULL;

    /// Whole fields of a C interval below this bound are written as text; later fields have
    /// their clock bounds.
    constexpr talvo_uint32 LEADING_FIELD_BOUND = 1000000000;

    // The count is signed so that it compares correctly with the signed precisions; against an
    // unsigned count, a negative precision would turn into a huge one and admit everything.
    talvo_int32 Digits(talvo_uint64 in_value)
    {
        return static_cast<talvo_int32>(IntervalImpl::DigitCount(in_value));
    }

    // Tells which member of the intval union is in use. It knows the C kinds only, so an SQL
    // interval type gives false even when it is a year-month kind.
    bool IsYearMonthKind(TDWType in_type)
    {
        return (TDW_C_INTERVAL_YEAR == in_type) || (TDW_C_INTERVAL_MONTH == in_type) || (TDW_C_INTERVAL_YEAR_TO_MONTH == in_type);
    }

    // This only reports. Whether the conversion stops or goes on with a zero or shortened value is
    // up to each caller.
    void PostInvalidField(IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
    }

    /// The bound below which a field that is not the leading one is valid.
    talvo_uint32 LaterFieldBound(talvo_uint32 in_unit, bool in_isYearMonth)
    {
        // Month is the only field that can follow a year, so it runs from 0 to 11.
        if (in_isYearMonth)
        {
            return 12;
        }
        // A day is always the leading field, so only hours, minutes and seconds get here: 23 hours
        // or 59 seconds pass, 24 or 60 do not.
        return (UNIT_HOUR == in_unit) ? 24 : 60;
    }

    /// Builds the text of a C interval into out_text (MAX_TEXT_LENGTH bytes) after testing its
    /// fields and leading precision; false when a problem was posted and there is no text.
    bool IntervalText(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_source, talvo_int32 in_leadingPrecision, talvo_int16 in_fractionalPrecision,
                      bool in_pad, IConversionListener& in_listener, char* out_text, talvo_int64& out_length)
    {
        const IntervalKindShape shape = ShapeOfIntervalKind(in_cType);
        const bool isYearMonth = IsYearMonthKind(in_cType);
        IntervalFieldsView view{};
        view.m_wholeCount = shape.m_count;
        view.m_isNegative = (SQL_TRUE == in_source.interval_sign);
        view.m_hasFraction = shape.m_hasSecond;
        // The fraction shares the union with the year-month fields, so it is read only for kinds
        // that have seconds.
        view.m_fraction = shape.m_hasSecond ? in_source.intval.day_second.fraction : 0;
        for (size_t i = 0; i < shape.m_count; ++i)
        {
            // The bound depends on position as well as unit. 90 minutes are valid in MINUTE TO
            // SECOND, where minutes lead, but refused in HOUR TO MINUTE, where they follow.
            view.m_whole[i] = CIntervalTypesConversion::FieldOfUnit(in_cType, in_source, shape.m_units[i]);
            const talvo_uint32 bound = (0 == i) ? LEADING_FIELD_BOUND : LaterFieldBound(shape.m_units[i], isYearMonth);
            if (view.m_whole[i] >= bound)
            {
                PostInvalidField(in_listener);
                return false;
            }
        }
        // A fraction has at most nine digits, the same limit as a leading field, hence the shared
        // bound.
        if (view.m_fraction >= LEADING_FIELD_BOUND)
        {
            PostInvalidField(in_listener);
            return false;
        }
        // A value too wide for its declared precision is refused, not cut: 123 days with a leading
        // precision of 2 give no text.
        if (Digits(view.m_whole[0]) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_LEADING_PRECISION());
            return false;
        }
        // One character for each gap between fields, in order. DAY TO SECOND has three gaps, a
        // space after the day and then two colons, as in 1 02:03:04; kinds with fewer gaps need
        // only the first characters.
        view.m_separators = isYearMonth ? "-" : ((UNIT_DAY == shape.m_units[0]) ? " ::" : "::");
        const talvo_int16 fractionDigits = (in_fractionalPrecision < 0) ? 0 : in_fractionalPrecision;
        // Too many fraction digits do not stop the text, unlike the tests above. A fraction of
        // 1234 at three digits is posted and becomes zero, and the function still returns true.
        if (view.m_hasFraction && (fractionDigits > 0) && (Digits(view.m_fraction) > fractionDigits) && (0 != view.m_fraction))
        {
            // The text still goes out, with a zero fraction of the declared width.
            in_listener.Post(ConversionResult::MAKE_INVALID_FRACTIONAL_PRECISION());
            view.m_fraction = 0;
        }
        // Past 29 padded digits the text would not be an interval any server reads.
        const talvo_int32 leadingPrecision = (in_leadingPrecision > 29) ? 29 : in_leadingPrecision;
        out_length = IntervalToOtherTypesConversion::FormatText(view, leadingPrecision, fractionDigits, in_pad, out_text);
        return true;
    }
}

    // Rescales a fraction, held as a whole number of units of the source precision, to the target
    // precision without losing a digit. With a source precision of 3, a fraction of 120 becomes
    // 120000 at precision 6 and 12 at precision 2, but 125 at precision 2 is refused. Each refusal
    // posts a field overflow and returns 0, so a result of 0 alone does not tell success from
    // failure.
    talvo_uint32 CTSConvertFractionalSeconds(
        talvo_uint32 in_fraction, talvo_int16 in_sourcePrecision, talvo_int16 in_targetPrecision, IConversionListener& in_listener)
    {
        if ((in_sourcePrecision < 0) || (in_targetPrecision < 0))
        {
            PostInvalidField(in_listener);
            return 0;
        }
        // With no fraction digits declared, only a zero fraction is consistent.
        if (0 == in_sourcePrecision)
        {
            if (0 != in_fraction)
            {
                PostInvalidField(in_listener);
            }
            return 0;
        }
        if ((0 != in_fraction) && (0 == in_targetPrecision))
        {
            PostInvalidField(in_listener);
            return 0;
        }
        if (in_sourcePrecision == in_targetPrecision)
        {
            return in_fraction;
        }
        if (in_sourcePrecision < in_targetPrecision)
        {
            const int exponent = in_targetPrecision - in_sourcePrecision;
            // The limit keeps the product below within 64 bits: the largest 32-bit fraction times
            // 10^9 is about 4.3 * 10^18, while times 10^10 it would overflow. It applies to a zero
            // fraction as well.
            if (exponent >= 10)
            {
                PostInvalidField(in_listener);
                return 0;
            }
            const talvo_uint64 product = static_cast<talvo_uint64>(in_fraction) * talvo_pow10(exponent);
            // Going from precision 1 to 10, a fraction of 4 gives 4000000000 and fits, while 5
            // gives 5000000000 and is refused.
            if (product > MAX_FIELD)
            {
                PostInvalidField(in_listener);
                return 0;
            }
            return static_cast<talvo_uint32>(product);
        }
        const int difference = in_sourcePrecision - in_targetPrecision;
        // 10^19 is the largest power of ten that 64 bits hold. Capping there changes no result,
        // because a 32-bit fraction is far smaller than either divisor: zero stays zero, and
        // anything else leaves a remainder and is refused.
        const talvo_uint64 divisor = talvo_pow10((difference > 19) ? 19 : difference);
        if (0 != (in_fraction % divisor))
        {
            PostInvalidField(in_listener);
            return 0;
        }
        return static_cast<talvo_uint32>(in_fraction / divisor);
    }

    // in_unit has to be one of the units of in_cType. Other units are not rejected: they fall
    // through to the month or the second.
    talvo_uint32 CIntervalTypesConversion::FieldOfUnit(TDWType in_cType, const SQL_INTERVAL_STRUCT& in_source, talvo_uint32 in_unit)
    {
        if (IsYearMonthKind(in_cType))
        {
            return (UNIT_YEAR == in_unit) ? in_source.intval.year_month.year : in_source.intval.year_month.month;
        }
        switch (in_unit)
        {
            case UNIT_DAY: return in_source.intval.day_second.day;
            case UNIT_HOUR: return in_source.intval.day_second.hour;
            case UNIT_MINUTE: return in_source.intval.day_second.minute;
            default: return in_source.intval.day_second.second;
        }
    }

    // Works on arrays of fields in the order of each kind's units, coarsest first. The leading
    // target field is found by copying, folding or splitting, later fields are matched by unit,
    // and what has no place in the target is reported. Units are compared and divided as sizes, so
    // both kinds must be year-month or both day-time; a month has no fixed number of days.
    void CIntervalTypesConversion::ConvertCIntervalToSqlInterval(
        TDWType in_cType,
        TDWType in_sqlType,
        const SQL_INTERVAL_STRUCT& in_source,
        talvo_int16 in_sourceFractionalPrecision,
        talvo_int32,
        void* out_target,
        talvo_int16 in_targetFractionalPrecision,
        talvo_int32 in_targetLeadingPrecision,
        talvo_int64& io_length,
        IConversionListener& in_listener)
    {
        const IntervalKindShape from = ShapeOfIntervalKind(in_cType);
        const IntervalKindShape to = ShapeOfIntervalKind(in_sqlType);
        talvo_uint32 source[4] = { 0, 0, 0, 0 };
        for (size_t i = 0; i < from.m_count; ++i)
        {
            source[i] = FieldOfUnit(in_cType, in_source, from.m_units[i]);
        }
        talvo_uint32 target[4] = { 0, 0, 0, 0 };
        const talvo_uint32 leadingUnit = to.m_units[0];
        size_t filled = 1;
        talvo_uint32 leftover = 0;
        if (from.m_units[0] == leadingUnit)
        {
            target[0] = source[0];
        }
        else if (from.m_units[0] > leadingUnit)
        {
            // Coarser source fields fold into the finer leading field, summed in 64 bits so the
            // total can be checked before it is stored.
            talvo_uint64 total = 0;
            for (size_t i = 0; (i < from.m_count) && (from.m_units[i] >= leadingUnit); ++i)
            {
                // For 1 day 02:03:04 into HOUR TO SECOND, the total is 1 * 24 + 2 = 26 hours. The
                // loop stops at the minutes, which the matching loop further down copies together
                // with the seconds.
                total += static_cast<talvo_uint64>(source[i]) * (from.m_units[i] / leadingUnit);
            }
            // On overflow the leading field stays 0, and the remaining fields are still filled and
            // written.
            if ((total > MAX_FIELD) || (Digits(total) > in_targetLeadingPrecision))
            {
                PostInvalidField(in_listener);
            }
            else
            {
                target[0] = static_cast<talvo_uint32>(total);
            }
        }
        else
        {
            // The source leads with a finer unit, so its leading value is split from the coarsest
            // target field down. 1501 minutes into DAY TO HOUR give 1501 / 1440 = 1 day with 61
            // left, then 61 / 60 = 1 hour with 1 left, which becomes the leftover. The loop
            // condition keeps each ratio at 1 or more, so there is no division by zero.
            talvo_uint32 rest = source[0];
            filled = 0;
            for (; (filled < to.m_count) && (to.m_units[filled] >= from.m_units[0]); ++filled)
            {
                const talvo_uint32 ratio = to.m_units[filled] / from.m_units[0];
                target[filled] = rest / ratio;
                rest %= ratio;
            }
            leftover = rest;
        }
        // Fields not yet filled take the source field of the same unit. The search starts at 1
        // because the leading source field has been used already, and a target field without a
        // counterpart stays 0, such as the hours when a plain DAY goes into DAY TO HOUR.
        for (size_t j = filled; j < to.m_count; ++j)
        {
            for (size_t i = 1; i < from.m_count; ++i)
            {
                if (from.m_units[i] == to.m_units[j])
                {
                    target[j] = source[i];
                }
            }
        }
        talvo_uint32 fraction = 0;
        if (from.m_hasSecond && to.m_hasSecond)
        {
            fraction = CTSConvertFractionalSeconds(in_source.intval.day_second.fraction, in_sourceFractionalPrecision, in_targetFractionalPrecision, in_listener);
        }

        // Collects what the target cannot express: the rest of a split leading field, non-zero
        // fields finer than the last target unit, and a fraction without seconds to hold it. For 1
        // day 02:03:04 into DAY TO HOUR, the 3 minutes are enough to set it.
        bool lost = (0 != leftover);
        const talvo_uint32 trailingUnit = to.m_units[to.m_count - 1];
        for (size_t i = 1; i < from.m_count; ++i)
        {
            lost = lost || ((from.m_units[i] < trailingUnit) && (0 != source[i]));
        }
        lost = lost || (from.m_hasSecond && !to.m_hasSecond && (0 != in_source.intval.day_second.fraction));
        // One post covers all the dropped parts, and the shortened value is still written below.
        if (lost)
        {
            PostInvalidField(in_listener);
        }

        // Whole fields in order, the fraction where the kind has seconds, then the sign.
        const bool isNegative = (SQL_TRUE == in_source.interval_sign);
        // The fields are placed by byte offset, so this must match the layout of the SQL interval
        // types. DAY TO SECOND has four fields in bytes 0 to 15, the fraction at 16 and the sign
        // at 20; DAY has its field at 0 and the sign at 4.
        unsigned char* bytes = static_cast<unsigned char*>(out_target);
        const size_t size = FixedSqlValueSize(in_sqlType);
        // Clearing the full size first gives the bytes after the sign a defined value.
        std::memset(bytes, 0, size);
        std::memcpy(bytes, target, 4 * to.m_count);
        size_t at = 4 * to.m_count;
        if (to.m_hasSecond)
        {
            std::memcpy(bytes + at, &fraction, 4);
            at += 4;
        }
        std::memcpy(bytes + at, &isNegative, sizeof(bool));
        io_length = static_cast<talvo_int64>(size);

        // Tested after the write, so a leading field that is too wide is already in the target
        // when the overflow is posted. The sign decides whether it counts as too small or too
        // large.
        if (Digits(target[0]) > in_targetLeadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
        }
    }

    // On entry io_length is the capacity in characters, on success the length written, with no
    // terminator added. After a refusal both the target and io_length are as they were.
    void CIntervalTypesConversion::ConvertCIntervalToSqlChar(
        TDWType in_cType,
        const SQL_INTERVAL_STRUCT& in_source,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        char* out_target,
        talvo_int64& io_length,
        IConversionListener& in_listener,
        bool in_padLeadingField)
    {
        char text[IntervalToOtherTypesConversion::MAX_TEXT_LENGTH];
        talvo_int64 length = 0;
        if (!IntervalText(in_cType, in_source, in_leadingPrecision, in_fractionalPrecision, in_padLeadingField, in_listener, text, length))
        {
            return;
        }
        // Interval text is never cut to fit, since a shortened interval could read as a different
        // value.
        if (length > io_length)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        std::memcpy(out_target, text, static_cast<size_t>(length));
        io_length = length;
    }

    void CIntervalTypesConversion::ConvertCIntervalToSqlWChar(
        TDWType in_cType,
        const SQL_INTERVAL_STRUCT& in_source,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        void* out_target,
        EncodingType in_encoding,
        talvo_int64& io_length,
        IConversionListener& in_listener,
        bool in_padLeadingField)
    {
        char text[IntervalToOtherTypesConversion::MAX_TEXT_LENGTH];
        talvo_int64 length = 0;
        if (!IntervalText(in_cType, in_source, in_leadingPrecision, in_fractionalPrecision, in_padLeadingField, in_listener, text, length))
        {
            return;
        }
        // The text is plain ASCII, so each character takes exactly one code unit: 10 characters in
        // a two-byte encoding need 20 bytes. Here io_length counts bytes, not characters.
        const talvo_int64 bytes = length * ConversionBufferFill::UnitWidth(in_encoding);
        if (bytes > ConversionBufferFill::Capacity(io_length))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        ConversionBufferFill::WidenAscii(text, length, static_cast<unsigned char*>(out_target), in_encoding);
        io_length = bytes;
    }

    template <typename Target>
    void CIntervalTypesConversion::ConvertCIntervalToSqlInteger(talvo_uint32 in_value, bool in_isNegative, void* out_target, IConversionListener& in_listener)
    {
        typedef std::numeric_limits<Target> Limits;
        // A negative interval fits down to the type's minimum, whose magnitude is one more than
        // its maximum; an unsigned type takes none, not even a negative zero.
        const talvo_uint64 largest = in_isNegative ? (Limits::is_signed ? static_cast<talvo_uint64>(Limits::max()) + 1 : 0)
                                                   : static_cast<talvo_uint64>(Limits::max());
        // For signed char and a negative interval the limit is 127 + 1 = 128, so 128 becomes -128
        // and 129 is refused. The first condition is needed for unsigned types, because a negative
        // zero would pass the comparison with 0.
        if (!(in_isNegative && !Limits::is_signed) && (in_value <= largest))
        {
            // The negation is done in long long, which holds any 32-bit magnitude with either
            // sign; negating the unsigned value itself would wrap.
            const long long value = in_isNegative ? -static_cast<long long>(in_value) : static_cast<long long>(in_value);
            const Target result = static_cast<Target>(value);
            // Copying bytes puts no alignment demand on out_target.
            std::memcpy(out_target, &result, sizeof(Target));
            return;
        }
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
    }

    void CIntervalTypesConversion::ConvertCIntervalToSqlExactNumeric(
        talvo_uint32 in_value, bool in_isNegative, talvo_uint32 in_maxIntegerDigits, TDWExactNumericType& out_target,
        talvo_int64& io_length, IConversionListener& in_listener)
    {
        // Zero skips the digit test, so it is accepted even by a column that has no room for whole
        // digits.
        if ((0 != in_value) && (static_cast<talvo_uint32>(Digits(in_value)) > in_maxIntegerDigits))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        out_target = TDWExactNumericType(in_value, 0, static_cast<short>(in_isNegative ? -1 : 1));
        io_length = sizeof(TDWExactNumericType);
    }

    void CIntervalTypesConversion::ConvertCIntervalSecondToSqlExactNumeric(
        const SQL_INTERVAL_STRUCT& in_source,
        talvo_int16 in_sourceFractionalPrecision,
        TDWExactNumericType& out_target,
        talvo_int16 in_targetPrecision,
        talvo_int16 in_targetScale,
        talvo_int64& io_length,
        IConversionListener& in_listener)
    {
        const talvo_uint32 seconds = in_source.intval.day_second.second;
        const talvo_uint32 fraction = in_source.intval.day_second.fraction;
        // A zero fraction counts as no digits at all, so it passes whatever the precision and
        // scale, provided they are not negative.
        const talvo_int32 fractionDigits = (0 == fraction) ? 0 : Digits(fraction);
        // This also turns away a negative source precision, since even 0 digits exceed it. The
        // power of ten and the scale taken from q below depend on that.
        if (fractionDigits > in_sourceFractionalPrecision)
        {
            PostInvalidField(in_listener);
            return;
        }
        // A precision below the scale leaves no room for whole digits, yet is read as unsigned
        // and so never refuses them.
        const talvo_uint32 wholeRoom = static_cast<talvo_uint32>(static_cast<talvo_int32>(in_targetPrecision) - in_targetScale);
        // Precision 5 with scale 2 leaves room for three whole digits, so 123 seconds pass and
        // 1234 are refused.
        if ((fractionDigits > in_targetScale) || (wholeRoom < static_cast<talvo_uint32>(Digits(seconds))))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        const short sign = static_cast<short>((SQL_TRUE == in_source.interval_sign) ? -1 : 1);
        const talvo_int16 q = in_sourceFractionalPrecision;
        try
        {
            TDWExactNumericType value;
            // Up to 19 digits in total, seconds and fraction fit together in one 64-bit integer.
            // 12 seconds with a fraction of 5 at precision 3 give 12 * 1000 + 5 = 12005 at scale
            // 3, which is 12.005. The earlier digit test keeps the fraction below 10^q, so it
            // cannot run into the seconds.
            if (Digits(seconds) + q <= 19)
            {
                value = TDWExactNumericType(static_cast<unsigned long long>(seconds) * talvo_pow10(q) + fraction, q, sign);
            }
            else
            {
                // For longer values the two parts are added as exact numerics. Both carry the
                // sign, because a negative interval is the sum of two negative parts: -12.5 is -12
                // plus -0.5.
                value = TDWExactNumericType(static_cast<unsigned long long>(seconds), 0, sign);
                value.SetScale(q);
                value += TDWExactNumericType(static_cast<unsigned long long>(fraction), q, sign);
            }
            if (in_targetScale != q)
            {
                value.SetScale(in_targetScale);
            }
            // The result is built in a local and assigned last, so an exception on the way leaves
            // out_target unchanged.
            out_target = value;
        }
        catch (const ErrorException&)
        {
            // Only a target scale beyond the exact numeric's digits gets here.
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        io_length = sizeof(TDWExactNumericType);
    }

    // The template body is in this source file, so other source files can link only to the integer
    // types instantiated here. A further target type needs its own line.
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<signed char>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<unsigned char>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<short>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<unsigned short>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<int>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<unsigned int>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<long long>(talvo_uint32, bool, void*, IConversionListener&);
    template void CIntervalTypesConversion::ConvertCIntervalToSqlInteger<unsigned long long>(talvo_uint32, bool, void*, IConversionListener&);
}
}
