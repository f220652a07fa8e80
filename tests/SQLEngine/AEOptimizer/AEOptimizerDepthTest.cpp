// The whole optimizer over statements at the parser's depth, on a 1 MiB thread: AND and OR
// chains, join chains and set-operation chains, each left-deep as the parser writes them.

#include "OptimizerTestSupport.h"

#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <string>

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
    // Each join's condition stays in it; the pass-down offers the chain link by link.
    const size_t joins = PS_MAX_PARSE_TREE_DEPTH - 6;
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
}
