/*
 * Holds the cursor arithmetic that temporary tables share, and the errors they raise alike.
 * MoveRow works on a row number and a row count alone and touches no table state, so a table can
 * call it with its own position. A table whose cursor still stands before the first row passes the
 * move through AdjustFirstMove first, then starts MoveRow from row 0.
 */
#include "DSI/TemporaryTable/ITemporaryTable.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"

namespace Talvo
{
namespace DSI
{
talvo_uint64 ITemporaryTable::BulkFetch(talvo_uint64, const std::vector<IBulkProcessor*>&)
{
    TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                             Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
}

void ITemporaryTable::AdjustFirstMove(DSIDirection& io_direction, talvo_int64& io_offset)
{
    if (DSI_DIR_RELATIVE == io_direction)
    {
        // Counted from row 0, relative 3 becomes 2 and lands on the third row. Zero and negative
        // offsets all become -1, which MoveRow cannot satisfy from row 0, so they miss.
        io_offset = (io_offset <= 0) ? -1 : io_offset - 1;
    }
    else if (DSI_DIR_NEXT == io_direction)
    {
        io_direction = DSI_DIR_FIRST;
    }
}

void ITemporaryTable::ThrowNoCurrentRow()
{
    TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                             Support::LocalizableDiagnostic(Support::DSI_ERROR, L"CannotAccessDataWithCursor")));
}

bool ITemporaryTable::MoveRow(DSIDirection in_direction, talvo_int64 in_offset, talvo_uint64 in_rowCount, talvo_uint64& io_row)
{
    // An empty table gets 0, as 0 - 1 would wrap to the largest row number.
    const talvo_uint64 last = (0 == in_rowCount) ? 0 : in_rowCount - 1;
    // Forwards by in_step: taken when the row exists, else the last row.
    const auto forward = [&](talvo_uint64 in_step) {
        // ~in_step is the highest row that in_step can be added to without wrapping; a wrapped sum
        // could pass for a valid low row. With 10 rows, from row 7 a step of 2 reaches row 9,
        // while a step of 3 also leaves 9 but returns false.
        if ((io_row <= ~in_step) && (io_row + in_step < in_rowCount))
        {
            io_row += in_step;
            return true;
        }
        io_row = last;
        return false;
    };
    switch (in_direction)
    {
        case DSI_DIR_FIRST:
            io_row = 0;
            return 0 != in_rowCount;
        case DSI_DIR_LAST:
            io_row = last;
            return 0 != in_rowCount;
        case DSI_DIR_NEXT:
            return forward(1);
        case DSI_DIR_PRIOR:
            if (io_row >= 1)
            {
                --io_row;
                return true;
            }
            io_row = 0;
            return false;
        case DSI_DIR_ABSOLUTE:
            // Negative offsets must go before the unsigned comparison below, where -1 would become
            // a huge number and miss at the last row instead of at row 0.
            if (in_offset < 0)
            {
                io_row = 0;
                return false;
            }
            if (static_cast<talvo_uint64>(in_offset) >= in_rowCount)
            {
                io_row = last;
                return false;
            }
            io_row = static_cast<talvo_uint64>(in_offset);
            return true;
        case DSI_DIR_RELATIVE:
            if (in_offset >= 0)
            {
                // Offset 0 stays put and succeeds only if the current row exists, so it fails on
                // an empty table.
                return forward(static_cast<talvo_uint64>(in_offset));
            }
            else
            {
                // The magnitude in unsigned arithmetic: -INT64_MIN does not fit 64 signed bits.
                const talvo_uint64 back = 0 - static_cast<talvo_uint64>(in_offset);
                // An offset of -3 gives back = 3: from row 5 it lands on row 2, from row 2 it
                // misses and leaves row 0.
                if (io_row >= back)
                {
                    io_row -= back;
                    return true;
                }
                io_row = 0;
                return false;
            }
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_direction));
            return false;
    }
}
}
}
