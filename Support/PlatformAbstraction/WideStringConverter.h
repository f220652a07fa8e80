/*
 * Declares conversions from UTF-16, given as a talvo_wstring or a raw pointer and count, to a
 * chosen encoding, and between ASCII and such encodings, writing into buffers the caller supplies.
 */
#pragma once
// The wide-string converter over ICU.

#include "Support/PlatformAbstraction/IWStringConverter.h"

namespace Talvo
{
namespace Support
{
    /// Stateless; ICU converters are cached per thread, so no call takes a lock.
    class WideStringConverter : public IWStringConverter
    {
    public:
        WideStringConverter() {}

        // The bound is a talvo_size_t but ConvertFromWString takes its buffer length as
        // talvo_int32, so check the range before narrowing.
        talvo_size_t GetUpperBoundLengthAsEncoding(
            const talvo_wstring& in_string,
            EncodingType in_encoding) const override;

        talvo_size_t GetUpperBoundLengthAsEncoding(
            const void* in_utf16,
            talvo_uint32 in_count,
            EncodingType in_encoding) const override;

        // Truncation is reported through out_truncated, apart from the return value.
        talvo_int32 ConvertFromWString(
            const talvo_wstring& in_string,
            unsigned char* in_buffer,
            talvo_int32 in_bufferLength,
            EncodingType in_encoding,
            bool& out_truncated) const override;

        talvo_int32 ConvertFromWString(
            const void* in_utf16,
            talvo_uint32 in_count,
            unsigned char* in_buffer,
            talvo_int32 in_bufferLength,
            EncodingType in_encoding,
            bool& out_truncated) const override;

        // The target is sized in bytes because a code unit may be wider than one: five characters
        // in UTF-16 take 10 bytes, 12 with a terminator.
        bool ConvertFromASCIIString(
            const char* in_source,
            talvo_int32 in_count,
            void* out_target,
            talvo_int32 in_targetBytes,
            EncodingType in_encoding,
            bool in_terminate) const override;

        // in_byteLength counts bytes, not characters: "abc" held as UTF-16 is 6.
        bool ConvertToASCIIString(
            const void* in_source,
            talvo_int32 in_byteLength,
            EncodingType in_encoding,
            char* out_target,
            talvo_int32 in_targetSize) const override;

        talvo_size_t GetLengthAsEncoding(
            const talvo_wstring& in_string,
            EncodingType in_encoding) const override;
    };
}
}
