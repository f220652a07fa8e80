/*
 * Keeps a growing array of 32-bit lengths and packs it by storing the smallest entry once and the
 * distance of each entry from it in as few bits as the largest distance needs. Saving scans the
 * entries for the smallest and largest, then writes count, smallest, width and the bit stream;
 * loading reads the same order and checks it against the input length before it touches the
 * vector. Growth goes through ulenvec_fit, which keeps limit in step with the allocation. A vector
 * starts as ULENVEC_INIT and ends with ulenvec_exit.
 */
#include "Tools/Plisk/PliskUlenVec.h"

#include "Tools/Plisk/PliskAlloc.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/TalvoTrace.h"

#include <cstdlib>
#include <new>

namespace Talvo
{
namespace
{
    int BitLength(talvo_uint32 in_value)
    {
        // __builtin_clz is undefined for 0, hence the separate case. 7 has 29 leading zeros and so
        // a length of 3.
        return (0 == in_value) ? 0 : (32 - __builtin_clz(in_value));
    }
}

void ulenvec_fit(ULENVEC* io_vector, talvo_uint64 in_needed)
{
    if (in_needed <= io_vector->limit)
    {
        return;
    }
    if (in_needed >= (1ULL << 30))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Throwing: %s", "std::bad_alloc");
        throw std::bad_alloc();
    }
    talvo_uint64 limit = in_needed;
    // 9 entries get a limit of 16; doubling stops short of 2^29, beyond which the limit is the
    // exact need.
    if (in_needed < (1ULL << 29))
    {
        limit = 8;
        while (limit < in_needed)
        {
            limit <<= 1;
        }
    }
    io_vector->entries = static_cast<talvo_uint32*>(
        REALLOC(io_vector->entries, static_cast<talvo_size_t>(limit) * sizeof(talvo_uint32)));
    // Stored only after the allocation has succeeded, so that an exception leaves limit describing
    // the old entries.
    io_vector->limit = static_cast<talvo_uint32>(limit);
}

void ulenvec_push(ULENVEC* io_vector, talvo_uint32 in_value)
{
    // Widened before the addition, so that the sum cannot wrap to 0 and pass as room enough.
    ulenvec_fit(io_vector, static_cast<talvo_uint64>(io_vector->count) + 1);
    io_vector->entries[io_vector->count++] = in_value;
}

void ulenvec_exit(ULENVEC* io_vector)
{
    std::free(io_vector->entries);
    *io_vector = ULENVEC_INIT;
}

talvo_uint64 ulenvec_size(const ULENVEC* in_vector)
{
    // Two counts of at most 5 bytes, the width byte, and entries at the full 32 bits: 3 entries
    // give 10 + 1 + 12 = 23.
    return 2 * ULEN_MAX_SIZE + 1 + (static_cast<talvo_uint64>(in_vector->count) * 32 + 7) / 8;
}

unsigned char* ulenvec_save(const ULENVEC* in_vector, unsigned char* out_output)
{
    const talvo_uint32 count = in_vector->count;
    out_output = ulen_save(out_output, count);
    if (0 == count)
    {
        return out_output;
    }
    talvo_uint32 smallest = in_vector->entries[0];
    talvo_uint32 largest = smallest;
    for (talvo_uint32 i = 1; i < count; ++i)
    {
        smallest = std::min(smallest, in_vector->entries[i]);
        largest = std::max(largest, in_vector->entries[i]);
    }
    out_output = ulen_save(out_output, smallest);
    const int width = BitLength(largest - smallest);
    *out_output++ = static_cast<unsigned char>(width);
    // All entries are equal, so the smallest and the count already describe them.
    if (0 == width)
    {
        return out_output;
    }
    // A bit stream, least significant bit first: the same bytes as little-endian 32-bit words
    // cut after the last used byte.
    talvo_uint64 accumulator = 0;
    int bits = 0;
    for (talvo_uint32 i = 0; i < count; ++i)
    {
        // At most 7 bits wait here before up to 32 more are added, so 64 bits suffice. The entries
        // 10, 12 and 17 have the distances 0, 2 and 7 at width 3; together they are 2 << 3 | 7 <<
        // 6 = 464, written as the bytes 208 and 1.
        accumulator |= static_cast<talvo_uint64>(in_vector->entries[i] - smallest) << bits;
        bits += width;
        while (bits >= 8)
        {
            *out_output++ = static_cast<unsigned char>(accumulator);
            accumulator >>= 8;
            bits -= 8;
        }
    }
    if (0 != bits)
    {
        *out_output++ = static_cast<unsigned char>(accumulator);
    }
    return out_output;
}

const unsigned char* ulenvec_load(ULENVEC* io_vector, const unsigned char* in_input, talvo_size_t in_length,
                                  bool in_canGrow)
{
    const unsigned char* const end = in_input + in_length;
    talvo_uint32 count = 0;
    const unsigned char* input = ulen_load(in_input, end, &count);
    if (nullptr == input)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to load count");
        return nullptr;
    }
    // An empty vector is saved as this count alone, and loading one returns null; a caller that
    // may meet one has to tell it apart beforehand.
    if (0 == count)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid count of 0");
        return nullptr;
    }
    if ((count > io_vector->limit) && !in_canGrow)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__,
                    "More elements (%u) to load than space available (%u) and reallocation not allowed", count,
                    io_vector->limit);
        return nullptr;
    }
    talvo_uint32 smallest = 0;
    input = ulen_load(input, end, &smallest);
    if (nullptr == input)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to load minimum value");
        return nullptr;
    }
    if (input >= end)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Ran out of data before reading width");
        return nullptr;
    }
    const int width = *input++;
    const talvo_uint64 packed = (static_cast<talvo_uint64>(count) * static_cast<talvo_uint64>(width) + 7) / 8;
    // This one check of the whole stream lets the loop below read without comparing against end,
    // and the limit of 32 keeps the mask and the shifts in range.
    if ((width > 32) || (packed > static_cast<talvo_uint64>(end - input)))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid width %d or %llu packed bytes beyond the input", width,
                    static_cast<unsigned long long>(packed));
        return nullptr;
    }
    // Up to here a failure leaves the vector as it was.
    ulenvec_fit(io_vector, count);
    if (0 == width)
    {
        for (talvo_uint32 i = 0; i < count; ++i)
        {
            io_vector->entries[i] = smallest;
        }
        io_vector->count = count;
        return input;
    }
    const talvo_uint64 mask = (1ULL << width) - 1;
    talvo_uint64 accumulator = 0;
    int bits = 0;
    for (talvo_uint32 i = 0; i < count; ++i)
    {
        // A byte is taken only when the waiting bits fall short, so exactly the packed bytes are
        // consumed and input ends right after them.
        while (bits < width)
        {
            accumulator |= static_cast<talvo_uint64>(*input++) << bits;
            bits += 8;
        }
        // Summed in 64 bits so that a result past 32 bits shows up instead of wrapping.
        const talvo_uint64 value = static_cast<talvo_uint64>(smallest) + (accumulator & mask);
        accumulator >>= width;
        bits -= width;
        if (value > 0xFFFFFFFFULL)
        {
            // Only a damaged image gets here: a writer never spreads past 32 bits.
            talvo_trace(1, __func__, __FILE__, __LINE__, "Entry %u beyond 32 bits", i);
            // Earlier entries have been overwritten already, so the vector is left empty rather
            // than half loaded.
            io_vector->count = 0;
            return nullptr;
        }
        io_vector->entries[i] = static_cast<talvo_uint32>(value);
    }
    io_vector->count = count;
    return input;
}

void ulenvec_dump(const ULENVEC* in_vector, FILE* in_file)
{
    std::fprintf(in_file, "\t[%u of %u] {", in_vector->count, in_vector->limit);
    for (talvo_uint32 i = 0; i < in_vector->count; ++i)
    {
        std::fprintf(in_file, "%s%u", (0 == i % 16) ? "\n\t\t" : " ", in_vector->entries[i]);
    }
    std::fprintf(in_file, "}\n");
}
}
