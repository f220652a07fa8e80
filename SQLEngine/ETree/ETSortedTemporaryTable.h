#pragma once
// A sorted temporary table held in memory: its owner appends rows and writes their cells, calls
// Sort, then moves through the rows in the sorted order. Rows are ordered by the sort keys;
// character cells compare through the column's collation, NULLs go where the connection's null
// collation and the key's direction put them, and rows equal on every key keep the order they
// were appended in. It stands in for the engine's swap-backed table, which brings row blocks,
// memory reservations and a merge sort, behind the same operations.

#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/TemporaryTable/ETTemporaryTableInfo.h"
#include "SQLEngine/TemporaryTable/ETKeySet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "DSI/Core/DSIResultTypes.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class IColumns;
    class IMemoryContext;
}

namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;
    class ETRelationalExpr;

    class ETSortedTemporaryTable
    {
    public:
        /// A null collation other than 0, 1, 2 or 4, an empty or out-of-range sort key or a
        /// key column without type raises the invalid-argument error; a type without an order
        /// raises SE_ERR_INVALID_SQL_TYPE. The block size and fan-in bound the swap-backed
        /// table's memory; here they are not needed.
        ETSortedTemporaryTable(const DSI::IMemoryContext& in_memoryContext, const std::vector<SESortSpec>& in_sortSpecs,
                               Support::AutoPtr<ETTemporaryTableInfo> in_tableInfo, ETRelationalExpr* in_source,
                               talvo_size_t in_blockSize, talvo_size_t in_maxFanIn, const std::atomic<bool>& in_isCanceled,
                               DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation, bool in_compress);

        ~ETSortedTemporaryTable();

        /// A new last row, every cell NULL until written; the cursor moves onto it.
        void AppendRow();

        /// Copies the value into the current row's cell.
        void WriteData(talvo_uint16 in_column, Support::SqlData* in_value);

        /// Orders the rows; a set cancel flag raises "OperationCanceled" first.
        void Sort();

        /// Every direction; true when a row is current. Before the first row and after the last
        /// nothing is current.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset);

        /// The current row's cell from byte in_offset on, at most in_maxSize bytes (-1: all);
        /// true when more remains.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize);

        bool HasRowCount() const { return true; }

        bool GetRowCount(talvo_uint64& out_count) const;

        /// Drops the rows.
        void CloseCursor();

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded);

        bool GetDataNeeded(talvo_uint16 in_column) const;

    private:
        struct Cell
        {
            talvo_uint64 m_offset;
            talvo_uint32 m_length;
            bool m_isNull;
        };

        ETSortedTemporaryTable(const ETSortedTemporaryTable&) = delete;
        ETSortedTemporaryTable& operator=(const ETSortedTemporaryTable&) = delete;

        const Cell& CellAt(talvo_uint64 in_row, talvo_uint16 in_column) const;

        bool IsBefore(talvo_uint64 in_left, talvo_uint64 in_right) const;

        Support::AutoPtr<ETTemporaryTableInfo> m_tableInfo;
        const std::atomic<bool>& m_isCanceled;
        talvo_uint16 m_columnCount;
        ETKeySet m_keySet;
        std::vector<Cell> m_cells;                 // row after row
        std::vector<unsigned char> m_bytes;        // the cells' values, each aligned for its type
        std::vector<talvo_uint64> m_order;         // row numbers in the order moves visit them
        std::vector<bool> m_dataNeeded;
        talvo_int64 m_current;                     // index into m_order; -1 before the first
    };
}
}
