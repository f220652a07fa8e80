/*
 * Drives a subclass's Do hooks as a small state machine: m_state tells whether a DoEndExecution is
 * owed, and m_remainingParamSets how many sets may still run.
 */
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
void ETRowCountStatement::BeginExecution(size_t in_paramSetCount)
{
    if (0 == in_paramSetCount)
    {
        SE_THROW_INVALID_ARG();
    }
    m_remainingParamSets = in_paramSetCount;
    EndExecution();
    DoBeginExecution(in_paramSetCount);
    // Set only once DoBeginExecution has returned, so a begin that throws owes no DoEndExecution.
    m_state = EXECUTING;
}

void ETRowCountStatement::ExecuteCurrentParamSet()
{
    if ((EXECUTING != m_state) || (0 == m_remainingParamSets))
    {
        SE_THROW_INVALID_OPR("ExecuteCurrentParamSet");
    }
    try
    {
        DoExecuteCurrentParamSet();
    }
    catch (...)
    {
        EndExecution();
        const size_t remaining = m_remainingParamSets;
        m_remainingParamSets = remaining - 1;
        // If the first of 3 sets fails, 2 remain and a fresh execution begins for them before the
        // rethrow. If the last one fails, nothing restarts, since BeginExecution rejects 0.
        if (1 != remaining)
        {
            BeginExecution(remaining - 1);
        }
        throw;
    }
    --m_remainingParamSets;
}

void ETRowCountStatement::EndExecution()
{
    if (EXECUTING == m_state)
    {
        // Cleared before the hook, so a DoEndExecution that throws is not called again for the
        // same execution.
        m_state = NOT_EXECUTING;
        DoEndExecution();
    }
}
}
}
