/*
 * Guards the order begin, execute per set, end, and counts down the sets still to run.
 */
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
void ETModifiedRowsStatement::BeginExecution(size_t in_paramSetCount)
{
    if (0 == in_paramSetCount)
    {
        SE_THROW_INVALID_ARG();
    }
    m_remainingParamSets = in_paramSetCount;
    EndExecution();
    DoBeginExecution(in_paramSetCount);
    // Set last, so after a failed DoBeginExecution, ExecuteCurrentParamSet refuses to run.
    m_isExecuting = true;
}

Support::AutoPtr<DSI::IResult> ETModifiedRowsStatement::ExecuteCurrentParamSet()
{
    if (!m_isExecuting || (0 == m_remainingParamSets))
    {
        SE_THROW_INVALID_OPR("ExecuteCurrentParamSet");
    }
    Support::AutoPtr<DSI::IResult> result;
    try
    {
        result = DoExecuteCurrentParamSet();
    }
    catch (...)
    {
        // The failed set counts as used: if the second of 5 sets fails, 4 remain, and a new
        // execution begins for 3 before the error goes on to the caller.
        EndExecution();
        const size_t remaining = m_remainingParamSets - 1;
        m_remainingParamSets = remaining;
        if (0 != remaining)
        {
            BeginExecution(remaining);
        }
        throw;
    }
    TALVO_ASSERT(result.IsNull() == m_coalesceParameterSets);
    --m_remainingParamSets;
    return result;
}

Support::AutoPtr<DSI::IResult> ETModifiedRowsStatement::EndExecution()
{
    if (!m_isExecuting)
    {
        return Support::AutoPtr<DSI::IResult>();
    }
    // Cleared first, so a DoEndExecution that throws is not run again by a later call.
    m_isExecuting = false;
    Support::AutoPtr<DSI::IResult> result = DoEndExecution();
    TALVO_ASSERT(result.IsNull() != m_coalesceParameterSets);
    return result;
}
}
}
