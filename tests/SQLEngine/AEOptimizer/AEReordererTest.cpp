// The join reorderer on trees built from text: each FROM list's relations move to the leaves the
// same statement written with the FROM list in the new order has; lists and Selects it leaves
// alone; the relations after a subquery keeping their leaves.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEOptimizer/AEReorderer.h"

#include <gtest/gtest.h>

#include <string>

namespace AEReordererTestScope
{
using namespace ManipulatorTest;

namespace
{
    class AEReordererTest : public RelationalNodeTest
    {
    };

    void Reorder(Built& io_built)
    {
        AEReorderer(*io_built.m_world.m_engine.GetContext()).Optimize(io_built.Root());
    }
}

TEST_F(AEReordererTest, LinkedRelationsStandTogetherLargestGroupFirst)
{
    // Every relation is a t, so the cross joins' column counts are the same in any order; the
    // select list is a literal, the same in any order.
    const struct
    {
        const char* name;
        const char* from;
        const char* where;
        const char* expected; // the FROM list in the new order
    } cases[] = {
        {"one group of three", "t AS t3, t AS t1, t AS t2", "t1.a = t2.a AND t2.b = t3.b", "t AS t1, t AS t2, t AS t3"},
        {"a pair apart", "t AS t1, t AS t2, t AS t3", "t1.a = t3.a", "t AS t1, t AS t3, t AS t2"},
        {"one group of four", "t AS d, t AS c, t AS b, t AS a", "c.a = d.a AND a.b = b.b AND b.a = c.a",
         "t AS a, t AS b, t AS c, t AS d"},
        {"the larger group first", "t AS e, t AS d, t AS c, t AS b, t AS a", "d.a = e.a AND a.b = b.b AND b.a = c.a",
         "t AS a, t AS b, t AS c, t AS d, t AS e"},
        {"the larger group first, made second", "t AS a, t AS b, t AS c, t AS d, t AS e",
         "a.a = b.a AND c.a = d.a AND d.b = e.b", "t AS c, t AS d, t AS e, t AS a, t AS b"},
        {"equal groups in the order made", "t AS d, t AS c, t AS b, t AS a", "c.a = d.a AND a.a = b.a",
         "t AS a, t AS b, t AS c, t AS d"},
        {"under OR and NOT, any operator", "t AS c, t AS b, t AS a", "a.a < b.a OR NOT (b.b <> c.b)",
         "t AS a, t AS b, t AS c"},
        {"literals and one relation's columns link nothing", "t AS x, t AS y, t AS b, t AS a",
         "a.a = b.a AND x.a = 1 AND y.a = y.b", "t AS a, t AS b, t AS x, t AS y"},
        {"no link", "t AS c, t AS b, t AS a", "a.a = 1", "t AS c, t AS b, t AS a"},
        {"two relations stay", "t AS b, t AS a", "a.a = b.a", "t AS b, t AS a"},
        // The leaves from the first subquery on keep their relations.
        {"a relation after a subquery", "t AS c, (SELECT a FROM t) AS s, t AS a", "a.a = c.a",
         "t AS c, (SELECT a FROM t) AS s, t AS a"},
        {"a subquery last", "t AS c, t AS z, t AS a, (SELECT a FROM t) AS s", "a.a = c.a",
         "t AS a, t AS c, t AS z, (SELECT a FROM t) AS s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRewrite(std::string("SELECT 1 FROM ") + c.from + " WHERE " + c.where,
                      std::string("SELECT 1 FROM ") + c.expected + " WHERE " + c.where, Reorder);
    }
}

TEST_F(AEReordererTest, SelectsInSubqueriesAreReorderedToo)
{
    ExpectRewrite("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM t AS c, t AS b, t AS a WHERE a.a = c.a AND b.a = t.a)",
                  "SELECT a FROM t WHERE EXISTS (SELECT 1 FROM t AS a, t AS c, t AS b WHERE a.a = c.a AND b.a = t.a)",
                  Reorder);
    // A Select over a single table or a join is no FROM list.
    ExpectRewrite("SELECT t.a FROM t JOIN t AS v ON t.a = v.a WHERE t.b = 1", "SELECT t.a FROM t JOIN t AS v ON t.a = v.a WHERE t.b = 1",
                  Reorder);
    EXPECT_EQ("Assertion io_node", Refusal([] {
                  Built built("SELECT a FROM t");
                  AEReorderer(*built.m_world.m_engine.GetContext()).Optimize(nullptr);
              }));
}

TEST_F(AEReordererTest, CrossJoinsCountTheColumnsOfTheirNewLeaves)
{
    // u has four columns and t eight: every cross join of the list changes width.
    ExpectRewrite("SELECT 1 FROM t AS x, u AS y, t AS z WHERE x.a = z.a",
                  "SELECT 1 FROM t AS x, t AS z, u AS y WHERE x.a = z.a", Reorder);
    ExpectRewrite("SELECT y.k FROM u AS y, t AS x, u AS v, t AS z WHERE v.a = z.a AND z.b = x.b",
                  "SELECT y.k FROM u AS v, t AS z, t AS x, u AS y WHERE v.a = z.a AND z.b = x.b", Reorder);
}
}
