#pragma once
// A table of rows that an engine operator writes row by row and reads back through a cursor.

#include "DSI/Core/IResult.h"

namespace Talvo
{
namespace DSI
{
    class ITemporaryTable : public IResult
    {
    public:
        ~ITemporaryTable() override {}

        /// A new row at the end, made current.
        virtual void AppendRow() = 0;

        /// Writes one cell of the current row, the part of its value from in_offset; false.
        virtual bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset) = 0;

        /// The row a cursor move reaches among in_rowCount rows from io_row, which it sets; true
        /// when the move reached a row as asked. A missed move leaves io_row on the nearest end
        /// (the last row forwards, 0 backwards). Any offset is safe, INT64_MIN included.
        static bool MoveRow(DSIDirection in_direction, talvo_int64 in_offset, talvo_uint64 in_rowCount, talvo_uint64& io_row);

        // The fixed answers of every temporary table.
        /// Always raises "FuncNotSupported".
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return true; }
        void MarkCell(talvo_uint16) override {}
        DSIResultType GetResultType() override { return DSI_RESULT_SET; }
        bool HasRowCount() override { return true; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return false; }
        void SetCursorType(DSICursorType) override {}
        void SetFetchRowsetSize(talvo_uint64) override {}

    protected:
        /// A move from before the first row: relative k lands on row k - 1 (k <= 0 on none), next
        /// becomes first.
        static void AdjustFirstMove(DSIDirection& io_direction, talvo_int64& io_offset);

        /// Raises "CannotAccessDataWithCursor".
        [[noreturn]] static void ThrowNoCurrentRow();
    };
}
}
