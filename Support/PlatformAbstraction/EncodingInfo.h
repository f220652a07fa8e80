#pragma once
// Size facts about encodings, used to size buffers before converting.

#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace Support
{
    class EncodingInfo
    {
    public:
        /// Bytes in one code unit: 2 for UTF-16, 4 for UTF-32, 1 otherwise. Not validated.
        static talvo_uint8 GetNumBytesInCodeUnit(EncodingType in_encType);

        /// Most code units one code point takes; 2 for a number above ENC_MAX.
        static talvo_uint8 GetMaxCodeUnitsInCodePoint(EncodingType in_encType);

        /// Most bytes one code point takes (unit size times max units), at least 1.
        static talvo_uint8 GetMaxBytesInCodePoint(EncodingType in_encType);

        /// Most bytes that in_numBytes bytes of in_from can take in in_to, saturating at the
        /// largest unsigned 64-bit value. A negative count throws the number-cast error.
        static talvo_uint64 GetMaxBytesAfterConversion(
            talvo_int64 in_numBytes,
            EncodingType in_from,
            EncodingType in_to);

        /// Same as GetMaxBytesAfterConversion for an unsigned count.
        static talvo_uint64 DoGetMaxBytesAfterConversion(
            talvo_uint64 in_numBytes,
            EncodingType in_from,
            EncodingType in_to);

        /// The converter name of the encoding; a number outside 0..ENC_MAX fails an assertion.
        static const char* GetEncodingName(EncodingType in_encType);

        /// Bytes before the NUL terminator of in_text in in_encType (the terminator is one code
        /// unit of that encoding). Throws ErrorException "EncodingNotRecog" when the encoding
        /// cannot be read.
        static talvo_size_t GetNullTerminatedStringLength(const void* in_text, EncodingType in_encType);
    };
}
}
