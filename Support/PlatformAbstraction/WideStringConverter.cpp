/*
 * Converts complete UTF-16 strings to other encodings, and ASCII text to and from an encoding's
 * code units. ConvertFromWString fills a caller's buffer with whole characters and reports
 * truncation, copying directly where the bytes are already known and using an ICU converter
 * otherwise. GetUpperBoundLengthAsEncoding gives a cheap size that may be too large, while
 * GetLengthAsEncoding measures the exact one, with a trial conversion unless the target is UTF-16.
 * The two ASCII methods widen or narrow unit by unit and need no converter.
 */
#include "Support/PlatformAbstraction/WideStringConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICUConverterUtilities.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    // The byte of a code unit that holds its low-order bits.
    talvo_size_t LowByteIndex(EncodingType in_encoding, talvo_size_t in_unitSize)
    {
        // U+0041 is 00 41 in big-endian UTF-16, so the index is 1; in little-endian order and for
        // one-byte units it is 0.
        return (ENC_UTF16_BE == in_encoding || ENC_UTF32_BE == in_encoding) ? in_unitSize - 1 : 0;
    }

    // Encoders whose output switches between modes (escape sequences, SO/SI, shift characters)
    // and must switch back before the text ends.
    bool HasShiftStates(UConverter* in_converter)
    {
        // Decides whether ConvertFromWString may simply stop at a cut. For the types listed here,
        // the bytes written so far may leave a reader in a shifted mode.
        switch (ucnv_getType(in_converter))
        {
            case UCNV_ISO_2022:
            case UCNV_EBCDIC_STATEFUL:
            case UCNV_UTF7:
            case UCNV_IMAP_MAILBOX:
            case UCNV_HZ:
            case UCNV_SCSU:
            case UCNV_BOCU1:
            case UCNV_ISCII:
                return true;
            default:
                return false;
        }
    }

    bool IsHostLittleEndian()
    {
        const talvo_uint16 probe = 1;
        unsigned char first;
        std::memcpy(&first, &probe, 1);
        return 1 == first;
    }
}

    talvo_size_t WideStringConverter::GetUpperBoundLengthAsEncoding(
        const talvo_wstring& in_string,
        EncodingType in_encoding) const
    {
        return GetUpperBoundLengthAsEncoding(
            in_string.GetConstBuffer(), static_cast<talvo_uint32>(in_string.GetLength()), in_encoding);
    }

    // Depends on the unit count alone; the text is never read.
    talvo_size_t WideStringConverter::GetUpperBoundLengthAsEncoding(
        const void* /* in_utf16 */,
        talvo_uint32 in_count,
        EncodingType in_encoding) const
    {
        const talvo_size_t count = in_count;
        switch (in_encoding)
        {
            // A BMP character takes 3 UTF-8 bytes; a pair of surrogates takes 4.
            case ENC_UTF8:
                return 3 * count;
            case ENC_UTF16_LE:
            case ENC_UTF16_BE:
                return 2 * count;
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                // Exact for BMP text; a surrogate pair is counted as 8 bytes though it needs 4.
                return 4 * count;
            default:
            {
                UConverter* converter = Impl::GetThreadICUConverter(in_encoding);
                // The ICU macro multiplies by the largest character size and adds slack for shift
                // sequences, so even a short text gets a generous bound.
                return UCNV_GET_MAX_BYTES_FOR_STRING(count, ucnv_getMaxCharSize(converter));
            }
        }
    }

    talvo_int32 WideStringConverter::ConvertFromWString(
        const talvo_wstring& in_string,
        unsigned char* in_buffer,
        talvo_int32 in_bufferLength,
        EncodingType in_encoding,
        bool& out_truncated) const
    {
        return ConvertFromWString(
            in_string.GetConstBuffer(),
            static_cast<talvo_uint32>(in_string.GetLength()),
            in_buffer,
            in_bufferLength,
            in_encoding,
            out_truncated);
    }

    // Returns the number of bytes written. A null or empty source gives 0 and is not a truncation.
    talvo_int32 WideStringConverter::ConvertFromWString(
        const void* in_utf16,
        talvo_uint32 in_count,
        unsigned char* in_buffer,
        talvo_int32 in_bufferLength,
        EncodingType in_encoding,
        bool& out_truncated) const
    {
        TALVO_ASSERT(in_bufferLength >= 0);
        TALVO_ASSERT(in_buffer);

        out_truncated = false;
        const talvo_uint16* source = static_cast<const talvo_uint16*>(in_utf16);
        if (nullptr == source || 0 == in_count)
        {
            return 0;
        }

        // The source units are in host order, so they can be copied as they stand only when the
        // host is little-endian too. An odd last byte of the buffer stays unused: 7 bytes hold 3
        // units.
        if (ENC_UTF16_LE == in_encoding && IsHostLittleEndian())
        {
            // Whole code units, never the first half of a surrogate pair alone.
            talvo_size_t units = static_cast<talvo_size_t>(in_bufferLength) / 2;
            if (units >= in_count)
            {
                units = in_count;
            }
            else
            {
                out_truncated = true;
                // For the units 0041 D83D DE00 and a 4-byte buffer, units starts at 2 and would
                // cut the pair, so it drops to 1 and 2 bytes are returned. Reading source[units]
                // is in range because units is below in_count here.
                if (0 < units && U16_IS_LEAD(source[units - 1]) && U16_IS_TRAIL(source[units]))
                {
                    --units;
                }
            }
            std::memcpy(in_buffer, source, units * 2);
            return static_cast<talvo_int32>(units * 2);
        }

        if (ENC_UTF8 == in_encoding)
        {
            // ASCII text (most names and values of catalog results) is its own UTF-8: copied unit
            // by unit, without the converter, which cost about 1,700 instructions a short text.
            // Any other unit, even past what fits, leaves the whole text to the converter.
            talvo_uint32 ascii = 0;
            while ((ascii < in_count) && (source[ascii] < 0x80))
            {
                ++ascii;
            }
            if (ascii == in_count)
            {
                const talvo_uint32 room = static_cast<talvo_uint32>(in_bufferLength);
                // Each character is one byte, so the cut can fall anywhere: "abcde" in 3 bytes
                // gives "abc" and sets out_truncated.
                const talvo_uint32 written = (in_count < room) ? in_count : room;
                for (talvo_uint32 i = 0; i < written; ++i)
                {
                    in_buffer[i] = static_cast<unsigned char>(source[i]);
                }
                out_truncated = (written < in_count);
                return static_cast<talvo_int32>(written);
            }
        }

        UConverter* converter = Impl::GetThreadICUConverter(in_encoding);
        const talvo_uint16* next = source;
        unsigned char* target = in_buffer;
        unsigned char* const targetEnd = in_buffer + in_bufferLength;
        unsigned char pending[Impl::MAX_PENDING_CHARACTER_BYTES];
        talvo_size_t pendingLength = 0;
        // The call moves next and target forward, which is why target - in_buffer is the byte
        // count afterwards.
        Impl::EncodeStop stop = Impl::EncodeWholeCharacters(
            converter, next, source + in_count, target, targetEnd, true, pending, pendingLength);
        if (Impl::ENCODE_TARGET_FULL != stop)
        {
            return static_cast<talvo_int32>(target - in_buffer);
        }
        out_truncated = true;

        // Without shift states the whole characters already written are valid on their own.
        if (!HasShiftStates(converter))
        {
            return static_cast<talvo_int32>(target - in_buffer);
        }

        // The cut text must end in the initial shift state, or text written after it would be
        // read in the wrong mode. The converter's state already includes the character held
        // back, so encode the written characters again with the shift back, dropping
        // characters from the end until they fit with it.
        const talvo_uint16* end = next - 1;
        // next lies just past the character that did not fit, so end now points at its last unit.
        // If that is the second half of a pair, end moves to the first half, and as an exclusive
        // end it then leaves out the whole character.
        if (source < end && U16_IS_TRAIL(*end) && U16_IS_LEAD(end[-1]))
        {
            --end;
        }
        for (;;)
        {
            // The previous attempt may have left the converter in a shifted mode; every attempt
            // has to start from the initial state.
            ucnv_resetFromUnicode(converter);
            next = source;
            target = in_buffer;
            stop = Impl::EncodeWholeCharacters(converter, next, end, target, targetEnd, true, pending, pendingLength);
            // Each failed round shortens the text by one character, so the loop ends at the latest
            // with an empty text. If even that does not fit, the result is 0 bytes.
            if (Impl::ENCODE_TARGET_FULL != stop || source == end)
            {
                return (Impl::ENCODE_TARGET_FULL == stop) ? 0 : static_cast<talvo_int32>(target - in_buffer);
            }
            --end;
            if (source < end && U16_IS_TRAIL(*end) && U16_IS_LEAD(end[-1]))
            {
                --end;
            }
        }
    }

    // Writes all of the text or none of it. A negative count is accepted as nothing to do and
    // leaves the target untouched. Three characters with a terminator need 8 bytes in UTF-16.
    bool WideStringConverter::ConvertFromASCIIString(
        const char* in_source,
        talvo_int32 in_count,
        void* out_target,
        talvo_int32 in_targetBytes,
        EncodingType in_encoding,
        bool in_terminate) const
    {
        if (0 > in_count)
        {
            return true;
        }

        const talvo_size_t unitSize = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        const talvo_size_t needed = unitSize * (static_cast<talvo_size_t>(in_count) + (in_terminate ? 1 : 0));
        unsigned char* target = static_cast<unsigned char*>(out_target);
        // The sign is tested first because a negative size would turn into a huge unsigned one in
        // the cast.
        if (0 > in_targetBytes || needed > static_cast<talvo_size_t>(in_targetBytes))
        {
            // On failure the whole target is zeroed, so the caller finds no stale text in it.
            if (0 < in_targetBytes)
            {
                std::memset(target, 0, static_cast<talvo_size_t>(in_targetBytes));
            }
            return false;
        }

        // Zeroing supplies both the high bytes and the terminator, which leaves the loop one byte
        // to store for each unit: 'A' in big-endian UTF-32 goes to offset 3 of its unit.
        std::memset(target, 0, needed);
        const talvo_size_t lowByte = LowByteIndex(in_encoding, unitSize);
        for (talvo_int32 i = 0; i < in_count; ++i)
        {
            target[i * unitSize + lowByte] = static_cast<unsigned char>(in_source[i]);
        }
        return true;
    }

    bool WideStringConverter::ConvertToASCIIString(
        const void* in_source,
        talvo_int32 in_byteLength,
        EncodingType in_encoding,
        char* out_target,
        talvo_int32 in_targetSize) const
    {
        if (0 > in_byteLength)
        {
            return true;
        }

        const talvo_size_t unitSize = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        // The division drops an incomplete unit at the end: 5 bytes of UTF-16 count as 2 units.
        const talvo_int64 count = static_cast<talvo_size_t>(in_byteLength) / unitSize;
        // Equality fails as well, since the NUL needs a place. This false leaves the target
        // unwritten, unlike the false for wide units at the end.
        if (count >= in_targetSize)
        {
            return false;
        }

        const unsigned char* source = static_cast<const unsigned char*>(in_source);
        // One-byte units are copied unchanged, values from 0x80 up included, and the result is
        // true.
        if (1 == unitSize)
        {
            std::memcpy(out_target, source, static_cast<talvo_size_t>(count));
            out_target[count] = '\0';
            return true;
        }

        // Every unit is copied even after one above U+00FF is seen.
        const talvo_size_t lowByte = LowByteIndex(in_encoding, unitSize);
        bool allNarrow = true;
        for (talvo_int64 i = 0; i < count; ++i)
        {
            const unsigned char* unit = source + i * unitSize;
            for (talvo_size_t b = 0; b < unitSize; ++b)
            {
                // A nonzero byte outside the low one means a unit above U+00FF. U+20AC is stored
                // as 0xAC and makes the result false, while U+00E9 is stored as 0xE9 and passes.
                if (b != lowByte && 0 != unit[b])
                {
                    allNarrow = false;
                }
            }
            out_target[i] = static_cast<char>(unit[lowByte]);
        }
        out_target[count] = '\0';
        return allNarrow;
    }

    talvo_size_t WideStringConverter::GetLengthAsEncoding(
        const talvo_wstring& in_string,
        EncodingType in_encoding) const
    {
        const talvo_int32 length = in_string.GetLength();
        if (0 == length)
        {
            return 0;
        }
        if (ENC_UTF16_LE == in_encoding || ENC_UTF16_BE == in_encoding)
        {
            return 2 * static_cast<talvo_size_t>(length);
        }

        UConverter* converter = Impl::GetThreadICUConverter(in_encoding);
        UErrorCode status = U_ZERO_ERROR;
        // With no target and a capacity of 0, ICU writes nothing but still returns the full length
        // needed.
        const talvo_int32 bytes = ucnv_fromUChars(converter, nullptr, 0, in_string.GetConstBuffer(), length, &status);
        // The overflow status is the expected outcome of that measuring call; only other failures
        // are errors.
        if (U_BUFFER_OVERFLOW_ERROR != status && U_FAILURE(status))
        {
            Impl::ThrowICUConvError(status);
        }
        return static_cast<talvo_size_t>(bytes);
    }
}
}
