#pragma once
// How a data store brings its own cell comparators.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ICellComparator;

    class ICellComparatorFactory
    {
    public:
        virtual ~ICellComparatorFactory() = default;

        /// A comparator for the type, owned by the caller, or null for the engine's own.
        virtual Support::AutoPtr<ICellComparator> MakeNewCellComparator(const Support::SqlTypeMetadata& in_type) = 0;
    };
}
}
