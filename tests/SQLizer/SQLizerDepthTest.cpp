// Generation recurses through the visitor, one visit per level of the tree: on a small stack a
// tree deeper than the stack holds is refused with "StatementNestedTooDeeply", never overflows.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace SQLizerTest;
using namespace Talvo::SQLizer;

namespace
{
    /// Writes OR and comparisons plainly, each operand through its own visit: as deep as the
    /// handlers that nest one visit per level.
    class NestingSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleOr(Talvo::SQLEngine::AEOr* in_node, std::string& out_text) override
        {
            out_text = VisitNode(in_node->GetChild(0));
            out_text += " OR ";
            out_text += VisitNode(in_node->GetChild(1));
        }

        void HandleComparison(Talvo::SQLEngine::AEComparison*, std::string& out_text) override { out_text = "c"; }
    };

    /// The text of the WHERE condition of "a = 0 OR a = 1 ... OR a = n-1", or the error's key and
    /// first parameter, generated on a 1 MiB stack.
    std::string OrChainOnSmallStack(size_t in_count)
    {
        std::string sql = "SELECT a FROM t WHERE a = 0";
        for (size_t i = 1; i < in_count; ++i)
        {
            sql += " OR a = " + std::to_string(i);
        }
        SQLizerWorld world;
        const std::string refusal = world.Prepare(sql);
        if (!refusal.empty())
        {
            return "build " + refusal;
        }
        NestingSQLizer sqlizer(&world.m_engine, world.m_built.Get(),
                               Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()),
                               world.m_settings, "main", true);
        AENode* condition = world.m_built->GetChild(0)->GetChild(0)->GetChild(1);
        EXPECT_EQ(AE_NT_BX_OR, condition->GetNodeType());
        std::string out;
        TalvoTest::OnSmallStack([&] {
            InitializeManagers(sqlizer);
            try
            {
                condition->AcceptVisitor(*sqlizer.GetVisitor());
                out = sqlizer.GetVisitor()->GetQueryString();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                out = "error " + TextOf(e.GetMessageKeyOrText()) + " " + TextOf(e.GetMessageParams().at(0).GetText());
            }
        });
        return out;
    }

    TEST(SQLizerDepthTest, ChainsBeyondTheStackAreRefusedAndShorterOnesAreWritten)
    {
        std::string expected = "c";
        for (int i = 1; i < 200; ++i)
        {
            expected += " OR c";
        }
        EXPECT_EQ(expected, OrChainOnSmallStack(200));

        // The parser's depth: the refusal counts the visits that were open.
        const std::string refused = OrChainOnSmallStack(20000);
        EXPECT_EQ(0u, refused.find("error StatementNestedTooDeeply ")) << refused.substr(0, 200);
        const size_t levels = std::stoul(refused.substr(std::string("error StatementNestedTooDeeply ").size()));
        EXPECT_LT(200u, levels);
        EXPECT_GT(20000u, levels);
        std::printf("visits open at the refusal on a 1 MiB stack: %zu\n", levels);
    }
}
