/*
 * Derives a block's row capacity and memory reservation from the row layout, and checks stored
 * records against that same layout. The constructor fixes the sizes once, and Validate relies on
 * the column offsets and widths that the base class supplies.
 */
#include "DSI/TemporaryTable/RowBlockProperties.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

#include <cstring>

namespace Talvo
{
namespace DSI
{
RowBlockProperties::RowBlockProperties(const IColumns* in_columns, const IColumn* in_extraColumn, talvo_uint32 in_lobWidth,
                                       talvo_uint64 in_blockSize, bool in_useCompression)
    : RowProperties(in_columns, in_extraColumn, in_lobWidth, in_useCompression),
      m_maxBlockSize(in_blockSize),
      m_blockMemorySize(0),
      m_rowsPerBlock(0)
{
    if (!in_useCompression)
    {
        const talvo_uint64 rowSize = GetMaxRowSize();
        // A block size of 1000 with 300-byte rows gives 3 rows and shrinks to 900 bytes; a size of
        // 200 gives 1 row and grows to 300.
        const talvo_uint64 rows = (in_blockSize < rowSize) ? 1 : (in_blockSize / rowSize);
        // A block holds at most 2^32 - 1 rows: its row numbers are 32-bit.
        m_rowsPerBlock = static_cast<talvo_uint32>(std::min<talvo_uint64>(rows, 0xFFFFFFFFULL));
        m_maxBlockSize = m_rowsPerBlock * rowSize;
    }
    // Computed last, so it follows the rounded size: 900 bytes of rows reserve 1076.
    m_blockMemorySize = m_maxBlockSize + BLOCK_OVERHEAD;
}

// Stops at the first bad column. A record cleared to zeros passes, having indicator 0 and length
// 0.
void RowBlockProperties::Validate(const void* in_rowBuffer) const
{
    TALVO_ASSERT(in_rowBuffer);
    const talvo_uint8* const row = static_cast<const talvo_uint8*>(in_rowBuffer);
    for (talvo_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        const ColumnProperties& column = GetColumnProperties(i);
        const talvo_uint8* const cell = row + column.m_offset;
        bool isValid = true;
        if (cell[0] > 1)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid null indicator for column %d: %d", i, cell[0]);
            isValid = false;
        }
        else if (column.m_isVariable)
        {
            // Tested in a NULL cell too: a stored record never holds a wrong length.
            talvo_uint32 length = 0;
            std::memcpy(&length, cell + 4, sizeof(length));
            // A variable cell spends its first 8 bytes on the indicator and the length, so a width
            // of 40 leaves 32 for data.
            const talvo_uint32 capacity = column.m_width - 8;
            if (length > capacity)
            {
                talvo_trace(1, __func__, __FILE__, __LINE__, "Invalid length for column %d: was %u, expected max of %u", i,
                            length, capacity);
                isValid = false;
            }
        }
        if (!isValid)
        {
            TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                     Support::LocalizableDiagnostic(Support::DSI_ERROR, L"InvalidTemporaryTableData")));
        }
    }
}
}
}
