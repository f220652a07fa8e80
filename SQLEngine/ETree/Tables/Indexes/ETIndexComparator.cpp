/*
 * Chooses the comparator for one index column by passing its type, its collation and the optional
 * provider to the common chooser, marked as index use.
 */
#include "SQLEngine/ETree/Tables/Indexes/ETIndexComparator.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/ETree/Tables/ETCellComparatorChoice.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
Support::AutoPtr<ICellComparator> ETIndexComparator::CreateCellComparator(const Support::SqlTypeMetadata& in_typeMetadata,
                                                                         const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                         DSIExtCustomBehaviorProvider* in_provider)
{
    const Support::SharedPtr<DSI::ICollation>& dsiCollation = in_columnMetadata.m_collation;
    // Checked for every type, so even a column without character data must carry a collation.
    TALVO_ASSERT(!dsiCollation.IsNull());
    return ETChooseCellComparator(in_typeMetadata, dsiCollation, in_provider, ETCellComparatorUse::INDEX_COLUMN);
}
}
}
