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
    talvo_size_t UnitSize(ByteCopyWStreamConverter::CharacterLayout in_layout)
    {
        switch (in_layout)
        {
            case ByteCopyWStreamConverter::LAYOUT_UTF16_LE:
            case ByteCopyWStreamConverter::LAYOUT_UTF16_BE:
                return 2;
            case ByteCopyWStreamConverter::LAYOUT_UTF32:
                return 4;
            default:
                return 1;
        }
    }
}

    ByteCopyWStreamConverter::ByteCopyWStreamConverter(
        EncodingType in_source,
        EncodingType in_target,
        bool in_nulTerminate,
        CharacterLayout in_layout) :
        WStreamConverterBase(in_source, in_target, in_nulTerminate),
        m_layout(in_layout),
        m_unitSize(UnitSize(in_layout)),
        m_carryLength(0)
    {
    }

    bool ByteCopyWStreamConverter::DoConvert(bool in_isLast)
    {
        if (0 < m_carryLength)
        {
            // Complete the carried code unit from the new piece first.
            while (m_carryLength < m_unitSize && 0 < m_sourceLength)
            {
                m_carry[m_carryLength++] = *m_source++;
                --m_sourceLength;
            }
            if (m_carryLength < m_unitSize && !in_isLast)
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
            const talvo_size_t tail = in_isLast ? 0 : m_sourceLength % m_unitSize;
            CopyToTarget(m_source, m_sourceLength - tail);
            std::memcpy(m_carry, m_source + m_sourceLength - tail, tail);
            m_carryLength = tail;
            m_source += m_sourceLength;
            m_sourceLength = 0;
            return false;
        }

        // Whole code units up to the end of the target; a character may go on in the next one.
        const talvo_size_t prefix = room - room % m_unitSize;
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
