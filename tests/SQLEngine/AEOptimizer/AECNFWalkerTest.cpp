// The clause walker over conjunctions made of a statement's comparisons: clauses in written
// order, cutting one out with the rest spliced together, a chain of the parser's depth counted
// and walked on a 1 MiB stack; and the optimizer's tree utilities on built trees.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEManipulator/AEColumnRebinding.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEOptimizer/AECNFWalker.h"
#include "SQLEngine/AEOptimizer/AEOptimizerUtils.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace AECNFWalkerTestScope
{
using namespace ManipulatorTest;

namespace
{
    class AECNFWalkerTest : public RelationalNodeTest
    {
    protected:
        AECNFWalkerTest() : m_source("SELECT a FROM t WHERE 1 = 2") {}

        /// A new clause, a copy of the statement's comparison (of literals: each copy of a column
        /// would register with its table, which a chain of the parser's depth makes slow).
        AutoPtr<AEBooleanExpr> Clause(std::vector<AEBooleanExpr*>& io_made)
        {
            AutoPtr<AEBooleanExpr> clause(NodeOf(m_source.Root(), AE_NT_BX_COMPARISON)->GetAsBooleanExpr()->Clone());
            io_made.push_back(clause.Get());
            return clause;
        }

        static AutoPtr<AEBooleanExpr> And(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
        {
            return AutoPtr<AEBooleanExpr>(new AEAnd(std::move(in_left), std::move(in_right)));
        }

        /// (a AND b) AND (c AND d), the clauses in io_made in that order.
        AutoPtr<AEBooleanExpr> FourClauses(std::vector<AEBooleanExpr*>& io_made)
        {
            AutoPtr<AEBooleanExpr> ab = And(Clause(io_made), Clause(io_made));
            AutoPtr<AEBooleanExpr> cd = And(Clause(io_made), Clause(io_made));
            return And(std::move(ab), std::move(cd));
        }

        Built m_source;
    };
}

TEST_F(AECNFWalkerTest, ClausesComeInWrittenOrder)
{
    std::vector<AEBooleanExpr*> clauses;
    AutoPtr<AEBooleanExpr> root = FourClauses(clauses);
    AECNFWalker walker(root);
    EXPECT_EQ(4u, walker.GetClauseCount());
    std::vector<AEBooleanExpr*> met;
    while (walker.HasMoreClauses())
    {
        met.push_back(walker.GetNextClause());
    }
    EXPECT_EQ(clauses, met);
    EXPECT_EQ("InvalidOperation GetNextClause", Refusal([&] { walker.GetNextClause(); }));
    walker.Reset();
    EXPECT_EQ(clauses[0], walker.GetNextClause());

    AutoPtr<AEBooleanExpr> single = Clause(clauses);
    AECNFWalker one(single);
    EXPECT_EQ(1u, one.GetClauseCount());
    EXPECT_EQ(single.Get(), one.GetNextClause());
    EXPECT_FALSE(one.HasMoreClauses());

    AutoPtr<AEBooleanExpr> empty;
    EXPECT_EQ("InvalidArgument", Refusal([&] { AECNFWalker none(empty); }));
}

TEST_F(AECNFWalkerTest, ARemovedClauseLeavesTheRestSplicedTogether)
{
    {
        // b out of (a AND b) AND (c AND d): a AND (c AND d), c next; b's AND goes with it.
        std::vector<AEBooleanExpr*> clauses;
        AutoPtr<AEBooleanExpr> root = FourClauses(clauses);
        AEBooleanExpr* top = root.Get();
        AEBooleanExpr* cd = top->GetAsAnd()->GetRightOperand();
        AECNFWalker walker(root);
        EXPECT_EQ("InvalidOperation RemoveCurClause", Refusal([&] { walker.RemoveCurClause(); }));
        walker.GetNextClause();
        walker.GetNextClause();
        AutoPtr<AEBooleanExpr> removed = walker.RemoveCurClause();
        ASSERT_EQ(AE_NT_BX_AND, removed->GetNodeType());
        EXPECT_EQ(clauses[1], removed->GetAsAnd()->GetRightOperand());
        EXPECT_EQ(nullptr, removed->GetAsAnd()->GetLeftOperand());
        EXPECT_EQ(top, root.Get());
        EXPECT_EQ(clauses[0], top->GetAsAnd()->GetLeftOperand());
        EXPECT_EQ(top, clauses[0]->GetParent());
        EXPECT_EQ(cd, top->GetAsAnd()->GetRightOperand());
        EXPECT_EQ(3u, walker.GetClauseCount());
        EXPECT_EQ("InvalidOperation RemoveCurClause", Refusal([&] { walker.RemoveCurClause(); }));
        EXPECT_EQ(clauses[2], walker.GetNextClause());
    }
    {
        // x out of x AND y: y is the root; y out of it: the root is empty.
        std::vector<AEBooleanExpr*> clauses;
        AutoPtr<AEBooleanExpr> root = And(Clause(clauses), Clause(clauses));
        AECNFWalker walker(root);
        AutoPtr<AEBooleanExpr> x = (walker.GetNextClause(), walker.RemoveCurClause());
        EXPECT_EQ(clauses[0], x.Get());
        EXPECT_EQ(clauses[1], root.Get());
        EXPECT_EQ(nullptr, root->GetParent());
        AutoPtr<AEBooleanExpr> y = (walker.GetNextClause(), walker.RemoveCurClause());
        EXPECT_EQ(clauses[1], y.Get());
        EXPECT_TRUE(root.IsNull());
        EXPECT_FALSE(walker.HasMoreClauses());
    }
    {
        std::vector<AEBooleanExpr*> clauses;
        AutoPtr<AEBooleanExpr> root = FourClauses(clauses);
        AECNFWalker walker(root);
        walker.RemoveAll();
        EXPECT_TRUE(root.IsNull());
        EXPECT_FALSE(walker.HasMoreClauses());
    }
}

TEST_F(AECNFWalkerTest, AChainOfTheParsersDepthIsCountedAndWalkedOnASmallStack)
{
    // Left-deep, as the parser writes a chain; and right-deep.
    for (const bool leftDeep : {true, false})
    {
        SCOPED_TRACE(leftDeep ? "left-deep" : "right-deep");
        std::vector<AEBooleanExpr*> clauses;
        AutoPtr<AEBooleanExpr> root = Clause(clauses);
        const size_t terms = PS_MAX_PARSE_TREE_DEPTH;
        for (size_t i = 1; i < terms; ++i)
        {
            root = leftDeep ? And(std::move(root), Clause(clauses)) : And(Clause(clauses), std::move(root));
        }
        if (!leftDeep)
        {
            std::reverse(clauses.begin(), clauses.end());
        }
        size_t count = 0;
        std::vector<AEBooleanExpr*> met;
        TalvoTest::OnSmallStack([&] {
            AECNFWalker walker(root);
            count = walker.GetClauseCount();
            while (walker.HasMoreClauses())
            {
                met.push_back(walker.GetNextClause());
            }
        });
        EXPECT_EQ(terms, count);
        EXPECT_TRUE(clauses == met);
    }
}

TEST_F(AECNFWalkerTest, TheUtilitiesFindQueriesTablesAndMoveColumns)
{
    Built built("SELECT d.a FROM (SELECT a FROM t WHERE b = 1) d, u WHERE d.a = u.a");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AENode* subquery = NodeOf(built.Root(), AE_NT_RX_SUBQUERY);
    AENode* inner = NodeOf(built.Root(), AE_NT_BX_COMPARISON, 0);
    AENode* outer = NodeOf(built.Root(), AE_NT_BX_COMPARISON, 1);
    EXPECT_EQ(subquery, AEFindQueryRoot(inner));
    EXPECT_EQ(built.Root(), AEFindQueryRoot(outer));
    EXPECT_EQ(subquery, AEFindQueryRoot(subquery));

    AEBinaryRelationalExpr* crossJoin = NodeOf(built.Root(), AE_NT_RX_CROSSJOIN)->GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
    AETable* u = AEGetRightOperandAsTable(crossJoin);
    EXPECT_EQ(NodeOf(built.Root(), AE_NT_RX_TABLE, 1), u);
    EXPECT_EQ(u->GetTable().Get(), AEGetRightTableOperand(crossJoin).Get());
    EXPECT_EQ("InvalidArgument", Refusal([&] { AEGetLeftOperandAsTable(crossJoin); }));
    EXPECT_EQ("Assertion in_node", Refusal([] { AEGetAsTable(nullptr); }));

    // The columns of d outside it move to u with their numbers; those inside d stay with t.
    AETable* t = static_cast<AETable*>(NodeOf(built.Root(), AE_NT_RX_TABLE, 0));
    AENamedRelationalExpr* d = subquery->GetAsRelationalExpr()->GetAsNamedRelationalExpr();
    std::vector<std::pair<AEColumn*, talvo_uint16>> ofD;
    size_t ofT = 0;
    for (AENode* node : NodesOf(built.Root(), AE_NT_VX_COLUMN))
    {
        AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        if (column->GetNamedRelationalExpr() == d)
        {
            ofD.emplace_back(column, column->GetColumnNum());
        }
        ofT += (column->GetNamedRelationalExpr() == t) ? 1 : 0;
    }
    ASSERT_EQ(2u, ofD.size());
    AEUpdateColumns(d, u);
    size_t stillOfT = 0;
    for (AENode* node : NodesOf(built.Root(), AE_NT_VX_COLUMN))
    {
        AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        EXPECT_NE(d, column->GetNamedRelationalExpr());
        stillOfT += (column->GetNamedRelationalExpr() == t) ? 1 : 0;
    }
    EXPECT_EQ(ofT, stillOfT);
    for (const auto& column : ofD)
    {
        EXPECT_EQ(u, column.first->GetNamedRelationalExpr());
        EXPECT_EQ(column.second, column.first->GetColumnNum());
    }
    EXPECT_EQ("Assertion in_newRelation", Refusal([&] { AEUpdateColumns(d, nullptr); }));
}

TEST_F(AECNFWalkerTest, ProxyColumnsGiveWayToColumnsOfTheNewRelation)
{
    // Made first, so that its table outlives the columns made of it.
    Built other("SELECT x FROM u");
    Built built("SELECT a, SUM(b) FROM t GROUP BY a HAVING SUM(b) > 1");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    const std::vector<AENode*> proxies = NodesOf(built.Root(), AE_NT_VX_PROXY_COLUMN);
    ASSERT_FALSE(proxies.empty());
    AETable* t = static_cast<AETable*>(NodeOf(built.Root(), AE_NT_RX_TABLE));
    // The proxies made to stand for the table, then moved to a relation of another statement.
    SharedPtr<AEQueryScope> scope = static_cast<AEProxyColumn*>(proxies[0])->GetQueryScopeResolved();
    AETreeManipulator::UpdateProxyColumns(*t, *scope);
    AENamedRelationalExpr* u = static_cast<AETable*>(NodeOf(other.Root(), AE_NT_RX_TABLE));
    std::vector<talvo_uint16> numbers;
    for (AENode* proxy : proxies)
    {
        numbers.push_back(static_cast<AEProxyColumn*>(proxy)->GetColumnNum());
    }
    AEReplaceProxyColumns(t, u);
    EXPECT_TRUE(NodesOf(built.Root(), AE_NT_VX_PROXY_COLUMN).empty());
    std::vector<talvo_uint16> replaced;
    for (AENode* node : NodesOf(built.Root(), AE_NT_VX_COLUMN))
    {
        AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
        if (column->GetNamedRelationalExpr() == u)
        {
            replaced.push_back(column->GetColumnNum());
        }
    }
    EXPECT_EQ(numbers, replaced);
}
}
