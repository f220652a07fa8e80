/*
 * Formats dates, times and timestamps as fixed-width ASCII text, using file-local writers that
 * advance a position and check no bounds. The public conversions therefore validate the fields,
 * work out the exact text length and compare it with the room given before they write, so a
 * refused value leaves the target untouched. io_length carries the capacity in and the text length
 * out, which makes the moment it is overwritten matter. The conversions differ in whether a null
 * target still needs enough capacity and in whether io_length changes on failure.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/DateTimeTypesConversion.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    /// Writes in_value as in_digits decimal digits, zero-padded, and returns the next position.
    char* WriteDigits(char* out_at, talvo_uint32 in_value, int in_digits)
    {
        // Filled from the right because each remainder yields the lowest digit first: 7 in two
        // digits gives '07'. Digits beyond in_digits are lost silently (123 in two gives '23'), so
        // the fields must be in range beforehand.
        for (int i = in_digits - 1; i >= 0; --i)
        {
            out_at[i] = static_cast<char>('0' + (in_value % 10));
            in_value /= 10;
        }
        return out_at + in_digits;
    }

    /// 'yyyy-mm-dd' (with a leading '-' for a negative year); returns the next position.
    char* WriteDate(char* out_at, talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
    {
        if (in_year < 0)
        {
            *out_at++ = '-';
        }
        // in_year is promoted to int before it is negated, so even -32768 does not overflow. The
        // sign is already out, so -44 continues as '0044'.
        out_at = WriteDigits(out_at, static_cast<talvo_uint32>((in_year < 0) ? -in_year : in_year), 4);
        *out_at++ = '-';
        out_at = WriteDigits(out_at, in_month, 2);
        *out_at++ = '-';
        return WriteDigits(out_at, in_day, 2);
    }

    // 'hh:mm:ss', eight characters without a terminator; returns the next position, where a
    // timestamp appends its fraction.
    char* WriteTime(char* out_at, talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second)
    {
        out_at = WriteDigits(out_at, in_hour, 2);
        *out_at++ = ':';
        out_at = WriteDigits(out_at, in_minute, 2);
        *out_at++ = ':';
        return WriteDigits(out_at, in_second, 2);
    }
}

    bool DateTimeTypesConversion::ConvertDateToChar(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, char* in_target,
                                                    talvo_int64& io_length, IConversionListener& in_listener, bool in_nulTerminate)
    {
        // A refusal here leaves io_length as the caller passed it, unlike the capacity failure
        // below.
        if (!TDWDate::Validate(in_year, in_month, in_day))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return false;
        }
        const talvo_int64 length = (in_year < 0) ? 11 : 10;
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_length);
        // Overwritten only after the capacity was read from it, and before the room check, so a
        // caller refused for lack of room still learns the length needed.
        io_length = length;
        if (nullptr == in_target)
        {
            return true;
        }
        // The terminator takes room but is not part of the reported length: '2024-01-31' needs a
        // capacity of 11 with it and 10 without.
        if (length + (in_nulTerminate ? 1 : 0) > capacity)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        char* end = WriteDate(in_target, in_year, in_month, in_day);
        if (in_nulTerminate)
        {
            *end = '\0';
        }
        return true;
    }

    bool DateTimeTypesConversion::ConvertCTimeToChar(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, char* in_target,
                                                     talvo_int64& io_length, IConversionListener& in_listener)
    {
        if (!TDWTime::Validate(in_hour, in_minute, in_second, 0))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return false;
        }
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_length);
        io_length = 8;
        if (nullptr == in_target)
        {
            return true;
        }
        // Eight characters exactly fill a capacity of 8, since no terminator is written.
        if (capacity <= 7)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return false;
        }
        WriteTime(in_target, in_hour, in_minute, in_second);
        return true;
    }

    // Unlike the char form, this one demands room even when in_target is null and changes
    // io_length only on success. Nothing is returned, so a failure shows only through the
    // listener.
    void DateTimeTypesConversion::ConvertCTimeToWChar(talvo_uint16 in_hour, talvo_uint16 in_minute, talvo_uint16 in_second, void* in_target,
                                                      talvo_int64& io_length, EncodingType in_encoding, IConversionListener& in_listener)
    {
        if (!TDWTime::Validate(in_hour, in_minute, in_second, 0))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        const talvo_int64 unit = ConversionBufferFill::UnitWidth(in_encoding);
        // The division rounds down to whole code units: for UTF-16, 17 bytes hold 8 units and
        // pass, 15 hold 7 and are refused.
        if (ConversionBufferFill::Capacity(io_length) / unit <= 7)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        char text[8];
        WriteTime(text, in_hour, in_minute, in_second);
        io_length = 8 * unit;
        if (nullptr != in_target)
        {
            ConversionBufferFill::WidenAscii(text, 8, static_cast<unsigned char*>(in_target), in_encoding);
        }
    }

    bool DateTimeTypesConversion::ConvertCTimestampToChar(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day, talvo_uint16 in_hour,
                                                          talvo_uint16 in_minute, talvo_uint16 in_second, talvo_uint32 in_fraction, talvo_int16 in_precision,
                                                          char* in_target, talvo_int64& io_length, IConversionListener& in_listener, bool in_keepZeroFraction)
    {
        TALVO_ASSERT_MSG((in_precision >= 0) && (in_precision <= 9), "Invalid precision %d, must be in [0, %d]", static_cast<int>(in_precision), 9);
        if (!TDWDate::Validate(in_year, in_month, in_day) || !TDWTime::Validate(in_hour, in_minute, in_second, in_fraction))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return false;
        }
        // A zero fraction is left out, point included, unless in_keepZeroFraction asks for it;
        // precision 0 never shows one.
        const bool showFraction = (in_precision > 0) && ((0 != in_fraction) || in_keepZeroFraction);
        // 19 characters for date, space and time, one for the point, then the digits: precision 3
        // gives 23, or 24 with a negative year.
        const talvo_int64 length = (showFraction ? 20 + in_precision : 19) + ((in_year < 0) ? 1 : 0);
        // Checked before the null-target test and before io_length is overwritten, so measuring
        // also needs enough capacity and a refusal keeps the caller's value.
        if (length > io_length)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return false;
        }
        io_length = length;
        if (nullptr == in_target)
        {
            return true;
        }
        char* at = WriteDate(in_target, in_year, in_month, in_day);
        *at++ = ' ';
        at = WriteTime(at, in_hour, in_minute, in_second);
        if (showFraction)
        {
            char digits[9];
            // All nine digits are written first because leading zeros count: 5000000 becomes
            // '005000000', which precision 3 shows as '.005'.
            WriteDigits(digits, in_fraction, 9);
            *at++ = '.';
            std::memcpy(at, digits, static_cast<size_t>(in_precision));
            // Looks for a lost nonzero digit: 123456789 at precision 3 stops at the '4'. One
            // warning is enough, and the text stays written with true returned.
            for (int i = in_precision; i < 9; ++i)
            {
                if ('0' != digits[i])
                {
                    in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
                    break;
                }
            }
        }
        return true;
    }
}
}
