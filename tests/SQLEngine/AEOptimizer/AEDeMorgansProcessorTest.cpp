// The De Morgan rewrite on trees built from text: each statement gives the tree the builder makes
// of the text with its NOTs pushed down by hand; predicates that keep their NOT, subqueries
// under a NOT left alone, the nodes kept, and chains and nesting at the parser's depth on a
// 1 MiB stack.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEOptimizer/AEDeMorgansProcessor.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AEDeMorgansProcessorTestScope
{
using namespace ManipulatorTest;

namespace
{
    class AEDeMorgansProcessorTest : public RelationalNodeTest
    {
    };

    void Apply(Built& io_built)
    {
        AEDeMorgansProcessor::apply(*io_built.m_world.m_engine.GetContext(), io_built.Root());
    }

    /// The printed tree of NOT over a chain of = and one connective, pushed down by hand: the NOT's
    /// line goes and the chain moves one level out, each AND an OR and each = a <>, or the other
    /// way round.
    std::string PushedDown(const std::string& in_printed)
    {
        std::string out;
        size_t notIndent = std::string::npos;
        size_t start = 0;
        while (start < in_printed.size())
        {
            const size_t end = in_printed.find('\n', start);
            std::string line = in_printed.substr(start, end - start);
            start = end + 1;
            const size_t indent = line.find_first_not_of(' ');
            if ((std::string::npos == notIndent) && (0 == line.compare(indent, std::string::npos, "AENot")))
            {
                notIndent = indent;
                continue;
            }
            if ((std::string::npos != notIndent) && (indent > notIndent))
            {
                line.erase(0, 2);
                const std::pair<const char*, const char*> swaps[] = {
                    {"AEAnd", "AEOr"}, {"AEOr", "AEAnd"}, {"AEComparison: EQ", "AEComparison: NE"},
                    {"AEComparison: NE", "AEComparison: EQ"}};
                for (const auto& swap : swaps)
                {
                    if (0 == line.compare(indent - 2, std::string::npos, swap.first))
                    {
                        line.replace(indent - 2, std::string::npos, swap.second);
                        break;
                    }
                }
            }
            else if (std::string::npos != notIndent)
            {
                notIndent = std::string::npos - 1;
            }
            out += line + "\n";
        }
        return out;
    }

    std::vector<AENode*> AllNodes(AENode* in_root)
    {
        std::vector<AENode*> nodes;
        for (AETreeWalker walker(in_root); walker.HasMore();)
        {
            nodes.push_back(walker.GetNext());
        }
        return nodes;
    }
}

TEST_F(AEDeMorgansProcessorTest, NotsGoDownAsFarAsTheRulesAllow)
{
    const struct
    {
        const char* name;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"a comparison", "SELECT a FROM t WHERE NOT (a < b)", "SELECT a FROM t WHERE a >= b"},
        {"every operator",
         "SELECT a FROM t WHERE NOT (a = 1) AND NOT (a <> 2) AND NOT (a > 3) AND NOT (a >= 4) AND NOT (a < 5) AND NOT (a <= 6)",
         "SELECT a FROM t WHERE a <> 1 AND a = 2 AND a <= 3 AND a < 4 AND a >= 5 AND a > 6"},
        {"AND with a NOT inside", "SELECT a FROM t WHERE NOT (a = 1 AND NOT (b = 2))", "SELECT a FROM t WHERE a <> 1 OR b = 2"},
        {"AND with a NE inside", "SELECT a FROM t WHERE NOT (a = 1 AND b <> 2)", "SELECT a FROM t WHERE a <> 1 OR b = 2"},
        {"OR with LIKE", "SELECT a FROM t WHERE NOT (c LIKE 'x%' OR a = 1)",
         "SELECT a FROM t WHERE NOT (c LIKE 'x%') AND a <> 1"},
        {"two NOTs", "SELECT a FROM t WHERE NOT (NOT (a = 1))", "SELECT a FROM t WHERE a = 1"},
        {"three NOTs", "SELECT a FROM t WHERE NOT (NOT (NOT (a = 1)))", "SELECT a FROM t WHERE a <> 1"},
        {"four NOTs", "SELECT a FROM t WHERE NOT (NOT (NOT (NOT (a = 1))))", "SELECT a FROM t WHERE a = 1"},
        {"a NOT met while negating", "SELECT a FROM t WHERE NOT (a = 1 OR NOT (b = 2 AND NOT (a = 3)))",
         "SELECT a FROM t WHERE a <> 1 AND (b = 2 AND a <> 3)"},
        {"a decimal comparison", "SELECT a FROM t WHERE NOT (p > 1)", "SELECT a FROM t WHERE p <= 1"},
        {"an approximate comparison", "SELECT a FROM t WHERE NOT (CAST(a AS DOUBLE) > CAST(b AS DOUBLE))",
         "SELECT a FROM t WHERE NOT (CAST(a AS DOUBLE) > CAST(b AS DOUBLE))"},
        {"IS NULL keeps its NOT", "SELECT a FROM t WHERE NOT (a IS NULL)", "SELECT a FROM t WHERE NOT (a IS NULL)"},
        {"IN keeps its NOT", "SELECT a FROM t WHERE NOT (a IN (1, 2) AND b = 1)",
         "SELECT a FROM t WHERE NOT (a IN (1, 2)) OR b <> 1"},
        {"EXISTS keeps its NOT and the subquery its own",
         "SELECT a FROM t WHERE NOT EXISTS (SELECT x FROM u WHERE NOT (x = 1))",
         "SELECT a FROM t WHERE NOT EXISTS (SELECT x FROM u WHERE NOT (x = 1))"},
        {"a subquery outside a NOT", "SELECT a FROM t WHERE EXISTS (SELECT x FROM u WHERE NOT (x = 1))",
         "SELECT a FROM t WHERE EXISTS (SELECT x FROM u WHERE x <> 1)"},
        {"a quantified comparison", "SELECT a FROM t WHERE NOT (a = ANY (SELECT x FROM u))",
         "SELECT a FROM t WHERE NOT (a = ANY (SELECT x FROM u))"},
        {"a join's ON", "SELECT t.a FROM t JOIN u ON NOT (t.a = u.a OR t.b = u.x)",
         "SELECT t.a FROM t JOIN u ON t.a <> u.a AND t.b <> u.x"},
        {"a derived table", "SELECT d.a FROM (SELECT a FROM t WHERE NOT (a = 1)) d", "SELECT d.a FROM (SELECT a FROM t WHERE a <> 1) d"},
        {"a searched CASE", "SELECT CASE WHEN NOT (a = 1) THEN 1 ELSE 0 END FROM t",
         "SELECT CASE WHEN a <> 1 THEN 1 ELSE 0 END FROM t"},
        {"DELETE", "DELETE FROM t WHERE NOT (a = 1 OR b = 2)", "DELETE FROM t WHERE a <> 1 AND b <> 2"},
        {"UPDATE", "UPDATE t SET b = 1 WHERE NOT (a = 1)", "UPDATE t SET b = 1 WHERE a <> 1"},
        {"UPSERT", "UPSERT t SET b = 1 WHERE NOT (a = 1)", "UPSERT t SET b = 1 WHERE a <> 1"},
        {"MERGE", "MERGE INTO t USING u ON NOT (t.a = u.a) WHEN MATCHED THEN UPDATE SET b = u.x",
         "MERGE INTO t USING u ON t.a <> u.a WHEN MATCHED THEN UPDATE SET b = u.x"},
        {"HAVING", "SELECT a FROM t GROUP BY a HAVING NOT (MIN(b) > 1)", "SELECT a FROM t GROUP BY a HAVING MIN(b) <= 1"},
        // SUM over integers is a DOUBLE here.
        {"HAVING over a sum", "SELECT a FROM t GROUP BY a HAVING NOT (SUM(b) > 1)",
         "SELECT a FROM t GROUP BY a HAVING NOT (SUM(b) > 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRewrite(c.sql, c.expected, Apply);
    }
}

TEST_F(AEDeMorgansProcessorTest, TheNodesStay)
{
    // Without a NOT, node for node.
    Built plain("SELECT a FROM t WHERE a = 1 AND (b = 2 OR EXISTS (SELECT x FROM u WHERE x > a))");
    ASSERT_NE(nullptr, plain.Root()) << plain.m_refusal;
    const std::vector<AENode*> before = AllNodes(plain.Root());
    Apply(plain);
    EXPECT_EQ(before, AllNodes(plain.Root()));

    // NOT NOT x leaves x itself; NOT (a = 1 AND b <> 2) the two comparisons under a new OR.
    Built doubled("SELECT a FROM t WHERE NOT (NOT (a = 1))");
    AENode* comparison = NodeOf(doubled.Root(), AE_NT_BX_COMPARISON);
    Apply(doubled);
    EXPECT_EQ(comparison, NodeOf(doubled.Root(), AE_NT_BX_COMPARISON));
    EXPECT_EQ(SE_COMP_EQ, comparison->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp());

    Built negated("SELECT a FROM t WHERE NOT (a = 1 AND b <> 2)");
    const std::vector<AENode*> comparisons = NodesOf(negated.Root(), AE_NT_BX_COMPARISON);
    Apply(negated);
    ASSERT_EQ(2u, comparisons.size());
    AENode* disjunction = NodeOf(negated.Root(), AE_NT_BX_OR);
    ASSERT_NE(nullptr, disjunction);
    EXPECT_EQ(comparisons[0], disjunction->GetChild(0));
    EXPECT_EQ(comparisons[1], disjunction->GetChild(1));

    // An approximate comparison keeps its NOT, a new one, over the same node.
    Built approximate("SELECT a FROM t WHERE NOT (CAST(a AS DOUBLE) > CAST(b AS DOUBLE))");
    AENode* oldNot = NodeOf(approximate.Root(), AE_NT_BX_NOT);
    AENode* approximateComparison = NodeOf(approximate.Root(), AE_NT_BX_COMPARISON);
    Apply(approximate);
    AENode* newNot = NodeOf(approximate.Root(), AE_NT_BX_NOT);
    ASSERT_NE(nullptr, newNot);
    EXPECT_NE(oldNot, newNot);
    EXPECT_EQ(approximateComparison, newNot->GetChild(0));
    EXPECT_EQ(SE_COMP_GT, approximateComparison->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp());
}

TEST_F(AEDeMorgansProcessorTest, ChainsAndNestingAtTheParsersDepthTakeNoStack)
{
    // NOT over left-deep chains, as the parser gives a chain of three terms or of its depth, both
    // ways. The builder gives AND and OR chains shapes that text cannot give the other
    // connective, and builds long chains of literals slowly: the chains are made here of copies
    // of the statement's comparison (of literals, which copy fast), and the expected tree is the
    // one printed with the NOT pushed down by hand.
    for (const size_t terms : {size_t(3), size_t(PS_MAX_PARSE_TREE_DEPTH - 10)})
    {
        for (const bool conjunction : {true, false})
        {
            SCOPED_TRACE(std::to_string(terms) + (conjunction ? " AND" : " OR"));
            Built built("SELECT a FROM t WHERE NOT (1 = 2)");
            ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
            AENot* negation = NodeOf(built.Root(), AE_NT_BX_NOT)->GetAsBooleanExpr()->GetAsNot();
            AutoPtr<AEBooleanExpr> chain = negation->TakeOperand();
            AutoPtr<AEBooleanExpr> term(chain->Clone());
            for (size_t i = 1; i < terms; ++i)
            {
                AutoPtr<AEBooleanExpr> next(term->Clone());
                chain = conjunction ? AutoPtr<AEBooleanExpr>(new AEAnd(std::move(chain), std::move(next)))
                                    : AutoPtr<AEBooleanExpr>(new AEOr(std::move(chain), std::move(next)));
            }
            negation->SetOperand(std::move(chain));
            if (3 == terms)
            {
                const std::string expected = PushedDown(built.Print());
                Apply(built);
                EXPECT_EQ(expected, built.Print());
                continue;
            }
            // A printed chain this deep is quadratic in size: the shape is walked instead.
            TalvoTest::OnSmallStack([&] { Apply(built); });
            EXPECT_EQ(nullptr, NodeOf(built.Root(), AE_NT_BX_NOT));
            AENode* node = NodeOf(built.Root(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond();
            for (size_t i = 1; i < terms; ++i)
            {
                ASSERT_EQ(conjunction ? AE_NT_BX_OR : AE_NT_BX_AND, node->GetNodeType()) << i;
                ASSERT_EQ(SE_COMP_NE, node->GetChild(1)->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp()) << i;
                node = node->GetChild(0);
            }
            EXPECT_EQ(SE_COMP_NE, node->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp());
        }
    }

    // NOT (c AND NOT (c AND NOT (...))) nested as deep: NOT c OR (c AND (NOT c OR (...))), the
    // comparison negated at every other level.
    Built built("SELECT a FROM t WHERE NOT (1 = 2)");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AENot* top = NodeOf(built.Root(), AE_NT_BX_NOT)->GetAsBooleanExpr()->GetAsNot();
    AutoPtr<AEBooleanExpr> term = top->TakeOperand();
    const size_t levels = PS_MAX_PARSE_TREE_DEPTH / 3;
    AutoPtr<AEBooleanExpr> nested(term->Clone());
    for (size_t i = 1; i < levels; ++i)
    {
        AutoPtr<AEBooleanExpr> inner(new AENot(std::move(nested)));
        nested.Attach(new AEAnd(AutoPtr<AEBooleanExpr>(term->Clone()), std::move(inner)));
    }
    top->SetOperand(std::move(nested));
    TalvoTest::OnSmallStack([&] { Apply(built); });
    EXPECT_EQ(nullptr, NodeOf(built.Root(), AE_NT_BX_NOT));
    AENode* node = NodeOf(built.Root(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond();
    for (size_t level = 1; level < levels; ++level)
    {
        const bool negated = (1 == level % 2);
        ASSERT_EQ(negated ? AE_NT_BX_OR : AE_NT_BX_AND, node->GetNodeType()) << level;
        ASSERT_EQ(negated ? SE_COMP_NE : SE_COMP_EQ, node->GetChild(0)->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp())
            << level;
        node = node->GetChild(1);
    }
    EXPECT_EQ((1 == levels % 2) ? SE_COMP_NE : SE_COMP_EQ, node->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp());
}
}
