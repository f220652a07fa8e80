/*
 * Orders two values by cutting the trailing blanks off each, comparing the length they then share,
 * and letting the shorter one sort first if that part is equal. CompareUnits does the middle step,
 * reading little-endian units from their high byte down.
 */
#include "DSI/Client/DSIBinaryCollator.h"

#include "DSI/Client/DSIBinarySortKeyGetter.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // The first in_length bytes of both strings, in code units of in_unit little-endian bytes
    // (or byte-wise when in_unit is 0): <0, 0 or >0.
    int CompareUnits(const unsigned char* in_string1, const unsigned char* in_string2, size_t in_length,
                     unsigned int in_unit)
    {
        if ((0 == in_length) || (0 == in_unit))
        {
            // The result of memcmp may be any negative or positive number, so callers may rely on
            // the sign alone.
            return (0 == in_length) ? 0 : std::memcmp(in_string1, in_string2, in_length);
        }
        for (size_t start = 0; start < in_length; start += in_unit)
        {
            // The most significant byte of a unit comes last; a cut last unit compares its bytes.
            const size_t end = std::min(start + in_unit, in_length);
            // In UTF-16LE U+0100 is 00 01 and 'a' is 61 00. Starting at the high byte compares 01
            // with 00 and puts 'a' first; a plain memcmp would compare 00 with 61 and reverse
            // them.
            for (size_t i = end; i > start; --i)
            {
                if (in_string1[i - 1] != in_string2[i - 1])
                {
                    return (in_string1[i - 1] < in_string2[i - 1]) ? -1 : 1;
                }
            }
        }
        return 0;
    }

}

    DSIBinaryCollator::DSIBinaryCollator(EncodingType in_encoding) :
        m_encoding(in_encoding),
        m_littleEndianUnit(LittleEndianCodeUnit(in_encoding)),
        m_trimmer1(RightTrimmer::CreateRightTrimmer(in_encoding)),
        m_trimmer2(RightTrimmer::CreateRightTrimmer(in_encoding))
    {
    }

    DSIBinaryCollator::~DSIBinaryCollator()
    {
    }

    talvo_int32 DSIBinaryCollator::Compare(
        const unsigned char* in_string1,
        unsigned int in_length1,
        const unsigned char* in_string2,
        unsigned int in_length2)
    {
        TALVO_ASSERT(in_string1);
        TALVO_ASSERT(in_string2);

        talvo_size_t length1 = in_length1;
        talvo_size_t length2 = in_length2;
        // RightTrim lowers length1 to the trimmed length, so every later step must use length1 and
        // not in_length1.
        const unsigned char* trimmed1 = m_trimmer1->RightTrim(in_string1, length1);
        const unsigned char* trimmed2 = m_trimmer2->RightTrim(in_string2, length2);

        const int result = CompareUnits(trimmed1, trimmed2, std::min(length1, length2), m_littleEndianUnit);
        if ((0 != result) || (length1 == length2))
        {
            return result;
        }
        return (length2 < length1) ? 1 : -1;
    }
}
}
