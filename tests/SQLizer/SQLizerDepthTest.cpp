// Generation recurses through the visitor, one visit per level of the tree: on a small stack a
// tree deeper than the stack holds is refused with "StatementNestedTooDeeply", never overflows.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

#include <functional>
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

    /// in_levels queries nested in each other by in_wrap, around SELECT a FROM t.
    std::string Nested(const std::function<std::string(const std::string&, size_t)>& in_wrap, size_t in_levels)
    {
        std::string sql = "SELECT a FROM t";
        for (size_t i = 0; i < in_levels; ++i)
        {
            sql = in_wrap(sql, i);
        }
        return sql;
    }

    TEST(SQLizerDepthTest, QueriesNestedAsDeepAsTheBuildersAcceptAreWrittenOnASmallStack)
    {
        using Wrap = std::function<std::string(const std::string&, size_t)>;
        const Wrap wraps[] = {
            [](const std::string& in_sql, size_t in_i) {
                const std::string name = "q" + std::to_string(in_i);
                return "SELECT " + name + ".a FROM (" + in_sql + ") AS " + name;
            },
            [](const std::string& in_sql, size_t) { return "SELECT (" + in_sql + ") AS a FROM t"; },
            [](const std::string& in_sql, size_t) { return "SELECT a FROM t WHERE a IN (" + in_sql + ")"; },
        };
        for (const Wrap& wrap : wraps)
        {
            // The deepest nesting the builders accept on a 1 MiB stack, then its text there.
            size_t levels = 0;
            std::string text;
            for (size_t next = 1; next < 2000; ++next)
            {
                SQLizerWorld world;
                std::string refusal;
                std::string generated;
                TalvoTest::OnSmallStack([&] {
                    refusal = world.Prepare(Nested(wrap, next));
                    if (refusal.empty())
                    {
                        generated = world.Generate();
                    }
                });
                if (!refusal.empty())
                {
                    EXPECT_NE(std::string::npos, refusal.find("StatementNestedTooDeeply")) << refusal;
                    break;
                }
                levels = next;
                text = generated;
            }
            EXPECT_LT(10u, levels);
            EXPECT_EQ(0u, text.find("SELECT ")) << levels << " levels: " << text.substr(0, 200);
        }
    }

    TEST(SQLizerDepthTest, ChainsAsLongAsTheParserAllowsAreWrittenOnASmallStack)
    {
        std::string sql = "SELECT a FROM t WHERE a = 0";
        for (int i = 1; i < 20000; ++i)
        {
            sql += " OR a = " + std::to_string(i);
        }
        SQLizerWorld world;
        ASSERT_EQ("", world.Prepare(sql));
        std::string text;
        TalvoTest::OnSmallStack([&] { text = world.Generate(); });
        EXPECT_EQ(0u, text.find("SELECT ")) << text.substr(0, 200);
        EXPECT_NE(std::string::npos, text.find("= 19999)")) << text.substr(text.size() - 200);
    }
}
