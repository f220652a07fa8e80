#pragma once
// Result sets of a query: each parameter set gets its own execution tree and result set.

#include "SQLEngine/Materializer/ETAlgebraResultFactory.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
class AEQuery;
class ETQuery;
class ETResultSet;

class ETResultSetFactory : public ETAlgebraResultFactory
{
public:
    ETResultSetFactory(AEQuery& in_query, DSIExtExecutorContext& in_context, bool in_rowCountsCoalesced,
                       bool in_resultSetsCoalesced);

    ~ETResultSetFactory() override;

    /// The result set of in_etQuery, built from in_query, with in_query's columns; the result set
    /// deletes in_query when in_ownsQuery, even when construction fails. A null query, or a null
    /// execution tree or one without a top operator, fails an assertion.
    static Support::AutoPtr<ETResultSet> MakeResultSet(AEQuery* in_query, bool in_ownsQuery,
                                                       Support::SharedPtr<ETQuery> in_etQuery);

    /// The query's result columns.
    Support::AutoPtr<DSI::IColumns> GetMetadataForPrepare() override;

    /// The tree of the latest set; none yet raises SEInvalidOperationException.
    Support::talvo_wstring GetETreeLog() override;

    Support::AutoPtr<ETResultFactory::Execution> Execute(size_t in_parameterSetCount, bool in_bindingsChanged,
                                                         DSIExtExecutionContext& in_context) override;

    /// The result sets the execution collected.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<ETResultFactory::Execution> in_execution,
                                               DSI::IParameterSetStatusSet& in_statuses) override;

private:
    class Execution;

    AEQuery& m_query;
    Support::SharedPtr<ETQuery> m_etQuery;
};
}  // namespace SQLEngine
}  // namespace Talvo
