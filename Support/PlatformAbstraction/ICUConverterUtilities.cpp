/*
 * Opens ICU converters that stop on bad input, keeps one per encoding and thread, and encodes
 * UTF-16 into a bounded buffer without splitting a character. GetThreadICUConverter serves the
 * cached converters; OpenStrictICUConverter makes ones the caller must close.
 * EncodeWholeCharacters converts in bulk while there is ample room, then character by character
 * near the end of the target. ICU failures leave as exceptions through ThrowICUConvError.
 */
#include "Support/PlatformAbstraction/ICUConverterUtilities.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <cstring>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace Impl
{
namespace
{
    // Per-thread converters, opened on first use and closed when the thread ends.
    class ThreadConverterCache
    {
    public:
        ThreadConverterCache()
        {
            // Null marks an encoding not opened yet; Get and the destructor both rely on it.
            std::memset(m_converters, 0, sizeof(m_converters));
        }

        ~ThreadConverterCache()
        {
            for (UConverter* converter : m_converters)
            {
                if (nullptr != converter)
                {
                    ucnv_close(converter);
                }
            }
        }

        UConverter* Get(EncodingType in_encoding)
        {
            // A reference to the slot, so the assignment below fills the cache. If opening throws,
            // the slot stays null and the next call tries again.
            UConverter*& converter = m_converters[in_encoding];
            if (nullptr == converter)
            {
                converter = OpenStrictICUConverter(in_encoding);
            }
            else
            {
                // Drops shift state or half a character left by an earlier conversion. It also
                // means that asking again for the same encoding disturbs a conversion still
                // running on this thread, as both use one converter.
                ucnv_reset(converter);
            }
            return converter;
        }

    private:
        UConverter* m_converters[ENC_MAX + 1];
    };

    // An ICU converter carries conversion state and must not be used by two threads at once; one
    // cache per thread avoids a lock.
    thread_local ThreadConverterCache t_converterCache;

    // Below this many code units of guaranteed room, characters are encoded one at a time so
    // that a character that does not fit can be held back whole.
    const talvo_int64 MIN_BULK_UNITS = 16;
}

    UConverter* OpenStrictICUConverter(EncodingType in_encoding)
    {
        const char* name = EncodingInfo::GetEncodingName(in_encoding);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        if (U_FAILURE(status))
        {
            ThrowICUConvError(status);
        }

        // ICU's default callbacks put a substitute in place of what they cannot convert; these
        // make it an error instead. ICU functions do nothing once status holds a failure, so one
        // check after both calls is enough.
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status))
        {
            // The converter has no owner yet, so it must be closed before the throw.
            ucnv_close(converter);
            ThrowICUConvError(status);
        }
        return converter;
    }

    void CloseICUConverter(UConverter* in_converter)
    {
        if (nullptr != in_converter)
        {
            ucnv_close(in_converter);
        }
    }

    // The cache keeps ownership: callers must not close the converter or pass it to another
    // thread.
    UConverter* GetThreadICUConverter(EncodingType in_encoding)
    {
        // The encoding is used as an array index, so it has to be in range.
        TALVO_ASSERT(0 <= in_encoding && ENC_MAX >= in_encoding);
        return t_converterCache.Get(in_encoding);
    }

    void ThrowICUConvError(talvo_int32 in_icuErrorCode)
    {
        std::vector<talvo_wstring> params;
        params.push_back(talvo_wstring(std::to_string(in_icuErrorCode)));
        params.push_back(talvo_wstring(u_errorName(static_cast<UErrorCode>(in_icuErrorCode))));
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, talvo_wstring(L"ICUConvError"), params));
    }

    // Encodes until the source is used up or the next character does not fit, moving io_source and
    // io_target along. State stays in the converter between calls, so pieces of one text must use
    // the same converter in order, with in_flush set only for the last.
    EncodeStop EncodeWholeCharacters(
        UConverter* in_converter,
        const talvo_uint16*& io_source,
        const talvo_uint16* in_sourceEnd,
        unsigned char*& io_target,
        unsigned char* in_targetEnd,
        bool in_flush,
        unsigned char* out_pending,
        talvo_size_t& out_pendingLength)
    {
        out_pendingLength = 0;
        const talvo_int64 maxBytesPerUnit = ucnv_getMaxCharSize(in_converter);
        char scratch[MAX_PENDING_CHARACTER_BYTES];

        for (;;)
        {
            const talvo_int64 available = in_sourceEnd - io_source;
            const talvo_int64 room = in_targetEnd - io_target;

            // Bulk: as many units as surely fit, with ICU's own margin for shift sequences.
            talvo_int64 bulk = room / maxBytesPerUnit - 10;
            // With 3 bytes per unit and 100 bytes of room, bulk is 33 - 10 = 23 units. With 20
            // bytes it is 6 - 10 = -4, which sends the work to the single-character path.
            if (bulk > available)
            {
                bulk = available;
            }
            if (bulk < available && 0 < bulk && U16_IS_LEAD(io_source[bulk - 1]))
            {
                // Keep a surrogate pair together.
                --bulk;
            }
            if (0 < bulk && (MIN_BULK_UNITS <= bulk || bulk == available))
            {
                const UChar* source = reinterpret_cast<const UChar*>(io_source);
                const UChar* sourceLimit = source + bulk;
                char* target = reinterpret_cast<char*>(io_target);
                UErrorCode status = U_ZERO_ERROR;
                // The margin above keeps the target from filling up; ICU would report that as a
                // failure and it would be thrown. Flushing is left to the last piece because it
                // ends the text and resets the converter.
                ucnv_fromUnicode(
                    in_converter,
                    &target,
                    reinterpret_cast<char*>(in_targetEnd),
                    &source,
                    sourceLimit,
                    nullptr,
                    in_flush && (bulk == available),
                    &status);
                if (U_FAILURE(status))
                {
                    ThrowICUConvError(status);
                }
                io_source = reinterpret_cast<const talvo_uint16*>(source);
                io_target = reinterpret_cast<unsigned char*>(target);
                if (io_source == in_sourceEnd)
                {
                    return ENCODE_SOURCE_USED_UP;
                }
                continue;
            }

            // One character at a time into the scratch area, then copied if it fits.
            talvo_int64 units = 1;
            // A pair counts as one character. A lone lead at the end of input that is not the last
            // is not consumed: io_source still points at it, and it must be offered again together
            // with what follows.
            if (0 < available && U16_IS_LEAD(io_source[0]))
            {
                if (2 <= available && U16_IS_TRAIL(io_source[1]))
                {
                    units = 2;
                }
                else if (1 == available && !in_flush)
                {
                    // The trail may come with later input.
                    return ENCODE_SOURCE_USED_UP;
                }
            }
            if (0 == available)
            {
                if (!in_flush)
                {
                    return ENCODE_SOURCE_USED_UP;
                }
                // An empty final call still runs the converter, which may owe a closing shift
                // sequence or have half a character to report.
                units = 0;
            }

            const UChar* source = reinterpret_cast<const UChar*>(io_source);
            char* target = scratch;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(
                in_converter,
                &target,
                scratch + sizeof(scratch),
                &source,
                source + units,
                nullptr,
                in_flush && (units == available),
                &status);
            if (U_FAILURE(status))
            {
                ThrowICUConvError(status);
            }
            io_source = reinterpret_cast<const talvo_uint16*>(source);

            const talvo_int64 produced = target - scratch;
            // Nothing of this character goes into the target. For 3 bytes with room for 2, all 3
            // go to out_pending, which must have space for MAX_PENDING_CHARACTER_BYTES. io_source
            // and the converter have already moved past the character, so the caller must output
            // the pending bytes before any later ones.
            if (produced > room)
            {
                std::memcpy(out_pending, scratch, produced);
                out_pendingLength = static_cast<talvo_size_t>(produced);
                return ENCODE_TARGET_FULL;
            }
            // A target without room may have no buffer at all.
            if (0 < produced)
            {
                std::memcpy(io_target, scratch, produced);
                io_target += produced;
            }
            if (io_source == in_sourceEnd)
            {
                return ENCODE_SOURCE_USED_UP;
            }
        }
    }
}
}
}
