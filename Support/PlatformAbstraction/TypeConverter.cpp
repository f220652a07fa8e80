/*
 * Writes bytes as hexadecimal digits into a buffer the caller has sized, looking up each half byte
 * in a digit table.
 */
#include "Support/PlatformAbstraction/TypeConverter.h"

namespace Talvo
{
namespace Support
{
    void TypeConverter::ConvertToHexString(
        const unsigned char* in_bytes,
        talvo_size_t in_count,
        char* out_hex,
        bool in_reverse)
    {
        static const char s_digits[] = "0123456789ABCDEF";
        for (talvo_size_t i = 0; i < in_count; ++i)
        {
            // Reversal affects bytes, not digits: 12 AB becomes "AB12", not "BA21".
            const unsigned char byte = in_reverse ? in_bytes[in_count - 1 - i] : in_bytes[i];
            out_hex[2 * i] = s_digits[byte >> 4];
            out_hex[2 * i + 1] = s_digits[byte & 0x0F];
        }
    }
}
}
