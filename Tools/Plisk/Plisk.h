#pragma once
// Plisk: the column-wise compression of a row block. An encoder takes a block's cells column by
// column and saves one image; a decoder loads an image and hands out every cell. The image
// names neither its column count nor its types: both sides take them from the table's layout.
//
// Image (version 0): the row count as a ulen (0 ends it), then per column its type XOR 0xE0,
// a flags byte (PLISK_FLAG_*), the NULL bit vector when some but not all rows are NULL, and
// the type's own part: integers as bit lengths and the bits below each top bit, doubles as
// short decimal forms, byte strings with references to distinct values, a common prefix,
// their lengths and their bytes, plain or Huffman coded.

#include "Tools/TalvoTypes.h"
#include "Tools/TalvoVal.h"

#include <cstdio>

namespace Talvo
{
    typedef talvo_uint32 COLTYPE;

    constexpr COLTYPE PLISK_ETC = 0;  ///< byte string, length given with the value
    constexpr COLTYPE PLISK_I08 = 1;
    constexpr COLTYPE PLISK_I16 = 2;
    constexpr COLTYPE PLISK_I32 = 3;
    constexpr COLTYPE PLISK_I64 = 4;
    constexpr COLTYPE PLISK_DBL = 5;
    constexpr COLTYPE PLISK_U08 = 6;
    constexpr COLTYPE PLISK_U16 = 7;
    constexpr COLTYPE PLISK_U32 = 8;
    constexpr COLTYPE PLISK_U64 = 9;
    constexpr COLTYPE PLISK_FLT = 10;  ///< a 32-bit float, taken as its bit pattern
    constexpr COLTYPE PLISK_TYPE_COUNT = 11;

    constexpr unsigned char PLISK_FLAG_NULLS = 0x01;
    constexpr unsigned char PLISK_FLAG_VALUES = 0x02;
    constexpr unsigned char PLISK_FLAG_REFS = 0x04;
    constexpr unsigned char PLISK_FLAG_PREFIX = 0x08;
    constexpr unsigned char PLISK_FLAG_HUFF = 0x10;

    /// The names the trace uses, by COLTYPE.
    extern const char* const plisk_type_names[PLISK_TYPE_COUNT];
    /// The C width of a value handed in (0 for byte strings), by COLTYPE.
    extern const talvo_uint32 plisk_type_width[PLISK_TYPE_COUNT];
    /// The bytes a decoded value occupies (0 for byte strings), by COLTYPE.
    extern const talvo_uint32 plisk_type_store[PLISK_TYPE_COUNT];

    struct enplisk_s;
    struct deplisk_s;

    /// An encoder for in_columns columns of the given types; null with errno EINVAL for a
    /// version other than 0, no columns or a type above 10 (a negative version skips the first
    /// two checks).
    enplisk_s* enplisk_create(talvo_uint32 in_columns, const COLTYPE* in_types, int in_version);

    /// Adds one cell to a column: in_length -1 is NULL; numbers read one value of the type's
    /// width from in_data; byte strings take in_length bytes.
    void enplisk_putval(enplisk_s* io_encoder, talvo_uint32 in_column, const void* in_data, talvo_int32 in_length);

    /// An upper bound of what enplisk_save writes.
    talvo_uint32 enplisk_size(const enplisk_s* in_encoder);

    /// Writes the block's image and empties the encoder for the next block; -1 when the
    /// columns hold different row counts.
    talvo_int64 enplisk_save(enplisk_s* io_encoder, unsigned char* out_output);

    /// The bytes that the values put since the last save take in the encoder.
    talvo_uint64 enplisk_mem(const enplisk_s* in_encoder);

    /// A readable dump for the debug trace.
    void enplisk_dump(const enplisk_s* in_encoder, FILE* in_file);

    /// Whether enplisk_save dumps the encoder to the trace (it does by default); off for rows
    /// that must not reach the trace in clear.
    void enplisk_set_dumps(enplisk_s* io_encoder, bool in_dumps);

    void enplisk_destroy(enplisk_s* in_encoder);

    /// A decoder; null with errno EINVAL for a version above 0 or a type above 10.
    deplisk_s* deplisk_create(talvo_uint32 in_columns, const COLTYPE* in_types, int in_version);

    /// Loads an image: 0, or 1 when it is damaged (the decoder then holds no rows).
    int deplisk_load(deplisk_s* io_decoder, const unsigned char* in_image, talvo_size_t in_length);

    /// The rows of the loaded image.
    talvo_uint32 deplisk_rows(const deplisk_s* in_decoder);

    /// Fills rows × columns descriptors, column by column; they point into the decoder.
    void deplisk_map(deplisk_s* io_decoder, val_s* out_values);

    void deplisk_destroy(deplisk_s* in_decoder);
}
