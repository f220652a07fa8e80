#pragma once
// A grid of variable-length cells in one byte heap: the in-memory rows of the engine's joins. Cells
// are numbered row × column count + column; each is an (offset, length) pair into the heap, length
// -1 for NULL. Its flat form is the 32-bit cell count, the cells, the 32-bit heap length and the
// heap.

#include "Tools/TalvoTypes.h"
#include "Tools/TalvoVal.h"

#include <vector>

namespace Talvo
{
    class RowStore
    {
    public:
        /// in_columns is 1 or more; in_alignments, one power of two per column, may be null
        /// (every column packed). Bad arguments raise std::invalid_argument.
        RowStore(talvo_uint32 in_columns, const talvo_uint32* in_alignments);

        talvo_uint32 GetColumnCount() const { return static_cast<talvo_uint32>(m_alignments.size()); }

        /// Stores in_value in the cell (in_row, in_column): in place when it fits in the cell's
        /// stored bytes, else appended to the heap. The cell after the last is appended; one
        /// further on raises std::out_of_range, a heap past 2^31 - 1 bytes std::length_error.
        void Put(const val_s& in_value, talvo_uint32 in_column, talvo_uint32 in_row);

        /// The cell's bytes and length (-1 for NULL, with no bytes); out of range raises
        /// std::out_of_range.
        val_s Get(talvo_uint32 in_row, talvo_uint32 in_column) const
        {
            // Inline: the joins read a cell per key, hash and payload of every row.
            const talvo_uint64 index = static_cast<talvo_uint64>(in_row) * GetColumnCount() + in_column;
            if ((in_column >= GetColumnCount()) || (index >= m_cells.size()))
            {
                ThrowNoSuchCell();
            }
            const Cell& cell = m_cells[index];
            if (cell.m_length < 0)
            {
                return val_s{nullptr, -1};
            }
            return val_s{m_heap.data() + cell.m_offset, cell.m_length};
        }

        talvo_int32 Len(talvo_uint32 in_row, talvo_uint32 in_column) const
        {
            return static_cast<talvo_int32>(Get(in_row, in_column).len);
        }

        /// Appends cells 0 … in_count − 1 of in_source's row in_row after the last cell, as Put
        /// would one by one; in_source is another store.
        void AppendCells(const RowStore& in_source, talvo_uint32 in_row, talvo_uint32 in_count);

        talvo_uint32 GetCellCount() const { return static_cast<talvo_uint32>(m_cells.size()); }

        talvo_uint32 GetHeapLength() const { return static_cast<talvo_uint32>(m_heap.size()); }

        /// Bytes of the flat form.
        talvo_uint64 GetSavedSize() const;

        /// Writes the flat form, GetSavedSize bytes; returns their count.
        talvo_uint64 Save(unsigned char* out_buffer) const;

        /// Replaces the cells from a flat form at the start of in_buffer. Returns the bytes
        /// consumed, 0 for a form that is cut short or whose cells leave the heap (the store is
        /// then empty).
        talvo_uint64 Load(const unsigned char* in_buffer, talvo_uint64 in_length);

        /// Capacity for in_heapBytes heap bytes and in_cells cells.
        void Reserve(talvo_uint32 in_heapBytes, talvo_uint32 in_cells);

        /// Drops every cell and heap byte, keeping the capacity.
        void Clear();

        /// The capacities, in bytes, of the alignment table, the cells and the heap.
        talvo_uint64 GetAlignmentCapacity() const { return m_alignments.capacity() * sizeof(talvo_uint32); }

        talvo_uint64 GetCellCapacity() const { return m_cells.capacity() * sizeof(Cell); }

        talvo_uint64 GetHeapCapacity() const { return m_heap.capacity(); }

    private:
        [[noreturn]] static void ThrowNoSuchCell();

        struct Cell
        {
            talvo_int32 m_offset;
            talvo_int32 m_length;
        };

        std::vector<talvo_uint32> m_alignments;

        /// Every column's alignment is 1.
        bool m_isPacked;

        std::vector<Cell> m_cells;

        std::vector<unsigned char> m_heap;
    };
}
