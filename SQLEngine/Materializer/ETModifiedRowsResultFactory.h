#pragma once
// The rows a data-modification statement changed, per parameter set or for the whole array.

#include "SQLEngine/Materializer/ETETreeReusingResultFactory.h"

namespace Talvo
{
namespace SQLEngine
{
class AEModifiedRows;
class ETModifiedRowsStatement;

class ETModifiedRowsResultFactory : public ETETreeReusingResultFactory
{
public:
    ETModifiedRowsResultFactory(AEModifiedRows& in_statement, DSIExtExecutorContext& in_context,
                                bool in_rowCountsCoalesced, bool in_resultSetsCoalesced);

    /// The target table's columns that the statement returns, in its order.
    Support::AutoPtr<DSI::IColumns> GetMetadataForPrepare() override;

    /// The rows of each set that did not fail, under its number; or the array's rows as set 0.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<ETResultFactory::Execution> in_execution,
                                               DSI::IParameterSetStatusSet& in_statuses) override;

protected:
    Support::AutoPtr<ETETreeReusingResultFactory::Execution> DoExecute(size_t in_parameterSetCount,
                                                                       DSIExtExecutionContext& in_context) override;

    void DoEndExecution(ETETreeReusingResultFactory::Execution& in_execution) override;

private:
    class Execution;

    ETModifiedRowsStatement& Statement() const;
};
}  // namespace SQLEngine
}  // namespace Talvo
