#pragma once
// A result whose rows can be found again by bookmark.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IBookmarkable
    {
    public:
        virtual ~IBookmarkable() {}

        /// Bytes of one bookmark; 0 means no bookmarks.
        virtual talvo_uint32 GetBookmarkSize() = 0;

        /// Writes the current row's bookmark, GetBookmarkSize bytes.
        virtual void GetBookmark(talvo_uint8* out_bookmark) = 0;

        /// Makes the bookmarked row current; false when there is no such row.
        virtual bool GotoBookmark(const talvo_uint8* in_bookmark) = 0;
    };
}
}
