#pragma once
// The value codes of Plisk's numeric columns, shared by the encoder and the decoder.

#include "Tools/Plisk/Plisk.h"

namespace Talvo
{
    /// The bit length of in_value; 0 for 0.
    talvo_uint32 plisk_bit_length(talvo_uint64 in_value);

    /// The unsigned code of one integer value of in_type read from in_data: the value itself for
    /// unsigned types and floats, zigzag of its negation for signed ones (0, 1, -1, 2, -2 give
    /// 0, 1, 2, 3, 4).
    talvo_uint64 plisk_integer_code(COLTYPE in_type, const unsigned char* in_data);

    /// The value of a code, in the type's store size (host order).
    talvo_uint64 plisk_integer_value(COLTYPE in_type, talvo_uint64 in_code);

    /// The short form of a double: 0 to 8 bytes, most significant first; returns the count.
    talvo_uint32 plisk_double_encode(double in_value, unsigned char* out_bytes);

    /// The double of a short form of in_count (0 to 8) bytes.
    double plisk_double_decode(const unsigned char* in_bytes, talvo_uint32 in_count);
}
