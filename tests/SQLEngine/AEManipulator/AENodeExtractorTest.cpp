// Cutting a conjunct out of a condition on trees built from text: the rest of the tree is the one
// the builder makes of the text without the conjunct; a whole condition leaves an optimized TRUE;
// a disjunct or a negated term stays; the refusals leave the tree as it was. Then the searcher's
// questions about subtrees.

#include "ManipulatorTestSupport.h"

#include "SQLEngine/AEManipulator/AENodeExtractor.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace AENodeExtractorTestScope
{
using namespace ManipulatorTest;

namespace
{
    // Adds nothing to the base fixture; it only gives these tests a suite name of their own.
    class AENodeExtractorTest : public RelationalNodeTest
    {
    };

    // in_index counts from 0 among the nodes of that one kind, parents before their operands. The
    // result is null when the tree has fewer such nodes, so callers that index deeper assert on it
    // before use.
    AEBooleanExpr* BooleanOf(Built& in_built, AENodeType in_type, size_t in_index = 0)
    {
        AENode* node = NodeOf(in_built.Root(), in_type, in_index);
        return node ? node->GetAsBooleanExpr() : nullptr;
    }
}

TEST_F(AENodeExtractorTest, AConjunctLeavesTheRestInPlace)
{
    // Worked indices for "the left conjunct of a left AND": after the swap the tree is (a = 1 AND
    // b = 2) AND a = 3. AND 0 is the top one and AND 1 the inner one; the comparisons are a = 1, b
    // = 2 and a = 3, so filter 0 under AND 1 is a = 1. Without the swap a = 3 comes first, and the
    // same a = 1 is filter 1.
    const struct
    {
        const char* name;
        const char* sql;
        bool swapTop; // the top AND's operands change places first
        size_t andIndex; // the AND extracted from, in walking order
        size_t filterIndex; // the comparison extracted, in walking order
        const char* expected;
    } cases[] = {
        {"the left conjunct", "SELECT a FROM t WHERE a = 1 AND b = 2", false, 0, 0, "SELECT a FROM t WHERE b = 2"},
        {"the right conjunct", "SELECT a FROM t WHERE a = 1 AND b = 2", false, 0, 1, "SELECT a FROM t WHERE a = 1"},
        // (a = 1 AND b = 2) AND a = 3, which the builder makes of a = 3 AND (a = 1 AND b = 2) swapped.
        {"the left conjunct of a left AND", "SELECT a FROM t WHERE a = 3 AND (a = 1 AND b = 2)", true, 1, 0,
         "SELECT a FROM t WHERE b = 2 AND a = 3"},
        {"the left conjunct of a right AND", "SELECT a FROM t WHERE a = 3 AND (a = 1 AND b = 2)", false, 1, 1,
         "SELECT a FROM t WHERE a = 3 AND b = 2"},
        {"the right conjunct of a right AND", "SELECT a FROM t WHERE a = 3 AND (a = 1 AND b = 2)", false, 1, 2,
         "SELECT a FROM t WHERE a = 3 AND a = 1"},
        {"a join's conjunct", "SELECT t.a FROM t JOIN u ON t.a = u.a AND t.b = u.x", false, 0, 0,
         "SELECT t.a FROM t JOIN u ON t.b = u.x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        Built expected(c.expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        // The swap comes before the lookups below because andIndex and filterIndex count nodes in
        // the swapped tree.
        if (c.swapTop)
        {
            AEAnd* top = BooleanOf(built, AE_NT_BX_AND)->GetAsAnd();
            // Both operands are taken out before either is put back, so each has one owner at
            // every moment of the exchange.
            AutoPtr<AEBooleanExpr> left = top->TakeLeftOperand();
            AutoPtr<AEBooleanExpr> right = top->TakeRightOperand();
            top->SetLeftOperand(std::move(right));
            top->SetRightOperand(std::move(left));
        }
        AEBooleanExpr* andNode = BooleanOf(built, AE_NT_BX_AND, c.andIndex);
        AEBooleanExpr* filter = BooleanOf(built, AE_NT_BX_COMPARISON, c.filterIndex);
        ASSERT_NE(nullptr, andNode);
        ASSERT_NE(nullptr, filter);
        // The extraction needs the filter to be a direct operand of the AND. This catches a wrong
        // pair of indices in the table before the call does.
        ASSERT_EQ(andNode, filter->GetParent());
        // The operand that is not extracted moves up into the AND's slot, so the AND is no longer
        // part of the tree and andNode is not touched after this call.
        AutoPtr<AEBooleanExpr> extracted = AETreeManipulator::CleanUpAtFilterRemoval(andNode, filter);
        // The very node comes back, not a copy, and extracted now owns it. That is why filter can
        // still be read on the next line.
        EXPECT_EQ(filter, extracted.Get());
        EXPECT_EQ(nullptr, filter->GetParent());
        EXPECT_EQ(expected.Print(), built.Print());
    }
}

TEST_F(AENodeExtractorTest, AWholeConditionLeavesAnOptimizedTrue)
{
    // The two texts give the two kinds of holder: the Select owns a WHERE condition, the join an
    // ON condition.
    for (const char* sql : {"SELECT a FROM t WHERE a = 1 AND b = 2", "SELECT t.a FROM t JOIN u ON t.a = u.a AND t.b = u.x"})
    {
        SCOPED_TRACE(sql);
        Built built(sql);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        AEBooleanExpr* condition = BooleanOf(built, AE_NT_BX_AND);
        // The parent has to be read before the removal, since the extracted condition no longer
        // leads back to it.
        AENode* holder = condition->GetParent();
        // Here the position is the holder and the filter is its entire condition. No other operand
        // can move up, so a TRUE has to fill the slot.
        AutoPtr<AEBooleanExpr> extracted = AETreeManipulator::CleanUpAtFilterRemoval(holder, condition);
        EXPECT_EQ(condition, extracted.Get());
        AEBooleanExpr* truth = BooleanOf(built, AE_NT_BX_BOOLEAN_TRUE);
        ASSERT_NE(nullptr, truth) << built.Print();
        EXPECT_EQ(holder, truth->GetParent());
        // The mark is checked on the node itself, as no printed tree is compared in this test.
        EXPECT_TRUE(truth->HasBeenOptimized());
        // Both comparisons went out below the extracted AND, which still owns them; none may
        // remain under the holder.
        EXPECT_EQ(nullptr, NodeOf(built.Root(), AE_NT_BX_COMPARISON));
    }
}

TEST_F(AENodeExtractorTest, ConjunctsThatDoNotSeparateStay)
{
    // A term can be cut out only if every row must satisfy it. In (a = 1 AND b = 2) OR b = 3 a row
    // with a = 2 and b = 3 passes although a = 1 fails, so taking a = 1 out as a filter of its own
    // would change the result. The same holds below NOT and inside a CASE WHEN.
    const struct
    {
        const char* name;
        const char* sql;
        AENodeType from;
        std::string refusal; // empty: nothing comes back and nothing changes
    } cases[] = {
        {"a disjunct", "SELECT a FROM t WHERE a = 1 OR b = 2", AE_NT_BX_OR, ""},
        {"a negated term", "SELECT a FROM t WHERE NOT (a = 1) AND b = 2", AE_NT_BX_NOT, ""},
        {"an AND under an OR", "SELECT a FROM t WHERE (a = 1 AND b = 2) OR b = 3", AE_NT_BX_AND, "InvalidOperation ExtractAnd"},
        {"an AND under a CASE WHEN", "SELECT CASE WHEN a = 1 AND b = 2 THEN 1 END FROM t", AE_NT_BX_AND,
         "InvalidOperation ExtractAnd"},
        {"a comparison", "SELECT a FROM t WHERE a = 1 AND b = 2", AE_NT_BX_COMPARISON, "InvalidArgument"},
        {"a value", "SELECT a FROM t WHERE a = 1 AND b = 2", AE_NT_VALUELIST, "LogicError"},
        {"a projection", "SELECT a FROM t WHERE a = 1 AND b = 2", AE_NT_RX_PROJECT, "InvalidArgument"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        const std::string before = built.Print();
        // The first node of the kind is the position. For the comparison row this is a = 1 itself,
        // which is then also the filter.
        AENode* from = NodeOf(built.Root(), c.from);
        ASSERT_NE(nullptr, from);
        // A child of a condition, else the first comparison.
        AEBooleanExpr* filter =
            from->IsBooleanExpr() && (0 != from->GetChildCount()) && from->GetChild(0)->IsBooleanExpr()
                ? from->GetChild(0)->GetAsBooleanExpr()
                : BooleanOf(built, AE_NT_BX_COMPARISON);
        // Declared outside the lambda so that it can be inspected after the call, and so that it
        // is still null when the call throws before assigning.
        AutoPtr<AEBooleanExpr> extracted;
        EXPECT_EQ(c.refusal, Refusal([&] { extracted = AETreeManipulator::CleanUpAtFilterRemoval(from, filter); }));
        EXPECT_TRUE(extracted.IsNull());
        EXPECT_EQ(before, built.Print());
    }
    Built built("SELECT a FROM t WHERE a = 1 AND b = 2 AND a = 3");
    // a = 3 AND (a = 1 AND b = 2), as the builder makes it.
    AEBooleanExpr* inner = BooleanOf(built, AE_NT_BX_AND, 1);
    // Comparison 0 is a = 3, an operand of the outer AND, while inner holds a = 1 and b = 2.
    AEBooleanExpr* other = BooleanOf(built, AE_NT_BX_COMPARISON, 0);
    // A filter that is neither operand of the AND.
    EXPECT_EQ("Assertion isLeft || (andNode->GetRightOperand() == in_filterToExtract)",
              Refusal([&] { AENodeExtractor::ExtractFilterFromBooleanExpr(inner, other); }));
    // The expected texts quote the asserted expressions, so renaming these parameters changes what
    // the test must expect. Both pointers are still good here because the refusal above left the
    // tree alone.
    EXPECT_EQ("Assertion in_extractPos", Refusal([&] { AETreeManipulator::CleanUpAtFilterRemoval(nullptr, other); }));
    EXPECT_EQ("Assertion in_filter", Refusal([&] { AETreeManipulator::CleanUpAtFilterRemoval(inner, nullptr); }));
}

TEST_F(AENodeExtractorTest, AnAndGivesItsPlaceToTheOperandThatRemains)
{
    // The flag names the operand that stays, not the one that goes: for a = 1 AND b = 2, true
    // keeps b = 2 and false keeps a = 1.
    const struct
    {
        bool rightRemains;
        const char* expected;
    } cases[] = {{true, "SELECT a FROM t WHERE b = 2"}, {false, "SELECT a FROM t WHERE a = 1"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ExpectRewrite("SELECT a FROM t WHERE a = 1 AND b = 2", c.expected, [&c](Built& io_built) {
            // ExtractAnd gets the AND alone, with no filter to compare against its operands, so
            // the flag decides everything.
            AENodeExtractor::ExtractAnd(BooleanOf(io_built, AE_NT_BX_AND)->GetAsAnd(), c.rightRemains);
        });
    }
}

TEST_F(AENodeExtractorTest, TheSearcherFindsNodesKindsAndRelations)
{
    Built built("SELECT t.a FROM t JOIN u ON EXISTS (SELECT v.x FROM u AS v WHERE v.x = t.a)");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AENode* root = built.Root();
    AENode* join = NodeOf(root, AE_NT_RX_JOIN);
    // In walking order the tables are t, u and then the u that the subquery calls v, so index 2 is
    // the one inside EXISTS.
    AENode* inner = NodeOf(root, AE_NT_RX_TABLE, 2);
    ASSERT_NE(nullptr, inner);
    Built other("SELECT a FROM t");

    // A subtree includes its own root, so a node is found when searched for from itself.
    EXPECT_EQ(root, AETreeSearcher::FindSubtree(root, root));
    EXPECT_EQ(inner, AETreeSearcher::FindSubtree(join, inner));
    // The search goes downwards only: the table lies below the join, and the join is not reached
    // from the table.
    EXPECT_EQ(nullptr, AETreeSearcher::FindSubtree(inner, join));
    EXPECT_EQ(nullptr, AETreeSearcher::FindSubtree(root, other.Root()));

    // Inside the subquery of the join's condition.
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_BX_EXISTS, join));
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SELECT, join));
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_JOIN, join));
    EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_UNION, root));
    EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_JOIN, inner));
    EXPECT_EQ("InvalidArgument", Refusal([] { AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_JOIN, nullptr); }));

    // The join, its two tables, and the subquery with its projection, Select and table.
    std::map<AENodeType, int> kinds;
    // The starting relation is counted too, and the walk passes through the join condition into
    // the subquery.
    for (AERelationalExpr* relation : AETreeSearcher::GetAllRelationsInSubtree(join->GetAsRelationalExpr()))
    {
        ++kinds[relation->GetNodeType()];
    }
    // Seven relations in all. The outer projection is above the join and therefore not among them,
    // which is why AE_NT_RX_PROJECT is 1 and not 2.
    const std::map<AENodeType, int> expectedKinds = {
        {AE_NT_RX_JOIN, 1}, {AE_NT_RX_TABLE, 3}, {AE_NT_RX_SUBQUERY, 1}, {AE_NT_RX_PROJECT, 1}, {AE_NT_RX_SELECT, 1}};
    EXPECT_EQ(expectedKinds, kinds);
    EXPECT_EQ("Assertion in_root", Refusal([] { AETreeSearcher::GetAllRelationsInSubtree(nullptr); }));
}

TEST_F(AENodeExtractorTest, TheSearcherFindsReferencesThroughColumnsAndProxies)
{
    Built built("SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AERelationalExpr* t = NodeOf(built.Root(), AE_NT_RX_TABLE, 0)->GetAsRelationalExpr();
    AERelationalExpr* u = NodeOf(built.Root(), AE_NT_RX_TABLE, 1)->GetAsRelationalExpr();
    // where is t.b = 1 and mentions t alone; on is t.a = u.a and mentions both tables. The
    // differing answers below rest on that.
    AENode* where = NodeOf(built.Root(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond();
    AENode* on = NodeOf(built.Root(), AE_NT_RX_JOIN)->GetAsRelationalExpr()->GetAsJoin()->GetJoinCond();
    EXPECT_TRUE(AETreeSearcher::IsRelationReferencedInSubTree(t, where));
    EXPECT_FALSE(AETreeSearcher::IsRelationReferencedInSubTree(u, where));
    EXPECT_TRUE(AETreeSearcher::IsRelationReferencedInSubTree(u, on));
    // A table is not a reference to itself.
    EXPECT_FALSE(AETreeSearcher::IsRelationReferencedInSubTree(u, u));
    // One referenced relation in the set is enough: {u} fails on t.b = 1, while {u, t} succeeds
    // through t. An empty set gives false even for the ON condition, which refers to both tables.
    EXPECT_FALSE(AETreeSearcher::AreRelationsReferencedInSubTree({u}, *where));
    EXPECT_TRUE(AETreeSearcher::AreRelationsReferencedInSubTree({u, t}, *where));
    EXPECT_FALSE(AETreeSearcher::AreRelationsReferencedInSubTree({}, *on));

    // HAVING sees the aggregation only through its proxy columns.
    Built grouped("SELECT a, SUM(b) FROM t GROUP BY a HAVING SUM(b) > 1");
    ASSERT_NE(nullptr, grouped.Root()) << grouped.m_refusal;
    AERelationalExpr* aggregate = NodeOf(grouped.Root(), AE_NT_RX_AGGREGATE)->GetAsRelationalExpr();
    AERelationalExpr* table = NodeOf(grouped.Root(), AE_NT_RX_TABLE)->GetAsRelationalExpr();
    // The HAVING condition belongs to a Select placed over the aggregation, and it is the only
    // Select in this tree.
    AENode* having = NodeOf(grouped.Root(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond();
    // SUM(b) in HAVING counts as a reference to the aggregation and not to t, although b is a
    // column of t. The table is found only when the search starts at the aggregation, whose own
    // expressions name a and b.
    EXPECT_TRUE(AETreeSearcher::IsRelationReferencedInSubTree(aggregate, having));
    EXPECT_FALSE(AETreeSearcher::IsRelationReferencedInSubTree(table, having));
    EXPECT_TRUE(AETreeSearcher::IsRelationReferencedInSubTree(table, aggregate));
    EXPECT_EQ("Assertion in_relationalExpr",
              Refusal([&] { AETreeSearcher::IsRelationReferencedInSubTree(nullptr, having); }));
}
}
