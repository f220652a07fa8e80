#include "Fenro/Utils/SQLizerStateManager.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerStateManager::Initialize()
{
    m_states.assign(1, SQLIZER_STATE_QUERY_SCOPE);
}

void SQLizerStateManager::EnterState(SQLizerState in_state)
{
    m_states.push_back(in_state);
}

void SQLizerStateManager::LeaveCurrentState()
{
    if (!m_states.empty())
    {
        m_states.pop_back();
    }
}

SQLizerState SQLizerStateManager::GetCurrentState() const
{
    TALVO_ASSERT(!m_states.empty());
    return m_states.back();
}

SQLizerSyntheticQueryScope::SQLizerSyntheticQueryScope(SQLizerQueryScopeManager& in_manager,
                                                       SQLizerQueryScope* in_parent, SQLEngine::AENode* in_rootNode,
                                                       const std::string& in_corrName,
                                                       bool in_isGenerateParenAroundQueryScope,
                                                       bool in_isGenerateParenAroundTableReferenceList) :
    SQLizerQueryScope(in_manager, in_parent),
    m_rootNode(in_rootNode),
    m_corrName(in_corrName),
    m_isGenerateParenAroundQueryScope(in_isGenerateParenAroundQueryScope),
    m_isGenerateParenAroundTableReferenceList(in_isGenerateParenAroundTableReferenceList)
{
}
}
}
