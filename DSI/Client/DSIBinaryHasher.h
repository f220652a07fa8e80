#pragma once
// Hashes a value's bytes as they are.

#include "DSI/Client/IHasher.h"

namespace Talvo
{
namespace DSI
{
    /// MurmurHash3 of the bytes under the seed; the base of every typed hasher.
    class DSIBinaryHasher : public Support::IHasher
    {
    public:
        DSIBinaryHasher() : m_seed(0) {}

        ~DSIBinaryHasher() override;

        talvo_uint64 Hash(const unsigned char* in_data, unsigned int in_length) override;

        void Seed(unsigned int in_seed) override;

    protected:
        unsigned int m_seed;
    };
}
}
