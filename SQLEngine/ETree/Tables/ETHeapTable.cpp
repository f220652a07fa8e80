/*
 * Answers a TOP-N query by reading the operand once into a buffer of N + 1 row slots and keeping
 * pointers to the rows that sort first. RetrieveAndSort does all the reading and sorting and has
 * to run before Move and RetrieveData, which then walk the sorted pointers. The rows themselves
 * stay in their slots; only pointers are reordered. A slot's index, found from its address, also
 * leads to the read number in m_sequences, which SortsBefore uses to settle ties.
 */
#include "SQLEngine/ETree/Tables/ETHeapTable.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETHeapTable::ETHeapTable(DSI::IColumns& in_columns, DSIExtCustomBehaviorProvider* in_provider,
                         const std::vector<SESortSpec>& in_sortSpecs, talvo_uint32 in_nullCollation,
                         ETRelationalExpr& in_operand, talvo_size_t in_rowLimit, bool in_isExactCount,
                         const DSI::RowProperties& in_rowProperties, DSIExtDataEngineContext& in_context)
    : m_heapSize(in_rowLimit),
      m_size(0),
      m_isExactCount(in_isExactCount),
      m_columns(in_columns),
      m_srcRelExpr(in_operand),
      m_rowProperties(in_rowProperties),
      m_rowComparator(&m_rowProperties),
      m_rowLength(static_cast<talvo_size_t>(in_rowProperties.GetMaxRowSize())),
      m_context(in_context),
      m_isMoved(false),
      m_currentRow(0)
{
    TALVO_ASSERT_MSG(!in_sortSpecs.empty(), "!in_sortSpecs.empty()");
    TALVO_ASSERT_MSG(!m_rowProperties.UseCompression(), "!m_rowProperties.UseCompression()");
    m_keySet = ETKeySet::MakeKeySet(in_columns, in_sortSpecs, in_provider, in_nullCollation);
    // The comparator works through the key set and m_rowProperties. Both are declared before it in
    // the class, so they are destroyed after it.
    m_rowComparator.SetKeySet(*m_keySet);
    // N + 1 slots: the spare one takes each candidate row.
    if (m_heapSize >= std::numeric_limits<talvo_size_t>::max() / std::max<talvo_size_t>(m_rowLength, 1))
    {
        // Refuses each N for which (N + 1) * m_rowLength would overflow. With a 32-bit size and
        // rows of 100 bytes the quotient is 42949672, so 42949671 is the largest N let through.
        // The maximum with 1 keeps a row length of 0 from dividing by zero.
        SE_THROW_INVALID_ARG();
    }
}

ETHeapTable::~ETHeapTable() {}

void ETHeapTable::RetrieveAndSort()
{
    TALVO_ASSERT_MSG(m_srcRelExpr.IsOpen(), "m_srcRelExpr.IsOpen()");
    m_size = 0;
    m_rows.clear();
    talvo_uint64 announced = 0;
    // The announced count matters only if GetRowCount returns true. Leaving here keeps m_size at 0
    // and allocates no buffer.
    if ((0 == m_heapSize) || (m_srcRelExpr.GetRowCount(announced) && (0 == announced)))
    {
        return;
    }

    // One request per column, made once and reused by ReadRow for each row.
    std::vector<Support::DataRequest> requests;
    requests.reserve(m_columns.GetColumnCount());
    for (talvo_uint16 column = 0; column < m_columns.GetColumnCount(); ++column)
    {
        const Support::SqlTypeMetadata& metadata = *m_columns.GetColumn(column)->GetMetadata();
        TALVO_ASSERT_MSG(!metadata.IsLOBType(), "!metadata.IsLOBType()");
        requests.emplace_back(metadata, false);
        requests.back().CreateSqlData(metadata, true);
        requests.back().SetMaxSize(-1);
    }

    // From here on the buffer must not be resized, because m_rows points into it and SequenceOf
    // measures from its start. For N = 3 and rows of 100 bytes it has 400 bytes, and the spare
    // slot begins at offset 300.
    const talvo_size_t slotCount = m_heapSize + 1;
    m_rowBuffer.assign(slotCount * m_rowLength, 0);
    m_sequences.assign(slotCount, 0);
    m_rows.reserve(m_heapSize);

    const ETMoveRequest next;
    talvo_uint64 readCount = 0;
    const auto moveNext = [&]() {
        CheckAndThrowIfCanceled(m_context.IsCanceled());
        return m_srcRelExpr.Move(next);
    };
    // The size is tested before the move. The other way round, the operand would already have
    // advanced to row N + 1 when the loop ends, and the move below would skip that row.
    while ((m_rows.size() < m_heapSize) && moveNext())
    {
        talvo_uint8* slot = m_rowBuffer.data() + m_rows.size() * m_rowLength;
        ReadRow(slot, requests);
        SequenceOf(slot) = readCount++;
        m_rows.push_back(slot);
    }

    // Fewer rows than announced are only logged; the rows that did arrive are still sorted and
    // served.
    if (m_isExactCount && (m_rows.size() < m_heapSize))
    {
        Support::ILogger* log = (nullptr == m_context.GetStatement()) ? nullptr : m_context.GetStatement()->GetLog();
        TALVO_LOG_WARNING(log, "Talvo::SQLEngine", "ETHeapTable", "RetrieveAndSort", "Expecting %zd rows, but only get %zd rows.",
                          m_heapSize, m_rows.size());
    }

    // The operand is moved again only if the slots are full, not after it has reported its end.
    // When this is true it stands on an unread row, which is why the loop below reads before it
    // moves.
    const bool hasMore = (m_rows.size() == m_heapSize) && moveNext();
    if (hasMore && m_isExactCount)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_ROW_SIZE_EXCEEDED),
                                        {Support::NumberConverter::ConvertUInt64ToWString(m_heapSize)}));
    }
    if (hasMore)
    {
        // The heap's top is the kept row that sorts last; among rows equal on every key, the one
        // read first, so that a later row that ties replaces it.
        const auto heapOrder = [this](const talvo_uint8* in_left, const talvo_uint8* in_right) {
            return SortsBefore(in_left, in_right, true);
        };
        std::make_heap(m_rows.begin(), m_rows.end(), heapOrder);
        talvo_uint8* spare = m_rowBuffer.data() + m_heapSize * m_rowLength;
        do
        {
            ReadRow(spare, requests);
            SequenceOf(spare) = readCount++;
            // Example for N = 2 and ascending keys 5, 3, 5, 4: the heap starts with 5 (read 0) on
            // top. The second 5 (read 2) ties and replaces it, then 4 replaces that one, leaving 3
            // and 4.
            if (heapOrder(spare, m_rows.front()))
            {
                // pop_heap moves the top to the back, where the new row takes its place. The slot
                // of the dropped row becomes the next spare, so no row bytes are copied.
                std::pop_heap(m_rows.begin(), m_rows.end(), heapOrder);
                talvo_uint8* oldTop = m_rows.back();
                m_rows.back() = spare;
                std::push_heap(m_rows.begin(), m_rows.end(), heapOrder);
                spare = oldTop;
            }
        } while (moveNext());
    }
    // Ties now go the other way, earliest read first. Since no two rows share a read number, the
    // order is total and the instability of std::sort cannot show.
    std::sort(m_rows.begin(), m_rows.end(), [this](const talvo_uint8* in_left, const talvo_uint8* in_right) {
        return SortsBefore(in_left, in_right, false);
    });
    // Set last, so that an exception on the way, such as a cancel or a surplus row, leaves a table
    // of size 0.
    m_size = m_rows.size();
}

void ETHeapTable::ReadRow(talvo_uint8* io_slot, std::vector<Support::DataRequest>& io_requests)
{
    for (talvo_uint16 column = 0; column < io_requests.size(); ++column)
    {
        Support::DataRequest& request = io_requests[column];
        Support::SqlData* value = request.GetSqlData();
        // The value object still carries the state of the previous row, so its NULL mark is
        // cleared before the next read.
        value->SetNull(false);
        m_srcRelExpr.RetrieveData(column, request);
        if (value->IsNull())
        {
            // A NULL is written like any other cell, because a reused slot still holds the row
            // that was dropped from it.
            m_rowProperties.WriteData(column, nullptr, 0, io_slot);
        }
        else
        {
            m_rowProperties.WriteData(column, value->GetBuffer(), value->GetLength(), io_slot);
        }
    }
}

// A strict order, as the heap and sort algorithms require: a row compared with itself gives false
// in both modes.
bool ETHeapTable::SortsBefore(const talvo_uint8* in_left, const talvo_uint8* in_right, bool in_isLaterFirst) const
{
    if (m_rowComparator(in_left, in_right))
    {
        return true;
    }
    // The comparator only tells "before", so the reverse call is needed to tell a greater row from
    // an equal one.
    if (m_rowComparator(in_right, in_left))
    {
        return false;
    }
    // The byte offset over the row length is the slot index: offset 300 with rows of 100 bytes
    // gives slot 3.
    const talvo_uint64 left = m_sequences[static_cast<talvo_size_t>(in_left - m_rowBuffer.data()) / m_rowLength];
    const talvo_uint64 right = m_sequences[static_cast<talvo_size_t>(in_right - m_rowBuffer.data()) / m_rowLength];
    return in_isLaterFirst ? (left > right) : (left < right);
}

talvo_uint64& ETHeapTable::SequenceOf(const talvo_uint8* in_slot)
{
    return m_sequences[static_cast<talvo_size_t>(in_slot - m_rowBuffer.data()) / m_rowLength];
}

talvo_uint64 ETHeapTable::GetCurrentRow() const
{
    TALVO_ASSERT_MSG(m_currentRow < m_size, "0 <= m_currentRow && m_currentRow < m_size");
    return m_currentRow;
}

talvo_uint64 ETHeapTable::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    SE_THROW_INVALID_OPR("BulkFetch");
}

void ETHeapTable::CloseCursor()
{
    m_currentRow = 0;
    // With a size of 0, GetCurrentRow fails its assertion, so RetrieveData does not index the
    // emptied m_rows.
    m_size = 0;
    m_isMoved = false;
    m_rows.clear();
}

void ETHeapTable::SetDataNeeded(talvo_uint16, bool)
{
    SE_THROW_INVALID_OPR("SetDataNeeded");
}

bool ETHeapTable::GetDataNeeded(talvo_uint16)
{
    SE_THROW_INVALID_OPR("GetDataNeeded");
}

bool ETHeapTable::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    // The current row counts positions in sorted order, so it goes through m_rows and is not a
    // slot index.
    const talvo_uint8* row = m_rows[static_cast<talvo_size_t>(GetCurrentRow())];
    talvo_uint32 length = 0;
    const void* cell = m_rowProperties.RetrieveData(in_column, row, length);
    return m_rowProperties.WriteSqlData(in_column, cell, length, io_data, in_offset, in_maxSize);
}

void ETHeapTable::SetCursorType(DSI::DSICursorType in_cursorType)
{
    TALVO_ASSERT_MSG(DSI::DSI_FORWARD_ONLY == in_cursorType, "in_cursorType == DSI_FORWARD_ONLY");
}

bool ETHeapTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    // The first move has no current row to start from, so the position is set to 0 and
    // AdjustFirstMove runs once before the common path. CloseCursor clears the flag again.
    if (!m_isMoved)
    {
        m_isMoved = true;
        m_currentRow = 0;
        AdjustFirstMove(in_direction, in_offset);
    }
    return MoveRow(in_direction, in_offset, m_size, m_currentRow);
}

void ETHeapTable::AppendRow()
{
    TALVO_THROW(DSI::DSIException(Support::DIAG_GENERAL_ERROR,
                                  Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
}

bool ETHeapTable::WriteData(talvo_uint16, Support::SqlData*, talvo_uint64)
{
    SE_THROW_INVALID_OPR("WriteData");
}
}
}
