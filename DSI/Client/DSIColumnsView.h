#pragma once
// A re-ordered subset of another column list, through an index mapping.

#include "DSI/Client/IColumns.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Entry i of the mapping is the underlying index of the view's column i; entries may
    /// repeat and come in any order.
    class DSIColumnsView : public IColumns
    {
    public:
        /// Uses in_borrowedColumns when not null, otherwise in_ownedColumns. Throws
        /// InvalidArgumentException (QV_ERR_INVALID_ARG) when both are null, when the mapping
        /// has more than 65534 entries or when an entry is out of range; the owned list is then
        /// deleted.
        DSIColumnsView(
            std::vector<talvo_uint16> in_mapping,
            Support::AutoPtr<IColumns> in_ownedColumns,
            IColumns* in_borrowedColumns);

        /// A view over a borrowed list.
        DSIColumnsView(std::vector<talvo_uint16> in_mapping, IColumns& in_columns);

        /// Deletes the owned list only.
        ~DSIColumnsView() override;

        /// The underlying column at the mapped index; in_columnNum must be below the count.
        IColumn* GetColumn(talvo_uint16 in_columnNum) const override;

        /// The underlying index of view column in_columnNum; InvalidArgumentException when out
        /// of range.
        talvo_uint16 GetMappedIndex(talvo_uint16 in_columnNum) const;

        talvo_uint16 GetColumnCount() const override;

        /// Logs each column of the view once, in view order.
        void LogColumns(Support::ILogger* in_log) const override;

    private:
        void Validate();

        std::vector<talvo_uint16> m_mapping;

        Support::AutoPtr<IColumns> m_ownedColumns;

        /// The list in use: borrowed or owned.
        IColumns* m_columns;
    };
}
}
