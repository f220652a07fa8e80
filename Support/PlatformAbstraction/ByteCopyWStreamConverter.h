#pragma once
// Stream "conversion" between encodings that write the same bytes: a copy that fills each
// target in whole code units of the encoding.

#include "Support/PlatformAbstraction/WStreamConverterBase.h"

namespace Talvo
{
namespace Support
{
    class ByteCopyWStreamConverter : public WStreamConverterBase
    {
    public:
        /// The code units of the bytes being copied.
        enum CharacterLayout
        {
            /// One byte per character.
            LAYOUT_SINGLE_BYTE,
            /// One byte per character, every byte below 0x80 (others are invalid input).
            LAYOUT_ASCII,
            LAYOUT_UTF8,
            LAYOUT_UTF16_LE,
            LAYOUT_UTF16_BE,
            /// Four bytes per character, either byte order.
            LAYOUT_UTF32
        };

        ByteCopyWStreamConverter(
            EncodingType in_source,
            EncodingType in_target,
            bool in_nulTerminate,
            CharacterLayout in_layout);

    protected:
        bool DoConvert(bool in_isLast) override;

        bool HasPendingOutput() const override;

        bool HasCarriedInput() const override;

        void DoReInitialize() override;

    private:
        // Copies in_length bytes behind the written ones, checking ASCII input.
        void CopyToTarget(const unsigned char* in_data, talvo_size_t in_length);

        const CharacterLayout m_layout;

        // Bytes of a code unit.
        const talvo_size_t m_unitSize;

        // The start of a code unit cut by the end of a piece.
        unsigned char m_carry[4];
        talvo_size_t m_carryLength;
    };
}
}
