#pragma once
// An index's comparator of whole bookmarks.

#include "SQLEngine/DSIExt/ICellComparator.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Compares two bookmarks as a cell comparator compares cells (the lengths may be 0).
    class IBookmarkComparator : public ICellComparator
    {
    public:
        /// The length of every bookmark, in bytes.
        virtual talvo_uint16 GetBookmarkSize() const = 0;

        /// Whether the order of bookmarks means anything.
        virtual bool IsOrdered() const = 0;
    };
}
}
