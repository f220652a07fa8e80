#pragma once
// The stack of clauses the SQL generator is writing, and the query scopes it makes itself to
// write part of a tree as a derived table.

#include "Fenro/Utils/SQLizerQueryScope.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AENode;
}

namespace SQLizer
{
    class SQLizerStateManager
    {
    public:
        /// The stack becomes the query-scope state alone, whatever it held.
        void Initialize();

        void EnterState(SQLizerState in_state);

        /// Pops the current state; nothing on an empty stack.
        void LeaveCurrentState();

        /// The current state; the stack must not be empty.
        SQLizerState GetCurrentState() const;

    private:
        std::vector<SQLizerState> m_states;
    };

    class SQLizerSyntheticQueryScope : public SQLizerQueryScope
    {
    public:
        /// in_rootNode (not owned) is the node the scope wraps, referenced as in_corrName.
        SQLizerSyntheticQueryScope(SQLizerQueryScopeManager& in_manager, SQLizerQueryScope* in_parent,
                                   SQLEngine::AENode* in_rootNode, const std::string& in_corrName,
                                   bool in_isGenerateParenAroundQueryScope,
                                   bool in_isGenerateParenAroundTableReferenceList);

        /// The parent scope is to write DISTINCT for this scope.
        void GenerateDistinctInParentQueryScope() { m_isGenerateDistinctInParent = true; }
        bool IsGenerateDistinctInParentQueryScope() const { return m_isGenerateDistinctInParent; }

        void GetCorrName(std::string& out_corrName) const { out_corrName = m_corrName; }
        SQLEngine::AENode* GetRootNode() const { return m_rootNode; }

        bool IsGenerateParenAroundQueryScope() const override { return m_isGenerateParenAroundQueryScope; }
        bool IsGenerateParenAroundTableReferenceList() const override
        {
            return m_isGenerateParenAroundTableReferenceList;
        }
        bool IsSyntheticQueryScope() const override { return true; }

    private:
        SQLEngine::AENode* m_rootNode;
        std::string m_corrName;
        bool m_isGenerateDistinctInParent = false;
        bool m_isGenerateParenAroundQueryScope;
        bool m_isGenerateParenAroundTableReferenceList;
    };
}
}
