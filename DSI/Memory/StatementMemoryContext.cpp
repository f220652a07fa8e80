#include "DSI/Memory/StatementMemoryContext.h"

#include "DSI/Core/IStatement.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/StatementDeadlineWatcher.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <map>

namespace Talvo
{
namespace DSI
{
namespace
{
    // The live context of each statement; the lock guards the map alone.
    std::map<const IStatement*, StatementMemoryContext*>& ContextMap()
    {
        static std::map<const IStatement*, StatementMemoryContext*> s_contextMap;
        return s_contextMap;
    }

    Support::CriticalSection& ContextMapLock()
    {
        static Support::CriticalSection s_criticalSection;
        return s_criticalSection;
    }
}

Support::SharedPtr<StatementMemoryContext> StatementMemoryContext::Create(IStatement* in_statement)
{
    TALVO_ASSERT(in_statement);
    Support::CriticalSectionLock lock(ContextMapLock());
    const auto found = ContextMap().find(in_statement);
    if (ContextMap().end() != found)
    {
        return Support::SharedPtr<StatementMemoryContext>(found->second);
    }
    return Support::SharedPtr<StatementMemoryContext>(new StatementMemoryContext(*in_statement));
}

StatementMemoryContext::StatementMemoryContext(IStatement& in_statement)
    : m_statement(in_statement),
      m_isCanceled(false),
      m_isCancelRequested(false),
      m_isTimedOut(false),
      m_timedOutCall(0),
      m_callNumber(0),
      m_raisingCall(0),
      m_watchedMilliseconds(0),
      m_seenCall(0),
      m_seenAt(0)
{
    const bool isNew = ContextMap().emplace(&m_statement, this).second;
    TALVO_ASSERT(isNew);
}

StatementMemoryContext::~StatementMemoryContext()
{
    StatementDeadlineWatcher::Forget(*this);
    // Without a manager no memory was ever counted; making one here could read a driver that is
    // going away.
    MemoryManager* const manager = MemoryManager::FindInstance();
    if (nullptr != manager)
    {
        manager->CleanupMemoryRecords(this);
    }
}

talvo_uint32 StatementMemoryContext::GetQueryTimeOut() const
{
    const talvo_uintnative seconds = m_statement.GetProperty(DSI_STMT_QUERY_TIMEOUT)->GetUIntNativeValue();
    // Saturates: cut to 32 bits, a long time-out could become 0, which means no limit.
    constexpr talvo_uintnative MAX_SECONDS = 0xFFFFFFFFULL / 1000;
    return (seconds > MAX_SECONDS) ? 0xFFFFFFFFU : static_cast<talvo_uint32>(seconds * 1000);
}

void StatementMemoryContext::SetCancelFlag(bool in_isCanceled)
{
    Support::CriticalSectionLock lock(m_flagLock);
    m_isCancelRequested = in_isCanceled;
    if (!in_isCanceled)
    {
        m_isTimedOut.store(false);
        m_timedOutCall = 0;
    }
    m_isCanceled.store(in_isCanceled);
}

void StatementMemoryContext::WatchCall(talvo_uint32 in_milliseconds)
{
    try
    {
        StatementDeadlineWatcher::Watch(*this, in_milliseconds);
    }
    catch (...)
    {
        // The call counts nothing: the caller's EndTimedCall is not to come.
        m_callNumber.store(m_callNumber.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        throw;
    }
}

void StatementMemoryContext::EndTimedOutCall(talvo_uint64 in_call, bool in_isCompleted)
{
    Support::CriticalSectionLock lock(m_flagLock);
    if (in_isCompleted && (in_call == m_timedOutCall) && !m_isCancelRequested)
    {
        m_timedOutCall = 0;
        m_isTimedOut.store(false);
        m_isCanceled.store(false);
    }
}

void StatementMemoryContext::RaiseTimeOut(talvo_uint64 in_call)
{
    Support::CriticalSectionLock lock(m_flagLock);
    // The call may have ended since the watcher looked; its end then saw the mark and waits for
    // this lock, or the watcher's fence shows the end here. The mark stays, for the end to see
    // the raised flag.
    if (in_call == m_callNumber.load())
    {
        m_timedOutCall = in_call;
        m_isTimedOut.store(true);
        m_isCanceled.store(true);
    }
}

void StatementMemoryContext::OnFinalRelease() const
{
    {
        Support::CriticalSectionLock lock(ContextMapLock());
        const auto found = ContextMap().find(&m_statement);
        TALVO_FATAL_ASSERT((ContextMap().end() != found) && (this == found->second));
        if (0 != GetRefCount())
        {
            // Create found the context between the last release and this lock.
            return;
        }
        ContextMap().erase(found);
    }
    delete this;
}
}
}
