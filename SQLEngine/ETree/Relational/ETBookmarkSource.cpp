#include "SQLEngine/ETree/Relational/ETBookmarkSource.h"

#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/ETree/Relational/ETIndex.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
IBookmarkComparator* ETBookmarkSource::GetBookmarkComparatorHelper(
    const ETBookmarkSource& in_source)
{
    return in_source.m_comparator;
}

IBookmarkComparator* ETBookmarkSource::GetBookmarkComparatorHelper(ETIndex& in_index)
{
    IBookmarkComparator* result = in_index.GetIndex().GetBookmarkComparator();
    TALVO_ASSERT(result);
    return result;
}
}
}
