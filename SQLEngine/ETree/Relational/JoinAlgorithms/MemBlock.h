#pragma once
// Join rows in memory: a grid of cells (rows by columns) in one row store, under a byte budget
// that the owning join raises and lowers. A block is written cell by cell, read into SqlData
// buffers, saved to and loaded from a flat buffer (the spill form), and one cell of a row, its
// hash, can be overwritten in place. A dummy block stands in for a side of which no column is
// stored and only counts what is written.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"
#include "Tools/TalvoVal.h"

#include <vector>

namespace Talvo
{
class RowStore;

namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class MemBlock
    {
    public:
        /// No row store with 0 columns; in_rowSize is the most bytes a row may take.
        MemBlock(talvo_uint16 in_numCols, talvo_uint64 in_rowSize);

        virtual ~MemBlock();

        /// A new empty row store of the same columns.
        virtual void Reset();

        /// Whether one more row of the maximum size stays within the budget, counting the saved
        /// size (in_exact) or the memory held.
        virtual bool CanAppendRow(bool in_exact);

        /// Cell (in_row, in_column) into out_data from in_offset, at most in_maxSize bytes
        /// (RETRIEVE_ALL_DATA: all); true when more of the cell remains.
        virtual bool RetrieveData(talvo_uint16 in_column, talvo_uint32 in_row, Support::SqlData* out_data,
                                  talvo_int64 in_offset, talvo_int64 in_maxSize);

        /// Appends the next cell; a null or NULL value stores NULL.
        virtual void WriteData(Support::SqlData* in_data);

        /// Appends the next cell from bytes; length -1 stores NULL.
        virtual void WriteData(const unsigned char* in_data, talvo_int32 in_length);

        /// The bytes of cell (in_row, in_column) where they are stored, length -1 for NULL; valid
        /// until the block changes. Not aligned.
        val_s GetCell(talvo_uint16 in_column, talvo_uint32 in_row) const;

        /// Appends cells 0 … in_count − 1 of in_source's row in_row as they are stored.
        void AppendCells(const MemBlock& in_source, talvo_uint32 in_row, talvo_uint16 in_count);

        /// Overwrites a stored cell with bytes of the same length.
        virtual void UpdateColumn(const unsigned char* in_data, talvo_int32 in_length, talvo_uint32 in_col,
                                  talvo_uint32 in_row);

        /// Replaces the cells from a saved block of exactly in_length bytes
        /// (SEInvalidOperationException otherwise); returns in_length.
        virtual talvo_uint32 Load(const unsigned char* in_data, talvo_uint32 in_length);

        /// Writes GetSize() bytes; returns their count.
        virtual talvo_uint32 Save(unsigned char* out_buffer);

        /// Bytes of the saved form.
        virtual talvo_uint64 GetSize() const;

        /// Heap capacity of the whole budget and cells for in_rows rows.
        virtual void Reserve(talvo_uint32 in_rows);

        /// Drops every cell, keeping the capacity.
        virtual void Clear();

        virtual talvo_uint32 GetNumRows() const;

        virtual talvo_uint16 GetNumCols() const;

        /// The sum of the row's stored lengths.
        virtual talvo_int64 GetRowSize(talvo_uint32 in_row) const;

        virtual talvo_uint64 GetRequiredMemory() const;

        virtual void IncreaseMemLimit(talvo_uint64 in_bytes);

        /// Lowers the budget to the memory held; returns by how much it went down.
        virtual talvo_uint64 ReduceMemoryUsage();

        /// The budget becomes 0.
        virtual void RecycleMemory();

        /// The capacities of the row store's buffers, plus the block's own overhead.
        virtual talvo_uint64 GetMemUsage() const;

    protected:
        talvo_uint64 m_memLimit;

        talvo_uint64 m_rowSize;

    private:
        RowStore& Store() const;

        Support::AutoPtr<RowStore> m_rowStore;
    };

    class DummyMemBlock : public MemBlock
    {
    public:
        /// Stands for a relation of in_numCols columns.
        explicit DummyMemBlock(talvo_uint16 in_numCols);

        void Reset() override { m_cellCount = 0; }

        bool CanAppendRow(bool) override { return true; }

        /// Refused: SEInvalidOperationException.
        bool RetrieveData(talvo_uint16 in_column, talvo_uint32 in_row, Support::SqlData* out_data,
                          talvo_int64 in_offset, talvo_int64 in_maxSize) override;

        void WriteData(Support::SqlData*) override { ++m_cellCount; }

        void WriteData(const unsigned char*, talvo_int32) override { ++m_cellCount; }

        void Clear() override { m_cellCount = 0; }

        /// Cells written divided by the column count; a part row raises
        /// SEInvalidOperationException.
        talvo_uint32 GetNumRows() const override;

        talvo_uint64 GetRequiredMemory() const override { return 0; }

        talvo_uint64 GetMemUsage() const override { return 0; }

    private:
        talvo_uint16 m_numCols;

        talvo_uint32 m_cellCount;
    };

    /// Walks a range of a vector of blocks (not owned).
    class MemBlockIterator
    {
    public:
        /// An end before the begin raises SEInvalidArgumentException.
        MemBlockIterator(std::vector<MemBlock*>::const_iterator in_begin, std::vector<MemBlock*>::const_iterator in_end);

        bool HasNext() const { return m_current != m_end; }

        /// The current block; the iterator moves past it.
        MemBlock* Next() { return *m_current++; }

    private:
        std::vector<MemBlock*>::const_iterator m_current;

        std::vector<MemBlock*>::const_iterator m_end;
    };
}
}
