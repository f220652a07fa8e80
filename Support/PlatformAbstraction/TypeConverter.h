#pragma once
// Byte-level text forms of values.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class TypeConverter
    {
    public:
        /// Writes 2 x in_count upper-case hexadecimal digits into out_hex, high nibble first, no
        /// terminator; with in_reverse the bytes are taken from the last to the first.
        static void ConvertToHexString(
            const unsigned char* in_bytes,
            talvo_size_t in_count,
            char* out_hex,
            bool in_reverse);
    };
}
}
