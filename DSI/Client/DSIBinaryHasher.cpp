/*
 * Hashes bytes with MurmurHashUtility under the seed last stored, so hashes that are to be
 * compared must be made with the same seed.
 */
#include "DSI/Client/DSIBinaryHasher.h"

#include "Support/TypedDataWrapper/MurmurHashUtility.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    DSIBinaryHasher::~DSIBinaryHasher()
    {
    }

    talvo_uint64 DSIBinaryHasher::Hash(const unsigned char* in_data, unsigned int in_length)
    {
        return MurmurHashUtility::Hash(in_data, in_length, m_seed);
    }

    void DSIBinaryHasher::Seed(unsigned int in_seed)
    {
        m_seed = in_seed;
    }
}
}
