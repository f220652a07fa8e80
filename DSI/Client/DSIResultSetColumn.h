#pragma once
// The column of an ordinary result set.

#include "DSI/Client/DSIColumn.h"

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumn : public DSIColumn
    {
    public:
        /// See DSIColumn.
        DSIResultSetColumn(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<DSIColumnMetadata> in_columnMetadata);

        ~DSIResultSetColumn() override;
    };
}
}
