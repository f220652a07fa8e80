#include "ETreeTestNodes.h"

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    const talvo_uint64 MiB = 1048576;

    enum TakeRule
    {
        TAKES_ALL,
        TAKES_NOTHING,
        TAKES_UP_TO_CAP // the minimum, then at most m_cap more in all
    };

    struct ConsumerSpec
    {
        talvo_uint64 m_minimum;
        TakeRule m_rule;
        talvo_uint64 m_cap;
    };

    // Records every offer and keeps its agent.
    class Consumer : public IMemoryConsumer
    {
    public:
        explicit Consumer(const ConsumerSpec& in_spec) : m_spec(in_spec) {}

        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }

        talvo_uint64 Assign(talvo_uint64 in_bytes) override
        {
            m_offers.push_back(in_bytes);
            talvo_uint64 taken = in_bytes;
            if (TAKES_NOTHING == m_spec.m_rule)
            {
                taken = 0;
            }
            else if ((TAKES_UP_TO_CAP == m_spec.m_rule) && (m_held >= m_spec.m_minimum))
            {
                taken = std::min(in_bytes, m_spec.m_minimum + m_spec.m_cap - m_held);
            }
            m_held += taken;
            return taken;
        }

        talvo_uint64 GetRequiredMemory() const override { return m_spec.m_minimum; }

        ConsumerSpec m_spec;
        IMemManagerAgent* m_agent = nullptr;
        talvo_uint64 m_held = 0;
        std::vector<talvo_uint64> m_offers;
    };

    struct Scope
    {
        explicit Scope(const std::vector<ConsumerSpec>& in_specs, Support::AutoVector<MemScopeManager> in_children = {})
        {
            std::vector<IMemoryConsumer*> consumers;
            for (const ConsumerSpec& spec : in_specs)
            {
                m_consumers.emplace_back(new Consumer(spec));
                consumers.push_back(m_consumers.back().get());
            }
            m_scope.reset(new MemScopeManager(consumers, std::move(in_children)));
        }

        // Consumers outlive the scope, whose agents withdraw from them.
        std::vector<std::unique_ptr<Consumer>> m_consumers;
        std::unique_ptr<MemScopeManager> m_scope;
    };
}

TEST(MemScopeManagerTest, MinimumsThenSharesOfWhatIsLeft)
{
    // A fourth consumer that refuses its minimum leaves that minimum to share.
    struct Case
    {
        const char* m_name;
        std::vector<ConsumerSpec> m_consumers;
        talvo_uint64 m_extraPerConsumer;
        std::vector<std::vector<talvo_uint64>> m_offers;
        talvo_uint64 m_left;
    };
    const Case cases[] = {
        {"3 MiB + 5 bytes among three: one cycle of 1 MiB + 1, then the 2 bytes to the first",
         {{0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}, {5, TAKES_NOTHING, 0}},
         786432,
         {{0, MiB + 1, 2}, {0, MiB + 1}, {0, MiB + 1}, {5}},
         0},
        {"2.5 MiB among three: 1 MiB to the first two, the half to the third",
         {{0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}, {4, TAKES_NOTHING, 0}},
         655359,
         {{0, MiB}, {0, MiB}, {0, MiB / 2}, {4}},
         0},
        {"one that takes nothing leaves at once; the next pass shares among the rest",
         {{0, TAKES_NOTHING, 0}, {0, TAKES_ALL, 0}},
         MiB,
         {{0, MiB}, {0, 2 * MiB}},
         0},
        {"one that takes less than its share is offered no more",
         {{100, TAKES_UP_TO_CAP, 10}, {0, TAKES_ALL, 0}},
         MiB,
         {{100, MiB}, {0, 2 * MiB - 10}},
         0},
        {"below 1 MiB for each, 1 MiB chunks along the list",
         {{0, TAKES_UP_TO_CAP, MiB}, {0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}},
         MiB / 2,
         {{0, MiB}, {0, MiB / 2}, {0}},
         0},
        {"no extra memory: minimums only",
         {{10, TAKES_ALL, 0}, {20, TAKES_ALL, 0}},
         0,
         {{10}, {20}},
         0},
        {"memory nobody takes stays available",
         {{0, TAKES_NOTHING, 0}},
         5,
         {{0, 5}},
         5},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        Scope scope(test.m_consumers);
        scope.m_scope->Assign(test.m_extraPerConsumer);
        scope.m_scope->Allocate();
        for (size_t i = 0; i < test.m_offers.size(); ++i)
        {
            EXPECT_EQ(test.m_offers[i], scope.m_consumers[i]->m_offers) << "consumer " << i;
        }
        EXPECT_EQ(test.m_left, scope.m_scope->GetAvailable());

        // Allocated once per Assign, unless nobody took anything.
        scope.m_scope->Allocate();
        if (0 == test.m_left)
        {
            EXPECT_EQ(test.m_offers[0], scope.m_consumers[0]->m_offers);
        }
    }
}

TEST(MemScopeManagerTest, RequireAndRecycleThroughTheAgents)
{
    Scope scope({{0, TAKES_NOTHING, 0}, {0, TAKES_NOTHING, 0}});
    scope.m_scope->Assign(5);
    scope.m_scope->Allocate();
    ASSERT_EQ(10u, scope.m_scope->GetAvailable());
    IMemManagerAgent* agent = scope.m_consumers[0]->m_agent;
    EXPECT_EQ(0u, agent->Require(11));
    EXPECT_EQ(10u, scope.m_scope->GetAvailable());
    EXPECT_EQ(10u, agent->Require(10));
    EXPECT_EQ(0u, scope.m_scope->GetAvailable());

    // With nobody taking extra memory, a return only adds to what is available.
    agent->RecycleMemory(7);
    EXPECT_EQ(7u, scope.m_scope->GetAvailable());
    EXPECT_EQ(2u, scope.m_consumers[1]->m_offers.size());
}

TEST(MemScopeManagerTest, RecycledMemoryGoesToTheConsumersStillTaking)
{
    Scope scope({{0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}, {0, TAKES_ALL, 0}});
    scope.m_scope->Assign(0);
    scope.m_scope->Allocate();
    // The second leaves the list, which is not at its cursor; the others share its return.
    scope.m_consumers[1]->m_agent->RecycleMemory(2 * MiB);
    EXPECT_EQ(std::vector<talvo_uint64>({0, MiB}), scope.m_consumers[0]->m_offers);
    EXPECT_EQ(std::vector<talvo_uint64>({0}), scope.m_consumers[1]->m_offers);
    EXPECT_EQ(std::vector<talvo_uint64>({0, MiB}), scope.m_consumers[2]->m_offers);
    // The first stands at the cursor again; it leaves, and the cursor moves to the third.
    scope.m_consumers[0]->m_agent->RecycleMemory(MiB / 2);
    EXPECT_EQ(std::vector<talvo_uint64>({0, MiB}), scope.m_consumers[0]->m_offers);
    EXPECT_EQ(std::vector<talvo_uint64>({0, MiB, MiB / 2}), scope.m_consumers[2]->m_offers);
    EXPECT_EQ(0u, scope.m_scope->GetAvailable());
}

TEST(MemScopeManagerTest, NestedScopesAreAssignedWithTheirOwnerAndAllocatedWhenItOpens)
{
    std::unique_ptr<Scope> child(new Scope({{30, TAKES_ALL, 0}}));
    Support::AutoVector<MemScopeManager> children;
    children.push_back(child->m_scope.release());
    Scope root({{10, TAKES_ALL, 0}, {20, TAKES_ALL, 0}}, std::move(children));
    EXPECT_EQ(60u, root.m_scope->GetRequiredMemory());
    EXPECT_EQ(3u, root.m_scope->GetNumConsumer());

    root.m_scope->Assign(0);
    root.m_scope->Allocate();
    EXPECT_EQ(std::vector<talvo_uint64>({10}), root.m_consumers[0]->m_offers);
    EXPECT_TRUE(child->m_consumers[0]->m_offers.empty());
    EXPECT_NE(nullptr, child->m_consumers[0]->m_agent);

    // Deleting the root deletes the child scope, whose agent withdraws.
    root.m_scope.reset();
    EXPECT_EQ(nullptr, child->m_consumers[0]->m_agent);
    EXPECT_EQ(nullptr, root.m_consumers[0]->m_agent);
}

namespace
{
    // Grants a chosen extra amount; reservations go through the manager's own accounting.
    class GrantingManager : public DSI::MemoryManager
    {
    public:
        explicit GrantingManager(talvo_uint64 in_extra) : MemoryManager(Settings()), m_extra(in_extra) {}

        void ReserveBlocks(const DSI::IMemoryContext& in_context, Token in_token, talvo_uint32 in_count,
                           talvo_uint64 in_blockSize) override
        {
            m_reservations.push_back(in_count * in_blockSize);
            MemoryManager::ReserveBlocks(in_context, in_token, in_count, in_blockSize);
        }

        talvo_uint64 ReserveMax(Token) override { return m_extra; }

        static DSI::MemoryManagerSettings Settings()
        {
            DSI::MemoryManagerSettings settings;
            settings.m_maximumMemorySize = 64 * MiB;
            settings.m_lowMemoryThreshold = 64 * MiB;
            return settings;
        }

        talvo_uint64 m_extra;
        std::vector<talvo_uint64> m_reservations;
    };

    class ETMemoryManagerTest : public ::testing::Test, protected ETreeTest::ExecutorContextFixture
    {
    };
}

TEST_F(ETMemoryManagerTest, AllocateFreeAllocateOffersEveryConsumerAgain)
{
    GrantingManager memory(3 * MiB);
    Scope scope({{10, TAKES_ALL, 0}, {20, TAKES_ALL, 0}});
    ETMemoryManager manager(m_executorContext, Support::AutoPtr<MemScopeManager>(scope.m_scope.release()), memory);
    manager.Allocate();
    EXPECT_EQ(std::vector<talvo_uint64>({30}), memory.m_reservations);
    EXPECT_EQ(std::vector<talvo_uint64>({10, 3 * MiB / 2}), scope.m_consumers[0]->m_offers);
    EXPECT_EQ(std::vector<talvo_uint64>({20, 3 * MiB / 2}), scope.m_consumers[1]->m_offers);
    EXPECT_EQ("Allocate", [&] {
        try
        {
            manager.Allocate();
        }
        catch (const SEInvalidOperationException& e)
        {
            return e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return std::string();
    }());

    manager.Free();
    EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
    manager.Allocate();
    EXPECT_EQ(std::vector<talvo_uint64>({30, 30}), memory.m_reservations);
    EXPECT_EQ(4u, scope.m_consumers[0]->m_offers.size());
}

TEST_F(ETMemoryManagerTest, ATreeWithoutConsumersReservesNothing)
{
    GrantingManager memory(MiB);
    ETMemoryManager manager(m_executorContext,
                            Support::AutoPtr<MemScopeManager>(new MemScopeManager({}, Support::AutoVector<MemScopeManager>())),
                            memory);
    manager.Allocate();
    manager.Allocate();
    EXPECT_TRUE(memory.m_reservations.empty());
    manager.Free();
}

TEST_F(ETMemoryManagerTest, TheExecutorContextSpeaksForTheStatement)
{
    EXPECT_EQ(m_engine.GetContext().Get(), m_executorContext.GetDataEngineContext());
    EXPECT_EQ(m_engine.GetContext()->GetQuerySpecificID(), m_executorContext.GetQuerySpecificID());
    m_executorContext.SetIsCanceled(true);
    EXPECT_TRUE(m_engine.GetContext()->IsCanceled());
    EXPECT_TRUE(m_executorContext.IsCanceled());
    EXPECT_EQ(&m_statement.m_engineConnection, m_executorContext.GetConnection());

    AEStatement* first = reinterpret_cast<AEStatement*>(&m_executorStandIn);
    m_executorContext.SetCurrentlyMaterializingStatement(first);
    EXPECT_THROW(m_executorContext.SetCurrentlyMaterializingStatement(first), SEInvalidArgumentException);
    m_executorContext.SetCurrentlyMaterializingStatement(nullptr);
    EXPECT_EQ(nullptr, m_executorContext.GetCurrentlyMaterializingStatement());
    EXPECT_THROW(m_executorContext.GetWarningListener(), std::runtime_error);
}
