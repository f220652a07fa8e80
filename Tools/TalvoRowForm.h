#pragma once
// A packed row format: NULL bits, column end offsets and the columns' bytes, each aligned.

#include "Tools/TalvoTypes.h"
#include "Tools/TalvoVal.h"

namespace Talvo
{
    struct rowform_s;

    /// A format of in_columns columns with the given alignments, each a power of two; null with
    /// errno EINVAL (a bad alignment, or no columns) or ENOMEM.
    rowform_s* rowform_create(talvo_uint32 in_columns, const talvo_uint32* in_alignments);

    void rowform_destroy(rowform_s* in_form);

    talvo_uint32 rowform_cols(const rowform_s* in_form);

    /// Bytes of a packed row of in_values (one per column, length -1 for NULL). Rows under 256
    /// bytes keep their end offsets in 1 byte each, longer ones in 4.
    talvo_uint64 rowform_size(const rowform_s* in_form, const val_s* in_values);

    /// Packs in_values into out_row, which has rowform_size bytes and is aligned to 8.
    void rowform_put(const rowform_s* in_form, const val_s* in_values, void* out_row);

    /// Bytes of the packed row in_row (what rowform_size gave for its values).
    talvo_uint64 rowform_leng(const rowform_s* in_form, const void* in_row);

    /// One descriptor per column of the packed row (pointing into it; length -1 for NULL).
    void rowform_map(const rowform_s* in_form, val_s* out_values, const void* in_row);
}
