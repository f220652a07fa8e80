#pragma once
// Row counts of a statement that reports them (DDL and DML), one per parameter set.

#include "SQLEngine/Materializer/ETETreeReusingResultFactory.h"

namespace Talvo
{
namespace SQLEngine
{
class ETRowCountResult;
class ETRowCountStatement;

class ETRowCountResultFactory : public ETETreeReusingResultFactory
{
public:
    ETRowCountResultFactory(AEStatement& in_statement, DSIExtExecutorContext& in_context,
                            bool in_rowCountsCoalesced, bool in_resultSetsCoalesced);

    /// Drops the row counts of failed sets and hands over the frozen result.
    Support::AutoPtr<DSI::IResults> GetResults(
        Support::AutoPtr<ETResultFactory::Execution> in_execution,
        DSI::IParameterSetStatusSet& in_statuses) override;

protected:
    Support::AutoPtr<ETETreeReusingResultFactory::Execution> DoExecute(
        size_t in_parameterSetCount, DSIExtExecutionContext& in_context) override;

    void DoEndExecution(ETETreeReusingResultFactory::Execution& in_execution) override;

private:
    class Execution;

    ETRowCountStatement& Statement() const;
};
}  // namespace SQLEngine
}  // namespace Talvo
