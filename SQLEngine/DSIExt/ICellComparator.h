#pragma once
// Compares two stored, non-NULL cells of one SQL type.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ICellComparator
    {
    public:
        virtual ~ICellComparator() {}

        /// Negative when the left cell sorts first, 0 when equal, positive when the right does.
        /// Both pointers must be non-null.
        virtual talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                                    talvo_uint32 in_rightLength) const = 0;
    };
}
}
