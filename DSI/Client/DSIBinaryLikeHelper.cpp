/*
 * Supplies the tests a compiled LIKE pattern needs at a byte offset of a value: text right here,
 * text further on, room for a number of units, and a match that reaches the end. The constructor
 * encodes the wildcards and the space once, so later tests are plain comparisons of m_charSize
 * bytes. StartsWith goes through the inherited Compare and so ignores blanks at the end of both
 * slices, while Search and SearchLast want the exact bytes. EndsWith combines these tests
 * according to the node type.
 */
#include "DSI/Client/DSIBinaryLikeHelper.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/WideStringConverter.h"

#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    size_t DSIBinaryLikeHelper::GetCodeUnitSize(EncodingType in_encoding)
    {
        return EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
    }

    DSIBinaryLikeHelper::DSIBinaryLikeHelper(EncodingType in_encoding) :
        DSIBinaryCollator(in_encoding),
        m_charSize(GetCodeUnitSize(in_encoding))
    {
        // Needs m_charSize, which the initializer list has set by now.
        IntializeEncoding();
    }

    DSIBinaryLikeHelper::~DSIBinaryLikeHelper()
    {
    }

    void DSIBinaryLikeHelper::IntializeEncoding()
    {
        // Each target buffer holds four bytes, enough for the widest code unit, and only the first
        // m_charSize of them are compared later.
        const WideStringConverter converter;
        const talvo_int32 unit = static_cast<talvo_int32>(m_charSize);
        const bool converted = converter.ConvertFromASCIIString("%", 1, m_percent, unit, m_encoding, false) &&
            converter.ConvertFromASCIIString("_", 1, m_underscore, unit, m_encoding, false) &&
            converter.ConvertFromASCIIString(" ", 1, m_space, unit, m_encoding, false);
        TALVO_ASSERT(converted);
    }

    bool DSIBinaryLikeHelper::IsPercent(const unsigned char* in_unit) const
    {
        return 0 == std::memcmp(in_unit, m_percent, m_charSize);
    }

    bool DSIBinaryLikeHelper::IsUnderscore(const unsigned char* in_unit) const
    {
        return 0 == std::memcmp(in_unit, m_underscore, m_charSize);
    }

    bool DSIBinaryLikeHelper::StartsWith(
        const unsigned char* in_value,
        size_t in_length,
        size_t in_position,
        const LikeNode& in_node)
    {
        const size_t textLength = static_cast<size_t>(in_node.m_textLength);
        // Subtracting avoids an overflow of position plus length, but in_position must not be
        // beyond in_length or the unsigned difference wraps.
        if (textLength > in_length - in_position)
        {
            return false;
        }
        // An empty node text is a null pointer, which Compare would reject with its assertion.
        if (0 == textLength)
        {
            return true;
        }
        try
        {
            return 0 == Compare(
                in_value + in_position,
                static_cast<unsigned int>(textLength),
                in_node.m_text,
                static_cast<unsigned int>(textLength));
        }
        catch (const ErrorException&)
        {
            // In a multi-byte code page "_" stands for one byte, so a slice may cut a character
            // in two and the trimmer cannot decode it. Such a slice has no trailing blanks to
            // drop: compare its bytes as they are, since matching never fails.
            return 0 == std::memcmp(in_value + in_position, in_node.m_text, textLength);
        }
    }

    talvo_int64 DSIBinaryLikeHelper::Search(
        const unsigned char* in_value,
        size_t in_length,
        size_t in_start,
        const unsigned char* in_text,
        size_t in_textLength) const
    {
        // The first test protects the subtraction in the second one from wrapping.
        if (in_start > in_length || in_textLength > in_length - in_start)
        {
            return -1;
        }
        if (0 == in_textLength)
        {
            return static_cast<talvo_int64>(in_start);
        }
        // The last offset at which the whole text still fits: a text of 2 bytes in a value of 5
        // can start at 3 at the latest.
        const size_t last = in_length - in_textLength;
        if (1 == m_charSize)
        {
            // Let memchr skip ahead to each candidate first byte.
            for (size_t at = in_start; at <= last;)
            {
                // The count covers the possible start offsets only, so the memcmp after a hit
                // cannot read past the value.
                const void* hit = std::memchr(in_value + at, in_text[0], last - at + 1);
                if (nullptr == hit)
                {
                    return -1;
                }
                const size_t found = static_cast<size_t>(static_cast<const unsigned char*>(hit) - in_value);
                if (0 == std::memcmp(in_value + found, in_text, in_textLength))
                {
                    return static_cast<talvo_int64>(found);
                }
                // Moves on by one byte, not by the text length, so overlapping candidates are
                // tried: 'aab' in 'aaab' fails at 0 and is found at 1.
                at = found + 1;
            }
            return -1;
        }
        // Wider units: only offsets on a code-unit boundary are occurrences.
        for (size_t at = in_start; at <= last; at += m_charSize)
        {
            if (0 == std::memcmp(in_value + at, in_text, in_textLength))
            {
                return static_cast<talvo_int64>(at);
            }
        }
        return -1;
    }

    talvo_int64 DSIBinaryLikeHelper::SearchLast(
        const unsigned char* in_value,
        size_t in_length,
        size_t in_start,
        const unsigned char* in_text,
        size_t in_textLength) const
    {
        if (in_start > in_length || in_textLength > in_length - in_start)
        {
            return -1;
        }
        size_t at = in_length - in_textLength;
        // Rounds down to a code-unit boundary. With 2-byte units, a 7-byte value and a 2-byte
        // text, 5 becomes 4.
        at -= at % m_charSize;
        for (;;)
        {
            if (at < in_start)
            {
                return -1;
            }
            if (0 == std::memcmp(in_value + at, in_text, in_textLength))
            {
                return static_cast<talvo_int64>(at);
            }
            // The offset is unsigned, so it must be tested before the step back; below zero it
            // would wrap to a huge value.
            if (at < m_charSize)
            {
                return -1;
            }
            at -= m_charSize;
        }
    }

    bool DSIBinaryLikeHelper::SkipN(size_t in_length, size_t in_position, talvo_int32 in_count) const
    {
        // The count is widened before it is multiplied, so the product is not computed in 32-bit
        // signed arithmetic. The count must not be negative and in_position must not exceed
        // in_length.
        return static_cast<size_t>(in_count) * m_charSize <= in_length - in_position;
    }

    bool DSIBinaryLikeHelper::OnlySpacesFrom(
        const unsigned char* in_value,
        size_t in_length,
        size_t in_position) const
    {
        // A rest that ends in a cut code unit cannot consist of whole spaces. This also keeps the
        // loop below from reading past the end.
        if (0 != (in_length - in_position) % m_charSize)
        {
            return false;
        }
        for (size_t at = in_position; at < in_length; at += m_charSize)
        {
            if (0 != std::memcmp(in_value + at, m_space, m_charSize))
            {
                return false;
            }
        }
        return true;
    }

    LikeEndResult DSIBinaryLikeHelper::EndsWith(
        const unsigned char* in_value,
        size_t in_length,
        size_t in_position,
        const LikeNode& in_node)
    {
        const size_t textLength = static_cast<size_t>(in_node.m_textLength);
        switch (in_node.m_type)
        {
            case LIKE_NODE_SKIP:
            {
                // A later start would leave even fewer units, so going back cannot help and the
                // failure is final.
                if (!SkipN(in_length, in_position, in_node.m_skipCount))
                {
                    return LIKE_END_FAILED;
                }
                const size_t end = in_position + static_cast<size_t>(in_node.m_skipCount) * m_charSize;
                // For '%a_' and 'abac' the first 'a' is at 0 and the skip ends at 2, with 'ac'
                // left over. A later 'a' at 2 does fit, hence the request to go back.
                return OnlySpacesFrom(in_value, in_length, end) ? LIKE_END_MATCHED : LIKE_END_GO_BACK;
            }
            case LIKE_NODE_SEARCH:
            {
                // A percent at the end of the pattern accepts whatever is left, including nothing.
                if (0 == textLength)
                {
                    return LIKE_END_MATCHED;
                }
                // If any occurrence is followed only by spaces, so is the last one.
                const talvo_int64 found = SearchLast(in_value, in_length, in_position, in_node.m_text, textLength);
                // Starting further on cannot bring up an occurrence that is missing here, so this
                // too is final.
                if (0 > found)
                {
                    return LIKE_END_FAILED;
                }
                return OnlySpacesFrom(in_value, in_length, static_cast<size_t>(found) + textLength)
                    ? LIKE_END_MATCHED
                    : LIKE_END_FAILED;
            }
            case LIKE_NODE_MATCH:
            default:
            {
                // StartsWith must come first: its success proves that in_position + textLength
                // lies within the value, which OnlySpacesFrom relies on.
                if (StartsWith(in_value, in_length, in_position, in_node) &&
                    OnlySpacesFrom(in_value, in_length, in_position + textLength))
                {
                    return LIKE_END_MATCHED;
                }
                return LIKE_END_GO_BACK;
            }
        }
    }
}
}
