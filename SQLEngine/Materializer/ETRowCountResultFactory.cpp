/*
 * Runs a materialized statement for the parameter sets of an execution and gathers what the runs
 * report into one row count result. The nested Execution does the work through hooks of its base
 * class: DoBeginExecution prepares the statement for the number of sets, and
 * DoExecuteCurrentParameterSet runs it and records a count. GetResults comes last, because it ends
 * the execution before it takes the result out.
 */
#include "SQLEngine/Materializer/ETRowCountResultFactory.h"

#include "DSI/Core/IParameterSetStatusSet.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/ETree/ETRowCountResult.h"
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
class ETRowCountResultFactory::Execution : public ETETreeReusingResultFactory::Execution
{
public:
    Execution(ETRowCountResultFactory& in_factory, size_t in_parameterSetCount,
              DSIExtExecutionContext& in_context)
        : ETETreeReusingResultFactory::Execution(in_factory, in_parameterSetCount, in_context),
          m_results(new ETRowCountResult(in_parameterSetCount, in_factory.m_rowCountsCoalesced,
                                         in_factory.m_statement.GetExecutedSQLInfo()))
    {
    }

    // Filled by DoExecuteCurrentParameterSet and detached by GetResults. From then on it is null,
    // and the assertion in the hook stops a further run.
    Support::AutoPtr<ETRowCountResult> m_results;

protected:
    void DoBeginExecution() override
    {
        Factory().Statement().BeginExecution(GetNumParameterSets());
    }

    void DoExecuteCurrentParameterSet(size_t in_parameterSet) override
    {
        ETRowCountStatement& statement = Factory().Statement();
        statement.ExecuteCurrentParamSet();
        TALVO_ASSERT(!m_results.IsNull());
        talvo_uint64 count = 0;
        // An unknown count is still added, with its flag, so that a set that ran has an entry.
        const bool known = statement.GetRowCount(count);
        m_results->AddRowCount(in_parameterSet, count, known);
    }

private:
    ETRowCountResultFactory& Factory() const
    {
        // The cast holds because the constructor accepts nothing but an ETRowCountResultFactory.
        return static_cast<ETRowCountResultFactory&>(GetReusingFactory());
    }
};

ETRowCountResultFactory::ETRowCountResultFactory(AEStatement& in_statement,
                                                 DSIExtExecutorContext& in_context,
                                                 bool in_rowCountsCoalesced,
                                                 bool in_resultSetsCoalesced)
    : ETETreeReusingResultFactory(in_statement, in_context, in_rowCountsCoalesced,
                                  in_resultSetsCoalesced)
{
}

ETRowCountStatement& ETRowCountResultFactory::Statement() const
{
    return *GetMaterializedStatement()->GetAsRowCountStatement();
}

Support::AutoPtr<ETETreeReusingResultFactory::Execution> ETRowCountResultFactory::DoExecute(
    size_t in_parameterSetCount, DSIExtExecutionContext& in_context)
{
    return Support::AutoPtr<ETETreeReusingResultFactory::Execution>(
        new Execution(*this, in_parameterSetCount, in_context));
}

void ETRowCountResultFactory::DoEndExecution(ETETreeReusingResultFactory::Execution&)
{
    TALVO_ASSERT(GetMaterializedStatement());
    Statement().EndExecution();
}

Support::AutoPtr<DSI::IResults> ETRowCountResultFactory::GetResults(
    Support::AutoPtr<ETResultFactory::Execution> in_execution,
    DSI::IParameterSetStatusSet& in_statuses)
{
    TALVO_ASSERT(!in_execution.IsNull());
    Execution& execution = static_cast<Execution&>(*in_execution);
    execution.EndExecution();
    // Statuses are numbered from 1 and row counts from 0: with three sets, status 3 decides over
    // count 2. Going down from the last set means that an erase cannot shift a position still to
    // be visited.
    for (size_t set = execution.GetNumParameterSets(); set > 0; --set)
    {
        if (DSI::DSI_PARAMSET_ERROR == in_statuses.GetStatus(set))
        {
            execution.m_results->EraseRowCount(set - 1);
        }
    }
    execution.m_results->Freeze();
    // Ownership leaves the execution before Clear drops it; otherwise the result would be
    // destroyed with it.
    Support::AutoPtr<DSI::IResults> results(execution.m_results.Detach());
    in_execution.Clear();
    return results;
}
}  // namespace SQLEngine
}  // namespace Talvo
