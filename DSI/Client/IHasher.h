#pragma once
// Seeded 64-bit hashing of a value's bytes.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// Created unseeded (seed 0), seeded once by its creator, then used for any number of
    /// values. Some hashers keep working buffers, so one object serves one thread at a time.
    class IHasher
    {
    public:
        virtual ~IHasher() {}

        /// The hash of in_length bytes at in_data under the current seed.
        virtual talvo_uint64 Hash(const unsigned char* in_data, unsigned int in_length) = 0;

        /// Sets the seed of later hashes.
        virtual void Seed(unsigned int in_seed) = 0;

    protected:
        IHasher() {}

    private:
        IHasher(const IHasher&) = delete;
        IHasher& operator=(const IHasher&) = delete;
    };
}
}
