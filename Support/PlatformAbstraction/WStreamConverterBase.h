#pragma once
// What every stream converter shares: source and target bookkeeping, the NUL-terminating mode
// and the answers of Convert.

#include "Support/PlatformAbstraction/IWStreamConverter.h"

namespace Talvo
{
namespace Support
{
    class WStreamConverterBase : public IWStreamConverter
    {
    public:
        void SetSource(const unsigned char* in_data, talvo_int64 in_length) override;

        void SetTarget(unsigned char* in_buffer, talvo_int64 in_length) override;

        bool CanConvert(EncodingType in_source, EncodingType in_target) const override;

        talvo_int32 Convert(bool in_isLast) override;

        talvo_int64 GetTargetBytesWritten() const override { return static_cast<talvo_int64>(m_written); }

        bool HasTargetDataLeft() override;

        void ReInitialize() override;

        bool HasUnflushedData() const override;

    protected:
        WStreamConverterBase(EncodingType in_source, EncodingType in_target, bool in_nulTerminate);

        /// Moves what fits from the source into m_target behind m_written. Returns true when it
        /// stopped because the target is full, false when the input is used up (after the last
        /// piece: when everything is written).
        virtual bool DoConvert(bool in_isLast) = 0;

        /// Converted output (or decoded text) waits for room.
        virtual bool HasPendingOutput() const = 0;

        /// The start of a character cut by the end of a piece is held.
        virtual bool HasCarriedInput() const = 0;

        /// Forgets what the derived converter holds.
        virtual void DoReInitialize() = 0;

        const EncodingType m_sourceEncoding;
        const EncodingType m_targetEncoding;

        // The unread rest of the current source piece.
        const unsigned char* m_source;
        talvo_size_t m_sourceLength;

        // The target, its room for data (without the NUL unit) and the bytes written into it.
        unsigned char* m_target;
        talvo_size_t m_targetCapacity;
        talvo_size_t m_written;

    private:
        // Bytes of the terminating NUL unit, 0 when not NUL-terminating.
        const talvo_size_t m_nulLength;

        // The NUL unit fits in the current target.
        bool m_targetHasNul;

        // A last-piece Convert ran since the last SetSource.
        bool m_hasConvertedLast;
    };
}
}
