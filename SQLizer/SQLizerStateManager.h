#pragma once
// The stack of clauses the SQL generator is writing.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace SQLizer
{
    /// The clause a handler is writing; handlers push and pop them around what they write.
    enum SQLizerState : talvo_int32
    {
        SQLIZER_STATE_GROUP_BY_LIST = 0,
        SQLIZER_STATE_HAVING_CONDITION = 1,
        SQLIZER_STATE_JOIN_CONDITION = 2,
        SQLIZER_STATE_SELECT_LIST = 3,
        SQLIZER_STATE_ORDER_BY_LIST = 4,
        SQLIZER_STATE_TABLE_REFERENCE_LIST = 5,
        SQLIZER_STATE_ROW_LIMIT = 6,
        SQLIZER_STATE_WHERE_CONDITION = 7,
        SQLIZER_STATE_QUERY_SCOPE = 8,
        SQLIZER_STATE_DML_STATEMENT = 9,
        SQLIZER_STATE_SET_CLAUSE_LIST = 10,
        SQLIZER_STATE_SYNTHETIC_SELECT_LIST = 11
    };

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

        /// The number of states on the stack.
        size_t GetDepth() const { return m_states.size(); }

    private:
        std::vector<SQLizerState> m_states;
    };
}
}
