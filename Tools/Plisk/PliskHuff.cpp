/*
 * Packs bytes with canonical Huffman codes and unpacks them again. enhuff counts the bytes, takes
 * code lengths from a tree and writes a header of masks and lengths, then the packed codes. dehuff
 * reads the lengths and has canonic rebuild the same codes, so the codes themselves are not
 * stored. The coded form does not hold the length of the original, which the caller of dehuff must
 * supply. Both directions work from the least significant bit up, which is why canonic returns its
 * codes bit-reversed.
 */
#include "Tools/Plisk/PliskHuff.h"

#include "Tools/TalvoTrace.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Talvo
{
namespace
{
    constexpr talvo_uint32 SYMBOLS = 256;
    // The largest header: the level-1 mask, 32 map bytes and 256 code lengths.
    constexpr talvo_size_t MAX_HEADER = 4 + 32 + SYMBOLS;

    // Turns a code around so that its first bit becomes the least significant one: 110 with length
    // 3 becomes 011.
    talvo_uint32 Reverse(talvo_uint32 in_code, talvo_uint32 in_length)
    {
        talvo_uint32 reversed = 0;
        for (talvo_uint32 i = 0; i < in_length; ++i)
        {
            reversed = (reversed << 1) | ((in_code >> i) & 1);
        }
        return reversed;
    }

    // Code lengths from a Huffman tree built over the counts: the depth of each leaf.
    talvo_uint32 dopair(const talvo_uint64* in_counts, unsigned char* out_lengths, talvo_uint64& out_bits)
    {
        // Nodes 0 to 255 are the symbols, internal nodes count from 256.
        std::vector<std::pair<talvo_uint64, talvo_uint32>> heap;
        for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
        {
            if (0 != in_counts[s])
            {
                heap.emplace_back(in_counts[s], s);
            }
        }
        std::vector<talvo_uint32> parent(2 * SYMBOLS, 0);
        // Turns the standard max-heap into a min-heap. Equal counts are ordered by node number, so
        // the same counts give the same tree.
        const auto greater = [](const std::pair<talvo_uint64, talvo_uint32>& a, const std::pair<talvo_uint64, talvo_uint32>& b) {
            return a > b;
        };
        std::make_heap(heap.begin(), heap.end(), greater);
        talvo_uint32 next = SYMBOLS;
        // Joins the two lightest nodes until one is left. Counts of 5, 2 and 1 first join 1 and 2
        // into node 256, then that node and the 5 into node 257. With n symbols this makes n - 1
        // internal nodes, so numbers stay below 512.
        while (heap.size() > 1)
        {
            std::pop_heap(heap.begin(), heap.end(), greater);
            const auto first = heap.back();
            heap.pop_back();
            std::pop_heap(heap.begin(), heap.end(), greater);
            const auto second = heap.back();
            heap.pop_back();
            parent[first.second] = next;
            parent[second.second] = next;
            heap.emplace_back(first.first + second.first, next);
            std::push_heap(heap.begin(), heap.end(), greater);
            ++next;
        }
        const talvo_uint32 root = next - 1;
        // Internal nodes come after their children, so depths fill from the root down.
        std::vector<talvo_uint32> depth(2 * SYMBOLS, 0);
        // Starts just below the root, whose depth stays 0, and goes down to node 256. A parent has
        // a higher number than its children, so its depth is known when they need it.
        for (talvo_uint32 node = root; node-- > SYMBOLS;)
        {
            depth[node] = depth[parent[node]] + 1;
        }
        talvo_uint32 longest = 0;
        out_bits = 0;
        for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
        {
            out_lengths[s] = 0;
            if (0 != in_counts[s])
            {
                // For the counts 5, 2 and 1 the lengths are 1, 2 and 2, which makes 5 + 4 + 2 = 11
                // bits in total.
                const talvo_uint32 length = depth[parent[s]] + 1;
                longest = std::max(longest, length);
                out_lengths[s] = static_cast<unsigned char>(std::min<talvo_uint32>(length, 255));
                out_bits += in_counts[s] * length;
            }
        }
        return longest;
    }

    // The decoder's input: a 64-bit accumulator filled from the least significant bit on.
    class HuffmanDecoder
    {
    public:
        HuffmanDecoder(const unsigned char* in_input, const unsigned char* in_end)
            : m_inp(in_input), m_inpEnd(in_end), m_acc(0), m_bits(0)
        {
            TALVO_TASSERT(m_inp && (m_inp <= m_inpEnd));
        }

        // Refills up to 57 bits or to the end of the input.
        void LoadAcc()
        {
            // Stops with 57 to 64 bits held unless the input runs out. A byte added at 56 bits
            // still fits exactly.
            while ((m_bits <= 56) && (m_inp < m_inpEnd))
            {
                m_acc |= static_cast<talvo_uint64>(*m_inp++) << m_bits;
                m_bits += 8;
            }
        }

        const unsigned char* m_inp;
        const unsigned char* const m_inpEnd;
        // Holds m_bits unread bits, the next one lowest. The bits above them are 0.
        talvo_uint64 m_acc;
        talvo_uint32 m_bits;
    };
}

// Assigns codes in order of length and then of symbol, so the lengths alone determine them.
// Lengths 1, 2 and 2 give 0, 10 and 11, returned reversed as 0, 01 and 11. Both bounds are
// inclusive, and on false out_codes is left unwritten.
bool canonic(const unsigned char* in_lengths, talvo_uint32* out_codes, talvo_uint32 in_first, talvo_uint32 in_last)
{
    talvo_uint32 perLength[HUFF_MAX_CODE_LENGTH + 1] = {};
    for (talvo_uint32 s = in_first; s <= in_last; ++s)
    {
        // Must come before the count below, which uses the length as an index into perLength.
        if (in_lengths[s] > HUFF_MAX_CODE_LENGTH)
        {
            return false;
        }
        ++perLength[in_lengths[s]];
    }
    // Symbols of length 0 have no code; counting them would push up the first code of length 1.
    perLength[0] = 0;
    talvo_uint32 nextCode[HUFF_MAX_CODE_LENGTH + 1] = {};
    talvo_uint32 code = 0;
    for (talvo_uint32 length = 1; length <= HUFF_MAX_CODE_LENGTH; ++length)
    {
        // The first code of a length follows the last code of the length before, with one bit
        // added. Three codes of length 1 fail the check below, since 0 + 3 > 2, while lengths that
        // leave codes unused pass.
        code = (code + perLength[length - 1]) << 1;
        nextCode[length] = code;
        // More codes of this length than its bits hold: the lengths are not a prefix code.
        if (static_cast<talvo_uint64>(code) + perLength[length] > (1ULL << length))
        {
            return false;
        }
    }
    for (talvo_uint32 s = in_first; s <= in_last; ++s)
    {
        const talvo_uint32 length = in_lengths[s];
        out_codes[s] = (0 == length) ? 0 : Reverse(nextCode[length]++, length);
    }
    return true;
}

// Returns the end of the coded bytes, or out_output + in_length when coding does not pay. In that
// second case nothing has been written to out_output.
unsigned char* enhuff(unsigned char* out_output, const unsigned char* in_input, talvo_size_t in_length,
                      talvo_uint32 in_huffiness)
{
    TALVO_TASSERT(in_length > 0);
    unsigned char* const plain = out_output + in_length;
    if (0 == in_huffiness)
    {
        return plain;
    }
    talvo_uint64 counts[SYMBOLS] = {};
    for (talvo_size_t i = 0; i < in_length; ++i)
    {
        ++counts[in_input[i]];
    }
    talvo_uint32 distinct = 0;
    for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
    {
        distinct += (0 != counts[s]) ? 1 : 0;
    }
    // One repeated byte becomes four zero bytes and the byte itself. A zero mask cannot start an
    // ordinary header, which has at least one symbol, so dehuff can tell the two forms apart.
    if (1 == distinct)
    {
        std::memset(out_output, 0, 4);
        out_output[4] = in_input[0];
        return out_output + 5;
    }

    unsigned char lengths[SYMBOLS];
    talvo_uint64 bits = 0;
    const talvo_uint32 longest = dopair(counts, lengths, bits);
    // In 128 bits: the budgets never wrap.
    const unsigned __int128 budgetBits = static_cast<unsigned __int128>(in_length) * 8 * in_huffiness / 100;
    // A first test before the header is built. With 1000 bytes and a huffiness of 80 the budget is
    // 6400 bits, so the codes may take 6344. The smallest header here, four mask bytes, one map
    // byte and two lengths, is already 56 bits.
    if ((longest > HUFF_MAX_CODE_LENGTH) || (budgetBits < static_cast<unsigned __int128>(bits) + 56))
    {
        return plain;
    }

    // The header first in a scratch block: it may be longer than the input when coding loses.
    unsigned char header[MAX_HEADER];
    // Two levels of masks name the symbols present. For bytes 97 and 98, map byte 12 becomes 0x06
    // and bit 12 of the mask is set; the 31 empty map bytes are left out, so this header takes 4 +
    // 1 + 2 = 7 bytes.
    talvo_uint32 level1 = 0;
    unsigned char level2[32] = {};
    for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
    {
        if (0 != lengths[s])
        {
            level2[s / 8] |= static_cast<unsigned char>(1u << (s % 8));
            level1 |= 1u << (s / 8);
        }
    }
    talvo_size_t used = 0;
    for (int i = 0; i < 4; ++i)
    {
        header[used++] = static_cast<unsigned char>(level1 >> (8 * i));
    }
    for (talvo_uint32 j = 0; j < 32; ++j)
    {
        if (0 != level2[j])
        {
            header[used++] = level2[j];
        }
    }
    for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
    {
        if (0 != lengths[s])
        {
            header[used++] = lengths[s];
        }
    }
    talvo_uint32 codes[SYMBOLS];
    TALVO_TASSERT(canonic(lengths, codes, 0, SYMBOLS - 1));
    const unsigned __int128 budgetBytes = static_cast<unsigned __int128>(in_length) * in_huffiness / 100;
    // Now with the real header size: for 1000 bytes at 80, a header of 50 bytes and 6000 bits of
    // codes come to 800, which is not under the budget, so the input stays plain.
    if (static_cast<unsigned __int128>(used) + bits / 8 >= budgetBytes)
    {
        return plain;
    }

    std::memcpy(out_output, header, used);
    unsigned char* output = out_output + used;
    talvo_uint64 accumulator = 0;
    talvo_uint32 pending = 0;
    for (talvo_size_t i = 0; i < in_length; ++i)
    {
        const unsigned char symbol = in_input[i];
        // Each code goes in above the bits still pending, and as it is reversed, the decoder meets
        // its first bit first.
        accumulator |= static_cast<talvo_uint64>(codes[symbol]) << pending;
        pending += lengths[symbol];
        while (pending >= 8)
        {
            *output++ = static_cast<unsigned char>(accumulator);
            accumulator >>= 8;
            pending -= 8;
        }
    }
    // The last byte is filled up with zero bits.
    if (0 != pending)
    {
        *output++ = static_cast<unsigned char>(accumulator);
    }
    return output;
}

// Returns the position just after the coded bytes, or null on malformed or short input, in which
// case out_output may be partly written. in_input may run on past the block: whole bytes loaded
// but not used are given back, so 19 bits left over move the end back by 2 bytes.
const unsigned char* dehuff(unsigned char* out_output, const unsigned char* in_input, talvo_size_t in_inputLength,
                            talvo_size_t in_outLength)
{
    const unsigned char* const end = in_input + in_inputLength;
    if (in_inputLength < 4)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Couldn't read lengthMaskL1 (only %zu bytes available)", in_inputLength);
        return nullptr;
    }
    const talvo_uint32 level1 = static_cast<talvo_uint32>(in_input[0]) | (static_cast<talvo_uint32>(in_input[1]) << 8) |
                                (static_cast<talvo_uint32>(in_input[2]) << 16) | (static_cast<talvo_uint32>(in_input[3]) << 24);
    const unsigned char* input = in_input + 4;
    // The form for one repeated byte. The byte must be present even when no output is asked for.
    if (0 == level1)
    {
        if (input >= end)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Couldn't read single repeated byte");
            return nullptr;
        }
        std::memset(out_output, *input, in_outLength);
        return input + 1;
    }
    if (0 == in_outLength)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "outlen was 0 w/ non-zero lengthMaskL1?");
        return nullptr;
    }

    unsigned char level2[32] = {};
    for (talvo_uint32 j = 0; j < 32; ++j)
    {
        if (0 == (level1 & (1u << j)))
        {
            continue;
        }
        if (input >= end)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Couldn't read lengthMaskL2");
            return nullptr;
        }
        level2[j] = *input++;
        // enhuff leaves out empty map bytes, so one that the mask announces cannot be 0.
        if (0 == level2[j])
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "mask of 0?");
            return nullptr;
        }
    }
    if (input >= end)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Not enough input");
        return nullptr;
    }

    unsigned char lengths[SYMBOLS] = {};
    talvo_uint32 longest = 0;
    talvo_uint32 present = 0;
    // Lengths follow in symbol order without the symbols themselves, so this loop must visit the
    // map in the same order as enhuff.
    for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
    {
        if (0 == (level2[s / 8] & (1u << (s % 8))))
        {
            continue;
        }
        if (input >= end)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Couldn't read codelen");
            return nullptr;
        }
        lengths[s] = *input++;
        if (0 == lengths[s])
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "codelen of 0?");
            return nullptr;
        }
        longest = std::max<talvo_uint32>(longest, lengths[s]);
        ++present;
    }
    if (0 == present)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "No symbols present");
        return nullptr;
    }
    // Has to come before the table is made, whose size is 2 to the power of longest; a length byte
    // can be as high as 255.
    if (longest > HUFF_MAX_CODE_LENGTH)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "maxlen == %u > MaxCodeLen == %u!", longest, HUFF_MAX_CODE_LENGTH);
        return nullptr;
    }
    talvo_uint32 codes[SYMBOLS];
    if (!canonic(lengths, codes, 0, SYMBOLS - 1))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Code lengths do not form a prefix code");
        return nullptr;
    }

    // One lookup per symbol: every index whose low bits are a code names its symbol; an index
    // no code covers stays 0 (the lengths leave codes unused) and fails when reached.
    std::vector<talvo_uint32> table(static_cast<talvo_size_t>(1) << longest, 0);
    // With the codes 0, 01 and 11 of lengths 1, 2 and 2 the table has four entries: the first
    // symbol fills indexes 0 and 2, the second index 1 and the third index 3.
    for (talvo_uint32 s = 0; s < SYMBOLS; ++s)
    {
        const talvo_uint32 length = lengths[s];
        if (0 == length)
        {
            continue;
        }
        for (talvo_uint32 index = codes[s]; index < table.size(); index += (1u << length))
        {
            // Symbol above, length in the low byte. A code's length is at least 1, so an entry of
            // 0 cannot be mistaken for a symbol.
            table[index] = (s << 8) | length;
        }
    }

    HuffmanDecoder decoder(input, end);
    const talvo_uint64 mask = (1ULL << longest) - 1;
    for (talvo_size_t produced = 0; produced < in_outLength; ++produced)
    {
        // Near the end of the input fewer than longest bits may remain. The missing ones read as
        // 0, which still finds a short final code.
        if (decoder.m_bits < longest)
        {
            decoder.LoadAcc();
        }
        const talvo_uint32 entry = table[static_cast<talvo_size_t>(decoder.m_acc & mask)];
        const talvo_uint32 length = entry & 0xFF;
        // A length above the bits held means that the match rested on those filled-in zeros, so
        // the input ended within a code.
        if ((0 == length) || (length > decoder.m_bits))
        {
            if (decoder.m_inp >= decoder.m_inpEnd)
            {
                talvo_trace(1, __func__, __FILE__, __LINE__,
                            "Ran out of input before extracting all expected output (%zu bytes remaining)",
                            in_outLength - produced);
            }
            else
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Needed %u bits, had %u", longest, decoder.m_bits);
            }
            return nullptr;
        }
        out_output[produced] = static_cast<unsigned char>(entry >> 8);
        decoder.m_acc >>= length;
        decoder.m_bits -= length;
    }
    // Whole bytes still in the accumulator belong to what follows the block.
    return decoder.m_inp - decoder.m_bits / 8;
}
}
