/*
 * Packs staged cells into rows of a row list and unpacks a view of that list into an array of cell
 * values. The writer collects one row at a time in m_values, appends it in AddRow and closes the
 * block once it reaches the block size. The reader remembers which rows its unpacked view covers
 * and maps another view only when a row outside that range is asked for. Both work on row lists
 * and row forms owned elsewhere, which must outlive them.
 */
#include "DSI/TemporaryTable/RowlistIO.h"

#include "DSI/Memory/MemoryErrors.h"

#include <cstring>

namespace Talvo
{
namespace DSI
{
// A null pointer with length -1 stands for NULL, so each cell starts out NULL. The staging buffer
// and its entries are needed only in copy mode.
RowlistWriter::RowlistWriter(RowList& in_rowList, RowForm& in_rowForm, talvo_uint32 in_blockSize, bool in_referenceMode)
    : m_rowForm(in_rowForm),
      m_rowList(in_rowList),
      m_values(rowform_cols(in_rowForm.Get()), val_s{nullptr, -1}),
      m_blockSize(in_blockSize),
      m_referenceMode(in_referenceMode),
      m_rowsAdded(0)
{
    if (!m_referenceMode)
    {
        m_buffer.reserve(128);
        m_entries.assign(m_values.size(), Entry{0, -1});
    }
}

void RowlistWriter::WriteDataToBuffer(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length)
{
    if (nullptr == in_data)
    {
        m_values[in_column] = val_s{nullptr, -1};
        if (!m_referenceMode)
        {
            m_entries[in_column] = Entry{0, -1};
        }
        return;
    }
    if (m_referenceMode)
    {
        m_values[in_column] = val_s{in_data, static_cast<talvo_int64>(in_length)};
        return;
    }
    // An offset is kept and not a pointer, because a later cell may make the buffer grow and move.
    // Writing a column twice leaves the first bytes unused until AddRow.
    const talvo_uint32 offset = static_cast<talvo_uint32>(m_buffer.size());
    const talvo_uint8* const bytes = static_cast<const talvo_uint8*>(in_data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + in_length);
    m_entries[in_column] = Entry{offset, static_cast<talvo_int32>(in_length)};
}

bool RowlistWriter::AddRow()
{
    if (!m_referenceMode)
    {
        // The row's cells are all staged now, so the buffer stays put and pointers into it can be
        // taken. Length 0 is an empty value; only a negative length is NULL.
        for (talvo_size_t c = 0; c < m_entries.size(); ++c)
        {
            m_values[c] = (m_entries[c].m_length < 0) ? val_s{nullptr, -1}
                                                      : val_s{m_buffer.data() + m_entries[c].m_offset, m_entries[c].m_length};
        }
    }
    // The packed size depends on the values, so it is computed first and exactly that much is
    // allocated.
    const talvo_uint64 size = rowform_size(m_rowForm.Get(), m_values.data());
    void* const row = m_rowList.Alloc(size);
    rowform_put(m_rowForm.Get(), m_values.data(), row);
    // Back to NULL, so that a cell skipped in the next row does not repeat this row's value or
    // keep a caller's pointer.
    for (talvo_size_t c = 0; c < m_values.size(); ++c)
    {
        m_values[c] = val_s{nullptr, -1};
        if (!m_referenceMode)
        {
            m_entries[c] = Entry{0, -1};
        }
    }
    m_buffer.clear();
    ++m_rowsAdded;
    if (rowlist_last_view_size(m_rowList.Get()) >= m_blockSize)
    {
        FlushDataBlock();
        return true;
    }
    return false;
}

void RowlistWriter::FlushDataBlock()
{
    rowlist_set_view_size(m_rowList.Get(), m_blockSize);
    m_rowList.Flush();
}

void RowlistWriter::Clear()
{
    m_rowList.Clear();
    for (talvo_size_t c = 0; c < m_values.size(); ++c)
    {
        m_values[c] = val_s{nullptr, -1};
        if (!m_referenceMode)
        {
            m_entries[c] = Entry{0, -1};
        }
    }
    m_buffer.clear();
    m_rowsAdded = 0;
}

RowlistReader::RowlistReader(RowList& in_rowList, RowForm& in_rowForm)
    : m_rowList(in_rowList),
      m_rowForm(in_rowForm),
      m_columnCount(rowform_cols(in_rowForm.Get())),
      m_currentRow(0),
      m_firstRow(-1),
      m_lastRow(-1)
{
}

talvo_uint64 RowlistReader::GetRowCount() const
{
    return rowlist_rowcount(m_rowList.Get());
}

talvo_uint64 RowlistReader::GetNonEmptyBlockCount() const
{
    return rowlist_nonempty_count(m_rowList.Get());
}

// Values are stored row by row: with 3 columns, column 1 of row 2 is at 2 * 3 + 1 = 7, as GetCell
// expects.
void RowlistReader::Unpack()
{
    const talvo_uint64 rows = rowlist_rows(m_rowList.Get());
    m_values.resize(static_cast<talvo_size_t>(rows * m_columnCount));
    for (talvo_uint64 r = 0; r < rows; ++r)
    {
        rowform_map(m_rowForm.Get(), &m_values[static_cast<talvo_size_t>(r * m_columnCount)], rowlist_val(m_rowList.Get(), r));
    }
}

talvo_int64 RowlistReader::MoveToBlock(talvo_uint64 in_block)
{
    if (in_block >= rowlist_count(m_rowList.Get()))
    {
        return -1;
    }
    m_rowList.View(in_block);
    Unpack();
    // The next MoveToRow maps its own view again.
    m_firstRow = -1;
    m_lastRow = -1;
    m_currentRow = 0;
    return static_cast<talvo_int64>(rowlist_rows(m_rowList.Get()));
}

// The window m_firstRow to m_lastRow is inclusive. If it covers rows 100 to 199, row 150 just sets
// the current row to 50 without mapping.
bool RowlistReader::MoveToRow(talvo_uint64 in_row)
{
    if ((m_firstRow < 0) || (static_cast<talvo_uint64>(m_firstRow) > in_row) || (static_cast<talvo_uint64>(m_lastRow) < in_row))
    {
        talvo_int64 last = -1;
        const talvo_int64 first = m_rowList.MovetoRow(in_row, last);
        if (ROWLIST_ROW_IN_OPEN_VIEW == first)
        {
            // Only a closed block can be found among several.
            ThrowInvalidOperation("RowlistReader::MoveToRow", __FILE__, __LINE__);
        }
        if (-1 == first)
        {
            ForgetWindow();
            return false;
        }
        Unpack();
        m_firstRow = first;
        m_lastRow = last;
    }
    m_currentRow = in_row - static_cast<talvo_uint64>(m_firstRow);
    return true;
}

// Leaves m_values alone; the empty window alone makes the next MoveToRow map and unpack again.
void RowlistReader::ForgetWindow()
{
    m_firstRow = -1;
    m_lastRow = -1;
}

void RowlistReader::Clear()
{
    m_rowList.Clear();
    m_values.clear();
    m_currentRow = 0;
    ForgetWindow();
}
}
}
