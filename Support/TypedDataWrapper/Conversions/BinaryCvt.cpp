/*
 * Converts between binary data and hex text, and copies fixed-size values into binary targets as
 * bytes. Each conversion records the full size as the converted length, requests it with
 * SetLength, then reads GetLength to see how much the target granted. The hex functions shorten
 * their output to fit and return a truncation result, while the fixed-size copy asserts that the
 * whole image fits. An empty AutoPtr means there is nothing to report; otherwise the caller owns
 * the result inside.
 */
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"

#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace BinaryCvtImpl
{
    // Writes two hex characters per byte. Narrow output is treated as UTF-8; wide output uses the
    // code unit width of the target's encoding.
    AutoPtr<ConversionResult> WriteHex(const unsigned char* in_bytes, talvo_uint32 in_count, SqlData& io_target, bool in_wide)
    {
        const EncodingType encoding = in_wide ? io_target.GetMetadata()->GetEncoding() : ENC_UTF8;
        const talvo_uint32 unit = static_cast<talvo_uint32>(ConversionBufferFill::UnitWidth(encoding));
        const talvo_uint32 characters = 2 * in_count;
        // The full byte size is recorded before any cut, so it still tells how much the whole text
        // needed.
        io_target.SetConvertedLength(static_cast<talvo_int64>(characters) * unit);
        io_target.SetLength(characters * unit);
        talvo_uint32 kept = characters;
        AutoPtr<ConversionResult> result;
        const talvo_uint32 room = io_target.GetLength() / unit;
        // With 5 bytes and a 2-byte unit, 10 characters need 20 bytes. If 14 are granted, room is
        // 7 and kept is (7 - 1) & ~1 = 6, which is 3 whole bytes; the wide length becomes (6 + 1)
        // * 2 = 14 and the unit at offset 12 is zeroed.
        if (room < characters)
        {
            // Whole bytes only, with one character of the room left free.
            kept = (0 == room) ? 0 : ((room - 1) & ~1u);
            io_target.SetLength((in_wide ? (kept + 1) : kept) * unit);
            result = AutoPtr<ConversionResult>(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
        }
        // The length is read again because the target may hold less than was asked for, as when
        // room is 0 and no unit fits.
        if (in_wide && (kept < characters) && (io_target.GetLength() >= (kept + 1) * unit))
        {
            // A cut wide text keeps one code unit of the room in its length: it holds zero, not
            // whatever the buffer held before.
            std::memset(static_cast<unsigned char*>(io_target.GetBuffer()) + kept * unit, 0, unit);
        }
        if (kept > 0)
        {
            // Narrow text goes straight into the target; wide text is composed in pieces.
            unsigned char* target = static_cast<unsigned char*>(io_target.GetBuffer());
            if (1 == unit)
            {
                TypeConverter::ConvertToHexString(in_bytes, kept / 2, reinterpret_cast<char*>(target), false);
            }
            else
            {
                // A piece of 256 bytes makes 512 characters, so the stack buffer keeps one size
                // for any input; 600 bytes go in pieces of 256, 256 and 88.
                constexpr talvo_uint32 PIECE = 256;
                char text[2 * PIECE];
                for (talvo_uint32 done = 0; done < kept / 2; done += PIECE)
                {
                    const talvo_uint32 count = (kept / 2 - done < PIECE) ? kept / 2 - done : PIECE;
                    TypeConverter::ConvertToHexString(in_bytes + done, count, text, false);
                    ConversionBufferFill::WidenAscii(text, 2 * count, target + 2 * done * unit, encoding);
                }
            }
        }
        return result;
    }

    // Packs pairs of hex digits into bytes, high digit first: "4A7F" gives 0x4A and 0x7F. Invalid
    // text leaves the target's length and buffer untouched, and empty text gives zero bytes
    // without an error.
    AutoPtr<ConversionResult> ReadHex(const char* in_text, talvo_uint64 in_length, SqlData& io_target)
    {
        TALVO_ASSERT(in_text || (0 == in_length));
        // The whole text is checked before a byte is written.
        if (0 != (in_length % 2))
        {
            return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
        }
        for (talvo_uint64 i = 0; i < in_length; ++i)
        {
            if (TypeConverter::HexDigitValue(in_text[i]) < 0)
            {
                return AutoPtr<ConversionResult>(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
            }
        }
        const talvo_uint32 bytes = static_cast<talvo_uint32>(in_length / 2);
        io_target.SetConvertedLength(bytes);
        io_target.SetLength(bytes);
        AutoPtr<ConversionResult> result;
        talvo_uint32 kept = bytes;
        // A short target gets the leading bytes and a truncation warning; the converted length
        // still holds the full count.
        if (io_target.GetLength() < bytes)
        {
            kept = io_target.GetLength();
            result = AutoPtr<ConversionResult>(ConversionResult::STRING_TRUNCATION_CONV_RESULT());
        }
        unsigned char* target = static_cast<unsigned char*>(io_target.GetBuffer());
        for (talvo_uint32 i = 0; i < kept; ++i)
        {
            target[i] = static_cast<unsigned char>((TypeConverter::HexDigitValue(in_text[2 * i]) << 4) | TypeConverter::HexDigitValue(in_text[2 * i + 1]));
        }
        return result;
    }
}

    template <typename T>
    AutoPtr<ConversionResult> FixedToBinaryCvt<T>::Convert(SqlData& in_source, SqlData& io_target)
    {
        TALVO_ASSERT(io_target.GetMetadata()->IsBinaryType());
        if (NumCvtImpl::PropagateNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        // At least 16 bytes, so the 10-byte TIME image below fits whatever sizeof(TDWTime) is.
        unsigned char image[sizeof(T) > 16 ? sizeof(T) : 16];
        talvo_uint32 length = sizeof(T);
        if constexpr (std::is_same<T, TDWTime>::value)
        {
            // TIME is the one record written field by field, without the padding before its fraction.
            const TDWTime& time = *static_cast<const TDWTime*>(in_source.GetBuffer());
            // Three 2-byte parts take offsets 0 to 5 and the 4-byte fraction follows at 6, for 10
            // bytes in all.
            const talvo_uint16 parts[3] = { time.GetHour(), time.GetMinute(), time.GetSecond() };
            const talvo_uint32 fraction = time.GetFraction();
            std::memcpy(image, parts, sizeof(parts));
            std::memcpy(image + sizeof(parts), &fraction, sizeof(fraction));
            length = sizeof(parts) + sizeof(fraction);
        }
        else
        {
            std::memcpy(image, in_source.GetBuffer(), sizeof(T));
        }
        io_target.SetConvertedLength(length);
        io_target.SetLength(length);
        // A target granted less than the image is not written past its end.
        TALVO_ASSERT(io_target.GetLength() >= length);
        std::memcpy(io_target.GetBuffer(), image, length);
        return AutoPtr<ConversionResult>();
    }

    // The template body is in this source file, so a type must be listed here for other sources to
    // link against its Convert.
    template class FixedToBinaryCvt<signed char>;
    template class FixedToBinaryCvt<unsigned char>;
    template class FixedToBinaryCvt<short>;
    template class FixedToBinaryCvt<unsigned short>;
    template class FixedToBinaryCvt<int>;
    template class FixedToBinaryCvt<unsigned int>;
    template class FixedToBinaryCvt<long long>;
    template class FixedToBinaryCvt<unsigned long long>;
    template class FixedToBinaryCvt<float>;
    template class FixedToBinaryCvt<double>;
    template class FixedToBinaryCvt<TDWExactNumericType>;
    template class FixedToBinaryCvt<TDWDate>;
    template class FixedToBinaryCvt<TDWTime>;
    template class FixedToBinaryCvt<TDWTimestamp>;
    template class FixedToBinaryCvt<TDWSingleFieldInterval>;
    template class FixedToBinaryCvt<TDWYearMonthInterval>;
    template class FixedToBinaryCvt<TDWDayHourInterval>;
    template class FixedToBinaryCvt<TDWDayMinuteInterval>;
    template class FixedToBinaryCvt<TDWDaySecondInterval>;
    template class FixedToBinaryCvt<TDWHourMinuteInterval>;
    template class FixedToBinaryCvt<TDWHourSecondInterval>;
    template class FixedToBinaryCvt<TDWMinuteSecondInterval>;
    template class FixedToBinaryCvt<TDWSecondInterval>;
}
}
