// Derived tables and TOP: the clause a subquery stands in, its names, what it lets be cached
// when it is correlated and when not; the row limit and the rows to skip, compared and copied
// with the node though they are not its children.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // Adds nothing to its base; it gives the tests of this file a suite name of their own.
    class AESubQueryTopTest : public WithTypeSingletons
    {
    };

    typedef SharedPtr<AEValueExpr> SqtValue;

    /// A value that equals another of the same tag only.
    class SqtTaggedValueBase : public ValueBase
    {
    public:
        // Type and text are the same for every instance, so the tag is what sets two of these
        // values apart.
        explicit SqtTaggedValueBase(int in_tag) : ValueBase(SQL_BIGINT, "n"), m_tag(in_tag) {}
        // The tag has to be carried over here, or a copied TOP would no longer be equivalent to
        // its source.
        SqtTaggedValueBase(const SqtTaggedValueBase& in_other) : ValueBase(in_other), m_tag(in_other.m_tag) {}

        // The base comparison runs first, and && stops there when it fails, so the cast is reached
        // only for a node that the base already holds equal.
        bool IsEqual(const AENode* in_another) const override
        {
            return AENode::IsEqual(in_another) && (m_tag == static_cast<const SqtTaggedValueBase*>(in_another)->m_tag);
        }

        int m_tag;
    };
    typedef Counted<SqtTaggedValueBase, AE_NT_VX_LITERAL> SqtTagged;

    SqtValue SqtNumber(int in_tag)
    {
        return SqtValue(new SqtTagged(in_tag));
    }

    // A table with a name and one integer column c. The name appears in the log string, as in
    // "AETable: a", which is how the caching test tells its tables apart.
    Relation SqtTable(const char* in_name)
    {
        TalvoTest::TableDescription description{"", "", in_name, {{"c", SQL_INTEGER}}};
        return Relation(new AETable(TalvoTest::TableResultSetDouble::Make(description)));
    }

    /// The nodes of in_root's subtree that may use the cache, by log string.
    std::vector<std::string> SqtCached(AENode* in_root)
    {
        // Names are gathered in walk order, a node before its children, so the expected lists
        // depend on the shape of the tree as well as on the flags.
        std::vector<std::string> cached;
        // The loop has no step expression because GetNext both returns a node and moves on.
        for (AETreeWalker walker(in_root); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            // The walk also passes boolean and value nodes, which have no cache flag, so the kind
            // is checked before the cast.
            if (node->IsRelationalExpr() && node->GetAsRelationalExpr()->CanUseCache())
            {
                cached.push_back(TextOf(node->GetLogString()));
            }
        }
        return cached;
    }

    // Notes which visit method a node called. Both overrides write to the same field, so a fresh
    // visitor is used for each node.
    class SqtSlots : public AENodeVisitor
    {
    public:
        void VisitSubQuery(AESubQuery*) override { m_slot = "VisitSubQuery"; }
        void VisitTop(AETop*) override { m_slot = "VisitTop"; }
        std::string m_slot;
    };
}

TEST_F(AESubQueryTopTest, TheClauseASubqueryStandsIn)
{
    // A clause value and the three answers expected for it. At most one is true, and WHERE, like
    // no clause at all, makes all three false.
    struct Case
    {
        AEQSClauseType clause;
        bool inFrom;
        bool inUnpivot;
        bool inPivot;
    };
    const Case cases[] = {
        {AE_QS_FROM, true, false, false},     {AE_QS_UNPIVOT, false, true, false}, {AE_QS_PIVOT, false, false, true},
        {AE_QS_NO_CLAUSE, false, false, false}, {AE_QS_WHERE, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clause);
        AESubQuery subquery(MakeTable(1), Support::talvo_wstring("d"), false, c.clause);
        EXPECT_EQ(c.inFrom, subquery.IsInFromClause());
        EXPECT_EQ(c.inUnpivot, subquery.IsInUnpivotClause());
        EXPECT_EQ(c.inPivot, subquery.IsInPivotClause());
    }
    // The short constructor leaves the subquery uncorrelated, outside FROM and without a name, so
    // its log string ends after the colon and space.
    AESubQuery unnamed(MakeTable(1));
    EXPECT_FALSE(unnamed.IsCorrelated());
    EXPECT_FALSE(unnamed.IsInFromClause());
    EXPECT_EQ("AESubQuery: ", TextOf(unnamed.GetLogString()));
    // A null operand is refused even when the other arguments are in order.
    EXPECT_THROW(AESubQuery(Relation(), Support::talvo_wstring("d"), false, AE_QS_FROM), SEInvalidArgumentException);
}

TEST_F(AESubQueryTopTest, ASubqueryIsNamedByItsCorrelationName)
{
    AESubQuery subquery(MakeTable(Cols{SQL_INTEGER, SQL_CHAR}), Support::talvo_wstring("d"), true, AE_QS_FROM);
    // Filled beforehand, so the empty catalog and schema names show that the calls clear the
    // string. A derived table has just its correlation name.
    Support::talvo_wstring name(L"stale");
    subquery.GetCatalogName(name);
    EXPECT_EQ("", TextOf(name));
    name = Support::talvo_wstring(L"stale");
    subquery.GetSchemaName(name);
    EXPECT_EQ("", TextOf(name));
    subquery.GetTableName(name);
    EXPECT_EQ("d", TextOf(name));
    EXPECT_EQ("AESubQuery: d", TextOf(subquery.GetLogString()));
    EXPECT_TRUE(subquery.IsCorrelated());
    // The subquery shows its operand's own column object and passes the needed notice on to the
    // same position.
    EXPECT_EQ(subquery.GetOperand()->GetColumn(1), subquery.GetColumn(1));
    subquery.SetDataNeeded(1, true);
    EXPECT_EQ((std::vector<bool>{false, true}), AsTable(subquery.GetOperand()).m_needed);

    // A copy is copied and then destroyed, so the second copy must hold its name, its flags and
    // its operand itself and not borrow them from the first.
    AutoPtr<AESubQuery> copy(subquery.Clone());
    AutoPtr<AESubQuery> alone(copy->Clone());
    copy.Clear();
    EXPECT_TRUE(alone->IsCorrelated());
    EXPECT_TRUE(alone->IsInFromClause());
    EXPECT_EQ("AESubQuery: d", TextOf(alone->GetLogString()));
    EXPECT_EQ(2, alone->GetColumnCount());
}

TEST_F(AESubQueryTopTest, WhatASubqueryLetsBeCached)
{
    // The expected names stand in walk order, starting at the subquery's operand.
    struct Case
    {
        const char* name;
        bool isCorrelated;
        std::vector<std::string> cached;
    };
    // Uncorrelated, the mark runs from the join down through its relational children. Table e is
    // missing from that list because it sits behind the EXISTS condition, which is not relational.
    const Case cases[] = {
        {"uncorrelated", false,
         {"AEJoin: AE_INNER_JOIN", "AESelect", "AETable: a", "AECrossJoin", "AETable: b", "AETable: c"}},
        // The query runs for each outer row; only the tables keep their rows, those of the
        // condition's subquery too.
        {"correlated", true, {"AETable: a", "AETable: b", "AETable: c", "AETable: e"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // a JOIN (b CROSS JOIN c) ON EXISTS (e): marking the query stops at the condition.
        AutoPtr<AEBooleanExpr> exists(new AEExistsPredicate(Relation(new AESubQuery(SqtTable("e")))));
        // The always-true condition filters nothing. The select is there to put a relational node
        // that is not a table between the join and table a.
        Relation filtered(new AESelect(SqtTable("a"), AutoPtr<AEBooleanExpr>(new AEBooleanTrue())));
        // The join's children are the select, the cross join and then the condition, which is why
        // e comes last in the correlated list.
        Relation join(new AEJoin(AE_INNER_JOIN, std::move(filtered),
                                 Relation(new AECrossJoin(SqtTable("b"), SqtTable("c"))), std::move(exists)));
        AESubQuery subquery(std::move(join), Support::talvo_wstring("d"), c.isCorrelated, AE_QS_FROM);
        subquery.EvaluateUseCaching();
        // The walk starts below the subquery, whose own flag is checked separately: evaluating its
        // caching marks what lies under it, not the subquery itself.
        std::vector<std::string> cached = SqtCached(subquery.GetOperand());
        EXPECT_EQ(c.cached, cached);
        EXPECT_FALSE(subquery.CanUseCache());
    }
}

TEST_F(AESubQueryTopTest, TheLimitAndTheRowsSkipped)
{
    // One way to build a TOP. make is handed both values in every case, and the forms without an
    // offset ignore the first.
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AETop>(SqtValue, SqtValue)> make;
        bool hasSkip;
        bool isPercent;
    };
    const Case cases[] = {
        {"LIMIT n", [](SqtValue, SqtValue in_top) { return AutoPtr<AETop>(new AETop(MakeTable(2), in_top, false)); },
         false, false},
        {"TOP n PERCENT",
         [](SqtValue, SqtValue in_top) { return AutoPtr<AETop>(new AETop(MakeTable(2), in_top, true)); }, false, true},
        {"LIMIT n OFFSET m",
         [](SqtValue in_skip, SqtValue in_top) { return AutoPtr<AETop>(new AETop(MakeTable(2), in_skip, in_top)); },
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counted before the values and the node exist. The inner block ends before the second
        // count, so whatever is still alive by then is a leak.
        const int before = LiveNodes::Count();
        {
            SqtValue skip = SqtNumber(5);
            SqtValue top = SqtNumber(10);
            AutoPtr<AETop> node = c.make(skip, top);
            EXPECT_EQ(AE_NT_RX_TOP, node->GetNodeType());
            EXPECT_EQ("AETop", TextOf(node->GetLogString()));
            EXPECT_EQ(top.Get(), node->GetTopValueExpr());
            // The limit gets the node as its parent although it is not among the node's children,
            // so a walk up from the value still works where a walk down does not find it.
            EXPECT_EQ(node.Get(), top->GetParent());
            EXPECT_EQ(c.hasSkip ? skip.Get() : nullptr, node->GetSkipValueExpr());
            // In the forms without an offset the skip value was not handed to the node, so its
            // parent stays null.
            EXPECT_EQ(c.hasSkip ? node.Get() : nullptr, skip->GetParent());
            EXPECT_EQ(c.isPercent, node->IsPercent());
            // The values are no children.
            EXPECT_EQ(1u, node->GetChildCount());
            // Here AETop differs from AETopNSort, which does count its values as children. Code
            // that walks a tree has to ask a TOP for them separately.
            EXPECT_THROW(node->GetChild(1), SEInvalidArgumentException);
            ASSERT_EQ(2, node->GetColumnCount());
            EXPECT_EQ(node->GetOperand()->GetColumn(1), node->GetColumn(1));
            // A column past the end is an assertion here, where the sorts and set operations throw
            // SEInvalidArgumentException.
            EXPECT_TRUE(FailsAssertion([&] { node->GetColumn(2); }));
            node->SetDataNeeded(0, true);
            EXPECT_EQ((std::vector<bool>{true, false}), AsTable(node->GetOperand()).m_needed);

            AutoPtr<AETop> copy(node->Clone());
            EXPECT_TRUE(copy->IsEquivalent(node.Get()));
            EXPECT_EQ(c.isPercent, copy->IsPercent());
            // The copy has values of its own. A shared value could not do, because it has one
            // parent and both nodes would claim it.
            EXPECT_NE(top.Get(), copy->GetTopValueExpr());
            EXPECT_EQ(copy.Get(), copy->GetTopValueExpr()->GetParent());
            EXPECT_EQ(c.hasSkip, nullptr != copy->GetSkipValueExpr());
            if (c.hasSkip)
            {
                EXPECT_NE(skip.Get(), copy->GetSkipValueExpr());
                EXPECT_EQ(copy.Get(), copy->GetSkipValueExpr()->GetParent());
            }
            // The source node and the test's own shares are released first, so the answers below
            // can come only from what the copy holds.
            node.Clear();
            skip.Reset();
            top.Reset();
            // Reads the tag from the copied limit: 10 was given to the source, and the tag's copy
            // constructor brought it along.
            EXPECT_EQ(10, static_cast<SqtTaggedValueBase*>(copy->GetTopValueExpr())->m_tag);
            EXPECT_EQ(2, copy->GetColumnCount());

            // The operand moves to a local and the copy is left empty. Its column questions then
            // end in an assertion, not in the AEInvalidAetException that a sort gives.
            Relation taken = copy->TakeOperand();
            EXPECT_TRUE(FailsAssertion([&] { copy->GetColumnCount(); }));
            EXPECT_TRUE(FailsAssertion([&] { copy->GetColumn(0); }));
        }
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

TEST_F(AESubQueryTopTest, NoTopWithoutItsValues)
{
    const int before = LiveNodes::Count();
    // The bool selects the form without an offset, so the null value here is the limit. The next
    // two lines use the offset form, first with null rows to skip and then with a null limit.
    EXPECT_THROW(AETop(MakeTable(1), SqtValue(), false), SEInvalidArgumentException);
    EXPECT_THROW(AETop(MakeTable(1), SqtValue(), SqtNumber(1)), SEInvalidArgumentException);
    EXPECT_THROW(AETop(MakeTable(1), SqtNumber(1), SqtValue()), SEInvalidArgumentException);
    // The operand is missing but the limit is real, so the count below also covers a value handed
    // to a constructor that throws.
    EXPECT_THROW(AETop(Relation(), SqtNumber(1), true), SEInvalidArgumentException);
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AESubQueryTopTest, TopsCompareTheirValues)
{
    struct Case
    {
        const char* name;
        // Returns a node that the caller owns; the loop puts it into an AutoPtr at once.
        std::function<AETop*()> other;
        bool isEquivalent;
    };
    // Against LIMIT 10 OFFSET 5.
    const Case cases[] = {
        {"the same", [] { return new AETop(MakeTable(1), SqtNumber(5), SqtNumber(10)); }, true},
        {"another limit", [] { return new AETop(MakeTable(1), SqtNumber(5), SqtNumber(11)); }, false},
        {"another offset", [] { return new AETop(MakeTable(1), SqtNumber(6), SqtNumber(10)); }, false},
        {"no offset", [] { return new AETop(MakeTable(1), SqtNumber(10), false); }, false},
        {"a percentage", [] { return new AETop(MakeTable(1), SqtNumber(10), true); }, false},
    };
    // The rows to skip come first in this constructor: 5 are skipped and 10 are given.
    AETop limit(MakeTable(1), SqtNumber(5), SqtNumber(10));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AETop> other(c.other());
        EXPECT_EQ(c.isEquivalent, limit.IsEquivalent(other.Get()));
        // Compared from both sides, because a missing offset may be on either one: in the case
        // without an offset, the first comparison finds it in the argument and the second in the
        // node itself.
        EXPECT_EQ(c.isEquivalent, other->IsEquivalent(&limit));
    }
    // The percentage case above also lacks the offset, so it would fail on that alone. This pair
    // differs in nothing but the flag.
    AETop percent(MakeTable(1), SqtNumber(10), true);
    AETop plain(MakeTable(1), SqtNumber(10), false);
    EXPECT_FALSE(percent.IsEquivalent(&plain));
}

TEST_F(AESubQueryTopTest, EachClassReachesItsOwnSlot)
{
    AESubQuery subquery(MakeTable(1), Support::talvo_wstring("d"), false, AE_QS_FROM);
    AETop top(MakeTable(1), SqtNumber(1), false);
    // Each node is paired with the name of the visit method it should reach.
    const std::vector<std::pair<AENode*, const char*>> nodes{{&subquery, "VisitSubQuery"}, {&top, "VisitTop"}};
    for (const auto& node : nodes)
    {
        SqtSlots slots;
        node.first->AcceptVisitor(slots);
        EXPECT_EQ(node.second, slots.m_slot);
        // A visitor that overrides nothing ends in the default visit, which throws with its own
        // name as the first parameter.
        AENodeVisitor plain;
        EXPECT_EQ("DefaultVisit", ParamsOf([&] { node.first->AcceptVisitor(plain); }).at(0));
    }
    EXPECT_EQ(&top, top.GetAsTop());
    EXPECT_EQ(&top, top.GetAsUnaryRelationalExpr());
    // Both nodes have a single operand, yet neither passes for the other: the casts go by class.
    EXPECT_THROW(subquery.GetAsTop(), SEInvalidOperationException);
    EXPECT_THROW(top.GetAsSubQuery(), SEInvalidOperationException);
}

TEST_F(AESubQueryTopTest, NestedLimitedSubqueriesAtTheParsersDepth)
{
    // Taken outside the small stack, so the count at the end also covers what the lambda destroys
    // there.
    const int before = LiveNodes::Count();
    // Copying, comparing, destroying, validating and marking all have to get through the whole
    // nesting within the small stack.
    TalvoTest::OnSmallStack([] {
        // (SELECT ... LIMIT n) AS d, nested: a subquery over a TOP over a subquery, and so on.
        Relation nested = SqtTable("t");
        // Even steps add a TOP and odd steps a subquery. Among the odd steps, those divisible by 3
        // are correlated, such as 3, 9 and 15, so both kinds of subquery occur in the chain.
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // One branch is evaluated per step, so the tree built so far is moved once into its
            // new parent, which then takes its place in nested.
            nested = (0 == i % 2) ? Relation(new AETop(std::move(nested), SqtNumber(1), SqtNumber(2)))
                                  : Relation(new AESubQuery(std::move(nested), Support::talvo_wstring("d"),
                                                            0 == i % 3, AE_QS_FROM));
        }
        AutoPtr<AERelationalExpr> copy(nested->Clone());
        EXPECT_TRUE(copy->IsEquivalent(nested.Get()));
        // The source goes before the copy is used further, so the copy has to stand alone at full
        // depth.
        nested.Clear();
        copy->Validate();
        copy->EvaluateUseCaching();
        // As in the smaller caching test, the node that evaluates stays unmarked while the
        // relation below it is marked.
        EXPECT_FALSE(copy->CanUseCache());
        AERelationalExpr* top = copy->GetChild(0)->GetAsRelationalExpr();
        EXPECT_TRUE(top->CanUseCache());
        // The outer flag is already false here, yet the call still has to clear the child.
        // Stopping early because the node's own flag does not change would break this.
        copy->SetCanUseCache(false);
        EXPECT_FALSE(top->CanUseCache());
    });
    EXPECT_EQ(before, LiveNodes::Count());
}
}
