#pragma once
// The hashers the engine's row hasher uses: those of the data-store layer.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace Support
{
    class IHasher;
}

namespace SQLEngine
{
    class DSIExtHasherFactory
    {
    public:
        virtual ~DSIExtHasherFactory() {}

        /// A hasher for the column's type seeded with in_seed; empty when there is none.
        virtual Support::AutoPtr<Support::IHasher> CreateHasher(const DSI::IColumn& in_column, talvo_uint32 in_seed);
    };
}
}
