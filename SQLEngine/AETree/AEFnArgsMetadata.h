#pragma once
// Appending expected argument types to a scalar function's list, for the metadata families.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// Appends in_type; it stays owned until the vector holds it, so a vector that cannot grow
    /// loses nothing.
    inline void AppendArgMetadata(std::vector<Support::SqlTypeMetadata*>& io_argsMetadata,
                                  Support::AutoPtr<Support::SqlTypeMetadata> in_type)
    {
        io_argsMetadata.push_back(nullptr);
        io_argsMetadata.back() = in_type.Detach();
    }
}
}
