/*
 * Holds rows in memory, sorts them by key columns and reads them back with a scrollable cursor.
 * Cells lie row after row in m_cells, each pointing by offset into one shared byte store, m_bytes;
 * m_order lists row numbers in reading order, so sorting moves numbers and no data. A writer calls
 * AppendRow, then WriteData for that row's cells, and Sort once the rows are in. Sort leaves the
 * cursor before the first row, so a Move has to come before RetrieveData. m_current is a position
 * in m_order, from -1 to the row count.
 */
#include "SQLEngine/ETree/ETSortedTemporaryTable.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/TemporaryTable/ICellComparator.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
using namespace Support;

namespace
{
    // Cells are placed at multiples of this so the typed value records can be read in place.
    constexpr talvo_uint64 CELL_ALIGNMENT = alignof(std::max_align_t);

    // The keys keep the order of the sort specs. A column out of range raises an error here,
    // before any row is stored.
    std::vector<ETColumnKeyInfo> KeysOf(const std::vector<SESortSpec>& in_sortSpecs, const DSI::IColumns& in_columns)
    {
        std::vector<ETColumnKeyInfo> keys;
        for (const SESortSpec& spec : in_sortSpecs)
        {
            if (spec.m_column >= in_columns.GetColumnCount())
            {
                SE_THROW_INVALID_ARG();
            }
            const DSI::IColumn& column = *in_columns.GetColumn(spec.m_column);
            keys.push_back(ETColumnKeyInfo{spec.m_column, column.GetMetadata(), column.GetCollation(), spec.m_isAscending});
        }
        return keys;
    }
}

// The cancel flag is kept by reference, so it must outlive the table.
ETSortedTemporaryTable::ETSortedTemporaryTable(const DSI::IMemoryContext&, const std::vector<SESortSpec>& in_sortSpecs,
                                               AutoPtr<ETTemporaryTableInfo> in_tableInfo, ETRelationalExpr*, talvo_size_t,
                                               talvo_size_t, const std::atomic<bool>& in_isCanceled,
                                               DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation, bool)
    : m_tableInfo(std::move(in_tableInfo)),
      m_isCanceled(in_isCanceled),
      m_columnCount(m_tableInfo->m_columns->GetColumnCount()),
      m_keySet(KeysOf(in_sortSpecs, *m_tableInfo->m_columns), in_provider, in_nullCollation),
      m_current(-1)
{
}

ETSortedTemporaryTable::~ETSortedTemporaryTable() {}

void ETSortedTemporaryTable::AppendRow()
{
    const talvo_uint64 row = m_order.size();
    // New cells start as NULL, so a column that is not written reads as NULL.
    m_cells.resize(m_cells.size() + m_columnCount, Cell{0, 0, true});
    m_order.push_back(row);
    m_current = static_cast<talvo_int64>(row);
}

void ETSortedTemporaryTable::WriteData(talvo_uint16 in_column, SqlData* in_value)
{
    TALVO_ASSERT((0 <= m_current) && (in_column < m_columnCount));
    Cell& cell = m_cells[m_order[static_cast<size_t>(m_current)] * m_columnCount + in_column];
    if (in_value->IsNull())
    {
        cell = Cell{0, 0, true};
        return;
    }
    const talvo_uint32 length = in_value->GetLength();
    // Rounds up to the next multiple: with an alignment of 16 and 21 bytes stored, the value
    // starts at (21 + 15) / 16 * 16 = 32.
    const talvo_uint64 offset = (m_bytes.size() + CELL_ALIGNMENT - 1) / CELL_ALIGNMENT * CELL_ALIGNMENT;
    m_bytes.resize(offset + length);
    if (0 != length)
    {
        std::memcpy(m_bytes.data() + offset, in_value->GetBuffer(), length);
    }
    // Set last, so a failed resize leaves the cell as it was.
    cell = Cell{offset, length, false};
}

void ETSortedTemporaryTable::Sort()
{
    if (m_isCanceled.load())
    {
        TALVO_THROW(DSI::OperationCanceledException(SUPPORT_ERROR, talvo_wstring(L"OperationCanceled")));
    }
    // Stable, so rows equal on every key keep the order they came in.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](talvo_uint64 in_left, talvo_uint64 in_right) { return IsBefore(in_left, in_right); });
    m_current = -1;
}

bool ETSortedTemporaryTable::IsBefore(talvo_uint64 in_left, talvo_uint64 in_right) const
{
    for (const ETKeySetEntry& key : m_keySet.GetKeySet())
    {
        const Cell& left = CellAt(in_left, key.m_column);
        const Cell& right = CellAt(in_right, key.m_column);
        // Tested before comparing, as a NULL cell has offset 0 and length 0 and would pass for an
        // empty value.
        if (left.m_isNull || right.m_isNull)
        {
            if (left.m_isNull && right.m_isNull)
            {
                continue;
            }
            // The NULL row goes first exactly when NULLs go first.
            return left.m_isNull == key.m_isNullFirst;
        }
        const talvo_int32 rc = key.m_cellComparator->Compare(m_bytes.data() + left.m_offset, left.m_length,
                                                         m_bytes.data() + right.m_offset, right.m_length);
        if (0 != rc)
        {
            return key.m_isAscending ? (rc < 0) : (rc > 0);
        }
    }
    // Rows equal on the keys must give false both ways round, as std::stable_sort needs a strict
    // ordering.
    return false;
}

const ETSortedTemporaryTable::Cell& ETSortedTemporaryTable::CellAt(talvo_uint64 in_row, talvo_uint16 in_column) const
{
    // in_row is the number given at the append, not the sorted position: with 4 columns, column 1
    // of row 2 is cell 9.
    return m_cells[in_row * m_columnCount + in_column];
}

bool ETSortedTemporaryTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    const talvo_int64 count = static_cast<talvo_int64>(m_order.size());
    talvo_int64 target = m_current;
    switch (in_direction)
    {
        case DSI::DSI_DIR_FIRST:
            target = 0;
            break;
        case DSI::DSI_DIR_LAST:
            target = count - 1;
            break;
        case DSI::DSI_DIR_NEXT:
            target = m_current + 1;
            break;
        case DSI::DSI_DIR_PRIOR:
            target = m_current - 1;
            break;
        // Of 5 rows, offset 2 gives position 1 and offset -1 gives position 4; offset 0 gives -1,
        // before the first row.
        case DSI::DSI_DIR_ABSOLUTE:
            // Counted from 1; negative counts from the end.
            target = (0 <= in_offset) ? in_offset - 1 : count + in_offset;
            break;
        case DSI::DSI_DIR_RELATIVE:
            target = m_current + in_offset;
            break;
        default:
            SE_THROW_INVALID_ARG();
    }
    // Both ends are resting places: run off the end of 5 rows, the cursor is 5, and a prior move
    // then gives 4, the last row. In an empty table a move to the first row gives 0, which equals
    // the count, so the answer is false.
    m_current = std::max<talvo_int64>(-1, std::min(target, count));
    return (0 <= m_current) && (m_current < count);
}

bool ETSortedTemporaryTable::RetrieveData(talvo_uint16 in_column, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    const talvo_int64 count = static_cast<talvo_int64>(m_order.size());
    TALVO_ASSERT((0 <= m_current) && (m_current < count) && (in_column < m_columnCount));
    const Cell& cell = CellAt(m_order[static_cast<size_t>(m_current)], in_column);
    if (cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    const unsigned char* bytes = m_bytes.data() + cell.m_offset;
    if (io_data->GetMetadata()->IsCharacterOrBinaryType())
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(bytes, cell.m_length, io_data, in_offset, in_maxSize);
    }
    // The caller's data may still be marked NULL from an earlier cell.
    io_data->SetNull(false);
    std::memcpy(io_data->GetBuffer(), bytes, std::min<talvo_uint32>(cell.m_length, io_data->GetLength()));
    return false;
}

bool ETSortedTemporaryTable::GetRowCount(talvo_uint64& out_count) const
{
    out_count = m_order.size();
    return true;
}

// Drops the rows but keeps the sort keys and the data-needed marks; rows appended afterwards are
// numbered from 0 again.
void ETSortedTemporaryTable::CloseCursor()
{
    m_cells.clear();
    m_bytes.clear();
    m_order.clear();
    m_current = -1;
}

// The marks grow on demand, and a column that was not set reads as not needed.
void ETSortedTemporaryTable::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    if (m_dataNeeded.size() <= in_column)
    {
        m_dataNeeded.resize(in_column + 1u, false);
    }
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool ETSortedTemporaryTable::GetDataNeeded(talvo_uint16 in_column) const
{
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}
}
}
