// Parameter text into exact numerics, integers, approximate numerics and bits, and the
// narrowing of wide text that every text parser shares.

#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversion.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/StringTypesConversionText.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    // The limits are doubles because both target types are parsed as double and compared before
    // any narrowing to float.
    constexpr double SMALLEST_NORMAL_DOUBLE = 2.2250738585072014e-308;
    constexpr double SMALLEST_NORMAL_SINGLE = 1.1754943508222875e-38;
    constexpr double LARGEST_SINGLE = 3.4028234663852886e38;

    // The sign gives the direction of the overflow: -300 for a signed char is too small, 300 is
    // too large.
    TypeConversionOverflowSpecifier BySign(const TDWExactNumericType& in_value)
    {
        return in_value.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL;
    }

    /// Runs in_parse on the narrowed text, or posts 22018 when the text cannot be narrowed.
    template <typename Parse>
    void ParseNarrowed(const void* in_text, talvo_int64 in_length, EncodingType in_encoding, IConversionListener& in_listener, Parse in_parse)
    {
        // The narrowed characters belong to this local object, so in_parse has to finish with the
        // pointer before it returns. When narrowing fails in_parse is not run, and whatever it
        // would have set stays unchanged.
        NarrowedText narrow;
        if (!narrow.Narrow(in_text, in_length, in_encoding))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        in_parse(narrow.GetText(), narrow.GetLength());
    }

    /// Posts 22003 by sign when the exact numeric lost digits; false then.
    bool RefuseDroppedDigits(bool in_dropped, const TDWExactNumericType& in_value, IConversionListener& in_listener)
    {
        if (in_dropped)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(BySign(in_value)));
        }
        return !in_dropped;
    }

}

    // Squeezes fixed-width units into one byte each by keeping the low byte and demanding that the
    // others are zero. In little-endian UTF-16 the bytes 41 00 become A, while AC 20, the euro
    // sign, makes the call return false. in_length counts bytes, and zero or less gives an empty
    // text. On false m_text and m_length are not updated, so the caller must test the result
    // before using the getters.
    bool NarrowedText::Narrow(const void* in_source, talvo_int64 in_length, EncodingType in_encoding)
    {
        const talvo_int64 width = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_uint64 count = (in_length > 0) ? static_cast<talvo_uint64>(in_length / width) : 0;
        char* text = m_inline;
        // The extra character is for the terminator. Text that does not fit inline goes to m_heap,
        // a member, because m_text must still point to live storage after this method returns.
        if (count + 1 > sizeof(m_inline))
        {
            m_heap = AutoArrayPtr<char>(static_cast<talvo_size_t>(count + 1));
            text = m_heap.Get();
        }
        const unsigned char* unit = static_cast<const unsigned char*>(in_source);
        // The low byte comes last in a big-endian unit and first otherwise: for two-byte units
        // that is index 1 or 0. With a width of 1 both give 0, and the zero test below has nothing
        // to look at.
        const talvo_int64 low = ConversionBufferFill::IsBigEndian(in_encoding) ? width - 1 : 0;
        for (talvo_uint64 i = 0; i < count; ++i, unit += width)
        {
            for (talvo_int64 b = 0; b < width; ++b)
            {
                if ((b != low) && (0 != unit[b]))
                {
                    return false;
                }
            }
            text[i] = static_cast<char>(unit[low]);
        }
        // The terminator is not counted in m_length.
        text[count] = '\0';
        m_text = text;
        m_length = count;
        return true;
    }

namespace TextParsing
{
    // Moves the caller's pointer and length in place without touching the characters: two blanks,
    // 12 and one more blank go from length 5 to length 2. Tabs and line breaks are not blanks
    // here. False means nothing is left, and callers rely on that to read text[0] and text[length
    // - 1] after a true result.
    bool TrimBlanks(const char*& io_text, talvo_uint64& io_length)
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
        return io_length > 0;
    }

    // Recognises the words for infinity and not-a-number, also when they are cut short, provided
    // three characters remain. Callers trim first, since a leading blank would spoil the match,
    // and ask here before parsing digits so that a word gets its own outcome and is not reported
    // as bad text.
    SpecialValue ClassifySpecialValue(const char* in_text, talvo_uint64 in_length)
    {
        if (in_length < 3)
        {
            return SPECIAL_NONE;
        }
        if (IsPrefixIgnoringCase(in_text, in_length, POS_INF_STR))
        {
            return SPECIAL_POSITIVE_INFINITY;
        }
        // This word has to be exactly three characters long.
        if ((3 == in_length) && IsPrefixIgnoringCase(in_text, in_length, NAN_STR))
        {
            return SPECIAL_NAN;
        }
        // The negative word needs four characters, one more than the positive one.
        if ((in_length >= 4) && IsPrefixIgnoringCase(in_text, in_length, NEG_INF_STR))
        {
            return SPECIAL_NEGATIVE_INFINITY;
        }
        return SPECIAL_NONE;
    }

    bool IsPrefixIgnoringCase(const char* in_text, talvo_uint64 in_length, const std::string& in_word)
    {
        // The word is passed as the string and the text as its beginning, the reverse of what the
        // parameter order of this method suggests. That is why a shortened word matches.
        return DoesStringBeginWithCI(in_word.c_str(), in_word.size(), in_text, static_cast<size_t>(in_length));
    }
}

    // Pointer and length are copies, so trimming does not affect the caller. Blank text, words and
    // text that is no number post a result and leave out_value alone. From the range check on,
    // out_value has already been written, so the posted result is what tells a caller whether to
    // use it.
    template <typename T>
    void StringTypesConversion::StringToInteger(const char* in_text, talvo_uint64 in_length, T& out_value, IConversionListener& in_listener)
    {
        if (!TextParsing::TrimBlanks(in_text, in_length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // An integer cannot hold these values, so they become range errors: infinities by their
        // direction, not-a-number as invalid.
        switch (TextParsing::ClassifySpecialValue(in_text, in_length))
        {
            case TextParsing::SPECIAL_POSITIVE_INFINITY: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE)); return;
            case TextParsing::SPECIAL_NAN: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID)); return;
            case TextParsing::SPECIAL_NEGATIVE_INFINITY: in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL)); return;
            default: break;
        }
        // With false as the last argument the outcome is read from IsValid.
        // DoConvertCharToSqlExactNumeric passes true and catches ErrorException instead.
        const TDWExactNumericType value(in_text, static_cast<talvo_size_t>(in_length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // The getter gives 0 when the integer part does not fit.
        bool outOfRange = false;
        out_value = GetIntegerPart<T>(value, outOfRange);
        // At most one result is posted, and overflow wins over a lost fraction.
        if (outOfRange)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(BySign(value)));
        }
        else if (value.HasFraction())
        {
            // Cutting the fraction moves the value towards zero, so the direction depends on the
            // sign: 12.7 becomes 12, rounded down, and -12.7 becomes -12, rounded up.
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(value.IsPositive() ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
        }
    }

// The template body is in this source file, so the types that other sources use have to be
// instantiated here. A new integer type needs a line in the list.
#define TALVO_STRING_TO_INTEGER(T) \
    template void StringTypesConversion::StringToInteger<T>(const char*, talvo_uint64, T&, IConversionListener&);
    TALVO_STRING_TO_INTEGER(signed char)
    TALVO_STRING_TO_INTEGER(unsigned char)
    TALVO_STRING_TO_INTEGER(short)
    TALVO_STRING_TO_INTEGER(unsigned short)
    TALVO_STRING_TO_INTEGER(int)
    TALVO_STRING_TO_INTEGER(unsigned int)
    TALVO_STRING_TO_INTEGER(long)
    TALVO_STRING_TO_INTEGER(unsigned long)
    TALVO_STRING_TO_INTEGER(long long)
    TALVO_STRING_TO_INTEGER(unsigned long long)
#undef TALVO_STRING_TO_INTEGER

    bool StringTypesConversion::DoConvertCharToSqlExactNumeric(
        const char* in_text,
        talvo_uint64 in_length,
        TDWExactNumericType& out_value,
        IConversionListener& in_listener,
        const char*& out_first,
        const char*& out_last)
    {
        // Shared first half of the NUMERIC and DECIMAL conversions: trim, refuse words, parse.
        // False means a result was already posted, so callers return without posting a second one.
        // out_first and out_last are set on success alone.
        const char* text = in_text;
        talvo_uint64 length = in_length;
        if (!TextParsing::TrimBlanks(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        switch (TextParsing::ClassifySpecialValue(text, length))
        {
            case TextParsing::SPECIAL_POSITIVE_INFINITY:
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                return false;
            case TextParsing::SPECIAL_NAN:
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                return false;
            case TextParsing::SPECIAL_NEGATIVE_INFINITY:
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
                return false;
            default:
                break;
        }
        // The catch below asks out_value whether it is valid, so it has to start fresh. A state
        // left over from the caller could otherwise choose the wrong result.
        out_value = TDWExactNumericType();
        try
        {
            out_value.Set(text, static_cast<talvo_size_t>(length), true);
        }
        catch (const ErrorException&)
        {
            // Too many digits marks the value invalid; any other failure is text that is no number.
            in_listener.Post(out_value.IsValid() ? ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST() : ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        out_first = text;
        // Points at the last character, not past it: for 12.5 it is text + 3. The trim above
        // guarantees a length of at least 1, so this cannot fall before out_first.
        out_last = text + length - 1;
        return true;
    }

    // Precision and scale are applied together by Adjust, which reports lost digits through the
    // flag or by throwing. Both end as an out-of-range result with the direction taken from the
    // sign. True means nothing was posted and out_value is ready to send.
    template <>
    bool StringTypesConversion::ConvertCCharToSqlExactNumeric<TDW_SQL_NUMERIC>(
        const char* in_text,
        talvo_uint64 in_length,
        talvo_int16 in_precision,
        talvo_int16 in_scale,
        TDWExactNumericType& out_value,
        IConversionListener& in_listener)
    {
        const char* first = nullptr;
        const char* last = nullptr;
        if (!DoConvertCharToSqlExactNumeric(in_text, in_length, out_value, in_listener, first, last))
        {
            return false;
        }
        bool dropped = false;
        try
        {
            // A negative precision is raised to 0 before the cast, since -1 as an unsigned short
            // would become 65535 and admit almost anything.
            out_value.Adjust(static_cast<unsigned short>((in_precision < 0) ? 0 : in_precision), in_scale, &dropped);
        }
        catch (const ErrorException&)
        {
            dropped = true;
        }
        return RefuseDroppedDigits(dropped, out_value, in_listener);
    }

    // Unlike the NUMERIC version this one changes just the scale and then compares the precision
    // instead of adjusting it. With precision 5 and scale 2, 1234.56 has six digits and is
    // refused, while 123.45 passes. A precision of zero or less turns the comparison off.
    template <>
    bool StringTypesConversion::ConvertCCharToSqlExactNumeric<TDW_SQL_DECIMAL>(
        const char* in_text,
        talvo_uint64 in_length,
        talvo_int16 in_precision,
        talvo_int16 in_scale,
        TDWExactNumericType& out_value,
        IConversionListener& in_listener)
    {
        const char* first = nullptr;
        const char* last = nullptr;
        if (!DoConvertCharToSqlExactNumeric(in_text, in_length, out_value, in_listener, first, last))
        {
            return false;
        }
        bool dropped = false;
        // A value that already has the declared scale is left as parsed.
        if (out_value.GetScale() != in_scale)
        {
            try
            {
                dropped = out_value.SetScale(in_scale);
            }
            catch (const ErrorException&)
            {
                dropped = true;
            }
        }
        // A number with more digits than the column declares would reach the server as a
        // different value than the application meant; it is refused like NUMERIC's.
        return RefuseDroppedDigits(dropped || ((in_precision > 0) && (out_value.GetPrecision() > static_cast<talvo_uint32>(in_precision))), out_value, in_listener);
    }

    template <TDWType S>
    void StringTypesConversion::ConvertCWCharToSqlExactNumeric(
        const void* in_text,
        talvo_int64 in_length,
        EncodingType in_encoding,
        talvo_int16 in_precision,
        talvo_int16 in_scale,
        TDWExactNumericType& out_value,
        IConversionListener& in_listener)
    {
        // The bool result is not passed on, so callers learn of a failure from the listener. A
        // failure here may leave out_value partly converted, or untouched if the text could not be
        // narrowed.
        ParseNarrowed(in_text, in_length, in_encoding, in_listener, [&](const char* in_narrow, talvo_uint64 in_narrowLength) {
            ConvertCCharToSqlExactNumeric<S>(in_narrow, in_narrowLength, in_precision, in_scale, out_value, in_listener);
        });
    }

    template void StringTypesConversion::ConvertCWCharToSqlExactNumeric<TDW_SQL_NUMERIC>(const void*, talvo_int64, EncodingType, talvo_int16, talvo_int16, TDWExactNumericType&, IConversionListener&);
    template void StringTypesConversion::ConvertCWCharToSqlExactNumeric<TDW_SQL_DECIMAL>(const void*, talvo_int64, EncodingType, talvo_int16, talvo_int16, TDWExactNumericType&, IConversionListener&);

    template <typename T>
    void StringTypesConversion::ConvertWCharToSqlNum(
        const void* in_text,
        talvo_int64 in_length,
        void* in_target,
        talvo_int64& io_targetLength,
        EncodingType in_encoding,
        IConversionListener& in_listener)
    {
        // The length is set before parsing, so it is reported even when the digits are refused,
        // but not when narrowing fails. Without a target the number goes to scratch, which keeps
        // the range and fraction results coming. A real target is written through a T reference
        // and therefore must be aligned for T.
        ParseNarrowed(in_text, in_length, in_encoding, in_listener, [&](const char* in_narrow, talvo_uint64 in_narrowLength) {
            io_targetLength = sizeof(T);
            T scratch = 0;
            StringToInteger<T>(in_narrow, in_narrowLength, (nullptr != in_target) ? *static_cast<T*>(in_target) : scratch, in_listener);
        });
    }

#define TALVO_TEXT_TO_INTEGER(T) \
    template void StringTypesConversion::ConvertWCharToSqlNum<T>(const void*, talvo_int64, void*, talvo_int64&, EncodingType, IConversionListener&);
    TALVO_TEXT_TO_INTEGER(signed char)
    TALVO_TEXT_TO_INTEGER(short)
    TALVO_TEXT_TO_INTEGER(int)
    TALVO_TEXT_TO_INTEGER(long long)
    TALVO_TEXT_TO_INTEGER(unsigned char)
    TALVO_TEXT_TO_INTEGER(unsigned short)
    TALVO_TEXT_TO_INTEGER(unsigned int)
    TALVO_TEXT_TO_INTEGER(unsigned long long)
#undef TALVO_TEXT_TO_INTEGER

    void StringTypesConversion::ConvertCharToApproxNum(
        const char* in_text,
        talvo_int64 in_length,
        void* in_target,
        talvo_int64 in_targetLength,
        IConversionListener& in_listener,
        bool in_isDouble)
    {
        // Callers of this form accept the largest finite float as a value in range.
        ConvertCharToApproxNum(in_text, in_length, in_target, in_targetLength, in_listener, in_isDouble, false);
    }

    // The unnamed length is not consulted: the target must have room for a double or a float, as
    // in_isDouble says. Text is parsed as a double in both cases, checked against the limits of
    // the target type and stored last, so a refused text leaves the target unchanged.
    void StringTypesConversion::ConvertCharToApproxNum(
        const char* in_text,
        talvo_int64 in_length,
        void* in_target,
        talvo_int64,
        IConversionListener& in_listener,
        bool in_isDouble,
        bool in_largestSingleIsOutOfRange)
    {
        const char* text = in_text;
        talvo_uint64 length = (in_length > 0) ? static_cast<talvo_uint64>(in_length) : 0;
        if (!TextParsing::TrimBlanks(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        // Taken from the text, after trimming, so that -1e400 is reported as too small and 1e400
        // as too large.
        const TypeConversionOverflowSpecifier direction = ('-' == text[0]) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
        double value = 0;
        // Words keep their infinity or not-a-number value and skip the range checks, which would
        // refuse them. Infinity written as a word is stored, while a number that overflows to
        // infinity is an error.
        bool special = true;
        switch (TextParsing::ClassifySpecialValue(text, length))
        {
            case TextParsing::SPECIAL_POSITIVE_INFINITY: value = std::numeric_limits<double>::infinity(); break;
            case TextParsing::SPECIAL_NEGATIVE_INFINITY: value = -std::numeric_limits<double>::infinity(); break;
            case TextParsing::SPECIAL_NAN: value = std::numeric_limits<double>::quiet_NaN(); break;
            default: special = false; break;
        }
        if (!special)
        {
            // The lenient form accepts exactly what the strict one does, without an exception.
            bool failed = false;
            value = NumberConverter::Float_only_Impl<double>::ConvertStringToFloatingPoint(text, static_cast<size_t>(length), false, &failed);
            if (failed)
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            if (in_isDouble)
            {
                if (std::isinf(value))
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(direction));
                    return;
                }
                // Magnitudes below the smallest normal double become zero without a result being
                // posted, 1e-310 for example. Negative zero falls in this range too and is stored
                // as plain zero.
                if ((value > -SMALLEST_NORMAL_DOUBLE) && (value < SMALLEST_NORMAL_DOUBLE))
                {
                    value = 0.0;
                }
            }
            else
            {
                // Small magnitudes are flushed first, so 1e-40 becomes zero. The upper test is
                // written as a negated comparison, which a not-a-number value fails as well.
                // 3.5e38 is refused, and a value exactly equal to the limit is refused only if the
                // caller asked for that.
                if ((value > -SMALLEST_NORMAL_SINGLE) && (value < SMALLEST_NORMAL_SINGLE))
                {
                    value = 0.0;
                }
                else if (!(std::fabs(value) <= LARGEST_SINGLE) || (in_largestSingleIsOutOfRange && (std::fabs(value) == LARGEST_SINGLE)))
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(direction));
                    return;
                }
            }
        }
        // With no target the checks above have still posted their results.
        if (nullptr == in_target)
        {
            return;
        }
        if (in_isDouble)
        {
            std::memcpy(in_target, &value, sizeof(double));
        }
        else
        {
            // The range checks have to come before this cast, because converting a finite double
            // beyond the range of float is undefined. The copy by memcpy lets the target have any
            // alignment.
            const float single = static_cast<float>(value);
            std::memcpy(in_target, &single, sizeof(float));
        }
    }

    void StringTypesConversion::ConvertWCharToApproxNum(
        const void* in_text,
        talvo_int64 in_length,
        void* in_target,
        talvo_int64 in_targetLength,
        EncodingType in_encoding,
        IConversionListener& in_listener,
        bool in_isDouble)
    {
        // Uses the form without the extra flag, so the largest float is accepted for wide text
        // too.
        ParseNarrowed(in_text, in_length, in_encoding, in_listener, [&](const char* in_narrow, talvo_uint64 in_narrowLength) {
            ConvertCharToApproxNum(in_narrow, static_cast<talvo_int64>(in_narrowLength), in_target, in_targetLength, in_listener, in_isDouble);
        });
    }

    // Differs from the other parsers in that blank text and words are reported as out of range,
    // not as invalid characters. Other numbers, 1.0 or 5 for instance, are parsed exactly and left
    // to ConvertNumToBit, so the rules for fractions and large values are the same as for numeric
    // sources.
    void StringTypesConversion::ConvertCharToBit(const char* in_text, talvo_int64 in_length, unsigned char& out_bit, IConversionListener& in_listener)
    {
        const char* text = in_text;
        talvo_uint64 length = (in_length > 0) ? static_cast<talvo_uint64>(in_length) : 0;
        if (!TextParsing::TrimBlanks(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        // A lone 0 or 1 is settled without building an exact numeric.
        if ((1 == length) && (('0' == text[0]) || ('1' == text[0])))
        {
            out_bit = static_cast<unsigned char>(text[0] - '0');
            return;
        }
        if (TextParsing::SPECIAL_NONE != TextParsing::ClassifySpecialValue(text, length))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        const TDWExactNumericType value(text, static_cast<talvo_size_t>(length), false);
        if (!value.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return;
        }
        NumericTypesConversion::ConvertNumToBit(value, out_bit, in_listener);
    }

    void StringTypesConversion::ConvertWCharToBit(
        const void* in_text,
        talvo_int64 in_length,
        unsigned char& out_bit,
        EncodingType in_encoding,
        IConversionListener& in_listener)
    {
        // out_bit keeps its old value when the text cannot be narrowed.
        ParseNarrowed(in_text, in_length, in_encoding, in_listener, [&](const char* in_narrow, talvo_uint64 in_narrowLength) {
            ConvertCharToBit(in_narrow, static_cast<talvo_int64>(in_narrowLength), out_bit, in_listener);
        });
    }
}
}
