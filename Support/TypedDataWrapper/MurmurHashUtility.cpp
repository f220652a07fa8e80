#include "Support/TypedDataWrapper/MurmurHashUtility.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
inline talvo_uint64 RotateLeft(talvo_uint64 in_value, int in_bits)
{
    return (in_value << in_bits) | (in_value >> (64 - in_bits));
}

inline talvo_uint64 FinalMix(talvo_uint64 k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// Blocks are read little-endian whatever the host, so hashes are the same on every machine.
inline talvo_uint64 ReadLittleEndian64(const unsigned char* in_bytes)
{
    talvo_uint64 value = 0;
    for (int i = 7; i >= 0; --i)
    {
        value = (value << 8) | in_bytes[i];
    }
    return value;
}
}  // namespace

talvo_uint64 MurmurHashUtility::Hash(const unsigned char* in_data, unsigned int in_length,
                                     unsigned int in_seed)
{
    if (nullptr == in_data)
    {
        return in_seed;
    }

    const talvo_uint64 c1 = 0x87c37b91114253d5ULL;
    const talvo_uint64 c2 = 0x4cf5ad432745937fULL;
    talvo_uint64 h1 = in_seed;
    talvo_uint64 h2 = in_seed;

    const unsigned int blockCount = in_length / 16;
    for (unsigned int i = 0; i < blockCount; ++i)
    {
        talvo_uint64 k1 = ReadLittleEndian64(in_data + 16 * i);
        talvo_uint64 k2 = ReadLittleEndian64(in_data + 16 * i + 8);

        k1 *= c1;
        k1 = RotateLeft(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = RotateLeft(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;

        k2 *= c2;
        k2 = RotateLeft(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = RotateLeft(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }

    const unsigned char* tail = in_data + 16 * blockCount;
    const unsigned int rest = in_length & 15;
    talvo_uint64 k1 = 0;
    talvo_uint64 k2 = 0;
    for (unsigned int i = rest; i > 8; --i)
    {
        k2 ^= static_cast<talvo_uint64>(tail[i - 1]) << (8 * (i - 9));
    }
    if (rest > 8)
    {
        k2 *= c2;
        k2 = RotateLeft(k2, 33);
        k2 *= c1;
        h2 ^= k2;
    }
    for (unsigned int i = (rest < 8 ? rest : 8); i > 0; --i)
    {
        k1 ^= static_cast<talvo_uint64>(tail[i - 1]) << (8 * (i - 1));
    }
    if (rest > 0)
    {
        k1 *= c1;
        k1 = RotateLeft(k1, 31);
        k1 *= c2;
        h1 ^= k1;
    }

    h1 ^= in_length;
    h2 ^= in_length;
    h1 += h2;
    h2 += h1;
    h1 = FinalMix(h1);
    h2 = FinalMix(h2);
    h1 += h2;
    // The first 64-bit word of the 128-bit hash is the result.
    return h1;
}
}  // namespace Support
}  // namespace Talvo
