#pragma once
// The argument values of one group of a DISTINCT aggregate: appended as they come, sorted once
// when first read, and handed back in ascending order with every run of equal values read once.

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"

#include <atomic>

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
    class DSIExtExecutorContext;

    class ETDistinctValueStore
    {
    public:
        /// The table's rows are blocks of in_blockSize bytes merged in_mergeBlockCount at a time,
        /// counted by in_memoryManager; the values compare as the type's default collation orders
        /// them.
        ETDistinctValueStore(const Support::SqlTypeMetadata& in_metadata, talvo_size_t in_blockSize,
                             talvo_uint32 in_mergeBlockCount, const std::atomic<bool>& in_cancelFlag,
                             DSIExtExecutorContext& in_context,
                             DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        ~ETDistinctValueStore();

        /// Starts a new row.
        void AppendCell();

        /// Only after AppendCell: SEInvalidOperationException otherwise. A long value comes whole
        /// at offset 0.
        bool WriteData(Support::SqlData& in_value, talvo_uint64 in_offset);

        /// The next distinct value; sorts first when a row came since the last sort. A set
        /// cancel flag raises "OperationCanceled".
        bool MoveNext();

        /// Only after MoveNext: SEInvalidOperationException otherwise.
        bool RetrieveValue(Support::DataRequest& io_request);

        /// Drops every row.
        void Reset();

    private:
        enum State
        {
            STATE_READING = 0,
            STATE_WRITING = 1,
            STATE_IDLE = -1
        };

        // Declared before the table, which it describes and outlives.
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        Support::AutoPtr<ETSortedTemporaryTable> m_valuesTable;
        const std::atomic<bool>& m_cancelFlag;
        State m_state;
        bool m_isSorted;
    };
}
}
