#pragma once
// A factory that keeps the materialized execution tree across parameter sets and executions and
// refreshes only the parameter values in it, for statements that report row counts or rows.

#include "SQLEngine/Materializer/ETAlgebraResultFactory.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
class AEStatement;
class ETParameterData;
class ETStatement;

class ETETreeReusingResultFactory : public ETAlgebraResultFactory
{
public:
    class Execution : public ETResultFactory::Execution
    {
    public:
        Execution(ETETreeReusingResultFactory& in_factory, size_t in_parameterSetCount,
                  DSIExtExecutionContext& in_context);

        /// Ends a begun execution; a failure there is traced, not passed on.
        ~Execution() override;

        void ExecuteCurrentParameterSet(size_t in_parameterSet,
                                        const std::vector<DSI::IParameterSource*>& in_inputs,
                                        const std::vector<DSI::IParameterSource*>& in_outputs,
                                        const PushedParamSet* in_pushedData) override;

        void EndExecution();

    protected:
        virtual void DoBeginExecution() = 0;

        virtual void DoExecuteCurrentParameterSet(size_t in_parameterSet) = 0;

        ETETreeReusingResultFactory& GetReusingFactory() const;

        DSIExtExecutionContext& m_context;

    private:
        bool m_begun;
    };

    Support::talvo_wstring GetETreeLog() override;

    /// Keeps the materialized tree when the set count and bindings are unchanged, unless a
    /// statement with parameters runs one set (its values may be folded into the tree).
    Support::AutoPtr<ETResultFactory::Execution> Execute(
        size_t in_parameterSetCount, bool in_bindingsChanged,
        DSIExtExecutionContext& in_context) override;

protected:
    ETETreeReusingResultFactory(AEStatement& in_statement, DSIExtExecutorContext& in_context,
                                bool in_rowCountsCoalesced, bool in_resultSetsCoalesced);

    virtual Support::AutoPtr<Execution> DoExecute(size_t in_parameterSetCount,
                                                  DSIExtExecutionContext& in_context) = 0;

    virtual void DoEndExecution(Execution& in_execution) = 0;

    /// The statement as the materializer built it.
    ETStatement* GetMaterializedStatement() const { return m_materializedStmt.Get(); }

    /// The algebra tree the materialized statement was built from: a copy or the statement.
    AEStatement& GetMaterializedTree() const;

    AEStatement& m_statement;

private:
    void MaterializeETree(const std::vector<DSI::IParameterSource*>& in_inputs,
                          const std::vector<DSI::IParameterSource*>& in_outputs,
                          const PushedParamSet* in_pushedData);

    static void UpdateETParameters(const std::vector<DSI::IParameterSource*>& in_inputs,
                                   const PushedParamSet* in_pushedData,
                                   const std::vector<ETParameterData*>& in_parameterDatas);

    void DiscardETree();

    Support::AutoPtr<AEStatement> m_clonedStmt;
    std::vector<ETParameterData*> m_parameterDatas;
    Support::SharedPtr<ETStatement> m_materializedStmt;
};
}  // namespace SQLEngine
}  // namespace Talvo
