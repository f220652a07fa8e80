#pragma once
// The table types a catalog lists when asked for table types only.

#include "DSI/Client/DSIMetadataSource.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Three rows, "TABLE", "SYSTEM TABLE" and "VIEW", under DSI_TABLE_TYPE_COLUMN_TAG; forward
    /// only.
    class DSITableTypeOnlyMetadataSource : public DSIMetadataSource
    {
    public:
        explicit DSITableTypeOnlyMetadataSource(
            const std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions);

        ~DSITableTypeOnlyMetadataSource() override;

        /// Goes back before the first row.
        void CloseCursor() override;

        /// The current table type for DSI_TABLE_TYPE_COLUMN_TAG; any other tag throws
        /// BadColumnException "InvalidColumnNum" with the tag.
        bool GetMetadata(
            DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT (the offset is not used); any other direction throws DSIException
        /// "ResultSetTraverseDirNotSupported" with the direction.
        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        bool m_hasStarted;

        std::vector<Support::talvo_wstring> m_tableTypes;

        /// Position of the current row in m_tableTypes; meaningful once m_hasStarted is set.
        talvo_size_t m_currentType;
    };
}
}
