/*
 * Turns interval text into an ODBC interval structure in two stages. The text is first read into a
 * Reading, which records the numbers, which fields they stand for, the sign and the fraction; then
 * the Reading is fitted to the target kind. Text with a quote goes through the interval parser and
 * must name exactly the target kind, while bare text is read directly and may be shifted or
 * carried into other fields. Errors return before the target is written, and a loss of lower
 * fields or fraction digits is posted as a warning after it.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCIntervalFunctor.h"

#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    // Bit n stands for m_fields[n]. Year-month readings reuse bits 1 and 2 for year and month, so
    // a mask means something only together with IsYearMonth.
    constexpr talvo_uint32 DAY = 1;
    constexpr talvo_uint32 HOUR = 2;
    constexpr talvo_uint32 MINUTE = 4;
    constexpr talvo_uint32 SECOND = 8;
    constexpr talvo_uint64 LEADING_MAX = 999999999ULL;

    /// What a text says, before it is fitted to the target kind.
    struct Reading
    {
        talvo_uint64 m_fields[4] = { 0, 0, 0, 0 };  // day, hour, minute, second (or year, month)
        talvo_uint32 m_mask = 0;                     // fields present
        talvo_uint64 m_fraction = 0;
        // Kept beside m_fraction because leading zeros vanish in the number: .05 and .5 both give
        // 5, with 2 digits and 1 digit.
        talvo_int32 m_fractionDigits = 0;
        bool m_negative = false;
    };

    enum Status { OK, NOT_AN_INTERVAL, FIELD_OVERFLOW, FRACTION_OVERFLOW };

    bool IsDigit(char c) { return (c >= '0') && (c <= '9'); }

    // Reads 1..in_max digits; more digits give FIELD_OVERFLOW (the leading field) or
    // NOT_AN_INTERVAL (a later field).
    Status ReadNumber(const char*& io_at, const char* in_end, int in_max, bool in_isLeading, talvo_uint64& out_value)
    {
        // An empty run is refused, so a missing number, as in "1::2", is no interval rather than a
        // zero.
        if ((io_at >= in_end) || !IsDigit(*io_at))
        {
            return NOT_AN_INTERVAL;
        }
        out_value = 0;
        int count = 0;
        while ((io_at < in_end) && IsDigit(*io_at))
        {
            out_value = out_value * 10 + static_cast<talvo_uint64>(*io_at - '0');
            ++io_at;
            if (++count > in_max)
            {
                // Keep consuming so the whole run is judged, without overflowing.
                while ((io_at < in_end) && IsDigit(*io_at))
                {
                    ++io_at;
                }
                // Here io_at stands behind the whole run of digits; ReadDayTime relies on that to
                // measure a fraction that is too long.
                return in_isLeading ? FIELD_OVERFLOW : NOT_AN_INTERVAL;
            }
        }
        return OK;
    }

    void TrimBlanks(const char*& io_begin, const char*& io_end)
    {
        while ((io_begin < io_end) && (' ' == *io_begin)) ++io_begin;
        while ((io_end > io_begin) && (' ' == io_end[-1])) --io_end;
    }

    bool IsYearMonth(IntervalType in_kind)
    {
        return (INTERVAL_TYPE_YEAR == in_kind) || (INTERVAL_TYPE_MONTH == in_kind) || (INTERVAL_TYPE_YEAR_TO_MONTH == in_kind);
    }

    // Accepts "Y" or "Y-M" and must use up the whole text. The year may have nine digits, the
    // month two and at most the value 11, so "5-12" is refused rather than carried into the year.
    Status ReadYearMonth(const char* in_at, const char* in_end, Reading& out)
    {
        const Status first = ReadNumber(in_at, in_end, 9, true, out.m_fields[0]);
        if (OK != first) return first;
        out.m_mask = 1;
        if (in_at == in_end) return OK;
        if ('-' != *in_at++) return NOT_AN_INTERVAL;
        const Status s = ReadNumber(in_at, in_end, 2, false, out.m_fields[1]);
        if ((OK != s) || (in_at != in_end) || (out.m_fields[1] > 11)) return NOT_AN_INTERVAL;
        out.m_mask = 3;
        return OK;
    }

    Status ReadDayTime(const char* in_at, const char* in_end, Reading& out)
    {
        // The separator after the first run of digits says which field it is.
        const char* scan = in_at;
        while ((scan < in_end) && IsDigit(*scan)) ++scan;
        // Field 0 is the default for a lone number or one followed by a blank. A lone "5" is
        // therefore recorded as a day for now, and the fitting step moves it to the target's last
        // field when the text was bare.
        int field = 0;
        if ((scan < in_end) && ('.' == *scan))
        {
            field = 3;
        }
        else if ((scan < in_end) && (':' == *scan))
        {
            const char* next = scan + 1;
            while ((next < in_end) && IsDigit(*next)) ++next;
            // One colon is ambiguous, so the character after the second number decides: "3:04.5"
            // starts at minutes, while "3:04" and "3:04:05" start at hours.
            field = ((next < in_end) && ('.' == *next)) ? 2 : 1;
        }
        else if ((scan < in_end) && (' ' != *scan))
        {
            return NOT_AN_INTERVAL;
        }
        static const char SEPARATOR_AFTER[] = { ' ', ':', ':', '.' };
        bool leading = true;
        for (; field < 4; ++field)
        {
            // Only the first number read may have nine digits; later ones are held to two. Their
            // values are not limited here, so "1:75" passes and is dealt with during fitting.
            const Status s = ReadNumber(in_at, in_end, leading ? 9 : 2, leading, out.m_fields[field]);
            if (OK != s) return s;
            out.m_mask |= (1u << field);
            leading = false;
            if (in_at == in_end) return OK;
            if (*in_at != SEPARATOR_AFTER[field]) return NOT_AN_INTERVAL;
            ++in_at;
            if (3 == field) break;
        }
        if (4 == field) return NOT_AN_INTERVAL;
        // The fraction of a second.
        const char* start = in_at;
        talvo_uint64 fraction = 0;
        // ReadNumber reports both an empty and an overlong fraction as NOT_AN_INTERVAL, so the
        // distance from start tells them apart: "5." is no interval, while ten digits after the
        // point are a fraction overflow.
        const Status s = ReadNumber(in_at, in_end, 9, false, fraction);
        if (NOT_AN_INTERVAL == s)
        {
            // Ten or more digits (and nothing else) is a fraction too long, else no interval.
            bool allDigits = (in_at == in_end);
            return (allDigits && (in_at - start > 9)) ? FRACTION_OVERFLOW : NOT_AN_INTERVAL;
        }
        if (in_at != in_end) return NOT_AN_INTERVAL;
        out.m_fraction = fraction;
        out.m_fractionDigits = static_cast<talvo_int32>(in_at - start);
        return OK;
    }

    Status ReadBare(const char* in_begin, const char* in_end, IntervalType in_kind, Reading& out)
    {
        // Blanks are dropped only around the whole text. One between sign and number, as in "- 5",
        // makes the text invalid because a digit must follow the sign.
        TrimBlanks(in_begin, in_end);
        if ((in_begin < in_end) && (('+' == *in_begin) || ('-' == *in_begin)))
        {
            // The sign is recorded before any number is read, so that a field overflow can still
            // be reported in the right direction.
            out.m_negative = ('-' == *in_begin);
            ++in_begin;
        }
        if (in_begin == in_end)
        {
            return NOT_AN_INTERVAL;
        }
        return IsYearMonth(in_kind) ? ReadYearMonth(in_begin, in_end, out) : ReadDayTime(in_begin, in_end, out);
    }

    talvo_uint32 MaskOf(IntervalType in_kind)
    {
        switch (in_kind)
        {
        case INTERVAL_TYPE_YEAR: return 1;
        case INTERVAL_TYPE_MONTH: return 2;
        case INTERVAL_TYPE_YEAR_TO_MONTH: return 3;
        case INTERVAL_TYPE_DAY: return DAY;
        case INTERVAL_TYPE_HOUR: return HOUR;
        case INTERVAL_TYPE_MINUTE: return MINUTE;
        case INTERVAL_TYPE_SECOND: return SECOND;
        case INTERVAL_TYPE_DAY_TO_HOUR: return DAY | HOUR;
        case INTERVAL_TYPE_DAY_TO_MINUTE: return DAY | HOUR | MINUTE;
        case INTERVAL_TYPE_DAY_TO_SECOND: return DAY | HOUR | MINUTE | SECOND;
        case INTERVAL_TYPE_HOUR_TO_MINUTE: return HOUR | MINUTE;
        case INTERVAL_TYPE_HOUR_TO_SECOND: return HOUR | MINUTE | SECOND;
        default: return MINUTE | SECOND;
        }
    }

    // The first and last day-time field of a kind (0 day .. 3 second).
    void Span(IntervalType in_kind, int& out_first, int& out_last)
    {
        // Meant for day-time kinds only, since year and month share these bits. The mask is never
        // zero, which is what ends both loops.
        const talvo_uint32 mask = MaskOf(in_kind);
        out_first = 0;
        while (0 == (mask & (1u << out_first))) ++out_first;
        out_last = 3;
        while (0 == (mask & (1u << out_last))) --out_last;
    }

    talvo_int32 OdbcCode(IntervalType in_kind)
    {
        // Indexed by the value of the enumerator, so the order of this table must follow
        // IntervalType; month stands before year.
        static const talvo_int32 CODES[] = { SQL_IS_MONTH, SQL_IS_YEAR, SQL_IS_YEAR_TO_MONTH, SQL_IS_DAY, SQL_IS_HOUR, SQL_IS_MINUTE, SQL_IS_SECOND,
                                             SQL_IS_DAY_TO_HOUR, SQL_IS_DAY_TO_MINUTE, SQL_IS_DAY_TO_SECOND, SQL_IS_HOUR_TO_MINUTE,
                                             SQL_IS_HOUR_TO_SECOND, SQL_IS_MINUTE_TO_SECOND };
        return CODES[in_kind];
    }

    const ConversionResult& OverflowBySign(bool in_negative)
    {
        return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_negative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE);
    }
}

    void CharToIntervalTypesConversion::ConvertToCInterval(const char* in_text, talvo_int64 in_length, IntervalType in_kind, void* out_target,
                                                           talvo_int64& io_targetLength, talvo_int32 in_leadingPrecision, talvo_int16 in_secondsPrecision,
                                                           IntervalParserFacade& io_parser, IConversionListener& in_listener)
    {
        // Set before anything is checked, so the length is the structure's size even when an error
        // is posted.
        io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
        Reading reading;
        Status status = OK;
        bool isLiteral = false;
        talvo_int32 literalLeading = -1;
        // A quote anywhere marks the text as an interval literal; without one it is read as a bare
        // value.
        if (nullptr != std::memchr(in_text, '\'', static_cast<size_t>(in_length)))
        {
            IntervalData data;
            // The literal must be of the target kind itself: a YEAR TO MONTH literal is refused
            // for a MONTH target, although the bare text "1-2" is accepted there.
            if (!io_parser.Parse(talvo_thirdparty_zrk::span<const char>(in_text, static_cast<size_t>(in_length)), data) || !data.m_string ||
                (data.m_type != in_kind))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            isLiteral = true;
            status = ReadBare(data.m_string->data(), data.m_string->data() + data.m_string->size(), in_kind, reading);
            // A sign inside the quotes counts as well as the one before them.
            reading.m_negative = (reading.m_negative != data.m_isNegative);
            if (data.m_leadingPrecisionSpecified)
            {
                literalLeading = data.m_leadingPrecision;
            }
            if ((OK == status) && (reading.m_mask != MaskOf(in_kind)) && !((INTERVAL_TYPE_MONTH == in_kind) && (1 == reading.m_mask)))
            {
                status = NOT_AN_INTERVAL;
            }
        }
        else
        {
            status = ReadBare(in_text, in_text + in_length, in_kind, reading);
        }
        if (OK != status)
        {
            if (NOT_AN_INTERVAL == status) in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            else if (FRACTION_OVERFLOW == status) in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
            else in_listener.Post(OverflowBySign(reading.m_negative));
            return;
        }

        // Fit the reading to the target kind, in 64 bits so that nothing wraps.
        talvo_uint64 out[5] = { 0, 0, 0, 0, 0 };  // the structure's fields in order, fraction last
        talvo_uint64 leading = 0;
        bool cut = false;
        SQL_INTERVAL_STRUCT value;
        // The structure is copied out whole, so its padding and the unused union members have to
        // be zero.
        std::memset(&value, 0, sizeof(value));
        if (IsYearMonth(in_kind))
        {
            const bool lone = (1 == reading.m_mask);
            const talvo_uint64 years = reading.m_fields[0];
            const talvo_uint64 months = reading.m_fields[1];
            if (INTERVAL_TYPE_MONTH == in_kind)
            {
                // A single number is always stored in slot 0, so for a MONTH target it already
                // counts months: "14" gives 14, and "1-2" gives 1 * 12 + 2 = 14.
                leading = lone ? years : years * 12 + months;
            }
            else
            {
                leading = years;
                // A YEAR target has no place for months, so a month part in the text counts as
                // cut.
                cut = (INTERVAL_TYPE_YEAR == in_kind) && !lone;
                out[1] = (INTERVAL_TYPE_YEAR_TO_MONTH == in_kind) ? months : 0;
            }
        }
        else
        {
            // Literals are strict: a field below another one must stay in its range, while the
            // highest field is free. Bare text skips this test and carries instead: "1:75" as HOUR
            // TO MINUTE is 8100 seconds and becomes 2 hours 15 minutes.
            if (isLiteral && (((reading.m_mask & DAY) && (reading.m_mask & HOUR) && (reading.m_fields[1] >= 24)) ||
                              ((reading.m_mask & MINUTE) && (reading.m_mask & (DAY | HOUR)) && (reading.m_fields[2] >= 60)) ||
                              ((reading.m_mask & SECOND) && (reading.m_mask & (DAY | HOUR | MINUTE)) && (reading.m_fields[3] >= 60))))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            // A bare value without a fraction whose fields end before the target's last field
            // counts from the target's end (a lone number is the target's last field).
            int first = 0;
            int last = 0;
            Span(in_kind, first, last);
            int readFirst = 0;
            while (0 == (reading.m_mask & (1u << readFirst))) ++readFirst;
            int readLast = 3;
            while (0 == (reading.m_mask & (1u << readLast))) --readLast;
            talvo_uint64 f[4] = { reading.m_fields[0], reading.m_fields[1], reading.m_fields[2], reading.m_fields[3] };
            if (!isLiteral && (0 == reading.m_fractionDigits) && (readLast < last))
            {
                // For example, "1:2" is read as hour and minute; for HOUR TO SECOND the shift is 3
                // - 2 = 1, which makes it 1 minute 2 seconds. A lone "5" for HOUR moves from day
                // to hour in the same way.
                const int shift = last - readLast;
                // Runs downwards so that each source field is read before it is overwritten.
                for (int i = 3; i >= 0; --i)
                {
                    f[i] = (i - shift >= 0) ? f[i - shift] : 0;
                }
            }
            static const talvo_uint64 UNIT[4] = { 86400, 3600, 60, 1 };  // seconds per field
            talvo_uint64 total = 0;
            for (int i = 0; i < 4; ++i)
            {
                if (f[i] > (UINT64_MAX / 2) / UNIT[i])
                {
                    in_listener.Post(OverflowBySign(reading.m_negative));
                    return;
                }
                total += f[i] * UNIT[i];
            }
            // Split the total over the target's fields; what lies below the last is cut.
            const talvo_uint64 lastUnit = UNIT[last];
            // Two losses count: whole seconds that do not fill the target's last field, and a
            // nonzero fraction when the kind has no seconds. "1:30" for HOUR keeps 1 and is marked
            // as cut. Fraction digits of kinds with seconds are judged further down.
            cut = (0 != total % lastUnit) || ((3 != last) && (0 != reading.m_fraction));
            talvo_uint64 rest = total / lastUnit;
            // Fields from last up to first+1 take their range; the first takes the rest.
            talvo_uint64 parts[4] = { 0, 0, 0, 0 };
            static const talvo_uint64 RANGE[4] = { 0, 24, 60, 60 };
            // Bare "100" for DAY TO HOUR is 360000 seconds, so rest is 100: the hour takes 100 %
            // 24 = 4 and the day the remaining 4. The index stays above first, so the zero in
            // RANGE is never used as a divisor.
            for (int i = last; i > first; --i)
            {
                parts[i] = rest % RANGE[i];
                rest /= RANGE[i];
            }
            parts[first] = rest;
            leading = parts[first];
            for (int i = first; i <= last; ++i)
            {
                // Packed from index 0, so out[0] is the target's first field whatever the kind;
                // the final copy undoes this with the same i - first.
                out[i - first] = parts[i];
            }
        }

        // Tested after carrying, since that can enlarge or shrink the leading field. A literal's
        // own precision applies in addition to the target's, and -1 means it gave none. The first
        // limit also makes the later casts to 32 bits lossless.
        if ((leading > LEADING_MAX) || ((literalLeading >= 0) && (CountDigits(leading) > literalLeading)) ||
            (CountDigits(leading) > in_leadingPrecision))
        {
            in_listener.Post(OverflowBySign(reading.m_negative));
            return;
        }

        talvo_uint64 fraction = 0;
        const bool hasSeconds = !IsYearMonth(in_kind) && (0 != (MaskOf(in_kind) & SECOND));
        if (hasSeconds && (reading.m_fractionDigits > 0))
        {
            const talvo_int32 precision = std::max<talvo_int32>(0, std::min<talvo_int32>(9, in_secondsPrecision));
            fraction = reading.m_fraction;
            talvo_int32 digits = reading.m_fractionDigits;
            // Brings the fraction to exactly precision digits. With precision 1, .25 becomes 2 and
            // is marked as cut, while .50 becomes 5 without a warning because only a zero was
            // dropped. With precision 6, .25 is padded to 250000.
            while (digits > precision)
            {
                cut = cut || (0 != fraction % 10);
                fraction /= 10;
                --digits;
            }
            while (digits < precision)
            {
                fraction *= 10;
                ++digits;
            }
        }

        value.interval_type = static_cast<SQLINTERVAL>(OdbcCode(in_kind));
        value.interval_sign = reading.m_negative ? SQL_TRUE : SQL_FALSE;
        if (IsYearMonth(in_kind))
        {
            if (INTERVAL_TYPE_MONTH == in_kind)
            {
                value.intval.year_month.month = static_cast<SQLUINTEGER>(leading);
            }
            else
            {
                value.intval.year_month.year = static_cast<SQLUINTEGER>(leading);
                value.intval.year_month.month = static_cast<SQLUINTEGER>(out[1]);
            }
        }
        else
        {
            int first = 0;
            int last = 0;
            Span(in_kind, first, last);
            SQLUINTEGER* fields[4] = { &value.intval.day_second.day, &value.intval.day_second.hour, &value.intval.day_second.minute,
                                       &value.intval.day_second.second };
            for (int i = first; i <= last; ++i)
            {
                *fields[i] = static_cast<SQLUINTEGER>(out[i - first]);
            }
            value.intval.day_second.fraction = static_cast<SQLUINTEGER>(fraction);
        }
        // A null target skips only the copy; the length and the warning are still delivered.
        if (nullptr != out_target)
        {
            std::memcpy(out_target, &value, sizeof(value));
        }
        if (cut)
        {
            // Cutting moves a value towards zero, which is upwards for a negative interval and
            // downwards for a positive one.
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(reading.m_negative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }
}
}
