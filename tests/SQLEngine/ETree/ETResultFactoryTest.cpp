#include "ETreeTestNodes.h"

#include "SQLEngine/ETree/ETResultFactory.h"

#include <gtest/gtest.h>

using namespace ETreeTest;

namespace
{
    class BareFactory : public ETResultFactory
    {
    public:
        explicit BareFactory(DSIExtExecutorContext& in_context) : ETResultFactory(in_context, false, false) {}

        class BareExecution : public Execution
        {
        public:
            using Execution::Execution;
            void ExecuteCurrentParameterSet(size_t, const std::vector<DSI::IParameterSource*>&,
                                            const std::vector<DSI::IParameterSource*>&, const PushedParamSet*) override
            {
            }
        };

        Support::talvo_wstring GetETreeLog() override { return Support::talvo_wstring(); }
        Support::AutoPtr<Execution> Execute(size_t in_count, bool, DSIExtExecutionContext&) override
        {
            return Support::AutoPtr<Execution>(new BareExecution(*this, in_count));
        }
        Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution>, DSI::IParameterSetStatusSet&) override
        {
            return Support::AutoPtr<DSI::IResults>();
        }
    };
}

TEST(ETResultFactoryTest, OneExecutionIsLiveAtATime)
{
    ExecutorContextFixture fixture;
    BareFactory factory(fixture.m_executorContext);
    EXPECT_TRUE(factory.GetMetadataForPrepare().IsNull());
    {
        BareFactory::BareExecution first(factory, 3);
        EXPECT_EQ(&factory, &first.GetParentFactory());
        EXPECT_EQ(3u, first.GetNumParameterSets());
        EXPECT_EQ("Execution", RefusedOperation([&] { BareFactory::BareExecution second(factory, 1); }));
    }
    // The first one's end lets the next begin.
    EXPECT_NO_THROW(BareFactory::BareExecution(factory, 1));
}
