#pragma once
// The engine's executor of one prepared statement that it runs itself: it keeps the algebra tree,
// the result factory and the parameter cache for the statement's life, takes data-at-execution
// values in either mode, runs every parameter set through an execution and hands the results out.
// Prepare hands it the built tree; it reaches the materializer stage through the engine's
// materializer alone.

#include "DSI/Core/IQueryExecutor.h"
#include "SQLEngine/DSIExt/DSIExtParameterCacheManager.h"
#include "SQLEngine/DSIExt/PushedParamData.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace SQLEngine
{
    class AEStatements;
    class DSIExtDataEngineContext;
    class DSIExtExecutionContext;
    class DSIExtExecutorContext;
    class DSIExtOperationHandlerFactory;
    class DSIExtPassdownInformation;
    class ETMaterializer;
    class ETResultFactory;
    class ETResults;

    class DSIExtQueryExecutor : public DSI::IQueryExecutor
    {
    public:
        /// Takes the statements (required: an assertion); the data engine supplies the
        /// operation-handler factory and the pass-down information.
        DSIExtQueryExecutor(Support::AutoPtr<AEStatements> in_statements,
                            const Support::SharedPtr<DSIExtDataEngineContext>& in_dataEngineContext,
                            Support::ILogger* in_log);

        ~DSIExtQueryExecutor() override;

        /// Makes the result factory of the one statement and its prepare-time columns; several
        /// statements raise SEInvalidArgumentException.
        void PrepareResults();

        /// Before-execute mode: sets the cancel flag; during-execute mode: abandons the execution.
        void CancelExecute() override;

        /// Clears the cancel flag and drops the execution and its results.
        void ClearCancel() override;

        /// The result columns known before execution, or null; not owned by the caller.
        DSI::IColumns* GetPrepareMetadata() override;

        /// Describes each parameter that does not take its default.
        void PopulateParameters(DSI::IParameterManager* in_manager) override;

        /// Stores one piece of a value, or takes the parameter's default.
        void PushParamData(talvo_uint64 in_paramSet, DSI::IParameterSource* in_source) override;

        /// Joins each parameter's pieces into one.
        void FinalizePushedParamData() override;

        void Execute(Support::IWarningListener* in_warningListener, DSI::IParameterSetIter* in_inputParams,
                     DSI::IParameterSetIter* in_outputParams, DSI::IParameterSetStatusSet* in_paramSetStatus) override;

        /// The results, still owned by the executor.
        DSI::IResults* GetResults() override;

        /// Hands the results over.
        Support::AutoPtr<Results> GetResults(Result& out_result) override;

        /// The parameters that do not take their default.
        talvo_uint16 GetNumParams() override;

        PushedParamMode GetPushedParamMode() override { return m_pushedParamMode; }

        /// During-execute mode: the next parameter whose value is wanted, the last needed first
        /// within each set; false once the execution has its results.
        bool GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber) override;

        /// A materializer over the executor context, owned by the caller.
        virtual Support::AutoPtr<ETMaterializer> CreateMaterializer();

        /// The statement's log.
        Support::ILogger* GetLog() const { return m_log; }

        /// The factory that materializes and runs the statement; its GetETreeLog prints the
        /// last execution tree.
        ETResultFactory* GetResultFactory() const { return m_resultFactory.Get(); }

    private:
        DSIExtQueryExecutor(const DSIExtQueryExecutor&) = delete;
        DSIExtQueryExecutor& operator=(const DSIExtQueryExecutor&) = delete;

        void ContinueExecution();

        /// Marks a call that runs the execution, so that a cancel meanwhile only sets the flag.
        class RunningCall;

        /// Checks the cancel flag and takes a reference on the cache, under the cancel section.
        DSIExtParameterCacheManager::ParameterCacheReference TakeCacheReference();

        Support::AutoPtr<AEStatements> m_aeStatements;
        Support::ILogger* m_log;
        Support::CriticalSection m_cancelCriticalSection;
        // Counted: the execution tree may hold it as its memory context.
        Support::SharedPtr<DSIExtExecutorContext> m_executorContext;
        Support::AutoPtr<ETResultFactory> m_resultFactory;
        Support::AutoPtr<DSI::IColumns> m_prepareMetadata;
        Support::AutoPtr<DSIExtExecutionContext> m_executionContext;
        Support::AutoPtr<ETResults> m_results;
        Support::AutoPtr<DSIExtOperationHandlerFactory> m_operationHandlerFactory;
        Support::AutoPtr<DSIExtPassdownInformation> m_passdownInformation;
        DSIExtParameterCacheManager m_paramCacheManager;
        std::vector<talvo_uint16> m_neededParams;
        PushedParamSet m_streamedPushedParamData;
        talvo_uint64 m_requestedParamSet;
        talvo_int32 m_numParams;
        PushedParamMode m_pushedParamMode;
        bool m_isExecuted;
        // Under m_cancelCriticalSection: the calls on the execution now running (one may call
        // another).
        int m_runningCalls;
    };
}
}
