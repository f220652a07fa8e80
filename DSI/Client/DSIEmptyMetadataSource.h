#pragma once
// A catalog row source without rows.

#include "DSI/Client/DSIMetadataSource.h"

namespace Talvo
{
namespace DSI
{
    /// Stands in when the data store has no rows of a catalog kind, so the result still has
    /// every column of the kind.
    class DSIEmptyMetadataSource : public DSIMetadataSource
    {
    public:
        explicit DSIEmptyMetadataSource(const std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions);

        ~DSIEmptyMetadataSource() override;

        void CloseCursor() override;

        /// NULL for every tag.
        bool GetMetadata(
            DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// False in every direction.
        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;
    };
}
}
