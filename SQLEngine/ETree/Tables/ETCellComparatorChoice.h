#pragma once
// Which cell comparator orders the cells of a column of a given type.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace DSI
{
    class ICollation;
}
namespace Support
{
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;

    /// Whether the comparator serves a key set or an index column; they differ only for
    /// character types.
    enum class ETCellComparatorUse
    {
        KEY_SET,
        INDEX_COLUMN
    };

    /// The provider's comparator for the type when it offers one (in_provider may be null), else
    /// the built-in one. Character types compare through a collator that in_collation (not null)
    /// makes for the type's encoding. A type without an order raises SE_ERR_INVALID_SQL_TYPE.
    Support::AutoPtr<ICellComparator> ETChooseCellComparator(const Support::SqlTypeMetadata& in_metadata,
                                                             const Support::SharedPtr<DSI::ICollation>& in_collation,
                                                             DSIExtCustomBehaviorProvider* in_provider,
                                                             ETCellComparatorUse in_use);
}
}
