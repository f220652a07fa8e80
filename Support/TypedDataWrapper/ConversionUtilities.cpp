/*
 * Small helpers for conversions: one reports a single result, one writes interval digits, one
 * strips leading blanks and a sign.
 */
#include "Support/TypedDataWrapper/ConversionUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionResult.h"

namespace Talvo
{
namespace Support
{
    bool ConversionUtilities::CheckConversionResultUnsafe(
        IWarningListener* in_warningListener,
        const ConversionResult* in_conversionResult,
        talvo_int16 in_column,
        talvo_int64 in_row)
    {
        TALVO_ASSERT(in_warningListener);
        TALVO_ASSERT(in_conversionResult);
        return in_conversionResult->Check(*in_warningListener, in_column, in_row, true);
    }

    char* GetLeadingIntervalField(
        talvo_uint32 in_value,
        bool in_isNegative,
        talvo_int32 in_leadingPrecision,
        char* io_buffer,
        talvo_uint16 in_bufferLength,
        bool in_pad)
    {
        // The two spare bytes are for the NUL and the sign.
        TALVO_ASSERT(in_leadingPrecision <= static_cast<talvo_int32>(in_bufferLength) - 2);
        TALVO_ASSERT(io_buffer);

        // Digits are written from the back towards the front, so their count need not be known
        // first. With value 7, precision 3, padding, a negative sign and 6 bytes, the buffer ends
        // in "-007" plus NUL and the pointer returned is io_buffer + 1.
        char* strValuePtr = io_buffer + in_bufferLength - 1;
        *strValuePtr = '\0';
        talvo_int32 digits = 0;
        // Testing after the first pass lets 0 give one digit; a value with more digits than the
        // precision is written whole.
        do
        {
            TALVO_ASSERT(strValuePtr > io_buffer);
            *--strValuePtr = static_cast<char>('0' + (in_value % 10));
            in_value /= 10;
            ++digits;
        } while (0 != in_value);

        if (in_pad)
        {
            for (; digits < in_leadingPrecision; ++digits)
            {
                TALVO_ASSERT(strValuePtr > io_buffer);
                *--strValuePtr = '0';
            }
        }
        if (in_isNegative)
        {
            TALVO_ASSERT(strValuePtr > io_buffer);
            *--strValuePtr = '-';
        }
        return strValuePtr;
    }

    bool LTrimAndGetSign(const char*& io_text, unsigned long& io_length)
    {
        while ((io_length > 0) && (' ' == *io_text))
        {
            ++io_text;
            --io_length;
        }
        // Blank or empty text counts as positive and leaves io_length at 0, which the caller must
        // check for itself.
        if (0 == io_length)
        {
            return true;
        }
        if (('+' == *io_text) || ('-' == *io_text))
        {
            const bool isPositive = ('+' == *io_text);
            ++io_text;
            --io_length;
            return isPositive;
        }
        return true;
    }
}
}
