/*
 * Keeps one group's values in a one-column sorted temporary table and lets the table's distinct
 * move skip the repeats. Values go in through AppendCell followed by WriteData; MoveNext sorts
 * when needed and steps forward, and RetrieveValue reads the row reached. m_state enforces that
 * order, while m_isSorted remembers whether a sort is still owed. Reset takes the store back to
 * idle for the next group.
 */
#include "SQLEngine/ETree/Value/ETDistinctValueStore.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETDistinctValueStore::ETDistinctValueStore(const Support::SqlTypeMetadata& in_metadata, talvo_size_t in_blockSize,
                                           talvo_uint32 in_mergeBlockCount, const std::atomic<bool>& in_cancelFlag,
                                           DSIExtExecutorContext& in_context, DSI::MemoryManager& in_memoryManager) :
    m_columns(new DSI::DSIResultSetColumns(true)),
    m_cancelFlag(in_cancelFlag),
    m_state(STATE_IDLE),
    m_isSorted(false)
{
    Support::AutoPtr<DSI::DSIColumnMetadata> columnMetadata(
        new DSI::DSIColumnMetadata(Support::SharedPtr<DSI::ICollation>()));
    // The column gets its own clone of the metadata, so the caller's object need not outlive the
    // store.
    m_columns->AddColumn(
        Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(in_metadata.Clone(), std::move(columnMetadata))));

    DSIExtDataEngineContext& engineContext = *in_context.GetDataEngineContext();
    const bool compress = 0 != engineContext.GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
    // A long value is kept whole, so that values sharing their first bytes stay apart.
    Support::AutoPtr<DSI::TemporaryTableInfo> info(
        new ETTemporaryTableInfo(*in_context.GetConnection(), *in_context.GetMemoryContext(),
                                 compress, *m_columns, in_memoryManager));
    // Column 0 is the only sort key; sorting puts equal values side by side, which is what lets a
    // distinct move pass over a whole run.
    const std::vector<SESortSpec> sortSpecs{SESortSpec(0, true)};
    m_valuesTable.Attach(new ETSortedTemporaryTable(
        *in_context.GetMemoryContext(), sortSpecs, std::move(info), nullptr, in_blockSize, in_mergeBlockCount,
        m_cancelFlag, engineContext.GetCustomBehaviorProvider(),
        engineContext.GetProperty(DSI::DSI_CONN_NULL_COLLATION)->GetUInt16Value(), compress, in_memoryManager));
    m_valuesTable->SetMoveMode(ET_MOVE_DISTINCT);
}

ETDistinctValueStore::~ETDistinctValueStore()
{
    // Lets go of the table while m_columns, which describes it, still exists.
    m_valuesTable.Attach(nullptr);
}

void ETDistinctValueStore::AppendCell()
{
    TALVO_ASSERT(!m_valuesTable.IsNull());
    // The new row makes any earlier sort stale, so the next MoveNext sorts again.
    m_isSorted = false;
    m_valuesTable->AppendRow();
    m_state = STATE_WRITING;
}

bool ETDistinctValueStore::WriteData(Support::SqlData& in_value, talvo_uint64 in_offset)
{
    if (STATE_WRITING != m_state)
    {
        SE_THROW_INVALID_OPR("WriteData");
    }
    return m_valuesTable->WriteData(0, &in_value, in_offset);
}

bool ETDistinctValueStore::MoveNext()
{
    // Checked on each step and ahead of the sort, so a cancelled statement does not start sorting.
    // Only the flag's own value matters here, hence the relaxed load.
    CheckAndThrowIfCanceled(m_cancelFlag.load(std::memory_order_relaxed));
    // With 5, 3, 5 appended, the first call sorts them to 3, 5, 5 and stops on 3, the second stops
    // on 5, and the third returns false.
    if (!m_isSorted)
    {
        m_valuesTable->Sort();
        m_isSorted = true;
    }
    // Set whether or not the move finds a row. RetrieveValue tests only this state, so the caller
    // must stop reading once MoveNext has returned false.
    m_state = STATE_READING;
    return m_valuesTable->Move(DSI::DSI_DIR_NEXT, 0);
}

bool ETDistinctValueStore::RetrieveValue(Support::DataRequest& io_request)
{
    if (STATE_READING != m_state)
    {
        SE_THROW_INVALID_OPR("RetrieveValue");
    }
    return m_valuesTable->RetrieveData(0, io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}

void ETDistinctValueStore::Reset()
{
    // Idle refuses both WriteData and RetrieveValue until AppendCell or MoveNext is called again.
    m_state = STATE_IDLE;
    m_valuesTable->CloseCursor();
    m_isSorted = false;
}
}
}
