/*
 * Drives ETMaterializerContext through opening and closing memory scopes, then builds the memory
 * manager from what was registered. Consumer stands in for an operator with a fixed minimum and
 * records the agent and the offers it gets. Scopes close in last-in, first-out order, and the
 * manager can be built once, with just the root scope left.
 */
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ETreeTest;

namespace
{
    // Keeps its agent and counts what it is offered.
    class Consumer : public IMemoryConsumer
    {
    public:
        explicit Consumer(talvo_uint64 in_minimum) : m_minimum(in_minimum) {}
        void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }
        talvo_uint64 Assign(talvo_uint64 in_bytes) override
        {
            // Recorded but not taken up: the 0 returned reports no bytes used.
            m_offers.push_back(in_bytes);
            return 0;
        }
        talvo_uint64 GetRequiredMemory() const override { return m_minimum; }

        talvo_uint64 m_minimum;
        IMemManagerAgent* m_agent = nullptr;
        std::vector<talvo_uint64> m_offers;
    };

    class ETMaterializerContextTest : public ::testing::Test, protected ExecutorContextFixture
    {
    };

    // Returns an empty text when nothing is thrown; a search in it finds nothing, so a missing
    // assertion fails the test.
    std::string AssertionText(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "";
    }
}

TEST_F(ETMaterializerContextTest, SubScopesNestInTheOrderTheyWereOpened)
{
    Consumer top(10), first(20), inner(30), second(40), afterward(50);
    ETMaterializerContext context(m_executorContext);
    context.AddMemConsumer(&top);
    context.AddSubScope();
    context.AddMemConsumer(&first);
    context.AddSubScope();
    context.AddMemConsumer(&inner);
    // GetScopeManager also closes the innermost scope, so two calls in a row return the inner
    // scope and then the one around it.
    MemScopeManager* innerScope = context.GetScopeManager();
    MemScopeManager* firstScope = context.GetScopeManager();
    context.AddSubScope();
    context.AddMemConsumer(&second);
    MemScopeManager* secondScope = context.GetScopeManager();
    // Both later scopes are closed by now, so this consumer joins top in the root.
    context.AddMemConsumer(&afterward);

    EXPECT_EQ(30u, innerScope->GetRequiredMemory());
    // A scope includes the scopes nested in it: 20 for first plus 30 for inner.
    EXPECT_EQ(50u, firstScope->GetRequiredMemory());
    EXPECT_EQ(40u, secondScope->GetRequiredMemory());
    Support::AutoPtr<ETMemoryManager> memory = context.BuildETreeMemManager();
    // The managers handed out stay valid inside the root's, which gave every consumer its agent.
    EXPECT_EQ(50u, firstScope->GetRequiredMemory());
    for (Consumer* consumer : {&top, &first, &inner, &second, &afterward})
    {
        EXPECT_NE(nullptr, consumer->m_agent);
    }
    memory->Allocate();
    // The root's own consumers are offered their minimums; the sub-scopes wait for their owners.
    EXPECT_EQ(10u, top.m_offers.at(0));
    EXPECT_EQ(50u, afterward.m_offers.at(0));
    EXPECT_TRUE(first.m_offers.empty());
    // The owner of a sub-scope starts its allocation itself; until then its consumers have had no
    // offer.
    secondScope->Allocate();
    EXPECT_EQ(40u, second.m_offers.at(0));
    memory->Free();
    // Destroys the manager, which must take its agents back from consumers that outlive it.
    memory.Attach(nullptr);
    EXPECT_EQ(nullptr, inner.m_agent);
    EXPECT_EQ(nullptr, top.m_agent);
}

TEST_F(ETMaterializerContextTest, TheMemoryManagerIsBuiltWithOnlyTheRootOpenAndOnce)
{
    ETMaterializerContext open(m_executorContext);
    // The scope left open makes two on the stack, so the check for exactly one fails.
    open.AddSubScope();
    EXPECT_NE(std::string::npos, AssertionText([&] { open.BuildETreeMemManager(); }).find("1 == m_scopeStack.size()"));

    ETMaterializerContext built(m_executorContext);
    Support::AutoPtr<ETMemoryManager> memory = built.BuildETreeMemManager();
    EXPECT_FALSE(memory.IsNull());
    // The first build took the root off the stack, so a second one fails the same check, this time
    // with too few scopes.
    EXPECT_NE(std::string::npos, AssertionText([&] { built.BuildETreeMemManager(); }).find("1 == m_scopeStack.size()"));
}
