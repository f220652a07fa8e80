#pragma once
// The result sets of a query executed for several parameter sets: a list walked with Next, or,
// when coalescing, one forward-only result that reads them one after another.

#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/ETree/ETResultSet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETQueryResult : public DSI::IResults, public DSI::IResult
    {
    public:
        struct Result
        {
            std::unique_ptr<ETResultSet> m_resultSet;
            size_t m_parameterSet;
        };

        explicit ETQueryResult(bool in_coalesceResultsets);

        ~ETQueryResult() override;

        /// Appends the result set of in_parameterSet (1-based). A null result set, or one whose
        /// columns differ from the first's, raises SEInvalidArgumentException; a list of 65534
        /// raises SEInvalidOperationException. A refused result set is destroyed.
        void AddResult(Support::AutoPtr<ETResultSet> in_resultSet, size_t in_parameterSet);

        DSI::IResult* GetCurrentResult() override;
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;
        talvo_uint16 GetResultsCount() override;
        bool Next() override;
        void Reset() override;

        // As one result; only when coalescing (assertion).
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;
        void CloseCursor() override;
        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(talvo_uint16 in_column) override;
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        void MarkCell(talvo_uint16 in_column) override;
        DSI::DSIResultType GetResultType() override;
        bool HasRowCount() override;
        bool GetRowCount(talvo_uint64& out_count) override;
        DSI::IColumns* GetSelectColumns() override;
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;
        /// Forward-only; opens the first result set only.
        void SetCursorType(DSI::DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;
        /// Next-row moves; an exhausted result set is closed and the next one opened.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;

    private:
        /// The entries as the list shows them: one when coalescing.
        size_t VisibleCount() const;

        std::vector<Result> m_results;
        size_t m_index;
        bool m_coalesceResultsets;
    };
}
}
