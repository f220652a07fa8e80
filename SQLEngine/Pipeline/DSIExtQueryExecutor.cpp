// A prepared statement's road after prepare: its result factory, its parameters, its executions.

#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Core/IParameterSource.h"
#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/ETree/ETResultFactory.h"
#include "SQLEngine/ETree/ETResults.h"
#include "SQLEngine/Materializer/ETResultFactoryChooser.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "SQLEngine/Pipeline/DSIExtExecutionContext.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoTrace.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
// Takes a prepared statement through its executions: it builds the result factory, registers the
// parameters, collects pushed values and runs one execution context at a time. The push mode, read
// once at construction, splits the work. Before-execute mode gathers the values of all sets in a
// cache that Execute() then takes. During-execute mode lets Execute() stop at a set that lacks
// data, after which GetNextPushedParamRequested() names the wanted parameters one by one and
// resumes the execution. A cancel may come from another thread, so the count of running calls and
// the cancel flag work together under one lock.
DSI::IQueryExecutor::PushedParamMode ReadPushedParamMode(DSIExtDataEngineContext& io_context)
{
    return io_context.IsPropertyExactlyY(DSIEXT_DATAENGINE_PUSH_PARAMS_DURING_EXECUTE)
               ? DSI::IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE
               : DSI::IQueryExecutor::PUSH_PARAMS_BEFORE_EXECUTE;
}
}  // namespace

// Counts the calls in progress for its own lifetime, so CancelExecute() can tell a running call
// from a gap between calls. It is a count and not a flag because GetNextPushedParamRequested()
// calls itself while its own entry is still held. Copying is ruled out, as a copy would be
// subtracted twice.
class DSIExtQueryExecutor::RunningCall
{
public:
    explicit RunningCall(DSIExtQueryExecutor& in_executor) : m_executor(in_executor)
    {
        Support::CriticalSectionLock lock(m_executor.m_cancelCriticalSection);
        ++m_executor.m_runningCalls;
    }
    ~RunningCall()
    {
        Support::CriticalSectionLock lock(m_executor.m_cancelCriticalSection);
        --m_executor.m_runningCalls;
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    DSIExtQueryExecutor& m_executor;
};

// The operation handler factory and passdown information stay owned here; the executor context is
// handed what Get() returns. A parameter count of -1 means not counted yet.
DSIExtQueryExecutor::DSIExtQueryExecutor(Support::AutoPtr<AEStatements> in_statements,
                                         const Support::SharedPtr<DSIExtDataEngineContext>& in_dataEngineContext,
                                         Support::ILogger* in_log)
    : m_aeStatements(std::move(in_statements)),
      m_log(in_log),
      m_executorContext(new DSIExtExecutorContext(in_dataEngineContext, this)),
      m_requestedParamSet(0),
      m_numParams(-1),
      m_pushedParamMode(ReadPushedParamMode(*in_dataEngineContext)),
      m_isExecuted(false),
      m_runningCalls(0)
{
    TALVO_ASSERT(!m_aeStatements.IsNull());
    DSIExtSqlDataEngine* engine = in_dataEngineContext->GetDataEngine();
    m_operationHandlerFactory = engine->CreateOperationHandlerFactory();
    m_executorContext->SetOperationHandlerFactory(m_operationHandlerFactory.Get());
    m_passdownInformation = engine->CreatePassdownInformation();
    m_executorContext->SetPassdownInformation(m_passdownInformation.Get());
}

DSIExtQueryExecutor::~DSIExtQueryExecutor()
{
    m_streamedPushedParamData.clear();
    // The execution and its results go before the factory they came from.
    m_executionContext.Clear();
    m_results.Clear();
}

// Takes exactly one statement: two or more raise an invalid-argument error, none fails the
// assertion. It has to run before Execute(), which passes the factory made here to the execution
// context.
void DSIExtQueryExecutor::PrepareResults()
{
    const size_t numStatements = m_aeStatements->GetCount();
    if (numStatements > 1)
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT(numStatements >= 1);
    m_resultFactory =
        ETResultFactoryChooser::Create(*m_aeStatements->GetStatement(0), *m_executorContext);
    m_prepareMetadata = m_resultFactory->GetMetadataForPrepare();
}

void DSIExtQueryExecutor::CancelExecute()
{
    Support::CriticalSectionLock lock(m_cancelCriticalSection);
    if ((PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode) && (0 == m_runningCalls))
    {
        // Between calls: the need-data sequence is abandoned. A cancel from another thread
        // while a call runs must not delete what that call uses; it only sets the flag.
        ClearCancel();
        return;
    }
    // The flag stays set until ClearCancel() runs, and TakeCacheReference() checks it before
    // giving out the cache. A call in progress keeps its objects and ends by noticing the flag.
    m_executorContext->SetIsCanceled(true);
    DSI::MemoryManager::GetInstance().NotifyCancellation();
    m_paramCacheManager.ClearCache();
}

// Returns to the state before the first execution while the result factory is kept. During-execute
// mode starts each Execute() with it, so a flag left from an earlier cancel does not stop the new
// execution. It takes no lock itself; CancelExecute() already holds it.
void DSIExtQueryExecutor::ClearCancel()
{
    m_executorContext->SetIsCanceled(false);
    m_results.Clear();
    m_executionContext.Clear();
    m_streamedPushedParamData.clear();
    m_requestedParamSet = 0;
    m_isExecuted = false;
}

DSI::IColumns* DSIExtQueryExecutor::GetPrepareMetadata()
{
    return m_prepareMetadata.Get();
}

void DSIExtQueryExecutor::PopulateParameters(DSI::IParameterManager* in_manager)
{
    for (AEParameter* parameter : m_executorContext->GetDataEngineContext()->GetNonDefaultParameters())
    {
        DSI::IParameterSource* source = in_manager->RegisterParameter(parameter->GetIndex());
        source->SetMetadata(parameter->GetMetadata()->Clone());
        if (!parameter->IsUnnamed())
        {
            Support::talvo_wstring name;
            parameter->GetName(name);
            source->SetName(name);
            source->SetUnnamed(false);
        }
        source->SetParameterType(static_cast<DSI::DSIParameterType>(parameter->GetParameterType()));
        source->SetNullable(parameter->GetNullable());
        source->SetCaseSensitive(parameter->IsCaseSensitive());
    }
}

// The flag test and the taking of the reference happen under the lock that CancelExecute() holds
// while it sets the flag and clears the cache. A cancel therefore falls wholly before this step or
// wholly after it.
DSIExtParameterCacheManager::ParameterCacheReference DSIExtQueryExecutor::TakeCacheReference()
{
    Support::CriticalSectionLock lock(m_cancelCriticalSection);
    CheckAndThrowIfCanceled(m_executorContext->IsCanceled());
    return m_paramCacheManager.GetParameterCacheReference();
}

// A default stores no bytes: it marks the statement's parameter and, while an execution exists in
// during-execute mode, strikes the number off the waiting set's list. Any other value is added as
// one more piece, so repeated calls for a parameter build up its data in call order. In
// during-execute mode in_paramSet is not used, since the streamed data belongs to the one waiting
// set.
void DSIExtQueryExecutor::PushParamData(talvo_uint64 in_paramSet, DSI::IParameterSource* in_source)
{
    const talvo_uint16 number = in_source->GetParameterNumber();
    if (in_source->IsInputDefaultValue())
    {
        // The full list holds marker n at position n - 1: sorted by marker, each marker once,
        // static defaults last.
        const std::vector<AEParameter*>& parameters = m_executorContext->GetDataEngineContext()->GetParameters();
        // Marker 1 is found at index 0; number 0 or one past the list's size gives null and ends
        // in the no-default error.
        AEParameter* parameter = ((0 < number) && (number <= parameters.size())) ? parameters[number - 1] : nullptr;
        if ((nullptr == parameter) || !parameter->HasDefaultValue())
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_PARAM_HAS_NO_DEFAULT),
                                            {Support::talvo_wstring(std::to_string(number).c_str())}));
        }
        parameter->SetUseDefaultValue(true);
        if ((PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode) && !m_executionContext.IsNull())
        {
            m_executionContext->NotifyNeedDataParamIsDefault(number);
        }
        return;
    }

    PushedParamData piece;
    piece.m_sqlType = in_source->GetSqlType();
    const talvo_uint8* bytes = in_source->GetInputData(piece.m_length);
    // The bytes are copied, so the piece does not depend on the source's buffer. Without bytes the
    // piece is still stored, with its type but no buffer.
    if (nullptr != bytes)
    {
        piece.m_data = Support::AutoArrayPtr<talvo_uint8>(piece.m_length);
        std::memcpy(piece.m_data.Get(), bytes, piece.m_length);
    }
    if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
    {
        m_streamedPushedParamData[number].push_back(std::move(piece));
        return;
    }
    DSIExtParameterCacheManager::ParameterCacheReference cache = TakeCacheReference();
    cache.GetParameterCache()[in_paramSet][number].push_back(std::move(piece));
}

void DSIExtQueryExecutor::FinalizePushedParamData()
{
    if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
    {
        FinalizePushedParamSet(m_streamedPushedParamData);
        return;
    }
    DSIExtParameterCacheManager::ParameterCacheReference cache = TakeCacheReference();
    for (auto& set : cache.GetParameterCache())
    {
        FinalizePushedParamSet(set.second);
    }
}

void DSIExtQueryExecutor::Execute(Support::IWarningListener* in_warningListener,
                                  DSI::IParameterSetIter* in_inputParams, DSI::IParameterSetIter* in_outputParams,
                                  DSI::IParameterSetStatusSet* in_paramSetStatus)
{
    const RunningCall running(*this);
    try
    {
        std::unique_ptr<DSIExtParameterCacheManager::ParameterCacheReference> cache;
        if (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode)
        {
            ClearCancel();
        }
        else
        {
            cache.reset(new DSIExtParameterCacheManager::ParameterCacheReference(TakeCacheReference()));
            // Deferred while the execution holds its reference: the next one starts empty.
            m_paramCacheManager.ClearCache();
        }
        m_executorContext->SetWarningListener(in_warningListener);
        m_executorContext->ReadCallTimeOut();
        m_executionContext.Clear();
        m_results.Clear();
        m_isExecuted = false;
        // The context copies the cache reference, so the local one may end with this function even
        // though the context can outlive it.
        m_executionContext.Attach(new DSIExtExecutionContext(*m_executorContext, in_inputParams, in_outputParams,
                                                             cache.get(), in_paramSetStatus, m_resultFactory.Get(),
                                                             in_warningListener));
        ContinueExecution();
        TALVO_ASSERT(!m_results.IsNull() || (PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode));
    }
    catch (...)
    {
        // With the context gone, GetNextPushedParamRequested() returns false after a failed start.
        m_executionContext.Clear();
        TALVO_TRACE(1, "Rethrowing current exception");
        throw;
    }
}

// Shared by the first run and the resumed ones. A null result means that a set waits for data, so
// the context is kept; a real result ends the execution, and m_isExecuted then stops further
// requests.
void DSIExtQueryExecutor::ContinueExecution()
{
    TALVO_ASSERT(!m_executionContext.IsNull());
    TALVO_ASSERT(m_results.IsNull());
    {
        const DSIExtExecutorContext::TimedCall call(*m_executorContext);
        try
        {
            m_results = m_executionContext->Execute();
        }
        catch (...)
        {
            call.Rethrow();
        }
    }
    if (!m_results.IsNull())
    {
        m_executionContext.Clear();
        m_isExecuted = true;
        return;
    }
    TALVO_ASSERT(PUSH_PARAMS_DURING_EXECUTE == m_pushedParamMode);
}

DSI::IResults* DSIExtQueryExecutor::GetResults()
{
    TALVO_ASSERT(!m_results.IsNull());
    return m_results.Get();
}

// Hands the results over to the caller, unlike the overload above, so a second call fails the
// assertion until another execution has produced new ones.
Support::AutoPtr<DSI::IQueryExecutor::Results> DSIExtQueryExecutor::GetResults(Result& out_result)
{
    TALVO_ASSERT(m_isExecuted);
    TALVO_ASSERT(!m_results.IsNull());
    out_result = RESULT_NONE_SUCCEEDED;
    return WrapIResults(Support::AutoPtr<DSI::IResults>(std::move(m_results)));
}

talvo_uint16 DSIExtQueryExecutor::GetNumParams()
{
    if (m_numParams < 0)
    {
        m_numParams = static_cast<talvo_uint16>(
            m_executorContext->GetDataEngineContext()->GetNonDefaultParameters().size());
    }
    return static_cast<talvo_uint16>(m_numParams);
}

// The list is used up from the back. If set 2 waits for parameters 1 and 4, the first call asks
// for 4 and the second for 1; the third finds the list empty, resumes the execution and calls
// itself. That inner call returns false if the execution has finished, or starts on the list of
// the next waiting set.
bool DSIExtQueryExecutor::GetNextPushedParamRequested(talvo_uint64& out_paramSet, talvo_uint16& out_paramNumber)
{
    // Executed, or abandoned by a cancel: nothing more is wanted.
    if (m_isExecuted || m_executionContext.IsNull())
    {
        return false;
    }
    const RunningCall running(*this);
    if (0 == m_requestedParamSet)
    {
        // The previous set's values are dropped here and not sooner, because the resumed execution
        // read them through a pointer to this member.
        m_streamedPushedParamData.clear();
        m_requestedParamSet = m_executionContext->GetNextNeededParams(m_neededParams);
    }
    else
    {
        // The caller has pushed the value last asked for.
        m_neededParams.pop_back();
        if (m_neededParams.empty())
        {
            FinalizePushedParamSet(m_streamedPushedParamData);
            // Must be 0 before the call to itself below, which would otherwise pop from an empty
            // list.
            m_requestedParamSet = 0;
            m_executionContext->SetPushedParamDataForCurrentParamSet(&m_streamedPushedParamData);
            ContinueExecution();
            return GetNextPushedParamRequested(out_paramSet, out_paramNumber);
        }
    }
    out_paramSet = m_requestedParamSet;
    out_paramNumber = m_neededParams.back();
    return true;
}

Support::AutoPtr<ETMaterializer> DSIExtQueryExecutor::CreateMaterializer()
{
    return Support::AutoPtr<ETMaterializer>(new ETTalvoMaterializer(m_executorContext.Get()));
}
}  // namespace SQLEngine
}  // namespace Talvo
