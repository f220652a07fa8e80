/*
 * Two conversions of raw bytes live here. SerializeFixedValue lays a fixed-size value out in the
 * caller's buffer and returns the byte count, with specializations that drop or zero the padding
 * of types that have it, so that stray memory does not get into the result. BinaryToTextFunctor
 * goes from bytes to hexadecimal text in the target's encoding, cutting only between whole bytes
 * and ending with a terminator wherever one fits.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBinaryToCFunctor.h"

#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Talvo
{
namespace Support
{
namespace
{
    constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

    // An interval is its 32-bit fields, then the negative flag, then padding up to 4 bytes.
    template <typename T>
    talvo_int64 SerializeInterval(const T& in_value, unsigned char* out_bytes)
    {
        static_assert(0 == sizeof(T) % 4, "fields of 32 bits and a padded flag");
        // All but the last three bytes are the fields and the one-byte flag. With two fields T has
        // 12 bytes: 9 are copied and the 3 of padding are written as zero.
        std::memcpy(out_bytes, &in_value, sizeof(T) - 3);
        std::memset(out_bytes + sizeof(T) - 3, 0, 3);
        return sizeof(T);
    }
}

    template <typename T>
    talvo_int64 SerializeFixedValue(const T& in_value, unsigned char* out_bytes)
    {
        // The object is copied as it lies in memory, padding included, so a type with padding
        // needs a specialization of its own. The buffer must have room for sizeof(T) bytes.
        std::memcpy(out_bytes, &in_value, sizeof(T));
        return sizeof(T);
    }

    template <>
    talvo_int64 SerializeFixedValue<TDWTime>(const TDWTime& in_value, unsigned char* out_bytes)
    {
        // Hour, minute, second, fraction: the two bytes of alignment before the fraction are
        // not part of the value.
        const talvo_uint16 hms[3] = { in_value.GetHour(), in_value.GetMinute(), in_value.GetSecond() };
        const talvo_uint32 fraction = in_value.GetFraction();
        std::memcpy(out_bytes, hms, 6);
        // The fraction follows the seconds directly, at offset 6. That offset is not aligned for a
        // 32-bit store, hence the memcpy.
        std::memcpy(out_bytes + 6, &fraction, 4);
        return 10;
    }

    template <>
    talvo_int64 SerializeFixedValue<TDWGuid>(const TDWGuid& in_value, unsigned char* out_bytes)
    {
        static_assert(20 == sizeof(TDWGuid), "a GUID, its validity byte and padding");
        // Sixteen bytes of GUID and the validity byte make 17; the three after them are zeroed.
        std::memcpy(out_bytes, &in_value, 17);
        std::memset(out_bytes + 17, 0, 3);
        return 20;
    }

    template <>
    talvo_int64 SerializeFixedValue<TDWExactNumericType>(const TDWExactNumericType& in_value, unsigned char* out_bytes)
    {
        // Exponent (0..3), magnitude words (4..59), word count (60..61), sign (64), invalid mark
        // (65); bytes 62, 63, 66 and 67 are padding.
        static_assert(68 == sizeof(TDWExactNumericType), "the layout named above");
        std::memcpy(out_bytes, &in_value, sizeof(TDWExactNumericType));
        // Must follow the copy, which would otherwise bring the padding back. The assertion checks
        // only the total size, so a change in member order means revising these offsets by hand.
        out_bytes[62] = out_bytes[63] = out_bytes[66] = out_bytes[67] = 0;
        return 68;
    }

    // The interval types share SerializeInterval, which finds the flag from sizeof(T) and so needs
    // no field count.
    template <> talvo_int64 SerializeFixedValue<TDWSingleFieldInterval>(const TDWSingleFieldInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWSecondInterval>(const TDWSecondInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWYearMonthInterval>(const TDWYearMonthInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWDayHourInterval>(const TDWDayHourInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWDayMinuteInterval>(const TDWDayMinuteInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWDaySecondInterval>(const TDWDaySecondInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWHourMinuteInterval>(const TDWHourMinuteInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWHourSecondInterval>(const TDWHourSecondInterval& v, unsigned char* o) { return SerializeInterval(v, o); }
    template <> talvo_int64 SerializeFixedValue<TDWMinuteSecondInterval>(const TDWMinuteSecondInterval& v, unsigned char* o) { return SerializeInterval(v, o); }

    // The template body is visible only in this source file, so other translation units can link
    // just the types instantiated or specialized here. A new fixed-size type needs a line in one
    // of the two groups.
    template talvo_int64 SerializeFixedValue<unsigned char>(const unsigned char&, unsigned char*);
    template talvo_int64 SerializeFixedValue<signed char>(const signed char&, unsigned char*);
    template talvo_int64 SerializeFixedValue<short>(const short&, unsigned char*);
    template talvo_int64 SerializeFixedValue<unsigned short>(const unsigned short&, unsigned char*);
    template talvo_int64 SerializeFixedValue<int>(const int&, unsigned char*);
    template talvo_int64 SerializeFixedValue<unsigned int>(const unsigned int&, unsigned char*);
    template talvo_int64 SerializeFixedValue<long long>(const long long&, unsigned char*);
    template talvo_int64 SerializeFixedValue<unsigned long long>(const unsigned long long&, unsigned char*);
    template talvo_int64 SerializeFixedValue<float>(const float&, unsigned char*);
    template talvo_int64 SerializeFixedValue<double>(const double&, unsigned char*);
    template talvo_int64 SerializeFixedValue<TDWDate>(const TDWDate&, unsigned char*);
    template talvo_int64 SerializeFixedValue<TDWTimestamp>(const TDWTimestamp&, unsigned char*);

    // Writes two digits per source byte. On entry io_targetLength is the buffer size in bytes; on
    // return it is the length of the full text without terminator, even if the text was cut, so 3
    // bytes as UTF-16 report 12.
    void BinaryToTextFunctor::operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength,
                                         IConversionListener& in_listener)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_source);
        const talvo_int64 width = ConversionBufferFill::UnitWidth(m_encoding);
        // Must be read before io_targetLength is overwritten with the result length below.
        const talvo_int64 capacity = ConversionBufferFill::Capacity(io_targetLength);
        // A negative value length is read as the binary copy reads it; no digit ever lands
        // before the buffer.
        const talvo_int64 length = ConversionBufferFill::Capacity(in_sourceLength);
        io_targetLength = 2 * length * width;
        // Without a buffer only the length is wanted, so no truncation is posted.
        if (nullptr == in_target)
        {
            return;
        }
        talvo_int64 count = length;
        // The extra unit is the terminator: 3 bytes need 7 bytes of UTF-8 or 14 of UTF-16.
        const bool fits = (2 * length + 1) * width <= capacity;
        if (!fits || (in_sourceLength < 0))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
        if (!fits)
        {
            // Not even the terminator fits, as with one byte for UTF-16, so what there is of the
            // buffer is zeroed.
            if (capacity < width)
            {
                std::memset(in_target, 0, static_cast<size_t>(capacity));
                return;
            }
            // One unit is set aside for the terminator, and the halving keeps digit pairs whole:
            // 10 bytes of UTF-8 give (10 - 1) / 2 = 4 source bytes, which is 8 digits.
            count = (capacity - width) / width / 2;
        }
        // Converted in small pieces straight into the buffer: no allocation per value.
        unsigned char* out = static_cast<unsigned char*>(in_target);
        // Holds the digits of the 32 bytes taken per round; the two sizes must change together.
        char pair[64];
        for (talvo_int64 done = 0; done < count;)
        {
            const talvo_int64 n = std::min<talvo_int64>(32, count - done);
            for (talvo_int64 i = 0; i < n; ++i)
            {
                // The high half of the byte comes first, so 0x3F becomes 3 and F.
                pair[2 * i] = HEX_DIGITS[bytes[done + i] >> 4];
                pair[2 * i + 1] = HEX_DIGITS[bytes[done + i] & 0x0F];
            }
            ConversionBufferFill::WidenAscii(pair, 2 * n, out + 2 * done * width, m_encoding);
            done += n;
        }
        // In both cases count leaves room for this unit. An empty value skips the loop and gets
        // the terminator alone.
        std::memset(out + 2 * count * width, 0, static_cast<size_t>(width));
    }
}
}
