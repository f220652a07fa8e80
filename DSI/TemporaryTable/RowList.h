#pragma once
// The tools' row list and row format as objects whose failures are exceptions.

#include "Tools/TalvoRowForm.h"
#include "Tools/TalvoRowList.h"

#include <vector>

namespace Talvo
{
    /// Failures raise std::runtime_error with the failing call's name.
    class RowList
    {
    public:
        /// A null map is an internal abort.
        RowList(filemap_s* in_map, talvo_uint64 in_viewSize);

        ~RowList();

        RowList(const RowList&) = delete;
        RowList& operator=(const RowList&) = delete;

        void* Alloc(talvo_uint64 in_size);

        void Flush();

        void View(talvo_uint64 in_view);

        /// The first row of the view holding in_row, out_last its last; -1 past the end,
        /// ROWLIST_ROW_IN_OPEN_VIEW for a row of an open view behind closed ones.
        talvo_int64 MovetoRow(talvo_uint64 in_row, talvo_int64& out_last);

        void Clear();

        rowlist_s* Get() const { return m_list; }

    private:
        rowlist_s* m_list;
    };

    class RowForm
    {
    public:
        /// Raises std::runtime_error for a bad alignment, std::bad_alloc without memory.
        RowForm(talvo_uint32 in_columns, const std::vector<talvo_uint32>& in_alignments);

        ~RowForm();

        RowForm(const RowForm&) = delete;
        RowForm& operator=(const RowForm&) = delete;

        rowform_s* Get() const { return m_form; }

    private:
        rowform_s* m_form;
    };
}
