/*
 * Collects column values row by row and writes them as one compressed block: a row count, then per
 * column a type byte, a flags byte, an optional null bitmap and the packed values. Values gather
 * in a column's buffers until enplisk_save writes them and empties the column for the next block.
 * Byte strings also track a common prefix, may turn repeats into dictionary references and may
 * pass through enhuff; how well those two features paid steers later blocks. Call enplisk_size
 * before enplisk_save, because saving clears the state the bound is computed from.
 */
#include "Tools/Plisk/Plisk.h"

#include "Tools/Plisk/PliskBitVec.h"
#include "Tools/Plisk/PliskColumnCodes.h"
#include "Tools/Plisk/PliskHuff.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/Plisk/PliskUlenVec.h"
#include "Tools/TalvoCityHash.h"
#include "Tools/TalvoTrace.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace Talvo
{
// The three tables are indexed by COLTYPE, so their entries must stay in the order of that enum.
const char* const plisk_type_names[PLISK_TYPE_COUNT] = {"ETC", "I08", "I16", "I32", "I64", "DBL",
                                                        "U08", "U16", "U32", "U64", "FLT"};
const talvo_uint32 plisk_type_width[PLISK_TYPE_COUNT] = {0, 1, 2, 4, 8, 8, 1, 2, 4, 8, 4};
// Bytes one number takes in a column's values buffer: narrow types are widened to 4, so value i of
// an integer column starts at i times this size.
const talvo_uint32 plisk_type_store[PLISK_TYPE_COUNT] = {0, 4, 4, 4, 8, 8, 4, 4, 4, 8, 4};

namespace
{
    // The mark of a prefix not known yet; no value may be this long.
    constexpr talvo_uint32 PREFIX_INIT = 999999999;
    // Marks a free slot through Slot::index, so it cannot double as the index of a value.
    constexpr talvo_uint32 EMPTY_SLOT = 0xFFFFFFFF;
    // A percentage handed to enhuff: 1000 mixed bytes must shrink to 800 or fewer for the coded
    // form to be kept.
    constexpr talvo_uint32 HUFFINESS = 80;

    // A feature (dictionary, Huffman) is used for a block while interval < tick; each failure to
    // pay doubles the blocks it then skips.
    struct BackOff
    {
        // The starting values satisfy 1 < 2, so a new column may use the feature in its first
        // block.
        talvo_uint32 tick = 2;
        talvo_uint32 interval = 1;

        bool IsOn() const { return interval < tick; }

        // After a block: in_tried says whether the feature ran, in_paid whether it paid.
        void Advance(bool in_tried, bool in_paid)
        {
            // A block in which the feature did not run leaves the interval alone and just moves
            // tick closer to passing it.
            if (in_tried)
            {
                if (in_paid)
                {
                    interval = 1;
                }
                else
                {
                    // The first failure ends with interval 2 and tick 2, so one block is skipped.
                    // Failing again on the next try gives interval 4 and three skipped blocks,
                    // then 8 and seven.
                    tick = 1;
                    // Doubling a larger interval would wrap to 0 and switch the feature straight
                    // back on.
                    interval = (interval > 0x7FFFFFFF) ? interval : interval * 2;
                }
            }
            ++tick;
        }
    };

    // An entry of the dictionary's open-addressing table. With the hash kept beside the index, a
    // lookup can reject a mismatch without reading the bytes, and Grow can move entries without
    // hashing again.
    struct Slot
    {
        talvo_uint32 hash;
        talvo_uint32 index;
    };

    talvo_uint32 Fnv1a(const unsigned char* in_data, talvo_size_t in_length)
    {
        talvo_uint32 hash = 0x811C9DC5;
        for (talvo_size_t i = 0; i < in_length; ++i)
        {
            hash = (hash ^ in_data[i]) * 0x01000193;
        }
        return hash;
    }

    // Grows to the next power of two of at least 16 bytes.
    void FitBytes(std::vector<unsigned char>& io_bytes, talvo_size_t in_more)
    {
        const talvo_size_t needed = io_bytes.size() + in_more;
        if (needed <= io_bytes.capacity())
        {
            return;
        }
        // Doubling keeps small appends from reallocating each time: 20 bytes held and 20 more need
        // 40, so 64 are reserved.
        talvo_size_t capacity = 16;
        while (capacity < needed)
        {
            capacity <<= 1;
        }
        io_bytes.reserve(capacity);
    }
}

// The pending block of one column. A null takes a row and a bit but no entry in widths or values,
// so value indexes count stored values, not rows. While the dictionary is on, refs has one entry
// per non-null row, and widths and offsets one per distinct value.
struct enplisk_col
{
    COLTYPE type = PLISK_ETC;
    talvo_uint32 rows = 0;
    BITVEC nulls = BITVEC_INIT;
    std::vector<unsigned char> values;
    // The bit length of an integer code, the encoded byte count of a double or the byte length of
    // a string.
    ULENVEC widths = ULENVEC_INIT;
    // Byte strings only.
    talvo_uint32 prefix = PREFIX_INIT;
    // Bytes of all non-null values, repeats included. It is counted only while the dictionary is
    // on, to price the block as it would be without one.
    talvo_uint64 total = 0;
    ULENVEC offsets = ULENVEC_INIT;
    ULENVEC refs = ULENVEC_INIT;
    // The size must stay a power of two, because size - 1 serves as the mask that picks a slot.
    std::vector<Slot> table;
    // Only ClearTable zeroes this, so it can hold an earlier block's count while the dictionary is
    // off.
    talvo_uint32 distinct = 0;
    talvo_uint32 huffiness = HUFFINESS;
    BackOff huffBackOff;
    BackOff dictBackOff;

    ~enplisk_col()
    {
        bitvec_exit(&nulls);
        ulenvec_exit(&widths);
        ulenvec_exit(&offsets);
        ulenvec_exit(&refs);
    }

    talvo_uint32 NonNullRows() const { return rows - bitvec_count(&nulls, rows); }

    // The table keeps the size it has grown to, so later blocks with similar data need not grow it
    // again.
    void ClearTable()
    {
        if (table.empty())
        {
            table.assign(8, Slot{0, EMPTY_SLOT});
        }
        else
        {
            std::fill(table.begin(), table.end(), Slot{0, EMPTY_SLOT});
        }
        distinct = 0;
    }

    // Empties the column for the next block but keeps its type, the memory of its buffers and both
    // back-offs. The null bits must be zeroed here, since Put sets a bit for a null but clears
    // none for a value.
    void Reset()
    {
        rows = 0;
        if (0 != nulls.size)
        {
            std::memset(nulls.bytes, 0, nulls.size);
        }
        values.clear();
        widths.count = 0;
        offsets.count = 0;
        refs.count = 0;
        prefix = PREFIX_INIT;
        total = 0;
        // This asks about the coming block, so Save has to advance dictBackOff before it calls
        // Reset.
        if (dictBackOff.IsOn())
        {
            ClearTable();
        }
    }

    // Linear probing with no test for an equal entry, which PutString has ruled out beforehand. It
    // needs a free slot to end.
    void Insert(talvo_uint32 in_hash, talvo_uint32 in_index)
    {
        const talvo_size_t mask = table.size() - 1;
        for (talvo_size_t slot = in_hash & mask;; slot = (slot + 1) & mask)
        {
            if (EMPTY_SLOT == table[slot].index)
            {
                table[slot] = Slot{in_hash, in_index};
                return;
            }
        }
    }

    // Entries are inserted anew, not copied, because the doubled mask takes in one more hash bit:
    // hash 13 starts at slot 5 of 8 but at slot 13 of 16.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(table);
        table.assign(old.size() * 2, Slot{0, EMPTY_SLOT});
        for (talvo_size_t i = old.size(); i-- > 0;)
        {
            if (EMPTY_SLOT != old[i].index)
            {
                Insert(old[i].hash, old[i].index);
            }
        }
    }

    void AppendStored(const unsigned char* in_data, talvo_uint32 in_length)
    {
        ulenvec_push(&widths, in_length);
        // Taken before the bytes are appended, so the offset points at the first byte of this
        // value.
        ulenvec_push(&offsets, static_cast<talvo_uint32>(values.size()));
        FitBytes(values, in_length);
        values.insert(values.end(), in_data, in_data + in_length);
    }

    // Shortens the common prefix, then appends the value. With the dictionary on, only the first
    // copy is stored and each row adds a reference instead.
    void PutString(const unsigned char* in_data, talvo_uint32 in_length)
    {
        TALVO_TASSERT(in_length < PREFIX_INIT);
        if (PREFIX_INIT == prefix)
        {
            prefix = in_length;
        }
        else
        {
            // The first stored value starts the values buffer.
            talvo_uint32 common = 0;
            // The prefix is never longer than the first value, so values[common] stays inside that
            // value. After "abcd", the value "abx" cuts the prefix from 4 to 2.
            const talvo_uint32 limit = std::min(prefix, in_length);
            while ((common < limit) && (values[common] == in_data[common]))
            {
                ++common;
            }
            prefix = common;
        }
        if (!dictBackOff.IsOn())
        {
            AppendStored(in_data, in_length);
            return;
        }
        total += in_length;
        // Equal strings have equal lengths and so go through the same hash function, which lets
        // both functions share one table.
        const talvo_uint32 hash = (in_length < 32) ? Fnv1a(in_data, in_length) : CityHash32(in_data, in_length);
        const talvo_size_t mask = table.size() - 1;
        // The first free slot ends the search: no entry is removed within a block, so an equal
        // value would have been met before it.
        for (talvo_size_t slot = hash & mask;; slot = (slot + 1) & mask)
        {
            const Slot& entry = table[slot];
            if (EMPTY_SLOT == entry.index)
            {
                break;
            }
            // The test for length 0 keeps memcmp from being handed the pointers of empty values,
            // which may be null.
            if ((entry.hash == hash) && (widths.entries[entry.index] == in_length) &&
                ((0 == in_length) || (0 == std::memcmp(values.data() + offsets.entries[entry.index], in_data, in_length))))
            {
                ulenvec_push(&refs, entry.index);
                return;
            }
        }
        // With the dictionary on, distinct equals widths.count here, so the index also finds this
        // value's widths and offsets entries once AppendStored has added them.
        const talvo_uint32 index = distinct++;
        Insert(hash, index);
        AppendStored(in_data, in_length);
        // With 8 slots, 7 values stay (35 / 4 = 8) and the eighth fills the table and grows it (40
        // / 4 = 10). With 16 slots the fourteenth does. So a free slot exists again before the
        // next lookup, which would not end without one.
        if (table.size() < ((static_cast<talvo_size_t>(distinct) * 5) >> 2))
        {
            Grow();
        }
        ulenvec_push(&refs, index);
    }

    // A negative length means null, and in_data is then not read. For number types only the sign
    // of the length matters, as the type decides how in_data is read.
    void Put(const void* in_data, talvo_int32 in_length)
    {
        if (in_length < 0)
        {
            bitvec_set(&nulls, rows);
            ++rows;
            return;
        }
        const unsigned char* const bytes = static_cast<const unsigned char*>(in_data);
        if (PLISK_ETC == type)
        {
            PutString(bytes, static_cast<talvo_uint32>(in_length));
        }
        else if (PLISK_DBL == type)
        {
            double value = 0;
            std::memcpy(&value, bytes, sizeof(value));
            unsigned char encoded[8];
            // The count varies from value to value, so doubles lie packed without a fixed stride,
            // and widths records where each one ends.
            const talvo_uint32 count = plisk_double_encode(value, encoded);
            FitBytes(values, 8);
            values.insert(values.end(), encoded, encoded + count);
            ulenvec_push(&widths, count);
        }
        else
        {
            const talvo_uint64 code = plisk_integer_code(type, bytes);
            const talvo_size_t size = plisk_type_store[type];
            FitBytes(values, size);
            // Copies the first bytes of the 64-bit code, which are its low bytes on a
            // little-endian machine. SaveNumbers reads them back in the same way.
            values.insert(values.end(), reinterpret_cast<const unsigned char*>(&code),
                          reinterpret_cast<const unsigned char*>(&code) + size);
            ulenvec_push(&widths, plisk_bit_length(code));
        }
        ++rows;
    }

    talvo_uint64 StoredCount() const { return widths.count; }

    // An upper bound for what Save writes. Ten non-null I32 rows give 11 + 10 + 40 + 2 + 8 = 71.
    // Ten distinct 3-byte strings with the dictionary on give 17 + 6 * 20 + 30 + 2 + 8 = 177.
    talvo_uint64 SizeBound() const
    {
        const talvo_uint64 nullBytes = (static_cast<talvo_uint64>(rows) + 7) / 8;
        if (PLISK_ETC != type)
        {
            return 11 + StoredCount() + values.size() + nullBytes + 8;
        }
        // Without subtracting the prefix saved per value: still an upper bound.
        return 17 + 6 * (static_cast<talvo_uint64>(refs.count) + StoredCount()) + values.size() + nullBytes + 8;
    }

    // Writes all widths first, then the values: doubles as the bytes already encoded, integers as
    // one run of bits, least significant first.
    unsigned char* SaveNumbers(unsigned char* out_output) const
    {
        out_output = ulenvec_save(&widths, out_output);
        if (PLISK_DBL == type)
        {
            if (!values.empty())
            {
                std::memcpy(out_output, values.data(), values.size());
            }
            return out_output + values.size();
        }
        const talvo_size_t size = plisk_type_store[type];
        talvo_uint64 accumulator = 0;
        talvo_uint32 pending = 0;
        for (talvo_uint32 i = 0; i < widths.count; ++i)
        {
            const talvo_uint32 width = widths.entries[i];
            // Widths 0 and 1 stand for the codes 0 and 1, so the width alone says everything.
            if (width < 2)
            {
                continue;
            }
            talvo_uint64 code = 0;
            std::memcpy(&code, values.data() + i * size, size);
            // The bits below the top bit, in pieces the accumulator holds.
            talvo_uint32 bits = width - 1;
            while (0 != bits)
            {
                // The top bit is always 1 and follows from the width, so it is left out: code 13
                // (binary 1101) has width 4 and stores the three bits 101. The mask drops the top
                // bit in the last piece.
                const talvo_uint32 take = std::min<talvo_uint32>(bits, 32);
                accumulator |= (code & ((1ULL << take) - 1)) << pending;
                code >>= take;
                bits -= take;
                pending += take;
                // Draining to fewer than 8 bits keeps the accumulator within 7 + 32 bits, so the
                // shift by pending loses nothing.
                while (pending >= 8)
                {
                    *out_output++ = static_cast<unsigned char>(accumulator);
                    accumulator >>= 8;
                    pending -= 8;
                }
            }
        }
        if (0 != pending)
        {
            *out_output++ = static_cast<unsigned char>(accumulator);
        }
        return out_output;
    }

    // Writes the references if used, the prefix length if not 0, the suffix lengths and then the
    // bytes. Save calls it only with at least one non-null row, so the prefix is set and nonNull -
    // 1 cannot wrap. The flags byte is already in the output and is updated in place.
    unsigned char* SaveStrings(unsigned char* out_output, unsigned char* io_flags, bool& out_dictTried, bool& out_dictPaid,
                               bool& out_huffTried, bool& out_huffPaid)
    {
        const talvo_uint32 nonNull = NonNullRows();
        out_dictTried = dictBackOff.IsOn();
        out_dictPaid = false;
        bool useRefs = false;
        // Without a repeat the stored values are one per non-null row and in row order, so
        // references would add nothing.
        if (out_dictTried && (distinct < nonNull))
        {
            // With a repeat the references must be written even when they do not pay, because the
            // repeated bytes were not kept. The verdict in out_dictPaid only steers later blocks.
            useRefs = true;
            out_dictPaid = true;
            if (distinct >= 2)
            {
                const talvo_uint32 p = prefix;
                // Both sides count the prefix once. Four rows holding two distinct 10-byte strings
                // without a common prefix cost 40 bytes plain, against 1 byte of references + 20 +
                // 5 = 26, so the dictionary pays.
                const talvo_uint64 plain = total - static_cast<talvo_uint64>(nonNull - 1) * p;
                const talvo_uint64 bits = plisk_bit_length(distinct - 1);
                const talvo_uint64 dict = (bits * nonNull + 7) / 8 + values.size() - static_cast<talvo_uint64>(distinct - 1) * p + 5;
                out_dictPaid = plain > dict;
            }
        }
        // More than 15 stored bytes also means that the data built below is not empty, which
        // enhuff requires.
        out_huffTried = huffBackOff.IsOn() && (values.size() > 15) && (0 != huffiness);
        out_huffPaid = false;
        const talvo_uint32 p = prefix;
        *io_flags |= (useRefs ? PLISK_FLAG_REFS : 0) | (out_huffTried ? PLISK_FLAG_HUFF : 0) | ((p > 0) ? PLISK_FLAG_PREFIX : 0);
        if (useRefs)
        {
            out_output = ulenvec_save(&refs, out_output);
        }
        if (p > 0)
        {
            out_output = ulen_save(out_output, p);
        }
        // D: the prefix once, then every stored value after its first p bytes.
        std::vector<unsigned char> data;
        data.reserve(values.size());
        ULENVEC suffixes = ULENVEC_INIT;
        ulenvec_fit(&suffixes, widths.count);
        for (talvo_uint32 u = 0; u < widths.count; ++u)
        {
            // The prefix is at most as long as any value, so this cannot wrap. "abcx" and "abcyz"
            // with p = 3 become "abcxyz" with the suffix lengths 1 and 2.
            suffixes.entries[u] = widths.entries[u] - p;
            const unsigned char* const start = values.data() + offsets.entries[u];
            if (0 == u)
            {
                data.insert(data.end(), start, start + p);
            }
            data.insert(data.end(), start + p, start + widths.entries[u]);
        }
        suffixes.count = widths.count;
        out_output = ulenvec_save(&suffixes, out_output);
        ulenvec_exit(&suffixes);
        if (out_huffTried)
        {
            unsigned char* const end = enhuff(out_output, data.data(), data.size(), HUFFINESS);
            // When coding does not pay, the plain bytes go to the same place and the flag set in
            // advance is taken back.
            if (end < out_output + data.size())
            {
                out_huffPaid = true;
                return end;
            }
            *io_flags = static_cast<unsigned char>(*io_flags & ~PLISK_FLAG_HUFF);
        }
        if (!data.empty())
        {
            std::memcpy(out_output, data.data(), data.size());
        }
        return out_output + data.size();
    }

    // Writes the column's block and leaves the column empty. It checks no output capacity, so the
    // caller has to provide the room that enplisk_size reports.
    unsigned char* Save(unsigned char* out_output)
    {
        *out_output++ = static_cast<unsigned char>(type ^ 0xE0);
        unsigned char* const flags = out_output++;
        const talvo_uint32 nullCount = bitvec_count(&nulls, rows);
        bool dictTried = false;
        bool dictPaid = false;
        bool huffTried = false;
        bool huffPaid = false;
        // A column of nulls ends after its two header bytes; the bitmap would repeat what the flag
        // says.
        if (nullCount == rows)
        {
            *flags = PLISK_FLAG_NULLS;
        }
        else
        {
            *flags = PLISK_FLAG_VALUES | ((0 != nullCount) ? PLISK_FLAG_NULLS : 0);
            if (0 != nullCount)
            {
                out_output = bitvec_save(&nulls, out_output, rows);
            }
            out_output = (PLISK_ETC == type) ? SaveStrings(out_output, flags, dictTried, dictPaid, huffTried, huffPaid)
                                             : SaveNumbers(out_output);
        }
        if (PLISK_ETC == type)
        {
            // The back-offs move on only here, so IsOn gives one answer from the first put of a
            // block to its save, and the references match the stored values throughout.
            dictBackOff.Advance(dictTried, dictPaid);
            huffBackOff.Advance(huffTried, huffPaid);
        }
        Reset();
        return out_output;
    }
};

struct enplisk_s
{
    std::vector<enplisk_col> columns;
    bool dumps = true;
};

// Returns null with errno set to EINVAL on a bad argument. A negative version skips the version
// and column checks, but the types are checked in either case because they index the type tables.
enplisk_s* enplisk_create(talvo_uint32 in_columns, const COLTYPE* in_types, int in_version)
{
    if (in_version >= 0)
    {
        if (0 != in_version)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Unexpected plisk version: %d", in_version);
            errno = EINVAL;
            return nullptr;
        }
        if ((0 == in_columns) || (nullptr == in_types))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "No columns!");
            errno = EINVAL;
            return nullptr;
        }
    }
    for (talvo_uint32 c = 0; c < in_columns; ++c)
    {
        if (in_types[c] >= PLISK_TYPE_COUNT)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Error during enplisk_create. COLTYPE out of bounds: %d",
                        static_cast<int>(in_types[c]));
            errno = EINVAL;
            return nullptr;
        }
    }
    enplisk_s* const encoder = new enplisk_s;
    encoder->columns.resize(in_columns);
    for (talvo_uint32 c = 0; c < in_columns; ++c)
    {
        encoder->columns[c].type = in_types[c];
        if (PLISK_ETC == in_types[c])
        {
            // PutString needs a table before the first value, since its mask is the table size
            // minus 1. For later blocks Reset takes care of it.
            encoder->columns[c].ClearTable();
        }
    }
    return encoder;
}

void enplisk_putval(enplisk_s* io_encoder, talvo_uint32 in_column, const void* in_data, talvo_int32 in_length)
{
    TALVO_TASSERT(in_column < io_encoder->columns.size());
    io_encoder->columns[in_column].Put(in_data, in_length);
}

// Sums the column bounds in 64 bits and caps the result at 0xFFFFFFFF, so a huge block does not
// wrap to a small size.
talvo_uint32 enplisk_size(const enplisk_s* in_encoder)
{
    talvo_uint64 size = 3 + ULEN_MAX_SIZE;
    for (const enplisk_col& column : in_encoder->columns)
    {
        size += column.SizeBound();
    }
    return static_cast<talvo_uint32>(std::min<talvo_uint64>(size, 0xFFFFFFFFULL));
}

talvo_int64 enplisk_save(enplisk_s* io_encoder, unsigned char* out_output)
{
    const talvo_uint32 rows = io_encoder->columns.empty() ? 0 : io_encoder->columns[0].rows;
    // Checked before anything is written, so a mismatch returns -1 with the output and the columns
    // untouched.
    for (const enplisk_col& column : io_encoder->columns)
    {
        if (column.rows != rows)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Columns hold different row counts (%u and %u)", rows, column.rows);
            return -1;
        }
    }
    // The dump has to come before the loop below, which empties the columns.
    if (io_encoder->dumps && (talvo_trace_level() >= TALVO_TRACE_DUMP_LEVEL))
    {
        enplisk_dump(io_encoder, talvo_trace_file());
    }
    unsigned char* output = ulen_save(out_output, rows);
    for (enplisk_col& column : io_encoder->columns)
    {
        // With no rows the block is just the row count, without column headers.
        if (0 != rows)
        {
            output = column.Save(output);
        }
        else
        {
            column.Reset();
        }
    }
    return output - out_output;
}

// One I32 column with 100 non-null rows counts 24 + 200 + 13 + 400 + 4 * 100 = 1037 bytes. The
// figure drops back after each save.
talvo_uint64 enplisk_mem(const enplisk_s* in_encoder)
{
    // What the rows put so far take, not the buffers' capacities: those keep their largest size
    // from block to block, and row estimates made from them would shrink every block after one
    // whose buffers grew past the block size.
    talvo_uint64 size = 24;
    for (const enplisk_col& column : in_encoder->columns)
    {
        size += 200 + (static_cast<talvo_uint64>(column.rows) + 7) / 8 + column.values.size() +
                4 * (static_cast<talvo_uint64>(column.widths.count) + column.offsets.count + column.refs.count);
    }
    return size;
}

void enplisk_set_dumps(enplisk_s* io_encoder, bool in_dumps)
{
    io_encoder->dumps = in_dumps;
}

void enplisk_dump(const enplisk_s* in_encoder, FILE* in_file)
{
    std::fprintf(in_file, "enplisk {\n");
    for (talvo_size_t c = 0; c < in_encoder->columns.size(); ++c)
    {
        const enplisk_col& column = in_encoder->columns[c];
        std::fprintf(in_file, "    col[%u] { ", static_cast<unsigned>(c));
        // The last figure is the number of rows that repeat an earlier value. With the dictionary
        // off, refs is empty while distinct may be left over from an earlier block, and the min
        // keeps the difference at 0.
        std::fprintf(in_file, "type=%s(%02X) version=%d nrows=%u prefix=%u redups=%u\n", plisk_type_names[column.type],
                     column.type ^ 0xE0, 0, column.rows, (PREFIX_INIT == column.prefix) ? 0 : column.prefix,
                     column.refs.count - std::min(column.refs.count, column.distinct));
        ulenvec_dump(&column.widths, in_file);
        std::fprintf(in_file, "    }\n");
    }
    std::fprintf(in_file, "}\n");
}

void enplisk_destroy(enplisk_s* in_encoder)
{
    delete in_encoder;
}
}
