#pragma once
// A column of a catalog result, named by its output tag.

#include "DSI/Client/DSIColumn.h"
#include "DSI/Client/DSIDerivedMetadataColumnID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"

namespace Talvo
{
namespace DSI
{
    class DSIOutputMetadataColumn : public DSIColumn
    {
    public:
        /// See DSIColumn; then keeps the tag and the derived id.
        DSIOutputMetadataColumn(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<DSIColumnMetadata> in_columnMetadata,
            DSIOutputMetadataColumnTag in_columnTag,
            DSIDerivedMetadataColumnID in_derivedColumnID);

        ~DSIOutputMetadataColumn() override;

        /// Replaces each part given (a null argument keeps that part) and deletes the replaced
        /// one. The collation of a replacing column metadata is not checked.
        void ReplaceMetadata(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<DSIColumnMetadata> in_columnMetadata);

        /// The tag under which the column's values are read.
        DSIOutputMetadataColumnTag m_columnTag;

        DSIDerivedMetadataColumnID m_derivedColumnID;
    };
}
}
