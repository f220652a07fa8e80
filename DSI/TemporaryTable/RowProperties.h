#pragma once
// How one row of a temporary table lies in memory: cell offsets, widths and lengths.

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}
namespace DSI
{
    class IColumn;
    class IColumns;

    /// One column's place in a row.
    struct ColumnProperties
    {
        /// Byte offset of the cell in an uncompressed row record (a multiple of 8); 0 compressed.
        talvo_int64 m_offset;
        /// Uncompressed: the cell's width with its header; compressed: the data width alone.
        talvo_uint32 m_width;
        /// A character, wide-character or binary column, whose cells carry a length.
        bool m_isVariable;
    };

    /// Fixed at construction. Uncompressed, a row is a record of cells, each 8-aligned:
    /// byte 0 the null indicator (0 NULL, 1 value), bytes 1-3 unused, then for a fixed-width
    /// column the data from byte 4, for a variable one the length (32 bits) at byte 4 and the
    /// data from byte 8. Compressed, cells go column by column to the block compressor and the
    /// layout records only the data widths.
    class RowProperties
    {
    public:
        /// Copies in_columns (at least one) and then in_extraColumn, when given, as one more
        /// column at the end. LOB columns take in_lobWidth bytes. A cell wider than 2^32 - 1
        /// bytes raises std::runtime_error.
        RowProperties(const IColumns* in_columns, const IColumn* in_extraColumn, talvo_uint32 in_lobWidth,
                      bool in_useCompression);

        /// Copies every field and the columns again.
        RowProperties(const RowProperties& in_other);

        RowProperties& operator=(const RowProperties&) = delete;

        /// Bytes of a column's data; octet lengths of 2^32 and above raise std::runtime_error.
        static talvo_uint32 GetMaxColumnWidth(const IColumn* in_column, talvo_uint32 in_lobWidth);

        /// Writes one cell of an uncompressed row record; null data writes NULL. Raises
        /// "SwapInvalidColumnNum" or "TempTableCellOverflow" and then leaves the row unchanged.
        void WriteData(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length, void* io_rowBuffer) const;

        /// The cell's data in an uncompressed row record and its length; null and 0 for NULL.
        const void* RetrieveData(talvo_uint16 in_column, const void* in_rowBuffer, talvo_uint32& out_length) const;

        /// Moves a cell's bytes into in_target, from in_offset and at most in_maxSize of them
        /// (-1: no limit; fixed-width cells ignore both); true when more data remains.
        bool WriteSqlData(talvo_uint16 in_column, const void* in_cellData, talvo_uint32 in_cellLength,
                          Support::SqlData* in_target, talvo_int64 in_offset, talvo_int64 in_maxSize) const;

        /// "catalog"."schema"."table"."column" for messages; a NULL part leaves its separator.
        Support::talvo_wstring GetQualifiedColumnName(talvo_uint16 in_column) const;

        bool UseCompression() const { return m_useCompression; }

        /// Uncompressed: the row record's size; compressed: the sum of the data widths.
        talvo_uint64 GetMaxRowSize() const { return m_maxRowSize; }

        talvo_uint16 GetColumnCount() const { return m_columnCount; }

        const IColumns& GetColumns() const { return m_columns; }

        const ColumnProperties& GetColumnProperties(talvo_uint16 in_column) const { return m_colProperties[in_column]; }

        /// The index of the extra column, or -1.
        talvo_int16 GetAppendedColumnIndex() const { return m_appendedColumnIndex; }

        bool HasAppendedColumn() const { return m_hasAppendedColumn; }

    private:
        void FillOwnedMetadata(const IColumns& in_columns, const IColumn* in_extraColumn);

        void PrepareRowInfo(talvo_uint32 in_lobWidth);

        void PrepareColumnInfo(const IColumn* in_column, talvo_uint32 in_lobWidth);

        static IColumn* CopyIColumn(const IColumn& in_column);

        void CheckColumn(talvo_uint16 in_column) const;

        bool m_useCompression;
        talvo_uint64 m_maxRowSize;
        talvo_uint16 m_columnCount;
        DSIResultSetColumns m_columns;
        std::vector<ColumnProperties> m_colProperties;
        talvo_int16 m_appendedColumnIndex;
        bool m_hasAppendedColumn;
    };
}
}
