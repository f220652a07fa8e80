/*
 * Stores rows of variable-length cells as two arrays: a row-by-row list of cells, each an offset
 * and a length, and one heap with their bytes. Offsets rather than pointers let the heap move as
 * it grows and let Save and Load copy both arrays whole. Put writes single cells, and AppendCells
 * copies the start of another store's row, in bulk where no target column needs alignment. Cells
 * are added strictly in order, so the number of cells alone tells where the next one goes.
 */
#include "Tools/TalvoRowStore.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Talvo
{
namespace
{
    // Cells keep offset and length as signed 32-bit values, so no heap position may pass this.
    constexpr talvo_uint64 HEAP_LIMIT = std::numeric_limits<talvo_int32>::max();

    void PutUint32(unsigned char*& io_out, talvo_uint32 in_value)
    {
        std::memcpy(io_out, &in_value, sizeof(in_value));
        io_out += sizeof(in_value);
    }

    // Reads a 32-bit value when 4 bytes remain; false otherwise.
    bool TakeUint32(const unsigned char*& io_in, talvo_uint64& io_remaining, talvo_uint32& out_value)
    {
        if (io_remaining < sizeof(out_value))
        {
            return false;
        }
        std::memcpy(&out_value, io_in, sizeof(out_value));
        io_in += sizeof(out_value);
        io_remaining -= sizeof(out_value);
        return true;
    }
}

RowStore::RowStore(talvo_uint32 in_columns, const talvo_uint32* in_alignments)
{
    if (0 == in_columns)
    {
        throw std::invalid_argument("a row store has at least one column");
    }
    m_alignments.assign(in_columns, 1);
    m_isPacked = true;
    if (nullptr != in_alignments)
    {
        for (talvo_uint32 i = 0; i < in_columns; ++i)
        {
            const talvo_uint32 alignment = in_alignments[i];
            if ((0 == alignment) || (0 != (alignment & (alignment - 1))))
            {
                throw std::invalid_argument("a column alignment is a power of two");
            }
            m_alignments[i] = alignment;
            // Stays true only while each column has alignment 1; AppendCells then skips its check
            // per column.
            m_isPacked = m_isPacked && (1 == alignment);
        }
    }
}

void RowStore::Put(const val_s& in_value, talvo_uint32 in_column, talvo_uint32 in_row)
{
    // Computed in 64 bits so that a large row number cannot wrap. With 3 columns, row 2 column 1
    // is cell 7.
    const talvo_uint64 index = static_cast<talvo_uint64>(in_row) * GetColumnCount() + in_column;
    // An index equal to the cell count appends; a higher one would leave a gap and throws.
    if ((in_column >= GetColumnCount()) || (index > m_cells.size()))
    {
        throw std::out_of_range("a row store cell is stored after the last one or in it");
    }
    if (in_value.len < -1)
    {
        throw std::invalid_argument("a cell length is -1 or more");
    }
    if (index == m_cells.size())
    {
        // Length -1 keeps a new cell out of the in-place branch below, so even an empty value gets
        // an aligned offset.
        m_cells.push_back(Cell{0, -1});
    }
    Cell& cell = m_cells[index];
    if (-1 == in_value.len)
    {
        // The old bytes stay in the heap unused, and a later value for this cell is placed at the
        // heap's end.
        cell = Cell{0, -1};
        return;
    }
    // Compares with the current length, not with the room once given: a cell going from 10 bytes
    // to 4 and then to 8 moves to the heap's end at the last step.
    if (in_value.len <= cell.m_length)
    {
        if (0 != in_value.len)
        {
            std::memmove(&m_heap[cell.m_offset], in_value.ptr, static_cast<size_t>(in_value.len));
        }
        cell.m_length = static_cast<talvo_int32>(in_value.len);
        return;
    }
    const talvo_uint64 alignment = m_alignments[in_column];
    // Aligned relative to the heap's start: with 5 bytes used and alignment 4, the value goes to
    // offset 8.
    const talvo_uint64 offset = (m_heap.size() + alignment - 1) & ~(alignment - 1);
    if (offset + static_cast<talvo_uint64>(in_value.len) > HEAP_LIMIT)
    {
        throw std::length_error("a row store's heap holds at most 2^31 - 1 bytes");
    }
    // One growth over the padding and the value, then the value's bytes.
    m_heap.resize(static_cast<size_t>(offset) + static_cast<size_t>(in_value.len));
    if (0 != in_value.len)
    {
        std::memcpy(m_heap.data() + offset, in_value.ptr, static_cast<size_t>(in_value.len));
    }
    cell = Cell{static_cast<talvo_int32>(offset), static_cast<talvo_int32>(in_value.len)};
}

void RowStore::AppendCells(const RowStore& in_source, talvo_uint32 in_row, talvo_uint32 in_count)
{
    // Growing the cells below would move the array that source points into.
    if (&in_source == this)
    {
        throw std::invalid_argument("a row store appends the cells of another");
    }
    if (0 == in_count)
    {
        return;
    }
    // The source row's cells lie side by side in its cell array.
    const talvo_uint64 sourceFirst = static_cast<talvo_uint64>(in_row) * in_source.GetColumnCount();
    if ((in_count > in_source.GetColumnCount()) || (sourceFirst + in_count > in_source.m_cells.size()))
    {
        ThrowNoSuchCell();
    }
    const Cell* source = in_source.m_cells.data() + sourceFirst;
    // Appending goes on from the last cell even in mid-row. With 3 columns and 4 cells stored,
    // three more go to columns 1 and 2 of row 1 and column 0 of row 2.
    const talvo_uint32 first = GetCellCount();
    bool isPacked = true;
    // Looks only at the columns that receive a cell, so a store with some aligned columns can
    // still take the bulk path.
    for (talvo_uint32 c = 0; !m_isPacked && isPacked && (c < in_count); ++c)
    {
        isPacked = (1 == m_alignments[(first + c) % GetColumnCount()]);
    }
    if (!isPacked)
    {
        for (talvo_uint32 c = 0; c < in_count; ++c)
        {
            Put(in_source.Get(in_row, c), (first + c) % GetColumnCount(), (first + c) / GetColumnCount());
        }
        return;
    }
    talvo_uint64 bytes = 0;
    for (talvo_uint32 c = 0; c < in_count; ++c)
    {
        bytes += static_cast<talvo_uint64>(std::max<talvo_int32>(0, source[c].m_length));
    }
    // Checked for the sum before either array grows, so this exception leaves the store unchanged.
    if (m_heap.size() + bytes > HEAP_LIMIT)
    {
        throw std::length_error("a row store's heap holds at most 2^31 - 1 bytes");
    }
    // The row's bytes in one growth of the heap, its cells in one growth of the cells.
    size_t offset = m_heap.size();
    m_heap.resize(offset + static_cast<size_t>(bytes));
    m_cells.resize(static_cast<size_t>(first) + in_count);
    Cell* target = m_cells.data() + first;
    for (talvo_uint32 c = 0; c < in_count; ++c)
    {
        const talvo_int32 length = source[c].m_length;
        if (length < 0)
        {
            target[c] = Cell{0, -1};
            continue;
        }
        if (0 != length)
        {
            // Only the bytes of live cells are copied; padding and abandoned bytes in the source
            // heap are left behind.
            std::memcpy(m_heap.data() + offset, in_source.m_heap.data() + source[c].m_offset, static_cast<size_t>(length));
        }
        target[c] = Cell{static_cast<talvo_int32>(offset), length};
        offset += static_cast<size_t>(length);
    }
}

void RowStore::ThrowNoSuchCell()
{
    throw std::out_of_range("no such row store cell");
}

talvo_uint64 RowStore::GetSavedSize() const
{
    // Two counts, the cells and the heap: 2 cells with 5 heap bytes take 8 + 16 + 5 = 29.
    return 2 * sizeof(talvo_uint32) + m_cells.size() * sizeof(Cell) + m_heap.size();
}

// out_buffer must hold GetSavedSize bytes. Column count and alignments are not written, so the
// loading store must have been built with the same ones.
talvo_uint64 RowStore::Save(unsigned char* out_buffer) const
{
    static_assert((sizeof(Cell) == 2 * sizeof(talvo_uint32)) && (0 == offsetof(Cell, m_offset)),
                  "a cell is its offset, then its length");
    unsigned char* out = out_buffer;
    PutUint32(out, GetCellCount());
    // A cell is its offset and its length, each 32 bits in the machine's order: the array as it lies.
    if (!m_cells.empty())
    {
        std::memcpy(out, m_cells.data(), m_cells.size() * sizeof(Cell));
        out += m_cells.size() * sizeof(Cell);
    }
    PutUint32(out, GetHeapLength());
    if (!m_heap.empty())
    {
        std::memcpy(out, m_heap.data(), m_heap.size());
        out += m_heap.size();
    }
    return static_cast<talvo_uint64>(out - out_buffer);
}

// Returns the bytes consumed, or 0 with the store left empty when the input does not hold
// together. Bytes after the saved store are allowed and not counted.
talvo_uint64 RowStore::Load(const unsigned char* in_buffer, talvo_uint64 in_length)
{
    Clear();
    const unsigned char* in = in_buffer;
    talvo_uint64 remaining = in_length;
    talvo_uint32 cellCount = 0;
    // Checked before the resize, so a count larger than the input can hold allocates nothing.
    // Dividing avoids a product that could overflow.
    if (!TakeUint32(in, remaining, cellCount) || (remaining / sizeof(Cell) < cellCount))
    {
        return 0;
    }
    m_cells.resize(cellCount);
    if (0 != cellCount)
    {
        std::memcpy(m_cells.data(), in, static_cast<size_t>(cellCount) * sizeof(Cell));
        in += static_cast<size_t>(cellCount) * sizeof(Cell);
        remaining -= static_cast<talvo_uint64>(cellCount) * sizeof(Cell);
    }
    talvo_uint32 heapLength = 0;
    if (!TakeUint32(in, remaining, heapLength) || (remaining < heapLength) || (heapLength > HEAP_LIMIT))
    {
        Clear();
        return 0;
    }
    // Every cell must lie in the heap it comes with.
    for (const Cell& cell : m_cells)
    {
        // Adding in 64 bits keeps a large offset plus length from wrapping past the test. A NULL
        // cell needs no room but must still have an offset of 0 or more.
        if ((cell.m_length < -1) || (cell.m_offset < 0) ||
            ((cell.m_length >= 0) &&
             (static_cast<talvo_uint64>(cell.m_offset) + static_cast<talvo_uint64>(cell.m_length) > heapLength)))
        {
            Clear();
            return 0;
        }
    }
    m_heap.assign(in, in + heapLength);
    // For the 29 saved bytes above in a 40-byte buffer, remaining is 16 here and the result 40 -
    // (16 - 5) = 29.
    return in_length - (remaining - heapLength);
}

void RowStore::Reserve(talvo_uint32 in_heapBytes, talvo_uint32 in_cells)
{
    m_heap.reserve(in_heapBytes);
    m_cells.reserve(in_cells);
}

void RowStore::Clear()
{
    // The column alignments stay, so the store can be filled again at once.
    m_cells.clear();
    m_heap.clear();
}
}
