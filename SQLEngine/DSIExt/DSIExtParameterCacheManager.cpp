/*
 * Counts the users of one parameter cache and empties it when none is left.
 * GetParameterCacheReference hands out a counted reference; copying it raises the count,
 * destroying it lowers it. ClearCache empties the cache at once at count 0, otherwise it sets a
 * flag that the last DecrementRefCount acts on. The manager must outlive its references, which
 * hold a plain pointer to it.
 */
#include "SQLEngine/DSIExt/DSIExtParameterCacheManager.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
DSIExtParameterCacheManager::ParameterCacheReference::ParameterCacheReference(DSIExtParameterCacheManager& in_manager)
    : m_manager(&in_manager)
{
    m_manager->IncrementRefCount();
}

DSIExtParameterCacheManager::ParameterCacheReference::ParameterCacheReference(const ParameterCacheReference& in_other)
    : m_manager(in_other.m_manager)
{
    m_manager->IncrementRefCount();
}

DSIExtParameterCacheManager::ParameterCacheReference& DSIExtParameterCacheManager::ParameterCacheReference::operator=(
    const ParameterCacheReference& in_other)
{
    if (this != &in_other)
    {
        // Two references to one manager mean a count of at least 2, so here it goes 2, 3, 2 and
        // sets off no pending clear.
        in_other.m_manager->IncrementRefCount();
        m_manager->DecrementRefCount();
        m_manager = in_other.m_manager;
    }
    return *this;
}

DSIExtParameterCacheManager::ParameterCacheReference::~ParameterCacheReference()
{
    m_manager->DecrementRefCount();
}

PushedParamCache& DSIExtParameterCacheManager::ParameterCacheReference::GetParameterCache()
{
    return m_manager->m_cache;
}

DSIExtParameterCacheManager::DSIExtParameterCacheManager() : m_referenceCount(0), m_clearPending(false) {}

DSIExtParameterCacheManager::~DSIExtParameterCacheManager()
{
    TALVO_FATAL_ASSERT(!m_referenceCount);
    InternalClearCache();
}

DSIExtParameterCacheManager::ParameterCacheReference DSIExtParameterCacheManager::GetParameterCacheReference()
{
    return ParameterCacheReference(*this);
}

void DSIExtParameterCacheManager::ClearCache()
{
    Support::CriticalSectionLock lock(m_criticalSection);
    if (0 == m_referenceCount)
    {
        InternalClearCache();
    }
    else
    {
        m_clearPending = true;
    }
}

void DSIExtParameterCacheManager::IncrementRefCount()
{
    Support::CriticalSectionLock lock(m_criticalSection);
    ++m_referenceCount;
}

void DSIExtParameterCacheManager::DecrementRefCount()
{
    Support::CriticalSectionLock lock(m_criticalSection);
    TALVO_FATAL_ASSERT(m_referenceCount);
    --m_referenceCount;
    if ((0 == m_referenceCount) && m_clearPending)
    {
        InternalClearCache();
    }
}

// Takes no lock: ClearCache and DecrementRefCount already hold it, and the destructor runs after
// the last reference.
void DSIExtParameterCacheManager::InternalClearCache()
{
    // Each piece owns its bytes; emptying the map frees them.
    m_cache.clear();
    // Left set, the flag would wipe newly pushed values the next time the count fell to 0.
    m_clearPending = false;
}
}
}
