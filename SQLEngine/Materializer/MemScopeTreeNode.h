#pragma once
// One memory scope as the materializer collects it: the consumers registered while the scope was
// open and the scopes opened inside it, turned into scope managers at the end.

#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class IMemoryConsumer;

    class MemScopeTreeNode
    {
    public:
        MemScopeTreeNode() {}

        /// The scope manager goes first, then the children; the consumers are not owned.
        ~MemScopeTreeNode();

        void AddMemConsumer(IMemoryConsumer* in_consumer) { m_consumers.push_back(in_consumer); }

        /// Takes ownership of a scope opened inside this one, after those opened before it.
        void AddChild(MemScopeTreeNode* in_child) { m_children.push_back(in_child); }

        /// Builds the manager once, taking the managers of the children, in child order.
        void BuildScopeManager();

        /// The manager built; still owned by the node.
        MemScopeManager* GetScopeManager() const { return m_scopeManager.Get(); }

        /// Gives the manager up; the node holds none afterwards.
        Support::AutoPtr<MemScopeManager> TakeScopeManager() { return std::move(m_scopeManager); }

    private:
        MemScopeTreeNode(const MemScopeTreeNode&) = delete;
        MemScopeTreeNode& operator=(const MemScopeTreeNode&) = delete;

        std::vector<IMemoryConsumer*> m_consumers;
        Support::AutoVector<MemScopeTreeNode> m_children;
        Support::AutoPtr<MemScopeManager> m_scopeManager;
    };
}
}
