#pragma once
// The forward-only cursor: rowset after rowset, row by row into the bound buffers, with the row
// status array, the rows-fetched count, the row limit and the truncation warnings of each fetch.

#include "ODBC/Cursor/Cursor.h"

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class SqlToCBulkConverterWrapper;

    class ForwardOnlyCursor : public Cursor
    {
    public:
        ForwardOnlyCursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagMgr, bool in_useBookmarks,
                          bool in_restrictGetData);
        ~ForwardOnlyCursor() override;

        /// The first row of the current rowset; 24000 "InvalidCursorPos" when not on a row.
        talvo_uint64 GetCurrentRow() override;

    protected:
        SQLRETURN DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize, AppDescriptor& in_ard,
                                SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched) override;
        void OnTruncation(talvo_uint64 in_row, unsigned short in_column) override;
        void FlushTruncationWarnings() override;
        /// After a rowset of several rows no column may be read: HY109.
        void CheckForGetDataErrors(unsigned short in_column) override;
        bool RowsetAllowsGetData() const override { return m_rowsetRowCount < 2; }

    private:
        static constexpr size_t MAX_TRUNCATED_CELLS = 100;

        /// No column may be read with SQLGetData until the next fetch, which allows them again.
        void ForbidGetDataUntilNextFetch();
        /// Moves forward to the row a FETCH_RELATIVE or FETCH_ABSOLUTE asks for, when allowed.
        void PositionForEmulatedFetchOrientation(SQLSMALLINT in_orientation, SQLLEN in_offset);
        /// Fetches the rowset through bulk processors when the result takes the bound columns
        /// in bulk; false when the fetch goes row by row.
        bool FetchBulk(AppDescriptor& in_ard, SQLULEN in_rowsetSize, SQLUSMALLINT* io_rowStatusArray,
                       SQLULEN* out_rowsFetched, SQLRETURN& out_code);
        /// Whether the pair of every bound column converts in bulk as it does cell by cell: the
        /// connection's bulk converter factory has a converter for it, and it is no text into a
        /// character set that may lack the column's characters.
        bool CanFetchBoundColumnsInBulk();
        /// After a bulk fetch failed: what cell by cell leaves of the rows before the failing
        /// one (their statuses, the truncations its cache of cells had posted).
        void ReportRowsBeforeFailure(SQLUSMALLINT* io_rowStatusArray);
        /// False where FetchBulk would go row by row at once, with nothing to change: spares
        /// single-row fetches its call.
        bool MayFetchBulk(SQLULEN in_rowsetSize) const
        {
            if (m_bulkFetchSupported)
            {
                return true;
            }
            const bool allBound = m_restrictGetData && (m_highestBoundRecord == m_columnCount);
            return (0 != in_rowsetSize) && ((1 != in_rowsetSize) || allBound) && m_rebuildBulkProcessors;
        }
        /// No rows: a zero count and SQL_ROW_NOROW in the first in_size status entries.
        static void ReportNoRows(SQLULEN in_size, SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched);

        /// Grown at the first truncations only: a cursor is made for every result.
        std::vector<CellCoordinate> m_truncatedCells;
        talvo_uint64 m_numTruncatedCells;
        talvo_uint64 m_rowsetStartRow;
        talvo_uint64 m_maxRows;
        talvo_uint64 m_rowsetRowCount;
        bool m_strictForwardOnly;
        std::vector<Support::AutoPtr<SqlToCBulkConverterWrapper>> m_bulkProcessors;
        bool m_bulkFetchSupported;
        bool m_rebuildBulkProcessors;
        /// m_maxRows is the data store's own row limit.
        bool m_rowLimitFromSemantics;
    };
}
}
