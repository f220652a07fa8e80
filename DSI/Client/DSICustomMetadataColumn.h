#pragma once
// A column that a metadata source adds after the standard catalog columns.

#include "DSI/Client/DSIColumn.h"

namespace Talvo
{
namespace DSI
{
    class DSICustomMetadataColumn : public DSIColumn
    {
    public:
        /// See DSIColumn.
        DSICustomMetadataColumn(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<DSIColumnMetadata> in_columnMetadata);

        ~DSICustomMetadataColumn() override;
    };
}
}
