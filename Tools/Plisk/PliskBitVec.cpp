/*
 * Keeps a growable bit map whose unallocated bits read as 0, and moves it to and from its saved
 * form. Setting and loading go through bitvec_fit_, which zeroes what it adds, so a fresh byte
 * never shows stray bits. Saving drops trailing zero bytes and loading puts them back from the bit
 * count, so both sides must name the same number of bits.
 */
#include "Tools/Plisk/PliskBitVec.h"

#include "Tools/Plisk/PliskAlloc.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/TalvoTrace.h"

#include <cstdlib>
#include <cstring>

namespace Talvo
{
namespace
{
    // Widened to 64 bits because adding 7 to a count near 2^32 would wrap.
    talvo_uint32 ByteCount(talvo_uint32 in_bits)
    {
        return static_cast<talvo_uint32>((static_cast<talvo_uint64>(in_bits) + 7) / 8);
    }
}

void bitvec_fit_(BITVEC* io_vector, talvo_uint32 in_have)
{
    if (in_have <= io_vector->size)
    {
        return;
    }
    talvo_uint64 size = 8;
    while (size < in_have)
    {
        size <<= 1;
    }
    TALVO_TASSERT(size >= in_have);
    // REALLOC throws before the assignment, so on failure the vector still owns its old bytes.
    io_vector->bytes = static_cast<unsigned char*>(REALLOC(io_vector->bytes, static_cast<talvo_size_t>(size)));
    std::memset(io_vector->bytes + io_vector->size, 0, static_cast<talvo_size_t>(size - io_vector->size));
    io_vector->size = static_cast<talvo_uint32>(size);
}

void bitvec_exit(BITVEC* io_vector)
{
    std::free(io_vector->bytes);
    *io_vector = BITVEC_INIT;
}

void bitvec_set(BITVEC* io_vector, talvo_uint32 in_bit)
{
    bitvec_fit_(io_vector, in_bit / 8 + 1);
    io_vector->bytes[in_bit / 8] |= static_cast<unsigned char>(1u << (in_bit % 8));
}

bool bitvec_get(const BITVEC* in_vector, talvo_uint32 in_bit)
{
    return (in_bit / 8 < in_vector->size) && (0 != (in_vector->bytes[in_bit / 8] & (1u << (in_bit % 8))));
}

talvo_uint32 bitvec_count(const BITVEC* in_vector, talvo_uint32 in_bits)
{
    // Whole bytes are counted, so a bit set past in_bits in the last byte counts too.
    const talvo_uint32 bytes = std::min(ByteCount(in_bits), in_vector->size);
    talvo_uint32 count = 0;
    for (talvo_uint32 i = 0; i < bytes; ++i)
    {
        count += static_cast<talvo_uint32>(__builtin_popcount(in_vector->bytes[i]));
    }
    return count;
}

unsigned char* bitvec_save(const BITVEC* in_vector, unsigned char* out_output, talvo_uint32 in_bits)
{
    talvo_uint32 bytes = std::min(ByteCount(in_bits), in_vector->size);
    // With 20 bits and only bit 3 set, three bytes shrink to one: the count 1, then 0x08.
    while ((0 < bytes) && (0 == in_vector->bytes[bytes - 1]))
    {
        --bytes;
    }
    out_output = ulen_save(out_output, bytes);
    if (0 != bytes)
    {
        std::memcpy(out_output, in_vector->bytes, bytes);
    }
    return out_output + bytes;
}

const unsigned char* bitvec_load(BITVEC* io_vector, const unsigned char* in_input, talvo_size_t in_length,
                                 talvo_uint32 in_bits)
{
    const unsigned char* const end = in_input + in_length;
    talvo_uint32 bytes = 0;
    const unsigned char* input = ulen_load(in_input, end, &bytes);
    const talvo_uint32 expanded = ByteCount(in_bits);
    if ((nullptr == input) || (bytes > expanded) || (bytes > static_cast<talvo_size_t>(end - input)))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid bit vector of %u bytes for %u bits", bytes, in_bits);
        return nullptr;
    }
    bitvec_fit_(io_vector, expanded);
    // A reused vector may be larger than needed and hold an earlier map, so everything allocated
    // is cleared, not just the bytes in use.
    if (0 != io_vector->size)
    {
        std::memset(io_vector->bytes, 0, io_vector->size);
    }
    if (0 != bytes)
    {
        std::memcpy(io_vector->bytes, input, bytes);
        // Bits past the last one named are not rows: a damaged image may set them.
        if ((bytes == expanded) && (0 != in_bits % 8))
        {
            // For 10 bits the second byte is masked with 0x03; bitvec_count would otherwise take
            // the stray bits for NULL rows.
            io_vector->bytes[bytes - 1] &= static_cast<unsigned char>((1u << (in_bits % 8)) - 1);
        }
    }
    return input + bytes;
}
}
