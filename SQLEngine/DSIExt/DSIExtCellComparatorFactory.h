#pragma once
// The data store's own cell comparators; by default none, so the engine compares with its
// built-in comparator for each type.

#include "SQLEngine/TemporaryTable/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtCellComparatorFactory
    {
    public:
        virtual ~DSIExtCellComparatorFactory() {}

        /// A comparator owned by the caller, or null.
        virtual Support::AutoPtr<ICellComparator> MakeNewCellComparator(const Support::SqlTypeMetadata&)
        {
            return Support::AutoPtr<ICellComparator>();
        }
    };
}
}
