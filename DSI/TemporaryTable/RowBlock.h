#pragma once
// A run of consecutive rows of one temporary table, held in memory.

#include "Tools/Plisk/Plisk.h"
#include "Tools/Plisk/PliskBitVec.h"
#include "Tools/TalvoTypes.h"
#include "Tools/TalvoVal.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}
namespace DSI
{
    class RowBlockProperties;

    /// Follows its layout's mode. Uncompressed, rows are fixed-size records in one buffer, which
    /// is also the block's byte image. Compressed, cells go to a Plisk encoder while the block is
    /// written, Serialize makes the image, and a decoder maps every cell at once for reading.
    /// Writing: PrepareWrite, then per row AppendRow and at most one WriteData per column; a
    /// compressed block ends with Serialize. Reading: Update (after a load from swap) and
    /// PrepareRead, then cell reads. Used by one thread at a time.
    class RowBlock
    {
    public:
        /// An empty block over in_properties, which must outlive it (or SetProperties).
        explicit RowBlock(const RowBlockProperties& in_properties);

        ~RowBlock();

        RowBlock(const RowBlock&) = delete;
        RowBlock& operator=(const RowBlock&) = delete;

        bool IsReadable() const;

        bool IsWritable() const;

        void PrepareWrite();

        /// A new row whose cells are all NULL until written; false when the block is full.
        bool AppendRow();

        /// Writes the current row's cell; a NULL value writes NULL.
        void WriteData(talvo_uint16 in_column, Support::SqlData* in_data);

        /// Writes the current row's cell; null data writes NULL. Numbers handed to a compressed
        /// block point at a value of their Plisk type's width.
        void WriteData(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length);

        /// Copies row in_row (a table row number) of in_source into the current row.
        void WriteRow(const RowBlock& in_source, talvo_uint64 in_row);

        /// Uncompressed: puts the rows in the order of in_rows (table row numbers, each of the
        /// block's rows once) and answers true. Compressed: leaves the rows and answers false.
        bool ReorderRows(const std::vector<talvo_uint64>& in_rows);

        /// Raises "SwapInvalidColumnNum" for a column the layout lacks.
        void CheckColumn(talvo_uint16 in_column) const;

        /// Compressed: makes the byte image; the encoder stays attached, emptied.
        void Serialize();

        /// The byte image for the swap device. A positive io_length first sizes a compressed
        /// image for loading; io_length comes back as the image's size.
        talvo_uint8* GetBuffer(talvo_int64& io_length);

        /// After a load from swap: the block's first table row and its row count; uncompressed
        /// records are validated.
        void Update(talvo_uint64 in_startRow, talvo_uint32 in_rowCount);

        /// Validates every uncompressed row record.
        void Validate() const;

        /// Makes the block readable: compressed, decodes every cell. Raises
        /// "InvalidTemporaryTableData" for a damaged image.
        void PrepareRead();

        /// Takes io_other's encoder, with a row estimate for this block.
        void TransferPlisk(RowBlock& io_other);

        /// Makes the block reusable.
        void Reset();

        /// The cell's bytes and length; null and 0 for NULL.
        const void* GetCellBuffer(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_row);

        /// Moves a cell into io_data from in_offset, at most in_maxSize bytes (-1: no limit);
        /// true when more data remains.
        bool RetrieveData(talvo_uint64 in_row, talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize);

        /// Moves the block to another table's layout, which must have the same column count and
        /// block size.
        void SetProperties(const RowBlockProperties& in_properties) { m_properties = &in_properties; }

        bool HasRow(talvo_uint64 in_row) const { return (in_row >= m_startRowNum) && (in_row - m_startRowNum < m_numRows); }

        talvo_uint64 GetStartRowNum() const { return m_startRowNum; }

        talvo_uint64 GetNumRows() const { return m_numRows; }

        talvo_uint32 GetWritableRows() const { return m_writableRows; }

        bool IsAppendable() const { return m_isAppendable; }

        /// Closes the block for writing.
        void SetNotAppendable() { m_isAppendable = false; }

    private:
        void InitPliskColTypes();

        void FinishRow();

        void AllocateDataBlock();

        bool IsCompressed() const;

        talvo_uint64 RowSize() const;

        const RowBlockProperties* m_properties;
        talvo_uint32 m_writableRows;
        BITVEC m_writtenColumns;
        std::vector<val_s> m_pliskDataMap;
        std::vector<talvo_uint8> m_compPliskData;
        enplisk_s* m_enplisk;
        deplisk_s* m_deplisk;
        /// The encoder's footprint for this block's rows, taken when it was serialized.
        talvo_uint64 m_encodedFootprint;
        // Left unfilled when allocated: each row is cleared when appended and the rest when the
        // block's bytes are handed out, so a block of a few rows touches a few of its pages.
        std::unique_ptr<talvo_uint8[]> m_dataBlock;
        talvo_size_t m_dataBlockSize = 0;
        std::vector<COLTYPE> m_pliskColTypes;
        talvo_uint64 m_startRowNum;
        talvo_uint64 m_numRows;
        talvo_uint64 m_currentRowOffset;
        talvo_int64 m_currentRowIndex;
        bool m_isAppendable;
    };
}
}
