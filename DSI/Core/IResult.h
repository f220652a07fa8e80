#pragma once
// One result of an execution: a count of changed rows or a set of rows to fetch.

#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/ExecutedSQLInfo.h"
#include "Tools/TalvoTypes.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class IBulkProcessor;
    class IColumns;

    /// A result of the data store. Operations that only a row-producing result needs have no
    /// default; the older and newer forms of RetrieveData and GetRowCount call each other so
    /// a result implements one of each.
    class IResult
    {
    public:
        /// The row count that stands for "unknown" (all bits set).
        static constexpr talvo_uint64 ROW_COUNT_UNKNOWN = ~static_cast<talvo_uint64>(0);

        /// SQL_NO_TOTAL: more data remains and its size is unknown.
        static constexpr talvo_int64 NO_TOTAL = -4;

        virtual ~IResult();

        /// Fetches up to in_rowCount rows into the processors; the rows fetched.
        virtual talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) = 0;

        /// Releases the rows; the result is not read again.
        virtual void CloseCursor() = 0;

        /// Tells the result whether the application will read in_column (0-based).
        virtual void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) = 0;

        virtual bool GetDataNeeded(talvo_uint16 in_column) = 0;

        /// Writes the current row's value of in_column into io_data, from byte in_offset of its
        /// stored form and at most in_maxSize bytes (RETRIEVE_ALL_DATA: all); true when more of
        /// the value remains. No default: the base fails the assertion "Not implemented!".
        virtual bool RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// The same into a reference; returns NO_TOTAL when more data remains, 0 for NULL,
        /// otherwise the value's length. An offset beyond the signed range throws the
        /// number-cast error before anything is read.
        virtual talvo_int64 RetrieveData(
            talvo_uint16 in_column,
            Support::SqlData& io_data,
            talvo_uint64 in_offset,
            talvo_int64 in_maxSize);

        /// Marks the current cell of in_column.
        virtual void MarkCell(talvo_uint16 in_column) = 0;

        virtual DSIResultType GetResultType() = 0;

        virtual bool HasRowCount() = 0;

        /// The older form: no default (throws InvalidOperationException, QV_ERR_INVALID_OPR).
        virtual talvo_uint64 GetRowCount();

        /// False when HasRowCount() is false or GetRowCount() is ROW_COUNT_UNKNOWN (out_count is
        /// then untouched); otherwise stores the count and returns true.
        virtual bool GetRowCount(talvo_uint64& out_count);

        /// The columns of a result set (owned by the result); null for a row count.
        virtual IColumns* GetSelectColumns() = 0;

        /// Whether the columns in io_columns can be fetched in bulk.
        virtual bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) = 0;

        virtual void SetCursorType(DSICursorType in_cursorType) = 0;

        virtual void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) = 0;

        /// Moves the cursor; true when a row is current.
        virtual bool Move(DSIDirection in_direction, talvo_int64 in_offset) = 0;

        /// ExecutedSQLInfo::UNKNOWN_STATEMENT unless the result knows its statement's kind.
        virtual const ExecutedSQLInfo& GetExecutedSQLInfo();

    protected:
        IResult();

    private:
        IResult(const IResult&) = delete;
        IResult& operator=(const IResult&) = delete;
    };
}
}
