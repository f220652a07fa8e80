#pragma once
// Allocations of variable-length aggregation states from the heap, under an advisory limit.

#include "SQLEngine/ETree/Tables/ETAllocator.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
    /// When bytes in use would pass the limit the listener is asked for a higher one; the
    /// allocation goes ahead whatever it answers, and the listener reacts (a store flushes).
    class ETAggStateAllocator : public ETAllocator
    {
    public:
        ETAggStateAllocator();

        ~ETAggStateAllocator();

        ETAggStateAllocator(const ETAggStateAllocator&) = delete;
        ETAggStateAllocator& operator=(const ETAggStateAllocator&) = delete;

        void SetAllocationListener(IAllocationListener& in_listener, talvo_uint64 in_limit) override;

        /// A heap failure raises "MemAllocErr".
        talvo_uint64 Create(talvo_uint64 in_size) override;

        /// An unknown handle is traced and ignored.
        void Free(talvo_uint64 in_handle) override;

        /// Nothing for the same size; otherwise a fresh block replaces the old one.
        void Resize(talvo_uint64 in_handle, talvo_uint64 in_size) override;

        /// An unknown handle raises "InvalidAllocationHandle".
        void* GetAllocation(talvo_uint64 in_handle) override;

        talvo_uint64 GetAllocationSize(talvo_uint64 in_handle) override;

    private:
        struct Allocation
        {
            void* m_data;
            talvo_uint64 m_size;
        };

        void* AllocateMemory(talvo_uint64 in_size);

        Allocation& ValidateHandle(talvo_uint64 in_handle);

        void FreeAll();

        talvo_uint64 m_handleCounter;
        std::map<talvo_uint64, Allocation> m_allocations;
        IAllocationListener* m_listener;
        talvo_uint64 m_limit;
        talvo_uint64 m_inUse;
    };
}
}
