#pragma once
// What the engine's memory accounting needs to know of the statement a piece of memory serves.

#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Shared between threads through SharedPtr. Every memory context of one statement answers
    /// with the same flag, identifier and time-out.
    class IMemoryContext : public Support::ThreadSafeSharedObject
    {
    public:
        ~IMemoryContext() override {}

        /// The statement's cancel flag, which another thread may set while this one polls it.
        virtual bool IsCanceled() const = 0;

        /// Names the query that memory reservations belong to.
        virtual const void* GetQuerySpecificID() const = 0;

        /// Milliseconds a wait for memory may last; 0 means no limit.
        virtual talvo_uint32 GetQueryTimeOut() const = 0;

    protected:
        IMemoryContext() {}
    };
}
}
