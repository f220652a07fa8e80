#pragma once
// The searched DML workers: ETDoSearchedDelete deletes, and ETDoSearchedUpdate rewrites the SET
// columns of, every row of the target for which the condition is TRUE; an upsert inserts one
// row when none matched. Each parameter set scans the target from its start.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETUpdatableRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETDMLSupport.h"
#include "SQLEngine/ETree/Statement/ETSetClause.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDoSearchedDelete : protected ETDMLWorker
    {
    public:
        struct Params : BatchParams
        {
            Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
            /// TRUE (the constant node) for a statement without WHERE.
            Support::AutoPtr<ETBooleanExpr> m_condition;
            Support::AutoPtr<ETMemoryManager> m_memoryManager;
        };

        /// Takes the target, condition and memory manager. A missing one, or a requested column
        /// beyond the target's, raises SEInvalidArgumentException.
        explicit ETDoSearchedDelete(Params& io_params);

        ~ETDoSearchedDelete();

        /// The target, then the condition.
        size_t GetChildCount() const { return 2; }
        ETNode* GetChild(size_t in_index);

        /// Rows deleted by the last parameter set.
        talvo_uint64 GetRowCount() const { return m_rowCount; }

    protected:
        void DoBeginExecution(size_t in_paramSetCount);
        Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
        Support::AutoPtr<DSI::IResult> DoEndExecution();

    private:
        Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
        Support::AutoPtr<ETBooleanExpr> m_condition;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        const bool m_hasCondition;
        talvo_uint64 m_rowCount;
        bool m_isExecuting;
    };

    class ETDoSearchedUpdate : protected ETDMLWorker
    {
    public:
        struct Params : BatchParams
        {
            Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
            /// The target's columns, whose types the SET values are written in.
            Support::AutoPtr<DSI::IColumns> m_columns;
            Support::AutoPtr<ETSetClauseList> m_setClauses;
            /// TRUE (the constant node) for a statement without WHERE.
            Support::AutoPtr<ETBooleanExpr> m_condition;
            Support::AutoPtr<ETMemoryManager> m_memoryManager;
            /// Inserts one row when no row matched.
            bool m_isUpsert = false;

            Params& SetUpsert(bool in_isUpsert)
            {
                m_isUpsert = in_isUpsert;
                return *this;
            }
        };

        /// Takes the target, SET list, condition and memory manager; the columns serve the
        /// construction only. A missing one, a target without columns, or a requested column
        /// beyond the target's, raises SEInvalidArgumentException.
        explicit ETDoSearchedUpdate(Params& io_params);

        ~ETDoSearchedUpdate();

        /// The target, the SET list, the condition.
        size_t GetChildCount() const { return 3; }
        ETNode* GetChild(size_t in_index);

        /// Rows updated, or the one inserted, by the last parameter set.
        talvo_uint64 GetRowCount() const { return m_rowCount; }

    protected:
        void DoBeginExecution(size_t in_paramSetCount);
        Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet();
        Support::AutoPtr<DSI::IResult> DoEndExecution();

    private:
        DMLType GetDMLType() const { return m_isUpsert ? DML_UPDATE_SEARCHED : DML_UPDATE; }

        void UpdateRows();

        // Writes every SET value into the current row.
        void WriteSetValues();

        Support::AutoPtr<ETUpdatableRelationalExpr> m_target;
        Support::AutoPtr<ETSetClauseList> m_setClauses;
        Support::AutoPtr<ETBooleanExpr> m_condition;
        Support::AutoPtr<ETMemoryManager> m_memoryManager;
        const bool m_hasCondition;
        const bool m_isUpsert;
        std::vector<Support::AutoPtr<Support::DataRequest>> m_dataRequests; // by table column
        std::vector<talvo_uint16> m_columnsNotUpdated;                      // ascending
        talvo_uint64 m_rowCount;
        bool m_isExecuting;
    };
}
}
