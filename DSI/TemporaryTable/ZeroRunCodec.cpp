#include "DSI/TemporaryTable/ZeroRunCodec.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Talvo
{
namespace DSI
{
namespace
{
    // A shorter run of zeros stays inside the literal around it: a record costs at least two bytes.
    constexpr talvo_size_t MIN_ZERO_RUN = 8;

    // The scan takes the bytes a stride at a time, as a mask with a bit for each zero byte.
    constexpr talvo_size_t STRIDE = 64;

    // A record's two counts take at most ten bytes each.
    constexpr talvo_size_t MAX_COUNTS = 20;

    // Most runs and literals of a block of cells are short: they are copied as SHORT_COPY bytes
    // at once, the bytes past them written again by the records after, where the block and the
    // image leave room for that.
    constexpr talvo_size_t SHORT_COPY = 64;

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
                // The top bit of each nonzero byte; the first byte in memory is the lowest.
                const talvo_uint64 high = 0x8080808080808080ull;
                const talvo_uint64 low = 0x7F7F7F7F7F7F7F7Full;
                const talvo_uint64 nonzero = (((word & low) + low) | word) & high;
                return end + (static_cast<talvo_size_t>(__builtin_ctzll(nonzero)) >> 3) - in_position;
            }
            end += 8;
        }
        while ((end < in_limit) && (0 == in_data[end]))
        {
            ++end;
        }
        return end - in_position;
    }

    // Where the zeros that end the bytes before in_end begin, no earlier than in_start.
    talvo_size_t ZeroRunStart(const talvo_uint8* in_data, talvo_size_t in_start, talvo_size_t in_end)
    {
        talvo_size_t start = in_end;
        while (start >= in_start + 8)
        {
            talvo_uint64 word = 0;
            std::memcpy(&word, in_data + start - 8, 8);
            if (0 != word)
            {
                break;
            }
            start -= 8;
        }
        while ((start > in_start) && (0 == in_data[start - 1]))
        {
            --start;
        }
        return start;
    }

    // One bit for each zero byte of the STRIDE bytes at in_data, the first byte lowest.
    talvo_uint64 ZeroBytes(const talvo_uint8* in_data)
    {
        talvo_uint64 mask = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (unsigned i = 0; i < STRIDE / 16; ++i)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_data + 16 * i));
            const talvo_uint32 zeros = static_cast<talvo_uint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
            mask |= static_cast<talvo_uint64>(zeros) << (16 * i);
        }
#else
        for (unsigned i = 0; i < STRIDE; ++i)
        {
            mask |= static_cast<talvo_uint64>(0 == in_data[i]) << i;
        }
#endif
        return mask;
    }

    // Counts of 128 and more, out of the way of the short ones.
    __attribute__((noinline)) talvo_uint8* PutLongRunCount(talvo_uint64 in_count, talvo_uint8* out_position)
    {
        while (in_count >= 0x80)
        {
            *out_position++ = static_cast<talvo_uint8>(in_count | 0x80);
            in_count >>= 7;
        }
        *out_position++ = static_cast<talvo_uint8>(in_count);
        return out_position;
    }

    // The bytes of a count.
    talvo_size_t CountLength(talvo_uint64 in_count)
    {
        talvo_size_t length = 1;
        for (; in_count >= 0x80; in_count >>= 7)
        {
            ++length;
        }
        return length;
    }

    talvo_uint8* PutRunCount(talvo_uint64 in_count, talvo_uint8* out_position)
    {
        if (in_count < 0x80)
        {
            *out_position = static_cast<talvo_uint8>(in_count);
            return out_position + 1;
        }
        return PutLongRunCount(in_count, out_position);
    }

    /// A count read from the image, and where the image goes on; null there for a count that is
    /// cut off or does not fit 64 bits.
    struct RunCount
    {
        const talvo_uint8* m_next;
        talvo_uint64 m_count;
    };

    __attribute__((noinline)) RunCount GetLongRunCount(const talvo_uint8* in_position, const talvo_uint8* in_end)
    {
        talvo_uint64 count = 0;
        for (unsigned shift = 0; shift < 64; shift += 7)
        {
            if (in_position == in_end)
            {
                break;
            }
            const talvo_uint8 byte = *in_position++;
            count |= static_cast<talvo_uint64>(byte & 0x7F) << shift;
            if (0 == (byte & 0x80))
            {
                // The tenth byte may carry only the top bit.
                return {((shift < 63) || (byte <= 1)) ? in_position : nullptr, count};
            }
        }
        return {nullptr, 0};
    }

    // Kept inline, as the records of a block are many and short: the position stays in a register.
    __attribute__((always_inline)) inline RunCount GetRunCount(const talvo_uint8* in_position,
                                                               const talvo_uint8* in_end)
    {
        if ((in_position != in_end) && (*in_position < 0x80))
        {
            return {in_position + 1, *in_position};
        }
        return GetLongRunCount(in_position, in_end);
    }

    /// Writes the records as the scan finds the runs it keeps: the block's first run (perhaps
    /// empty), its last, and every one of at least MIN_ZERO_RUN between; the bytes between two
    /// kept runs are one literal.
    class ImageWriter
    {
    public:
        ImageWriter(const talvo_uint8* in_data, talvo_size_t in_length, talvo_size_t in_firstRun,
                    std::vector<talvo_uint8>& io_image)
            : m_data(in_data),
              m_length(in_length),
              m_image(io_image),
              m_begin(io_image.data()),
              m_capacity(io_image.size()),
              m_written(0),
              m_zeros(in_firstRun),
              m_literalStart(in_firstRun)
        {
        }

        /// The kept run [in_start, in_end), after the one before it.
        __attribute__((always_inline)) void Keep(talvo_size_t in_start, talvo_size_t in_end)
        {
            Flush(in_start);
            m_zeros = in_end - in_start;
            m_literalStart = in_end;
        }

        /// The last record, its literal running to in_end; the image's length.
        talvo_size_t Finish(talvo_size_t in_end)
        {
            Flush(in_end);
            return m_written;
        }

        /// The image's length, were its last literal to end at in_end.
        talvo_size_t GetLengthTo(talvo_size_t in_end) const
        {
            const talvo_size_t literal = in_end - m_literalStart;
            return m_written + CountLength(m_zeros) + CountLength(literal) + literal;
        }

    private:
        /// The record of the run kept last, its literal running to in_end.
        __attribute__((always_inline)) void Flush(talvo_size_t in_end)
        {
            const talvo_size_t literal = in_end - m_literalStart;
            if (m_capacity < m_written + MAX_COUNTS + std::max(literal, SHORT_COPY))
            {
                Grow(literal);
            }
            talvo_uint8* position = PutRunCount(m_zeros, m_begin + m_written);
            position = PutRunCount(literal, position);
            if ((literal <= SHORT_COPY) && (m_literalStart + SHORT_COPY <= m_length))
            {
                std::memcpy(position, m_data + m_literalStart, SHORT_COPY);
            }
            else
            {
                std::memcpy(position, m_data + m_literalStart, literal);
            }
            m_written = static_cast<talvo_size_t>(position - m_begin) + literal;
        }

        __attribute__((noinline)) void Grow(talvo_size_t in_literal)
        {
            m_image.resize(2 * (m_written + MAX_COUNTS + std::max(in_literal, SHORT_COPY)));
            m_begin = m_image.data();
            m_capacity = m_image.size();
        }

        const talvo_uint8* const m_data;
        const talvo_size_t m_length;
        std::vector<talvo_uint8>& m_image;
        talvo_uint8* m_begin;
        talvo_size_t m_capacity;
        talvo_size_t m_written;
        talvo_size_t m_zeros;
        talvo_size_t m_literalStart;
    };
}

talvo_size_t ZeroRunCodec::Encode(const talvo_uint8* in_data, talvo_size_t in_length, std::vector<talvo_uint8>& io_image)
{
    if (0 == in_length)
    {
        return 0;
    }
    const talvo_size_t firstRun = ZeroRunLength(in_data, 0, in_length);
    ImageWriter writer(in_data, in_length, firstRun, io_image);
    if (firstRun == in_length)
    {
        return writer.Finish(in_length);
    }
    // The last run ends the block. Between the two, in_data[firstRun] and in_data[lastRun - 1]
    // are not zero; a run open at a stride's end is carried into the next.
    const talvo_size_t lastRun = ZeroRunStart(in_data, firstRun, in_length);
    constexpr talvo_size_t NO_RUN = ~static_cast<talvo_size_t>(0);
    static_assert(0 == SAMPLE_LENGTH % STRIDE, "the sample ends at a stride's start");
    const talvo_size_t sampleEnd = firstRun + SAMPLE_LENGTH;
    talvo_size_t openRun = NO_RUN;
    alignas(16) talvo_uint8 last[STRIDE];
    for (talvo_size_t chunk = firstRun; chunk < lastRun; chunk += STRIDE)
    {
        // The image of the bytes before the sample's end, less the zeros still running there.
        if ((sampleEnd == chunk) && (4 * writer.GetLengthTo((NO_RUN == openRun) ? chunk : openRun) > 3 * SAMPLE_LENGTH))
        {
            return 0;
        }
        const talvo_uint8* bytes = in_data + chunk;
        if (chunk + STRIDE > lastRun)
        {
            // The last stride is short: the bytes past it read as not zero.
            std::memset(last, 0xFF, STRIDE);
            std::memcpy(last, bytes, lastRun - chunk);
            bytes = last;
        }
        const talvo_uint64 zeros = ZeroBytes(bytes);
        if (~static_cast<talvo_uint64>(0) == zeros)
        {
            openRun = (NO_RUN == openRun) ? chunk : openRun;
            continue;
        }
        talvo_uint64 inner = zeros;
        if (NO_RUN != openRun)
        {
            const talvo_size_t end = chunk + static_cast<talvo_size_t>(__builtin_ctzll(~zeros));
            if (end - openRun >= MIN_ZERO_RUN)
            {
                writer.Keep(openRun, end);
            }
            openRun = NO_RUN;
            // The bytes of that run are not this stride's to keep again.
            inner &= ~static_cast<talvo_uint64>(0) << (end - chunk);
        }
        if (0 == inner)
        {
            continue;
        }
        // A run that reaches the stride's end goes on into the next.
        const unsigned trailing = static_cast<unsigned>(__builtin_clzll(~zeros));
        if (0 != trailing)
        {
            openRun = chunk + STRIDE - trailing;
            inner &= ~static_cast<talvo_uint64>(0) >> trailing;
        }
        // A bit for each byte that starts MIN_ZERO_RUN zeros, then one for each run it starts.
        talvo_uint64 window = inner & (inner >> 1);
        window &= window >> 2;
        window &= window >> 4;
        static_assert(8 == MIN_ZERO_RUN, "the window is eight bytes");
        for (talvo_uint64 starts = window & ~(window << 1); 0 != starts; starts &= starts - 1)
        {
            const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
            const unsigned length = static_cast<unsigned>(__builtin_ctzll(~(inner >> start)));
            writer.Keep(chunk + start, chunk + start + length);
        }
    }
    if (lastRun < in_length)
    {
        writer.Keep(lastRun, in_length);
    }
    return writer.Finish(in_length);
}

talvo_size_t ZeroRunCodec::GetTrimmedLength(const talvo_uint8* in_data, talvo_size_t in_length)
{
    return ZeroRunStart(in_data, 0, in_length);
}

bool ZeroRunCodec::Decode(const talvo_uint8* in_image, talvo_size_t in_imageLength, talvo_uint8* out_data,
                          talvo_size_t in_length)
{
    const talvo_uint8* position = in_image;
    const talvo_uint8* const end = in_image + in_imageLength;
    talvo_size_t written = 0;
    while (position != end)
    {
        const RunCount zeros = GetRunCount(position, end);
        if ((nullptr == zeros.m_next) || (zeros.m_count > in_length - written))
        {
            return false;
        }
        if ((zeros.m_count <= SHORT_COPY) && (in_length - written >= SHORT_COPY))
        {
            std::memset(out_data + written, 0, SHORT_COPY);
        }
        else
        {
            std::memset(out_data + written, 0, static_cast<talvo_size_t>(zeros.m_count));
        }
        written += static_cast<talvo_size_t>(zeros.m_count);
        const RunCount literalCount = GetRunCount(zeros.m_next, end);
        position = literalCount.m_next;
        const talvo_uint64 literal = literalCount.m_count;
        if ((nullptr == position) || (literal > in_length - written) ||
            (literal > static_cast<talvo_uint64>(end - position)))
        {
            return false;
        }
        if ((literal <= SHORT_COPY) && (in_length - written >= SHORT_COPY) &&
            (static_cast<talvo_size_t>(end - position) >= SHORT_COPY))
        {
            std::memcpy(out_data + written, position, SHORT_COPY);
        }
        else
        {
            std::memcpy(out_data + written, position, static_cast<talvo_size_t>(literal));
        }
        written += static_cast<talvo_size_t>(literal);
        position += literal;
    }
    return written == in_length;
}
}
}
