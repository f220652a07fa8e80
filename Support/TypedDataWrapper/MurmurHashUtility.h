#pragma once
// MurmurHash3 over raw bytes, for the hashes of typed values.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
class MurmurHashUtility
{
public:
    // MurmurHash3 with the x64 128-bit mixing; the two 64-bit halves are added into one result.
    // A null pointer hashes to the seed.
    static talvo_uint64 Hash(const unsigned char* in_data, unsigned int in_length,
                             unsigned int in_seed);
};
}  // namespace Support
}  // namespace Talvo
