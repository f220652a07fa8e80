/*
 * Stands in wherever a DSI::IResult is expected but there is nothing to read. It keeps no state:
 * moves and fetches yield no rows, and the setters ignore what they are given, so calls may come
 * in any order.
 */
#pragma once
// The result of a statement that returns no rows: no row count is known (-1 to the application).

#include "DSI/Core/IResult.h"

namespace Talvo
{
namespace Fenro
{
    class FenroRowCountResult : public DSI::IResult
    {
    public:
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;
        void CloseCursor() override {}
        void SetDataNeeded(talvo_uint16 /*in_column*/, bool /*in_dataNeeded*/) override {}
        bool GetDataNeeded(talvo_uint16 /*in_column*/) override { return false; }
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;
        void MarkCell(talvo_uint16 /*in_column*/) override {}
        DSI::DSIResultType GetResultType() override { return DSI::DSI_ROW_COUNT; }
        // The type is a row count, yet no count is available; a caller that asks anyway gets
        // ROW_COUNT_UNKNOWN.
        bool HasRowCount() override { return false; }
        talvo_uint64 GetRowCount() override { return ROW_COUNT_UNKNOWN; }
        using DSI::IResult::GetRowCount;
        // Null here, unlike FenroResultSetBase, which returns an empty column list for a row
        // count; callers must check before using it.
        DSI::IColumns* GetSelectColumns() override { return nullptr; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>& /*io_columns*/) override { return false; }
        void SetCursorType(DSI::DSICursorType /*in_cursorType*/) override {}
        void SetFetchRowsetSize(talvo_uint64 /*in_rowsetSize*/) override {}
        bool Move(DSI::DSIDirection /*in_direction*/, talvo_int64 /*in_offset*/) override { return false; }
    };
}
}
