// Feeds arbitrary bytes to the readers of compressed row blocks: the block decoder over chosen
// column types, the Huffman decoder, and the bit-vector and length-vector loaders. Only failure
// returns may come out; on success every cell must lie inside the decoder's buffers. A constant
// column costs a few bytes for any row count, so inputs that declare more than MAX_COUNT rows or
// entries are skipped: the row block that reads an image knows how many rows it holds.

#include "Tools/Plisk/Plisk.h"
#include "Tools/Plisk/PliskBitVec.h"
#include "Tools/Plisk/PliskHuff.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/Plisk/PliskUlenVec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    constexpr talvo_uint32 MAX_COUNT = 1u << 16;

    // The count that [in_input, in_input + in_length) starts with, 0 when there is none.
    talvo_uint32 LeadingCount(const unsigned char* in_input, std::size_t in_length)
    {
        talvo_uint32 count = 0;
        return (nullptr == Talvo::ulen_load(in_input, in_input + in_length, &count)) ? 0 : count;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if ((in_size < 3) || (in_size > 65536))
    {
        return 0;
    }
    const unsigned char selector = in_data[0];
    const unsigned char* input = in_data + 1;
    std::size_t length = in_size - 1;
    if (((0 == selector % 4) && (LeadingCount(input + 1, length - 1) > MAX_COUNT)) ||
        ((3 == selector % 4) && (LeadingCount(input, length) > MAX_COUNT)))
    {
        return 0;
    }
    switch (selector % 4)
    {
        case 0:
        {
            // Up to 4 columns, their types from the next byte's pairs of bits and the selector.
            const talvo_uint32 columns = 1 + (selector >> 2) % 4;
            std::vector<Talvo::COLTYPE> types(columns);
            for (talvo_uint32 c = 0; c < columns; ++c)
            {
                types[c] = (input[0] >> (2 * c) ^ (selector >> 4) * (c + 1)) % Talvo::PLISK_TYPE_COUNT;
            }
            ++input;
            --length;
            Talvo::deplisk_s* decoder = Talvo::deplisk_create(columns, types.data(), 0);
            if (0 == Talvo::deplisk_load(decoder, input, length))
            {
                const talvo_uint32 rows = Talvo::deplisk_rows(decoder);
                std::vector<Talvo::val_s> cells(static_cast<std::size_t>(rows) * columns);
                Talvo::deplisk_map(decoder, cells.data());
                // A value's bytes lie in one buffer, so its first and last byte show whether it
                // stays inside; reading every byte made inputs whose many rows share one long
                // value take minutes.
                volatile unsigned char sink = 0;
                for (const Talvo::val_s& cell : cells)
                {
                    if (0 < cell.len)
                    {
                        sink ^= static_cast<const unsigned char*>(cell.ptr)[0];
                        sink ^= static_cast<const unsigned char*>(cell.ptr)[cell.len - 1];
                    }
                }
                (void)sink;
            }
            Talvo::deplisk_destroy(decoder);
            break;
        }
        case 1:
        {
            std::vector<unsigned char> output(static_cast<std::size_t>(selector) * 64 + 1);
            Talvo::dehuff(output.data(), input, length, output.size());
            break;
        }
        case 2:
        {
            Talvo::BITVEC vector = Talvo::BITVEC_INIT;
            Talvo::bitvec_load(&vector, input, length, static_cast<talvo_uint32>(selector) * 37);
            Talvo::bitvec_exit(&vector);
            break;
        }
        default:
        {
            Talvo::ULENVEC vector = Talvo::ULENVEC_INIT;
            Talvo::ulenvec_load(&vector, input, length, 0 != (selector & 4));
            Talvo::ulenvec_exit(&vector);
            break;
        }
    }
    return 0;
}
