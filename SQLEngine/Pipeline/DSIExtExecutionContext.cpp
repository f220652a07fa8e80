// One execution's walk over the parameter sets through the result factory.

#include "SQLEngine/Pipeline/DSIExtExecutionContext.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IParameterSource.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/ETree/ETResults.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <algorithm>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Walks the parameter sets of one execution and records a status and diagnostics for them.
    // Construction announces the execution to the data engine and gets the factory's execution
    // object; Execute() then alternates between moving to a set and running it. A set that needs
    // pushed data stops the loop with a null result, and the next Execute() call picks up at that
    // same set. Failures inside a set turn into warnings plus an error status, and the error
    // policy read at construction decides whether the walk goes on. At the end the factory turns
    // the execution object into results.
    constexpr char LOG_NAMESPACE[] = "Talvo::SQLEngine";
    constexpr char LOG_CLASS[] = "DSIExtExecutionContext";

    // Bit 2 of the connection's stop-on-error setting ends an execution at its first failed set.
    constexpr talvo_uint32 STOP_ON_ERROR_BIT = 4;

    // An ODBC 2 context stops at the first failed set whatever the property says. Otherwise a
    // missing property means go on, and a value is tested for one bit: 4 or 6 stops the walk, 0 or
    // 3 lets it continue.
    bool ContinuesOnError(DSIExtDataEngineContext& io_context)
    {
        if (io_context.IsODBC2())
        {
            return false;
        }
        const Support::AttributeData* stop = io_context.GetProperty(DSI::DSI_CONN_STOP_ON_ERROR);
        return (nullptr == stop) || (0 == (stop->GetUInt32Value() & STOP_ON_ERROR_BIT));
    }

    bool IsCancelError(const Support::ErrorException& in_error)
    {
        return Support::DIAG_OPER_CANCELED == in_error.GetStateKey();
    }

    // What a cancel reports: the query time-out when that raised the flag.
    Support::ErrorException CancelReport(const Support::ErrorException& in_cancel,
                                         const DSIExtExecutorContext& in_context)
    {
        return in_context.IsTimedOut() ? Support::ErrorException(QueryTimeoutError()) : in_cancel;
    }
}

// The error policy and set count are read once and hold for the whole execution. The cache
// reference is copied, so the caller's own may go away while this object still reads the pushed
// data.
DSIExtExecutionContext::DSIExtExecutionContext(DSIExtExecutorContext& in_executorContext,
                                               DSI::IParameterSetIter* in_inputIter,
                                               DSI::IParameterSetIter* in_outputIter,
                                               const DSIExtParameterCacheManager::ParameterCacheReference* in_paramCache,
                                               DSI::IParameterSetStatusSet* in_statusSet,
                                               ETResultFactory* in_resultFactory,
                                               Support::IWarningListener* in_warningListener)
    : m_continueOnError(ContinuesOnError(*in_executorContext.GetDataEngineContext())),
      m_paramSetCount(in_statusSet->GetStatusSetCount()),
      m_executorContext(in_executorContext),
      m_parentDataEngine(in_executorContext.GetDataEngineContext()->GetDataEngine()),
      m_statusSet(in_statusSet),
      m_inputIter(in_inputIter),
      m_outputIter(in_outputIter),
      m_paramCache((nullptr == in_paramCache) ? nullptr
                                               : new DSIExtParameterCacheManager::ParameterCacheReference(*in_paramCache)),
      m_warningListener(in_warningListener),
      m_log(in_executorContext.GetDSILog()),
      m_resultFactory(in_resultFactory),
      m_listener(nullptr),
      m_currentParamSet(0),
      m_results(new ETResults()),
      m_needDataParamSet(0),
      m_pushedParamData(nullptr)
{
    if (0 == m_paramSetCount)
    {
        // With no sets the data engine hears neither a begin nor an end; Execute() and the
        // destructor test the same count before they report completion.
        return;
    }
    m_parentDataEngine->OnBeginExecution(*this);
    try
    {
        m_inputIter->GetParameterSet()->GetParamSources(m_inputSources);
        m_outputIter->GetParameterSet()->GetParamSources(m_outputSources);
        // The output iterator is put on set 1 before anything runs and then moves after each set,
        // whereas the input iterator moves just before its set runs. The expected set 0 demands
        // that a first set exists.
        CheckMoveParamSetIter("Output", m_outputIter->Next(), false, 0);
        bool bindingChanged = false;
        for (DSI::IParameterSource* source : m_inputSources)
        {
            bindingChanged = bindingChanged || source->HasBindingChanged();
        }
        for (DSI::IParameterSource* source : m_outputSources)
        {
            bindingChanged = bindingChanged || source->HasBindingChanged();
        }
        m_execution = m_resultFactory->Execute(m_paramSetCount, bindingChanged, *this);
        TALVO_ASSERT(!m_execution.IsNull());
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor threw, so the end that
        // matches OnBeginExecution() has to be sent from here.
        m_parentDataEngine->OnExecutionComplete();
        throw;
    }
}

// A non-null m_results doubles as the mark that the execution has not ended. Execute() empties it
// before calling OnExecutionComplete(), so the notice is not sent again from here.
DSIExtExecutionContext::~DSIExtExecutionContext()
{
    // Abandoned while a set waited for data: the data engine still hears the execution end.
    if (!m_results.IsNull() && (0 != m_paramSetCount))
    {
        try
        {
            m_parentDataEngine->OnExecutionComplete();
        }
        catch (...)
        {
        }
    }
}

Support::AutoPtr<ETResults> DSIExtExecutionContext::Execute()
{
    TALVO_ASSERT_MSG(!m_results.IsNull(), "Execute() called after it already returned results or threw!");
    if (0 == m_paramSetCount)
    {
        return std::move(m_results);
    }
    bool finished = false;
    try
    {
        finished = DoExecute();
    }
    catch (...)
    {
        m_results.Clear();
        m_parentDataEngine->OnExecutionComplete();
        throw;
    }
    if (!finished)
    {
        return Support::AutoPtr<ETResults>();
    }
    Support::AutoPtr<ETResults> results(std::move(m_results));
    m_parentDataEngine->OnExecutionComplete();
    return results;
}

// Returns false for a pause and true once the walk is over. A cancel or a stop at a failed set
// also returns true: by then it is in the status set and with the warning listener, and results
// are still built.
bool DSIExtExecutionContext::DoExecute()
{
    bool canceled = false;
    try
    {
        for (;;)
        {
            // A non-zero value means this call resumes a waiting set. Moving on now would mark
            // that set successful without running it.
            if (0 == m_needDataParamSet)
            {
                const MoveResult moved = MoveToNextParameterSet();
                if (NO_MORE_SETS == moved)
                {
                    break;
                }
                if (CANCELED == moved)
                {
                    const SESqlEngineException cancel(
                        Support::DIAG_OPER_CANCELED, Support::talvo_wstring(L"OperationCanceled"),
                        Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER);
                    // The current set has already been advanced, so the cancel is charged to the
                    // set about to start: with three sets and a cancel noticed after set 1, set 2
                    // gets the error.
                    PostError(m_currentParamSet, CancelReport(cancel, m_executorContext));
                    canceled = true;
                    break;
                }
            }
            bool ran = false;
            try
            {
                ran = ExecuteCurrentParameterSet();
            }
            catch (...)
            {
                Support::ErrorException error = SECurrentError();
                canceled = IsCancelError(error);
                PostError(m_currentParamSet,
                          canceled ? CancelReport(error, m_executorContext) : error);
                if (canceled || !m_continueOnError)
                {
                    if (nullptr != m_listener)
                    {
                        m_listener->OnParameterSetFinished(m_currentParamSet);
                    }
                    break;
                }
                // The failed run has reset m_needDataParamSet to 0, so the next turn moves to the
                // following set instead of repeating this one.
                continue;
            }
            if (!ran)
            {
                return false;
            }
        }
        // A cancel, or a failed set without continue-on-error, can leave input sets unread, so the
        // iterator is checked just where the walk must have reached the last set.
        if (!canceled && m_continueOnError)
        {
            TALVO_ASSERT_MSG(!m_inputIter->Next(), "Input parameter set iterator had another parameter set at the end of execution.");
        }
        ReportErroredSets();
        m_results->AddResults(m_resultFactory->GetResults(std::move(m_execution), *m_statusSet));
        m_results->Reset();
        return true;
    }
    catch (...)
    {
        if (nullptr != m_listener)
        {
            m_listener->OnParameterSetFinished(m_currentParamSet);
        }
        ReportErroredSets();
        throw;
    }
}

// Closes the set that just ran and opens the next; the current set is 0 before the first move, so
// nothing is closed then. With two sets, three calls give MOVED, MOVED and NO_MORE_SETS, the last
// leaving the current set at 2.
DSIExtExecutionContext::MoveResult DSIExtExecutionContext::MoveToNextParameterSet()
{
    if (0 != m_currentParamSet)
    {
        ReportErroredSets();
        m_statusSet->SetStatus(m_currentParamSet, DSI::DSI_PARAMSET_SUCCESS);
        if (nullptr != m_listener)
        {
            const Listener::Result result = m_listener->OnParameterSetFinished(m_currentParamSet);
            TALVO_ASSERT(Listener::OK == result);
        }
    }
    if (m_currentParamSet == m_paramSetCount)
    {
        return NO_MORE_SETS;
    }
    ++m_currentParamSet;
    if (m_executorContext.IsCanceled())
    {
        return CANCELED;
    }
    if (nullptr != m_listener)
    {
        m_listener->OnParameterSetStarted(m_currentParamSet);
    }
    return MOVED;
}

// Pushed data comes from the cache filled before execution or, for a resumed set, from the pointer
// handed over by the caller. It stays null for a set that has none.
bool DSIExtExecutionContext::ExecuteCurrentParameterSet()
{
    try
    {
        const PushedParamSet* pushed = nullptr;
        if (0 == m_needDataParamSet)
        {
            // A resumed set skips this move, since the iterator already stands on it from the call
            // that paused.
            CheckMoveParamSetIter("Input", m_inputIter->Next(), false, m_currentParamSet);
            if (m_paramCache)
            {
                PushedParamCache& cache = m_paramCache->GetParameterCache();
                const auto found = cache.find(m_currentParamSet);
                pushed = (cache.end() == found) ? nullptr : &found->second;
            }
            else
            {
                m_needDataParameters.clear();
                for (DSI::IParameterSource* source : m_inputSources)
                {
                    if (source->IsPushedValue())
                    {
                        m_needDataParameters.push_back(source->GetParameterNumber());
                    }
                }
                if (!m_needDataParameters.empty())
                {
                    m_needDataParamSet = m_currentParamSet;
                    return false;
                }
            }
        }
        else
        {
            pushed = m_pushedParamData;
        }
        m_execution->ExecuteCurrentParameterSet(m_currentParamSet, m_inputSources, m_outputSources, pushed);
    }
    catch (...)
    {
        // Cleared on failure too, or the walk would take the failed set for one still waiting and
        // run it again.
        m_needDataParamSet = 0;
        Support::ErrorException::LogCurrentException(m_log, __FILE__, LOG_NAMESPACE, LOG_CLASS,
                                                     "ExecuteCurrentParameterSet[Outer]", __LINE__);
        // The output iterator keeps in step with the sets whether a set succeeds or fails.
        try
        {
            AdvanceOutput();
        }
        catch (...)
        {
            Support::ErrorException::LogCurrentException(m_log, __FILE__, LOG_NAMESPACE, LOG_CLASS,
                                                         "ExecuteCurrentParameterSet[Inner]", __LINE__);
        }
        throw;
    }
    m_needDataParamSet = 0;
    // Stands outside the try block: a throw from here would otherwise enter the handler and move
    // the output iterator twice.
    AdvanceOutput();
    return true;
}

// Expects another set as long as one remains: with three sets, the call after set 2 passes 3 and
// needs Next() to be true, the call after set 3 passes 4 and needs false.
void DSIExtExecutionContext::AdvanceOutput()
{
    CheckMoveParamSetIter("Output", m_outputIter->Next(), true, m_currentParamSet + 1);
}

void DSIExtExecutionContext::CheckMoveParamSetIter(const char* in_name, bool in_hadNext, bool in_isAfterExec,
                                                   talvo_uint64 in_k) const
{
    if (in_hadNext != (in_k <= m_paramSetCount))
    {
        TALVO_ASSERT_MSG(false,
                         "%s parameter set iterator unexpectedly %s another parameter set (ParamSet=%u,NumSets=%u,IsAfterExec=%s)",
                         in_name, in_hadNext ? "had" : "didn't have", static_cast<unsigned>(m_currentParamSet),
                         static_cast<unsigned>(m_paramSetCount), in_isAfterExec ? "True" : "False");
    }
}

// Empties the queue from the back, newest failure first, even when there is no listener to tell.
void DSIExtExecutionContext::ReportErroredSets()
{
    while (!m_erroredParamSets.empty())
    {
        if (nullptr != m_listener)
        {
            m_listener->OnParameterSetFailed(m_erroredParamSets.back());
        }
        m_erroredParamSets.pop_back();
    }
}

// With set 3 current, an error for set 4 is refused, and one for set 2 is accepted under
// continue-on-error; without it the walk would have ended at set 2.
void DSIExtExecutionContext::PostError(talvo_uint64 in_paramSet, const Support::ErrorException& in_error)
{
    if ((in_paramSet > m_currentParamSet) || ((in_paramSet < m_currentParamSet) && !m_continueOnError))
    {
        SE_THROW_INVALID_ARG();
    }
    PostEEAsWarning(in_paramSet, in_error);
    NotifyError(in_paramSet);
}

// Queues the set for ReportErroredSets() instead of calling the listener at once. A set that
// already has the error status is not queued again.
void DSIExtExecutionContext::NotifyError(talvo_uint64 in_paramSet)
{
    if (DSI::DSI_PARAMSET_ERROR == m_statusSet->GetStatus(in_paramSet))
    {
        return;
    }
    m_statusSet->SetStatus(in_paramSet, DSI::DSI_PARAMSET_ERROR);
    if (m_erroredParamSets.end() == std::find(m_erroredParamSets.begin(), m_erroredParamSets.end(), in_paramSet))
    {
        m_erroredParamSets.push_back(in_paramSet);
    }
}

void DSIExtExecutionContext::PostWarning(talvo_uint64 in_paramSet, const Support::ErrorException& in_warning)
{
    if (in_paramSet > m_currentParamSet)
    {
        SE_THROW_INVALID_ARG();
    }
    m_statusSet->SetStatus(in_paramSet, DSI::DSI_PARAMSET_SUCCESS_WITH_INFO);
    PostEEAsWarning(in_paramSet, in_warning);
}

// Works on a copy, so the row and column stamps do not reach the caller's exception. Errors and
// warnings both take this route to the warning listener.
void DSIExtExecutionContext::PostEEAsWarning(talvo_uint64 in_paramSet, const Support::ErrorException& in_exception)
{
    Support::ErrorException diagnostic(in_exception);
    // The set number serves as the signed row number; one above the signed 64-bit maximum would
    // not fit the cast and is given as -2.
    const talvo_int64 row = (in_paramSet > static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()))
                                ? -2
                                : static_cast<talvo_int64>(in_paramSet);
    diagnostic.SetRowNumber(row, true);
    diagnostic.SetColumnNumber(-1, true);
    if (diagnostic.HasCustomState())
    {
        m_warningListener->PostWarning(diagnostic, diagnostic.GetCustomState());
    }
    else
    {
        m_warningListener->PostWarning(diagnostic, diagnostic.GetStateKey());
    }
}

void DSIExtExecutionContext::RegisterListener(Listener* in_listener)
{
    if (nullptr != m_listener)
    {
        SE_THROW_INVALID_OPR("RegisterListener");
    }
    m_listener = in_listener;
}

void DSIExtExecutionContext::UnregisterListener(Listener* in_listener)
{
    if (in_listener != m_listener)
    {
        SE_THROW_INVALID_OPR("UnregisterListener");
    }
    m_listener = nullptr;
}

talvo_uint64 DSIExtExecutionContext::GetNextNeededParams(std::vector<talvo_uint16>& out_params) const
{
    out_params = m_needDataParameters;
    return m_needDataParamSet;
}

// Keeps the pointer alone, so the data must stay alive until the next Execute() has run the
// waiting set with it.
void DSIExtExecutionContext::SetPushedParamDataForCurrentParamSet(const PushedParamSet* in_pushedData)
{
    m_pushedParamData = in_pushedData;
}

void DSIExtExecutionContext::NotifyNeedDataParamIsDefault(talvo_uint16 in_paramNumber)
{
    // Only the during-execute mode, which has no parameter cache, waits for data.
    TALVO_ASSERT(!m_paramCache);
    TALVO_ASSERT(m_needDataParamSet);
    const auto itr = std::find(m_needDataParameters.begin(), m_needDataParameters.end(), in_paramNumber);
    TALVO_ASSERT(itr != m_needDataParameters.end());
    // The erase below removes a single entry, so the number must not be listed twice.
    TALVO_ASSERT(m_needDataParameters.end() == std::find(itr + 1, m_needDataParameters.end(), in_paramNumber));
    m_needDataParameters.erase(itr);
}
}
}
