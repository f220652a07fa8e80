/*
 * Reserves one tree's memory under a single token and passes the budget to the root scope, which
 * divides it among the consumers. Allocate and Free alternate, with m_reserved telling whether a
 * reservation is held.
 */
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"

namespace Talvo
{
namespace SQLEngine
{
ETMemoryManager::ETMemoryManager(DSIExtExecutorContext& in_context, Support::AutoPtr<MemScopeManager> in_root,
                                 DSI::MemoryManager& in_memoryManager)
    : m_context(in_context),
      m_memoryManager(in_memoryManager),
      m_token(in_memoryManager.GetUniqueMemoryToken()),
      m_reserved(0),
      m_root(std::move(in_root))
{
    TALVO_ASSERT(m_token);
}

ETMemoryManager::~ETMemoryManager()
{
    m_memoryManager.ReleaseMemoryToken(m_token);
}

void ETMemoryManager::Allocate()
{
    if (0 != m_reserved)
    {
        SE_THROW_INVALID_OPR("Allocate");
    }
    const talvo_uint64 required = m_root->GetRequiredMemory();
    // Leaving here also protects the division below: a requirement above 0 implies at least one
    // consumer.
    if (0 == required)
    {
        return;
    }
    m_memoryManager.ReserveBlocks(m_context, m_token, 1, required);
    m_reserved += required;
    const talvo_uint64 extra = m_memoryManager.ReserveMax(m_token);
    m_reserved += extra;
    // Integer division: an extra grant of 10 bytes for 3 consumers budgets 3 each, and the last
    // byte stays reserved but unassigned.
    m_root->Assign(extra / m_root->GetNumConsumer());
    m_root->Allocate();
}

void ETMemoryManager::Free()
{
    m_memoryManager.ReleaseMemoryResources(m_token);
    m_reserved = 0;
}
}
}
