/*
 * Turns single numbers into short codes and back. Integers become unsigned codes in which values
 * near zero are small, so that few bits below the top one remain to be stored. Doubles are
 * multiplied by five, which leaves many decimal fractions with a mantissa that repeats one hex
 * digit; the repeated tail is cut off and rebuilt from PATTERNS. Encoder and decoder share that
 * table, so a change to an entry changes what saved bytes mean.
 */
#include "Tools/Plisk/PliskColumnCodes.h"

#include <cmath>
#include <cstring>

namespace Talvo
{
namespace
{
    // The low bytes of 5 × d for decimal fractions: the hex digit t repeated, rounded where the
    // repetition does not end exactly.
    constexpr talvo_uint64 PATTERNS[16] = {
        0x0000000000000000ULL, 0x1111111111111111ULL, 0x2222222222222222ULL, 0x3333333333333333ULL,
        0x4444444444444444ULL, 0x5555555555555555ULL, 0x6666666666666666ULL, 0x7777777777777777ULL,
        0x8888888888888888ULL, 0x999999999999999AULL, 0xAAAAAAAAAAAAAAAAULL, 0xBBBBBBBBBBBBBBBBULL,
        0xCCCCCCCCCCCCCCCDULL, 0xDDDDDDDDDDDDDDDDULL, 0xEEEEEEEEEEEEEEEEULL, 0xFFFFFFFFFFFFFFFFULL};

    talvo_uint64 BitsOf(double in_value)
    {
        talvo_uint64 bits = 0;
        std::memcpy(&bits, &in_value, sizeof(bits));
        return bits;
    }

    double DoubleOf(talvo_uint64 in_bits)
    {
        double value = 0;
        std::memcpy(&value, &in_bits, sizeof(value));
        return value;
    }

    void WriteTop(talvo_uint64 in_bits, talvo_uint32 in_count, unsigned char* out_bytes)
    {
        for (talvo_uint32 i = 0; i < in_count; ++i)
        {
            out_bytes[i] = static_cast<unsigned char>(in_bits >> (56 - 8 * i));
        }
    }
}

talvo_uint32 plisk_bit_length(talvo_uint64 in_value)
{
    // __builtin_clzll is undefined for 0, hence the separate case.
    return (0 == in_value) ? 0 : static_cast<talvo_uint32>(64 - __builtin_clzll(in_value));
}

talvo_uint64 plisk_integer_code(COLTYPE in_type, const unsigned char* in_data)
{
    switch (in_type)
    {
        case PLISK_I08:
        case PLISK_I16:
        case PLISK_I32:
        {
            talvo_int32 value = 0;
            if (PLISK_I08 == in_type)
            {
                value = static_cast<signed char>(in_data[0]);
            }
            else if (PLISK_I16 == in_type)
            {
                talvo_int16 narrow = 0;
                std::memcpy(&narrow, in_data, sizeof(narrow));
                value = narrow;
            }
            else
            {
                std::memcpy(&value, in_data, sizeof(value));
            }
            // Negated as unsigned, so the smallest I32 does not overflow. For 1, negated is
            // 0xFFFFFFFF, shifted 0xFFFFFFFE, and the XOR with all ones gives 1; for -1 it is 1,
            // giving 2. An I08 of -128 gives 256, so a code can need one bit more than its type's
            // width.
            const talvo_uint32 negated = 0u - static_cast<talvo_uint32>(value);
            return (negated << 1) ^ static_cast<talvo_uint32>(static_cast<talvo_int32>(negated) >> 31);
        }
        case PLISK_I64:
        {
            talvo_int64 value = 0;
            std::memcpy(&value, in_data, sizeof(value));
            const talvo_uint64 negated = 0ULL - static_cast<talvo_uint64>(value);
            return (negated << 1) ^ static_cast<talvo_uint64>(static_cast<talvo_int64>(negated) >> 63);
        }
        case PLISK_U08:
            return in_data[0];
        case PLISK_U16:
        {
            talvo_uint16 value = 0;
            std::memcpy(&value, in_data, sizeof(value));
            return value;
        }
        case PLISK_U32:
        case PLISK_FLT:
        {
            talvo_uint32 value = 0;
            std::memcpy(&value, in_data, sizeof(value));
            return value;
        }
        default:
        {
            talvo_uint64 value = 0;
            std::memcpy(&value, in_data, sizeof(value));
            return value;
        }
    }
}

talvo_uint64 plisk_integer_value(COLTYPE in_type, talvo_uint64 in_code)
{
    switch (in_type)
    {
        case PLISK_I08:
        case PLISK_I16:
        case PLISK_I32:
        {
            const talvo_uint32 code = static_cast<talvo_uint32>(in_code);
            // Code 3 gives 1 XOR 0xFFFFFFFF, which is -2, and negating that gives 2. The result is
            // zero-extended, so only its low 32 bits hold the signed value.
            return static_cast<talvo_uint32>(0u - ((code >> 1) ^ (0u - (code & 1))));
        }
        case PLISK_I64:
            return 0ULL - ((in_code >> 1) ^ (0ULL - (in_code & 1)));
        default:
            return in_code;
    }
}

talvo_uint32 plisk_double_encode(double in_value, unsigned char* out_bytes)
{
    if (0.0 == in_value)
    {
        return 0;
    }
    const double scaled = 5.0 * in_value;
    // The short form is used only if dividing by five restores the very same double; overflow, NaN
    // and rounding losses fall back to the eight raw bytes.
    if (std::isnan(in_value) || std::isinf(scaled) || (scaled / 5.0 != in_value))
    {
        WriteTop(BitsOf(in_value), 8, out_bytes);
        return 8;
    }
    const talvo_uint64 bits = BitsOf(scaled);
    // The digit is read from bits 4 to 7 because the lowest one may be rounded: 5 × 0.01 is
    // 0x3FA999999999999A, whose repeating digit is 9, not A.
    const talvo_uint64 pattern = PATTERNS[(bits >> 4) & 0xF];
    const talvo_uint64 difference = bits ^ pattern;
    const talvo_uint32 trailing = (0 == difference) ? 64 : static_cast<talvo_uint32>(__builtin_ctzll(difference));
    // Dropping one byte takes 12 matching bits: its 8, and the 4 above that stay behind to name
    // the digit. A shortened form thus has at most 7 bytes, and a count of 8 always means raw.
    if (trailing < 12)
    {
        WriteTop(BitsOf(in_value), 8, out_bytes);
        return 8;
    }
    // For 0.01 the lowest 52 bits match, so the count is 8 - (48 >> 3) = 2 and the bytes are 3F
    // A9.
    const talvo_uint32 count = 8 - ((trailing - 4) >> 3);
    WriteTop(bits, count, out_bytes);
    return count;
}

double plisk_double_decode(const unsigned char* in_bytes, talvo_uint32 in_count)
{
    if (0 == in_count)
    {
        return 0.0;
    }
    talvo_uint64 bits = 0;
    for (talvo_uint32 i = 0; i < in_count; ++i)
    {
        bits |= static_cast<talvo_uint64>(in_bytes[i]) << (56 - 8 * i);
    }
    if (8 == in_count)
    {
        return DoubleOf(bits);
    }
    // The count is 1 to 7 here, which keeps the shift between 8 and 56. For 3F A9 the digit 9
    // fills the lower 48 bits with 0x99999999999A, and the division by five returns 0.01.
    const talvo_uint64 lowMask = (1ULL << (8 * (8 - in_count))) - 1;
    bits |= PATTERNS[in_bytes[in_count - 1] & 0xF] & lowMask;
    return DoubleOf(bits) / 5.0;
}
}
