#pragma once
// Converts between the wide string and byte buffers in any encoding.

#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;

    /// The process-wide wide-string converter. Implementations keep no state between calls and
    /// take no lock, so one instance serves every thread.
    class IWStringConverter
    {
    public:
        virtual ~IWStringConverter() {}

        /// An upper bound, in bytes, of in_string converted to in_encoding.
        virtual talvo_size_t GetUpperBoundLengthAsEncoding(
            const talvo_wstring& in_string,
            EncodingType in_encoding) const = 0;

        /// An upper bound, in bytes, of in_count UTF-16 code units converted to in_encoding.
        virtual talvo_size_t GetUpperBoundLengthAsEncoding(
            const void* in_utf16,
            talvo_uint32 in_count,
            EncodingType in_encoding) const = 0;

        /// Writes in_string in in_encoding into at most in_bufferLength bytes of in_buffer (no
        /// terminator) and returns the bytes written. Only whole characters are written;
        /// out_truncated tells whether some did not fit. A conversion error other than lack of
        /// room throws ErrorException "ICUConvError"; a negative length or a null buffer fails an
        /// assertion.
        virtual talvo_int32 ConvertFromWString(
            const talvo_wstring& in_string,
            unsigned char* in_buffer,
            talvo_int32 in_bufferLength,
            EncodingType in_encoding,
            bool& out_truncated) const = 0;

        /// The same for in_count UTF-16 code units at in_utf16.
        virtual talvo_int32 ConvertFromWString(
            const void* in_utf16,
            talvo_uint32 in_count,
            unsigned char* in_buffer,
            talvo_int32 in_bufferLength,
            EncodingType in_encoding,
            bool& out_truncated) const = 0;

        /// Widens in_count ASCII bytes into code units of in_encoding (the byte in the unit's
        /// low-order byte), plus a zero unit when in_terminate. When in_targetBytes is too small
        /// the whole target is zeroed and the result is false. A negative count writes nothing
        /// and returns true.
        virtual bool ConvertFromASCIIString(
            const char* in_source,
            talvo_int32 in_count,
            void* out_target,
            talvo_int32 in_targetBytes,
            EncodingType in_encoding,
            bool in_terminate) const = 0;

        /// Narrows each code unit of in_source to its low-order byte, followed by a NUL. Returns
        /// false without writing when the units do not fit with the NUL; false after the copy
        /// when some unit was above U+00FF. A negative length writes nothing and returns true.
        virtual bool ConvertToASCIIString(
            const void* in_source,
            talvo_int32 in_byteLength,
            EncodingType in_encoding,
            char* out_target,
            talvo_int32 in_targetSize) const = 0;

        /// The exact byte length of in_string in in_encoding; throws "ICUConvError" when the
        /// text cannot be converted.
        virtual talvo_size_t GetLengthAsEncoding(
            const talvo_wstring& in_string,
            EncodingType in_encoding) const = 0;
    };
}
}
