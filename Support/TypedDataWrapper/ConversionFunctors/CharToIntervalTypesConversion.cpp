/*
 * Reads text into SQL interval values, either plain text such as 1 2:30 or a full literal with a
 * quoted string. Reading fills a year-month or day-time value with the parts found and a mask of
 * which they were; folding then recasts those parts into the fields of the target kind, noting
 * what it cannot hold; storing writes the raw image. ConvertToSqlInterval runs these steps in that
 * order and checks precisions in between. Most refusals after folding still store the value before
 * posting, so a posted result does not mean an untouched target.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/CharToIntervalTypesConversion.h"

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    /// The fields each interval kind's text must carry, by IntervalType.
    constexpr talvo_uint32 FIELD_MASKS[] = { 2, 1, 3, 1, 2, 4, 8, 3, 7, 15, 6, 14, 12 };

    // Nine digits, the most the readers accept in a leading field; folding can still produce more.
    constexpr talvo_uint32 MAX_LEADING_FIELD = 999999999;

    bool IsDigit(char in_c)
    {
        return (in_c >= '0') && (in_c <= '9');
    }

    // A leading field that is too long is reported by direction: a negative interval falls below
    // the range, a positive one rises above it.
    ConversionStatus LeadingOverflow(bool in_isNegative)
    {
        return in_isNegative ? CONV_STATUS_LEADING_OVERFLOW_NEGATIVE : CONV_STATUS_LEADING_OVERFLOW_POSITIVE;
    }

    /// Decimal digits of a value (1 for 0).
    talvo_int32 DigitCount(talvo_uint64 in_value)
    {
        // Starting at 1 makes 0 a one-digit number; 1440 is divided three times and gives 4.
        talvo_int32 digits = 1;
        while (in_value >= 10)
        {
            in_value /= 10;
            ++digits;
        }
        return digits;
    }

    /// Reads the quoted string of a literal when the text holds one. True when in_text is a
    /// literal; out_data then describes it.
    bool ReadLiteral(const char* in_text, size_t in_length, IntervalParserFacade& in_parser, IntervalData& out_data)
    {
        // A literal needs a quote, so text without one never reaches the parser.
        if (nullptr == std::memchr(in_text, '\'', in_length))
        {
            return false;
        }
        // When parsing fails or yields no string, the callers go on to read the same text as plain
        // text.
        return in_parser.Parse(talvo_thirdparty_zrk::span<const char>(in_text, in_length), out_data) && out_data.m_string.has_value();
    }

    // Guards the index into FIELD_MASKS, so it has to be tested before the table is read.
    bool IsKnownKind(IntervalType in_kind)
    {
        return (in_kind >= INTERVAL_TYPE_MONTH) && (in_kind <= INTERVAL_TYPE_MINUTE_TO_SECOND);
    }

    /// The result a reading status stands for (null for 0).
    const ConversionResult* ResultOfStatus(ConversionStatus in_status)
    {
        // The results are returned by address, so each MAKE function used here must give a
        // reference to a lasting object. Callers dereference the pointer only after finding the
        // status is not CONV_STATUS_OK.
        switch (in_status)
        {
            case CONV_STATUS_INVALID: return &ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST();
            // Too many fraction digits in the text is reported without a direction, unlike a
            // fraction cut to a literal's precision, which is reported by sign.
            case CONV_STATUS_FRACTION_TOO_LONG: return &ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID);
            case CONV_STATUS_LEADING_OVERFLOW_NEGATIVE:
            case CONV_STATUS_FRACTION_CUT_NEGATIVE: return &ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_SMALL);
            case CONV_STATUS_LEADING_OVERFLOW_POSITIVE:
            case CONV_STATUS_FRACTION_CUT_POSITIVE: return &ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE);
            default: return nullptr;
        }
    }

    void PostOverflowBySign(bool in_isNegative, IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
    }

    /// The folded value of one target: up to five 64-bit fields from the leading one down, the
    /// fraction, the sign and what a kind without the lower fields loses.
    struct FoldedInterval
    {
        // Four places are enough for day, hour, minute and second, with the fraction held apart.
        // They are 64 bits wide because folding multiplies: 999999999 days are over 86 trillion
        // seconds, far beyond 32 bits.
        talvo_uint64 m_fields[4] = { 0, 0, 0, 0 };
        talvo_int32 m_fieldCount = 1;
        bool m_hasFraction = false;
        talvo_uint32 m_fraction = 0;
        bool m_isNegative = false;
        // Set when the text held something the target kind has no field for, such as minutes for
        // an hour target.
        bool m_lostPart = false;

        /// Lower fields are in range after folding, so only the leading field decides.
        bool IsValid() const { return m_fields[0] <= MAX_LEADING_FIELD; }
    };

    /// Writes the fields (low 32 bits each), the fraction and the sign in the value class's
    /// layout: 32-bit fields from the leading one down, then the negative flag; the padding
    /// after the flag is cleared so that equal values have equal images.
    void StoreInterval(const FoldedInterval& in_value, void* out_target)
    {
        unsigned char* target = static_cast<unsigned char*>(out_target);
        // Four bytes for each field, four for a fraction and four for the flag with its padding.
        // DAY TO SECOND has four fields and a fraction, so 4 * 5 + 4 = 24, which must agree with
        // the size in TargetOf.
        const size_t size = 4 * (in_value.m_fieldCount + (in_value.m_hasFraction ? 1 : 0)) + 4;
        std::memset(target, 0, size);
        size_t at = 0;
        for (talvo_int32 i = 0; i < in_value.m_fieldCount; ++i, at += 4)
        {
            // A leading field beyond 32 bits loses its high part here. Such a value also has more
            // than nine digits, so the checks in ConvertToSqlInterval refuse it.
            const talvo_uint32 field = static_cast<talvo_uint32>(in_value.m_fields[i]);
            std::memcpy(target + at, &field, 4);
        }
        if (in_value.m_hasFraction)
        {
            std::memcpy(target + at, &in_value.m_fraction, 4);
            at += 4;
        }
        const bool negative = in_value.m_isNegative;
        // Only the flag's own bytes are copied; the rest of its four-byte slot keeps the zeros
        // from the memset.
        std::memcpy(target + at, &negative, sizeof(bool));
    }

    /// Stores a value that lost a part or has too many leading digits and refuses it: 22018
    /// when the value is not even valid, else 22015 by its sign.
    void StoreAndRefuse(const FoldedInterval& in_value, void* out_target, IConversionListener& in_listener)
    {
        // Stored before the checks, so the target holds the folded value on both ways out.
        StoreInterval(in_value, out_target);
        if (!in_value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        PostOverflowBySign(in_value.m_isNegative, in_listener);
    }

    struct TargetInfo
    {
        // The target's kind and the bytes of its stored image.
        IntervalType m_kind;
        talvo_int64 m_size;
    };

    // Being constexpr, it lets ConvertToSqlInterval settle kind and size at compile time. The
    // default stands for YEAR TO MONTH, so any type not listed would also be taken for it.
    constexpr TargetInfo TargetOf(TDWType in_type)
    {
        switch (in_type)
        {
            case TDW_SQL_INTERVAL_DAY: return { INTERVAL_TYPE_DAY, 8 };
            case TDW_SQL_INTERVAL_DAY_TO_HOUR: return { INTERVAL_TYPE_DAY_TO_HOUR, 12 };
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE: return { INTERVAL_TYPE_DAY_TO_MINUTE, 16 };
            case TDW_SQL_INTERVAL_DAY_TO_SECOND: return { INTERVAL_TYPE_DAY_TO_SECOND, 24 };
            case TDW_SQL_INTERVAL_HOUR: return { INTERVAL_TYPE_HOUR, 8 };
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: return { INTERVAL_TYPE_HOUR_TO_MINUTE, 12 };
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return { INTERVAL_TYPE_HOUR_TO_SECOND, 20 };
            case TDW_SQL_INTERVAL_MINUTE: return { INTERVAL_TYPE_MINUTE, 8 };
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return { INTERVAL_TYPE_MINUTE_TO_SECOND, 16 };
            case TDW_SQL_INTERVAL_MONTH: return { INTERVAL_TYPE_MONTH, 8 };
            case TDW_SQL_INTERVAL_SECOND: return { INTERVAL_TYPE_SECOND, 12 };
            case TDW_SQL_INTERVAL_YEAR: return { INTERVAL_TYPE_YEAR, 8 };
            default: return { INTERVAL_TYPE_YEAR_TO_MONTH, 12 };
        }
    }

    bool IsYearMonthKind(IntervalType in_kind)
    {
        return (INTERVAL_TYPE_MONTH == in_kind) || (INTERVAL_TYPE_YEAR == in_kind) || (INTERVAL_TYPE_YEAR_TO_MONTH == in_kind);
    }

    // These kinds carry a fraction, which adds four bytes to their image and keeps the fraction
    // from counting as a lost part.
    bool HasSeconds(IntervalType in_kind)
    {
        return (INTERVAL_TYPE_SECOND == in_kind) || (INTERVAL_TYPE_DAY_TO_SECOND == in_kind) || (INTERVAL_TYPE_HOUR_TO_SECOND == in_kind) ||
            (INTERVAL_TYPE_MINUTE_TO_SECOND == in_kind);
    }

    FoldedInterval FoldYearMonth(const YearMonthValueStruct& in_value, IntervalType in_kind)
    {
        FoldedInterval folded;
        folded.m_isNegative = in_value.isNegative;
        if (INTERVAL_TYPE_MONTH == in_kind)
        {
            // The reader puts a lone number in year whatever the kind, so for a month target year
            // already holds the months: 14 stays 14, while 1-2 becomes 1 * 12 + 2 = 14.
            folded.m_fields[0] = in_value.isSingleField ? in_value.year : static_cast<talvo_uint64>(in_value.year) * 12 + in_value.month;
        }
        else if (INTERVAL_TYPE_YEAR == in_kind)
        {
            // A year target has no place for months, so the two-part form is marked as having lost
            // something.
            folded.m_fields[0] = in_value.year;
            folded.m_lostPart = !in_value.isSingleField;
        }
        else
        {
            folded.m_fieldCount = 2;
            folded.m_fields[0] = in_value.year;
            // A lone number counts as years here, with no months.
            folded.m_fields[1] = in_value.isSingleField ? 0 : in_value.month;
        }
        return folded;
    }

    // Plain text may hold lower fields beyond their usual range, and this is where they carry
    // upward. The reader allows two digits in them, so 1 30 for DAY TO HOUR becomes 2 days 6
    // hours.
    FoldedInterval FoldDayTime(const DaySecondValueStruct& in_value, IntervalType in_kind)
    {
        const talvo_uint64 day = in_value.day;
        const talvo_uint64 hour = in_value.hour;
        const talvo_uint64 minute = in_value.minute;
        const talvo_uint64 second = in_value.second;
        FoldedInterval folded;
        folded.m_isNegative = in_value.isNegative;
        switch (in_kind)
        {
            case INTERVAL_TYPE_DAY:
                folded.m_fields[0] = day + hour / 24 + minute / 1440 + second / 86400;
                // A part is lost when a remainder smaller than a day is left, so 1 24 folds to
                // exactly 2 days while 1 12 loses its 12 hours.
                folded.m_lostPart = (0 != hour % 24) || (0 != minute % 1440) || (0 != second % 86400) || (0 != in_value.fraction);
                break;
            case INTERVAL_TYPE_DAY_TO_HOUR:
            {
                const talvo_uint64 t = hour + minute / 60 + second / 3600;
                folded.m_fieldCount = 2;
                folded.m_fields[1] = t % 24;
                folded.m_fields[0] = day + t / 24;
                folded.m_lostPart = (0 != minute % 60) || (0 != second % 3600) || (0 != in_value.fraction);
                break;
            }
            case INTERVAL_TYPE_DAY_TO_MINUTE:
            {
                // The carry runs from the bottom up: seconds into t, t into u, u into days. With 0
                // 23:59:60, t is 60 and u is 24, giving 1 day 0:00 and nothing lost.
                const talvo_uint64 t = minute + second / 60;
                const talvo_uint64 u = hour + t / 60;
                folded.m_fieldCount = 3;
                folded.m_fields[2] = t % 60;
                folded.m_fields[1] = u % 24;
                folded.m_fields[0] = day + u / 24;
                folded.m_lostPart = (0 != second % 60) || (0 != in_value.fraction);
                break;
            }
            case INTERVAL_TYPE_HOUR:
                // Everything above the leading field is multiplied down into it: 1 2 means 26
                // hours for an hour target.
                folded.m_fields[0] = day * 24 + hour + minute / 60 + second / 3600;
                folded.m_lostPart = (0 != minute % 60) || (0 != second % 3600) || (0 != in_value.fraction);
                break;
            case INTERVAL_TYPE_HOUR_TO_MINUTE:
            {
                const talvo_uint64 t = minute + second / 60;
                folded.m_fieldCount = 2;
                folded.m_fields[1] = t % 60;
                folded.m_fields[0] = day * 24 + hour + t / 60;
                folded.m_lostPart = (0 != second % 60) || (0 != in_value.fraction);
                break;
            }
            case INTERVAL_TYPE_MINUTE:
                // For example 1 12:30 gives 1440 + 720 + 30 = 2190 minutes.
                folded.m_fields[0] = day * 1440 + hour * 60 + minute + second / 60;
                folded.m_lostPart = (0 != second % 60) || (0 != in_value.fraction);
                break;
            case INTERVAL_TYPE_DAY_TO_SECOND:
            {
                // Nothing can be lost here, as every unit has a field. For 0 10:90:75 the seconds
                // leave 15 and carry 1, t becomes 91 and leaves 31 minutes, and the hours become
                // 11.
                const talvo_uint64 t = minute + second / 60;
                const talvo_uint64 u = hour + t / 60;
                folded.m_fieldCount = 4;
                folded.m_fields[3] = second % 60;
                folded.m_fields[2] = t % 60;
                folded.m_fields[1] = u % 24;
                folded.m_fields[0] = day + u / 24;
                break;
            }
            case INTERVAL_TYPE_HOUR_TO_SECOND:
            {
                const talvo_uint64 t = minute + second / 60;
                folded.m_fieldCount = 3;
                folded.m_fields[2] = second % 60;
                folded.m_fields[1] = t % 60;
                // Days have no field of their own and turn into hours, so the leading field may
                // pass 24.
                folded.m_fields[0] = day * 24 + hour + t / 60;
                break;
            }
            case INTERVAL_TYPE_MINUTE_TO_SECOND:
                folded.m_fieldCount = 2;
                folded.m_fields[1] = second % 60;
                folded.m_fields[0] = day * 1440 + hour * 60 + minute + second / 60;
                break;
            default:
                // The SECOND kind: all units become seconds, so 1 minute 30 seconds gives 90.
                folded.m_fields[0] = day * 86400 + hour * 3600 + minute * 60 + second;
                break;
        }
        if (HasSeconds(in_kind))
        {
            // The fraction is below a second and takes no part in the carrying; its digits are
            // checked against the column later.
            folded.m_hasFraction = true;
            folded.m_fraction = in_value.fraction;
        }
        return folded;
    }
}

    ConversionStatus CharToIntervalTypesConversion::CharToYearMonthInterval(
        const char* in_text, size_t in_length, YearMonthValueStruct& out_value, const IntervalType& in_kind)
    {
        const char* text = in_text;
        unsigned long length = in_length;
        // LTrimAndGetSign moves text and shortens length past the sign, and returns false for a
        // negative value.
        out_value.isNegative = !LTrimAndGetSign(text, length);
        while ((length > 0) && (' ' == text[length - 1]))
        {
            --length;
        }
        // This also turns down an empty text, a bare sign and a second sign.
        if ((0 == length) || !IsDigit(text[0]))
        {
            return CONV_STATUS_INVALID;
        }
        size_t at = 0;
        talvo_uint32 year = 0;
        // Nine digits always fit in 32 bits. Leading zeros count as digits too.
        while ((at < length) && (at < 9) && IsDigit(text[at]))
        {
            year = year * 10 + static_cast<talvo_uint32>(text[at] - '0');
            ++at;
        }
        out_value.year = year;
        // A tenth digit makes the leading field too long. The first nine are already in
        // out_value.year and stay there.
        if ((at < length) && IsDigit(text[at]))
        {
            return LeadingOverflow(out_value.isNegative);
        }
        if (at == length)
        {
            out_value.isSingleField = true;
            out_value.month = 0;
            // The number itself sits in year even for a month target; only the mask tells that it
            // was meant as months.
            out_value.fieldMask = (INTERVAL_TYPE_MONTH == in_kind) ? 2 : 1;
            return CONV_STATUS_OK;
        }
        if ('-' != text[at])
        {
            return CONV_STATUS_INVALID;
        }
        out_value.isSingleField = false;
        out_value.fieldMask = 3;
        ++at;
        // A dash must be followed by a month, so 5- is refused.
        if ((at == length) || !IsDigit(text[at]))
        {
            return CONV_STATUS_INVALID;
        }
        talvo_uint32 month = 0;
        const size_t monthStart = at;
        // At most two digits are taken; a third leaves at short of the end, and the check at the
        // bottom refuses it.
        while ((at < length) && (at - monthStart < 2) && IsDigit(text[at]))
        {
            month = month * 10 + static_cast<talvo_uint32>(text[at] - '0');
            ++at;
        }
        out_value.month = month;
        // Months are not carried into years: 5-11 is accepted and 5-12 is not.
        return ((at != length) || (month > 11)) ? CONV_STATUS_INVALID : CONV_STATUS_OK;
    }

    ConversionStatus CharToIntervalTypesConversion::CharIntervalLiteralToYearMonthInterval(
        const char* in_text, size_t in_length, YearMonthValueStruct& out_value, IntervalType in_kind, IntervalParserFacade& in_parser)
    {
        IntervalData literal;
        if (!ReadLiteral(in_text, in_length, in_parser, literal))
        {
            // Plain text is read in the light of the target's kind, a literal in the light of the
            // kind it names itself.
            return CharToYearMonthInterval(in_text, in_length, out_value, in_kind);
        }
        // The status is held back, since the literal's own details have to be filled in and its
        // kind checked first.
        const ConversionStatus status = CharToYearMonthInterval(literal.m_string->data(), literal.m_string->size(), out_value, literal.m_type);
        out_value.hasLeadingPrecision = literal.m_leadingPrecisionSpecified;
        out_value.leadingPrecision = literal.m_leadingPrecision;
        // Only the sign before the quotes counts; a sign inside them is read and then replaced.
        out_value.isNegative = literal.m_isNegative;
        // A literal must name the target's kind and carry exactly that kind's fields. IsKnownKind
        // stands before the table lookup to keep the index in range, and a mismatch wins over
        // whatever status the reading gave.
        if ((literal.m_type != in_kind) || !IsKnownKind(literal.m_type) || (out_value.fieldMask != FIELD_MASKS[literal.m_type]))
        {
            return CONV_STATUS_INVALID;
        }
        return status;
    }

    // Reads day hour:minute:second.fraction, starting at any of the four units and stopping at any
    // later one. out_value must come in with its mask and fields cleared, because bits are only
    // added to the mask and fields the text does not mention are mostly left alone.
    ConversionStatus CharToIntervalTypesConversion::CharToDaySecondInterval(
        const char* in_text, size_t in_length, DaySecondValueStruct& out_value, const IntervalType& in_kind, talvo_int16 in_fractionalPrecision)
    {
        // Clamped to 0 to 9, so that a fraction padded to this width still fits in 32 bits.
        const talvo_uint16 precision = static_cast<talvo_uint16>((in_fractionalPrecision < 0) ? 0 : ((in_fractionalPrecision > 9) ? 9 : in_fractionalPrecision));
        const char* text = in_text;
        unsigned long length = in_length;
        out_value.isNegative = !LTrimAndGetSign(text, length);
        if (0 == length)
        {
            return CONV_STATUS_INVALID;
        }
        // What follows the first run of digits decides which unit the text starts with.
        size_t firstNonDigit = 0;
        while ((firstNonDigit < length) && IsDigit(text[firstNonDigit]))
        {
            ++firstNonDigit;
        }
        while ((length > 0) && (' ' == text[length - 1]))
        {
            --length;
        }
        // Trimming may have left nothing, as with text made only of blanks.
        if (0 == length)
        {
            return CONV_STATUS_INVALID;
        }

        // 0 day, 1 hour, 2 minute, 3 second.
        int field = 0;
        // A blank after the first number means days come first. A lone number is also read as days
        // for now and given its proper unit at the end.
        if ((firstNonDigit >= length) || (' ' == text[firstNonDigit]))
        {
            field = 0;
        }
        else if ('.' == text[firstNonDigit])
        {
            // A point right after the first number means seconds, as in 12.5.
            field = 3;
        }
        else if (':' == text[firstNonDigit])
        {
            size_t past = firstNonDigit + 1;
            while ((past < length) && IsDigit(text[past]))
            {
                ++past;
            }
            // Two numbers and a colon could be hours and minutes or minutes and seconds. A point
            // after the second number settles it: 1:30.5 starts with minutes, while 1:30 and
            // 1:30:05 start with hours.
            field = ((past < length) && ('.' == text[past])) ? 2 : 1;
        }
        else
        {
            return CONV_STATUS_INVALID;
        }

        // Entry n is the character that must follow field n, so both arrays share the numbering of
        // field.
        static const char SEPARATORS[4] = { ' ', ':', ':', '.' };
        talvo_uint32* const fields[4] = { &out_value.day, &out_value.hour, &out_value.minute, &out_value.second };
        size_t at = 0;
        bool readFraction = false;
        for (bool first = true; field < 4; ++field, first = false)
        {
            if ((at >= length) || !IsDigit(text[at]))
            {
                return CONV_STATUS_INVALID;
            }
            const size_t start = at;
            // Only the field the text starts with may be long; each later one gets two digits,
            // whose range is not checked here.
            const size_t most = first ? 9 : 2;
            talvo_uint32 value = 0;
            while ((at < length) && (at - start < most) && IsDigit(text[at]))
            {
                value = value * 10 + static_cast<talvo_uint32>(text[at] - '0');
                ++at;
            }
            *fields[field] = value;
            if ((at < length) && IsDigit(text[at]))
            {
                // Too many digits is an overflow in the first field but a plain format error in a
                // later one.
                return first ? LeadingOverflow(out_value.isNegative) : CONV_STATUS_INVALID;
            }
            // The bits are 1 day, 2 hour, 4 minute and 8 second, the same as in FIELD_MASKS.
            out_value.fieldMask |= (1u << field);
            if (at == length)
            {
                break;
            }
            if (SEPARATORS[field] != text[at])
            {
                return CONV_STATUS_INVALID;
            }
            ++at;
            // Text may end on a separator, so 12. is 12 seconds without a fraction. Leaving here
            // also keeps the fraction branch from looking at a character past the end.
            if (at == length)
            {
                break;
            }
            // Seconds are the last field, and what follows their point is the fraction.
            if (3 == field)
            {
                readFraction = true;
                break;
            }
        }

        if (readFraction)
        {
            if (!IsDigit(text[at]))
            {
                return CONV_STATUS_INVALID;
            }
            const size_t start = at;
            talvo_uint32 fraction = 0;
            while ((at < length) && (at - start < 9) && IsDigit(text[at]))
            {
                fraction = fraction * 10 + static_cast<talvo_uint32>(text[at] - '0');
                ++at;
            }
            // Characters are left after nine digits or at a non-digit. If they are all digits the
            // fraction is merely too long; anything else makes the text malformed.
            if (at < length)
            {
                while ((at < length) && IsDigit(text[at]))
                {
                    ++at;
                }
                return (at == length) ? CONV_STATUS_FRACTION_TOO_LONG : CONV_STATUS_INVALID;
            }
            talvo_uint16 width = static_cast<talvo_uint16>(at - start);
            // Pads the fraction to the wanted precision: .5 at precision 3 is 5 with width 1 and
            // becomes 500 with width 3. A wider fraction is kept whole, for ConvertToSqlInterval
            // to cut and report.
            if (width < precision)
            {
                fraction *= static_cast<talvo_uint32>(talvo_pow10<talvo_uint16>(static_cast<talvo_uint16>(precision - width)));
                width = precision;
            }
            out_value.fraction = fraction;
            out_value.fractionWidth = width;
            // Returns ahead of the reinterpretation below, as a fraction has already fixed which
            // numbers are the seconds.
            return CONV_STATUS_OK;
        }

        // A lone number or an hour:minute pair takes the meaning the wanted kind gives it.
        if (1 == out_value.fieldMask)
        {
            switch (in_kind)
            {
                case INTERVAL_TYPE_HOUR:
                case INTERVAL_TYPE_HOUR_TO_MINUTE:
                case INTERVAL_TYPE_HOUR_TO_SECOND:
                    out_value.hour = out_value.day;
                    out_value.day = 0;
                    out_value.fieldMask = 2;
                    break;
                case INTERVAL_TYPE_MINUTE:
                case INTERVAL_TYPE_MINUTE_TO_SECOND:
                    out_value.minute = out_value.day;
                    out_value.day = 0;
                    out_value.fieldMask = 4;
                    break;
                case INTERVAL_TYPE_SECOND:
                    out_value.second = out_value.day;
                    out_value.day = 0;
                    out_value.fieldMask = 8;
                    break;
                default:
                    break;
            }
        }
        else if ((6 == out_value.fieldMask) && ((INTERVAL_TYPE_SECOND == in_kind) || (INTERVAL_TYPE_MINUTE_TO_SECOND == in_kind)))
        {
            out_value.second = out_value.minute;
            out_value.minute = out_value.hour;
            out_value.hour = 0;
            out_value.fieldMask = 12;
        }
        return CONV_STATUS_OK;
    }

    ConversionStatus CharToIntervalTypesConversion::CharIntervalLiteralToDaySecondInterval(
        const char* in_text, size_t in_length, DaySecondValueStruct& out_value, IntervalType in_kind, IntervalParserFacade& in_parser,
        talvo_int16 in_fractionalPrecision)
    {
        IntervalData literal;
        if (!ReadLiteral(in_text, in_length, in_parser, literal))
        {
            return CharToDaySecondInterval(in_text, in_length, out_value, in_kind, in_fractionalPrecision);
        }
        // A precision written in the literal comes before the column's when the fraction is
        // padded.
        const talvo_int16 precision = literal.m_fractionalPrecisionSpecified ? literal.m_fractionalPrecision : in_fractionalPrecision;
        const ConversionStatus status = CharToDaySecondInterval(literal.m_string->data(), literal.m_string->size(), out_value, literal.m_type, precision);
        out_value.hasLeadingPrecision = literal.m_leadingPrecisionSpecified;
        out_value.leadingPrecision = literal.m_leadingPrecision;
        out_value.hasFractionalPrecision = literal.m_fractionalPrecisionSpecified;
        out_value.fractionalPrecision = literal.m_fractionalPrecision;
        // As with year-month literals, the sign outside the quotes replaces any sign read inside
        // them.
        out_value.isNegative = literal.m_isNegative;
        if ((literal.m_type != in_kind) || !IsKnownKind(literal.m_type) || (out_value.fieldMask != FIELD_MASKS[literal.m_type]))
        {
            return CONV_STATUS_INVALID;
        }
        // A literal's fields below the leading one must be in range.
        const talvo_uint32 mask = FIELD_MASKS[literal.m_type];
        // A field is limited only when a higher one stands before it: a literal of 90 minutes is
        // accepted, but 1:90 as HOUR TO MINUTE is refused. The same 1:90 as plain text is folded
        // to 2:30.
        if (((mask & 1) && (mask & 2) && (out_value.hour >= 24)) ||
            ((mask & 4) && (mask & 3) && (out_value.minute >= 60)) ||
            ((mask & 8) && (mask & 7) && (out_value.second >= 60)))
        {
            return CONV_STATUS_INVALID;
        }
        return status;
    }

    template <TDWType S>
    void CharToIntervalTypesConversion::ConvertToSqlInterval(
        const char* in_text,
        size_t in_length,
        void* io_target,
        talvo_int64& io_targetLength,
        talvo_int16 in_fractionalPrecision,
        talvo_int32 in_leadingPrecision,
        IConversionListener& in_listener,
        IntervalParserFacade& in_parser)
    {
        constexpr TargetInfo target = TargetOf(S);
        // Set ahead of any check, so every refusal below leaves the length at the kind's size too.
        io_targetLength = target.m_size;
        ConversionStatus status = CONV_STATUS_OK;
        FoldedInterval folded;
        talvo_uint16 width = 0;
        if (IsYearMonthKind(target.m_kind))
        {
            YearMonthValueStruct value;
            status = CharIntervalLiteralToYearMonthInterval(in_text, in_length, value, target.m_kind, in_parser);
            folded = FoldYearMonth(value, target.m_kind);
            if (CONV_STATUS_OK != status)
            {
                // What was read so far stays in the value, as for any failed reading.
                StoreInterval(folded, io_target);
                in_listener.Post(*ResultOfStatus(status));
                return;
            }
            // The literal's own leading precision is tested before the column's: 100 with a stated
            // precision of 2 has three digits and is refused even if the column would take it. A
            // lost part is left to the check further down.
            if (value.hasLeadingPrecision && (DigitCount(folded.m_fields[0]) > value.leadingPrecision) && !folded.m_lostPart)
            {
                StoreAndRefuse(folded, io_target, in_listener);
                return;
            }
        }
        else
        {
            const bool seconds = HasSeconds(target.m_kind);
            DaySecondValueStruct value;
            // Kinds without seconds ask for no padding, but a fraction in the text is still read
            // so that folding can report it as lost.
            status = CharIntervalLiteralToDaySecondInterval(in_text, in_length, value, target.m_kind, in_parser, seconds ? in_fractionalPrecision : 0);
            if (CONV_STATUS_OK != status)
            {
                // A failed day-time reading returns before folding and leaves the target as it
                // was.
                in_listener.Post(*ResultOfStatus(status));
                return;
            }
            folded = FoldDayTime(value, target.m_kind);
            width = value.fractionWidth;
            if (value.hasLeadingPrecision && (DigitCount(folded.m_fields[0]) > value.leadingPrecision) && !folded.m_lostPart)
            {
                StoreInterval(folded, io_target);
                if (seconds)
                {
                    in_listener.Post(*ResultOfStatus(LeadingOverflow(folded.m_isNegative)));
                }
                else
                {
                    StoreAndRefuse(folded, io_target, in_listener);
                }
                return;
            }
            if (seconds && value.hasFractionalPrecision)
            {
                const talvo_int16 q = (value.fractionalPrecision > 9) ? 9 : value.fractionalPrecision;
                // The literal's fraction is cut to its own stated precision q, by truncation and
                // not by rounding: 123456 of width 6 with q 3 becomes 123. The status is only
                // noted here and posted after the other checks, since a leading overflow takes
                // precedence.
                if ((0 != folded.m_fraction) && (width > q))
                {
                    folded.m_fraction /= static_cast<talvo_uint32>(talvo_pow10<talvo_int16>(static_cast<talvo_int16>(width - q)));
                    width = static_cast<talvo_uint16>(q);
                    status = folded.m_isNegative ? CONV_STATUS_FRACTION_CUT_NEGATIVE : CONV_STATUS_FRACTION_CUT_POSITIVE;
                }
                // Brings the fraction up to the column's precision after any cut, so that the same
                // digits keep their value: 123 at precision 3 becomes 123000 at 6.
                if (in_fractionalPrecision > q)
                {
                    folded.m_fraction *= static_cast<talvo_uint32>(talvo_pow10<talvo_int16>(static_cast<talvo_int16>(in_fractionalPrecision - q)));
                    width = static_cast<talvo_uint16>(in_fractionalPrecision);
                }
            }
        }

        if (folded.m_lostPart)
        {
            StoreAndRefuse(folded, io_target, in_listener);
            return;
        }
        // Measured after folding, so carries count: 99 24 for a day target folds to 100 days and
        // does not fit a leading precision of 2.
        if (DigitCount(folded.m_fields[0]) > in_leadingPrecision)
        {
            StoreInterval(folded, io_target);
            PostOverflowBySign(folded.m_isNegative, in_listener);
            return;
        }
        // Reached with an invalid value only when the column's leading precision is 10 or more, as
        // a smaller one has already refused ten digits.
        if (!folded.IsValid())
        {
            StoreInterval(folded, io_target);
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // Posts the cut noted above. The stored value holds the shortened fraction.
        if (CONV_STATUS_OK != status)
        {
            StoreInterval(folded, io_target);
            in_listener.Post(*ResultOfStatus(status));
            return;
        }
        const talvo_int16 p = (in_fractionalPrecision > 9) ? 9 : ((in_fractionalPrecision < 0) ? 0 : in_fractionalPrecision);
        // A fraction still wider than the column is truncated, stored and then reported: 129 of
        // width 3 at precision 2 is stored as 12. A zero fraction has nothing to lose and passes
        // at any width.
        if (folded.m_hasFraction && (0 != folded.m_fraction) && (width > p))
        {
            folded.m_fraction /= static_cast<talvo_uint32>(talvo_pow10<talvo_int16>(static_cast<talvo_int16>(width - p)));
            StoreInterval(folded, io_target);
            PostOverflowBySign(folded.m_isNegative, in_listener);
            return;
        }
        StoreInterval(folded, io_target);
    }

// The template's body is in this source file, so callers elsewhere can link only to the targets
// instantiated here. A new interval target needs a line below and a case in TargetOf.
#define TALVO_TEXT_TO_INTERVAL(S) \
    template void CharToIntervalTypesConversion::ConvertToSqlInterval<S>(const char*, size_t, void*, talvo_int64&, talvo_int16, talvo_int32, IConversionListener&, IntervalParserFacade&);
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_HOUR)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_MINUTE)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_SECOND)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_MINUTE)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_SECOND)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MINUTE)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MINUTE_TO_SECOND)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MONTH)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_SECOND)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_YEAR)
    TALVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_YEAR_TO_MONTH)
#undef TALVO_TEXT_TO_INTERVAL
}
}
