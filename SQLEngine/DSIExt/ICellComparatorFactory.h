#pragma once
// Where the engine asks a data store for its own cell comparators.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ICellComparatorFactory
    {
    public:
        virtual ~ICellComparatorFactory() {}

        /// A comparator for the type owned by the caller, or null for the engine's own.
        virtual Support::AutoPtr<ICellComparator> MakeNewCellComparator(const Support::SqlTypeMetadata& in_metadata) = 0;
    };
}
}
