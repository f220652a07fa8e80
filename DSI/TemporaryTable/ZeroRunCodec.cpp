#include "DSI/TemporaryTable/ZeroRunCodec.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace DSI
{
namespace
{
    // A shorter run of zeros stays inside the literal around it: a record costs at least two bytes.
    constexpr talvo_size_t MIN_ZERO_RUN = 8;

    // The zero bytes from in_position on, counted at most up to in_limit.
    talvo_size_t ZeroRunLength(const talvo_uint8* in_data, talvo_size_t in_position, talvo_size_t in_limit)
    {
        talvo_size_t end = in_position;
        while (end + 8 <= in_limit)
        {
            talvo_uint64 word = 0;
            std::memcpy(&word, in_data + end, 8);
            if (0 != word)
            {
                break;
            }
            end += 8;
        }
        while ((end < in_limit) && (0 == in_data[end]))
        {
            ++end;
        }
        return end - in_position;
    }

    void PutRunCount(talvo_uint64 in_count, std::vector<talvo_uint8>& io_image)
    {
        while (in_count >= 0x80)
        {
            io_image.push_back(static_cast<talvo_uint8>(in_count | 0x80));
            in_count >>= 7;
        }
        io_image.push_back(static_cast<talvo_uint8>(in_count));
    }

    bool GetRunCount(const talvo_uint8*& io_position, const talvo_uint8* in_end, talvo_uint64& out_count)
    {
        out_count = 0;
        for (unsigned shift = 0; shift < 64; shift += 7)
        {
            if (io_position == in_end)
            {
                return false;
            }
            const talvo_uint8 byte = *io_position++;
            out_count |= static_cast<talvo_uint64>(byte & 0x7F) << shift;
            if (0 == (byte & 0x80))
            {
                // The tenth byte may carry only the top bit.
                return (shift < 63) || (byte <= 1);
            }
        }
        return false;
    }
}

void ZeroRunCodec::Encode(const talvo_uint8* in_data, talvo_size_t in_length, std::vector<talvo_uint8>& out_image)
{
    out_image.clear();
    talvo_size_t position = 0;
    while (position < in_length)
    {
        const talvo_size_t zeros = ZeroRunLength(in_data, position, in_length);
        position += zeros;
        // The literal runs to the next long run of zeros, or to the end.
        talvo_size_t end = position;
        while (end < in_length)
        {
            const void* const zero = std::memchr(in_data + end, 0, in_length - end);
            if (nullptr == zero)
            {
                end = in_length;
                break;
            }
            const talvo_size_t at = static_cast<const talvo_uint8*>(zero) - in_data;
            const talvo_size_t run = ZeroRunLength(in_data, at, std::min(at + MIN_ZERO_RUN, in_length));
            if ((MIN_ZERO_RUN <= run) || (at + run == in_length))
            {
                end = at;
                break;
            }
            end = at + run;
        }
        PutRunCount(zeros, out_image);
        PutRunCount(end - position, out_image);
        out_image.insert(out_image.end(), in_data + position, in_data + end);
        position = end;
    }
}

bool ZeroRunCodec::Decode(const talvo_uint8* in_image, talvo_size_t in_imageLength, talvo_uint8* out_data,
                          talvo_size_t in_length)
{
    const talvo_uint8* position = in_image;
    const talvo_uint8* const end = in_image + in_imageLength;
    talvo_size_t written = 0;
    while (position != end)
    {
        talvo_uint64 zeros = 0;
        talvo_uint64 literal = 0;
        if (!GetRunCount(position, end, zeros) || (zeros > in_length - written))
        {
            return false;
        }
        std::memset(out_data + written, 0, static_cast<talvo_size_t>(zeros));
        written += static_cast<talvo_size_t>(zeros);
        if (!GetRunCount(position, end, literal) || (literal > in_length - written) ||
            (literal > static_cast<talvo_uint64>(end - position)))
        {
            return false;
        }
        std::memcpy(out_data + written, position, static_cast<talvo_size_t>(literal));
        written += static_cast<talvo_size_t>(literal);
        position += literal;
    }
    return written == in_length;
}
}
}
