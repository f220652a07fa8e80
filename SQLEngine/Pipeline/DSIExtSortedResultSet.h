#pragma once
// Wraps a finished result and presents its rows in the order of the given sort keys. Every row
// is read and sorted at construction.

#include "DSI/Core/IResult.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
    class IMemoryContext;
    class IStatement;
}

namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;
    class ETSortedTemporaryTable;

    class DSIExtSortedResultSet : public DSI::IResult
    {
    public:
        /// Takes the source over and sorts its rows. A missing source or provider raises the
        /// invalid-argument error; errors while reading or sorting pass on, and everything built
        /// is freed. in_nullCollation places NULLs (SQL_NC_HIGH, _LOW, _START, _END).
        DSIExtSortedResultSet(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                              Support::AutoPtr<DSI::IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                              DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation, bool in_compress);

        ~DSIExtSortedResultSet() override;

        /// "FuncNotSupported".
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        using DSI::IResult::RetrieveData;

        void MarkCell(talvo_uint16 in_column) override;

        DSI::DSIResultType GetResultType() override;

        bool HasRowCount() override;

        using DSI::IResult::GetRowCount;

        bool GetRowCount(talvo_uint64& out_count) override;

        /// The source's columns.
        DSI::IColumns* GetSelectColumns() override;

        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        /// Only DSI_FORWARD_ONLY; any other raises "CursorTypeNotSupported".
        void SetCursorType(DSI::DSICursorType in_cursorType) override;

        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        /// The first move lands on the first sorted row whatever it asks; later moves pass on.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        void InitializeData(const std::vector<SESortSpec>& in_sortSpecs, DSIExtCustomBehaviorProvider* in_provider,
                            talvo_uint32 in_nullCollation, bool in_compress);

        DSI::IStatement& m_statement;
        const DSI::IMemoryContext& m_memoryContext;
        /// The sorted table's columns: the source's, with each text or binary column that is no
        /// sort key made long, so that a value longer than its column still fits.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_tableColumns;
        Support::AutoPtr<ETSortedTemporaryTable> m_sortedTable;
        Support::AutoPtr<DSI::IResult> m_source;
        bool m_hasMoved;
        /// What SetDataNeeded was told; every column is sorted whatever it says.
        std::vector<bool> m_dataNeeded;
        // Handed to the sorted table; nothing cancels a catalog sort.
        std::atomic<bool> m_isCanceled;
    };
}
}
