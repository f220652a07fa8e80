#pragma once
// The forms a result value takes between the row set and the column's SqlData, the row-set
// layouts, the data retriever interface and the current-row state retrievers read.

#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace Fenro
{
    class FenroRowSetBuffer;
    struct FenroSegmentStore;

    enum FenroCType : talvo_int32
    {
        FENRO_C_BOOL = 0,
        FENRO_C_BIT = 1,
        FENRO_C_INT8 = 2,
        FENRO_C_UINT8 = 3,
        FENRO_C_INT16 = 4,
        FENRO_C_UINT16 = 5,
        FENRO_C_INT32 = 6,
        FENRO_C_UINT32 = 7,
        FENRO_C_INT64 = 8,
        FENRO_C_UINT64 = 9,
        FENRO_C_DOUBLE32 = 10,
        FENRO_C_DOUBLE64 = 11,
        FENRO_C_STRING = 12,
        FENRO_C_STRING_CELL_INFO = 13,
        FENRO_C_BINARY = 14
    };

    /// The names of the forms, as errors show them, indexed by FenroCType.
    extern const char* const C_TYPENAME_MAP[15];

    /// Where a row set keeps its values: one TColumnValue per cell, or one TColumn per column.
    enum FenroHS2TResultType : talvo_int32
    {
        FENRO_HS2_ROW_BASED = 0,
        FENRO_HS2_COLUMN_BASED = 1
    };

    /// The current buffer and row of a result, moved by the result set and read by the
    /// retrievers at every call.
    struct FenroResultSetCurrentRowContext
    {
        talvo_uint16 m_columnCount = 0;
        std::vector<Support::TDWType> m_columnTypes;
        FenroRowSetBuffer* m_currentBuffer = nullptr;
        talvo_uint64 m_currentRowIdx = 0;
        /// HiveServer1 cells of the current row: pointer and length per column.
        std::vector<std::pair<const char*, size_t>> m_hs1Cells;
        bool m_isInitialized = false;
    };

    /// Hands one cell of the current row of one column to the conversions.
    class IFenroDataRetriever
    {
    public:
        virtual ~IFenroDataRetriever() {}

        /// Writes the cell (or its NULL flag) into io_data. in_row is the row's number in the
        /// result, for warnings; in_offset and in_maxSize (-1: no limit) choose the piece of a
        /// character or binary value. True when the value has bytes beyond the piece.
        virtual bool RetrieveData(Support::SqlData& io_data, unsigned long in_row, long in_offset,
                                  long in_maxSize) const = 0;

        /// Whether FillSegment reads the column: column-based row sets only.
        virtual bool IsBulkReadable() const = 0;

        /// Fills io_store with rows [in_first, in_first + in_count) of the current sub-page, as
        /// the cells would be read one by one; in_firstRow is the first one's number in the
        /// result, for warnings.
        virtual void FillSegment(talvo_uint64 in_first, talvo_uint64 in_count, unsigned long in_firstRow,
                                 FenroSegmentStore& io_store) const = 0;
    };
}
}
