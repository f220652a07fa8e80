#pragma once
// Asked by an allocator of aggregation states for a higher memory limit.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class IAllocationListener
    {
    public:
        virtual ~IAllocationListener() {}

        /// The new limit, after in_requested more bytes were asked for beyond the old one.
        virtual talvo_uint64 IncreaseAllocationLimit(talvo_uint64 in_requested) = 0;
    };
}
}
