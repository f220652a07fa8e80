/*
 * Exercises what ETResultFactory does for its subclasses, through a subclass whose own overrides
 * do nothing. One test holds an execution open and checks that a second is refused until the first
 * has ended. The other sets a property on the engine, logs a one-node tree and looks for the log
 * file in a temporary directory. That directory is passed through an environment variable, so the
 * setting reader is finalized before and after each case.
 */
#include "ETreeTestNodes.h"

#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/ETree/ETResultFactory.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

using namespace ETreeTest;

namespace
{
    // Fills in the overrides with empty answers, so what the tests observe comes from the base
    // class. LogETree is made public here for the logging test to call.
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

        using ETResultFactory::LogETree;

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
        // The first execution is still in scope, so constructing another on the same factory is
        // refused, whatever its number of sets.
        EXPECT_EQ("Execution", RefusedOperation([&] { BareFactory::BareExecution second(factory, 1); }));
    }
    // The first one's end lets the next begin.
    EXPECT_NO_THROW(BareFactory::BareExecution(factory, 1));
}

TEST(ETResultFactoryTest, TheTreeIsLoggedOnlyWhenTheSwitchIsExactlyY)
{
    struct Case
    {
        const wchar_t* value;
        bool logged;
    };
    const Case cases[] = {{L"Y", true}, {L"y", false}, {L"N", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Support::talvo_wstring(c.value).GetAsAnsiString(Support::ENC_UTF8));
        TalvoTest::TempDirectory dir;
        ASSERT_EQ(0, ::setenv("LogPath", dir.Path().c_str(), 1));
        // Finalize comes after the variable is changed, here and at the end of the loop, so that
        // settings read for one case do not carry over to the next.
        Support::TalvoSettingReader::Finalize();
        {
            InstallValueTypes();
            // The data-engine context takes the engine's properties as they are when it is made.
            TalvoTest::EngineTestStatement statement;
            TalvoTest::MemoryEngine engine(&statement);
            engine.SetProperty(DSIEXT_DATAENGINE_LOG_ETREE,
                               Support::AttributeData::MakeNewWStringAttributeData(Support::talvo_wstring(c.value)).Detach());
            // Only the address of this int is used, as a non-null executor pointer. Nothing in
            // this test may call through it.
            int executorStandIn = 0;
            DSIExtExecutorContext context(engine.GetContext(), reinterpret_cast<DSIExtQueryExecutor*>(&executorStandIn));
            BareFactory factory(context);
            PlainNode leaf("leaf");
            factory.LogETree(&leaf);
        }
        // The inner block has ended, so the factory, context and engine are gone before the file
        // is looked for. For "y" and "N" no file at all may exist.
        const bool exists = std::ifstream(dir.File("ETree.log")).good();
        EXPECT_EQ(c.logged, exists);
        if (exists)
        {
            const std::string text = TalvoTest::ReadFileText(dir.File("ETree.log"));
            EXPECT_NE(std::string::npos,
                      text.find("ETResultFactory::LogETree: ETree =========================================================="))
                << text;
            // The newline in the pattern requires the node to start its own line. The address
            // after 0x differs between runs and is left out.
            EXPECT_NE(std::string::npos, text.find("\nleaf (Node=0x")) << text;
        }
        ::unsetenv("LogPath");
        Support::TalvoSettingReader::Finalize();
    }
}
