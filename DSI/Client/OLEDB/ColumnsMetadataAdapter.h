#pragma once
// A result's column list with some columns replaced by others at the same positions.

#include "DSI/Client/IColumns.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;

    /// Answers for the wrapped list except at the positions given a replacement column; the
    /// count never changes.
    class ColumnsMetadataAdapter : public IColumns
    {
    public:
        /// in_baseColumns is not owned and must outlive the adapter.
        explicit ColumnsMetadataAdapter(IColumns* in_baseColumns);

        ~ColumnsMetadataAdapter() override;

        /// The replacement at in_columnNum, else the wrapped list's column (whose errors for a
        /// bad index pass on).
        IColumn* GetColumn(talvo_uint16 in_columnNum) const override;

        talvo_uint16 GetColumnCount() const override;

        /// Logs the replacement columns only, in position order.
        void LogColumns(Support::ILogger* in_log) const override;

        /// Takes in_column as the column at in_columnNum, deleting one registered there before.
        virtual void AddMappedColumn(talvo_uint16 in_columnNum, Support::AutoPtr<IColumn> in_column);

    private:
        IColumns* m_baseColumns;
        Support::AutoValueMap<talvo_uint16, IColumn> m_mappedColumns;
    };
}
}
