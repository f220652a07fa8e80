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

    /// The word with '0' taken from every byte by an exclusive or: digits become 0 to 9, and
    /// nothing carries from one byte into another.
    inline talvo_uint64 DigitValues(talvo_uint64 in_word)
    {
        return in_word ^ ZEROS;
    }

    /// Whether every byte of in_values (DigitValues of a word) that in_mask selects is 0 to 9.
    /// A byte is a digit when its high nibble is clear both before and after adding 6; only a
    /// byte that fails the test can carry into the next, so unselected bytes below the selected
    /// ones that are digits, signs, points or separators leave the answer exact.
    inline bool AreDigits(talvo_uint64 in_values, talvo_uint64 in_mask)
    {
        constexpr talvo_uint64 EVERY_BYTE = 0x0101010101010101ULL;
        return 0 == ((in_values | (in_values + EVERY_BYTE * 6)) & (EVERY_BYTE * 0xF0) & in_mask);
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

    /// Copies in_length bytes in word and half-word moves that overlap rather than step past
    /// the end of either side: a short text in two or three moves.
    inline void CopyShort(char* out_target, const char* in_source, talvo_int64 in_length)
    {
        if (in_length >= 8)
        {
            for (talvo_int64 done = 0; done + 8 < in_length; done += 8)
            {
                Store(out_target + done, Load(in_source + done));
            }
            Store(out_target + in_length - 8, Load(in_source + in_length - 8));
        }
        else if (in_length >= 4)
        {
            talvo_uint32 head;
            talvo_uint32 tail;
            std::memcpy(&head, in_source, sizeof(head));
            std::memcpy(&tail, in_source + in_length - 4, sizeof(tail));
            std::memcpy(out_target, &head, sizeof(head));
            std::memcpy(out_target + in_length - 4, &tail, sizeof(tail));
        }
        else if (in_length > 0)
        {
            out_target[0] = in_source[0];
            out_target[in_length / 2] = in_source[in_length / 2];
            out_target[in_length - 1] = in_source[in_length - 1];
        }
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
