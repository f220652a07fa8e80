#pragma once
// The indexes of a table, by position.

#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class IIndexMetadata;

    class IIndexMetadataList
    {
    public:
        virtual ~IIndexMetadataList() = default;

        virtual size_t GetIndexCount() const = 0;

        /// A position at or past the count is refused.
        virtual IIndexMetadata* GetIndexMetadata(size_t in_position) const = 0;
    };
}
}
