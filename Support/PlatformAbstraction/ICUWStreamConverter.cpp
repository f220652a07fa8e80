/*
 * Re-encodes a byte stream through a fixed UTF-16 buffer: one converter decodes source bytes into
 * it and a second encodes from it into the target. Each round of the conversion loop first places
 * leftover bytes of a split character, then encodes the waiting text, and decodes more only after
 * that, so output keeps its order. At the end of the stream the decoder is flushed before the
 * encoder, because the decoder may still give up text. All progress lives in members, so a call
 * that stops at a full target resumes with the next one.
 */
#include "Support/PlatformAbstraction/ICUWStreamConverter.h"

#include "Support/PlatformAbstraction/EncodingInfo.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace Support
{
    ICUWStreamConverter::ICUWStreamConverter(
        EncodingType in_source,
        EncodingType in_target,
        bool in_nulTerminate) :
        WStreamConverterBase(in_source, in_target, in_nulTerminate),
        m_decoder(nullptr),
        m_encoder(nullptr),
        m_pivotStart(0),
        m_pivotEnd(0),
        m_pendingLength(0),
        m_unitSize(EncodingInfo::GetNumBytesInCodeUnit(in_target)),
        m_decoderHoldsOutput(false),
        m_isDecoderFlushed(false),
        m_isEncoderFlushed(false)
    {
        m_decoder = Impl::OpenStrictICUConverter(in_source);
        try
        {
            // If this throws, the destructor won't run for the half-built object, so the decoder
            // opened above has to be closed by hand.
            m_encoder = Impl::OpenStrictICUConverter(in_target);
        }
        catch (...)
        {
            Impl::CloseICUConverter(m_decoder);
            throw;
        }
    }

    ICUWStreamConverter::~ICUWStreamConverter()
    {
        Impl::CloseICUConverter(m_encoder);
        Impl::CloseICUConverter(m_decoder);
    }

    // Returns true when the target is full with bytes still waiting, and false when nothing more
    // can be produced from the input so far.
    bool ICUWStreamConverter::DoConvert(bool in_isLast)
    {
        if (0 < m_sourceLength)
        {
            // A new piece: the end of the stream is not reached before it is read.
            m_isDecoderFlushed = false;
            m_isEncoderFlushed = false;
        }

        for (;;)
        {
            if (0 < m_pendingLength)
            {
                // A character that did not fit whole: the code units that fit go now, the rest
                // opens the next target.
                const talvo_size_t room = m_targetCapacity - m_written;
                // Room is rounded down to whole code units. With 2-byte units, 4 pending bytes and
                // room for 3, take is 3 - 1 = 2; the other 2 bytes stay for the next target.
                const talvo_size_t take = std::min(m_pendingLength, room - room % m_unitSize);
                // A target without room may have no buffer at all.
                if (0 < take)
                {
                    std::memcpy(m_target + m_written, m_pending, take);
                    m_written += take;
                }
                m_pendingLength -= take;
                std::memmove(m_pending, m_pending + take, m_pendingLength);
                if (0 < m_pendingLength)
                {
                    return true;
                }
            }

            // Once all input is decoded, encoding the rest also flushes the encoder.
            const bool isEnd = in_isLast && 0 == m_sourceLength && m_isDecoderFlushed;
            // At the end the encoder runs even on an empty pivot, since a stateful encoding may
            // still owe closing bytes.
            if (m_pivotStart < m_pivotEnd || (isEnd && !m_isEncoderFlushed))
            {
                const talvo_uint16* source = m_pivot + m_pivotStart;
                unsigned char* target = m_target + m_written;
                const Impl::EncodeStop stop = Impl::EncodeWholeCharacters(
                    m_encoder,
                    source,
                    m_pivot + m_pivotEnd,
                    target,
                    m_target + m_targetCapacity,
                    isEnd,
                    m_pending,
                    m_pendingLength);
                m_pivotStart = static_cast<talvo_size_t>(source - m_pivot);
                m_written = static_cast<talvo_size_t>(target - m_target);
                if (Impl::ENCODE_TARGET_FULL == stop)
                {
                    // Back to the top, where the pending bytes fill what room is left. The encoder
                    // isn't marked flushed yet, so a flush cut short here goes on with the next
                    // target.
                    continue;
                }
                if (isEnd)
                {
                    m_isEncoderFlushed = true;
                    return false;
                }
            }

            // The last condition covers a final piece of length 0: the decoder must still see the
            // end of the stream once.
            if (0 < m_sourceLength || m_decoderHoldsOutput || (in_isLast && !m_isDecoderFlushed))
            {
                DecodeSource(in_isLast);
                continue;
            }
            return false;
        }
    }

    void ICUWStreamConverter::DecodeSource(bool in_isLast)
    {
        // Keep what waits (at most a lead surrogate) at the front.
        const talvo_size_t waiting = m_pivotEnd - m_pivotStart;
        // If a lead surrogate sits in unit 1023 of a full pivot, start is 1023 and end 1024; it
        // moves to unit 0 and its trail is decoded into unit 1.
        std::memmove(m_pivot, m_pivot + m_pivotStart, waiting * sizeof(m_pivot[0]));
        m_pivotStart = 0;
        m_pivotEnd = waiting;

        UChar* pivot = reinterpret_cast<UChar*>(m_pivot + m_pivotEnd);
        const char* source = reinterpret_cast<const char*>(m_source);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(
            m_decoder,
            &pivot,
            reinterpret_cast<UChar*>(m_pivot + PIVOT_UNITS),
            &source,
            source + m_sourceLength,
            nullptr,
            in_isLast,
            &status);
        // A full pivot may leave decoded units inside the decoder (the trail of a pair whose
        // lead ends the pivot) with no source left: they come out at the next decode.
        const bool isPivotFull = (U_BUFFER_OVERFLOW_ERROR == status);
        // A full pivot is a normal stop, not an error; the loop drains it and decodes again.
        if (U_FAILURE(status) && !isPivotFull)
        {
            Impl::ThrowICUConvError(status);
        }
        m_decoderHoldsOutput = isPivotFull;

        const talvo_size_t consumed = static_cast<talvo_size_t>(reinterpret_cast<const unsigned char*>(source) - m_source);
        m_source += consumed;
        m_sourceLength -= consumed;
        m_pivotEnd = static_cast<talvo_size_t>(reinterpret_cast<talvo_uint16*>(pivot) - m_pivot);
        // While the pivot overflowed, the decoder may hold text, so marking it flushed would let
        // the encoder finish too early.
        if (in_isLast && 0 == m_sourceLength && !isPivotFull)
        {
            m_isDecoderFlushed = true;
        }
    }

    bool ICUWStreamConverter::HasPendingOutput() const
    {
        return 0 < m_pendingLength || m_decoderHoldsOutput || m_pivotStart < m_pivotEnd;
    }

    bool ICUWStreamConverter::HasCarriedInput() const
    {
        UErrorCode status = U_ZERO_ERROR;
        const bool decoderHolds = 0 < ucnv_toUCountPending(m_decoder, &status);
        // ICU calls do nothing when handed a failed status, so it is cleared to let the encoder be
        // asked independently.
        status = U_ZERO_ERROR;
        const bool encoderHolds = 0 < ucnv_fromUCountPending(m_encoder, &status);
        return decoderHolds || encoderHolds;
    }

    // Both converters stay open and are only reset, so a character cut off in the old stream can't
    // run into the new one.
    void ICUWStreamConverter::DoReInitialize()
    {
        ucnv_reset(m_decoder);
        ucnv_reset(m_encoder);
        m_pivotStart = 0;
        m_pivotEnd = 0;
        m_pendingLength = 0;
        m_decoderHoldsOutput = false;
        m_isDecoderFlushed = false;
        m_isEncoderFlushed = false;
    }
}
}
