/*
 * Appends rows to an open view at the end of the file and reads any one view at a time.
 * rowlist_alloc places rows in the open view's mapping and collects their offsets in memory;
 * rowlist_flush writes those offsets behind the rows, records the view as closed and starts the
 * next one after it. For reading, rowlist_view or rowlist_move_to_row first selects a view, which
 * rowlist_rows and rowlist_val then use. Views close only through rowlist_flush, so the caller
 * decides when that happens.
 */
#include "Tools/TalvoRowList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace Talvo
{
namespace
{
    constexpr talvo_uint64 MAX_VIEW_BYTES = 0xFFFFFFFFULL;

    talvo_uint64 Align8(talvo_uint64 in_position)
    {
        return (in_position + 7) & ~static_cast<talvo_uint64>(7);
    }

    /// A closed view: its rows' bytes from m_offset, then m_rows offsets of 4 bytes.
    struct ClosedView
    {
        talvo_uint64 m_offset;
        // Rounded up to 8, and so also the place where the view's row offsets start.
        talvo_uint64 m_dataBytes;
        talvo_uint32 m_rows;
        /// Rows of this view and every one before it.
        talvo_uint64 m_cumulativeRows;
    };
}

struct rowlist_s
{
    filemap_s* map;
    talvo_uint64 viewSize;
    std::vector<ClosedView> closed;

    // The open view: rows go into its mapping, their offsets stay here until the flush.
    talvo_uint64 openOffset = 0;
    // End of the last row, not yet rounded; the next row or the flush adds the padding.
    talvo_uint64 openBytes = 0;
    std::vector<talvo_uint32> openRows;
    filemap_view openMap = filemap_view{nullptr, 0, nullptr};

    // The view mapped for reading; the open view is read through openMap and openRows.
    bool readsOpen = false;
    filemap_view readMap = filemap_view{nullptr, 0, nullptr};
    const unsigned char* readBase = nullptr;
    const talvo_uint32* readOffsets = nullptr;
    talvo_uint64 readRows = 0;

    talvo_uint64 ClosedRows() const { return closed.empty() ? 0 : closed.back().m_cumulativeRows; }

    // Drops only the reading side. The open view's mapping stays, because rows are still being
    // added to it.
    void ForgetRead()
    {
        readsOpen = false;
        filemap_unmap(&readMap);
        readBase = nullptr;
        readOffsets = nullptr;
        readRows = 0;
    }

    /// Makes the open view's mapping hold at least in_bytes.
    int FitOpen(talvo_uint64 in_bytes)
    {
        // The mapping starts on a page boundary at or before openOffset, so the bytes ahead of
        // data do not count as room.
        const talvo_uint64 usable = (nullptr == openMap.base)
            ? 0
            : openMap.length - static_cast<talvo_uint64>(openMap.data - static_cast<unsigned char*>(openMap.base));
        if (in_bytes <= usable)
        {
            return 0;
        }
        // Doubling from 64 KiB: the file grows only as far as the rows go.
        const talvo_uint64 capacity = std::max(in_bytes, std::max<talvo_uint64>(2 * usable, 65536));
        filemap_view grown;
        // The larger mapping is made before the old one goes, so a failure leaves the open view
        // usable. Both share the same file pages, so rows already written show up in the new one
        // without a copy.
        const int failed = filemap_map(map, openOffset, capacity, &grown);
        if (0 != failed)
        {
            return failed;
        }
        filemap_unmap(&openMap);
        openMap = grown;
        return 0;
    }
};

rowlist_s* rowlist_create(filemap_s* in_map, talvo_uint64 in_viewSize)
{
    if ((nullptr == in_map) || (0 == in_viewSize))
    {
        errno = EINVAL;
        return nullptr;
    }
    rowlist_s* const list = new (std::nothrow) rowlist_s;
    if (nullptr == list)
    {
        errno = ENOMEM;
        return nullptr;
    }
    list->map = in_map;
    list->viewSize = in_viewSize;
    return list;
}

void rowlist_destroy(rowlist_s* in_list)
{
    if (nullptr != in_list)
    {
        in_list->ForgetRead();
        // The file map itself is left alone, as it belongs to the caller.
        filemap_unmap(&in_list->openMap);
        delete in_list;
    }
}

void* rowlist_alloc(rowlist_s* io_list, talvo_uint64 in_size)
{
    // With 13 bytes used, a row of 10 bytes starts at 16 and ends at 26.
    const talvo_uint64 start = Align8(io_list->openBytes);
    const talvo_uint64 end = start + in_size;
    // The offsets written at the flush must fit the view's 32-bit offsets too.
    if ((end < start) || (end + 4 * (io_list->openRows.size() + 1) > MAX_VIEW_BYTES))
    {
        errno = EFBIG;
        return nullptr;
    }
    const int failed = io_list->FitOpen(end);
    if (0 != failed)
    {
        errno = failed;
        return nullptr;
    }
    try
    {
        // Recorded before openBytes moves, so running out of memory here adds no row.
        io_list->openRows.push_back(static_cast<talvo_uint32>(start));
    }
    catch (const std::bad_alloc&)
    {
        errno = ENOMEM;
        return nullptr;
    }
    io_list->openBytes = end;
    // Valid only until a later rowlist_alloc has to enlarge the mapping, or the view is flushed or
    // cleared; the row must be filled in before that.
    return io_list->openMap.data + start;
}

talvo_uint64 rowlist_last_view_size(const rowlist_s* in_list)
{
    // Leaves out the padding of up to 7 bytes that a flush puts between the rows and their
    // offsets.
    return in_list->openBytes + 4 * static_cast<talvo_uint64>(in_list->openRows.size());
}

void rowlist_set_view_size(rowlist_s* io_list, talvo_uint64 in_viewSize)
{
    io_list->viewSize = (0 == in_viewSize) ? io_list->viewSize : in_viewSize;
}

int rowlist_flush(rowlist_s* io_list)
{
    const talvo_uint64 dataBytes = Align8(io_list->openBytes);
    const talvo_uint64 rows = io_list->openRows.size();
    const talvo_uint64 end = dataBytes + 4 * rows;
    // Room for the offsets is made before anything else changes, so on failure the view stays open
    // with its rows.
    int failed = io_list->FitOpen(std::max<talvo_uint64>(end, 1));
    if (0 != failed)
    {
        return failed;
    }
    try
    {
        // The running total lets a row number be searched for: views of 3, 0 and 2 rows get totals
        // of 3, 3 and 5.
        io_list->closed.push_back(ClosedView{io_list->openOffset, dataBytes, static_cast<talvo_uint32>(rows),
                                             io_list->ClosedRows() + rows});
    }
    catch (const std::bad_alloc&)
    {
        return ENOMEM;
    }
    if (0 != rows)
    {
        std::memcpy(io_list->openMap.data + dataBytes, io_list->openRows.data(), 4 * rows);
    }
    // A reader of the open view depends on the mapping and offsets dropped below. A closed view
    // being read has its own mapping and stays selected.
    if (io_list->readsOpen)
    {
        io_list->ForgetRead();
    }
    filemap_unmap(&io_list->openMap);
    // Starting each view at a multiple of 8 keeps its rows aligned. With 32 bytes of rows and 3
    // offsets, end is 44 and the next view starts 48 bytes on.
    io_list->openOffset = Align8(io_list->openOffset + end);
    io_list->openBytes = 0;
    io_list->openRows.clear();
    return 0;
}

int rowlist_view(rowlist_s* io_list, talvo_uint64 in_view)
{
    if (in_view >= rowlist_count(io_list))
    {
        return EINVAL;
    }
    io_list->ForgetRead();
    // The index after the closed views means the open one. It needs no mapping of its own, and
    // rows added later are visible at once.
    if (in_view == io_list->closed.size())
    {
        io_list->readsOpen = true;
        return 0;
    }
    const ClosedView& view = io_list->closed[static_cast<talvo_size_t>(in_view)];
    const int failed = filemap_map(io_list->map, view.m_offset, view.m_dataBytes + 4 * static_cast<talvo_uint64>(view.m_rows),
                                   &io_list->readMap);
    if (0 != failed)
    {
        return failed;
    }
    io_list->readBase = io_list->readMap.data;
    // The view's start and m_dataBytes are both multiples of 8, so the offsets are aligned for
    // 4-byte reads.
    io_list->readOffsets = reinterpret_cast<const talvo_uint32*>(io_list->readMap.data + view.m_dataBytes);
    io_list->readRows = view.m_rows;
    return 0;
}

talvo_int64 rowlist_move_to_row(rowlist_s* io_list, talvo_uint64 in_row, talvo_int64* out_last)
{
    const talvo_uint64 closedRows = io_list->ClosedRows();
    if (in_row >= closedRows)
    {
        if (in_row >= closedRows + io_list->openRows.size())
        {
            return -1;
        }
        if (!io_list->closed.empty())
        {
            // Returned before rowlist_view is called, so the view selected earlier stays selected.
            return ROWLIST_ROW_IN_OPEN_VIEW;
        }
        if (0 != rowlist_view(io_list, 0))
        {
            return -2;
        }
        *out_last = static_cast<talvo_int64>(io_list->openRows.size()) - 1;
        return 0;
    }
    // The first view whose cumulative count passes the row.
    const auto view = std::upper_bound(io_list->closed.begin(), io_list->closed.end(), in_row,
                                       [](talvo_uint64 in_value, const ClosedView& in_view) {
                                           // With totals of 3, 3 and 5, row 3 finds the third view
                                           // and passes over the empty second one. Its first row
                                           // is then 5 - 2 = 3 and its last 4.
                                           return in_value < in_view.m_cumulativeRows;
                                       });
    if (0 != rowlist_view(io_list, static_cast<talvo_uint64>(view - io_list->closed.begin())))
    {
        return -2;
    }
    const talvo_uint64 first = view->m_cumulativeRows - view->m_rows;
    *out_last = static_cast<talvo_int64>(view->m_cumulativeRows) - 1;
    return static_cast<talvo_int64>(first);
}

int rowlist_clear(rowlist_s* io_list)
{
    io_list->ForgetRead();
    filemap_unmap(&io_list->openMap);
    io_list->closed.clear();
    // Writing starts again at the front of the file, over the bytes of the old views.
    io_list->openOffset = 0;
    io_list->openBytes = 0;
    io_list->openRows.clear();
    return 0;
}

talvo_uint64 rowlist_count(const rowlist_s* in_list)
{
    return in_list->closed.size() + 1;
}

talvo_uint64 rowlist_rows(const rowlist_s* in_list)
{
    // Counts 0 when no view is selected, which includes the time after a failed rowlist_view.
    return in_list->readsOpen ? in_list->openRows.size() : in_list->readRows;
}

talvo_uint64 rowlist_rowcount(const rowlist_s* in_list)
{
    return in_list->ClosedRows() + in_list->openRows.size();
}

talvo_uint64 rowlist_nonempty_count(const rowlist_s* in_list)
{
    talvo_uint64 count = in_list->openRows.empty() ? 0 : 1;
    for (const ClosedView& view : in_list->closed)
    {
        count += (0 != view.m_rows) ? 1 : 0;
    }
    return count;
}

const void* rowlist_val(const rowlist_s* in_list, talvo_uint64 in_row)
{
    // in_row counts from the selected view's first row and is not checked. After
    // rowlist_move_to_row, subtract the first row it returned.
    if (in_list->readsOpen)
    {
        return in_list->openMap.data + in_list->openRows[static_cast<talvo_size_t>(in_row)];
    }
    return in_list->readBase + in_list->readOffsets[in_row];
}
}
