#pragma once
// Hashers of fixed-width integer values.

#include "DSI/Client/DSIBinaryHasher.h"

namespace Talvo
{
namespace DSI
{
    /// Hashes exactly N bytes; a null value hashes to the seed. Instantiated for 1, 2, 4 and 8.
    template <unsigned long N>
    class IntegerTypeHasher : public DSIBinaryHasher
    {
    public:
        static const unsigned int LENGTH = static_cast<unsigned int>(N);

        /// in_buffer must be null or hold exactly N bytes (assertion).
        talvo_uint64 Hash(const unsigned char* in_buffer, unsigned int in_length) override;
    };

    extern template class IntegerTypeHasher<1ul>;
    extern template class IntegerTypeHasher<2ul>;
    extern template class IntegerTypeHasher<4ul>;
    extern template class IntegerTypeHasher<8ul>;
}
}
