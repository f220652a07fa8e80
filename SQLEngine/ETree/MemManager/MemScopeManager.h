#pragma once
// One memory scope of an execution tree: the consumers of one part of the tree (the whole tree,
// or a correlated subquery opened once per outer row) and its child scopes. Each consumer first
// gets its minimum; what is left is shared out in equal shares or in 1 MiB chunks.

#include "SQLEngine/ETree/MemManager/IMemoryConsumer.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <list>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class MemScopeManager;

    /// A consumer's way to its scope. Kept at one address for the scope's life.
    class MemManagerAgentImpl : public IMemManagerAgent
    {
    public:
        MemManagerAgentImpl(MemScopeManager* in_scope, IMemoryConsumer* in_consumer)
            : m_scope(in_scope), m_consumer(in_consumer)
        {
        }

        /// Never called: the scope reserves room for every agent before it makes them.
        MemManagerAgentImpl(const MemManagerAgentImpl& in_other);

        /// Withdraws itself from its consumer.
        ~MemManagerAgentImpl() override;

        void RecycleMemory(talvo_uint64 in_bytes) override;

        talvo_uint64 Require(talvo_uint64 in_bytes) override;

    private:
        MemManagerAgentImpl& operator=(const MemManagerAgentImpl&) = delete;

        MemScopeManager* m_scope;
        IMemoryConsumer* m_consumer;
    };

    class MemScopeManager
    {
    public:
        /// Gives every consumer (not owned, must outlive the scope) its agent, in order.
        MemScopeManager(std::vector<IMemoryConsumer*> in_consumers, Support::AutoVector<MemScopeManager> in_children);

        /// Child scopes first, then the agents, which withdraw from their consumers.
        ~MemScopeManager();

        /// The minimums of its own consumers and of its child scopes, recursively.
        talvo_uint64 GetRequiredMemory() const;

        /// Its own consumers and those of its child scopes, recursively; a count beyond 32 bits
        /// raises the number-cast error.
        talvo_uint32 GetNumConsumer() const;

        /// Budgets every consumer its minimum and in_extraPerConsumer more, here and in every
        /// child scope. Nothing is handed out yet.
        void Assign(talvo_uint64 in_extraPerConsumer);

        /// Hands this scope's memory to its own consumers, once per Assign; child scopes are
        /// allocated by the operators that own them, when they open.
        void Allocate();

        /// Shares what is available among the consumers still taking extra memory.
        void AssignExtraMemToConsumer();

        /// What is left to hand out.
        talvo_uint64 GetAvailable() const { return m_available; }

    private:
        friend class MemManagerAgentImpl;

        MemScopeManager(const MemScopeManager&) = delete;
        MemScopeManager& operator=(const MemScopeManager&) = delete;

        void RemoveFromExtraMemList(IMemoryConsumer* in_consumer);

        std::vector<IMemoryConsumer*> m_consumers;
        std::list<IMemoryConsumer*> m_extraMemList;
        std::vector<MemManagerAgentImpl> m_agents;
        talvo_uint64 m_assigned;
        talvo_uint64 m_available;
        std::list<IMemoryConsumer*>::iterator m_cursor;
        Support::AutoVector<MemScopeManager> m_children;
    };
}
}
