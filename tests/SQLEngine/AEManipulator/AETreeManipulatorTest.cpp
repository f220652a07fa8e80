// The tree manipulator's relational rewrites on trees built from text: a Select over a cross
// join becomes the inner join the builder makes of JOIN ... ON, and an inner join whose
// condition is TRUE the cross join of CROSS JOIN, each in the slot of the node it replaces (under
// a projection, the query statement, a WITH scope, a join); the refusals, which leave the tree as
// it was; and proxy columns following a new relation.

#include "ManipulatorTestSupport.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AETreeManipulatorTestScope
{
using namespace ManipulatorTest;

namespace
{
    // Gives the first Select in walking order, or null when the tree has none. Shapes that also
    // run on the JOIN ... ON tree depend on that null.
    AESelect* SelectOf(AENode* in_root)
    {
        const std::vector<AENode*> selects = NodesOf(in_root, AE_NT_RX_SELECT);
        return selects.empty() ? nullptr : static_cast<AESelect*>(selects.front());
    }

    /// The join's condition becomes TRUE.
    void MakeConditionTrue(AEJoin& in_join)
    {
        // The old condition is owned by this local and goes away with it, so no pointer into the
        // former condition may be used after the call.
        AutoPtr<AEBooleanExpr> old = in_join.TakeJoinCond();
        in_join.SetJoinCond(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    }

    class AETreeManipulatorTest : public RelationalNodeTest
    {
    };
}

TEST_F(AETreeManipulatorTest, ASelectOverACrossJoinBecomesAnInnerJoinInItsSlot)
{
    const struct
    {
        const char* name;
        const char* crossJoined;
        const char* joined; // the same query written with JOIN ... ON
        // Because a shape runs on both trees, it has to cope with the one that has no Select over
        // a cross join. An empty function means the built trees already have the wanted form.
        // Lifting the projection's operand brings the Select in one tree and the join in the other
        // directly under the statement or the WITH scope.
        std::function<void(AEStatement&)> shape; // applied to both trees before they are compared
    } cases[] = {
        {"under a projection", "SELECT t.a FROM t, u WHERE t.a = u.a", "SELECT t.a FROM t INNER JOIN u ON t.a = u.a",
         nullptr},
        {"under the query statement", "SELECT t.a FROM t, u WHERE t.a = u.a", "SELECT t.a FROM t INNER JOIN u ON t.a = u.a",
         [](AEStatement& in_root) { LiftProjectOperand(in_root); }},
        {"under a WITH scope", "WITH w AS (SELECT a FROM t) SELECT w.a FROM w, u WHERE w.a = u.a",
         "WITH w AS (SELECT a FROM t) SELECT w.a FROM w INNER JOIN u ON w.a = u.a",
         [](AEStatement& in_root) { LiftProjectOperand(*NodesOf(&in_root, AE_NT_RX_COMMON_TABLE_EXPR_SCOPE).at(0)); }},
        {"as the right operand of a cross join", "SELECT t.a FROM t CROSS JOIN (u AS u1 CROSS JOIN u AS u2) WHERE u1.a = u2.x",
         "SELECT t.a FROM t CROSS JOIN (u AS u1 INNER JOIN u AS u2 ON u1.a = u2.x)",
         [](AEStatement& in_root) {
             // The tree written with INNER JOIN has no Select, so this is null there and that tree
             // stays as built.
             if (AESelect* select = SelectOf(&in_root))
             {
                 // The builder puts the Select above the outer cross join. Sinking it leaves it
                 // over u1 CROSS JOIN u2, so the conversion has to fill the outer join's right
                 // slot and leave t alone.
                 SinkSelectIntoRightOperand(*select);
             }
         }},
        {"under a Select", "SELECT t.a FROM t, u WHERE t.a = u.a AND t.b = 1", "SELECT t.a FROM t INNER JOIN u ON t.a = u.a WHERE t.b = 1",
         [](AEStatement& in_root) {
             // WHERE t.a = u.a AND t.b = 1 is split into a Select of its own over the one of t.a = u.a.
             AESelect* select = SelectOf(&in_root);
             // In the tree written with JOIN the Select for t.b = 1 already sits over the join,
             // which is the form wanted, so nothing is split there.
             if ((nullptr == select) || (AE_NT_RX_CROSSJOIN != select->GetOperand()->GetNodeType()))
             {
                 return;
             }
             // The AND is taken out whole and then emptied. It ends with this lambda, while its
             // two operands live on in Selects of their own.
             AutoPtr<AEBooleanExpr> both = select->TakeSelectCond();
             AEBooleanExpr* left = static_cast<AEAnd*>(both.Get())->GetLeftOperand();
             AutoPtr<AEBooleanExpr> ta = static_cast<AEAnd*>(both.Get())->TakeLeftOperand();
             AutoPtr<AEBooleanExpr> tb = static_cast<AEAnd*>(both.Get())->TakeRightOperand();
             // Confirms that the operand taken is the node seen before, t.a = u.a. A failing
             // ASSERT leaves this lambda only, not the test around it.
             ASSERT_EQ(left, ta.Get());
             // The existing Select keeps the join condition and stays directly over the cross
             // join, so it is the one that can be converted.
             select->SetSelectCond(std::move(ta));
             AEProject* project = select->GetParent()->GetAsRelationalExpr()->GetAsProject();
             // The Select is detached from the projection before it is wrapped; the new Select
             // then owns it and carries t.b = 1. The result is projection, Select t.b = 1, Select
             // t.a = u.a, cross join.
             AutoPtr<AERelationalExpr> inner = project->TakeOperand();
             project->SetOperand(AutoPtr<AERelationalExpr>(new AESelect(std::move(inner), std::move(tb))));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built crossJoined(c.crossJoined);
        Built joined(c.joined);
        ASSERT_NE(nullptr, crossJoined.Root()) << crossJoined.m_refusal;
        ASSERT_NE(nullptr, joined.Root()) << joined.m_refusal;
        if (c.shape)
        {
            c.shape(*crossJoined.Root());
            c.shape(*joined.Root());
        }
        const std::string before = crossJoined.Print();
        // After the conversion only the size of this list is used, since one of the nodes in it
        // has left the tree.
        std::vector<AENode*> selects = NodesOf(crossJoined.Root(), AE_NT_RX_SELECT);
        AESelect* overCrossJoin = nullptr;
        for (AENode* select : selects)
        {
            // In the split case there are two Selects, and the upper one has a Select as its
            // operand. Choosing by operand kind finds the lower one whatever the walking order.
            if (AE_NT_RX_CROSSJOIN == static_cast<AESelect*>(select)->GetOperand()->GetNodeType())
            {
                overCrossJoin = static_cast<AESelect*>(select);
            }
        }
        ASSERT_NE(nullptr, overCrossJoin) << before;
        // The Select and its cross join are both replaced by one inner join that takes over the
        // condition, so overCrossJoin must not be read from here on.
        AETreeManipulator::ConvertCrossJoinToJoin(*overCrossJoin);
        EXPECT_EQ(joined.Print(), crossJoined.Print()) << "before:\n" << before;
        // Exactly one Select goes: in the split case two become one, in the others one becomes
        // none.
        EXPECT_EQ(selects.size() - 1, NodesOf(crossJoined.Root(), AE_NT_RX_SELECT).size());
    }
}

TEST_F(AETreeManipulatorTest, AnInnerJoinWithATrueConditionBecomesACrossJoinInItsSlot)
{
    const struct
    {
        const char* name;
        const char* joined;
        const char* crossJoined;
        // Indices refer to the tree before any conversion. In t JOIN u ... JOIN u AS v the outer
        // join is 0 and the inner one, its left operand, is 1, so {1} converts the inner join and
        // leaves the outer one.
        std::vector<size_t> order; // the joins converted, by walking order
    } cases[] = {
        {"under a projection", "SELECT t.a FROM t INNER JOIN u ON t.a = u.a", "SELECT t.a FROM t CROSS JOIN u", {0}},
        {"under a Select", "SELECT t.a FROM t JOIN u ON t.a = u.a WHERE t.b = 1", "SELECT t.a FROM t CROSS JOIN u WHERE t.b = 1", {0}},
        {"as the left operand of a join", "SELECT t.a FROM t JOIN u ON t.a = u.a JOIN u AS v ON v.x = t.b",
         "SELECT t.a FROM t CROSS JOIN u JOIN u AS v ON v.x = t.b", {1}},
        // Both operands of one cross join, left first as the optimizer meets them, and right first.
        {"both operands, left first",
         "SELECT t1.a FROM (t AS t1 JOIN u AS u1 ON t1.a = u1.a) CROSS JOIN (t AS t2 JOIN u AS u2 ON t2.a = u2.a)",
         "SELECT t1.a FROM (t AS t1 CROSS JOIN u AS u1) CROSS JOIN (t AS t2 CROSS JOIN u AS u2)", {0, 1}},
        {"both operands, right first",
         "SELECT t1.a FROM (t AS t1 JOIN u AS u1 ON t1.a = u1.a) CROSS JOIN (t AS t2 JOIN u AS u2 ON t2.a = u2.a)",
         "SELECT t1.a FROM (t AS t1 CROSS JOIN u AS u1) CROSS JOIN (t AS t2 CROSS JOIN u AS u2)", {1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built joined(c.joined);
        Built crossJoined(c.crossJoined);
        ASSERT_NE(nullptr, joined.Root()) << joined.m_refusal;
        ASSERT_NE(nullptr, crossJoined.Root()) << crossJoined.m_refusal;
        // Collected once, before anything is converted. Converting one operand leaves the other in
        // place, so the second index still names a live join in either order.
        const std::vector<AENode*> joins = NodesOf(joined.Root(), AE_NT_RX_JOIN);
        for (size_t index : c.order)
        {
            ASSERT_LT(index, joins.size());
            // The conversion accepts only a condition that is TRUE, so the conditions are replaced
            // first. The expected text has no ON for these joins.
            MakeConditionTrue(static_cast<AEJoin&>(*joins[index]));
        }
        const std::string before = joined.Print();
        for (size_t index : c.order)
        {
            // The join is still in its parent's slot when the handle is made over it; the
            // conversion finds that slot through the parent. The entry in joins is not read again
            // afterwards.
            AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>(joins[index]->GetAsRelationalExpr()));
        }
        EXPECT_EQ(crossJoined.Print(), joined.Print()) << "before:\n" << before;
    }
}

TEST_F(AETreeManipulatorTest, RefusalsLeaveTheTreeAsItWas)
{
    const auto& refusal = Refusal;
    {
        // The Select: without a condition, over a table, without a parent.
        Built built("SELECT t.a FROM t, u WHERE t.a = u.a");
        const std::string before = built.Print();
        AESelect* select = SelectOf(built.Root());
        // Held here so that the Select is without a condition for just one call and can get the
        // same one back.
        AutoPtr<AEBooleanExpr> condition = select->TakeSelectCond();
        EXPECT_EQ("InvalidArgument", refusal([&] { AETreeManipulator::ConvertCrossJoinToJoin(*select); }));
        // Restored before the next check, so that the missing parent is the one thing left to
        // refuse.
        select->SetSelectCond(std::move(condition));
        AEProject* project = select->GetParent()->GetAsRelationalExpr()->GetAsProject();
        // Taking the operand clears the Select's way up to the projection, and orphan keeps it
        // alive in the meantime.
        AutoPtr<AERelationalExpr> orphan = project->TakeOperand();
        EXPECT_EQ("InvalidArgument", refusal([&] { AETreeManipulator::ConvertCrossJoinToJoin(*select); }));
        project->SetOperand(std::move(orphan));
        EXPECT_EQ(before, built.Print());

        Built overTable("SELECT a FROM t WHERE a = 1");
        const std::string table = overTable.Print();
        // This Select has a parent and a condition, so the refusal comes from asking its operand,
        // a table, for a cross join.
        EXPECT_EQ("InvalidOperation GetAsCrossJoin",
                  refusal([&] { AETreeManipulator::ConvertCrossJoinToJoin(*SelectOf(overTable.Root())); }));
        EXPECT_EQ(table, overTable.Print());
    }
    {
        // Parents whose slot is not replaced: a derived table, a statement other than a query.
        const struct
        {
            const char* sql;
            AENodeType holder;
            const char* refusal;
        } cases[] = {
            {"SELECT d.a FROM (SELECT t.a FROM t, u WHERE t.a = u.a) d", AE_NT_RX_SUBQUERY, "InvalidArgument"},
            {"INSERT INTO t (a) SELECT t.a FROM t, u WHERE t.a = u.a", AE_NT_STMT_INSERT,
             "InvalidOperation ReplaceRelExprOperand"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.sql);
            Built built(c.sql);
            ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
            // Without the lift the Select's parent would be the projection, a slot that the
            // conversion does serve. The snapshot below is taken after this step because the lift
            // itself changes the tree.
            LiftProjectOperand(*NodesOf(built.Root(), c.holder).at(0));
            const std::string before = built.Print();
            EXPECT_EQ(c.refusal, refusal([&] { AETreeManipulator::ConvertCrossJoinToJoin(*SelectOf(built.Root())); }));
            EXPECT_EQ(before, built.Print());
        }
    }
    {
        // The join: none, a condition other than TRUE, an outer join, a table, no parent. The
        // argument never destroys the node the tree owns.
        EXPECT_EQ("InvalidArgument", refusal([] { AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>()); }));
        for (const char* sql : {"SELECT t.a FROM t JOIN u ON t.a = u.a", "SELECT t.a FROM t LEFT JOIN u ON t.a = u.a",
                                "SELECT t.a FROM t FULL JOIN u ON t.a = u.a"})
        {
            SCOPED_TRACE(sql);
            Built built(sql);
            AEJoin* join = static_cast<AEJoin*>(NodesOf(built.Root(), AE_NT_RX_JOIN).at(0));
            // Each text fails for a single reason: the inner join keeps t.a = u.a, so its
            // condition is at fault, while the outer joins get a TRUE condition, which leaves the
            // join type. A cross join would lose the unmatched rows that an outer join keeps when
            // one side is empty.
            if (AE_INNER_JOIN != join->GetJoinType())
            {
                MakeConditionTrue(*join);
            }
            const std::string before = built.Print();
            EXPECT_EQ("InvalidOperation ConvertJoinToCrossJoin",
                      refusal([&] { AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>(join)); }));
            EXPECT_EQ(before, built.Print());
        }
        Built built("SELECT t.a FROM t JOIN u ON t.a = u.a");
        AEJoin* join = static_cast<AEJoin*>(NodesOf(built.Root(), AE_NT_RX_JOIN).at(0));
        // The left operand is the table t, so the argument is a relation in the tree but no join.
        AERelationalExpr* table = join->GetLeftOperand();
        EXPECT_EQ("InvalidOperation GetAsJoin",
                  refusal([&] { AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>(table)); }));
        // With an inner join and a TRUE condition, the absent parent is what remains to be
        // refused.
        MakeConditionTrue(*join);
        AEProject* project = join->GetParent()->GetAsRelationalExpr()->GetAsProject();
        AutoPtr<AERelationalExpr> orphan = project->TakeOperand();
        EXPECT_EQ("Assertion parent", refusal([&] { AETreeManipulator::ConvertJoinToCrossJoin(AutoPtr<AERelationalExpr>(join)); }));
        // Putting the operand back and reading its kind shows that the join outlived the refused
        // call.
        project->SetOperand(std::move(orphan));
        EXPECT_EQ(AE_NT_RX_JOIN, project->GetOperand()->GetNodeType());
    }
}

TEST_F(AETreeManipulatorTest, ProxyColumnsFollowANewRelation)
{
    Built built("SELECT a, SUM(b) FROM t GROUP BY a HAVING SUM(b) > 1");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    const std::vector<AENode*> proxies = NodesOf(built.Root(), AE_NT_VX_PROXY_COLUMN);
    // The first proxy is read below to get the scope, so an empty list has to stop the test here.
    ASSERT_FALSE(proxies.empty());
    AERelationalExpr* aggregate = NodesOf(built.Root(), AE_NT_RX_AGGREGATE).at(0)->GetAsRelationalExpr();
    // The Select that holds the HAVING condition. It serves as a relation other than the
    // aggregation for the proxies to point to.
    AERelationalExpr* select = SelectOf(built.Root());
    ASSERT_NE(nullptr, select);
    // The scope is taken from the first proxy, yet the loops expect a change in all of them, so
    // the proxies of this query have to share one scope.
    SharedPtr<AEQueryScope> scope = static_cast<AEProxyColumn*>(proxies[0])->GetQueryScopeResolved();
    const std::string before = built.Print();
    // The update changes which relation the proxies name; the proxies themselves stay where they
    // are, so the pointers collected earlier remain usable.
    AETreeManipulator::UpdateProxyColumns(*select, *scope);
    for (AENode* node : proxies)
    {
        AEProxyColumn* proxy = static_cast<AEProxyColumn*>(node);
        SCOPED_TRACE(TextOf(proxy->GetLogString()));
        EXPECT_EQ(select, proxy->GetRelationalExpr());
    }
    // Pointing the proxies back at the aggregation undoes the first update, which is what lets the
    // printed tree be compared with the snapshot.
    AETreeManipulator::UpdateProxyColumns(*aggregate, *scope);
    for (AENode* node : proxies)
    {
        EXPECT_EQ(aggregate, static_cast<AEProxyColumn*>(node)->GetRelationalExpr());
    }
    EXPECT_EQ(before, built.Print());
}
}
