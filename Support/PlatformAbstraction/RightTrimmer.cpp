/*
 * Removes trailing spaces and tabs by one of three strategies, picked from the encoding in
 * CreateRightTrimmer. The byte and unit trimmers only shorten the length and return the caller's
 * pointer. The converting trimmer decodes, trims and encodes again into its own buffer, so its
 * result depends on the trimmer staying alive and unused. Blanks at the start or inside the text
 * stay.
 */
#include "Support/PlatformAbstraction/RightTrimmer.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/WideStringConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <limits>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    // Other white space, such as line ends or U+00A0, is not a blank here. The 32-bit parameter
    // takes a byte, a UTF-16 unit or a UTF-32 unit alike.
    bool IsBlank(talvo_uint32 in_value)
    {
        return 0x20 == in_value || 0x09 == in_value;
    }

    // Encodings where a blank is the single byte 0x20 or 0x09 and no other character ends in
    // such a byte: UTF-8 and the single-byte code pages.
    bool IsByteTrimmable(EncodingType in_encoding)
    {
        // The plain numbers are EncodingType values, so renumbering that enum changes which
        // encodings are trimmed by bytes. An encoding that is not listed here and has no case of
        // its own in the factory goes to the converting trimmer.
        return ENC_UTF8 == in_encoding ||
            (5 <= in_encoding && in_encoding <= 16) ||
            20 == in_encoding ||
            (29 <= in_encoding && in_encoding <= 31) ||
            (33 <= in_encoding && in_encoding <= 36) ||
            40 == in_encoding ||
            (54 <= in_encoding && in_encoding <= 61) ||
            (68 <= in_encoding && in_encoding <= 70) ||
            82 == in_encoding ||
            83 == in_encoding ||
            (85 <= in_encoding && in_encoding <= 89);
    }

    class ByteRightTrimmer : public RightTrimmer
    {
    public:
        // The bytes 41 20 09 with length 3 come back as the same pointer with length 1. In UTF-8
        // the bytes of a multi-byte character are all 0x80 or higher, so none can pass for a
        // blank.
        const unsigned char* RightTrim(const unsigned char* in_data, talvo_size_t& io_length) override
        {
            if (nullptr == in_data)
            {
                io_length = 0;
                return in_data;
            }
            // The length is tested first; at 0 the index would wrap around.
            while (0 < io_length && IsBlank(in_data[io_length - 1]))
            {
                --io_length;
            }
            return in_data;
        }
    };

    // UTF-16 and UTF-32: whole code units, in the encoding's byte order.
    class UnitRightTrimmer : public RightTrimmer
    {
    public:
        // The unit size is a divisor in RightTrim and must not be 0; the factory passes 2 or 4.
        UnitRightTrimmer(talvo_size_t in_unitSize, bool in_isBigEndian) :
            m_unitSize(in_unitSize),
            m_isBigEndian(in_isBigEndian)
        {
        }

        const unsigned char* RightTrim(const unsigned char* in_data, talvo_size_t& io_length) override
        {
            if (nullptr == in_data)
            {
                io_length = 0;
                return in_data;
            }
            // A cut unit at the end is not a blank; it stays.
            if (0 != io_length % m_unitSize)
            {
                return in_data;
            }
            // Whole units are compared because one byte can mislead: U+0120 in big-endian UTF-16
            // is 01 20 and must stay. The length is a multiple of the unit size here, so the
            // subtraction cannot go below 0.
            while (0 < io_length && IsBlank(ReadUnit(in_data + io_length - m_unitSize)))
            {
                io_length -= m_unitSize;
            }
            return in_data;
        }

    private:
        talvo_uint32 ReadUnit(const unsigned char* in_unit) const
        {
            talvo_uint32 value = 0;
            for (talvo_size_t i = 0; i < m_unitSize; ++i)
            {
                // Visits the most significant byte first in either order. Little-endian 20 00 is
                // read at index 1, then 0, giving 0x0020.
                const talvo_size_t index = m_isBigEndian ? i : m_unitSize - 1 - i;
                value = (value << 8) | in_unit[index];
            }
            return value;
        }

        const talvo_size_t m_unitSize;
        const bool m_isBigEndian;
    };

    // Encodings where a trailing 0x20 byte may belong to another character: trim the decoded
    // text and encode it again into a buffer of the trimmer's own.
    class ConvertingRightTrimmer : public RightTrimmer
    {
    public:
        explicit ConvertingRightTrimmer(EncodingType in_encoding) : m_encoding(in_encoding) {}

        const unsigned char* RightTrim(const unsigned char* in_data, talvo_size_t& io_length) override
        {
            // Here the caller's pointer comes back, not the trimmer's buffer.
            if (nullptr == in_data || 0 == io_length)
            {
                io_length = 0;
                return in_data;
            }
            // The length is narrowed to talvo_int32 for the decoding below.
            TALVO_ASSERT(io_length <= static_cast<talvo_size_t>(std::numeric_limits<talvo_int32>::max()));

            const talvo_wstring text(in_data, static_cast<talvo_int32>(io_length), m_encoding);
            const UChar* units = text.GetConstBuffer();
            talvo_uint32 count = static_cast<talvo_uint32>(text.GetLength());
            // These are UTF-16 units; surrogates lie in D800 to DFFF, so the loop cannot split a
            // pair.
            while (0 < count && IsBlank(units[count - 1]))
            {
                --count;
            }

            // Resizing may move the buffer, which ends the life of the previous result. The extra
            // byte keeps the vector from being empty even if the bound is 0.
            m_buffer.resize(m_converter.GetUpperBoundLengthAsEncoding(units, count, m_encoding) + 1);
            bool truncated = false;
            const talvo_int32 written = m_converter.ConvertFromWString(
                units, count, m_buffer.data(), static_cast<talvo_int32>(m_buffer.size()), m_encoding, truncated);
            // A cut result would lose text other than blanks, so it is an assertion failure rather
            // than a shorter answer.
            TALVO_ASSERT(!truncated);
            // This is the size of the newly encoded text, which need not equal the input length
            // less the blanks.
            io_length = static_cast<talvo_size_t>(written);
            return m_buffer.data();
        }

    private:
        const EncodingType m_encoding;
        WideStringConverter m_converter;
        // Rewritten by each conversion, so threads must not use one trimmer at the same time.
        std::vector<unsigned char> m_buffer;
    };
}

    AutoPtr<RightTrimmer> RightTrimmer::CreateRightTrimmer(EncodingType in_encoding)
    {
        switch (in_encoding)
        {
            case ENC_UTF16_LE:
                return AutoPtr<RightTrimmer>(new UnitRightTrimmer(2, false));
            case ENC_UTF16_BE:
                return AutoPtr<RightTrimmer>(new UnitRightTrimmer(2, true));
            case ENC_UTF32_LE:
                return AutoPtr<RightTrimmer>(new UnitRightTrimmer(4, false));
            case ENC_UTF32_BE:
                return AutoPtr<RightTrimmer>(new UnitRightTrimmer(4, true));
            default:
                // Reached only after the UTF-16 and UTF-32 cases, whose blanks span several bytes.
                if (IsByteTrimmable(in_encoding))
                {
                    return AutoPtr<RightTrimmer>(new ByteRightTrimmer());
                }
                return AutoPtr<RightTrimmer>(new ConvertingRightTrimmer(in_encoding));
        }
    }
}
}
