#pragma once
// An in-memory TOP-N sort: reads its operand once, keeps the best N rows in a max-heap over one
// fixed row buffer, sorts them, and is then read forward only.

#include "DSI/TemporaryTable/ITemporaryTable.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "SQLEngine/ETree/Tables/ETRowComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumns;
}
namespace Support
{
    class DataRequest;
}
namespace SQLEngine
{
    class DSIExtCustomBehaviorProvider;
    class DSIExtDataEngineContext;
    class ETRelationalExpr;

    /// Rows tied with the N-th row on every key: the ones read last are kept. Rows equal on every
    /// key come out in the order they were read.
    class ETHeapTable : public DSI::ITemporaryTable
    {
    public:
        /// in_rowLimit is N; in_isExactCount tells that N is the operand's announced row count
        /// rather than a TOP limit. The row layout must be uncompressed. An empty sort list fails
        /// an assertion; the key set's refusals pass through.
        ETHeapTable(DSI::IColumns& in_columns, DSIExtCustomBehaviorProvider* in_provider,
                    const std::vector<SESortSpec>& in_sortSpecs, talvo_uint32 in_nullCollation,
                    ETRelationalExpr& in_operand, talvo_size_t in_rowLimit, bool in_isExactCount,
                    const DSI::RowProperties& in_rowProperties, DSIExtDataEngineContext& in_context);

        ~ETHeapTable() override;

        /// Reads the open operand and sorts; called once. More rows than an exact count raise
        /// "MaxRowSizeExceeded"; a set cancel flag raises "OperationCanceled".
        void RetrieveAndSort();

        talvo_size_t Size() const { return m_size; }

        /// The current row; fails an assertion when there is none.
        talvo_uint64 GetCurrentRow() const;

        /// Raises the invalid-operation error.
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

        /// Releases the rows; every later move returns false.
        void CloseCursor() override;

        /// Both raise the invalid-operation error.
        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using ITemporaryTable::RetrieveData;

        talvo_uint64 GetRowCount() override { return m_size; }
        using ITemporaryTable::GetRowCount;

        DSI::IColumns* GetSelectColumns() override { return &m_columns; }

        /// Only forward-only cursors (assertion).
        void SetCursorType(DSI::DSICursorType in_cursorType) override;

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Raises "FuncNotSupported": the table is filled from its operand only.
        void AppendRow() override;

        /// Raises the invalid-operation error.
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_uint64 in_offset) override;

    private:
        /// Reads the operand's current row into the slot.
        void ReadRow(talvo_uint8* io_slot, std::vector<Support::DataRequest>& io_requests);

        /// Whether the row in one slot sorts before the row in another; rows equal on every key
        /// by the order they were read, the later one first when in_isLaterFirst.
        bool SortsBefore(const talvo_uint8* in_left, const talvo_uint8* in_right, bool in_isLaterFirst) const;

        talvo_uint64& SequenceOf(const talvo_uint8* in_slot);

        const talvo_size_t m_heapSize;
        talvo_size_t m_size;
        const bool m_isExactCount;
        DSI::IColumns& m_columns;
        ETRelationalExpr& m_srcRelExpr;
        const DSI::RowProperties m_rowProperties;
        Support::AutoPtr<ETKeySet> m_keySet;
        ETRowComparator m_rowComparator;
        const talvo_size_t m_rowLength;
        std::vector<talvo_uint8> m_rowBuffer;
        /// Per slot, the read number of the row it holds.
        std::vector<talvo_uint64> m_sequences;
        std::vector<talvo_uint8*> m_rows;
        DSIExtDataEngineContext& m_context;
        bool m_isMoved;
        talvo_uint64 m_currentRow;
    };
}
}
