#include "DSI/Client/IntegerTypeHasher.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    template <unsigned long N>
    talvo_uint64 IntegerTypeHasher<N>::Hash(const unsigned char* in_buffer, unsigned int in_length)
    {
        TALVO_ASSERT(!in_buffer || (in_length == LENGTH));
        return MurmurHashUtility::Hash(in_buffer, LENGTH, m_seed);
    }

    template class IntegerTypeHasher<1ul>;
    template class IntegerTypeHasher<2ul>;
    template class IntegerTypeHasher<4ul>;
    template class IntegerTypeHasher<8ul>;
}
}
