#pragma once
// Handle-based storage of variable-length aggregation states.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class IAllocationListener;

    /// Handles are never 0, which names no allocation. Owners never delete through this interface.
    class ETAllocator
    {
    public:
        /// Drops every allocation; in_listener (not owned) is asked for more beyond in_limit bytes.
        virtual void SetAllocationListener(IAllocationListener& in_listener, talvo_uint64 in_limit) = 0;

        virtual talvo_uint64 Create(talvo_uint64 in_size) = 0;

        virtual void Free(talvo_uint64 in_handle) = 0;

        /// The old contents are not kept when the size changes.
        virtual void Resize(talvo_uint64 in_handle, talvo_uint64 in_size) = 0;

        virtual void* GetAllocation(talvo_uint64 in_handle) = 0;

        virtual talvo_uint64 GetAllocationSize(talvo_uint64 in_handle) = 0;

    protected:
        ~ETAllocator() {}
    };
}
}
