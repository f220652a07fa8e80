#include "SQLEngine/Materializer/ETProcedureResultFactory.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETProcedureResult.h"
#include "SQLEngine/ETree/ETRowCountResult.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/Materializer/ETHeldAlgebraTree.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
class ETProcedureResultFactory::Execution : public ETResultFactory::Execution
{
public:
    Execution(ETProcedureResultFactory& in_factory, size_t in_parameterSetCount)
        : ETResultFactory::Execution(in_factory, in_parameterSetCount),
          m_isRowCount(in_factory.IsRowCount()),
          m_materializer(in_factory.CreateMaterializer())
    {
        if (m_isRowCount)
        {
            m_results.Attach(new ETRowCountResult(in_parameterSetCount, in_factory.m_rowCountsCoalesced,
                                                  in_factory.m_call.GetExecutedSQLInfo()));
        }
        else
        {
            m_results.Attach(new DSI::DSIResults(in_parameterSetCount));
        }
    }

    void ExecuteCurrentParameterSet(size_t in_parameterSet, const std::vector<DSI::IParameterSource*>& in_inputs,
                                    const std::vector<DSI::IParameterSource*>& in_outputs,
                                    const PushedParamSet* in_pushedData) override
    {
        TALVO_ASSERT(in_parameterSet);
        TALVO_ASSERT(in_parameterSet <= GetNumParameterSets());
        ETProcedureResultFactory& factory = static_cast<ETProcedureResultFactory&>(GetParentFactory());
        factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, !factory.m_hasExecuted,
                                 factory.m_hasExecuted, factory.m_call);

        Support::AutoPtr<AEProcedureCall> copy(factory.m_call.Clone());
        factory.OptimizeTree(*copy, 1);
        Support::SharedPtr<ETStatement> materialized = m_materializer->Materialize(copy.Get());
        TALVO_ASSERT(!materialized.IsNull());
        factory.m_etCall = Support::SharedPtr<ETProcedureCall>(materialized->GetAsProcedureCall());
        ETRelationalExpr* procedure = factory.m_etCall->GetProcedure();
        TALVO_ASSERT(procedure);
        procedure->Open(ETRelationalExpr::Context());
        factory.LogETree(factory.m_etCall.Get());

        if (m_isRowCount)
        {
            talvo_uint64 count = 0;
            const bool known = procedure->GetRowCount(count);
            static_cast<ETRowCountResult&>(*m_results).AddRowCount(in_parameterSet - 1, count, known);
        }
        else
        {
            Support::AutoPtr<DSI::IResult> result(
                new ETProcedureResult(HoldAlgebraTree(std::move(copy)), factory.m_etCall));
            static_cast<DSI::DSIResults&>(*m_results).AddResult(std::move(result), in_parameterSet);
        }
        factory.m_hasExecuted = true;
    }

    const bool m_isRowCount;
    Support::AutoPtr<DSI::IResults> m_results;
    Support::AutoPtr<ETMaterializer> m_materializer;
};

ETProcedureResultFactory::ETProcedureResultFactory(AEProcedureCall& in_call, DSIExtExecutorContext& in_context,
                                                   bool in_rowCountsCoalesced, bool in_resultSetsCoalesced)
    : ETAlgebraResultFactory(in_context, in_rowCountsCoalesced, in_resultSetsCoalesced), m_call(in_call)
{
}

ETProcedureResultFactory::~ETProcedureResultFactory() {}

bool ETProcedureResultFactory::IsRowCount() const
{
    DSI::IResult* first = m_call.GetOperand()->GetCurrentResult();
    TALVO_ASSERT(first);
    return DSI::DSI_ROW_COUNT == first->GetResultType();
}

Support::AutoPtr<DSI::IColumns> ETProcedureResultFactory::GetMetadataForPrepare()
{
    if (IsRowCount())
    {
        return Support::AutoPtr<DSI::IColumns>();
    }
    return Support::AutoPtr<DSI::IColumns>(m_call.GetOperand()->CreateResultSetColumns().Detach());
}

Support::talvo_wstring ETProcedureResultFactory::GetETreeLog()
{
    return DumpETree(m_etCall.Get());
}

Support::AutoPtr<ETResultFactory::Execution> ETProcedureResultFactory::Execute(size_t in_parameterSetCount, bool,
                                                                               DSIExtExecutionContext&)
{
    if (0 == in_parameterSetCount)
    {
        SE_THROW_INVALID_ARG();
    }
    m_parameterSetCount = in_parameterSetCount;
    return Support::AutoPtr<ETResultFactory::Execution>(new Execution(*this, in_parameterSetCount));
}

Support::AutoPtr<DSI::IResults> ETProcedureResultFactory::GetResults(
    Support::AutoPtr<ETResultFactory::Execution> in_execution, DSI::IParameterSetStatusSet&)
{
    if (in_execution.IsNull())
    {
        SE_THROW_INVALID_OPR("GetResults");
    }
    Execution& execution = static_cast<Execution&>(*in_execution);
    TALVO_ASSERT(!execution.m_results.IsNull());
    if (execution.m_isRowCount)
    {
        static_cast<ETRowCountResult&>(*execution.m_results).Freeze();
    }
    Support::AutoPtr<DSI::IResults> results(std::move(execution.m_results));
    in_execution.Clear();
    return results;
}
}  // namespace SQLEngine
}  // namespace Talvo
