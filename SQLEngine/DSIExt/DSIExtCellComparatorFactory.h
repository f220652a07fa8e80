#pragma once
// The data store's own cell comparators; by default none, so the engine compares with its
// built-in comparator for each type.

#include "SQLEngine/DSIExt/ICellComparatorFactory.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtCellComparatorFactory : public ICellComparatorFactory
    {
    public:
        /// A comparator owned by the caller, or null.
        Support::AutoPtr<ICellComparator> MakeNewCellComparator(const Support::SqlTypeMetadata&) override
        {
            return Support::AutoPtr<ICellComparator>();
        }
    };
}
}
