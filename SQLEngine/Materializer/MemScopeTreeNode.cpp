#include "SQLEngine/Materializer/MemScopeTreeNode.h"

namespace Talvo
{
namespace SQLEngine
{
MemScopeTreeNode::~MemScopeTreeNode()
{
    m_scopeManager.Attach(nullptr);
    m_children.clear();
}

void MemScopeTreeNode::BuildScopeManager()
{
    if (!m_scopeManager.IsNull())
    {
        return;
    }
    Support::AutoVector<MemScopeManager> children;
    for (MemScopeTreeNode* child : m_children)
    {
        Support::AutoPtr<MemScopeManager> manager = child->TakeScopeManager();
        children.TakeOwnership(manager);
    }
    m_scopeManager.Attach(new MemScopeManager(m_consumers, std::move(children)));
}
}
}
