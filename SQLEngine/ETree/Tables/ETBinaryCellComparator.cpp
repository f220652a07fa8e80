/*
 * Orders two binary cells by memcmp over the shorter length, which compares bytes as unsigned, and
 * lets the lengths decide only a tie.
 */
#include "SQLEngine/ETree/Tables/ETBinaryCellComparator.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
talvo_int32 ETBinaryCellComparator::Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                                            talvo_uint32 in_rightLength) const
{
    TALVO_ASSERT(in_left);
    TALVO_ASSERT(in_right);
    const int rc = std::memcmp(in_left, in_right, std::min(in_leftLength, in_rightLength));
    if (0 != rc)
    {
        return rc;
    }
    // Cells 01 02 and 01 02 00 tie over 2 bytes, then 2 < 3 gives -1. Subtracting the unsigned
    // lengths instead could wrap.
    return (in_leftLength < in_rightLength) ? -1 : ((in_rightLength < in_leftLength) ? 1 : 0);
}
}
}
