#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToOtherTypesConversion.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWIntervalConstants.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    [[noreturn]] void ThrowNumToStr()
    {
        TALVO_THROW(NumberConversionInvalidDataException(talvo_wstring("NumToStrConvFailed")));
    }

    talvo_int32 DigitCount(talvo_uint32 in_value)
    {
        return static_cast<talvo_int32>(IntervalImpl::DigitCount(in_value));
    }

    /// A cut text is reported as rounded toward zero: down for a positive value, up for a negative one.
    TypeConversionFractionalTruncationSpecifier CutDirection(bool in_isNegative)
    {
        return in_isNegative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN;
    }
}

    talvo_int64 IntervalToOtherTypesConversion::FormatText(
        const IntervalFieldsView& in_value,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        bool in_pad,
        char* out_text)
    {
        // The leading field's scratch is leading precision + 2 bytes, as the interval literals
        // are sized: one digit beyond the precision fits, or the sign, never both.
        const talvo_int32 digits = DigitCount(in_value.m_whole[0]);
        if (digits > in_leadingPrecision + 1)
        {
            ThrowNumToStr();
        }
        char leading[32];
        TALVO_ASSERT(in_leadingPrecision >= 0 && in_leadingPrecision <= 29);
        const char* first = GetLeadingIntervalField(in_value.m_whole[0], in_value.m_isNegative, in_leadingPrecision, leading,
                                                    static_cast<talvo_uint16>(in_leadingPrecision + 2), in_pad);
        talvo_int64 length = static_cast<talvo_int64>(std::strlen(first));
        std::memcpy(out_text, first, static_cast<size_t>(length));

        for (size_t i = 1; i < in_value.m_wholeCount; ++i)
        {
            if (in_value.m_whole[i] > 99)
            {
                ThrowNumToStr();
            }
            out_text[length++] = in_value.m_separators[i - 1];
            out_text[length++] = static_cast<char>('0' + in_value.m_whole[i] / 10);
            out_text[length++] = static_cast<char>('0' + in_value.m_whole[i] % 10);
        }

        if (in_value.m_hasFraction && (in_fractionalPrecision > 0))
        {
            const talvo_int32 precision = (in_fractionalPrecision > TDW_INTERVAL_MAX_FRACTION_PRECISION)
                ? TDW_INTERVAL_MAX_FRACTION_PRECISION : in_fractionalPrecision;
            if (DigitCount(in_value.m_fraction) > precision)
            {
                ThrowNumToStr();
            }
            out_text[length++] = '.';
            talvo_uint32 fraction = in_value.m_fraction;
            for (talvo_int32 i = precision - 1; i >= 0; --i)
            {
                out_text[length + i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            length += precision;
        }
        return length;
    }

    void IntervalToOtherTypesConversion::ConvertToChar(
        const IntervalFieldsView& in_value,
        void* in_target,
        talvo_int64& io_targetLength,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        bool in_pad,
        IConversionListener& in_listener)
    {
        // Narrow text is the text of one-byte code units.
        ConvertToWChar(in_value, in_target, io_targetLength, in_leadingPrecision, in_fractionalPrecision, in_pad, ENC_UTF8, in_listener);
    }

    void IntervalToOtherTypesConversion::ConvertToWChar(
        const IntervalFieldsView& in_value,
        void* in_target,
        talvo_int64& io_targetLength,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        bool in_pad,
        EncodingType in_encoding,
        IConversionListener& in_listener)
    {
        char text[MAX_TEXT_LENGTH];
        const talvo_int64 length = FormatText(in_value, in_leadingPrecision, in_fractionalPrecision, in_pad, text);
        const talvo_int64 width = ConversionBufferFill::UnitWidth(in_encoding);
        // Characters that fit with the terminator; a partial code unit counts for nothing.
        const talvo_int64 room = ConversionBufferFill::Capacity(io_targetLength) / width;
        talvo_int64 kept = length;
        if (room < length + 1)
        {
            // Only fraction digits may go: a cut that reached the seconds or any whole field would
            // deliver another number. The point never ends the text.
            const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<size_t>(length)));
            const talvo_int64 whole = (nullptr != point) ? (point - text) : length;
            kept = room - 1;
            if (kept < whole)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                if (!in_value.m_hasFraction)
                {
                    io_targetLength = width * length;
                }
                return;
            }
            if (kept == whole + 1)
            {
                kept = whole;
            }
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CutDirection(in_value.m_isNegative)));
        }
        if (nullptr != in_target)
        {
            unsigned char* target = static_cast<unsigned char*>(in_target);
            ConversionBufferFill::WidenAscii(text, kept, target, in_encoding);
            std::memset(target + kept * width, 0, static_cast<size_t>(width));
        }
        io_targetLength = width * length;
    }
}
}
