#pragma once
// Binary cells byte by byte; a proper prefix sorts first.

#include "SQLEngine/DSIExt/ICellComparator.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBinaryCellComparator : public ICellComparator
    {
    public:
        /// A difference in the common prefix comes back as memcmp gives it (only its sign means
        /// anything); on an equal prefix the shorter cell is smaller.
        talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength) const override;
    };
}
}
