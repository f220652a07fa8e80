#pragma once
// What a native query's operator runs and describes, read at each use from the statement it was
// built from, which may change it between uses (columns needed, types refreshed).

#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtNativeResultSet;

    class INativeQuery
    {
    public:
        virtual ~INativeQuery() {}

        /// The data engine's result set that runs the query.
        virtual Support::SharedPtr<DSIExtNativeResultSet> GetNativeResultSet() const = 0;

        /// The types of the PASSING values, one per name.
        virtual talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> GetParamMetadata()
            const = 0;

        virtual const std::vector<Support::talvo_wstring>& GetParamNames() const = 0;

        /// One flag per column, non-zero where the column's data is needed.
        virtual const std::vector<talvo_uint8>& GetDataNeededColumns() const = 0;

        virtual talvo_uint16 GetColumnCount() const = 0;

        virtual DSI::IColumn* GetColumn(talvo_uint16 in_column) const = 0;
    };
}
}
