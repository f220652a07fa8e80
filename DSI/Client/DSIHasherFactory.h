#pragma once
// Picks the hasher of a key column by its SQL type.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class IHasher;
}

namespace DSI
{
    class IColumn;

    class DSIHasherFactory
    {
    public:
        /// A new hasher for the column's values, seeded with in_seed, or an empty owner when the
        /// values are not hashed here (user-defined types, floating-point, custom and no type).
        static Support::AutoPtr<Support::IHasher> CreateHasher(const IColumn& in_column, unsigned int in_seed);
    };
}
}
