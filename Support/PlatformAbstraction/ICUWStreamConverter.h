#pragma once
// Stream conversion through ICU: source bytes are decoded into UTF-16, which is encoded into
// the target; a character that does not fit whole at the target's end gives it the code units
// that fit, and the rest opens the next target.

#include "Support/PlatformAbstraction/ICUConverterUtilities.h"
#include "Support/PlatformAbstraction/WStreamConverterBase.h"

namespace Talvo
{
namespace Support
{
    class ICUWStreamConverter : public WStreamConverterBase
    {
    public:
        ICUWStreamConverter(EncodingType in_source, EncodingType in_target, bool in_nulTerminate);

        ~ICUWStreamConverter() override;

    protected:
        bool DoConvert(bool in_isLast) override;

        bool HasPendingOutput() const override;

        bool HasCarriedInput() const override;

        void DoReInitialize() override;

    private:
        ICUWStreamConverter(const ICUWStreamConverter&) = delete;
        ICUWStreamConverter& operator=(const ICUWStreamConverter&) = delete;

        // Decodes source bytes behind the decoded text that waits.
        void DecodeSource(bool in_isLast);

        static const talvo_size_t PIVOT_UNITS = 1024;

        UConverter* m_decoder;
        UConverter* m_encoder;

        // Decoded text not yet written: m_pivot[m_pivotStart, m_pivotEnd).
        talvo_uint16 m_pivot[PIVOT_UNITS];
        talvo_size_t m_pivotStart;
        talvo_size_t m_pivotEnd;

        // The bytes of one encoded character that did not fit the target, less those written.
        unsigned char m_pending[Impl::MAX_PENDING_CHARACTER_BYTES];
        talvo_size_t m_pendingLength;

        // Bytes of a code unit of the target encoding: a target is filled in whole units.
        const talvo_size_t m_unitSize;

        // The last decode filled the pivot and the decoder still holds decoded units.
        bool m_decoderHoldsOutput;

        // The end of the stream has gone through the decoder, and through the encoder.
        bool m_isDecoderFlushed;
        bool m_isEncoderFlushed;
    };
}
}
