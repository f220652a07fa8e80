#pragma once
// Hex text of bytes, and writing binary and character values into typed buffers, a piece at a
// time when the application reads long data in parts.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class SqlData;
    class talvo_wstring;
}

namespace DSI
{
    /// Offsets and sizes of the Output operations are bytes of the value as stored in the SqlData:
    /// the offset counts what earlier pieces handed out, the maximum size what is wanted now
    /// (RETRIEVE_ALL_DATA: no limit). Each returns true when data remains beyond the piece it
    /// wrote. The SqlData must own its buffer.
    class DSITypeUtilities
    {
    public:
        /// Writes 2 x in_length upper-case hex digits, high nibble first; no terminator.
        static void BinaryToHexString(const void* in_buffer, talvo_size_t in_length, char* out_buffer);

        /// Writes in_length / 2 bytes. An odd length throws "DSIHexToBinaryConversionOddLengthError"
        /// before anything is written; a character other than a hex digit (either case) throws
        /// "DSIHexToBinaryConversionInvalidCharacterError" naming it, after the earlier bytes.
        static void HexStringToBinary(const char* in_hexString, talvo_size_t in_length, void* out_buffer);

        /// in_length bytes from in_offset on; a null in_data makes io_data NULL.
        static bool OutputVarBinaryData(
            const void* in_data,
            talvo_size_t in_length,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// The bytes of in_text, as OutputVarBinaryData.
        static bool OutputVarCharStringData(
            const std::string& in_text,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// Text in in_sourceEncoding written in io_data's encoding (its metadata must be a
        /// character or wide-character type). A piece holds the whole code units that fit in
        /// in_maxSize, a character cut at its end going on in the next piece; a piece at an
        /// offset inside a code unit opens with that unit's bytes past the offset.
        static bool OutputConvertedStringData(
            const void* in_data,
            talvo_size_t in_lengthInBytes,
            Support::EncodingType in_sourceEncoding,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// A null pointer or NULL string makes io_data NULL; otherwise its UTF-16 text as
        /// OutputConvertedStringData.
        static bool OutputWVarCharStringData(
            const Support::talvo_wstring* in_text,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        static bool OutputWVarCharStringData(
            const Support::talvo_wstring& in_text,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

    private:
        DSITypeUtilities() = delete;
    };
}
}
