#pragma once
// Turns one prepared statement into results, once per execution: an execution runs each
// parameter set, and the factory hands over what the sets produced.

#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "SQLEngine/DSIExt/PushedParamData.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IParameterSetStatusSet;
    class IParameterSource;
}

namespace SQLEngine
{
    class DSIExtExecutionContext;
    class DSIExtExecutorContext;
    class ETNode;

    class ETResultFactory
    {
    public:
        /// The run of one execution over its parameter sets; at most one is live per factory.
        class Execution
        {
        public:
            /// A factory with a live execution raises SEInvalidOperationException.
            Execution(ETResultFactory& in_factory, size_t in_parameterSetCount);

            virtual ~Execution();

            /// Runs parameter set in_parameterSet (from 1) with its sources; in_pushedData holds
            /// the values pushed for it, by parameter number, or is null.
            virtual void ExecuteCurrentParameterSet(size_t in_parameterSet,
                                                    const std::vector<DSI::IParameterSource*>& in_inputs,
                                                    const std::vector<DSI::IParameterSource*>& in_outputs,
                                                    const PushedParamSet* in_pushedData) = 0;

            ETResultFactory& GetParentFactory() const { return m_factory; }

            size_t GetNumParameterSets() const { return m_parameterSetCount; }

        private:
            Execution(const Execution&) = delete;
            Execution& operator=(const Execution&) = delete;

            ETResultFactory& m_factory;
            size_t m_parameterSetCount;
        };

        virtual ~ETResultFactory();

        /// The result's columns known before execution; none by default.
        virtual Support::AutoPtr<DSI::IColumns> GetMetadataForPrepare();

        /// The current execution tree as text.
        virtual Support::talvo_wstring GetETreeLog() = 0;

        /// Starts an execution of in_parameterSetCount sets.
        virtual Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_bindingsChanged,
                                                    DSIExtExecutionContext& in_context) = 0;

        /// Ends the execution and hands over its results; in_statuses holds each set's status.
        virtual Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                                           DSI::IParameterSetStatusSet& in_statuses) = 0;

    protected:
        ETResultFactory(DSIExtExecutorContext& in_context, bool in_rowCountsCoalesced, bool in_resultSetsCoalesced);

        /// Whether the statement has parameters that do not take their default.
        bool HasParameters() const;

        /// Whether the statement runs without a prepare of its own.
        bool IsDirectExecute() const;

        /// Writes the tree to "ETree.log" when the engine's tree-log property is exactly "Y".
        void LogETree(ETNode* in_node) const;

        DSIExtExecutorContext& m_executorContext;
        size_t m_parameterSetCount;
        bool m_rowCountsCoalesced;
        bool m_resultSetsCoalesced;
        bool m_hasExecuted;

    private:
        ETResultFactory(const ETResultFactory&) = delete;
        ETResultFactory& operator=(const ETResultFactory&) = delete;

        Execution* m_liveExecution;
    };
}
}
