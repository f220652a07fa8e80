/*
 * Divides a scope's budget among its consumers. Assign sets the figures for the whole subtree,
 * Allocate then hands out this scope's minimums and shares the rest, and consumers later take or
 * return bytes through their agents. All of these work on m_available, while m_extraMemList holds
 * the consumers still accepting extras and m_cursor the one whose turn is next.
 */
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_uint64 MEM_SCOPE_CHUNK = 1048576;
}

MemManagerAgentImpl::MemManagerAgentImpl(const MemManagerAgentImpl& in_other)
    : IMemManagerAgent(in_other), m_scope(in_other.m_scope), m_consumer(in_other.m_consumer)
{
    // The vector's element type has to be copyable for reserve to compile. A real copy would do
    // harm, since destroying the old element withdraws the agent from its consumer.
    TALVO_ASSERT_MSG(false, "Should never be called");
}

MemManagerAgentImpl::~MemManagerAgentImpl()
{
    m_consumer->RegisterManagerAgent(nullptr);
}

talvo_uint64 MemManagerAgentImpl::Require(talvo_uint64 in_bytes)
{
    if (m_scope->m_available < in_bytes)
    {
        return 0;
    }
    m_scope->m_available -= in_bytes;
    return in_bytes;
}

void MemManagerAgentImpl::RecycleMemory(talvo_uint64 in_bytes)
{
    m_scope->m_available += in_bytes;
    if (m_scope->m_extraMemList.empty())
    {
        return;
    }
    // The consumer giving memory back leaves the list first; otherwise the next line could offer
    // it the same bytes again.
    m_scope->RemoveFromExtraMemList(m_consumer);
    m_scope->AssignExtraMemToConsumer();
}

MemScopeManager::MemScopeManager(std::vector<IMemoryConsumer*> in_consumers,
                                 Support::AutoVector<MemScopeManager> in_children)
    : m_consumers(std::move(in_consumers)),
      m_assigned(0),
      m_available(0),
      m_cursor(m_extraMemList.end()),
      m_children(std::move(in_children))
{
    // Agents are handed out by address: the vector must never grow past this.
    m_agents.reserve(m_consumers.size());
    for (IMemoryConsumer* consumer : m_consumers)
    {
        m_agents.emplace_back(this, consumer);
        consumer->RegisterManagerAgent(&m_agents.back());
    }
}

MemScopeManager::~MemScopeManager()
{
    m_children.clear();
    m_agents.clear();
}

talvo_uint64 MemScopeManager::GetRequiredMemory() const
{
    talvo_uint64 required = 0;
    for (IMemoryConsumer* consumer : m_consumers)
    {
        required += consumer->GetRequiredMemory();
    }
    for (MemScopeManager* child : m_children)
    {
        required += child->GetRequiredMemory();
    }
    return required;
}

talvo_uint32 MemScopeManager::GetNumConsumer() const
{
    talvo_uint64 count = m_consumers.size();
    for (MemScopeManager* child : m_children)
    {
        count += child->GetNumConsumer();
    }
    return Support::talvo_number_cast<talvo_uint32>(count);
}

void MemScopeManager::Assign(talvo_uint64 in_extraPerConsumer)
{
    // With 100 extra bytes and two own consumers needing 50 and 70, the total is 2 * 100 + 50 + 70
    // = 320. Child scopes keep their own totals, not included here.
    talvo_uint64 total = in_extraPerConsumer * m_consumers.size();
    for (IMemoryConsumer* consumer : m_consumers)
    {
        total += consumer->GetRequiredMemory();
    }
    m_assigned = total;
    m_available = total;
    for (MemScopeManager* child : m_children)
    {
        child->Assign(in_extraPerConsumer);
    }
}

void MemScopeManager::Allocate()
{
    // The figures differ once memory has been handed out, so opening again does not give the
    // minimums twice.
    if (m_available != m_assigned)
    {
        return;
    }
    m_extraMemList.assign(m_consumers.begin(), m_consumers.end());
    for (std::list<IMemoryConsumer*>::iterator entry = m_extraMemList.begin(); entry != m_extraMemList.end();)
    {
        const talvo_uint64 curReq = (*entry)->GetRequiredMemory();
        TALVO_ASSERT(curReq <= m_available);
        const talvo_uint64 curAss = (*entry)->Assign(curReq);
        TALVO_ASSERT(curAss <= m_available);
        m_available -= curAss;
        // A consumer that takes less than its minimum gets no extras. One that needs 0 and takes 0
        // stays in the list.
        entry = (curAss < curReq) ? m_extraMemList.erase(entry) : std::next(entry);
    }
    m_cursor = m_extraMemList.begin();
    if (!m_extraMemList.empty())
    {
        AssignExtraMemToConsumer();
    }
}

void MemScopeManager::AssignExtraMemToConsumer()
{
    // Each round lowers m_available or drops a taker, so the loop ends. For 3 takers that accept
    // everything, 2.5 MiB is too little for 1 MiB each: two get 1 MiB, then the remaining 0.5 MiB
    // goes to the third, where the cursor stopped.
    while (!m_extraMemList.empty() && (0 < m_available))
    {
        const talvo_uint64 takers = m_extraMemList.size();
        talvo_uint64 share = MEM_SCOPE_CHUNK;
        if (m_available >= takers * MEM_SCOPE_CHUNK)
        {
            share = m_available / takers;
        }
        else if (m_available < MEM_SCOPE_CHUNK)
        {
            share = m_available;
        }
        for (talvo_uint64 offers = 1;; ++offers)
        {
            const talvo_uint64 curAss = (*m_cursor)->Assign(share);
            TALVO_ASSERT(curAss <= m_available);
            // Taking less than the offer, even by one byte, ends a consumer's part in the sharing.
            // Erasing yields the next entry, so the cursor stays valid.
            m_cursor = (curAss < share) ? m_extraMemList.erase(m_cursor) : std::next(m_cursor);
            if (m_extraMemList.end() == m_cursor)
            {
                m_cursor = m_extraMemList.begin();
            }
            m_available -= curAss;
            // The list may have shrunk during the round, even to nothing; stopping here lets the
            // share be worked out anew and keeps an end cursor from being dereferenced.
            if ((offers >= m_extraMemList.size()) || (m_available < share))
            {
                break;
            }
        }
    }
}

void MemScopeManager::RemoveFromExtraMemList(IMemoryConsumer* in_consumer)
{
    // Erasing the entry under the cursor would leave it dangling, so it moves to the next entry,
    // or back to the front after the last. Erasing another entry does not disturb a list iterator.
    if ((m_extraMemList.end() != m_cursor) && (*m_cursor == in_consumer))
    {
        m_cursor = m_extraMemList.erase(m_cursor);
        if (m_extraMemList.end() == m_cursor)
        {
            m_cursor = m_extraMemList.begin();
        }
        return;
    }
    std::list<IMemoryConsumer*>::iterator entry = std::find(m_extraMemList.begin(), m_extraMemList.end(), in_consumer);
    if (m_extraMemList.end() != entry)
    {
        m_extraMemList.erase(entry);
    }
}
}
}
