#pragma once
// The statement's handle on one thing that produces results: a prepared statement text or one
// catalog result. It owns the forward-only cursor over the current result.

#include "ODBC/Cursor/ForwardOnlyCursor.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

#include <optional>

namespace Talvo
{
namespace DSI
{
    class IColumns;
    class IResult;
}
namespace ODBC
{
    class QueryExecutor;
    class Statement;

    class QueryManager
    {
    public:
        /// Reads the rowset size the DSI statement holds, so an unchanged size is not sent again.
        explicit QueryManager(Statement& in_statement);
        virtual ~QueryManager();

        /// The executor of a statement text; a catalog result has none.
        virtual QueryExecutor* GetQueryExecutor() = 0;
        /// Told when the application closes the cursor.
        virtual void NotifyDoneWithResults() {}
        /// The current result, or null when there is none (left).
        virtual DSI::IResult* GetCurrentResult() = 0;
        /// Moves to the next result; false when there is none.
        virtual bool MoveToNextResult() { return false; }
        /// The number of parameter markers.
        virtual talvo_uint16 GetNumParams() { return 0; }
        /// The result columns known when the statement was prepared, or null.
        virtual DSI::IColumns* GetPrepareMetadata() = 0;

        /// Fetches one rowset through the cursor, opening it first when needed.
        SQLRETURN FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                              SQLUSMALLINT* io_rowStatusArray, SQLULEN* out_rowsFetched);
        /// Opens the cursor on the current result: "NoMoreDataToFetch" without one,
        /// "InvalidCursorType" unless the cursor type is forward-only.
        void InitializeCursor();
        /// The first row of the current rowset; the cursor must exist.
        talvo_uint64 GetCursorRow();
        bool IsCursorOnValidRow() const;
        /// The cursor, for SQLGetData; null when none is open.
        Cursor* GetCursor() { return m_cursor.has_value() ? &*m_cursor : nullptr; }
        /// Resets the IRD and destroys the cursor; harmless without one.
        void CloseCursor();
        /// in_fromOtherThread: SQLCancel interrupts a running function; false when a need-data
        /// sequence is abandoned.
        void CancelOperation(bool in_fromOtherThread) { DoCancelOperation(in_fromOtherThread); }

    protected:
        virtual void DoCancelOperation(bool in_fromOtherThread) = 0;

        std::optional<ForwardOnlyCursor> m_cursor;
        Statement& m_statement;
        talvo_uint64 m_cachedRowsetSize;

    private:
        QueryManager(const QueryManager&) = delete;
        QueryManager& operator=(const QueryManager&) = delete;
    };
}
}
