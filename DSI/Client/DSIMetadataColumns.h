#pragma once
// The columns of a catalog result: the standard columns, then any custom ones.

#include "DSI/Client/IColumns.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIOutputMetadataColumn;

    /// Owns nothing: both vectors belong to the caller and must outlive the list; their sizes
    /// are read afresh on every call.
    class DSIMetadataColumns : public IColumns
    {
    public:
        DSIMetadataColumns(
            const std::vector<DSIOutputMetadataColumn*>& in_outputColumns,
            const std::vector<DSICustomMetadataColumn*>& in_customColumns);

        ~DSIMetadataColumns() override;

        /// Output columns first, then custom ones; BadColumnException "InvalidColumnNum" past
        /// the end.
        IColumn* GetColumn(talvo_uint16 in_columnNum) const override;

        talvo_uint16 GetColumnCount() const override;

        void LogColumns(Support::ILogger* in_log) const override;

    private:
        const std::vector<DSIOutputMetadataColumn*>& m_outputColumns;

        const std::vector<DSICustomMetadataColumn*>& m_customColumns;
    };
}
}
