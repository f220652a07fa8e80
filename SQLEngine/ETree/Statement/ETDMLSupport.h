#pragma once
// Steps the DML workers share: checking requested columns, the data request of a target column,
// opening and closing batches, and holding the tree's memory for one parameter set.

#include "DSI/Core/IResult.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETMemoryManager;
    class ETUpdatableRelationalExpr;

    /// A requested column not below in_columnCount raises SEInvalidArgumentException.
    void ETCheckRequestedColumns(const std::vector<talvo_uint16>& in_requestedColumns, talvo_uint16 in_columnCount);

    /// A request owning a copy of the column's type; a long-data column is read in chunks of the
    /// driver's chunk size when that is set, any other column whole.
    Support::AutoPtr<Support::DataRequest> ETMakeColumnRequest(const Support::SqlTypeMetadata& in_metadata);

    /// Opens the target and, when in_startBatch, a batch; a batch that fails to start closes the
    /// target again.
    void ETOpenDMLTarget(ETUpdatableRelationalExpr& io_target, bool in_startBatch, DMLType in_type, size_t in_rowCount,
                         const std::vector<talvo_uint16>& in_requestedColumns);

    /// Closes the batch; its result is there exactly when columns were requested (assertion).
    Support::AutoPtr<DSI::IResult> ETFinishDMLBatch(ETUpdatableRelationalExpr& io_target,
                                                     const std::vector<talvo_uint16>& in_requestedColumns);

    /// What every DML worker is given: whether one batch spans all parameter sets, and the
    /// table columns whose values come back for each modified row.
    class ETDMLWorker
    {
    protected:
        ETDMLWorker(bool in_coalesceParameterSets, const std::vector<talvo_uint16>& in_requestedColumns)
            : m_coalesceParameterSets(in_coalesceParameterSets), m_requestedColumns(in_requestedColumns)
        {
        }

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
