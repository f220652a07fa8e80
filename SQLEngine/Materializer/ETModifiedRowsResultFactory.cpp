#include "SQLEngine/Materializer/ETModifiedRowsResultFactory.h"

#include "DSI/Client/DSIColumnsView.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/ETree/ETModifiedRowsResult.h"
#include "SQLEngine/ETree/Statement/ETModifiedRowsStatement.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
class ETModifiedRowsResultFactory::Execution : public ETETreeReusingResultFactory::Execution
{
public:
    Execution(ETModifiedRowsResultFactory& in_factory, size_t in_parameterSetCount,
              DSIExtExecutionContext& in_context)
        : ETETreeReusingResultFactory::Execution(in_factory, in_parameterSetCount, in_context),
          m_resultVector(in_factory.m_resultSetsCoalesced ? 1 : in_parameterSetCount)
    {
    }

    std::vector<Support::AutoPtr<DSI::IResult>> m_resultVector;

protected:
    void DoBeginExecution() override
    {
        TALVO_ASSERT(Factory().GetMaterializedStatement());
        Factory().Statement().BeginExecution(GetNumParameterSets());
    }

    void DoExecuteCurrentParameterSet(size_t in_parameterSet) override
    {
        Support::AutoPtr<DSI::IResult> result = Factory().Statement().ExecuteCurrentParamSet();
        if (Factory().m_resultSetsCoalesced)
        {
            TALVO_ASSERT(result.IsNull());
            return;
        }
        TALVO_ASSERT(!result.IsNull());
        TALVO_ASSERT(m_resultVector.size() > in_parameterSet);
        TALVO_ASSERT(m_resultVector[in_parameterSet].IsNull());
        m_resultVector[in_parameterSet] = std::move(result);
    }

private:
    friend class ETModifiedRowsResultFactory;

    ETModifiedRowsResultFactory& Factory() const
    {
        return static_cast<ETModifiedRowsResultFactory&>(GetReusingFactory());
    }
};

ETModifiedRowsResultFactory::ETModifiedRowsResultFactory(AEModifiedRows& in_statement,
                                                         DSIExtExecutorContext& in_context,
                                                         bool in_rowCountsCoalesced, bool in_resultSetsCoalesced)
    : ETETreeReusingResultFactory(in_statement, in_context, in_rowCountsCoalesced, in_resultSetsCoalesced)
{
}

ETModifiedRowsStatement& ETModifiedRowsResultFactory::Statement() const
{
    return *GetMaterializedStatement()->GetAsModifiedRowsStatement();
}

Support::AutoPtr<DSI::IColumns> ETModifiedRowsResultFactory::GetMetadataForPrepare()
{
    AEModifiedRows& statement = *m_statement.GetAsModifiedRows();
    // The table lives as long as the prepared tree, which outlives the prepare's metadata.
    return Support::AutoPtr<DSI::IColumns>(
        new DSI::DSIColumnsView(AEModifiedRows::ColumnsToIndices(*statement.GetLeftOperand()),
                                *statement.GetTargetTable()->GetSelectColumns()));
}

Support::AutoPtr<ETETreeReusingResultFactory::Execution> ETModifiedRowsResultFactory::DoExecute(
    size_t in_parameterSetCount, DSIExtExecutionContext& in_context)
{
    return Support::AutoPtr<ETETreeReusingResultFactory::Execution>(
        new Execution(*this, in_parameterSetCount, in_context));
}

void ETModifiedRowsResultFactory::DoEndExecution(ETETreeReusingResultFactory::Execution& in_execution)
{
    Execution& execution = static_cast<Execution&>(in_execution);
    Support::AutoPtr<DSI::IResult> result = Statement().EndExecution();
    if (!m_resultSetsCoalesced)
    {
        TALVO_ASSERT(result.IsNull());
        return;
    }
    TALVO_ASSERT(execution.m_resultVector[0].IsNull());
    execution.m_resultVector[0] = std::move(result);
}

Support::AutoPtr<DSI::IResults> ETModifiedRowsResultFactory::GetResults(
    Support::AutoPtr<ETResultFactory::Execution> in_execution, DSI::IParameterSetStatusSet& in_statuses)
{
    TALVO_ASSERT(!in_execution.IsNull());
    Execution& execution = static_cast<Execution&>(*in_execution);
    execution.EndExecution();
    Support::AutoPtr<ETModifiedRowsResult> results(
        new ETModifiedRowsResult(GetMaterializedTree().GetAsModifiedRows()->GetTargetTable()));
    std::vector<Support::AutoPtr<DSI::IResult>>& resultVec = execution.m_resultVector;
    if (m_resultSetsCoalesced)
    {
        TALVO_ASSERT(resultVec.size() == 1);
        if (!resultVec[0].IsNull())
        {
            results->AddResult(std::move(resultVec[0]), 0);
        }
    }
    else
    {
        TALVO_ASSERT(resultVec.size() == in_statuses.GetStatusSetCount());
        // Results of failed sets go with the execution.
        for (size_t set = 1; set <= m_parameterSetCount; ++set)
        {
            if (in_statuses.GetStatus(set) <= DSI::DSI_PARAMSET_SUCCESS_WITH_INFO)
            {
                TALVO_ASSERT(!resultVec[set - 1].IsNull());
                results->AddResult(std::move(resultVec[set - 1]), set);
            }
        }
    }
    in_execution.Clear();
    return Support::AutoPtr<DSI::IResults>(results.Detach());
}
}  // namespace SQLEngine
}  // namespace Talvo
