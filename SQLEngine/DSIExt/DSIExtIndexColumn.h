#pragma once
// One column of an index: a table column (not owned) with the order the index keeps it in. Every
// column query goes to the table column.

#include "SQLEngine/DSIExt/AEColumnHolder.h"

namespace Talvo
{
namespace SQLEngine
{
    enum ColumnSortOrder : talvo_int32
    {
        DSIEXT_SORT_ASCENDING = 0,
        DSIEXT_SORT_DESCENDING = 1,
        /// The index does not state an order.
        DSIEXT_SORT_UNKNOWN = 2
    };

    class DSIExtIndexColumn : public AEColumnHolder
    {
    public:
        /// A null column fails an assertion.
        DSIExtIndexColumn(DSI::IColumn* in_column, ColumnSortOrder in_sortOrder)
            : AEColumnHolder(in_column), m_sortOrder(in_sortOrder)
        {
        }

        /// Refers to the same table column.
        DSIExtIndexColumn(const DSIExtIndexColumn& in_other)
            : AEColumnHolder(in_other.GetColumn()), m_sortOrder(in_other.m_sortOrder)
        {
        }

        ColumnSortOrder GetSortOrder() const { return m_sortOrder; }

        /// The table column itself.
        DSI::IColumn* GetColumn() const { return GetHeldColumn(); }

        /// The name.
        Support::talvo_wstring GetBaseName() const override;

        /// The table name.
        Support::talvo_wstring GetBaseTableName() const override;

        /// A null logger fails an assertion.
        void LogColumn(Support::ILogger* in_log) const override;

    private:
        ColumnSortOrder m_sortOrder;
    };
}
}
