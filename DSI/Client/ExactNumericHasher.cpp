#include "DSI/Client/ExactNumericHasher.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    talvo_uint64 ExactNumericHasher::Hash(const unsigned char* in_buffer, unsigned int in_length)
    {
        TALVO_ASSERT(!in_buffer || (in_length == sizeof(TDWExactNumericType)));
        if (nullptr == in_buffer)
        {
            return m_seed;
        }
        return reinterpret_cast<const TDWExactNumericType*>(in_buffer)->Hash(m_seed);
    }
}
}
