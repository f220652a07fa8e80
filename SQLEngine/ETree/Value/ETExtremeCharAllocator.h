#pragma once
// The allocator of the one state a value-node aggregate keeps: a single allocation, handle 1,
// whose storage is kept and reused from group to group.

#include "SQLEngine/ETree/Tables/ETAllocator.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETExtremeCharAllocator : public ETAllocator
    {
    public:
        ETExtremeCharAllocator() : m_handleAllocated(false) {}

        /// Not supported: SEInvalidOperationException.
        void SetAllocationListener(IAllocationListener& in_listener, talvo_uint64 in_limit) override;

        /// Only while nothing is handed out; returns 1.
        talvo_uint64 Create(talvo_uint64 in_size) override;

        /// Must not throw: a free allocator or another handle ends the process.
        void Free(talvo_uint64 in_hndle) override;

        /// Leading bytes stay; added bytes are zero.
        void Resize(talvo_uint64 in_hndle, talvo_uint64 in_size) override;

        /// Never null, even for an allocation of size 0: collators refuse null buffers.
        void* GetAllocation(talvo_uint64 in_source) override;

        talvo_uint64 GetAllocationSize(talvo_uint64 in_source) override;

    private:
        bool m_handleAllocated;
        std::vector<talvo_uint8> m_bytes;
    };
}
}
