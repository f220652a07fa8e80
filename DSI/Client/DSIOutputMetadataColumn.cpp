/*
 * Extends a result column with its output tag and derived column identifier, and lets its type and
 * column metadata be swapped after construction.
 */
#include "DSI/Client/DSIOutputMetadataColumn.h"

#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIOutputMetadataColumn::DSIOutputMetadataColumn(
    AutoPtr<SqlTypeMetadata> in_metadata,
    AutoPtr<DSIColumnMetadata> in_columnMetadata,
    DSIOutputMetadataColumnTag in_columnTag,
    DSIDerivedMetadataColumnID in_derivedColumnID) :
    DSIColumn(std::move(in_metadata), std::move(in_columnMetadata)),
    m_columnTag(in_columnTag),
    m_derivedColumnID(in_derivedColumnID)
{
}

DSIOutputMetadataColumn::~DSIOutputMetadataColumn()
{
}

// Either argument may be null, which keeps the current part; passing only type metadata leaves the
// column metadata as it was. Both parts must exist beforehand, and since null is never assigned,
// both still exist afterwards.
void DSIOutputMetadataColumn::ReplaceMetadata(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata)
{
    TALVO_ASSERT(!m_metadata.IsNull() && !m_dsiColumnMetadata.IsNull());

    if (!in_metadata.IsNull())
    {
        m_metadata = std::move(in_metadata);
    }
    if (!in_columnMetadata.IsNull())
    {
        m_dsiColumnMetadata = std::move(in_columnMetadata);
    }
}
}
}
