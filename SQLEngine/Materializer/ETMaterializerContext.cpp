/*
 * Grows a tree of memory scopes while a statement is materialized, with a stack of raw node
 * pointers whose back is the innermost open scope. AddSubScope and GetScopeManager have to pair
 * up, because BuildETreeMemManager asserts that only the root is left on the stack.
 */
#include "SQLEngine/Materializer/ETMaterializerContext.h"

#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETMaterializerContext::ETMaterializerContext(DSIExtExecutorContext& in_executorContext)
    : m_executorContext(in_executorContext), m_root(new MemScopeTreeNode())
{
    m_scopeStack.push_back(m_root.Get());
}

ETMaterializerContext::~ETMaterializerContext() {}

void ETMaterializerContext::AddMemConsumer(IMemoryConsumer* in_consumer)
{
    TALVO_ASSERT(!m_scopeStack.empty());
    m_scopeStack.back()->AddMemConsumer(in_consumer);
}

void ETMaterializerContext::AddSubScope()
{
    TALVO_ASSERT(!m_scopeStack.empty());
    Support::AutoPtr<MemScopeTreeNode> scope(new MemScopeTreeNode());
    // Read before Detach gives the node up to its parent, since the stack still needs the pointer
    // afterwards.
    MemScopeTreeNode* opened = scope.Get();
    m_scopeStack.back()->AddChild(scope.Detach());
    m_scopeStack.push_back(opened);
}

MemScopeManager* ETMaterializerContext::GetScopeManager()
{
    TALVO_ASSERT(!m_scopeStack.empty());
    MemScopeTreeNode* scope = m_scopeStack.back();
    scope->BuildScopeManager();
    m_scopeStack.pop_back();
    return scope->GetScopeManager();
}

Support::AutoPtr<ETMemoryManager> ETMaterializerContext::BuildETreeMemManager()
{
    TALVO_ASSERT(1 == m_scopeStack.size());
    m_root->BuildScopeManager();
    // The stack is now empty, so a later registration or scope request fails its assertion.
    m_scopeStack.pop_back();
    return Support::AutoPtr<ETMemoryManager>(new ETMemoryManager(m_executorContext, m_root->TakeScopeManager()));
}
}
}
