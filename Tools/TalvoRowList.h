#pragma once
// Rows appended into consecutive views (blocks) of a mapped file, read back view by view.

#include "Tools/TalvoFileMap.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
    struct rowlist_s;

    /// rowlist_move_to_row: the row lies in the open last view of a list of several, which only
    /// a flush makes findable.
    constexpr talvo_int64 ROWLIST_ROW_IN_OPEN_VIEW = -3;

    /// A list over in_map (which must outlive it) whose views close once they hold
    /// in_viewSize bytes; null with errno on failure (EINVAL for a view size of 0).
    rowlist_s* rowlist_create(filemap_s* in_map, talvo_uint64 in_viewSize);

    void rowlist_destroy(rowlist_s* in_list);

    /// Room for a row of in_size bytes, 8-aligned, at the end of the open view; null with errno
    /// when the file cannot grow (the map's growth hook or a full disk) or the view would pass
    /// 4 GiB.
    void* rowlist_alloc(rowlist_s* io_list, talvo_uint64 in_size);

    /// Bytes used in the open view: its rows and 4 bytes of row offset per row.
    talvo_uint64 rowlist_last_view_size(const rowlist_s* in_list);

    void rowlist_set_view_size(rowlist_s* io_list, talvo_uint64 in_viewSize);

    /// Closes the open view (writing its row offsets) and opens the next; 0 or errno.
    int rowlist_flush(rowlist_s* io_list);

    /// Maps view in_view (below rowlist_count) for rowlist_rows and rowlist_val; 0 or errno.
    int rowlist_view(rowlist_s* io_list, talvo_uint64 in_view);

    /// Maps the view holding in_row and gives its first row, setting out_last to its last; -1
    /// past the end, -2 when mapping fails, ROWLIST_ROW_IN_OPEN_VIEW for a row of the open view
    /// when closed views precede it.
    talvo_int64 rowlist_move_to_row(rowlist_s* io_list, talvo_uint64 in_row, talvo_int64* out_last);

    /// Removes every row; the file keeps its size for the rows to come.
    int rowlist_clear(rowlist_s* io_list);

    /// Views, the open one included.
    talvo_uint64 rowlist_count(const rowlist_s* in_list);

    /// Rows of the mapped view.
    talvo_uint64 rowlist_rows(const rowlist_s* in_list);

    talvo_uint64 rowlist_rowcount(const rowlist_s* in_list);

    talvo_uint64 rowlist_nonempty_count(const rowlist_s* in_list);

    /// Row in_row of the mapped view.
    const void* rowlist_val(const rowlist_s* in_list, talvo_uint64 in_row);
}
