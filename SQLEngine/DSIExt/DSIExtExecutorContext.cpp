#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"

#include "DSI/Core/IStatement.h"
#include "DSI/Memory/MemoryManager.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include <exception>
#include <new>

namespace Talvo
{
namespace SQLEngine
{
DSIExtExecutorContext::TimedCall::TimedCall(DSIExtExecutorContext& in_context, bool in_isWaitedFor)
    : m_context(*in_context.m_dataEngineCtx),
      m_uncaughtAtStart(std::uncaught_exceptions()),
      m_isCounting(m_context.BeginTimedCall(in_context.m_callTimeOut)),
      m_memoryManager(nullptr)
{
    if (!in_isWaitedFor)
    {
        return;
    }
    try
    {
        DSI::MemoryManager& manager = DSI::MemoryManager::GetInstance();
        manager.EnterQueryCall(m_context.GetQuerySpecificID());
        m_memoryManager = &manager;
    }
    catch (...)
    {
        if (m_isCounting)
        {
            m_context.EndTimedCall(false);
        }
        throw;
    }
}

DSIExtExecutorContext::TimedCall::~TimedCall()
{
    if (nullptr != m_memoryManager)
    {
        m_memoryManager->LeaveQueryCall(m_context.GetQuerySpecificID());
    }
    if (m_isCounting)
    {
        m_context.EndTimedCall(std::uncaught_exceptions() == m_uncaughtAtStart);
    }
}

namespace
{
    [[noreturn]] void RethrowForContext(const DSIExtDataEngineContext& in_context)
    {
        try
        {
            throw;
        }
        catch (const Support::ErrorException& e)
        {
            if ((Support::DIAG_OPER_CANCELED == e.GetStateKey()) && in_context.IsTimedOut())
            {
                TALVO_THROW(QueryTimeoutError());
            }
            throw;
        }
        catch (const std::bad_alloc&)
        {
            throw;
        }
        catch (const std::exception&)
        {
            // A failed internal check leaves the engine as its own internal error.
            TALVO_THROW(SECurrentError());
        }
    }
}

void DSIExtExecutorContext::TimedCall::Rethrow() const
{
    RethrowForContext(m_context);
}

void DSIExtExecutorContext::RethrowCallError() const
{
    RethrowForContext(*m_dataEngineCtx);
}

DSIExtExecutorContext::DSIExtExecutorContext(const Support::SharedPtr<DSIExtDataEngineContext>& in_dataEngineCtx,
                                             DSIExtQueryExecutor* in_executor)
    : m_dataEngineCtx(in_dataEngineCtx),
      m_executor(in_executor),
      m_operationHandlerFactory(nullptr),
      m_passdownInformation(nullptr),
      m_warningListener(nullptr),
      m_currentlyMaterializingStatement(nullptr),
      m_rng(0.0, 1.0),
      m_callTimeOut(0)
{
    TALVO_ASSERT(!in_dataEngineCtx.IsNull());
    TALVO_ASSERT(m_executor);
}

DSIExtExecutorContext::~DSIExtExecutorContext() {}

bool DSIExtExecutorContext::IsCanceled() const
{
    return m_dataEngineCtx->IsCanceled();
}

const void* DSIExtExecutorContext::GetQuerySpecificID() const
{
    return m_dataEngineCtx->GetQuerySpecificID();
}

talvo_uint32 DSIExtExecutorContext::GetQueryTimeOut() const
{
    return m_dataEngineCtx->GetQueryTimeOut();
}

void DSIExtExecutorContext::SetIsCanceled(bool in_isCanceled)
{
    m_dataEngineCtx->SetIsCanceled(in_isCanceled);
}

bool DSIExtExecutorContext::IsTimedOut() const
{
    return m_dataEngineCtx->IsTimedOut();
}

void DSIExtExecutorContext::ReadCallTimeOut()
{
    DSIExtSqlDataEngine& engine = *m_dataEngineCtx->GetDataEngine();
    m_callTimeOut = engine.GetCallTimeOut(m_dataEngineCtx->GetQueryTimeOut());
}

DSI::IConnection* DSIExtExecutorContext::GetConnection() const
{
    return m_dataEngineCtx->GetStatement()->GetParentConnection();
}

void DSIExtExecutorContext::SetWarningListener(Support::IWarningListener* in_warningListener)
{
    TALVO_ASSERT(in_warningListener);
    m_warningListener = in_warningListener;
}

Support::IWarningListener* DSIExtExecutorContext::GetWarningListener() const
{
    TALVO_ASSERT(m_warningListener);
    return m_warningListener;
}

void DSIExtExecutorContext::SetCurrentlyMaterializingStatement(AEStatement* in_statement)
{
    if ((nullptr != in_statement) && (nullptr != m_currentlyMaterializingStatement))
    {
        SE_THROW_INVALID_ARG();
    }
    m_currentlyMaterializingStatement = in_statement;
}
}
}
