#pragma once
// The data store's own cell comparators; by default none, so the engine compares with its
// built-in comparator for each type.

#include "SQLEngine/DSIExt/ICellComparatorFactory.h"
#include "SQLEngine/ETree/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtCellComparatorFactory : public ICellComparatorFactory
    {
    public:
        /// None.
        Support::AutoPtr<ICellComparator> MakeNewCellComparator(const Support::SqlTypeMetadata&) override
        {
            return Support::AutoPtr<ICellComparator>();
        }
    };
}
}
