/*
 * Decides the order of two rows by walking the key set until one key tells them apart. Both call
 * operators only supply a way to fetch cells; SortsBefore does the walk and CompareKey settles
 * each key. AreEqual walks the same keys on its own, without direction or NULL placement. A key
 * set must be in place before any comparison. The row-number forms also need SetData first, while
 * the raw-buffer form needs the row properties instead.
 */
#include "SQLEngine/TemporaryTable/ETRowComparator.h"

#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/TemporaryTable/ICellComparator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
ETRowComparator::ETRowComparator()
    : m_data0(nullptr),
      m_data1(nullptr),
      m_leftValues(nullptr),
      m_rightValues(nullptr),
      m_keySet(nullptr),
      m_rowProperties(nullptr),
      m_isRowBlockMode(true)
{
}

// Leaves the key set unset, so SetKeySet must still be called before rows are compared.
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
    m_keySet = &in_keySet.GetKeySet();
}

void ETRowComparator::SetData(DSI::RowBlock* in_left, DSI::RowBlock* in_right)
{
    m_data0 = in_left;
    m_data1 = in_right;
    // The flag alone selects the mode in GetCellData; value vectors from an earlier call stay set
    // but are not read.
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

int ETRowComparator::CompareKey(const ETKeySetEntry& in_key, const void* in_left, talvo_uint32 in_leftLength,
                                const void* in_right, talvo_uint32 in_rightLength)
{
    if (nullptr == in_left)
    {
        // Both NULL are equal; a NULL left row goes first exactly when NULLs go first.
        return (nullptr == in_right) ? -1 : in_key.m_isNullFirst;
    }
    // The mirror of the case above: with NULLs first, a NULL left row against 5 gives 1, and 5
    // against a NULL right row gives 0.
    if (nullptr == in_right)
    {
        return !in_key.m_isNullFirst;
    }
    const talvo_int32 rc = in_key.m_cellComparator->Compare(in_left, in_leftLength, in_right, in_rightLength);
    // Equality is tested before direction. Otherwise equal cells would yield 0, which ends the
    // walk, and later keys would never be looked at.
    if (0 == rc)
    {
        return -1;
    }
    // Only the sign of rc counts. For 7 on the left and 5 on the right, rc is positive, giving 1
    // when descending and 0 when ascending.
    return in_key.m_isAscending ? (rc < 0) : (rc > 0);
}

bool ETRowComparator::operator()(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const
{
    return SortsBefore([&](talvo_uint16 in_column, bool in_isLeft, talvo_uint32& out_length) {
        return GetCellData(out_length, in_column, in_isLeft ? in_leftRow : in_rightRow, in_isLeft);
    });
}

// Reads cells through m_rowProperties, so neither the mode nor the data given to SetData matters
// here.
bool ETRowComparator::operator()(const void* in_rowBuffer1, const void* in_rowBuffer2) const
{
    TALVO_ASSERT(m_rowProperties);
    TALVO_ASSERT(in_rowBuffer1);
    TALVO_ASSERT(in_rowBuffer2);
    return SortsBefore([&](talvo_uint16 in_column, bool in_isLeft, talvo_uint32& out_length) {
        return m_rowProperties->RetrieveData(in_column, in_isLeft ? in_rowBuffer1 : in_rowBuffer2, out_length);
    });
}

template <typename GetCell>
bool ETRowComparator::SortsBefore(GetCell in_getCell) const
{
    TALVO_ASSERT(IsKeySetSet());
    for (const ETKeySetEntry& currKey : *m_keySet)
    {
        TALVO_ASSERT(currKey.m_cellComparator);
        talvo_uint32 leftLength = 0;
        talvo_uint32 rightLength = 0;
        const void* left = in_getCell(currKey.m_column, true, leftLength);
        const void* right = in_getCell(currKey.m_column, false, rightLength);
        const int answer = CompareKey(currKey, left, leftLength, right, rightLength);
        // Both 0 and 1 are final; only -1 moves on. With two ascending keys, (1, 5) against (1, 3)
        // gives -1 on the first and 0 on the second, so the result is false.
        if (0 <= answer)
        {
            return 1 == answer;
        }
    }
    // Rows equal on every key do not sort before each other, in either order. Standard sort and
    // heap algorithms require this strictness.
    return false;
}

bool ETRowComparator::AreEqual(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const
{
    TALVO_ASSERT(IsKeySetSet());
    for (const ETKeySetEntry& currKey : *m_keySet)
    {
        TALVO_ASSERT(currKey.m_cellComparator);
        talvo_uint32 leftLength = 0;
        talvo_uint32 rightLength = 0;
        const void* left = GetCellData(leftLength, currKey.m_column, in_leftRow, true);
        const void* right = GetCellData(rightLength, currKey.m_column, in_rightRow, false);
        // NULLs are settled here so that the cell comparator gets two real cells. The pointers
        // differ exactly when one side alone is NULL.
        if ((nullptr == left) || (nullptr == right))
        {
            if (left != right)
            {
                return false;
            }
            continue;
        }
        if (0 != currKey.m_cellComparator->Compare(left, leftLength, right, rightLength))
        {
            return false;
        }
    }
    return true;
}

const void* ETRowComparator::GetCellData(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_rowNum,
                                         bool in_isLeft) const
{
    // Set up front so that a NULL in value mode comes back with length 0.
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
    // In value mode the row number is only checked, and in_isLeft picks the vector. Callers must
    // pass 0 for the left row and 1 for the right.
    if (in_isLeft)
    {
        TALVO_ASSERT(0 == in_rowNum);
    }
    else
    {
        TALVO_ASSERT(1 == in_rowNum);
    }
    const std::vector<Support::SqlData*>* values = in_isLeft ? m_leftValues : m_rightValues;
    TALVO_ASSERT(values && (in_column < values->size()));
    Support::SqlData* value = (*values)[in_column];
    // A NULL value becomes a null pointer, the form in which CompareKey and AreEqual recognise
    // NULL.
    if (value->IsNull())
    {
        return nullptr;
    }
    out_length = value->GetLength();
    return value->GetBuffer();
}
}
}
