#pragma once
// The results of a procedure call: its row counts, or one result set per parameter set.

#include "SQLEngine/Materializer/ETAlgebraResultFactory.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
class AEProcedureCall;
class ETProcedureCall;

class ETProcedureResultFactory : public ETAlgebraResultFactory
{
public:
    ETProcedureResultFactory(AEProcedureCall& in_call, DSIExtExecutorContext& in_context,
                             bool in_rowCountsCoalesced, bool in_resultSetsCoalesced);

    ~ETProcedureResultFactory() override;

    /// The procedure's columns when its first result is a result set; else none.
    Support::AutoPtr<DSI::IColumns> GetMetadataForPrepare() override;

    /// The call of the latest set; none yet raises SEInvalidOperationException.
    Support::talvo_wstring GetETreeLog() override;

    Support::AutoPtr<ETResultFactory::Execution> Execute(size_t in_parameterSetCount, bool in_bindingsChanged,
                                                         DSIExtExecutionContext& in_context) override;

    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<ETResultFactory::Execution> in_execution,
                                               DSI::IParameterSetStatusSet& in_statuses) override;

private:
    class Execution;

    /// Whether the procedure's first result is a row count.
    bool IsRowCount() const;

    AEProcedureCall& m_call;
    Support::SharedPtr<ETProcedureCall> m_etCall;
};
}  // namespace SQLEngine
}  // namespace Talvo
