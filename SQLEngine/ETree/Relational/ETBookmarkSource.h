#pragma once
// A node that yields table bookmarks one after another, for a table to visit exactly those
// rows. Leaves read them from an index; inner sources intersect sorted sequences.

#include "SQLEngine/DSIExt/DSIExtBookmarkSource.h"
#include "SQLEngine/ETree/ETNode.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETIndex;
    class IBookmarkComparator;

    class ETBookmarkSource : public ETNode, public DSIExtBookmarkSource
    {
    public:
        virtual void Open() = 0;

        virtual void Close() = 0;

        /// Whether bookmarks come in ascending comparator order.
        virtual bool IsSorted() const = 0;

        static IBookmarkComparator* GetBookmarkComparatorHelper(const ETBookmarkSource& in_source);

        /// The comparator of the operator's index; a null one fails an assertion.
        static IBookmarkComparator* GetBookmarkComparatorHelper(ETIndex& in_index);

    protected:
        explicit ETBookmarkSource(IBookmarkComparator* in_comparator) : m_comparator(in_comparator) {}

        /// Not owned.
        IBookmarkComparator* m_comparator;
    };
}
}
