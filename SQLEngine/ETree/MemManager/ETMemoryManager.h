#pragma once
// The memory budget of one execution tree: reserved from the process's memory manager in one
// block for every consumer's minimum and one grant for the extras, then divided through the
// tree of scopes.

#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;

    class ETMemoryManager
    {
    public:
        /// Takes a token of in_memoryManager, the process's manager unless a test gives its own.
        /// The context is not owned.
        ETMemoryManager(DSIExtExecutorContext& in_context, Support::AutoPtr<MemScopeManager> in_root,
                        DSI::MemoryManager& in_memoryManager = DSI::MemoryManager::GetInstance());

        /// Returns the token, and with it what it holds, then deletes the scopes.
        virtual ~ETMemoryManager();

        /// Reserves the minimums and the extra grant and divides them; the root scope is
        /// allocated, its child scopes only assigned. While memory is reserved,
        /// SEInvalidOperationException.
        void Allocate();

        /// Releases everything reserved, so that Allocate may run again.
        void Free();

        /// The executor context of the statement whose tree this is.
        DSIExtExecutorContext& GetContext() const { return m_context; }

    private:
        ETMemoryManager(const ETMemoryManager&) = delete;
        ETMemoryManager& operator=(const ETMemoryManager&) = delete;

        DSIExtExecutorContext& m_context;
        DSI::MemoryManager& m_memoryManager;
        DSI::MemoryManager::Token m_token;
        talvo_uint64 m_reserved;
        Support::AutoPtr<MemScopeManager> m_root;
    };
}
}
