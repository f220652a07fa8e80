// Parameter text into dates, times and timestamps.

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversionText.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    // Together with month 0xFFFF this marks a timestamp whose text could not be read;
    // ParseDateTime tests for the pair.
    constexpr talvo_int16 INVALID_YEAR = 32767;

    /// The reply to empty text or a malformed escape.
    void PostBadText(bool in_strict, IConversionListener& in_listener)
    {
        // The two modes differ in kind here: strict callers get the invalid-cast result, the
        // others a numeric out-of-range one.
        in_listener.Post(in_strict ? ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST() : ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
    }

    // The length test comes first so that memcmp stays inside the text, which is delimited by its
    // length. The match is case-sensitive.
    bool StartsWith(const char* in_text, talvo_uint64 in_length, const char* in_prefix)
    {
        const size_t n = std::strlen(in_prefix);
        return (in_length >= n) && (0 == std::memcmp(in_text, in_prefix, n));
    }

    /// When io_text is the escape in_prefix ... "'}" of at least in_minimum characters, narrows
    /// it to the value inside.
    bool TakeEscape(const char*& io_text, talvo_uint64& io_length, const char* in_prefix, talvo_uint64 in_minimum)
    {
        // The minimum is the prefix, the shortest literal and the two closing characters: "{d '"
        // is 4 + 10 + 2 = 16, "{t '" is 4 + 8 + 2 = 14 and "{ts '" is 5 + 19 + 2 = 26. It also
        // keeps the two reads from the end within the text.
        const talvo_uint64 prefix = std::strlen(in_prefix);
        if ((io_length < in_minimum) || !StartsWith(io_text, io_length, in_prefix) ||
            ('\'' != io_text[io_length - 2]) || ('}' != io_text[io_length - 1]))
        {
            return false;
        }
        // The text is changed only on success, so a caller can try one prefix after another on the
        // same variables.
        io_text += prefix;
        io_length -= prefix + 2;
        return true;
    }

    // An impossible value is kept apart from unreadable text because the two post different
    // results, and because StringToTime can still use the time beside an impossible date.
    enum ParseOutcome
    {
        PARSED,
        NOT_A_DATETIME,
        IMPOSSIBLE_VALUE
    };

    /// Parses a date-time literal; the timestamp holds what the text says even when impossible.
    ParseOutcome ParseDateTime(const char* in_text, talvo_uint64 in_length, TDWTimestamp& out_value)
    {
        out_value = TDWTimestamp(in_text, static_cast<size_t>(in_length), false);
        // This test has to come before IsValid, otherwise unreadable text would be reported as an
        // impossible value.
        if ((INVALID_YEAR == out_value.GetYear()) && (0xFFFF == out_value.GetMonth()))
        {
            return NOT_A_DATETIME;
        }
        return out_value.IsValid() ? PARSED : IMPOSSIBLE_VALUE;
    }

    /// True when the literal has a date part (the fifth character after a sign is '-').
    bool HasDatePart(const char* in_text, talvo_uint64 in_length)
    {
        // In "2023-05-06" index 4 is '-', while in "10:30:00" it is '3'. A leading sign moves the
        // place to index 5.
        const talvo_uint64 at = ((in_length > 0) && ('-' == in_text[0])) ? 5 : 4;
        return (in_length > at) && ('-' == in_text[at]);
    }

    /// The fraction rule shared by times and timestamps; false when it posted an error.
    void ApplyFractionPrecision(const char* in_text, talvo_uint64 in_length, bool in_strict, talvo_int16 in_precision,
                                talvo_uint32& io_fraction, IConversionListener& in_listener)
    {
        // Counts the digits after the last '.', searching from the end: "12:30:45.1234" gives 4.
        // Text without a point gives 0 and returns early, as the precision is never below 0.
        talvo_uint64 digits = 0;
        for (talvo_uint64 i = in_length; i > 0; --i)
        {
            if ('.' == in_text[i - 1])
            {
                digits = in_length - i;
                break;
            }
        }
        const talvo_int16 precision = (in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision);
        if (digits <= static_cast<talvo_uint64>(precision))
        {
            return;
        }
        // The fraction is in billionths of a second, so the unit is the smallest step the
        // precision can hold. For .1234 and precision 2 the unit is 10000000, the cut is 123400000
        // % 10000000 = 3400000 and 120000000 remains. Precision 0 gives 1000000000, which still
        // fits 32 bits.
        const talvo_uint32 unit = static_cast<talvo_uint32>(talvo_pow10<talvo_int16>(static_cast<talvo_int16>(9 - precision)));
        const talvo_uint32 cut = io_fraction % unit;
        // Extra digits that are all zero lose nothing, so .1200 at precision 2 passes silently.
        if (0 == cut)
        {
            return;
        }
        // In strict mode the fraction stays whole, and the posted result is the only sign that it
        // did not fit.
        if (in_strict)
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        io_fraction -= cut;
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
    }

    // Callers pass in_strict or their own override flag, so strict mode always gives the datetime
    // format result.
    void PostImpossible(bool in_asDatetimeError, IConversionListener& in_listener)
    {
        in_listener.Post(in_asDatetimeError ? ConversionResult::MAKE_INVALID_DATETIME_FORMAT() : ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
    }

    /// Whether the text opens an escape: parameters may have blanks before it; other callers
    /// read an escape only when "{" is the very first character.
    bool OpensEscape(const char* in_original, talvo_uint64 in_originalLength, const char* in_trimmed, bool in_strict)
    {
        // The trimmed text is read without a length check, so callers must first have had
        // TrimBlanks succeed.
        return in_strict ? ('{' == in_trimmed[0]) : ((in_originalLength > 0) && ('{' == in_original[0]));
    }
}

    void StringTypesConversion::StringToDate(
        const char* in_text,
        talvo_uint64 in_length,
        bool in_strict,
        talvo_int16& out_year,
        talvo_uint16& out_month,
        talvo_uint16& out_day,
        IConversionListener& in_listener,
        bool in_impossibleIsDatetimeError)
    {
        // Trimming and unwrapping work on copies, because OpensEscape still needs the text as it
        // was passed in.
        const char* text = in_text;
        talvo_uint64 length = in_length;
        if (!TextParsing::TrimBlanks(text, length))
        {
            PostBadText(in_strict, in_listener);
            return;
        }
        if (OpensEscape(in_text, in_length, text, in_strict))
        {
            // A timestamp escape is accepted for a date too; its time part is judged at the end.
            if (!TakeEscape(text, length, "{d '", 16) && !TakeEscape(text, length, "{ts '", 26))
            {
                PostBadText(in_strict, in_listener);
                return;
            }
        }
        TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
        const ParseOutcome outcome = ParseDateTime(text, length, value);
        // A time alone can parse but has no date to give. This is tested before the impossible
        // case, so "25:00:00" gets the cast result even in strict mode.
        if ((NOT_A_DATETIME == outcome) || !HasDatePart(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        if (IMPOSSIBLE_VALUE == outcome)
        {
            PostImpossible(in_strict || in_impossibleIsDatetimeError, in_listener);
            return;
        }
        // The outputs are written only from here on, so every earlier return leaves them as they
        // were.
        out_year = value.GetYear();
        out_month = value.GetMonth();
        out_day = value.GetDay();
        // The date is already stored when this posts: "2023-05-06 10:00:00" yields 2023, 5, 6 plus
        // an overflow in strict mode or a truncation otherwise.
        if ((0 != value.GetHour()) || (0 != value.GetMinute()) || (0 != value.GetSecond()) || (0 != value.GetFraction()))
        {
            in_listener.Post(in_strict ? ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW() : ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }

    void StringTypesConversion::StringToTime(
        const char* in_text,
        talvo_uint64 in_length,
        bool in_strict,
        talvo_int16 in_precision,
        talvo_uint16& out_hour,
        talvo_uint16& out_minute,
        talvo_uint16& out_second,
        talvo_uint32& out_fraction,
        IConversionListener& in_listener,
        bool in_impossibleIsDatetimeError)
    {
        const char* text = in_text;
        talvo_uint64 length = in_length;
        if (!TextParsing::TrimBlanks(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // Unlike for dates and timestamps, the brace is looked for after the blanks in both modes.
        if ('{' == text[0])
        {
            if (!TakeEscape(text, length, "{t '", 14) && !TakeEscape(text, length, "{ts '", 26))
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
        }
        TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
        // A date alone also has a time of zero, so the colon is what tells a real "00:00:00" from
        // "2023-05-06", which is refused.
        if ((NOT_A_DATETIME == ParseDateTime(text, length, value)) ||
            ((0 == value.GetHour()) && (0 == value.GetMinute()) && (0 == value.GetSecond()) && (nullptr == std::memchr(text, ':', static_cast<size_t>(length)))))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // A date in the text is ignored, so only the time decides whether the value is possible.
        if (!TDWTime::Validate(value.GetHour(), value.GetMinute(), value.GetSecond(), value.GetFraction()))
        {
            PostImpossible(in_strict || in_impossibleIsDatetimeError, in_listener);
            return;
        }
        // Taken from the parsed value even when its date is impossible: "2023-02-29 10:00:00"
        // gives 10:00:00.
        out_hour = value.GetHour();
        out_minute = value.GetMinute();
        out_second = value.GetSecond();
        out_fraction = value.GetFraction();
        // Works on the output in place: it first receives the full fraction, which is then cut to
        // the precision when not strict.
        ApplyFractionPrecision(text, length, in_strict, in_precision, out_fraction, in_listener);
    }

    void StringTypesConversion::StringToTimestamp(
        const char* in_text,
        talvo_uint64 in_length,
        bool in_strict,
        talvo_int16 in_precision,
        TDWTimestamp& out_timestamp,
        IConversionListener& in_listener,
        bool in_impossibleIsDatetimeError)
    {
        const char* text = in_text;
        talvo_uint64 length = in_length;
        if (!TextParsing::TrimBlanks(text, length))
        {
            PostBadText(in_strict, in_listener);
            return;
        }
        // Braced text shorter than 26 characters is not answered here; it goes on to ParseDateTime
        // with its braces, and that outcome decides.
        if (OpensEscape(in_text, in_length, text, in_strict) && (length >= 26) && !TakeEscape(text, length, "{ts '", 26))
        {
            PostBadText(in_strict, in_listener);
            return;
        }
        TDWTimestamp value(1900, 1, 1, 0, 0, 0, 0);
        // There is no HasDatePart test as in StringToDate, so a literal is not refused here merely
        // for lacking a date.
        const ParseOutcome outcome = ParseDateTime(text, length, value);
        if (NOT_A_DATETIME == outcome)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        if (IMPOSSIBLE_VALUE == outcome)
        {
            PostImpossible(in_strict || in_impossibleIsDatetimeError, in_listener);
            return;
        }
        // The fraction is adjusted in a local, and the timestamp is then rebuilt around it.
        talvo_uint32 fraction = value.GetFraction();
        ApplyFractionPrecision(text, length, in_strict, in_precision, fraction, in_listener);
        // Reached even when the fraction rule has posted, so a strict overflow still stores the
        // timestamp with its full fraction. Callers have to go by the listener, not by whether the
        // output changed.
        out_timestamp = TDWTimestamp(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(), value.GetSecond(), fraction);
    }
}
}
