#pragma once
// Steps the DML workers share: checking requested columns, the data request of a target column,
// opening and closing batches, and holding the tree's memory for one parameter set.

#include "DSI/Core/IResult.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <functional>
#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlData;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETMemoryManager;
    class ETRelationalExpr;
    class ETUpdatableRelationalExpr;

    /// A request owning a copy of the column's type; a long-data column is read in chunks of the
    /// driver's chunk size when that is set, any other column whole.
    Support::AutoPtr<Support::DataRequest> ETMakeColumnRequest(const Support::SqlTypeMetadata& in_metadata);

    /// Writes one piece of a cell at an offset, or the column's DEFAULT; true when the value was
    /// truncated.
    typedef std::function<bool(Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault)> ETCellWriter;

    /// Copies cell in_sourceColumn of in_source's current row through io_request, piece by piece
    /// with growing offsets, into in_write. A truncated value raises SE_ERR_RIGHT_DATA_TRUNCATION
    /// for column in_reportedColumn, without a row number.
    void ETCopyCell(ETRelationalExpr& in_source, talvo_uint16 in_sourceColumn, Support::DataRequest& io_request,
                    const ETCellWriter& in_write, talvo_int32 in_reportedColumn);

    /// The target's column count; a null target raises SEInvalidArgumentException.
    talvo_uint16 ETTargetColumnCount(const ETUpdatableRelationalExpr* in_target);

    /// The row count a batch announces when it is not known.
    const size_t ET_UNKNOWN_ROW_COUNT = static_cast<size_t>(-1);

    /// Opens the target and, when in_startBatch, a batch; a batch that fails to start closes the
    /// target again.
    void ETOpenDMLTarget(ETUpdatableRelationalExpr& io_target, bool in_startBatch, DMLType in_type, size_t in_rowCount,
                         const std::vector<talvo_uint16>& in_requestedColumns);

    /// What every DML worker is given: whether one batch spans all parameter sets, and the
    /// table columns whose values come back for each modified row.
    class ETDMLWorker
    {
    public:
        /// The part of every worker's parameters that the statement decides.
        struct BatchParams
        {
            bool m_coalesceParameterSets = true;
            std::vector<talvo_uint16> m_requestedColumns;
        };

    protected:
        /// A requested column not below in_columnCount raises SEInvalidArgumentException.
        ETDMLWorker(const BatchParams& in_params, talvo_uint16 in_columnCount);

        /// Starts the parameter set's own batch when sets are not coalesced.
        void StartSetBatch(ETUpdatableRelationalExpr& io_target, DMLType in_type, size_t in_rowCount);

        /// Closes the parameter set's own batch and returns its result; coalesced, nothing.
        Support::AutoPtr<DSI::IResult> FinishSetBatch(ETUpdatableRelationalExpr& io_target);

        /// Ends an execution of the open target, which is closed however this ends: without
        /// io_isExecuting nothing more; otherwise it is cleared and a coalesced batch closed,
        /// whose result is returned.
        Support::AutoPtr<DSI::IResult> EndTargetExecution(ETUpdatableRelationalExpr& io_target, bool& io_isExecuting);

        const bool m_coalesceParameterSets;
        const std::vector<talvo_uint16> m_requestedColumns;
    };

    /// Holds the tree's memory while one parameter set runs.
    class ETMemoryHold
    {
    public:
        explicit ETMemoryHold(ETMemoryManager& io_manager);
        ~ETMemoryHold();

    private:
        ETMemoryHold(const ETMemoryHold&) = delete;
        ETMemoryHold& operator=(const ETMemoryHold&) = delete;

        ETMemoryManager& m_manager;
    };
}
}
