/*
 * Trims the value, then hashes what is left with the inherited seed, so 'ab' and 'ab  ' give the
 * same hash.
 */
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    namespace
    {
        // The trimmer is created in the constructor's initializer list, so the encoding is checked
        // in this helper, ahead of the creation.
        AutoPtr<RightTrimmer> CreateCheckedTrimmer(EncodingType in_encoding)
        {
            TALVO_ASSERT(in_encoding != ENC_INVALID);
            return RightTrimmer::CreateRightTrimmer(in_encoding);
        }
    }

    DSIBinaryHasherWithRightTrimmer::DSIBinaryHasherWithRightTrimmer(EncodingType in_encoding) :
        m_trimmer(CreateCheckedTrimmer(in_encoding))
    {
    }

    DSIBinaryHasherWithRightTrimmer::~DSIBinaryHasherWithRightTrimmer()
    {
    }

    talvo_uint64 DSIBinaryHasherWithRightTrimmer::Hash(const unsigned char* in_data, unsigned int in_length)
    {
        // NULL data is hashed without going through the trimmer, which keeps it apart from an
        // empty value that has a pointer.
        if (nullptr == in_data)
        {
            return MurmurHashUtility::Hash(in_data, in_length, m_seed);
        }
        talvo_size_t length = in_length;
        const unsigned char* trimmed = m_trimmer->RightTrim(in_data, length);
        // A value of blanks only trims to nothing; hash it as the empty value, not as NULL.
        return MurmurHashUtility::Hash((0 == length) ? in_data : trimmed, static_cast<unsigned int>(length), m_seed);
    }
}
}
