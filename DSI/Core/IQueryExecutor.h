#pragma once
// Runs one prepared statement and hands out its results.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}

namespace DSI
{
    class IColumns;
    class IParameterManager;
    class IParameterModifier;
    class IParameterSetIter;
    class IParameterSetStatusSet;
    class IParameterSource;
    class IResult;
    class IResults;

    /// The data store's executor of one prepared statement. A data store implements either
    /// form of GetResults; the newer one wraps the older by default.
    class IQueryExecutor
    {
    public:
        /// When the data store wants data-at-execution values.
        enum PushedParamMode : talvo_int32
        {
            /// Every value is pushed before Execute.
            PUSH_PARAMS_BEFORE_EXECUTE = 0,
            /// Values are asked for during Execute (GetNextPushedParamRequested).
            PUSH_PARAMS_DURING_EXECUTE = 1
        };

        /// The verdict that comes with the newer form of GetResults.
        enum Result : talvo_int32
        {
            /// No parameter set is known to have succeeded.
            RESULT_NONE_SUCCEEDED = 0,
            RESULT_SUCCESS = 1,
            RESULT_SUCCESS_WITH_INFO = 2
        };

        /// The newer way of walking the results of an execution.
        class Results
        {
        public:
            virtual ~Results() {}

            /// False when no count is known; otherwise stores it.
            virtual bool GetResultsCount(talvo_uint64& out_count) = 0;

            /// False when the current result's parameter set is not known; otherwise stores it.
            virtual bool GetSourceParameterSet(talvo_uint64& out_paramSet) const = 0;

            /// The next result (owned by this object), or null when none remains.
            virtual IResult* Next(
                Support::IWarningListener* in_warningListener,
                IParameterSetIter* in_outputParams,
                IParameterSetStatusSet* in_paramSetStatus) = 0;

        protected:
            Results() {}

        private:
            Results(const Results&) = delete;
            Results& operator=(const Results&) = delete;
        };

        virtual ~IQueryExecutor();

        /// Asks a running execution to stop.
        virtual void CancelExecute() = 0;

        /// Withdraws a cancel request.
        virtual void ClearCancel() = 0;

        /// The columns of the prepared statement's result set (owned by the executor's
        /// results); null when its current result is no result set. Traces "GetResults()
        /// returned NULL!" or "GetResults()->GetCurrentResult() returned NULL!" when there is
        /// nothing to ask.
        virtual IColumns* GetPrepareMetadata();

        /// The data store describes each parameter through in_manager.
        virtual void PopulateParameters(IParameterManager* in_manager) = 0;

        /// The data store may adjust the described parameters; the default does nothing.
        virtual void UpdateParameters(IParameterModifier& in_modifier);

        /// One converted piece of a data-at-execution value of in_paramSet.
        virtual void PushParamData(talvo_uint64 in_paramSet, IParameterSource* in_source) = 0;

        virtual void FinalizePushedParamData() = 0;

        virtual void Execute(
            Support::IWarningListener* in_warningListener,
            IParameterSetIter* in_inputParams,
            IParameterSetIter* in_outputParams,
            IParameterSetStatusSet* in_paramSetStatus) = 0;

        /// The older form: the results, still owned by the executor.
        virtual IResults* GetResults() = 0;

        /// Sets out_result to RESULT_NONE_SUCCEEDED and returns a wrapper over GetResults()
        /// that leaves those results with the executor.
        virtual Support::AutoPtr<Results> GetResults(Result& out_result);

        virtual talvo_uint16 GetNumParams() = 0;

        /// PUSH_PARAMS_BEFORE_EXECUTE by default.
        virtual PushedParamMode GetPushedParamMode();

        /// False (no further value wanted) by default.
        virtual bool GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber);

        /// Does nothing by default.
        virtual void Reset();

        /// A Results over in_results that owns them.
        static Support::AutoPtr<Results> WrapIResults(Support::AutoPtr<IResults> in_results);

    protected:
        IQueryExecutor();

    private:
        IQueryExecutor(const IQueryExecutor&) = delete;
        IQueryExecutor& operator=(const IQueryExecutor&) = delete;
    };
}
}
