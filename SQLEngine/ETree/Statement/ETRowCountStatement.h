#pragma once
// A statement that runs once per parameter set and reports row counts (DDL and DML). A failed
// parameter set ends its execution and begins a fresh one for the sets that remain.

#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRowCountStatement : public ETStatement
    {
    public:
        ETRowCountStatement() : m_state(NOT_EXECUTING), m_remainingParamSets(0) {}

        ETRowCountStatement* GetAsRowCountStatement() override { return this; }

        /// The row count of the parameter set executed last, when known.
        virtual bool GetRowCount(talvo_uint64& out_rowCount) = 0;

        /// Prepares to run in_paramSetCount sets, ending a running execution first; 0 raises
        /// SEInvalidArgumentException.
        void BeginExecution(size_t in_paramSetCount);

        /// Runs the next set; outside an execution or after its last set,
        /// SEInvalidOperationException. An error passes on unchanged.
        void ExecuteCurrentParamSet();

        /// Ends a running execution; otherwise nothing.
        void EndExecution();

    protected:
        virtual void DoBeginExecution(size_t in_paramSetCount) = 0;

        virtual void DoExecuteCurrentParamSet() = 0;

        virtual void DoEndExecution() = 0;

    private:
        enum ExecutionState : talvo_int32
        {
            NOT_EXECUTING = 0,
            EXECUTING = 1
        };

        ExecutionState m_state;
        size_t m_remainingParamSets;
    };
}
}
