#include "Support/PlatformAbstraction/EncodingInfo.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
namespace
{
    // Most code units one code point takes, measured per converter in ICU 72 as the longest
    // output of one code point from the converter's initial state, shift and escape bytes
    // included (ICU's substitution character counts for what the encoding lacks).
    const talvo_uint8 s_maxCodeUnitsInCodePoint[ENC_MAX + 1] = {
        4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 8,   // 0..19
        1, 2, 2, 4, 2, 2, 2, 8, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,   // 20..39
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 40..59
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4,   // 60..79
        4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 80..99
        1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 8, 4, 4, 3, 2, 2, 2, 2, 4,   // 100..119
        4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8,   // 120..139
        6                                                             // 140
    };

    // Code units of numbers outside the table.
    const talvo_uint8 UNKNOWN_MAX_CODE_UNITS = 2;

    inline bool IsValid(EncodingType in_encType)
    {
        return (0 <= in_encType) && (in_encType <= ENC_MAX);
    }
}

    talvo_uint8 EncodingInfo::GetNumBytesInCodeUnit(EncodingType in_encType)
    {
        switch (in_encType)
        {
            case ENC_UTF16_LE:
            case ENC_UTF16_BE:
                return 2;
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                return 4;
            default:
                return 1;
        }
    }

    talvo_uint8 EncodingInfo::GetMaxCodeUnitsInCodePoint(EncodingType in_encType)
    {
        return IsValid(in_encType) ? s_maxCodeUnitsInCodePoint[in_encType] : UNKNOWN_MAX_CODE_UNITS;
    }

    talvo_uint8 EncodingInfo::GetMaxBytesInCodePoint(EncodingType in_encType)
    {
        return static_cast<talvo_uint8>(GetNumBytesInCodeUnit(in_encType) * GetMaxCodeUnitsInCodePoint(in_encType));
    }

    talvo_uint64 EncodingInfo::GetMaxBytesAfterConversion(
        talvo_int64 in_numBytes,
        EncodingType in_from,
        EncodingType in_to)
    {
        return DoGetMaxBytesAfterConversion(talvo_number_cast<talvo_uint64>(in_numBytes), in_from, in_to);
    }

    talvo_uint64 EncodingInfo::DoGetMaxBytesAfterConversion(
        talvo_uint64 in_numBytes,
        EncodingType in_from,
        EncodingType in_to)
    {
        if ((in_from == in_to) || ((ENC_US_ASCII == in_from) && IsValid(in_to) && Impl::s_isAsciiCompatible[in_to]))
        {
            return in_numBytes;
        }
        // Every code point of the source takes at least one code unit, and a partial unit at the
        // end still decodes to one substitution character, so count started units.
        const talvo_uint64 unitSize = GetNumBytesInCodeUnit(in_from);
        const talvo_uint64 units = in_numBytes / unitSize + ((0 == in_numBytes % unitSize) ? 0 : 1);
        const talvo_uint64 maxBytes = GetMaxBytesInCodePoint(in_to);
        if (units > std::numeric_limits<talvo_uint64>::max() / maxBytes)
        {
            return std::numeric_limits<talvo_uint64>::max();
        }
        return units * maxBytes;
    }

    const char* EncodingInfo::GetEncodingName(EncodingType in_encType)
    {
        TALVO_ASSERT(ENC_MAX >= in_encType);
        TALVO_ASSERT(0 <= static_cast<talvo_int32>(in_encType));
        return ICUUtils::s_encodings[in_encType];
    }

    talvo_size_t EncodingInfo::GetNullTerminatedStringLength(const void* in_text, EncodingType in_encType)
    {
        TALVO_ASSERT(nullptr != in_text);
        if (!IsValid(in_encType))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, talvo_wstring(L"EncodingNotRecog")));
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(in_text);
        const talvo_size_t unitSize = GetNumBytesInCodeUnit(in_encType);
        if (1 == unitSize)
        {
            return std::strlen(static_cast<const char*>(in_text));
        }
        // The terminator of a UTF-16 or UTF-32 text is one whole zero unit in either byte order;
        // the text may sit at any address, so read bytes.
        talvo_size_t length = 0;
        for (;;)
        {
            talvo_size_t i = 0;
            while ((i < unitSize) && (0 == bytes[length + i]))
            {
                ++i;
            }
            if (unitSize == i)
            {
                return length;
            }
            length += unitSize;
        }
    }
}
}
