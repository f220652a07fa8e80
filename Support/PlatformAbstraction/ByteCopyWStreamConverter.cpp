#include "Support/PlatformAbstraction/ByteCopyWStreamConverter.h"

#include "Support/PlatformAbstraction/ICUConverterUtilities.h"

#include <unicode/utypes.h>

#include <cstring>

namespace Talvo
{
namespace Support
{
namespace
{
    bool IsUTF8Continuation(unsigned char in_byte)
    {
        return 0x80 == (in_byte & 0xC0);
    }

    talvo_uint16 ReadUnit16(const unsigned char* in_data, bool in_isBigEndian)
    {
        return in_isBigEndian ? static_cast<talvo_uint16>((in_data[0] << 8) | in_data[1])
                              : static_cast<talvo_uint16>((in_data[1] << 8) | in_data[0]);
    }

    bool IsLeadSurrogate(talvo_uint16 in_unit)
    {
        return 0xD800 == (in_unit & 0xFC00);
    }

}

    ByteCopyWStreamConverter::ByteCopyWStreamConverter(
        EncodingType in_source,
        EncodingType in_target,
        bool in_nulTerminate,
        CharacterLayout in_layout) :
        WStreamConverterBase(in_source, in_target, in_nulTerminate),
        m_layout(in_layout),
        m_carryLength(0)
    {
    }

    bool ByteCopyWStreamConverter::DoConvert(bool in_isLast)
    {
        if (0 < m_carryLength)
        {
            // Complete the carried character from the new piece first.
            talvo_size_t needed = GetCharacterLength(m_carry, m_carryLength);
            while (m_carryLength < needed && m_carryLength < sizeof(m_carry) && 0 < m_sourceLength)
            {
                m_carry[m_carryLength++] = *m_source++;
                --m_sourceLength;
                needed = GetCharacterLength(m_carry, m_carryLength);
            }
            if (m_carryLength < needed && !in_isLast)
            {
                return false;
            }
            // Complete, or the cut end of the last piece, which is copied as it stands.
            if (m_carryLength > m_targetCapacity - m_written)
            {
                return true;
            }
            CopyToTarget(m_carry, m_carryLength);
            m_carryLength = 0;
        }

        if (0 == m_sourceLength)
        {
            return false;
        }

        const talvo_size_t room = m_targetCapacity - m_written;
        if (m_sourceLength <= room)
        {
            const talvo_size_t tail = in_isLast ? 0 : GetIncompleteTailLength(m_source, m_sourceLength);
            CopyToTarget(m_source, m_sourceLength - tail);
            std::memcpy(m_carry, m_source + m_sourceLength - tail, tail);
            m_carryLength = tail;
            m_source += m_sourceLength;
            m_sourceLength = 0;
            return false;
        }

        const talvo_size_t prefix = GetWholePrefixLength(m_source, m_sourceLength, room);
        CopyToTarget(m_source, prefix);
        m_source += prefix;
        m_sourceLength -= prefix;
        return true;
    }

    bool ByteCopyWStreamConverter::HasPendingOutput() const
    {
        return false;
    }

    bool ByteCopyWStreamConverter::HasCarriedInput() const
    {
        return 0 < m_carryLength;
    }

    void ByteCopyWStreamConverter::DoReInitialize()
    {
        m_carryLength = 0;
    }

    talvo_size_t ByteCopyWStreamConverter::GetCharacterLength(
        const unsigned char* in_data,
        talvo_size_t in_available) const
    {
        switch (m_layout)
        {
            case LAYOUT_UTF8:
            {
                const unsigned char lead = in_data[0];
                if (0xC0 == (lead & 0xE0))
                {
                    return 2;
                }
                if (0xE0 == (lead & 0xF0))
                {
                    return 3;
                }
                if (0xF0 == (lead & 0xF8))
                {
                    return 4;
                }
                return 1;
            }
            case LAYOUT_UTF16_LE:
            case LAYOUT_UTF16_BE:
                if (2 > in_available)
                {
                    return 2;
                }
                return IsLeadSurrogate(ReadUnit16(in_data, LAYOUT_UTF16_BE == m_layout)) ? 4 : 2;
            case LAYOUT_UTF32:
                return 4;
            default:
                return 1;
        }
    }

    talvo_size_t ByteCopyWStreamConverter::GetWholePrefixLength(
        const unsigned char* in_data,
        talvo_size_t in_length,
        talvo_size_t in_limit) const
    {
        switch (m_layout)
        {
            case LAYOUT_UTF8:
            {
                // A boundary is a position whose byte is not a continuation byte; a longer run
                // of continuation bytes is invalid input and is cut anywhere.
                talvo_size_t end = in_limit;
                while (0 < end && in_limit - end < 3 && end < in_length && IsUTF8Continuation(in_data[end]))
                {
                    --end;
                }
                return (end < in_length && IsUTF8Continuation(in_data[end])) ? in_limit : end;
            }
            case LAYOUT_UTF16_LE:
            case LAYOUT_UTF16_BE:
            {
                const bool isBigEndian = (LAYOUT_UTF16_BE == m_layout);
                // A lead surrogate never ends a target: its trail may still be in a later piece.
                talvo_size_t end = in_limit & ~static_cast<talvo_size_t>(1);
                if (2 <= end && IsLeadSurrogate(ReadUnit16(in_data + end - 2, isBigEndian)))
                {
                    end -= 2;
                }
                return end;
            }
            case LAYOUT_UTF32:
                return in_limit & ~static_cast<talvo_size_t>(3);
            default:
                return in_limit;
        }
    }

    talvo_size_t ByteCopyWStreamConverter::GetIncompleteTailLength(
        const unsigned char* in_data,
        talvo_size_t in_length) const
    {
        switch (m_layout)
        {
            case LAYOUT_UTF8:
            {
                const talvo_size_t first = (4 < in_length) ? in_length - 4 : 0;
                for (talvo_size_t i = in_length; i > first; --i)
                {
                    if (!IsUTF8Continuation(in_data[i - 1]))
                    {
                        const talvo_size_t start = i - 1;
                        const talvo_size_t length = GetCharacterLength(in_data + start, in_length - start);
                        return (start + length > in_length) ? in_length - start : 0;
                    }
                }
                return 0;
            }
            case LAYOUT_UTF16_LE:
            case LAYOUT_UTF16_BE:
            {
                const talvo_size_t odd = in_length & 1;
                const talvo_size_t whole = in_length - odd;
                if (2 <= whole && IsLeadSurrogate(ReadUnit16(in_data + whole - 2, LAYOUT_UTF16_BE == m_layout)))
                {
                    return odd + 2;
                }
                return odd;
            }
            case LAYOUT_UTF32:
                return in_length & 3;
            default:
                return 0;
        }
    }

    void ByteCopyWStreamConverter::CopyToTarget(const unsigned char* in_data, talvo_size_t in_length)
    {
        if (LAYOUT_ASCII == m_layout)
        {
            for (talvo_size_t i = 0; i < in_length; ++i)
            {
                if (0x80 <= in_data[i])
                {
                    Impl::ThrowICUConvError(U_ILLEGAL_CHAR_FOUND);
                }
            }
        }
        if (0 < in_length)
        {
            std::memcpy(m_target + m_written, in_data, in_length);
            m_written += in_length;
        }
    }
}
}
