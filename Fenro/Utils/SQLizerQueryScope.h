#pragma once
// The SQL generator's query scopes and their manager, in the form the driver layer needs before
// the generator itself exists: a scope registers under its parent when it is made.

#include "Tools/TalvoTypes.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace SQLizer
{
    /// States of the SQL generator, one per clause it writes.
    enum SQLizerState : talvo_int32
    {
        /// The state in which a query scope starts.
        SQLIZER_STATE_QUERY_SCOPE = 8
    };

    class SQLizerQueryScope;

    /// Keeps which scopes were made under which parent; owns none of them.
    class SQLizerQueryScopeManager
    {
    public:
        void RegisterQueryScope(SQLizerQueryScope* in_parent, SQLizerQueryScope* in_scope)
        {
            m_children[in_parent].push_back(in_scope);
        }

        /// The scopes registered under in_parent (null: the top-level ones), in order.
        const std::vector<SQLizerQueryScope*>& GetChildQueryScopes(SQLizerQueryScope* in_parent)
        {
            return m_children[in_parent];
        }

    private:
        std::map<SQLizerQueryScope*, std::vector<SQLizerQueryScope*>> m_children;
    };

    class SQLizerQueryScope
    {
    public:
        /// Registers with in_manager under in_parent (null for a top-level scope).
        SQLizerQueryScope(SQLizerQueryScopeManager& in_manager, SQLizerQueryScope* in_parent) :
            m_manager(in_manager), m_parent(in_parent)
        {
            m_manager.RegisterQueryScope(in_parent, this);
        }

        virtual ~SQLizerQueryScope() {}

        virtual bool IsGenerateParenAroundQueryScope() const { return false; }
        virtual bool IsGenerateParenAroundTableReferenceList() const { return false; }
        virtual bool IsSyntheticQueryScope() const { return false; }

        SQLizerQueryScope* GetParentQueryScope() const { return m_parent; }

    private:
        SQLizerQueryScopeManager& m_manager;
        SQLizerQueryScope* m_parent;
    };
}
}
