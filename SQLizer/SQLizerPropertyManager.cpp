/*
 * Keeps dialect switches as bits, one mask for the statement and one in each scope, and tests the
 * scope's mask before the global one. A scope can only add to the global set, never switch off a
 * property held there.
 */
#include "SQLizer/SQLizerPropertyManager.h"

#include "SQLizer/SQLizerQueryScopeManager.h"

namespace Talvo
{
namespace SQLizer
{
SQLizerPropertyManager::SQLizerPropertyManager(SQLizerQueryScopeManager* in_scopes)
    : m_globalProperties(Bit(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME) | Bit(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME)),
      m_scopes(in_scopes)
{
}

void SQLizerPropertyManager::SetGlobalProperty(SQLizerProperty in_property)
{
    m_globalProperties |= Bit(in_property);
}

void SQLizerPropertyManager::RemoveGlobalProperty(SQLizerProperty in_property)
{
    m_globalProperties &= ~Bit(in_property);
}

void SQLizerPropertyManager::SetScopeProperty(SQLizerProperty in_property)
{
    if (SQLizerQueryScope* scope = m_scopes->GetCurrentQueryScope())
    {
        scope->AddProperty(in_property);
    }
}

bool SQLizerPropertyManager::IsPropertyApplied(SQLizerProperty in_property) const
{
    // The scope is fetched on every call, so the same question can get another answer once the
    // current scope changes.
    const SQLizerQueryScope* scope = m_scopes->GetCurrentQueryScope();
    if ((nullptr != scope) && scope->HasProperty(in_property))
    {
        return true;
    }
    return 0 != (m_globalProperties & Bit(in_property));
}
}
}
