#pragma once
// Byte-level text forms of values.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlDataTypeUtilities;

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

        /// The value of one hexadecimal digit of either case, or -1 for any other character.
        static int HexDigitValue(char in_char)
        {
            if ((in_char >= '0') && (in_char <= '9'))
            {
                return in_char - '0';
            }
            if ((in_char >= 'a') && (in_char <= 'f'))
            {
                return in_char - 'a' + 10;
            }
            if ((in_char >= 'A') && (in_char <= 'F'))
            {
                return in_char - 'A' + 10;
            }
            return -1;
        }

        /// Replaces out_text with the UTF-8 text of the non-NULL SQL value *in_data: character
        /// data re-encoded from its metadata's encoding, binary data as ConvertToHexString's
        /// digits, every other type in its value class's or NumberConverter's text form.
        /// A null or NULL value fails an assertion.
        static void ConvertToUTF8String(
            SqlDataTypeUtilities& in_utilities,
            SqlData* in_data,
            std::string& out_text);
    };
}
}
