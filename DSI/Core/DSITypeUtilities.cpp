/*
 * Turns bytes into hex text and back, and writes binary and character values into a SqlData,
 * either whole or as one piece of a longer read. OutputBinaryData copies bytes unchanged, while
 * OutputConvertedStringData copies when the encodings match and otherwise converts. No position is
 * kept between calls: the caller passes the offset each time, so a converted piece past the start
 * is found by converting the value again from its beginning. Both set or clear the NULL state
 * before they store bytes.
 */
#include "DSI/Core/DSITypeUtilities.h"

#include "DSI/Core/DSIResultTypes.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoCHelpers.h"

#include <algorithm>
#include <cctype>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    typedef talvo_int64 talvo_signed_native;

    /// The most bytes one code point takes in any encoding.
    const talvo_int64 ENCODINGINFO_MAX_BYTES_IN_CODEPOINT = 4;

    /// Work buffer of a piece that starts past the beginning: converting and dropping the
    /// skipped part goes faster in big steps.
    const talvo_int64 MIN_SKIP_BUFFER_SIZE = 32768;

    /// Room for one code point and the terminator the stream converter adds behind it.
    const talvo_int64 SCRATCH_SIZE = 8;

    talvo_int64 CodeUnitSize(EncodingType in_encoding)
    {
        return EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
    }

    void ThrowHexError(const wchar_t* in_key, const LocalizableStringVecBuilder& in_parameters)
    {
        TALVO_THROW(DSIException(
            DIAG_GENERAL_ERROR,
            LocalizableDiagnostic(DSI_ERROR, in_key, in_parameters.GetParameters())));
    }

    // Upper-cases the digit first, so 'a' and 'A' both give 10, and 'f' gives 'F' - 'A' + 10 = 15.
    // Any other character ends in the throw.
    unsigned char HexDigitValue(char in_digit)
    {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char above 127 can have.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(in_digit)));
        if (('0' <= upper) && (upper <= '9'))
        {
            return static_cast<unsigned char>(upper - '0');
        }
        if (('A' <= upper) && (upper <= 'F'))
        {
            return static_cast<unsigned char>(upper - 'A' + 10);
        }
        LocalizableStringVecBuilder parameters(1);
        parameters.AddParameter(std::string(1, in_digit));
        ThrowHexError(L"DSIHexToBinaryConversionInvalidCharacterError", parameters);
        return 0;
    }

    /// Sets the length of io_data and copies in_length bytes into it, bounded by that length.
    void StoreBytes(SqlData& io_data, const unsigned char* in_bytes, talvo_int64 in_length)
    {
        const talvo_uint32 length = talvo_number_cast<talvo_uint32>(in_length);
        // The length is set before the copy because GetLength is the copy's bound.
        io_data.SetLength(length);
        // An empty value keeps length 0 and skips the copy, so in_bytes is not read.
        if (0 != length)
        {
            talvo_memcpy(io_data.GetBuffer(), io_data.GetLength(), in_bytes, length);
        }
    }

    // Copies at most in_maxSize bytes from in_offset on, without regard to character boundaries.
    // With 10 bytes and a maximum of 6, offset 0 stores 6 and returns true; offset 6 leaves 4,
    // which fit, and returns false.
    bool OutputBinaryData(
        const void* in_data,
        talvo_size_t in_length,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        TALVO_ASSERT(io_data);
        TALVO_ASSERT(io_data->GetMetadata()->GetBufferOwnership() == TDW_BUFFER_OWNED);
        // Only a null pointer means NULL; a non-null pointer with length 0 gives an empty value.
        if (nullptr == in_data)
        {
            io_data->SetNull(true);
            return false;
        }
        io_data->SetNull(false);
        // An offset outside the value would copy from outside the caller's bytes.
        TALVO_ASSERT((0 <= in_offset) && (in_offset <= static_cast<talvo_signed_native>(in_length)));

        const unsigned char* start = static_cast<const unsigned char*>(in_data) + in_offset;
        const talvo_int64 remaining = static_cast<talvo_int64>(in_length) - in_offset;
        // An exact fit counts as the last piece, so the caller is not sent back for an empty one.
        if ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= remaining))
        {
            StoreBytes(*io_data, start, remaining);
            return false;
        }
        TALVO_ASSERT(in_maxSize >= 0);
        StoreBytes(*io_data, start, in_maxSize);
        return true;
    }

    /// Converts the whole value at once: the target has room for the worst case.
    void OutputWholeConverted(
        const void* in_data,
        talvo_size_t in_lengthInBytes,
        EncodingType in_sourceEncoding,
        EncodingType in_targetEncoding,
        SqlData& io_data)
    {
        // UTF-16 little-endian is the common form between two encodings: such a source is read in
        // place, any other goes through a talvo_wstring first.
        const void* utf16 = in_data;
        talvo_uint32 count = talvo_number_cast<talvo_uint32>(in_lengthInBytes / 2);
        // Declared outside the branch because utf16 may point into its buffer until the conversion
        // is done.
        talvo_wstring converted;
        if (ENC_UTF16_LE != in_sourceEncoding)
        {
            converted = talvo_wstring(in_data, talvo_number_cast<talvo_int32>(in_lengthInBytes), in_sourceEncoding);
            utf16 = converted.GetConstBuffer();
            count = talvo_number_cast<talvo_uint32>(converted.GetLength());
        }

        const IWStringConverter* converter = Platform::GetPlatform()->GetWStringConverter();
        // The buffer is first sized for the worst case, then cut to the bytes written; without the
        // second SetLength the value would carry unused bytes at its end.
        const talvo_size_t upperBound = converter->GetUpperBoundLengthAsEncoding(utf16, count, in_targetEncoding);
        io_data.SetLength(talvo_number_cast<talvo_uint32>(upperBound));
        bool conversionTruncated = false;
        const talvo_int32 written = converter->ConvertFromWString(
            utf16,
            count,
            static_cast<unsigned char*>(io_data.GetBuffer()),
            talvo_number_cast<talvo_int32>(upperBound),
            in_targetEncoding,
            conversionTruncated);
        TALVO_ASSERT(!conversionTruncated);
        io_data.SetLength(talvo_number_cast<talvo_uint32>(written));
    }

    /// Converts from the start and drops the first in_toSkip bytes. Returns the bytes of a code
    /// unit that straddles the offset and lie past it (at most in_maxOpening of them) in
    /// out_opening.
    talvo_int64 SkipConverted(
        IWStreamConverter& io_converter,
        std::vector<unsigned char>& io_work,
        talvo_int64 in_toSkip,
        talvo_int64 in_unitSize,
        talvo_int64 in_maxOpening,
        unsigned char* out_opening)
    {
        talvo_int64 toSkip = in_toSkip;
        const talvo_int64 workSize = static_cast<talvo_int64>(io_work.size());
        // Each round lowers toSkip by what was converted; if the text runs out first, the loop
        // ends with no opening bytes. For UTF-16 and an offset of 3, the first round drops 2
        // bytes. The next yields none, as 1 byte cannot hold a unit. The scratch step then
        // converts the second unit and hands out its second byte.
        while ((0 < toSkip) && io_converter.HasTargetDataLeft())
        {
            // The extra unit is for the terminator, so no more than toSkip bytes of text can land
            // here and nothing beyond the offset is lost.
            io_converter.SetTarget(io_work.data(), std::min(workSize, toSkip + in_unitSize));
            const talvo_int64 skipped = io_converter.Convert(true);
            TALVO_ASSERT(skipped <= toSkip);
            if (0 < skipped)
            {
                toSkip -= skipped;
                continue;
            }

            // Less than a code unit is left to skip (targets are filled in whole code units):
            // convert the next unit alone, growing the room a byte at a time so nothing follows it.
            TALVO_ASSERT(toSkip < ENCODINGINFO_MAX_BYTES_IN_CODEPOINT);
            unsigned char scratch[SCRATCH_SIZE];
            talvo_int64 charLen = 0;
            for (talvo_int64 room = toSkip + 1;
                 (0 == charLen) && (room <= ENCODINGINFO_MAX_BYTES_IN_CODEPOINT) &&
                 (room + in_unitSize <= SCRATCH_SIZE);
                 ++room)
            {
                io_converter.SetTarget(scratch, room + in_unitSize);
                charLen = io_converter.Convert(true);
            }
            TALVO_ASSERT((charLen >= toSkip) && (charLen <= ENCODINGINFO_MAX_BYTES_IN_CODEPOINT));
            // The unit's first toSkip bytes lie before the offset; the rest is capped so that a
            // small maximum is not exceeded.
            const talvo_int64 openingLength = std::min(charLen - toSkip, in_maxOpening);
            std::copy(scratch + toSkip, scratch + toSkip + openingLength, out_opening);
            return openingLength;
        }
        return 0;
    }

    // Builds one piece by converting from the start of the source: skip to in_offset, place the
    // bytes of a split unit first, then convert up to the wanted size behind them.
    bool OutputConvertedPiece(
        const void* in_data,
        talvo_size_t in_lengthInBytes,
        EncodingType in_sourceEncoding,
        EncodingType in_targetEncoding,
        SqlData& io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize,
        talvo_int64 in_lengthUpperBound)
    {
        const talvo_int64 unitSize = CodeUnitSize(in_targetEncoding);
        AutoPtr<IWStreamConverter> converter =
            Platform::GetPlatform()->GetWStreamConverterFactory()->MakeNewWStreamConverter(
                in_sourceEncoding, in_targetEncoding, true);
        converter->SetSource(static_cast<const unsigned char*>(in_data), static_cast<talvo_int64>(in_lengthInBytes));

        const talvo_int64 lengthUpperBound = in_lengthUpperBound;
        // The bound may exceed the real converted length. An offset between the two passes this
        // check, then yields an empty piece and false.
        TALVO_ASSERT(in_offset <= lengthUpperBound);
        const talvo_int64 available = lengthUpperBound - in_offset;
        const talvo_int64 wanted = (RETRIEVE_ALL_DATA == in_maxSize) ? available : std::min(in_maxSize, available);
        const talvo_int64 pieceBufferSize = wanted + unitSize;

        std::vector<unsigned char> work(static_cast<size_t>(
            (0 == in_offset) ? pieceBufferSize : std::max(pieceBufferSize, MIN_SKIP_BUFFER_SIZE)));
        talvo_int64 openingLength = 0;
        if (0 < in_offset)
        {
            unsigned char opening[ENCODINGINFO_MAX_BYTES_IN_CODEPOINT];
            openingLength = SkipConverted(*converter, work, in_offset, unitSize, wanted, opening);
            std::copy(opening, opening + openingLength, work.data());
        }

        talvo_int64 converted = 0;
        if (converter->HasTargetDataLeft())
        {
            // The target is limited by the piece size and not by the size of work, which is 32768
            // bytes even for a later piece of 10. Opening bytes come off the room, so both parts
            // together stay within wanted.
            converter->SetTarget(work.data() + openingLength, pieceBufferSize - openingLength);
            converted = converter->Convert(true);
        }
        StoreBytes(io_data, work.data(), openingLength + converted);
        return converter->HasTargetDataLeft();
    }
}

    void DSITypeUtilities::BinaryToHexString(const void* in_buffer, talvo_size_t in_length, char* out_buffer)
    {
        TALVO_ASSERT(in_buffer);
        TALVO_ASSERT(out_buffer);
        TypeConverter::ConvertToHexString(static_cast<const unsigned char*>(in_buffer), in_length, out_buffer, false);
    }

    void DSITypeUtilities::HexStringToBinary(const char* in_hexString, talvo_size_t in_length, void* out_buffer)
    {
        TALVO_ASSERT(in_hexString);
        TALVO_ASSERT(out_buffer);
        // Checked first, so the loop can read i + 1 without passing the end.
        if (0 != (in_length % 2))
        {
            ThrowHexError(L"DSIHexToBinaryConversionOddLengthError", LocalizableStringVecBuilder(0));
        }
        unsigned char* out = static_cast<unsigned char*>(out_buffer);
        for (talvo_size_t i = 0; i < in_length; i += 2)
        {
            const unsigned char high = HexDigitValue(in_hexString[i]);
            const unsigned char low = HexDigitValue(in_hexString[i + 1]);
            // For "4a" high is 4 and low is 10, giving 4 * 16 + 10 = 74.
            out[i / 2] = static_cast<unsigned char>((high << 4) | low);
        }
    }

    bool DSITypeUtilities::OutputVarBinaryData(
        const void* in_data,
        talvo_size_t in_length,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        return OutputBinaryData(in_data, in_length, io_data, in_offset, in_maxSize);
    }

    // The data() of a std::string is not null, so this never makes io_data NULL; an empty string
    // is stored as an empty value.
    bool DSITypeUtilities::OutputVarCharStringData(
        const std::string& in_text,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        return OutputBinaryData(in_text.data(), in_text.size(), io_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputConvertedStringData(
        const void* in_data,
        talvo_size_t in_lengthInBytes,
        EncodingType in_sourceEncoding,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        TALVO_ASSERT(in_offset >= 0);
        TALVO_ASSERT((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= 0));
        TALVO_ASSERT(io_data);
        TALVO_ASSERT(io_data->GetMetadata()->GetBufferOwnership() == TDW_BUFFER_OWNED);
        TALVO_ASSERT(io_data->GetMetadata()->IsAnyCharacterType());

        if (nullptr == in_data)
        {
            io_data->SetNull(true);
            return false;
        }
        io_data->SetNull(false);

        const talvo_size_t in_length = in_lengthInBytes;
        const EncodingType targetEncoding = io_data->GetMetadata()->GetEncoding();
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data);
        if (targetEncoding == in_sourceEncoding)
        {
            TALVO_ASSERT(in_offset <= static_cast<talvo_signed_native>(in_length));
            const talvo_int64 remaining = static_cast<talvo_int64>(in_length) - in_offset;
            if ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= remaining))
            {
                StoreBytes(*io_data, bytes + in_offset, remaining);
                return false;
            }
            // The piece ends on a code-unit boundary of the value.
            const talvo_int64 pieceLength = in_maxSize - ((in_offset + in_maxSize) % CodeUnitSize(targetEncoding));
            // For two-byte units, offset 0 and a maximum of 5, the end at 5 is one byte into a
            // unit, so 4 bytes are stored. With a maximum of 1 at offset 0 the piece is empty, and
            // true still tells that data remains.
            StoreBytes(*io_data, bytes + in_offset, pieceLength);
            return true;
        }

        // Counts every source unit as a full code point, so the bound can be too high but not too
        // low. Six bytes of UTF-16 are 3 units; at 4 one-byte units per code point that makes 12.
        const talvo_int64 sourceUnits = static_cast<talvo_int64>(in_length) / CodeUnitSize(in_sourceEncoding);
        const talvo_int64 lengthUpperBound =
            sourceUnits * EncodingInfo::GetMaxCodeUnitsInCodePoint(targetEncoding) * CodeUnitSize(targetEncoding);
        // The choice rests on the bound, not on the real length: with a bound of 12, a maximum of
        // 10 takes the stream route even if the text needs only 3 bytes.
        if ((0 == in_offset) && ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= lengthUpperBound)))
        {
            OutputWholeConverted(in_data, in_length, in_sourceEncoding, targetEncoding, *io_data);
            return false;
        }
        return OutputConvertedPiece(
            in_data, in_length, in_sourceEncoding, targetEncoding, *io_data, in_offset, in_maxSize, lengthUpperBound);
    }

    // The NULL state of a string is turned into a NULL value here, since the routine called next
    // looks only at the data pointer.
    bool DSITypeUtilities::OutputWVarCharStringData(
        const talvo_wstring* in_text,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        TALVO_ASSERT(io_data);
        if ((nullptr == in_text) || in_text->IsNull())
        {
            io_data->SetNull(true);
            return false;
        }
        return OutputConvertedStringData(
            in_text->GetConstBuffer(),
            in_text->GetLengthInBytes(),
            ENC_UTF16_LE,
            io_data,
            in_offset,
            in_maxSize);
    }

    bool DSITypeUtilities::OutputWVarCharStringData(
        const talvo_wstring& in_text,
        SqlData* io_data,
        talvo_int64 in_offset,
        talvo_int64 in_maxSize)
    {
        return OutputWVarCharStringData(&in_text, io_data, in_offset, in_maxSize);
    }
}
}
