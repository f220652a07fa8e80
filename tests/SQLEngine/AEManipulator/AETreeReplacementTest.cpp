// The tree manipulator's replacements on trees built from text: a condition, a value expression or
// a subquery changed in place gives the tree the builder makes of the text that says so; a NOT
// goes above a predicate; a Select gives way to its operand; and the refusals, which leave the
// tree as it was.

#include "ManipulatorTestSupport.h"

#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace AETreeReplacementTestScope
{
using namespace ManipulatorTest;

namespace
{
    /// A node of a built tree, found from its root.
    typedef std::function<AENode*(AENode*)> Pick;

    /// Node in_index of that kind in walking order.
    Pick Nth(AENodeType in_type, size_t in_index = 0)
    {
        // The lookup is deferred because the case tables are filled before any tree exists. The
        // kind and index are captured by value, so the function outlives this call.
        return [in_type, in_index](AENode* in_root) { return NodeOf(in_root, in_type, in_index); };
    }

    /// Child in_child of node in_index of that kind.
    Pick ChildOf(AENodeType in_type, size_t in_child, size_t in_index = 0)
    {
        // Null when there is no such node. in_child is passed on as given, so it has to be a
        // position the node really has.
        return [in_type, in_child, in_index](AENode* in_root) {
            AENode* node = NodeOf(in_root, in_type, in_index);
            return node ? node->GetChild(in_child) : nullptr;
        };
    }

    // Rows may be limited by a TOP or by a top-N sort, and this gives the common AERowLimit view
    // of whichever the tree holds, TOP first. Null means the query has no limit.
    AERowLimit* LimitOf(AENode* in_root)
    {
        if (AENode* top = NodeOf(in_root, AE_NT_RX_TOP))
        {
            return top->GetAsRelationalExpr()->GetAsTop();
        }
        AENode* sort = NodeOf(in_root, AE_NT_RX_TOPNSORT);
        // The cast names the concrete node type first, and the return then converts it to
        // AERowLimit.
        return sort ? static_cast<AETopNSort*>(sort) : nullptr;
    }

    // Nth cannot reach this value, because the walk does not visit a limit's values: in SELECT TOP
    // 5 a, 7 the first literal it meets is 7, not 5.
    Pick TopValue()
    {
        return [](AENode* in_root) -> AENode* { return LimitOf(in_root) ? LimitOf(in_root)->GetTopValueExpr() : nullptr; };
    }

    // Null both for a tree without a limit and for a limit that skips no rows.
    Pick SkipValue()
    {
        return [](AENode* in_root) -> AENode* { return LimitOf(in_root) ? LimitOf(in_root)->GetSkipValueExpr() : nullptr; };
    }

    /// The printed tree, with the row limit's values, which are no children.
    std::string PrintWithLimit(Built& in_built)
    {
        std::string out = in_built.Print();
        if (AERowLimit* limit = LimitOf(in_built.Root()))
        {
            // The TOP value is taken to be present whenever there is a limit, while the SKIP value
            // is optional. Comparing these lines too is what reveals a change to the wrong one of
            // the two.
            out += "top " + TextOf(limit->GetTopValueExpr()->GetLogString());
            out += limit->GetSkipValueExpr() ? " skip " + TextOf(limit->GetSkipValueExpr()->GetLogString()) : "";
            out += "\n";
        }
        return out;
    }

    template <typename T>
    T* Found(Built& in_built, const Pick& in_pick)
    {
        // Null when the text was refused or nothing was picked, so one assertion covers both. The
        // cast is unchecked: T has to fit the kind that the pick looks for.
        AENode* node = in_built.Root() ? in_pick(in_built.Root()) : nullptr;
        return node ? static_cast<T*>(node) : nullptr;
    }

    class AETreeReplacementTest : public RelationalNodeTest
    {
    };
}

TEST_F(AETreeReplacementTest, AConditionGivesWayToAnotherInItsSlot)
{
    // The condition picked gives way to a copy of the donor, taken from the same tree.
    const struct
    {
        const char* name;
        const char* sql;
        // Both picks are made in the unchanged tree. Under NOT (a = 1) AND b = 2, comparison 0 is
        // a = 1 with the NOT as its parent, and comparison 1 is b = 2.
        Pick target;
        Pick donor;
        const char* expected;
    } cases[] = {
        {"right conjunct", "SELECT a FROM t WHERE a = 1 AND b = 2", Nth(AE_NT_BX_COMPARISON, 1), Nth(AE_NT_BX_COMPARISON, 0),
         "SELECT a FROM t WHERE a = 1 AND a = 1"},
        {"left conjunct", "SELECT a FROM t WHERE a = 1 AND b = 2", Nth(AE_NT_BX_COMPARISON, 0), Nth(AE_NT_BX_COMPARISON, 1),
         "SELECT a FROM t WHERE b = 2 AND b = 2"},
        {"right disjunct", "SELECT a FROM t WHERE a = 1 OR b = 2", Nth(AE_NT_BX_COMPARISON, 1), Nth(AE_NT_BX_COMPARISON, 0),
         "SELECT a FROM t WHERE a = 1 OR a = 1"},
        {"under NOT", "SELECT a FROM t WHERE NOT (a = 1) AND b = 2", Nth(AE_NT_BX_COMPARISON, 0),
         Nth(AE_NT_BX_COMPARISON, 1), "SELECT a FROM t WHERE NOT (b = 2) AND b = 2"},
        {"a Select's whole condition", "SELECT a FROM t WHERE a = 1 AND b = 2", Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "SELECT a FROM t WHERE b = 2"},
        {"a join's ON", "SELECT t.a FROM t JOIN u ON t.a = u.a AND t.b = u.x", Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "SELECT t.a FROM t JOIN u ON t.b = u.x"},
        {"DELETE's WHERE", "DELETE FROM t WHERE a = 1 AND b = 2", Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "DELETE FROM t WHERE b = 2"},
        {"UPDATE's WHERE", "UPDATE t SET b = 1 WHERE a = 1 AND b = 2", Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "UPDATE t SET b = 1 WHERE b = 2"},
        {"UPSERT's WHERE", "UPSERT t SET b = 1 WHERE a = 1 AND b = 2", Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "UPSERT t SET b = 1 WHERE b = 2"},
        {"MERGE's condition", "MERGE INTO t USING u ON t.a = u.a AND t.b = u.x WHEN MATCHED THEN UPDATE SET b = u.x",
         Nth(AE_NT_BX_AND), Nth(AE_NT_BX_COMPARISON, 1),
         "MERGE INTO t USING u ON t.b = u.x WHEN MATCHED THEN UPDATE SET b = u.x"},
        {"a CASE WHEN condition", "SELECT CASE WHEN a = 1 AND b = 2 THEN 1 ELSE 0 END FROM t", Nth(AE_NT_BX_AND),
         Nth(AE_NT_BX_COMPARISON, 1), "SELECT CASE WHEN b = 2 THEN 1 ELSE 0 END FROM t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        Built expected(c.expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        AEBooleanExpr* target = Found<AEBooleanExpr>(built, c.target);
        AEBooleanExpr* donor = Found<AEBooleanExpr>(built, c.donor);
        ASSERT_NE(nullptr, target);
        ASSERT_NE(nullptr, donor);
        // Read before the replacement, when target is still in the tree; afterwards target is not
        // touched.
        AENode* parent = target->GetParent();
        // The copy has to exist before the replacement starts. Where the target is a whole AND,
        // the donor b = 2 is a part of it and leaves the tree together with it.
        AutoPtr<AEBooleanExpr> copy(donor->Clone());
        // Ownership moves into the tree with the call, so a plain pointer is kept to recognise the
        // node later.
        AEBooleanExpr* replacement = copy.Get();
        AETreeManipulator::FindAndReplaceFilter(target, std::move(copy));
        EXPECT_EQ(expected.Print(), built.Print());
        // The slot holds the node that was handed in, not a further copy, and its parent link was
        // set to the old parent. The printed tree alone would not show a wrong link.
        EXPECT_EQ(parent, replacement->GetParent());
    }
}

TEST_F(AETreeReplacementTest, AConditionInsideABooleanValueGivesWay)
{
    Built built("SELECT a FROM t WHERE a = 1 AND b = 2");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    AEBooleanExpr* first = Found<AEBooleanExpr>(built, Nth(AE_NT_BX_COMPARISON, 0));
    AEBooleanExpr* second = Found<AEBooleanExpr>(built, Nth(AE_NT_BX_COMPARISON, 1));
    // The boolean value is built by hand around a copy and belongs to no tree, so the parent of
    // its condition is a value expression and not a condition or a relation.
    SharedPtr<AEBooleanValueExpr> value(new AEBooleanValueExpr(AutoPtr<AEBooleanExpr>(first->Clone())));
    AutoPtr<AEBooleanExpr> copy(second->Clone());
    AEBooleanExpr* replacement = copy.Get();
    AETreeManipulator::FindAndReplaceFilter(value->GetBooleanExpr(), std::move(copy));
    // The holder's slot and the child's parent link are checked separately, as a replacement has
    // to update both.
    EXPECT_EQ(replacement, value->GetBooleanExpr());
    EXPECT_EQ(value.Get(), replacement->GetParent());
    // Equivalence and not identity, because the replacement is a copy of b = 2.
    EXPECT_TRUE(replacement->IsEquivalent(second));
    // No NOT goes between a boolean value and its predicate.
    EXPECT_EQ("InvalidArgument", Refusal([&] { AETreeManipulator::AddNotAbove(value->GetBooleanExpr()); }));
    EXPECT_EQ(replacement, value->GetBooleanExpr());
}

TEST_F(AETreeReplacementTest, ANotGoesAboveAPredicateInItsSlot)
{
    const struct
    {
        const char* name;
        const char* sql;
        Pick target;
        const char* expected;
    } cases[] = {
        {"right conjunct", "SELECT a FROM t WHERE a = 1 AND b = 2", Nth(AE_NT_BX_COMPARISON, 1),
         "SELECT a FROM t WHERE a = 1 AND NOT (b = 2)"},
        {"left disjunct", "SELECT a FROM t WHERE a = 1 OR b = 2", Nth(AE_NT_BX_COMPARISON, 0),
         "SELECT a FROM t WHERE NOT (a = 1) OR b = 2"},
        {"a Select's condition", "SELECT a FROM t WHERE a = 1", Nth(AE_NT_BX_COMPARISON), "SELECT a FROM t WHERE NOT (a = 1)"},
        {"a join's ON", "SELECT t.a FROM t JOIN u ON t.a = u.a", Nth(AE_NT_BX_COMPARISON),
         "SELECT t.a FROM t JOIN u ON NOT (t.a = u.a)"},
        {"DELETE's WHERE", "DELETE FROM t WHERE a = 1", Nth(AE_NT_BX_COMPARISON), "DELETE FROM t WHERE NOT (a = 1)"},
        {"a CASE WHEN condition", "SELECT CASE WHEN a = 1 THEN 1 ELSE 0 END FROM t", Nth(AE_NT_BX_COMPARISON),
         "SELECT CASE WHEN NOT (a = 1) THEN 1 ELSE 0 END FROM t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        Built expected(c.expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        AEBooleanExpr* target = Found<AEBooleanExpr>(built, c.target);
        ASSERT_NE(nullptr, target);
        // The former parent ends up two levels above the target, so it is recorded before the NOT
        // comes between them.
        AENode* parent = target->GetParent();
        // The predicate is not copied: the same node moves below the new NOT, so target stays
        // usable after the call.
        AETreeManipulator::AddNotAbove(target);
        EXPECT_EQ(expected.Print(), built.Print());
        // Fatal when missing, since the following lines go through this parent.
        ASSERT_NE(nullptr, target->GetParent());
        EXPECT_EQ(AE_NT_BX_NOT, target->GetParent()->GetNodeType());
        EXPECT_EQ(parent, target->GetParent()->GetParent());
    }
}

TEST_F(AETreeReplacementTest, FilterRefusalsLeaveTheTreeAsItWas)
{
    Built built("SELECT a FROM t WHERE a = 1 AND b = 2");
    ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
    const std::string before = built.Print();
    AEBooleanExpr* target = Found<AEBooleanExpr>(built, Nth(AE_NT_BX_COMPARISON, 1));
    // The target is a proper conjunct here, so the empty replacement is the sole reason to refuse.
    EXPECT_EQ("InvalidArgument",
              Refusal([&] { AETreeManipulator::FindAndReplaceFilter(target, AutoPtr<AEBooleanExpr>()); }));
    // The other way round: a usable replacement and nothing to replace.
    EXPECT_EQ("Assertion in_toReplace", Refusal([&] {
                  AETreeManipulator::FindAndReplaceFilter(nullptr, AutoPtr<AEBooleanExpr>(target->Clone()));
              }));
    EXPECT_EQ("Assertion in_toNegate", Refusal([&] { AETreeManipulator::AddNotAbove(nullptr); }));
    // A copy starts without a parent, so there is no slot in which a NOT could take its place.
    AutoPtr<AEBooleanExpr> orphan(target->Clone());
    EXPECT_EQ("Assertion parent", Refusal([&] { AETreeManipulator::AddNotAbove(orphan.Get()); }));
    EXPECT_EQ(before, built.Print());
}

TEST_F(AETreeReplacementTest, ASelectGivesWayToItsOperand)
{
    const struct
    {
        const char* name;
        const char* sql;
        // Empty where the builder already puts the Select under the wanted parent. For the cross
        // joins the Select is built above the join and has to be moved into one of its operands
        // first.
        std::function<void(AEStatement&)> shape;
        const char* expected;
    } cases[] = {
        {"under a projection", "SELECT a FROM t WHERE a = 1", nullptr, "SELECT a FROM t"},
        {"under an aggregation", "SELECT a FROM t WHERE b = 1 GROUP BY a", nullptr, "SELECT a FROM t GROUP BY a"},
        {"the right operand of a cross join", "SELECT t.a FROM t, u WHERE u.a = 1",
         [](AEStatement& in_root) {
             // The flag chooses the operand: false puts the Select over u, the right one, and true
             // puts it over t, the left one.
             SinkSelectIntoOperand(*static_cast<AESelect*>(NodeOf(&in_root, AE_NT_RX_SELECT)), false);
         },
         "SELECT t.a FROM t, u"},
        {"the left operand of a cross join", "SELECT t.a FROM t, u WHERE t.a = 1",
         [](AEStatement& in_root) {
             SinkSelectIntoOperand(*static_cast<AESelect*>(NodeOf(&in_root, AE_NT_RX_SELECT)), true);
         },
         "SELECT t.a FROM t, u"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRewrite(c.sql, c.expected, [&c](Built& io_built) {
            if (c.shape)
            {
                c.shape(*io_built.Root());
            }
            // Looked up after the shape has run, so that it is the Select in its final position.
            AESelect* select = static_cast<AESelect*>(NodeOf(io_built.Root(), AE_NT_RX_SELECT));
            // A failing ASSERT ends only this lambda; its use is to keep a null from reaching the
            // call.
            ASSERT_NE(nullptr, select);
            // The condition goes away with the Select and is not kept elsewhere in the tree:
            // SELECT a FROM t WHERE a = 1 becomes SELECT a FROM t. The rewrite therefore changes
            // the result unless the condition no longer matters.
            AETreeManipulator::RemoveSelectNode(select);
        });
    }
}

TEST_F(AETreeReplacementTest, ASelectUnderAnotherParentStays)
{
    const struct
    {
        const char* sql;
        // The node that directly holds the Select once the projection between them is lifted away.
        AENodeType holder;
    } cases[] = {
        {"SELECT a FROM t WHERE a = 1", AE_NT_STMT_QUERY},
        {"SELECT d.a FROM (SELECT a FROM t WHERE a = 1) d", AE_NT_RX_SUBQUERY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        Built built(c.sql);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        // As built, the Select lies under a projection, where its removal would succeed. The lift
        // creates the parent that is refused, so it has to come before the snapshot.
        LiftProjectOperand(*NodeOf(built.Root(), c.holder));
        const std::string before = built.Print();
        AESelect* select = static_cast<AESelect*>(NodeOf(built.Root(), AE_NT_RX_SELECT));
        EXPECT_EQ("InvalidArgument", Refusal([&] { AETreeManipulator::RemoveSelectNode(select); }));
        EXPECT_EQ(before, built.Print());
    }
    EXPECT_EQ("Assertion in_select", Refusal([] { AETreeManipulator::RemoveSelectNode(nullptr); }));
}

TEST_F(AETreeReplacementTest, AValueGivesWayToAnotherInItsOwnSlot)
{
    // The value picked gives way to a copy of the donor, taken from the same tree.
    const struct
    {
        const char* name;
        const char* sql;
        // Positions follow the children of each kind: a searched CASE has its WHEN list at 0 and
        // ELSE at 1; a simple CASE has its operand at 0, the WHEN list at 1 and ELSE at 2; a WHEN
        // clause has its test at 0 and its result at 1; LIKE has the pattern at 1 and the escape
        // at 2.
        Pick target;
        // Columns are counted across the whole query, conditions included. In CASE WHEN x = 1 THEN
        // y ELSE x END, k they are x, y, x and k, so column 3 is k.
        Pick donor;
        const char* expected;
    } cases[] = {
        // Of two equivalent entries, the one asked for.
        {"the second of two equal list entries", "SELECT a, a, b FROM t", Nth(AE_NT_VX_COLUMN, 1), Nth(AE_NT_VX_COLUMN, 2),
         "SELECT a, b, b FROM t"},
        {"the first of two equal list entries", "SELECT a, a, b FROM t", Nth(AE_NT_VX_COLUMN, 0), Nth(AE_NT_VX_COLUMN, 2),
         "SELECT b, a, b FROM t"},
        {"the right operand of a subtraction", "SELECT x - y, k FROM u", Nth(AE_NT_VX_COLUMN, 1), Nth(AE_NT_VX_COLUMN, 2),
         "SELECT x - k, k FROM u"},
        {"the left operand of a subtraction", "SELECT x - y, k FROM u", Nth(AE_NT_VX_COLUMN, 0), Nth(AE_NT_VX_COLUMN, 2),
         "SELECT k - y, k FROM u"},
        {"a negation's operand", "SELECT -x, k FROM u", ChildOf(AE_NT_VX_NEGATE, 0), Nth(AE_NT_VX_COLUMN, 1),
         "SELECT -k, k FROM u"},
        {"a rename's operand", "SELECT x + y AS z, k - y FROM u", ChildOf(AE_NT_VX_RENAME, 0), Nth(AE_NT_VX_SUBTRACT),
         "SELECT k - y AS z, k - y FROM u"},
        {"an aggregate's argument", "SELECT SUM(x), MIN(k) FROM u", ChildOf(AE_NT_VX_AGGR_FN, 0), ChildOf(AE_NT_VX_AGGR_FN, 0, 1),
         "SELECT SUM(k), MIN(k) FROM u"},
        {"a searched CASE's ELSE", "SELECT CASE WHEN x = 1 THEN y ELSE x END, k FROM u", ChildOf(AE_NT_VX_SEARCHED_CASE, 1),
         Nth(AE_NT_VX_COLUMN, 3), "SELECT CASE WHEN x = 1 THEN y ELSE k END, k FROM u"},
        // The second: a CASE takes its name from the first result when it is built.
        {"a searched WHEN's result", "SELECT CASE WHEN x = 1 THEN y WHEN x = 2 THEN x ELSE x END, k FROM u",
         ChildOf(AE_NT_VX_SEARCHED_WHEN_CLAUSE, 1, 1), Nth(AE_NT_VX_COLUMN, 5),
         "SELECT CASE WHEN x = 1 THEN y WHEN x = 2 THEN k ELSE x END, k FROM u"},
        {"a simple CASE's operand", "SELECT CASE x WHEN y THEN 1 ELSE 2 END, k FROM u", ChildOf(AE_NT_VX_SIMPLE_CASE, 0),
         Nth(AE_NT_VX_COLUMN, 2), "SELECT CASE k WHEN y THEN 1 ELSE 2 END, k FROM u"},
        {"a simple CASE's ELSE", "SELECT CASE x WHEN y THEN 1 ELSE 2 END, 3 FROM u", ChildOf(AE_NT_VX_SIMPLE_CASE, 2),
         Nth(AE_NT_VX_LITERAL, 2), "SELECT CASE x WHEN y THEN 1 ELSE 3 END, 3 FROM u"},
        {"a simple WHEN's value", "SELECT CASE x WHEN y THEN 1 ELSE 2 END, k FROM u", ChildOf(AE_NT_VX_SIMPLE_WHEN_CLAUSE, 0),
         Nth(AE_NT_VX_COLUMN, 2), "SELECT CASE x WHEN k THEN 1 ELSE 2 END, k FROM u"},
        {"a simple WHEN's result", "SELECT CASE x WHEN y THEN 1 ELSE 2 END, 3 FROM u",
         ChildOf(AE_NT_VX_SIMPLE_WHEN_CLAUSE, 1), Nth(AE_NT_VX_LITERAL, 2),
         "SELECT CASE x WHEN y THEN 3 ELSE 2 END, 3 FROM u"},
        {"LIKE's escape character", "SELECT c FROM t WHERE c LIKE 'a%' ESCAPE '!' AND c LIKE 'b'", ChildOf(AE_NT_BX_LIKE, 2),
         Nth(AE_NT_VX_LITERAL, 2), "SELECT c FROM t WHERE c LIKE 'a%' ESCAPE 'b' AND c LIKE 'b'"},
        {"LIKE's pattern", "SELECT c FROM t WHERE c LIKE 'a%' AND c LIKE 'b'", ChildOf(AE_NT_BX_LIKE, 1),
         Nth(AE_NT_VX_LITERAL, 1), "SELECT c FROM t WHERE c LIKE 'b' AND c LIKE 'b'"},
        {"a TOP value", "SELECT TOP 5 a, 7 FROM t", TopValue(), Nth(AE_NT_VX_LITERAL), "SELECT TOP 7 a, 7 FROM t"},
        // The SKIP value goes, the TOP value stays.
        {"a SKIP value", "SELECT a, 9 FROM t LIMIT 2, 5", SkipValue(), Nth(AE_NT_VX_LITERAL), "SELECT a, 9 FROM t LIMIT 9, 5"},
        {"a SET clause's value", "UPDATE u SET x = y WHERE k = 1", ChildOf(AE_NT_SET_CLAUSE, 1), Nth(AE_NT_VX_COLUMN, 2),
         "UPDATE u SET x = k WHERE k = 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        Built expected(c.expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        AEValueExpr* target = Found<AEValueExpr>(built, c.target);
        AEValueExpr* donor = Found<AEValueExpr>(built, c.donor);
        ASSERT_NE(nullptr, target) << built.Print();
        ASSERT_NE(nullptr, donor) << built.Print();
        // For a list entry this is the list; for a limit's value it is the node that carries the
        // limit, although the value is not among its children.
        AENode* parent = target->GetParent();
        // Values are handed over in shared pointers, unlike the conditions above, so the test can
        // go on using the replacement after the call.
        SharedPtr<AEValueExpr> replacement(donor->Clone());
        // The result keeps the replaced value alive, which is why target may still be compared
        // below.
        SharedPtr<AEValueExpr> old = AETreeManipulator::ReplaceValueExpr(target, replacement);
        // Print alone would be equal for the TOP and SKIP rows even if the limit had not changed.
        EXPECT_EQ(PrintWithLimit(expected), PrintWithLimit(built));
        // Identity matters where two entries are equivalent: with SELECT a, a, b the slot has to
        // be found by node, as a search by equality could stop at the wrong a.
        EXPECT_EQ(target, old.Get());
        // The value handed back no longer points into the tree.
        EXPECT_EQ(nullptr, old->GetParent());
        EXPECT_EQ(parent, replacement->GetParent());
    }
}

TEST_F(AETreeReplacementTest, ValueRefusals)
{
    // A limit of a top-N sort is no slot the manipulator serves.
    Built sorted("SELECT a, 9 FROM t ORDER BY a LIMIT 2, 5");
    ASSERT_NE(nullptr, sorted.Root()) << sorted.m_refusal;
    const std::string before = PrintWithLimit(sorted);
    // ORDER BY with a LIMIT gives a top-N sort, so LimitOf takes its second branch here. The value
    // found is the 2 of LIMIT 2, 5.
    AEValueExpr* skip = Found<AEValueExpr>(sorted, SkipValue());
    ASSERT_NE(nullptr, skip);
    // The first literal the walk meets is the 9 of the select list, since the 2 and the 5 are not
    // visited.
    SharedPtr<AEValueExpr> nine(Found<AEValueExpr>(sorted, Nth(AE_NT_VX_LITERAL))->Clone());
    EXPECT_EQ("InvalidOperation ReplaceValueExpr", Refusal([&] { AETreeManipulator::ReplaceValueExpr(skip, nine); }));
    EXPECT_EQ(before, PrintWithLimit(sorted));

    Built built("SELECT a, b FROM t");
    AEValueExpr* column = Found<AEValueExpr>(built, Nth(AE_NT_VX_COLUMN, 1));
    EXPECT_EQ("Assertion !in_replacement.IsNull()",
              Refusal([&] { AETreeManipulator::ReplaceValueExpr(column, SharedPtr<AEValueExpr>()); }));
    // nine is a copy, and the refused call above gave it no parent, so it can serve as a target
    // that sits in no slot.
    EXPECT_EQ("Assertion parent", Refusal([&] { AETreeManipulator::ReplaceValueExpr(nine.Get(), nine); }));
}

TEST_F(AETreeReplacementTest, ATopHandsBackTheValueItReplaces)
{
    Built top("SELECT TOP 5 a, 7 FROM t");
    ASSERT_NE(nullptr, top.Root()) << top.m_refusal;
    AETop* node = NodeOf(top.Root(), AE_NT_RX_TOP)->GetAsRelationalExpr()->GetAsTop();
    // Kept as a plain pointer to show later that the node handed back is the original 5.
    AEValueExpr* five = node->GetTopValueExpr();
    SharedPtr<AEValueExpr> seven(Found<AEValueExpr>(top, Nth(AE_NT_VX_LITERAL))->Clone());
    // Both refusals come before the successful call, so that one also shows that they left the TOP
    // in working order.
    EXPECT_EQ("InvalidArgument", Refusal([&] { node->ReplaceTopValueExpr(SharedPtr<AEValueExpr>()); }));
    // A TOP without rows to skip gets none.
    EXPECT_EQ("InvalidOperation ReplaceSkipValueExpr", Refusal([&] { node->ReplaceSkipValueExpr(seven); }));
    EXPECT_EQ(nullptr, node->GetSkipValueExpr());
    // Called on the node directly, without the manipulator. The old value comes back detached, and
    // the new one gets the TOP as its parent.
    SharedPtr<AEValueExpr> old = node->ReplaceTopValueExpr(seven);
    EXPECT_EQ(five, old.Get());
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(seven.Get(), node->GetTopValueExpr());
    EXPECT_EQ(node, seven->GetParent());
}

TEST_F(AETreeReplacementTest, ASubqueryGivesWayToAnotherRelation)
{
    const struct
    {
        const char* name;
        const char* sql;
        const char* expected; // also the donor of the new subquery
    } cases[] = {
        {"EXISTS", "SELECT a FROM t WHERE EXISTS (SELECT x FROM u)", "SELECT a FROM t WHERE EXISTS (SELECT k FROM u)"},
        {"IN", "SELECT a FROM t WHERE a IN (SELECT x FROM u)", "SELECT a FROM t WHERE a IN (SELECT k FROM u)"},
        {"a quantified comparison", "SELECT a FROM t WHERE a = ANY (SELECT x FROM u)",
         "SELECT a FROM t WHERE a = ANY (SELECT k FROM u)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Built built(c.sql);
        // The expected text is built twice: one tree gives the new subquery, the other stays
        // untouched for the comparison.
        Built donor(c.expected);
        Built expected(c.expected);
        ASSERT_NE(nullptr, built.Root()) << built.m_refusal;
        ASSERT_NE(nullptr, donor.Root()) << donor.m_refusal;
        AESubQuery* subquery = static_cast<AESubQuery*>(NodeOf(built.Root(), AE_NT_RX_SUBQUERY));
        AESubQuery* other = static_cast<AESubQuery*>(NodeOf(donor.Root(), AE_NT_RX_SUBQUERY));
        ASSERT_NE(nullptr, subquery);
        ASSERT_NE(nullptr, other);
        // A copy is handed over, so the donor tree keeps its own subquery and still owns all its
        // nodes.
        AutoPtr<AERelationalExpr> replacement(other->Clone());
        // Read before the replacement, because the old subquery comes back without a parent.
        AENode* predicate = subquery->GetParent();
        AutoPtr<AESubQuery> old = AETreeManipulator::ReplaceSubQueryNode(subquery, std::move(replacement));
        EXPECT_EQ(subquery, old.Get());
        EXPECT_EQ(nullptr, old->GetParent());
        EXPECT_EQ(expected.Print(), built.Print());
        // Looked up afresh, since the pointer to the replacement was given away. The predicate has
        // to be the same node as before, with only its operand changed.
        EXPECT_EQ(predicate, NodeOf(built.Root(), AE_NT_RX_SUBQUERY)->GetParent());
    }
    // A derived table is no predicate's operand.
    Built derived("SELECT d.a FROM (SELECT a FROM t) d");
    AESubQuery* table = static_cast<AESubQuery*>(NodeOf(derived.Root(), AE_NT_RX_SUBQUERY));
    const std::string before = derived.Print();
    // The subquery of a FROM clause sits under a relation and not under a condition, so the check
    // on the parent fails before the copy is used.
    EXPECT_EQ("Assertion parent && parent->IsBooleanExpr()", Refusal([&] {
                  AETreeManipulator::ReplaceSubQueryNode(table, AutoPtr<AERelationalExpr>(table->Clone()));
              }));
    EXPECT_EQ(before, derived.Print());
    // This subquery does have a predicate above it, which leaves the empty replacement as the
    // reason to refuse.
    Built exists("SELECT a FROM t WHERE EXISTS (SELECT x FROM u)");
    AESubQuery* subquery = static_cast<AESubQuery*>(NodeOf(exists.Root(), AE_NT_RX_SUBQUERY));
    EXPECT_EQ("InvalidArgument",
              Refusal([&] { AETreeManipulator::ReplaceSubQueryNode(subquery, AutoPtr<AERelationalExpr>()); }));
    // The very subquery that was there before, not an equal one, is still in its slot.
    EXPECT_EQ(subquery, NodeOf(exists.Root(), AE_NT_RX_SUBQUERY));
}
}
