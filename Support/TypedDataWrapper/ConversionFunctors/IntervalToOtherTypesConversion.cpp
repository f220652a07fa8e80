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

    talvo_int64 IntervalToOtherTypesConversion::ConvertToChar(
        const IntervalFieldsView& in_value,
        void* in_target,
        talvo_int64& io_targetLength,
        talvo_int32 in_leadingPrecision,
        talvo_int16 in_fractionalPrecision,
        bool in_pad,
        IConversionListener& in_listener)
    {
        TALVO_ASSERT(in_target);
        char text[MAX_TEXT_LENGTH];
        const talvo_int64 length = FormatText(in_value, in_leadingPrecision, in_fractionalPrecision, in_pad, text);
        const talvo_int64 room = io_targetLength;
        char* target = static_cast<char*>(in_target);
        if (room >= length + 1)
        {
            std::memcpy(target, text, static_cast<size_t>(length));
            target[length] = '\0';
            io_targetLength = length;
            return length;
        }
        if (!in_value.m_hasFraction)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            io_targetLength = length;
            return 0;
        }
        // Below the leading field's room no cut text could still be read as the value.
        if (room <= in_leadingPrecision + 1)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return 0;
        }
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CutDirection(in_value.m_isNegative)));
        std::memcpy(target, text, static_cast<size_t>(room - 1));
        target[room - 1] = '\0';
        io_targetLength = length;
        return room - 1;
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
        TALVO_ASSERT(in_target);
        TALVO_ASSERT(io_targetLength >= 0);
        const talvo_int64 width = ConversionBufferFill::UnitWidth(in_encoding);
        const talvo_int64 bytes = io_targetLength;
        char narrow[MAX_TEXT_LENGTH];
        const talvo_int64 characters = bytes / width;
        unsigned char* target = static_cast<unsigned char*>(in_target);

        if (!in_value.m_hasFraction)
        {
            const talvo_int64 length = FormatText(in_value, in_leadingPrecision, in_fractionalPrecision, in_pad, narrow);
            if (width * (length + 1) <= bytes)
            {
                ConversionBufferFill::WidenAscii(narrow, length, target, in_encoding);
                std::memset(target + length * width, 0, static_cast<size_t>(width));
            }
            else
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            }
            io_targetLength = width * length;
            return;
        }

        if (0 == characters)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        char scratch[MAX_TEXT_LENGTH + 1];
        talvo_int64 length = (characters < MAX_TEXT_LENGTH + 1) ? characters : MAX_TEXT_LENGTH + 1;
        const talvo_int64 copied = ConvertToChar(in_value, scratch, length, in_leadingPrecision, in_fractionalPrecision, in_pad, in_listener);
        if (copied > 0)
        {
            ConversionBufferFill::WidenAscii(scratch, copied, target, in_encoding);
            std::memset(target + copied * width, 0, static_cast<size_t>(width));
            io_targetLength = width * length;
        }
    }
}
}
