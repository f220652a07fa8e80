#include "DSI/Client/DSIBinaryCollator.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    DSIBinaryCollator::DSIBinaryCollator(EncodingType in_encoding) :
        m_encoding(in_encoding),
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
        const unsigned char* trimmed1 = m_trimmer1->RightTrim(in_string1, length1);
        const unsigned char* trimmed2 = m_trimmer2->RightTrim(in_string2, length2);

        if (length1 == length2)
        {
            return (0 == length1) ? 0 : std::memcmp(trimmed1, trimmed2, length1);
        }
        if (length2 < length1)
        {
            const int result = (0 == length2) ? 0 : std::memcmp(trimmed1, trimmed2, length2);
            return (0 != result) ? result : 1;
        }
        const int result = (0 == length1) ? 0 : std::memcmp(trimmed1, trimmed2, length1);
        return (0 != result) ? result : -1;
    }
}
}
