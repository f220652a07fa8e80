#pragma once
// Makes the converters that move whole fetched columns into bound application buffers.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class ISqlToCBulkConverter;
    class IWarningListener;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}

namespace DSI
{
    /// A connection hands out one; the cursor asks it once per bound column.
    class ISqlToCBulkConverterFactory
    {
    public:
        virtual ~ISqlToCBulkConverterFactory() {}

        /// A new converter from the column's SQL type to the bound C type, owned by the caller;
        /// empty when the pair has no bulk conversion.
        virtual Support::AutoPtr<Support::ISqlToCBulkConverter> Create(
            const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata,
            Support::IWarningListener& in_warningListener) const = 0;
    };
}
}
