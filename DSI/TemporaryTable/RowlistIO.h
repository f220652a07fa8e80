#pragma once
// Packing the rows of a row-list table into its row list, and unpacking a view for reading.

#include "DSI/TemporaryTable/RowList.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Stages the cells of one row and appends it. Copy mode copies each cell; reference mode
    /// points at the caller's bytes, which must stay unchanged until AddRow. A cell not written
    /// is NULL.
    class RowlistWriter
    {
    public:
        RowlistWriter(RowList& in_rowList, RowForm& in_rowForm, talvo_uint32 in_blockSize, bool in_referenceMode);

        /// Null data marks the cell NULL.
        void WriteDataToBuffer(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length);

        /// Appends the staged row; true when it filled its block, which is then closed.
        bool AddRow();

        /// Closes the block being filled.
        void FlushDataBlock();

        void Clear();

        talvo_uint64 GetRowsAdded() const { return m_rowsAdded; }

    private:
        struct Entry
        {
            talvo_uint32 m_offset;
            talvo_int32 m_length;
        };

        RowForm& m_rowForm;
        RowList& m_rowList;
        std::vector<val_s> m_values;
        talvo_uint32 m_blockSize;
        bool m_referenceMode;
        std::vector<talvo_uint8> m_buffer;
        std::vector<Entry> m_entries;
        talvo_uint64 m_rowsAdded;
    };

    /// Maps a view and unpacks all its rows; cells are read from the current row of the view.
    class RowlistReader
    {
    public:
        RowlistReader(RowList& in_rowList, RowForm& in_rowForm);

        talvo_uint64 GetRowCount() const;

        talvo_uint64 GetNonEmptyBlockCount() const;

        /// Unpacks block in_block; its row count, or -1 beyond the blocks.
        talvo_int64 MoveToBlock(talvo_uint64 in_block);

        /// Makes in_row current, mapping its view when needed; false beyond the rows. A row of
        /// the open block behind closed ones raises InvalidOperationException.
        bool MoveToRow(talvo_uint64 in_row);

        /// Sets the current row within the unpacked view.
        void SetCurrentRow(talvo_uint64 in_rowInView) { m_currentRow = in_rowInView; }

        /// A cell of the current row.
        const val_s& GetCell(talvo_uint16 in_column) const
        {
            return m_values[static_cast<talvo_size_t>(m_currentRow * m_columnCount + in_column)];
        }

        /// Forgets the unpacked view, whose cells new rows may have moved.
        void ForgetWindow();

        void Clear();

    private:
        void Unpack();

        RowList& m_rowList;
        RowForm& m_rowForm;
        talvo_uint32 m_columnCount;
        std::vector<val_s> m_values;
        talvo_uint64 m_currentRow;
        talvo_int64 m_firstRow;
        talvo_int64 m_lastRow;
    };
}
}
