#pragma once
// Catalog filter for an empty catalog or schema argument.

#include "DSI/Client/StringMetadataFilter.h"

namespace Talvo
{
namespace DSI
{
    /// Passes the rows that have no catalog or schema: NULL or empty values.
    class IsNullOrEmptyMetadataFilter : public StringMetadataFilter
    {
    public:
        IsNullOrEmptyMetadataFilter(IConnection* in_connection, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;
    };
}
}
