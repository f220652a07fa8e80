#pragma once
// Small enumerations of the result interface: cursor movement, cursor kind and result kind.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Where a cursor moves.
    enum DSIDirection : talvo_int32
    {
        DSI_DIR_FIRST = 0,
        DSI_DIR_LAST = 1,
        DSI_DIR_NEXT = 2,
        DSI_DIR_PRIOR = 3,
        DSI_DIR_ABSOLUTE = 4,
        DSI_DIR_RELATIVE = 6
    };

    /// The kind of cursor a result is asked to provide.
    enum DSICursorType : talvo_int32
    {
        DSI_FORWARD_ONLY = 0
    };

    /// What a result holds: the count of rows a statement changed, or rows to fetch.
    enum DSIResultType : talvo_int32
    {
        DSI_ROW_COUNT = 0,
        DSI_RESULT_SET = 1
    };

    /// The maximum size that asks for all of a value from the offset on.
    constexpr talvo_int64 RETRIEVE_ALL_DATA = -1;
}
}
