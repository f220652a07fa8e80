#pragma once
// A DML statement that returns the requested columns of every row it changes: one result per
// parameter set, or, when parameter sets are coalesced, one result for all of them at the end.
// A failed parameter set ends its execution and begins a fresh one for the sets that remain.

#include "DSI/Core/IResult.h"
#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETModifiedRowsStatement : public ETStatement
    {
    public:
        explicit ETModifiedRowsStatement(bool in_coalesceParameterSets)
            : m_coalesceParameterSets(in_coalesceParameterSets), m_isExecuting(false), m_remainingParamSets(0)
        {
        }

        ETModifiedRowsStatement* GetAsModifiedRowsStatement() override { return this; }

        /// Prepares to run in_paramSetCount sets, ending a running execution first (its result
        /// is dropped); 0 raises SEInvalidArgumentException.
        void BeginExecution(size_t in_paramSetCount);

        /// Runs the next set: its modified rows, or nothing when sets are coalesced. Outside an
        /// execution or after its last set, SEInvalidOperationException.
        Support::AutoPtr<DSI::IResult> ExecuteCurrentParamSet();

        /// Ends a running execution: the modified rows of every set when they are coalesced;
        /// otherwise nothing.
        Support::AutoPtr<DSI::IResult> EndExecution();

        /// The table columns each modified row returns, in the order asked.
        virtual const std::vector<talvo_uint16>& GetReturnedColumns() const = 0;

    protected:
        virtual void DoBeginExecution(size_t in_paramSetCount) = 0;

        virtual Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet() = 0;

        virtual Support::AutoPtr<DSI::IResult> DoEndExecution() = 0;

    private:
        const bool m_coalesceParameterSets;
        bool m_isExecuting;
        size_t m_remainingParamSets;
    };
}
}
