// The whole optimizer over statements at the parser's depth, on a 1 MiB thread: AND and OR
// chains, join chains and set-operation chains, each left-deep as the parser writes them; and
// nested queries, derived tables, CASE forms and negations as deep as the builders build them on
// such a thread.

#include "OptimizerTestSupport.h"

#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace AEOptimizerDepthTestScope
{
using namespace OptimizerTest;

namespace
{
    class AEOptimizerDepthTest : public RelationalNodeTest
    {
    };

    /// in_first, then in_count - 1 more of in_next(i), joined by in_separator.
    std::string Chain(const std::string& in_first, size_t in_count, const std::function<std::string(size_t)>& in_next)
    {
        std::string text = in_first;
        for (size_t i = 1; i < in_count; ++i)
        {
            text += in_next(i);
        }
        return text;
    }

    /// Builds in_sql (with the fixture's one-column table o), optimizes it on a small stack and
    /// hands the tree to in_check.
    void OptimizeDeep(const std::string& in_sql, const std::function<void(AEStatement&)>& in_check)
    {
        Statement statement("");
        statement.m_world.m_engine.m_fixtureTables.push_back({{"main", "s", "o", {{"a", SQL_INTEGER}}}, {}});
        statement.BuildUnprinted(in_sql);
        ASSERT_NE(nullptr, statement.Root());
        TalvoTest::OnSmallStack([&] { statement.Optimize(); });
        in_check(*statement.Root());
    }

    /// The clauses of the AND chain under in_condition.
    size_t ClauseCount(AENode* in_condition)
    {
        size_t clauses = 0;
        for (AETreeWalker walker(in_condition); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_BX_AND != node->GetNodeType())
            {
                ++clauses;
                walker.SkipCurSubTree();
            }
        }
        return clauses;
    }

    const size_t CHAIN_TERMS = PS_MAX_PARSE_TREE_DEPTH - 10;

    /// A form nested in_levels deep: in_before that many times, in_inner, in_after as many.
    std::string Nest(size_t in_levels, const std::string& in_before, const std::string& in_inner,
                     const std::string& in_after)
    {
        std::string text;
        for (size_t i = 0; i < in_levels; ++i)
        {
            text += in_before;
        }
        text += in_inner;
        for (size_t i = 0; i < in_levels; ++i)
        {
            text += in_after;
        }
        return text;
    }

    /// A nesting and what its optimized tree of in_levels levels must show.
    struct Nesting
    {
        const char* name;
        std::function<std::string(size_t)> sql;
        std::function<void(AEStatement&, size_t)> check;
        size_t most = PS_MAX_PARSE_TREE_DEPTH;  // the deepest tried
    };

    /// Refusal's text, or the key of the engine's own error; empty when in_call returns.
    std::string Refused(const std::function<void()>& in_call)
    {
        try
        {
            return Refusal(in_call);
        }
        catch (const SESqlEngineException& e)
        {
            return TextOf(e.GetMessageKeyOrText());
        }
    }

    /// "built", "parse" when the parser refuses in_sql, or the build's refusal on a 1 MiB stack.
    std::string BuildOnSmallStack(Statement& io_statement, const std::string& in_sql)
    {
        FixtureWorld& world = io_statement.m_world;
        try
        {
            world.m_root.reset(
                PSParser::Parse(&world.m_parserConnection, TalvoTest::ParserWide(in_sql), false));
        }
        catch (...)
        {
            return "parse";
        }
        std::string outcome;
        TalvoTest::OnSmallStack(
            [&]
            {
                outcome = Refused(
                    [&] {
                        world.m_built =
                            AEAetBuilder::Build(world.m_root->GetRootNode(), &world.m_engine);
                    });
            });
        return outcome.empty() ? "built" : outcome;
    }

    /// The deepest nesting of in_sql that parses and builds on a 1 MiB stack, up to in_most:
    /// doubled until refused, then halved. Every refusal is the builders' stack check or the
    /// parser's.
    size_t DeepestBuilt(const std::function<std::string(size_t)>& in_sql, size_t in_most)
    {
        const auto builds = [&](size_t in_levels)
        {
            Statement statement("");
            const std::string outcome = BuildOnSmallStack(statement, in_sql(in_levels));
            EXPECT_TRUE(("built" == outcome) || ("parse" == outcome) ||
                        (std::string::npos != outcome.find("StatementNestedTooDeeply")))
                << in_levels << ": " << outcome.substr(0, 300);
            return "built" == outcome;
        };
        size_t built = 4;
        EXPECT_TRUE(builds(built));
        size_t refused = 8;
        while ((refused <= in_most) && builds(refused))
        {
            built = refused;
            refused *= 2;
        }
        refused = std::min(refused, in_most + 1);
        while (built + 1 < refused)
        {
            const size_t middle = (built + refused) / 2;
            (builds(middle) ? built : refused) = middle;
        }
        return built;
    }

    /// The comparisons in the conditions of the Selects right over a node of type in_over.
    size_t ComparisonsUnder(AENode* in_root, AENodeType in_over)
    {
        size_t count = 0;
        for (AENode* select : NodesOf(in_root, AE_NT_RX_SELECT))
        {
            if (in_over == select->GetChild(0)->GetNodeType())
            {
                count += NodesOf(select->GetChild(1), AE_NT_BX_COMPARISON).size();
            }
        }
        return count;
    }
}

TEST_F(AEOptimizerDepthTest, AndAndOrChains)
{
    // Clauses alternate between the two tables: each half lands on its own table.
    OptimizeDeep(Chain("SELECT 1 FROM t, u WHERE t.a = 0", CHAIN_TERMS,
                       [](size_t i) { return (0 == i % 2) ? " AND t.a = " + std::to_string(i) : " AND u.x = " + std::to_string(i); }),
                 [](AEStatement& in_root) {
                     AENode* cross = in_root.GetChild(0)->GetChild(0);
                     ASSERT_EQ(AE_NT_RX_CROSSJOIN, cross->GetNodeType());
                     EXPECT_EQ(AE_NT_RX_SELECT, cross->GetChild(0)->GetNodeType());
                     EXPECT_EQ(AE_NT_RX_SELECT, cross->GetChild(1)->GetNodeType());
                     const std::vector<AENode*> selects = NodesOf(&in_root, AE_NT_RX_SELECT);
                     ASSERT_EQ(2u, selects.size());
                     EXPECT_EQ(CHAIN_TERMS / 2, ClauseCount(selects[0]->GetChild(1)));
                     EXPECT_EQ(CHAIN_TERMS / 2, ClauseCount(selects[1]->GetChild(1)));
                 });
    // An OR moves whole.
    OptimizeDeep(Chain("SELECT 1 FROM t, u WHERE t.a = 0", CHAIN_TERMS,
                       [](size_t i) { return " OR t.b = " + std::to_string(i); }),
                 [](AEStatement& in_root) {
                     AENode* cross = in_root.GetChild(0)->GetChild(0);
                     ASSERT_EQ(AE_NT_RX_CROSSJOIN, cross->GetNodeType());
                     ASSERT_EQ(AE_NT_RX_SELECT, cross->GetChild(0)->GetNodeType());
                     EXPECT_EQ(AE_NT_BX_OR, cross->GetChild(0)->GetChild(1)->GetNodeType());
                     EXPECT_EQ(AE_NT_RX_TABLE, cross->GetChild(1)->GetNodeType());
                 });
}

TEST_F(AEOptimizerDepthTest, JoinAndSetOperationChains)
{
    // Each join's condition stays in it; the pass-down offers the chain link by link. A condition
    // on each join brings the parse to its memory limit short of the tree's depth: chains of a third of
    // that depth parse.
    const size_t joins = PS_MAX_PARSE_TREE_DEPTH / 3;
    OptimizeDeep(Chain("SELECT 1 FROM o AS j0", joins + 1,
                       [](size_t i) {
                           return " JOIN o AS j" + std::to_string(i) + " ON j" + std::to_string(i - 1) + ".a = j" +
                                  std::to_string(i) + ".a";
                       }),
                 [&](AEStatement& in_root) {
                     EXPECT_EQ(joins, NodesOf(&in_root, AE_NT_RX_JOIN).size());
                     EXPECT_EQ(nullptr, NodeOf(&in_root, AE_NT_RX_SELECT));
                 });
    // Each operand of a set operation takes the parser a few levels: the longest chain it takes.
    const size_t operations = PS_MAX_PARSE_TREE_DEPTH / 4;
    OptimizeDeep(Chain("SELECT a FROM o", operations + 1, [](size_t) { return std::string(" UNION ALL SELECT a FROM o"); }),
                 [&](AEStatement& in_root) { EXPECT_EQ(operations, NodesOf(&in_root, AE_NT_RX_UNION).size()); });
}

TEST_F(AEOptimizerDepthTest, NestingAsDeepAsTheBuildersBuild)
{
    // Each level's condition on t alone moves onto t.
    const auto pushedAtEveryLevel = [](AEStatement& in_root, size_t in_levels)
    { EXPECT_EQ(in_levels + 1, ComparisonsUnder(&in_root, AE_NT_RX_TABLE)); };
    const std::vector<Nesting> nestings = {
        {"EXISTS",
         [](size_t n)
         {
             return Nest(n, "SELECT 1 FROM t, u WHERE t.a = u.a AND t.b = 1 AND EXISTS (",
                         "SELECT 1 FROM t, u WHERE t.b = 1", ")");
         },
         pushedAtEveryLevel},
        {"IN under NOT",
         [](size_t n)
         { return Nest(n, "SELECT a FROM t WHERE NOT (b = 1 OR a IN (", "SELECT a FROM t", "))"); },
         [](AEStatement& in_root, size_t in_levels)
         {
             // The outermost NOT is pushed down; the walk stops at the negated IN, so the levels
             // inside its subquery keep theirs.
             size_t negatedOr = 0;
             for (AENode* negation : NodesOf(&in_root, AE_NT_BX_NOT))
             {
                 negatedOr += (AE_NT_BX_OR == negation->GetChild(0)->GetNodeType()) ? 1 : 0;
             }
             EXPECT_EQ(in_levels - 1, negatedOr);
             EXPECT_EQ(in_levels, NodesOf(&in_root, AE_NT_BX_IN).size());
         }},
        {"scalar subqueries",
         [](size_t n)
         {
             return Nest(n, "SELECT 1 FROM t, u WHERE t.b = 1 AND t.a = u.a AND u.x = (",
                         "SELECT 1 FROM t, u WHERE t.b = 1", ")");
         },
         pushedAtEveryLevel},
        {"derived tables",
         [](size_t n)
         {
             return Nest(n, "SELECT d.a FROM (", "SELECT a FROM t WHERE NOT (NOT (a = 1))",
                         ") AS d WHERE NOT (d.a <> 1)");
         },
         [](AEStatement& in_root, size_t in_levels)
         {
             EXPECT_EQ(nullptr, NodeOf(&in_root, AE_NT_BX_NOT));
             EXPECT_EQ(in_levels, NodesOf(&in_root, AE_NT_RX_SUBQUERY).size());
         }},
        {"set operations in parentheses",
         [](size_t n)
         { return Nest(n, "SELECT a FROM t WHERE NOT (a = 1) UNION (", "SELECT a FROM t", ")"); },
         [](AEStatement& in_root, size_t in_levels)
         {
             EXPECT_EQ(nullptr, NodeOf(&in_root, AE_NT_BX_NOT));
             EXPECT_EQ(in_levels, NodesOf(&in_root, AE_NT_RX_UNION).size());
         }},
        {"common table expressions",
         [](size_t n)
         {
             std::string sql = "WITH c0 AS (SELECT a FROM t WHERE NOT (a = 1))";
             for (size_t i = 1; i <= n; ++i)
             {
                 sql += ", c" + std::to_string(i) + " AS (SELECT a FROM c" + std::to_string(i - 1) +
                        ")";
             }
             return sql + " SELECT a FROM c" + std::to_string(n);
         },
         [](AEStatement& in_root, size_t in_levels)
         {
             EXPECT_EQ(nullptr, NodeOf(&in_root, AE_NT_RX_COMMON_TABLE_EXPR));
             EXPECT_LE(in_levels, NodesOf(&in_root, AE_NT_RX_SUBQUERY).size());
         },
         // The body's copy nests every definition, and the definitions copy those before them:
         // a square of the chain's length in copied nodes, bounded by the pass-down's count.
         64},
        {"CASE in a condition",
         [](size_t n)
         {
             return "SELECT 1 FROM t, u WHERE t.a = u.a AND " +
                    Nest(n, "CASE WHEN t.b = 1 THEN ", "t.a", " END") + " = 1";
         },
         [](AEStatement& in_root, size_t)
         {
             // The CASE reads t alone: it moves onto t; the comparison over both joins them.
             ASSERT_NE(nullptr, NodeOf(&in_root, AE_NT_RX_JOIN));
             const std::vector<AENode*> selects = NodesOf(&in_root, AE_NT_RX_SELECT);
             ASSERT_EQ(1u, selects.size());
             EXPECT_EQ(AE_NT_RX_TABLE, selects[0]->GetChild(0)->GetNodeType());
             EXPECT_NE(nullptr, NodeOf(selects[0]->GetChild(1), AE_NT_VX_SEARCHED_CASE));
         }},
        {"NOT in parentheses",
         [](size_t n) {
             return "SELECT 1 FROM t, u WHERE t.a = u.a AND " +
                    Nest(2 * n, "NOT (", "t.b = 1", ")");
         },
         [](AEStatement& in_root, size_t)
         {
             EXPECT_EQ(nullptr, NodeOf(&in_root, AE_NT_BX_NOT));
             EXPECT_EQ(1u, ComparisonsUnder(&in_root, AE_NT_RX_TABLE));
         }},
    };
    for (const Nesting& nesting : nestings)
    {
        SCOPED_TRACE(nesting.name);
        const size_t levels = DeepestBuilt(nesting.sql, nesting.most);
        Statement statement("");
        ASSERT_EQ("built", BuildOnSmallStack(statement, nesting.sql(levels)));
        std::string outcome;
        TalvoTest::OnSmallStack([&] { outcome = Refused([&] { statement.Optimize(); }); });
        ASSERT_EQ("", outcome.substr(0, 300)) << levels << " levels";
        nesting.check(*statement.Root(), levels);
        std::printf("%-30s built and optimized %5zu levels on 1 MiB\n", nesting.name, levels);
    }
}
}  // namespace AEOptimizerDepthTestScope
