/*
 * Turns 32-bit counts into one to five bytes and back; the lowest bit of a byte marks the end of a
 * count, and the bytes 0 and 1 stand for themselves.
 */
#include "Tools/Plisk/PliskUlen.h"

namespace Talvo
{
unsigned char* ulen_save(unsigned char* out_output, talvo_uint32 in_value)
{
    if (in_value <= 1)
    {
        *out_output++ = static_cast<unsigned char>(in_value);
        return out_output;
    }
    if (in_value <= 127)
    {
        *out_output++ = static_cast<unsigned char>((in_value << 1) | 1);
        return out_output;
    }
    int groups = 0;
    for (talvo_uint32 rest = in_value; 0 != rest; rest >>= 7)
    {
        ++groups;
    }
    // The highest group is not 0, so the first byte is an even number of at least 2, which
    // ulen_load cannot take for a count of 0 or 1. 300 has the groups 2 and 44 and becomes the
    // bytes 4 and 89.
    for (int i = groups - 1; i >= 0; --i)
    {
        *out_output++ = static_cast<unsigned char>(((in_value >> (7 * i)) & 0x7F) << 1);
    }
    out_output[-1] |= 1;
    return out_output;
}

const unsigned char* ulen_load(const unsigned char* in_input, const unsigned char* in_end, talvo_uint32* out_value)
{
    if (in_input >= in_end)
    {
        return nullptr;
    }
    const unsigned char first = *in_input++;
    if (first <= 1)
    {
        *out_value = first;
        return in_input;
    }
    if (0 != (first & 1))
    {
        *out_value = first >> 1;
        return in_input;
    }
    talvo_uint64 value = first;
    for (talvo_size_t taken = 1;; ++taken)
    {
        if ((in_input >= in_end) || (taken >= ULEN_MAX_SIZE))
        {
            return nullptr;
        }
        const unsigned char next = *in_input++;
        // The end bit stays in the sum until the shift below: 4 and 89 give 4 * 128 + 89 = 601,
        // and 601 >> 1 is 300.
        value = (value << 7) + next;
        if (0 != (next & 1))
        {
            break;
        }
    }
    value >>= 1;
    if (value > 0xFFFFFFFFULL)
    {
        return nullptr;
    }
    *out_value = static_cast<talvo_uint32>(value);
    return in_input;
}
}
