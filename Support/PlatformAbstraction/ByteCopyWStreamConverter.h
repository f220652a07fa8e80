#pragma once
// Stream "conversion" between encodings that write the same bytes: a copy that only takes
// care never to split a character at the end of a target.

#include "Support/PlatformAbstraction/WStreamConverterBase.h"

namespace Talvo
{
namespace Support
{
    class ByteCopyWStreamConverter : public WStreamConverterBase
    {
    public:
        /// How characters are delimited in the bytes being copied.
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
        // Bytes of the character whose first in_available bytes are at in_data; it may be more
        // than in_available. Bytes that start no valid character count as one.
        talvo_size_t GetCharacterLength(const unsigned char* in_data, talvo_size_t in_available) const;

        // The longest prefix of [in_data, in_data + in_length) of at most in_limit bytes that
        // ends between two characters.
        talvo_size_t GetWholePrefixLength(
            const unsigned char* in_data,
            talvo_size_t in_length,
            talvo_size_t in_limit) const;

        // Bytes at the end of [in_data, in_data + in_length) that begin a character the piece
        // does not complete.
        talvo_size_t GetIncompleteTailLength(const unsigned char* in_data, talvo_size_t in_length) const;

        // Copies in_length bytes behind the written ones, checking ASCII input.
        void CopyToTarget(const unsigned char* in_data, talvo_size_t in_length);

        const CharacterLayout m_layout;

        // The start of a character cut by the end of a piece.
        unsigned char m_carry[4];
        talvo_size_t m_carryLength;
    };
}
}
