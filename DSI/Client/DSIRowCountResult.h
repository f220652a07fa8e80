#pragma once
// The base of results that carry only a count of changed rows.

#include "DSI/Core/IResult.h"

namespace Talvo
{
namespace DSI
{
    /// Has no rows and no columns: every cursor and data operation throws DSIException
    /// (DIAG_GENERAL_ERROR, DSI_ERROR). Derived classes say whether a count is known.
    class DSIRowCountResult : public IResult
    {
    public:
        DSIRowCountResult();

        ~DSIRowCountResult() override;

        /// Throws "FuncNotSupported".
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;

        /// Throws "CannotPerformCursorOrDataRetrievalOperationOnRowCountResult", as do the
        /// other cursor and data operations below.
        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        using IResult::RetrieveData;
        bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Throws "CellmarkingNotSupported".
        void MarkCell(talvo_uint16 in_column) override;

        /// DSI_ROW_COUNT.
        DSIResultType GetResultType() override;

        bool HasRowCount() override = 0;

        /// Null: there are no columns.
        IColumns* GetSelectColumns() override;

        /// False; io_columns is left as it is.
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        void SetCursorType(DSICursorType in_cursorType) override;

        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;
    };
}
}
