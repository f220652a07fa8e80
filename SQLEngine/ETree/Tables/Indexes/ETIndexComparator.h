#pragma once
// The cell comparator of one index column.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class DSIColumnMetadata;
}
namespace Support
{
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;

    class ETIndexComparator
    {
    public:
        /// The provider's comparator for the type when it has one (in_provider may be null), else
        /// the built-in one; character columns compare through a trimming comparator made from
        /// the column's collation, which must be set.
        static Support::AutoPtr<ICellComparator> CreateCellComparator(const Support::SqlTypeMetadata& in_typeMetadata,
                                                                      const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                      DSIExtCustomBehaviorProvider* in_provider);
    };
}
}
