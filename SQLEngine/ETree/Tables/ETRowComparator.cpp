/*
 * Compares two rows key by key until one key differs, and hands out key cells so that a sort can
 * fetch them once and compare them later. SetData selects where row numbers lead: into one or two
 * row blocks, or to two value lists standing for rows 0 and 1. Raw row buffers go through the row
 * properties instead. All three share CompareRows. A long key may carry a handle in its cell,
 * which is read through the long key reader when cells are compared. Key set, data and reader are
 * borrowed and must outlive their use.
 */
#include "SQLEngine/ETree/Tables/ETRowComparator.h"

#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    bool HasLongKey(const std::vector<ETKeySetEntry>* in_keys)
    {
        // The reader may be set before there is a key set; no keys then means no long keys.
        if (nullptr == in_keys)
        {
            return false;
        }
        for (const ETKeySetEntry& key : *in_keys)
        {
            if (key.m_isLong)
            {
                return true;
            }
        }
        return false;
    }
}

// Starts in block mode with no blocks, so a key set and SetData are both needed before rows can be
// compared by number.
ETRowComparator::ETRowComparator()
    : m_data0(nullptr),
      m_data1(nullptr),
      m_leftValues(nullptr),
      m_rightValues(nullptr),
      m_keySet(nullptr),
      m_rowProperties(nullptr),
      m_longKeyReader(nullptr),
      m_readsLongKeys(false),
      m_isRowBlockMode(true)
{
}

// Meant for comparing raw row buffers; the key set still has to be given through SetKeySet.
ETRowComparator::ETRowComparator(const DSI::RowProperties* in_rowProperties) : ETRowComparator()
{
    m_rowProperties = in_rowProperties;
}

ETRowComparator::ETRowComparator(const ETKeySet& in_keySet) : ETRowComparator()
{
    SetKeySet(in_keySet);
}

void ETRowComparator::SetKeySet(const ETKeySet& in_keySet)
{
    // Only the address of the key list is kept, so the key set must stay alive and in place.
    m_keySet = &in_keySet.GetKeySet();
    // Worked out in both setters, as they may be called in either order, and stored so that the
    // comparison of each key tests one flag.
    m_readsLongKeys = (nullptr != m_longKeyReader) && HasLongKey(m_keySet);
}

void ETRowComparator::SetLongKeyReader(ETLongKeyReader* in_reader)
{
    m_longKeyReader = in_reader;
    m_readsLongKeys = (nullptr != m_longKeyReader) && HasLongKey(m_keySet);
}

void ETRowComparator::SetData(DSI::RowBlock* in_left, DSI::RowBlock* in_right)
{
    m_data0 = in_left;
    m_data1 = in_right;
    m_isRowBlockMode = true;
}

void ETRowComparator::SetData(DSI::RowBlock* in_data)
{
    SetData(in_data, in_data);
}

void ETRowComparator::SetData(const std::vector<Support::SqlData*>* in_left, const std::vector<Support::SqlData*>* in_right)
{
    m_leftValues = in_left;
    m_rightValues = in_right;
    m_data0 = nullptr;
    m_data1 = nullptr;
    m_isRowBlockMode = false;
}

// The getter is called with the key and true for the left row, false for the right. Cells of a
// later key are fetched only when the earlier keys are equal; 0 means equal on every key.
template <typename GetCell>
int ETRowComparator::CompareRows(GetCell in_getCell) const
{
    TALVO_ASSERT(IsKeySetSet());
    const std::vector<ETKeySetEntry>& keys = *m_keySet;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const ETKeyCell left = in_getCell(keys[k], true);
        const ETKeyCell right = in_getCell(keys[k], false);
        const int answer = m_readsLongKeys
                               ? CompareCells(keys[k], left, right)
                               : CompareKey(keys[k], left.m_data, left.m_length, right.m_data, right.m_length);
        if (0 != answer)
        {
            return answer;
        }
    }
    return 0;
}

int ETRowComparator::CompareLongCells(const ETKeySetEntry& in_key, const ETKeyCell& in_left,
                                      const ETKeyCell& in_right) const
{
    TALVO_ASSERT(m_longKeyReader);
    // Worked on as copies because reading a long value replaces both the data pointer and the
    // length, while the caller's cells keep their handle for later comparisons.
    ETKeyCell left = in_left;
    ETKeyCell right = in_right;
    if (nullptr != left.m_longValue)
    {
        left.m_data =
            m_longKeyReader->ReadLongKey(in_key.m_column, left.m_longValue, true, left.m_length);
    }
    // The left value is still needed when the right one is read, so each read tells the reader its
    // side.
    if (nullptr != right.m_longValue)
    {
        right.m_data =
            m_longKeyReader->ReadLongKey(in_key.m_column, right.m_longValue, false, right.m_length);
    }
    return CompareKey(in_key, left.m_data, left.m_length, right.m_data, right.m_length);
}

// Strictly less: two equal rows give false in either order, as a sort requires of its ordering.
bool ETRowComparator::operator()(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const
{
    return CompareRows([&](const ETKeySetEntry& in_key, bool in_isLeft) {
               return RowCell(in_key, in_isLeft ? in_leftRow : in_rightRow, in_isLeft);
           }) < 0;
}

bool ETRowComparator::operator()(const void* in_rowBuffer1, const void* in_rowBuffer2) const
{
    TALVO_ASSERT(m_rowProperties);
    TALVO_ASSERT(in_rowBuffer1);
    TALVO_ASSERT(in_rowBuffer2);
    return CompareRows([&](const ETKeySetEntry& in_key, bool in_isLeft) {
               const void* const row = in_isLeft ? in_rowBuffer1 : in_rowBuffer2;
               // The handle stays null, since the reader finds long values by block and row and a
               // raw buffer has neither.
               ETKeyCell cell{nullptr, 0, nullptr};
               cell.m_data = m_rowProperties->RetrieveData(in_key.m_column, row, cell.m_length);
               return cell;
           }) < 0;
}

bool ETRowComparator::AreEqual(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const
{
    return 0 == CompareRows([&](const ETKeySetEntry& in_key, bool in_isLeft) {
               return RowCell(in_key, in_isLeft ? in_leftRow : in_rightRow, in_isLeft);
           });
}

size_t ETRowComparator::GetKeyCount() const
{
    TALVO_ASSERT(IsKeySetSet());
    return m_keySet->size();
}

ETKeyCell ETRowComparator::GetKeyCell(DSI::RowBlock& in_block, const ETKeySetEntry& in_key,
                                      talvo_uint64 in_row) const
{
    ETKeyCell cell{nullptr, 0, nullptr};
    cell.m_data = in_block.GetCellBuffer(cell.m_length, in_key.m_column, in_row);
    // A cell without data has nothing to look up and keeps a null handle.
    if (m_readsLongKeys && in_key.m_isLong && (nullptr != cell.m_data))
    {
        cell.m_longValue =
            m_longKeyReader->FindLongKey(in_block, in_row, in_key.m_column, cell.m_length);
    }
    return cell;
}

// out_cells must have room for GetKeyCount() cells. They point into the block and are good only
// while the row stays where it is.
void ETRowComparator::GetKeyCells(DSI::RowBlock& in_block, talvo_uint64 in_row, ETKeyCell* out_cells) const
{
    TALVO_ASSERT(IsKeySetSet());
    TALVO_ASSERT(in_block.HasRow(in_row));
    const std::vector<ETKeySetEntry>& keys = *m_keySet;
    // Tested once outside the loop, so that keys without long values are fetched with no check per
    // cell.
    if (!m_readsLongKeys)
    {
        for (size_t k = 0; k < keys.size(); ++k)
        {
            out_cells[k].m_data = in_block.GetCellBuffer(out_cells[k].m_length, keys[k].m_column, in_row);
            // Cleared explicitly because callers reuse their cell arrays from row to row, and an
            // old handle would be taken for this row's.
            out_cells[k].m_longValue = nullptr;
        }
        return;
    }
    for (size_t k = 0; k < keys.size(); ++k)
    {
        out_cells[k] = GetKeyCell(in_block, keys[k], in_row);
    }
}

ETKeyCell ETRowComparator::RowCell(const ETKeySetEntry& in_key, talvo_uint64 in_rowNum,
                                   bool in_isLeft) const
{
    if (m_isRowBlockMode)
    {
        DSI::RowBlock* const block = in_isLeft ? m_data0 : m_data1;
        TALVO_ASSERT(block && block->HasRow(in_rowNum));
        return GetKeyCell(*block, in_key, in_rowNum);
    }
    // Values from the lists get no handle: the long key reader is only asked about rows in blocks.
    ETKeyCell cell{nullptr, 0, nullptr};
    cell.m_data = GetCellData(cell.m_length, in_key.m_column, in_rowNum, in_isLeft);
    return cell;
}

const void* ETRowComparator::GetCellData(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_rowNum,
                                         bool in_isLeft) const
{
    // Set first so that a NULL value leaves with length 0 and not with the caller's old length.
    out_length = 0;
    if (m_isRowBlockMode)
    {
        if (in_isLeft)
        {
            TALVO_ASSERT(m_data0 && m_data0->HasRow(in_rowNum));
            return m_data0->GetCellBuffer(out_length, in_column, in_rowNum);
        }
        TALVO_ASSERT(m_data1 && m_data1->HasRow(in_rowNum));
        return m_data1->GetCellBuffer(out_length, in_column, in_rowNum);
    }
    // Each list is a single row, the left one numbered 0 and the right one 1, so in this mode rows
    // can only be compared as (0, 1).
    if (in_isLeft)
    {
        TALVO_ASSERT(0 == in_rowNum);
    }
    else
    {
        TALVO_ASSERT(1 == in_rowNum);
    }
    const std::vector<Support::SqlData*>* values = in_isLeft ? m_leftValues : m_rightValues;
    // The lists are indexed by column number and not by position among the keys, so they must
    // reach up to the highest key column.
    TALVO_ASSERT(values && (in_column < values->size()));
    Support::SqlData* value = (*values)[in_column];
    // NULL is reported as a null pointer, which keeps it apart from an empty value with a buffer
    // and length 0.
    if (value->IsNull())
    {
        return nullptr;
    }
    out_length = value->GetLength();
    return value->GetBuffer();
}
}
}
