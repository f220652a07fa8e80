#pragma once
// The row counts of a statement run for one or many parameter sets: one result per set that
// produced one, or, coalesced, one result with their total. It is at once the list of results and
// the result its cursor stands on. Filled by the factories, then frozen, then read.

#include "DSI/Client/IResults.h"
#include "SQLEngine/ETree/ETResult.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class ExecutedSQLInfo;
}

namespace SQLEngine
{
    class ETRowCountResult : public ETResult, public DSI::IResults
    {
    public:
        enum State : talvo_int32
        {
            ABSENT = 0,   // not run, or failed and erased
            KNOWN = 1,    // ran and told its row count
            UNKNOWN = 2   // ran without telling its row count
        };

        /// The executed-SQL information is not owned.
        ETRowCountResult(size_t in_paramSetCount, bool in_coalesce, const DSI::ExecutedSQLInfo& in_executedSql);

        ~ETRowCountResult() override;

        /// Once frozen, each raises SEInvalidOperationException.
        void AddRowCount(size_t in_parameterSet, talvo_uint64 in_rowCount, bool in_isKnown);
        void EraseRowCount(size_t in_parameterSet);

        /// Ends the filling: a coalesced result sums its counts (no count when one is unknown or
        /// the sum overflows); a result per set moves to its first present entry.
        void Freeze();

        // The row count.
        void CloseCursor() override {}
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return true; }
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        void MarkCell(talvo_uint16 in_column) override;
        DSI::DSIResultType GetResultType() override { return DSI::DSI_ROW_COUNT; }
        bool HasRowCount() override;
        bool GetRowCount(talvo_uint64& out_count) override;
        DSI::IColumns* GetSelectColumns() override { return nullptr; }
        void SetCursorType(DSI::DSICursorType in_cursorType) override;
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override { return m_executedSql; }
        ETRowCountResult* GetAsRowCountResult() override { return this; }

        // The list of row counts.
        DSI::IResult* GetCurrentResult() override;
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;
        /// Frozen only (SEInvalidOperationException).
        talvo_uint16 GetResultsCount() override;
        /// Frozen only (SEInvalidOperationException).
        bool Next() override;
        void Reset() override;

    private:
        // The first entry from in_from on that is not absent, or the entry count.
        size_t FirstPresentFrom(size_t in_from) const;

        const DSI::ExecutedSQLInfo& m_executedSql;
        const bool m_coalesce;
        std::vector<std::pair<State, talvo_uint64>> m_rowCounts;
        size_t m_currentResult;
        talvo_uint64 m_total;
        talvo_int64 m_resultCount;  // -1 until computed
        bool m_isTotalValid;
        bool m_isFrozen;
    };
}
}
