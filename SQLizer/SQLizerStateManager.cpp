/*
 * Keeps the clauses being written in a vector used as a stack. Each EnterState needs its
 * LeaveCurrentState in reverse order, or later handlers read the wrong clause.
 */
#include "SQLizer/SQLizerStateManager.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerStateManager::Initialize()
{
    // Deep enough for most statements' clause nesting in one allocation.
    m_states.clear();
    m_states.reserve(16);
    m_states.push_back(SQLIZER_STATE_QUERY_SCOPE);
}

void SQLizerStateManager::EnterState(SQLizerState in_state)
{
    m_states.push_back(in_state);
}

void SQLizerStateManager::LeaveCurrentState()
{
    // Popping an empty vector would be undefined behaviour.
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
}
}
