/*
 * Computes the 32-bit CityHash of a byte string, with one routine each for lengths up to 4, 12 and
 * 24 and a block loop for longer input. The short routines read a few words, overlapping where
 * needed, chain them through Mur and finish with fmix. The long path keeps three running values,
 * mixes in the last 20 bytes first, then works through blocks of 20 from the front and folds the
 * three into one. Words are read as little-endian, so the result does not depend on the host. The
 * constants, shifts and order of steps define the hash: changing one changes the results.
 */
#include "Tools/TalvoCityHash.h"

#include <cstring>
#include <utility>

namespace Talvo
{
namespace
{
    constexpr talvo_uint32 c1 = 0xcc9e2d51;
    constexpr talvo_uint32 c2 = 0x1b873593;

    talvo_uint32 Fetch32(const unsigned char* in_data)
    {
        // Little-endian whatever the host.
        return static_cast<talvo_uint32>(in_data[0]) | (static_cast<talvo_uint32>(in_data[1]) << 8) |
               (static_cast<talvo_uint32>(in_data[2]) << 16) | (static_cast<talvo_uint32>(in_data[3]) << 24);
    }

    talvo_uint32 Rotate32(talvo_uint32 in_value, int in_shift)
    {
        // A shift by 32 is undefined in C++, so a rotation by 0 is handled apart.
        return (0 == in_shift) ? in_value : ((in_value >> in_shift) | (in_value << (32 - in_shift)));
    }

    talvo_uint32 fmix(talvo_uint32 h)
    {
        // Each step can be undone, the multipliers being odd, so different inputs stay different
        // while high bits spread into low ones.
        h ^= h >> 16;
        h *= 0x85ebca6b;
        h ^= h >> 13;
        h *= 0xc2b2ae35;
        h ^= h >> 16;
        return h;
    }

    talvo_uint32 Mur(talvo_uint32 a, talvo_uint32 h)
    {
        // Scrambles one word by itself before folding it into the running hash h. Callers nest the
        // calls, so the innermost word is mixed first.
        a *= c1;
        a = Rotate32(a, 17);
        a *= c2;
        h ^= a;
        h = Rotate32(h, 19);
        return h * 5 + 0xe6546b64;
    }

    talvo_uint32 Hash32Len0to4(const unsigned char* s, talvo_size_t len)
    {
        talvo_uint32 b = 0;
        talvo_uint32 c = 9;
        // For length 0 nothing is read, and the hash comes from the starting values alone.
        for (talvo_size_t i = 0; i < len; ++i)
        {
            // The published form adds each byte as a signed char.
            const signed char v = static_cast<signed char>(s[i]);
            b = b * c1 + static_cast<talvo_uint32>(static_cast<talvo_int32>(v));
            c ^= b;
        }
        return fmix(Mur(b, Mur(static_cast<talvo_uint32>(len), c)));
    }

    talvo_uint32 Hash32Len5to12(const unsigned char* s, talvo_size_t len)
    {
        talvo_uint32 a = static_cast<talvo_uint32>(len);
        talvo_uint32 b = a * 5;
        talvo_uint32 c = 9;
        const talvo_uint32 d = b;
        a += Fetch32(s);
        b += Fetch32(s + len - 4);
        // The offset is 0 for lengths 5 to 7 and 4 for 8 to 12, which keeps the read inside the
        // input. At length 12 the three reads start at 0, 8 and 4 and cover each byte once.
        c += Fetch32(s + ((len >> 1) & 4));
        return fmix(Mur(c, Mur(b, Mur(a, d))));
    }

    talvo_uint32 Hash32Len13to24(const unsigned char* s, talvo_size_t len)
    {
        // Needs the minimum length of 13, where this offset is 6 - 4 = 2. At length 24 the six
        // reads start at 8, 4, 16, 12, 0 and 20 and cover the input exactly; shorter inputs make
        // them overlap.
        const talvo_uint32 a = Fetch32(s - 4 + (len >> 1));
        const talvo_uint32 b = Fetch32(s + 4);
        const talvo_uint32 c = Fetch32(s + len - 8);
        const talvo_uint32 d = Fetch32(s + (len >> 1));
        const talvo_uint32 e = Fetch32(s);
        const talvo_uint32 f = Fetch32(s + len - 4);
        const talvo_uint32 h = static_cast<talvo_uint32>(len);
        return fmix(Mur(f, Mur(e, Mur(d, Mur(c, Mur(b, Mur(a, h)))))));
    }
}

talvo_uint32 CityHash32(const unsigned char* s, talvo_size_t len)
{
    if (len <= 24)
    {
        return (len <= 12) ? ((len <= 4) ? Hash32Len0to4(s, len) : Hash32Len5to12(s, len)) : Hash32Len13to24(s, len);
    }

    talvo_uint32 h = static_cast<talvo_uint32>(len);
    talvo_uint32 g = c1 * h;
    talvo_uint32 f = g;
    {
        // The last 20 bytes go in first, since the loop below stops before the end. The words at
        // 16 and 12 from the end are deliberately not in offset order.
        const talvo_uint32 a0 = Rotate32(Fetch32(s + len - 4) * c1, 17) * c2;
        const talvo_uint32 a1 = Rotate32(Fetch32(s + len - 8) * c1, 17) * c2;
        const talvo_uint32 a2 = Rotate32(Fetch32(s + len - 16) * c1, 17) * c2;
        const talvo_uint32 a3 = Rotate32(Fetch32(s + len - 12) * c1, 17) * c2;
        const talvo_uint32 a4 = Rotate32(Fetch32(s + len - 20) * c1, 17) * c2;
        h ^= a0;
        h = Rotate32(h, 19);
        h = h * 5 + 0xe6546b64;
        h ^= a2;
        h = Rotate32(h, 19);
        h = h * 5 + 0xe6546b64;
        g ^= a1;
        g = Rotate32(g, 19);
        g = g * 5 + 0xe6546b64;
        g ^= a3;
        g = Rotate32(g, 19);
        g = g * 5 + 0xe6546b64;
        f += a4;
        f = Rotate32(f, 19);
        f = f * 5 + 0xe6546b64;
    }
    // Leaves 1 to 20 bytes to the tail mixed in above: length 40 gives one round and length 41
    // two. Lengths above 24 give at least 1, which the do loop needs, as its counter would wrap
    // from 0.
    talvo_size_t iterations = (len - 1) / 20;
    do
    {
        const talvo_uint32 a0 = Rotate32(Fetch32(s) * c1, 17) * c2;
        const talvo_uint32 a1 = Fetch32(s + 4);
        const talvo_uint32 a2 = Rotate32(Fetch32(s + 8) * c1, 17) * c2;
        const talvo_uint32 a3 = Rotate32(Fetch32(s + 12) * c1, 17) * c2;
        const talvo_uint32 a4 = Fetch32(s + 16);
        h ^= a0;
        h = Rotate32(h, 18);
        h = h * 5 + 0xe6546b64;
        f += a1;
        f = Rotate32(f, 19);
        f = f * c1;
        g += a2;
        g = Rotate32(g, 18);
        g = g * 5 + 0xe6546b64;
        h ^= a3 + a1;
        h = Rotate32(h, 19);
        h = h * 5 + 0xe6546b64;
        g ^= a4;
        // Multiplication carries only towards higher bits; swapping the bytes brings the
        // well-mixed high ones down for the next round.
        g = __builtin_bswap32(g) * 5;
        h += a4 * 5;
        h = __builtin_bswap32(h);
        f += a0;
        // PERMUTE3(f, h, g)
        std::swap(f, h);
        // After both swaps f holds the old g, h the old f and g the old h, so each value takes a
        // different role in the next round.
        std::swap(f, g);
        s += 20;
    } while (0 != --iterations);
    // g and f are scrambled separately, then added to h one after the other, so that all three
    // reach the result.
    g = Rotate32(g, 11) * c1;
    g = Rotate32(g, 17) * c1;
    f = Rotate32(f, 11) * c1;
    f = Rotate32(f, 17) * c1;
    h = Rotate32(h + g, 19);
    h = h * 5 + 0xe6546b64;
    h = Rotate32(h, 17) * c1;
    h = Rotate32(h + f, 19);
    h = h * 5 + 0xe6546b64;
    h = Rotate32(h, 17) * c1;
    return h;
}
}
