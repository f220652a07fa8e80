#pragma once
// The sort holder of ORDER BY: at open it picks the in-memory TOP-N heap table or the
// swap-backed sorted table, fills and sorts it on request, and forwards cursor calls to it.

#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <atomic>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumns;
    class IMemoryContext;
    class ITemporaryTable;
    class RowProperties;
}
namespace Support
{
    class SqlData;
}
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class ETHeapTable;
    class ETSortedTemporaryTable;

    class SortedTemporaryTableWrapper
    {
    public:
        /// in_restrictedColCount is not used.
        SortedTemporaryTableWrapper(const DSI::IMemoryContext& in_memoryContext, ETRelationalExpr& in_operand,
                                    DSI::IColumns& in_columns, const std::vector<SESortSpec>& in_sortSpecs,
                                    talvo_uint16 in_restrictedColCount, const std::atomic<bool>& in_isCanceled,
                                    DSIExtDataEngineContext& in_context);

        ~SortedTemporaryTableWrapper();

        /// Makes a new table for the open operand: the heap table when no column is long and the
        /// context's row limit, or else the operand's row count, is at most 2 MiB over the row size.
        void Open(const ETRelationalExpr::Context& in_context);

        /// Reads the operand into the table and sorts it.
        void Sort();

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset);

        void SetCursorType(DSI::DSICursorType in_cursorType);

        talvo_uint64 GetCurrentRow();

        /// The current row's cell, as the table's RetrieveData gives it.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize);

        /// Releases the table's rows; nothing before Open or after another close.
        void CloseCursor();

        /// 0 before the first Open.
        talvo_uint64 Size();

    private:
        /// Picks the heap table, and then may set io_context's row limit to the operand's count.
        bool UseHeapTable(const DSI::RowProperties& in_rowProperties, ETRelationalExpr::Context& io_context);

        Support::AutoPtr<DSI::ITemporaryTable> m_table;
        ETHeapTable* m_heapTable;
        ETSortedTemporaryTable* m_sortedTable;
        const DSI::IMemoryContext& m_memoryContext;
        ETRelationalExpr& m_operand;
        DSI::IColumns& m_columns;
        const std::vector<SESortSpec> m_sortSpecs;
        /// The heap table's row limit came from the operand's row count.
        bool m_isRowCount;
        const std::atomic<bool>& m_isCanceled;
        DSIExtDataEngineContext& m_context;
        bool m_isHeapTable;
        bool m_IsTableOpened;
    };
}
}
