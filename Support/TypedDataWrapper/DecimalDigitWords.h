#pragma once
// Eight decimal digits at a time in one 64-bit word, one ASCII digit a byte, the first digit in
// the lowest byte (the order of text loaded from memory on a little-endian machine). The exact
// numeric text readers and writers use these for the digits of fetched decimals.

#include "Tools/TalvoTypes.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "digit words assume little-endian text loads");

namespace Talvo
{
namespace Support
{
namespace DecimalDigitWords
{
    /// '0' in every byte.
    constexpr talvo_uint64 ZEROS = 0x3030303030303030ULL;

    inline talvo_uint64 Load(const char* in_text)
    {
        talvo_uint64 word;
        std::memcpy(&word, in_text, sizeof(word));
        return word;
    }

    inline void Store(char* out_text, talvo_uint64 in_word)
    {
        std::memcpy(out_text, &in_word, sizeof(in_word));
    }

    /// The high bit of every byte that is not '0'..'9'. Carries and borrows only run upward,
    /// so the lowest flagged byte is always the first non-digit (bytes above it may be flagged
    /// wrongly).
    inline talvo_uint64 NonDigits(talvo_uint64 in_word)
    {
        return (in_word | (in_word + 0x4646464646464646ULL) | (in_word - ZEROS)) & 0x8080808080808080ULL;
    }

    /// The value of eight digits, the first the most significant, given with '0' already taken
    /// from each byte.
    inline talvo_uint32 Value(talvo_uint64 in_digits)
    {
        // Pairs, then fours, each step one multiply.
        in_digits = (in_digits * 10) + (in_digits >> 8);
        in_digits = (((in_digits & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
                     (((in_digits >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
        return static_cast<talvo_uint32>(in_digits);
    }

    /// The value of the first in_count (1 to 8) digits of in_word; the bytes after them may be
    /// anything.
    inline talvo_uint32 LeadingValue(talvo_uint64 in_word, int in_count)
    {
        // Shifting the digits to the top fills the front with zero digits and drops whatever a
        // non-digit byte borrowed above them.
        return Value((in_word - ZEROS) << (64 - 8 * in_count));
    }

    /// The eight digits of in_value (below 10^8), leading zeros included, as text.
    inline talvo_uint64 Text(talvo_uint32 in_value)
    {
        // Split into 32-bit halves of four digits, then 16-bit pairs, then bytes; each division
        // by 100 or 10 is a multiply and shift valid far beyond the lane's values.
        talvo_uint64 lanes = (in_value / 10000) | (static_cast<talvo_uint64>(in_value % 10000) << 32);
        talvo_uint64 high = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;
        lanes = high | ((lanes - high * 100) << 16);
        high = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;
        lanes = high | ((lanes - high * 10) << 8);
        return lanes + ZEROS;
    }
}
}
}
