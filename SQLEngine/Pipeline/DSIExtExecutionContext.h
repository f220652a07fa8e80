#pragma once
// One execution of a prepared statement: the walk over the parameter sets, each run through the
// result factory's execution, with its status and diagnostics, pausing at a set that waits for
// pushed data, and the results at the end.

#include "SQLEngine/DSIExt/DSIExtParameterCacheManager.h"
#include "SQLEngine/DSIExt/IExecutionContext.h"
#include "SQLEngine/DSIExt/PushedParamData.h"
#include "SQLEngine/ETree/ETResultFactory.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace DSI
{
    class IParameterSetIter;
    class IParameterSetStatusSet;
    class IParameterSource;
}

namespace SQLEngine
{
    class DSIExtExecutorContext;
    class DSIExtSqlDataEngine;
    class ETResults;

    class DSIExtExecutionContext : public IExecutionContext
    {
    public:
        /// in_paramCache is given in the before-execute mode only. With at least one parameter
        /// set, tells the data engine the execution begins and starts the factory's execution.
        DSIExtExecutionContext(DSIExtExecutorContext& in_executorContext, DSI::IParameterSetIter* in_inputIter,
                               DSI::IParameterSetIter* in_outputIter,
                               const DSIExtParameterCacheManager::ParameterCacheReference* in_paramCache,
                               DSI::IParameterSetStatusSet* in_statusSet, ETResultFactory* in_resultFactory,
                               Support::IWarningListener* in_warningListener);

        virtual ~DSIExtExecutionContext();

        /// The results, or null while a parameter set waits for pushed data.
        Support::AutoPtr<ETResults> Execute();

        talvo_uint64 GetCurrentParameterSet() const override { return m_currentParamSet; }

        talvo_uint64 GetParameterSetCount() const override { return m_paramSetCount; }

        /// A later set, or an earlier one without continue-on-error, raises
        /// SEInvalidArgumentException.
        void PostError(talvo_uint64 in_paramSet, const Support::ErrorException& in_error) override;

        void NotifyError(talvo_uint64 in_paramSet) override;

        /// A later set raises SEInvalidArgumentException.
        void PostWarning(talvo_uint64 in_paramSet, const Support::ErrorException& in_warning) override;

        /// A second listener raises SEInvalidOperationException.
        void RegisterListener(Listener* in_listener) override;

        /// Another than the registered listener raises SEInvalidOperationException.
        void UnregisterListener(Listener* in_listener) override;

        /// The parameters the waiting set needs pushed, in input-source order; returns the set.
        talvo_uint64 GetNextNeededParams(std::vector<talvo_uint16>& out_params) const;

        /// The data pushed for the waiting set; not owned.
        void SetPushedParamDataForCurrentParamSet(const PushedParamSet* in_pushedData);

        /// The waiting set takes in_paramNumber's default instead of pushed data.
        void NotifyNeedDataParamIsDefault(talvo_uint16 in_paramNumber);

    private:
        enum MoveResult
        {
            MOVED = 0,
            NO_MORE_SETS = 1,
            CANCELED = 2
        };

        bool DoExecute();
        MoveResult MoveToNextParameterSet();
        bool ExecuteCurrentParameterSet();
        void RunCurrentParameterSet();
        void AdvanceOutput();
        void CheckMoveParamSetIter(const char* in_name, bool in_hadNext, bool in_isAfterExec, talvo_uint64 in_k) const;
        void ReportErroredSets();
        void PostEEAsWarning(talvo_uint64 in_paramSet, const Support::ErrorException& in_exception);

        bool m_continueOnError;
        talvo_uint64 m_paramSetCount;
        DSIExtExecutorContext& m_executorContext;
        DSIExtSqlDataEngine* m_parentDataEngine;
        DSI::IParameterSetStatusSet* m_statusSet;
        DSI::IParameterSetIter* m_inputIter;
        DSI::IParameterSetIter* m_outputIter;
        std::unique_ptr<DSIExtParameterCacheManager::ParameterCacheReference> m_paramCache;
        std::vector<DSI::IParameterSource*> m_inputSources;
        std::vector<DSI::IParameterSource*> m_outputSources;
        Support::IWarningListener* m_warningListener;
        Support::ILogger* m_log;
        ETResultFactory* m_resultFactory;
        Listener* m_listener;
        talvo_uint64 m_currentParamSet;
        std::vector<talvo_uint64> m_erroredParamSets;
        Support::AutoPtr<ETResults> m_results;
        Support::AutoPtr<ETResultFactory::Execution> m_execution;
        std::vector<talvo_uint16> m_needDataParameters;
        talvo_uint64 m_needDataParamSet;
        const PushedParamSet* m_pushedParamData;
    };
}
}
