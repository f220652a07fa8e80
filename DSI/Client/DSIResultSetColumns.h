#pragma once
// An ordered list of columns, owning them or not, with lookup by index and by name.

#include "DSI/Client/IColumns.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
    class DSIResultSetColumns : public IColumns
    {
    public:
        /// An empty list; in_ownsColumns decides whether it deletes its columns.
        explicit DSIResultSetColumns(bool in_ownsColumns = true);

        /// An owning list deletes its remaining columns.
        ~DSIResultSetColumns() override;

        /// Throws BadColumnException "InvalidColumnNum" for an index at or past the end.
        IColumn* GetColumn(talvo_uint16 in_columnNum) const override;

        talvo_uint16 GetColumnCount() const override;

        void LogColumns(Support::ILogger* in_log) const override;

        /// The first column named in_name (exact, case-sensitive), converted from the
        /// application's encoding; BadColumnException "InvalidColumnName" when none is.
        virtual IColumn* GetColumn(const std::string& in_name) const;

        virtual IColumn* GetColumn(const Support::talvo_wstring& in_name) const;

        /// The 0-based index of the first column named in_name.
        virtual talvo_uint16 GetColumnIndex(const std::string& in_name) const;

        virtual talvo_uint16 GetColumnIndex(const Support::talvo_wstring& in_name) const;

        /// Appends a column (not null). An owning list takes it over.
        void AddColumn(IColumn* in_newColumn);

        /// Appends a column and takes it over; only for an owning list.
        void AddColumn(Support::AutoPtr<IColumn> in_newColumn);

        /// Inserts before in_position; a position at or past the end appends.
        void InsertColumn(IColumn* in_newColumn, talvo_uint16 in_position);

        /// Takes the column out of the list and hands it to the caller, even from an owning list.
        IColumn* RemoveColumn(talvo_uint16 in_columnNum);

        /// Empties the list; an owning list deletes the columns.
        void RemoveAllColumns();

    private:
        /// Runs in_insert; when it fails, an owning list deletes in_newColumn, which it was
        /// given to own.
        template <typename Insert>
        void InsertOrRelease(IColumn* in_newColumn, Insert in_insert);

        std::vector<IColumn*> m_columns;

        const bool m_ownsColumns;
    };
}
}
