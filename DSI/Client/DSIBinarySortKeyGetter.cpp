/*
 * Turns values into sort keys and keys back into values. GetSortKey trims the value if there is a
 * trimmer, puts the high byte of little-endian units first, passes the bytes through EncodeNulls
 * and adds a zero byte as terminator. RetrieveData undoes these steps in reverse order, though
 * trimmed blanks do not come back. GetSortKeyLength tells the caller how large the key buffer must
 * be. Swapped keeps its result in m_swapped, so that result is valid only until its next call.
 */
#include "DSI/Client/DSIBinarySortKeyGetter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Tools/TalvoCHelpers.h"

#include <algorithm>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    // The collator uses this too, so comparisons and sort keys agree on which encodings need their
    // bytes turned round. Big-endian encodings give 0, as their high byte already comes first.
    unsigned int LittleEndianCodeUnit(EncodingType in_encoding)
    {
        if (ENC_UTF16_LE == in_encoding)
        {
            return 2;
        }
        return (ENC_UTF32_LE == in_encoding) ? 4 : 0;
    }

    DSIBinarySortKeyGetter::~DSIBinarySortKeyGetter()
    {
    }

    // Call only with a nonzero m_littleEndianUnit, or the loop would not advance. Reversing twice
    // restores the input, so the same method serves encoding and decoding.
    const unsigned char* DSIBinarySortKeyGetter::Swapped(const unsigned char* in_value, size_t in_length)
    {
        m_swapped.assign(in_value, in_value + in_length);
        // A cut last unit keeps its byte order: with 2-byte units 61 00 62 00 63 becomes 00 61 00
        // 62 63.
        for (size_t start = 0; start + m_littleEndianUnit <= in_length; start += m_littleEndianUnit)
        {
            std::reverse(m_swapped.begin() + static_cast<std::ptrdiff_t>(start),
                         m_swapped.begin() + static_cast<std::ptrdiff_t>(start + m_littleEndianUnit));
        }
        return m_swapped.data();
    }

    const unsigned char* DSIBinarySortKeyGetter::Trimmed(const void* in_value, size_t& io_length)
    {
        const unsigned char* value = static_cast<const unsigned char*>(in_value);
        // Without a trimmer the value keeps all its bytes, trailing blanks included.
        if (m_trimmer.IsNull() || (0 == io_length))
        {
            return value;
        }
        talvo_size_t length = io_length;
        value = m_trimmer->RightTrim(value, length);
        io_length = length;
        return value;
    }

    size_t DSIBinarySortKeyGetter::GetSortKeyLength(const void* in_value, size_t in_valueLength)
    {
        const unsigned char* value = Trimmed(in_value, in_valueLength);
        if (0 == in_valueLength)
        {
            return 1;
        }
        // The extra byte is for the terminator.
        return GetEncodeNullsBufferLength(value, in_valueLength) + 1;
    }

    size_t DSIBinarySortKeyGetter::GetSortKey(
        const void* in_value,
        size_t in_valueLength,
        void* out_key,
        size_t in_keyCapacity)
    {
        TALVO_ASSERT(out_key);
        TALVO_ASSERT(in_keyCapacity >= GetSortKeyLength(in_value, in_valueLength));
        unsigned char* key = static_cast<unsigned char*>(out_key);

        // The empty value has nothing to encode; its key is the terminator alone, which sorts
        // before every other key.
        size_t encoded = 0;
        // Trimming comes after the capacity assertion, because GetSortKeyLength runs the same
        // trimmer and a trimmer's result may last only until its next call.
        const unsigned char* value = Trimmed(in_value, in_valueLength);
        if (0 != in_valueLength)
        {
            if (0 != m_littleEndianUnit)
            {
                value = Swapped(value, in_valueLength);
            }
            // One byte of the capacity is held back for the terminator.
            encoded = EncodeNulls(value, in_valueLength, key, in_keyCapacity - 1);
        }
        key[encoded] = 0;
        return encoded + 1;
    }

    bool DSIBinarySortKeyGetter::GetSortKeyProperty(SortKeyProperties in_property)
    {
        switch (in_property)
        {
            case SORT_KEY_PROPERTY_0:
                return false;
            case SORT_KEY_PROPERTY_1:
                return true;
            default:
                TALVO_ASSERT_MSG(false, "Invalid Sort Key Property.");
                return false;
        }
    }

    bool DSIBinarySortKeyGetter::RetrieveData(
        const void* in_key,
        size_t in_keyLength,
        SqlData& out_data,
        long in_offset,
        long in_maxLength)
    {
        TALVO_ASSERT(in_key);
        TALVO_ASSERT(0 < in_keyLength);
        TALVO_ASSERT(0 <= in_offset);

        const unsigned char* key = static_cast<const unsigned char*>(in_key);
        // Leaves out the terminator; a key of one byte stands for the empty value.
        const size_t encodedLength = in_keyLength - 1;
        std::vector<unsigned char> decoded;
        size_t decodedLength = 0;
        if (0 != encodedLength)
        {
            // The buffer size is the room offered to DecodeNulls; the length it returns is what
            // counts from here on.
            decoded.resize(GetDecodeNullsBufferLength(key, encodedLength));
            decodedLength = DecodeNulls(key, encodedLength, decoded.data(), decoded.size());
            if (0 != m_littleEndianUnit)
            {
                const unsigned char* value = Swapped(decoded.data(), decodedLength);
                // Swapped returns its own buffer, so the bytes are copied back for the code below
                // to read from decoded in either case.
                std::copy(value, value + decodedLength, decoded.begin());
            }
        }

        const size_t offset = static_cast<size_t>(in_offset);
        // An offset equal to the length is allowed and yields an empty piece.
        TALVO_ASSERT(offset <= decodedLength);
        const size_t available = decodedLength - offset;
        // A negative in_maxLength means no limit. With 10 decoded bytes, offset 4 and a limit of
        // 3, 6 are available, 3 are copied and the result is true because more data remains.
        const size_t copied = ((0 > in_maxLength) || (static_cast<size_t>(in_maxLength) >= available))
            ? available
            : static_cast<size_t>(in_maxLength);

        // The length is set before the copy, which passes GetLength as the size of the target
        // buffer.
        out_data.SetLength(talvo_number_cast<talvo_uint32>(copied));
        out_data.SetNull(false);
        if (0 != copied)
        {
            talvo_memcpy(out_data.GetBuffer(), out_data.GetLength(), decoded.data() + offset, copied);
        }
        return copied < available;
    }
}
}
