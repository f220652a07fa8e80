/*
 * Sorts an operand's rows into one of two tables and lets the caller move over the result. Open
 * chooses and creates the table, Sort fills and orders it, and Move and RetrieveData then read
 * from it, so calls must come in that order. m_table owns the table, while m_heapTable and
 * m_sortedTable are typed views of the same object, of which just the one picked by m_isHeapTable
 * is set. CloseCursor ends the cursor calls until the next Open.
 */
#include "SQLEngine/ETree/Tables/SortedTemporaryTableWrapper.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/ETree/Relational/ETRelationalRetriever.h"
#include "SQLEngine/ETree/Tables/ETHeapTable.h"
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The memory the heap table's rows may take.
    constexpr talvo_uint64 HEAP_TABLE_BYTES = 2 * 1024 * 1024;

    // ORDER BY sorts in blocks of this size, merging this many runs at a time.
    constexpr talvo_size_t SORT_BLOCK_SIZE = 64 * 1024;
    constexpr talvo_uint32 SORT_MAX_FAN_IN = 256;
}

// The sort specs are copied, but the memory context, operand, columns, cancel flag and engine
// context are held by reference and must outlive this object.
SortedTemporaryTableWrapper::SortedTemporaryTableWrapper(const DSI::IMemoryContext& in_memoryContext,
                                                         ETRelationalExpr& in_operand, DSI::IColumns& in_columns,
                                                         const std::vector<SESortSpec>& in_sortSpecs, talvo_uint16,
                                                         const std::atomic<bool>& in_isCanceled,
                                                         DSIExtDataEngineContext& in_context)
    : m_heapTable(nullptr),
      m_sortedTable(nullptr),
      m_memoryContext(in_memoryContext),
      m_operand(in_operand),
      m_columns(in_columns),
      m_sortSpecs(in_sortSpecs),
      m_isRowCount(false),
      m_isCanceled(in_isCanceled),
      m_context(in_context),
      m_isHeapTable(false),
      m_IsTableOpened(false)
{
}

// Defined here because the header only forward-declares ITemporaryTable, and m_table needs the
// full type to delete its table.
SortedTemporaryTableWrapper::~SortedTemporaryTableWrapper() {}

bool SortedTemporaryTableWrapper::UseHeapTable(const DSI::RowProperties& in_rowProperties,
                                               ETRelationalExpr::Context& io_context)
{
    for (talvo_uint16 column = 0; column < m_columns.GetColumnCount(); ++column)
    {
        // One long column rules out the heap table, even for a row limit of 1.
        if (m_columns.GetColumn(column)->GetMetadata()->IsLOBType())
        {
            return false;
        }
    }
    const talvo_uint64 rowSize = in_rowProperties.GetMaxRowSize();
    // With rows of 1000 bytes, 2097152 / 1000 gives 2097 rows; a row wider than the whole budget
    // gives 0.
    const talvo_uint64 rowsThatFit = (rowSize <= HEAP_TABLE_BYTES) ? HEAP_TABLE_BYTES / rowSize : 0;
    if (io_context.HasRowLimit() && (io_context.GetRowLimit() <= rowsThatFit))
    {
        return true;
    }
    talvo_uint64 rowCount = 0;
    // An operand that cannot tell its row count goes to the sorted table, as its size cannot be
    // bounded.
    if (!m_operand.GetRowCount(rowCount) || (rowCount > rowsThatFit))
    {
        return false;
    }
    // The count replaces any larger row limit without losing rows: with 2097 rows fitting, a limit
    // of 5000 and a count of 500, the heap table is made for 500.
    io_context = ETRelationalExpr::Context(io_context.GetCursorType(), rowCount);
    m_isRowCount = true;
    return true;
}

void SortedTemporaryTableWrapper::Open(const ETRelationalExpr::Context& in_context)
{
    TALVO_ASSERT_MSG(m_operand.IsOpen(), "m_operand.IsOpen()");
    ETRelationalExpr::Context context(in_context);
    const DSI::RowProperties rowProperties(&m_columns, nullptr, 0, false);
    // Reset on each Open, since UseHeapTable only ever sets it to true.
    m_isRowCount = false;
    m_isHeapTable = UseHeapTable(rowProperties, context);
    m_table.Clear();
    m_heapTable = nullptr;
    m_sortedTable = nullptr;
    if (m_isHeapTable)
    {
        Support::AutoPtr<ETHeapTable> table =
            ETRelationalRetriever::CreateHeapTable(m_sortSpecs, m_columns, m_operand, static_cast<talvo_size_t>(context.GetRowLimit()),
                                                   m_isRowCount, rowProperties, m_context);
        // The typed pointer is taken before the move hands ownership to m_table.
        m_heapTable = table.Get();
        m_table = std::move(table);
    }
    else
    {
        Support::AutoPtr<ETSortedTemporaryTable> table =
            ETRelationalRetriever::CreateTable(m_memoryContext, m_sortSpecs, m_columns, m_operand, SORT_BLOCK_SIZE,
                                               SORT_MAX_FAN_IN, m_isCanceled, &m_context);
        m_sortedTable = table.Get();
        m_table = std::move(table);
    }
    m_IsTableOpened = true;
}

void SortedTemporaryTableWrapper::Sort()
{
    TALVO_ASSERT_MSG(m_IsTableOpened, "m_IsTableOpened");
    if (m_isHeapTable)
    {
        // The heap table got the operand when it was created and reads it itself; the sorted table
        // is filled from outside and then sorted.
        m_heapTable->RetrieveAndSort();
        return;
    }
    ETRelationalRetriever::RetrieveAll(m_columns, m_operand, *m_sortedTable, m_memoryContext);
    m_sortedTable->Sort();
}

bool SortedTemporaryTableWrapper::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    TALVO_ASSERT_MSG(m_IsTableOpened, "m_IsTableOpened");
    return m_table->Move(in_direction, in_offset);
}

void SortedTemporaryTableWrapper::SetCursorType(DSI::DSICursorType in_cursorType)
{
    TALVO_ASSERT_MSG(m_IsTableOpened, "m_IsTableOpened");
    m_table->SetCursorType(in_cursorType);
}

talvo_uint64 SortedTemporaryTableWrapper::GetCurrentRow()
{
    TALVO_ASSERT_MSG(m_IsTableOpened, "m_IsTableOpened");
    return m_isHeapTable ? m_heapTable->GetCurrentRow() : m_sortedTable->GetCurrentRow();
}

bool SortedTemporaryTableWrapper::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                               talvo_int64 in_maxSize)
{
    TALVO_ASSERT_MSG(m_IsTableOpened, "m_IsTableOpened");
    return m_table->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void SortedTemporaryTableWrapper::CloseCursor()
{
    if (!m_IsTableOpened)
    {
        return;
    }
    // Cleared first, so a second close does nothing even if the table's CloseCursor throws.
    m_IsTableOpened = false;
    m_table->CloseCursor();
}

talvo_uint64 SortedTemporaryTableWrapper::Size()
{
    // Tests the table and not m_IsTableOpened, so after CloseCursor the call still reaches the
    // table, which is kept until the next Open.
    if (m_table.IsNull())
    {
        return 0;
    }
    return m_isHeapTable ? m_heapTable->Size() : m_sortedTable->Size();
}
}
}
