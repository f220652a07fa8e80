#pragma once
// What one statement's materialization accumulates: the tree of memory scopes, from which the
// execution tree's memory manager is built at the end.

#include "SQLEngine/Materializer/MemScopeTreeNode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETMemoryManager;
    class IMemoryConsumer;
    class MemScopeManager;

    class ETMaterializerContext
    {
    public:
        /// The root scope is open. The context is not owned.
        explicit ETMaterializerContext(DSIExtExecutorContext& in_executorContext);

        ~ETMaterializerContext();

        /// Registers a consumer (not owned) with the innermost open scope.
        void AddMemConsumer(IMemoryConsumer* in_consumer);

        /// Opens a scope inside the innermost open one.
        void AddSubScope();

        /// Closes the innermost open scope and returns its manager, which its node keeps until
        /// the enclosing scope's manager takes it.
        MemScopeManager* GetScopeManager();

        /// With only the root open, closes it and returns a new memory manager over the whole
        /// scope tree; afterwards no scope is open.
        Support::AutoPtr<ETMemoryManager> BuildETreeMemManager();

    private:
        ETMaterializerContext(const ETMaterializerContext&) = delete;
        ETMaterializerContext& operator=(const ETMaterializerContext&) = delete;

        DSIExtExecutorContext& m_executorContext;
        Support::AutoPtr<MemScopeTreeNode> m_root;
        std::vector<MemScopeTreeNode*> m_scopeStack;
    };
}
}
