#pragma once
// Something whose current row can be marked and returned to.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IBookmarkable
    {
    public:
        virtual ~IBookmarkable() {}

        /// Bytes of one bookmark; 0 when there are none.
        virtual talvo_uint16 GetBookmarkSize() = 0;

        /// Writes the current row's bookmark (GetBookmarkSize bytes).
        virtual void GetBookmark(talvo_uint8* out_bookmark) = 0;

        /// Positions on the bookmarked row; false when there is no such row.
        virtual bool GotoBookmark(const talvo_uint8* in_bookmark) = 0;
    };
}
}
