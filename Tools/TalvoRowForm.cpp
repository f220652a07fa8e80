/*
 * Packs a row of values into one block of bytes and reads it back without copying. Sizing and
 * packing both choose the offset width through OffsetBytes, so the buffer sized by rowform_size
 * fits what rowform_put writes. Reading repeats the same walk: starting at the header's end, it
 * aligns the position for each non-NULL column and takes the stored end offset as the next
 * position. A row can therefore be read only with the alignments it was packed with.
 */
#include "Tools/TalvoRowForm.h"

#include "Tools/TalvoTrace.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace Talvo
{
// Byte 0: 1 when end offsets take 4 bytes, else 0; then the NULL bits, one per column; then an
// end offset per column (from the row's start); then each non-NULL column's bytes at the next
// multiple of its alignment.
struct rowform_s
{
    // Never empty and each a power of two, as rowform_create checks; AlignUp's mask and
    // rowform_leng's columns - 1 depend on it.
    std::vector<talvo_uint32> alignments;
};

namespace
{
    talvo_uint64 AlignUp(talvo_uint64 in_position, talvo_uint32 in_alignment)
    {
        // Position 13 with alignment 8 gives 16, and 16 stays 16.
        return (in_position + in_alignment - 1) & ~static_cast<talvo_uint64>(in_alignment - 1);
    }

    talvo_uint64 HeaderSize(const rowform_s* in_form, talvo_uint32 in_offsetBytes)
    {
        const talvo_uint64 columns = in_form->alignments.size();
        // Three columns take 1 + 1 + 3 = 5 bytes with narrow offsets and 1 + 1 + 12 = 14 with wide
        // ones.
        return 1 + (columns + 7) / 8 + columns * in_offsetBytes;
    }

    /// The row's size when its end offsets take in_offsetBytes each.
    talvo_uint64 PackedSize(const rowform_s* in_form, const val_s* in_values, talvo_uint32 in_offsetBytes)
    {
        talvo_uint64 position = HeaderSize(in_form, in_offsetBytes);
        for (talvo_size_t c = 0; c < in_form->alignments.size(); ++c)
        {
            // A NULL adds neither bytes nor padding, whereas an empty value still moves the
            // position to its alignment.
            if (in_values[c].len >= 0)
            {
                position = AlignUp(position, in_form->alignments[c]) + static_cast<talvo_uint64>(in_values[c].len);
            }
        }
        return position;
    }

    talvo_uint32 OffsetBytes(const rowform_s* in_form, const val_s* in_values)
    {
        // The narrow size decides, since its largest end offset must fit a byte. One unaligned
        // column of 252 bytes gives 3 + 252 = 255 and stays narrow; 253 bytes give 256, so the row
        // turns wide and takes 6 + 253 = 259.
        return (PackedSize(in_form, in_values, 1) < 256) ? 1 : 4;
    }
}

rowform_s* rowform_create(talvo_uint32 in_columns, const talvo_uint32* in_alignments)
{
    if ((0 == in_columns) || (nullptr == in_alignments))
    {
        errno = EINVAL;
        return nullptr;
    }
    for (talvo_uint32 c = 0; c < in_columns; ++c)
    {
        const talvo_uint32 alignment = in_alignments[c];
        if ((0 == alignment) || (0 != (alignment & (alignment - 1))))
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "%u not a power of two", alignment);
            errno = EINVAL;
            return nullptr;
        }
    }
    rowform_s* const form = new (std::nothrow) rowform_s;
    if (nullptr == form)
    {
        errno = ENOMEM;
        return nullptr;
    }
    try
    {
        form->alignments.assign(in_alignments, in_alignments + in_columns);
    }
    catch (const std::bad_alloc&)
    {
        delete form;
        errno = ENOMEM;
        return nullptr;
    }
    return form;
}

void rowform_destroy(rowform_s* in_form)
{
    delete in_form;
}

talvo_uint32 rowform_cols(const rowform_s* in_form)
{
    return static_cast<talvo_uint32>(in_form->alignments.size());
}

talvo_uint64 rowform_size(const rowform_s* in_form, const val_s* in_values)
{
    return PackedSize(in_form, in_values, OffsetBytes(in_form, in_values));
}

void rowform_put(const rowform_s* in_form, const val_s* in_values, void* out_row)
{
    unsigned char* const row = static_cast<unsigned char*>(out_row);
    const talvo_uint32 offsetBytes = OffsetBytes(in_form, in_values);
    const talvo_size_t columns = in_form->alignments.size();
    const talvo_uint64 header = HeaderSize(in_form, offsetBytes);
    // The NULL bits are set by OR below, so they must start at zero.
    std::memset(row, 0, static_cast<talvo_size_t>(header));
    row[0] = (4 == offsetBytes) ? 1 : 0;
    unsigned char* const nulls = row + 1;
    unsigned char* const ends = nulls + (columns + 7) / 8;
    talvo_uint64 position = header;
    for (talvo_size_t c = 0; c < columns; ++c)
    {
        const val_s& value = in_values[c];
        if (value.len < 0)
        {
            // The position stays put, so a NULL column's end offset repeats the end before it.
            // This keeps the last end offset equal to the row's length even when the last column
            // is NULL.
            nulls[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
        }
        else
        {
            const talvo_uint64 start = AlignUp(position, in_form->alignments[c]);
            // Zeroed padding makes equal values pack to equal bytes, whatever the buffer held
            // before.
            std::memset(row + position, 0, static_cast<talvo_size_t>(start - position));
            if (0 != value.len)
            {
                std::memcpy(row + start, value.ptr, static_cast<talvo_size_t>(value.len));
            }
            position = start + static_cast<talvo_uint64>(value.len);
        }
        const talvo_uint32 end = static_cast<talvo_uint32>(position);
        // Copies the first offsetBytes bytes of end, which are its low bytes on a little-endian
        // machine. memcpy is used because the offsets may lie at odd addresses.
        std::memcpy(ends + c * offsetBytes, &end, offsetBytes);
    }
}

talvo_uint64 rowform_leng(const rowform_s* in_form, const void* in_row)
{
    // The last column's end offset is the end of the row.
    const unsigned char* const row = static_cast<const unsigned char*>(in_row);
    const talvo_uint32 offsetBytes = (0 != row[0]) ? 4 : 1;
    const talvo_size_t columns = in_form->alignments.size();
    talvo_uint32 end = 0;
    std::memcpy(&end, row + 1 + (columns + 7) / 8 + (columns - 1) * offsetBytes, offsetBytes);
    return end;
}

void rowform_map(const rowform_s* in_form, val_s* out_values, const void* in_row)
{
    const unsigned char* const row = static_cast<const unsigned char*>(in_row);
    const talvo_uint32 offsetBytes = (0 != row[0]) ? 4 : 1;
    const talvo_size_t columns = in_form->alignments.size();
    const unsigned char* const nulls = row + 1;
    const unsigned char* const ends = nulls + (columns + 7) / 8;
    talvo_uint64 position = HeaderSize(in_form, offsetBytes);
    for (talvo_size_t c = 0; c < columns; ++c)
    {
        talvo_uint32 end = 0;
        std::memcpy(&end, ends + c * offsetBytes, offsetBytes);
        if (0 != (nulls[c / 8] & (1u << (c % 8))))
        {
            out_values[c] = val_s{nullptr, -1};
            continue;
        }
        const talvo_uint64 start = AlignUp(position, in_form->alignments[c]);
        // Lengths are not stored but derived. With alignments 1 and 4 and lengths 3 and 4, the
        // header takes 4 bytes and the ends are 7 and 12; the second column starts at 7 aligned to
        // 8, and 12 - 8 gives its length 4.
        out_values[c] = val_s{row + start, static_cast<talvo_int64>(end - start)};
        position = end;
    }
}
}
