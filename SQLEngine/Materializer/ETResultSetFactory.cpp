/*
 * Runs a query once per parameter set and gathers the result sets into one result. Execute only
 * creates the Execution; each ExecuteCurrentParameterSet call then updates the parameters,
 * optimizes and materializes a tree and adds its result set, and GetResults finally takes the
 * gathered results out. The factory keeps the query tree, the latest operator tree and the
 * has-executed flag across executions, while the materializer and the results belong to a single
 * Execution.
 */
#include "SQLEngine/Materializer/ETResultSetFactory.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETQueryResult.h"
#include "SQLEngine/ETree/ETResultSet.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/ETHeldAlgebraTree.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
class ETResultSetFactory::Execution : public ETResultFactory::Execution
{
public:
    Execution(ETResultSetFactory& in_factory, size_t in_parameterSetCount)
        : ETResultFactory::Execution(in_factory, in_parameterSetCount),
          m_materializer(in_factory.CreateMaterializer()),
          m_results(new ETQueryResult(in_factory.m_resultSetsCoalesced))
    {
    }

    void ExecuteCurrentParameterSet(size_t in_parameterSet, const std::vector<DSI::IParameterSource*>& in_inputs,
                                    const std::vector<DSI::IParameterSource*>& in_outputs,
                                    const PushedParamSet* in_pushedData) override
    {
        // Parameter sets are numbered from 1, so zero fails the assertion.
        TALVO_ASSERT(in_parameterSet);
        ETResultSetFactory& factory = static_cast<ETResultSetFactory&>(GetParentFactory());
        // The two flags are opposites: true and false until a set has succeeded, false and true
        // afterwards. The update works on the factory's own tree and must precede the cloning
        // below, so that the copy is taken from the updated tree.
        factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, !factory.m_hasExecuted,
                                 factory.m_hasExecuted, factory.m_query);

        // The prepared tree stays as the builder left it: only a direct execution of one set,
        // which builds no second tree, works on it.
        AEQuery* tree = &factory.m_query;
        Support::AutoPtr<AEQuery> copy;
        // A direct execution of one set works on m_query itself; a direct execution of three sets
        // makes three clones, and a prepared one clones even for a single set.
        if (factory.IsDirectExecute() && (GetNumParameterSets() < 2))
        {
            tree->Reset();
        }
        else
        {
            copy.Attach(factory.m_query.Clone());
            tree = copy.Get();
        }
        factory.OptimizeTree(*tree, 1);
        Support::SharedPtr<ETStatement> materialized = m_materializer->Materialize(tree);
        TALVO_ASSERT(!materialized.IsNull());
        factory.m_etQuery = Support::SharedPtr<ETQuery>(materialized->GetAsQuery());
        factory.LogETree(factory.m_etQuery.Get());

        // Worked out before the call below, because the order in which arguments are evaluated is
        // not fixed and Detach empties copy.
        const bool ownsTree = !copy.IsNull();
        // AddResult compares the columns with those of the first result set and refuses a
        // different count or type, so all sets must yield matching columns.
        m_results->AddResult(MakeResultSet(ownsTree ? copy.Detach() : tree, ownsTree, factory.m_etQuery),
                             in_parameterSet);
        // Set last, so a set that throws on the way does not count as executed.
        factory.m_hasExecuted = true;
    }

    Support::AutoPtr<ETMaterializer> m_materializer;
    Support::AutoPtr<ETQueryResult> m_results;
};

ETResultSetFactory::ETResultSetFactory(AEQuery& in_query, DSIExtExecutorContext& in_context,
                                       bool in_rowCountsCoalesced, bool in_resultSetsCoalesced)
    : ETAlgebraResultFactory(in_context, in_rowCountsCoalesced, in_resultSetsCoalesced), m_query(in_query)
{
}

ETResultSetFactory::~ETResultSetFactory() {}

Support::AutoPtr<ETResultSet> ETResultSetFactory::MakeResultSet(
    AEQuery* in_query, bool in_ownsQuery, Support::SharedPtr<ETQuery> in_etQuery)
{
    Support::AutoPtr<ISourceTree> source;
    // An owned tree is wrapped before anything else can throw. As source is declared before
    // columns, an exception destroys the columns first, and they refer to the tree.
    if (in_ownsQuery)
    {
        source = HoldAlgebraTree(Support::AutoPtr<AEQuery>(in_query));
    }
    TALVO_ASSERT(in_query);
    Support::AutoPtr<DSI::IColumns> columns(in_query->CreateResultSetColumns().Detach());
    return Support::AutoPtr<ETResultSet>(
        new ETResultSet(std::move(columns), std::move(source), std::move(in_etQuery)));
}

Support::AutoPtr<DSI::IColumns> ETResultSetFactory::GetMetadataForPrepare()
{
    return Support::AutoPtr<DSI::IColumns>(m_query.CreateResultSetColumns().Detach());
}

Support::talvo_wstring ETResultSetFactory::GetETreeLog()
{
    return DumpETree(m_etQuery.Get());
}

Support::AutoPtr<ETResultFactory::Execution> ETResultSetFactory::Execute(size_t in_parameterSetCount, bool,
                                                                         DSIExtExecutionContext&)
{
    if (0 == in_parameterSetCount)
    {
        SE_THROW_INVALID_ARG();
    }
    // Nothing runs yet; the count is stored in the factory before the Execution is built on it.
    m_parameterSetCount = in_parameterSetCount;
    return Support::AutoPtr<ETResultFactory::Execution>(new Execution(*this, in_parameterSetCount));
}

Support::AutoPtr<DSI::IResults> ETResultSetFactory::GetResults(Support::AutoPtr<ETResultFactory::Execution> in_execution,
                                                               DSI::IParameterSetStatusSet&)
{
    if (in_execution.IsNull())
    {
        SE_THROW_INVALID_OPR("GetResults");
    }
    // The cast holds only for an execution that this factory's Execute created.
    Execution& execution = static_cast<Execution&>(*in_execution);
    // The results must be detached before Clear destroys the execution that owns them; the
    // reference must not be used after that.
    Support::AutoPtr<DSI::IResults> results(execution.m_results.Detach());
    in_execution.Clear();
    return results;
}
}  // namespace SQLEngine
}  // namespace Talvo
