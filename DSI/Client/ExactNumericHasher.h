#pragma once
// Hasher of NUMERIC and DECIMAL values.

#include "DSI/Client/DSIBinaryHasher.h"

namespace Talvo
{
namespace DSI
{
    /// Hashes the number's canonical decimal text, so equal numbers of different scale hash
    /// alike; a null value hashes to the seed.
    class ExactNumericHasher : public DSIBinaryHasher
    {
    public:
        /// in_buffer must be null or hold one TDWExactNumericType (assertion).
        talvo_uint64 Hash(const unsigned char* in_buffer, unsigned int in_length) override;
    };
}
}
