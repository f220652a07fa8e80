// CityHash32 against a reference written here from the published description of CityHash 1.1's
// 32-bit hash: every length from 0 to 300, in the four length classes and the 20-byte loop, over
// bytes below and above 0x80 (the shortest class adds them as signed bytes).

#include "Tools/TalvoCityHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    namespace Reference
    {
        constexpr uint32_t C1 = 0xcc9e2d51;
        constexpr uint32_t C2 = 0x1b873593;

        uint32_t Load(const unsigned char* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                (static_cast<uint32_t>(p[3]) << 24);
        }

        uint32_t Rot(uint32_t v, int s) { return (0 == s) ? v : ((v >> s) | (v << (32 - s))); }

        uint32_t Swap(uint32_t v)
        {
            return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
        }

        uint32_t Fmix(uint32_t h)
        {
            h ^= h >> 16;
            h *= 0x85ebca6b;
            h ^= h >> 13;
            h *= 0xc2b2ae35;
            h ^= h >> 16;
            return h;
        }

        uint32_t Mur(uint32_t a, uint32_t h)
        {
            a *= C1;
            a = Rot(a, 17);
            a *= C2;
            h ^= a;
            h = Rot(h, 19);
            return h * 5 + 0xe6546b64;
        }

        uint32_t Hash(const unsigned char* s, size_t len)
        {
            const uint32_t n = static_cast<uint32_t>(len);
            if (len <= 4)
            {
                uint32_t b = 0;
                uint32_t c = 9;
                for (size_t i = 0; i < len; ++i)
                {
                    b = b * C1 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(s[i])));
                    c ^= b;
                }
                return Fmix(Mur(b, Mur(n, c)));
            }
            if (len <= 12)
            {
                uint32_t a = n + Load(s);
                uint32_t b = n * 5 + Load(s + len - 4);
                uint32_t c = 9 + Load(s + ((len >> 1) & 4));
                return Fmix(Mur(c, Mur(b, Mur(a, n * 5))));
            }
            if (len <= 24)
            {
                const uint32_t a = Load(s - 4 + (len >> 1));
                const uint32_t b = Load(s + 4);
                const uint32_t c = Load(s + len - 8);
                const uint32_t d = Load(s + (len >> 1));
                const uint32_t e = Load(s);
                const uint32_t f = Load(s + len - 4);
                return Fmix(Mur(f, Mur(e, Mur(d, Mur(c, Mur(b, Mur(a, n)))))));
            }
            uint32_t h = n;
            uint32_t g = C1 * n;
            uint32_t f = g;
            const uint32_t t0 = Rot(Load(s + len - 4) * C1, 17) * C2;
            const uint32_t t1 = Rot(Load(s + len - 8) * C1, 17) * C2;
            const uint32_t t2 = Rot(Load(s + len - 16) * C1, 17) * C2;
            const uint32_t t3 = Rot(Load(s + len - 12) * C1, 17) * C2;
            const uint32_t t4 = Rot(Load(s + len - 20) * C1, 17) * C2;
            h ^= t0;
            h = Rot(h, 19) * 5 + 0xe6546b64;
            h ^= t2;
            h = Rot(h, 19) * 5 + 0xe6546b64;
            g ^= t1;
            g = Rot(g, 19) * 5 + 0xe6546b64;
            g ^= t3;
            g = Rot(g, 19) * 5 + 0xe6546b64;
            f += t4;
            f = Rot(f, 19) * 5 + 0xe6546b64;
            for (size_t iterations = (len - 1) / 20; 0 != iterations; --iterations, s += 20)
            {
                const uint32_t a0 = Rot(Load(s) * C1, 17) * C2;
                const uint32_t a1 = Load(s + 4);
                const uint32_t a2 = Rot(Load(s + 8) * C1, 17) * C2;
                const uint32_t a3 = Rot(Load(s + 12) * C1, 17) * C2;
                const uint32_t a4 = Load(s + 16);
                h ^= a0;
                h = Rot(h, 18) * 5 + 0xe6546b64;
                f += a1;
                f = Rot(f, 19) * C1;
                g += a2;
                g = Rot(g, 18) * 5 + 0xe6546b64;
                h ^= a3 + a1;
                h = Rot(h, 19) * 5 + 0xe6546b64;
                g ^= a4;
                g = Swap(g) * 5;
                h += a4 * 5;
                h = Swap(h);
                f += a0;
                // f, h, g become h, g, f.
                std::swap(f, h);
                std::swap(f, g);
            }
            g = Rot(g, 11) * C1;
            g = Rot(g, 17) * C1;
            f = Rot(f, 11) * C1;
            f = Rot(f, 17) * C1;
            h = Rot(h + g, 19) * 5 + 0xe6546b64;
            h = Rot(h, 17) * C1;
            h = Rot(h + f, 19) * 5 + 0xe6546b64;
            h = Rot(h, 17) * C1;
            return h;
        }
    }

    TEST(CityHash32Test, MatchesTheReferenceAtEveryLength)
    {
        for (unsigned seed : {1u, 0x80u, 0xffu})
        {
            for (size_t length = 0; length <= 300; ++length)
            {
                std::vector<unsigned char> bytes(length + 1);
                for (size_t i = 0; i < length; ++i)
                {
                    bytes[i] = static_cast<unsigned char>(seed + i * 167);
                }
                ASSERT_EQ(Reference::Hash(bytes.data(), length), CityHash32(bytes.data(), length))
                    << "seed " << seed << " length " << length;
            }
        }
    }
}
