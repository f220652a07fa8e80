/*
 * Reads a saved row block back into memory and hands out pointers to its cells. deplisk_load takes
 * the row count, then lets each column parse its section and return where the next one starts; a
 * null return or leftover input drops the whole block. Within a section the order is fixed: NULL
 * map, references, prefix length, widths, then the values, since each step sets the count that the
 * next is checked against. The columns share one budget for string bytes, charged before memory is
 * taken. deplisk_map then fills the descriptors, joining prefixes first; these point into the
 * columns' own buffers and last until the next load or the decoder's destruction.
 */
#include "Tools/Plisk/Plisk.h"

#include "Tools/Plisk/PliskBitVec.h"
#include "Tools/Plisk/PliskColumnCodes.h"
#include "Tools/Plisk/PliskHuff.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/Plisk/PliskUlenVec.h"
#include "Tools/TalvoTrace.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace Talvo
{
namespace
{
    // Cannot clash with a real reference, because Load rejects references that are not below the
    // number of non-NULL rows.
    constexpr talvo_uint32 NULL_REF = 0xFFFFFFFF;
    // Rows beyond this need a scratch array of 2^30 entries or more.
    constexpr talvo_uint32 MAX_ROWS = (1u << 30) - 1;
    // What a block's byte strings may take in the decoder, all columns together: their bytes as
    // stored and, with a prefix, laid out whole. Row blocks are sized far below it, and a
    // repeated byte or a shared prefix lets a few image bytes declare any size, so a block asking
    // for more is damaged.
    constexpr talvo_uint64 MAX_STRING_BYTES = (1u << 30) - 1;

    // Reads bits least significant first from [m_input, m_end).
    class BitReader
    {
    public:
        BitReader(const unsigned char* in_input, const unsigned char* in_end) : m_input(in_input), m_end(in_end) {}

        // Joins bits across byte borders, at most 8 a turn. Reading 3 bits and then 7 takes the
        // low 3 of the first byte, then its upper 5 as the low part of the result and 2 bits of
        // the next byte above them. On false, out_value may hold a partial result.
        bool Read(talvo_uint32 in_bits, talvo_uint64& out_value)
        {
            out_value = 0;
            for (talvo_uint32 done = 0; done < in_bits;)
            {
                if (0 == m_pending)
                {
                    if (m_input >= m_end)
                    {
                        return false;
                    }
                    m_accumulator = *m_input++;
                    m_pending = 8;
                }
                const talvo_uint32 take = std::min(in_bits - done, m_pending);
                out_value |= static_cast<talvo_uint64>(m_accumulator & ((1u << take) - 1)) << done;
                m_accumulator >>= take;
                m_pending -= take;
                done += take;
            }
            return true;
        }

        // The first byte not yet touched; LoadNumbers returns it as the end of the section.
        const unsigned char* m_input;
        const unsigned char* const m_end;
        talvo_uint32 m_accumulator = 0;
        talvo_uint32 m_pending = 0;
    };
}

// One column's section in decoded form. Load fills it and may leave it half filled on failure, so
// deplisk_load resets the columns before it reports an error.
struct deplisk_col
{
    COLTYPE type = PLISK_ETC;
    unsigned char flags = 0;
    // Kept across Reset so its memory is reused; Load must therefore refill or clear it for every
    // section that has values.
    BITVEC nulls = BITVEC_INIT;
    // The stored value of a row, or NULL_REF. Empty for a column that is all NULL and for numbers
    // without NULLs.
    std::vector<talvo_uint32> refs;
    // For numbers, one slot per row, zero where the row is NULL. For byte strings, the prefix once
    // and then the suffixes, until Join replaces them with whole values.
    std::vector<unsigned char> values;
    // Where a stored byte string starts in values; numbers leave it empty.
    std::vector<talvo_uint64> offsets;
    // Indexed by stored value, not by row: bit or byte widths for numbers, suffix lengths for
    // strings until Join adds the prefix.
    std::vector<talvo_uint32> lengths;
    talvo_uint32 prefix = 0;
    // Keeps a second deplisk_map from adding the prefix again or moving bytes that earlier
    // descriptors point to.
    bool isMapped = false;

    ~deplisk_col() { bitvec_exit(&nulls); }

    void Reset()
    {
        flags = 0;
        refs.clear();
        values.clear();
        offsets.clear();
        lengths.clear();
        prefix = 0;
        isMapped = false;
    }

    const unsigned char* Fail(const char* in_reason)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "%s", in_reason);
        return nullptr;
    }

    // A vector the image says has some count: room for the expected count only, so a damaged
    // count fails instead of allocating.
    static const unsigned char* LoadVector(ULENVEC& out_vector, const unsigned char* in_input, const unsigned char* in_end,
                                           talvo_uint32 in_expected)
    {
        ulenvec_fit(&out_vector, in_expected);
        return ulenvec_load(&out_vector, in_input, static_cast<talvo_size_t>(in_end - in_input), false);
    }

    // Loads one section of in_rows rows; the position after it, or null. Byte strings take
    // what they hold from io_budget.
    const unsigned char* Load(const unsigned char* in_input, const unsigned char* in_end, talvo_uint32 in_rows,
                              talvo_uint64& io_budget)
    {
        Reset();
        if (0xFFFFFFFF == in_rows)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "At most %u rows are supported", 4294967294u);
            return nullptr;
        }
        if (in_end - in_input < 2)
        {
            return Fail("Not enough input for signature & flags");
        }
        // An I32 section, for example, must start with 3 ^ 0xE0 = 0xE3, which catches a layout
        // that differs from the image's.
        if (in_input[0] != (type ^ 0xE0))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid flag, expected %u, got %u", type ^ 0xE0, in_input[0]);
            return nullptr;
        }
        flags = in_input[1];
        const unsigned char* input = in_input + 2;
        // With this flag alone every row is NULL and the section ends after its two bytes; the
        // containers stay empty, so deplisk_map must go by the flag.
        if (PLISK_FLAG_NULLS == flags)
        {
            return input;
        }
        // Values must be announced and no unknown bit set, and references, prefix and Huffman
        // coding belong to byte strings alone. A numeric column can thus carry only 0x01, handled
        // above, 0x02 or 0x03.
        if ((0 == flags) || (0 == (flags & PLISK_FLAG_VALUES)) || (flags > 0x1F) ||
            ((PLISK_ETC != type) && (0 != (flags & (PLISK_FLAG_REFS | PLISK_FLAG_PREFIX | PLISK_FLAG_HUFF)))))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid flags (%u)", flags);
            return nullptr;
        }
        if (in_rows > MAX_ROWS)
        {
            return Fail("Too many rows for the scratch array");
        }
        talvo_uint32 nullCount = 0;
        if (0 != (flags & PLISK_FLAG_NULLS))
        {
            input = bitvec_load(&nulls, input, static_cast<talvo_size_t>(in_end - input), in_rows);
            if (nullptr == input)
            {
                return Fail("Failed to load null bitvec");
            }
            nullCount = bitvec_count(&nulls, in_rows);
            // An all-NULL column has its own form, so at least one value remains from here on;
            // LoadStrings relies on that when it subtracts 1 from the number of lengths.
            if (nullCount >= in_rows)
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Expected at most %u NULL values (flag == %u != FLAG_NULLS == %u)",
                            in_rows - 1, flags, PLISK_FLAG_NULLS);
                return nullptr;
            }
        }
        else if (0 != nulls.size)
        {
            // The loops that fill refs read the map without looking at the flags, so bits of an
            // earlier block would turn rows into NULLs.
            std::memset(nulls.bytes, 0, nulls.size);
        }
        const talvo_uint32 nonNull = in_rows - nullCount;

        // How many values the section holds: one per non-NULL row, unless references let rows
        // share them.
        talvo_uint64 stored = nonNull;
        if (0 != (flags & PLISK_FLAG_REFS))
        {
            ULENVEC loaded = ULENVEC_INIT;
            input = LoadVector(loaded, input, in_end, nonNull);
            if ((nullptr == input) || (loaded.count != nonNull))
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Expected %u refs, got %u", nonNull, loaded.count);
                ulenvec_exit(&loaded);
                return nullptr;
            }
            refs.assign(in_rows, NULL_REF);
            talvo_uint32 largest = 0;
            // r walks all rows and k only the non-NULL ones. Rows A, NULL, B, A with loaded
            // references 0, 1, 0 give refs 0, NULL_REF, 1, 0, and a largest of 1 means two stored
            // values.
            for (talvo_uint32 r = 0, k = 0; r < in_rows; ++r)
            {
                if (!bitvec_get(&nulls, r))
                {
                    refs[r] = loaded.entries[k++];
                    largest = std::max(largest, refs[r]);
                }
            }
            ulenvec_exit(&loaded);
            // Added in 64 bits, so that a reference of 0xFFFFFFFF becomes 2^32 and is refused
            // below instead of wrapping to 0.
            stored = static_cast<talvo_uint64>(largest) + 1;
            if (stored > nonNull)
            {
                return Fail("A reference beyond the distinct values");
            }
        }
        else if ((PLISK_ETC == type) || (0 != nullCount))
        {
            refs.assign(in_rows, NULL_REF);
            for (talvo_uint32 r = 0, k = 0; r < in_rows; ++r)
            {
                if (!bitvec_get(&nulls, r))
                {
                    refs[r] = k++;
                }
            }
        }
        if (0 != (flags & PLISK_FLAG_PREFIX))
        {
            // Only the length stands here; the prefix bytes open the string data.
            input = ulen_load(input, in_end, &prefix);
            if ((nullptr == input) || (0 == prefix))
            {
                return Fail("Empty prefix");
            }
        }
        ULENVEC widths = ULENVEC_INIT;
        input = LoadVector(widths, input, in_end, static_cast<talvo_uint32>(stored));
        if ((nullptr == input) || (widths.count != stored))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Expected %u widths, got %u", static_cast<talvo_uint32>(stored), widths.count);
            ulenvec_exit(&widths);
            return nullptr;
        }
        // Copied out so that the ULENVEC can be released before the value loaders, which have
        // several ways to fail.
        lengths.assign(widths.entries, widths.entries + widths.count);
        ulenvec_exit(&widths);

        if (PLISK_ETC == type)
        {
            return LoadStrings(input, in_end, io_budget);
        }
        return LoadNumbers(input, in_end, in_rows);
    }

    // Doubles consist of whole bytes and are read through input; the other types form one bit
    // stream read through bits. Only the cursor in use moves, and it gives the return value.
    const unsigned char* LoadNumbers(const unsigned char* in_input, const unsigned char* in_end, talvo_uint32 in_rows)
    {
        const talvo_uint32 store = plisk_type_store[type];
        values.assign(static_cast<talvo_size_t>(in_rows) * store, 0);
        BitReader bits(in_input, in_end);
        const unsigned char* input = in_input;
        for (talvo_uint32 r = 0, k = 0; r < in_rows; ++r)
        {
            if (bitvec_get(&nulls, r) && (0 != (flags & PLISK_FLAG_NULLS)))
            {
                continue;
            }
            // k moves on for non-NULL rows only, matching the one width stored for each of them.
            const talvo_uint32 width = lengths[k++];
            unsigned char* const slot = values.data() + static_cast<talvo_size_t>(r) * store;
            if (PLISK_DBL == type)
            {
                if (width > 8)
                {
                    talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid width %u", width);
                    return nullptr;
                }
                if (width > static_cast<talvo_size_t>(in_end - input))
                {
                    talvo_trace(1, __func__, __FILE__, __LINE__, "ran out of input to read, needed %u bytes, had %zu", width,
                                static_cast<talvo_size_t>(in_end - input));
                    return nullptr;
                }
                const double value = plisk_double_decode(input, width);
                input += width;
                std::memcpy(slot, &value, sizeof(value));
                continue;
            }
            if (width > 8 * store)
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid width %u", width);
                return nullptr;
            }
            // Codes 0 and 1 equal their bit length and store no bits. Code 6 has width 3 and
            // stores only its low bits 10; putting back the top bit gives 4 | 2 = 6, which is -3
            // for a signed type.
            talvo_uint64 code = width;
            if (width >= 2)
            {
                talvo_uint64 low = 0;
                if (!bits.Read(width - 1, low))
                {
                    talvo_trace(1, __func__, __FILE__, __LINE__, "ran out of input to read, needed %u bytes, had %zu",
                                (width + 6) / 8, static_cast<talvo_size_t>(in_end - bits.m_input));
                    return nullptr;
                }
                code = (1ULL << (width - 1)) | low;
            }
            const talvo_uint64 value = plisk_integer_value(type, code);
            // Copies the low bytes of the value, which come first on a little-endian host.
            std::memcpy(slot, &value, store);
        }
        // Unread bits of a byte already begun are dropped, so the next section starts on a byte
        // border.
        return (PLISK_DBL == type) ? input : bits.m_input;
    }

    const unsigned char* LoadStrings(const unsigned char* in_input, const unsigned char* in_end, talvo_uint64& io_budget)
    {
        // The prefix occupies the front of values. With a prefix of 3 and lengths 2, 0, 4 the
        // offsets are 3, 5, 5 and the total is 9. The sum cannot wrap: fewer than 2^30 lengths,
        // each below 2^32, stay under 2^62.
        talvo_uint64 total = prefix;
        offsets.resize(lengths.size());
        for (talvo_size_t u = 0; u < lengths.size(); ++u)
        {
            offsets[u] = total;
            total += lengths[u];
        }
        // What the input can hold at most, checked before anything is allocated: plain bytes one
        // for one, Huffman codes at least one bit a byte, a repeated byte what is left of the
        // block's budget. Join then lays every stored value out whole beside the stored bytes.
        const talvo_uint64 remaining = static_cast<talvo_uint64>(in_end - in_input);
        talvo_uint64 most = remaining;
        if (0 != (flags & PLISK_FLAG_HUFF))
        {
            // The size test comes first so that the look at four bytes stays inside the input.
            const bool isRepeat = (remaining >= 4) && (0 == (in_input[0] | in_input[1] | in_input[2] | in_input[3]));
            most = isRepeat ? io_budget : (8 * remaining);
        }
        talvo_uint64 held = total;
        // A total above the budget skips this step, as io_budget - total would wrap; held then
        // equals total and is refused below.
        if ((0 != prefix) && (total <= io_budget))
        {
            // Each stored value takes the prefix again once joined: (stored - 1) × prefix more.
            const talvo_uint64 repeats = lengths.size() - 1;
            // Dividing avoids a product that could overflow, and io_budget + 1 forces the refusal.
            // In the example above, held is 2 × 9 + 2 × 3 = 24: 9 bytes as stored plus 15 joined.
            held = (repeats > (io_budget - total) / prefix) ? (io_budget + 1) : (2 * total + repeats * prefix);
        }
        if ((total > most) || (held > io_budget))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "ran out of input to read, needed %llu bytes, had %zu",
                        static_cast<unsigned long long>(total), static_cast<talvo_size_t>(remaining));
            return nullptr;
        }
        // Charged before the allocation and never given back within a block, so later columns get
        // only what is left.
        io_budget -= held;
        values.resize(static_cast<talvo_size_t>(total));
        if (0 != (flags & PLISK_FLAG_HUFF))
        {
            if (0 == total)
            {
                return Fail("Huffman coding of no bytes");
            }
            return dehuff(values.data(), in_input, static_cast<talvo_size_t>(remaining), static_cast<talvo_size_t>(total));
        }
        // When all strings are empty, values.data() may be null, which memcpy does not accept even
        // for no bytes.
        if (0 != total)
        {
            std::memcpy(values.data(), in_input, static_cast<talvo_size_t>(total));
        }
        return in_input + total;
    }

    // Lays every stored value out whole: the prefix, then its suffix.
    void Join()
    {
        // Without a prefix the stored bytes are already whole values and stay where they are.
        if (isMapped || (0 == prefix))
        {
            isMapped = true;
            return;
        }
        std::vector<unsigned char> joined;
        joined.reserve(values.size() + lengths.size() * static_cast<talvo_size_t>(prefix));
        for (talvo_size_t u = 0; u < lengths.size(); ++u)
        {
            // The old offset is still needed to copy the suffix, so the new start is held back
            // until both inserts are done. A prefix of 3 with lengths 2, 0, 4 ends up with offsets
            // 0, 5, 8 and lengths 5, 3, 7.
            const talvo_uint64 start = joined.size();
            joined.insert(joined.end(), values.begin(), values.begin() + prefix);
            joined.insert(joined.end(), values.begin() + static_cast<std::ptrdiff_t>(offsets[u]),
                          values.begin() + static_cast<std::ptrdiff_t>(offsets[u] + lengths[u]));
            offsets[u] = start;
            lengths[u] += prefix;
        }
        values.swap(joined);
        isMapped = true;
    }
};

struct deplisk_s
{
    std::vector<deplisk_col> columns;
    talvo_uint32 rows = 0;
};

deplisk_s* deplisk_create(talvo_uint32 in_columns, const COLTYPE* in_types, int in_version)
{
    if (in_version > 0)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "version: %d > %d", in_version, 0);
        errno = EINVAL;
        return nullptr;
    }
    for (talvo_uint32 c = 0; c < in_columns; ++c)
    {
        // Checked before use because the type later indexes plisk_type_store and plisk_type_width.
        if (in_types[c] >= PLISK_TYPE_COUNT)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "COLTYPE[%u]: %d", c, static_cast<int>(in_types[c]));
            errno = EINVAL;
            return nullptr;
        }
    }
    deplisk_s* const decoder = new (std::nothrow) deplisk_s;
    if (nullptr == decoder)
    {
        errno = ENOMEM;
        return nullptr;
    }
    // Sized once, while the NULL maps are still empty: a column copied later would share its map's
    // bytes with the original, and both destructors would free them.
    decoder->columns.resize(in_columns);
    for (talvo_uint32 c = 0; c < in_columns; ++c)
    {
        decoder->columns[c].type = in_types[c];
    }
    return decoder;
}

int deplisk_load(deplisk_s* io_decoder, const unsigned char* in_image, talvo_size_t in_length)
{
    // Stays 0 until the whole image has been accepted, so deplisk_map writes nothing after a
    // failed load.
    io_decoder->rows = 0;
    for (deplisk_col& column : io_decoder->columns)
    {
        column.Reset();
    }
    if (0 == in_length)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Empty image");
        return 1;
    }
    const unsigned char* const end = in_image + in_length;
    talvo_uint32 rows = 0;
    const unsigned char* input = ulen_load(in_image, end, &rows);
    if (nullptr == input)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to load the row count");
        return 1;
    }
    // An image of no rows is the count alone; any byte after it fails the length check below.
    if (0 != rows)
    {
        talvo_uint64 budget = MAX_STRING_BYTES;
        for (talvo_size_t c = 0; c < io_decoder->columns.size(); ++c)
        {
            const unsigned char* const next = io_decoder->columns[c].Load(input, end, rows, budget);
            if (nullptr == next)
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to load column %u", static_cast<unsigned>(c));
                for (deplisk_col& column : io_decoder->columns)
                {
                    column.Reset();
                }
                return 1;
            }
            // A section takes at least its type and flags bytes, so the position must move.
            TALVO_TASSERT(next > input);
            TALVO_TASSERT(next <= end);
            input = next;
        }
    }
    // The image does not name its columns, so leftover bytes are how a layout with too few of them
    // shows.
    if (input != end)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__,
                    "Only %u bytes of data (out of the %u provided) were used; the input must be corrupted",
                    static_cast<unsigned>(input - in_image), static_cast<unsigned>(in_length));
        for (deplisk_col& column : io_decoder->columns)
        {
            column.Reset();
        }
        return 1;
    }
    io_decoder->rows = rows;
    return 0;
}

talvo_uint32 deplisk_rows(const deplisk_s* in_decoder)
{
    return in_decoder->rows;
}

// out_values needs room for rows × columns entries. Cell (r, c) lands at c × rows + r: with 10
// rows, row 3 of column 2 is entry 23.
void deplisk_map(deplisk_s* io_decoder, val_s* out_values)
{
    const talvo_uint32 rows = io_decoder->rows;
    for (talvo_size_t c = 0; c < io_decoder->columns.size(); ++c)
    {
        deplisk_col& column = io_decoder->columns[c];
        val_s* const cells = out_values + c * rows;
        const bool allNull = (PLISK_FLAG_NULLS == column.flags);
        if (PLISK_ETC == column.type && !allNull)
        {
            // Must run before any pointer is taken, since it replaces the values buffer and
            // rewrites offsets and lengths.
            column.Join();
        }
        for (talvo_uint32 r = 0; r < rows; ++r)
        {
            const bool isNull = allNull || (!column.refs.empty() && (NULL_REF == column.refs[r]));
            if (isNull)
            {
                cells[r] = val_s{nullptr, -1};
            }
            else if (PLISK_ETC == column.type)
            {
                // Rows with the same reference get the same pointer, so they share one copy of the
                // bytes.
                const talvo_uint32 u = column.refs[r];
                cells[r] = val_s{column.values.data() + column.offsets[u], static_cast<talvo_int64>(column.lengths[u])};
            }
            else
            {
                // Located by row, not by reference, because LoadNumbers leaves a slot for NULL
                // rows too. The step is the store size, while the reported length is the type's C
                // width.
                cells[r] = val_s{column.values.data() + static_cast<talvo_size_t>(r) * plisk_type_store[column.type],
                                 static_cast<talvo_int64>(plisk_type_width[column.type])};
            }
        }
    }
}

void deplisk_destroy(deplisk_s* in_decoder)
{
    delete in_decoder;
}
}
