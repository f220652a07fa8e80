// Filter push-down on trees built from text, shown as their relational shape with conditions:
// each condition lands as low as the joins allow, nothing passes a full outer join or the
// null-supplying side of an outer one, OR and NOT move whole, what must not move stays.

#include "OptimizerTestSupport.h"

#include "SQLEngine/AEOptimizer/AEFilterOptimizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace AEFilterOptimizerTestScope
{
using namespace OptimizerTest;

namespace
{
    class AEFilterOptimizerTest : public RelationalNodeTest
    {
    };

    // One statement and the relational shape it must have after the pass. An empty shape asserts
    // that nothing moved, so a case that stays need not spell out its starting shape.
    struct Case
    {
        const char* name;
        const char* sql;
        const char* shape; // after the pass; "" when it is the shape before
    };

    /// Ends the program when the scope it guards runs longer than a few seconds: a pass that
    /// never returns fails its test rather than the whole run's time limit.
    class Watchdog
    {
    public:
        // The thread starts waiting as soon as it is constructed and reads in_name later, so the
        // text must outlive the guard; the callers pass string literals.
        explicit Watchdog(const char* in_name)
            : m_thread([this, in_name] {
                  std::unique_lock<std::mutex> lock(m_mutex);
                  // The predicate is tested before the first wait and after every wake-up, so a
                  // pass that ends before this thread gets going is not missed and a spurious
                  // wake-up does not count as the end. False comes back only when the 10 seconds
                  // are over and m_done is still unset.
                  if (!m_signal.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
                  {
                      std::fprintf(stderr, "%s: the pass has not returned after 10 s\n", in_name);
                      // _Exit runs no destructors or exit handlers and need not flush streams, so
                      // the message is flushed by hand first.
                      std::fflush(stderr);
                      // A stuck pass cannot be interrupted from another thread, so the whole
                      // process ends with a failure status. Tests after this one in the same
                      // process do not run.
                      std::_Exit(EXIT_FAILURE);
                  }
              })
        {
        }

        ~Watchdog()
        {
            {
                // The flag is set under the mutex the waiter holds while testing it; otherwise the
                // change could fall between its test and its sleep, and the notification would be
                // lost. The inner scope releases the lock before the notify.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_signal.notify_all();
            // Joining is required: the thread uses the mutex, the condition variable and the flag,
            // which are destroyed next, and destroying a std::thread that is still joinable calls
            // std::terminate.
            m_thread.join();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_signal;
        bool m_done = false;
        // Declared last because members are initialized in declaration order: the thread's
        // function uses the three members above as soon as it starts, so they must exist by then.
        std::thread m_thread;
    };

    // Builds the statement, runs only the push-down over it and compares shapes. A failed ASSERT
    // leaves this function alone, so the caller's loop still goes on to its next case.
    void ExpectPushedDown(const Case& in_case)
    {
        SCOPED_TRACE(in_case.name);
        Statement statement(in_case.sql);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        // Taken before the pass, which rewrites the tree in place; afterwards the starting shape
        // could not be recovered.
        const std::string before = Shape(statement.Root());
        {
            // The block limits the guard to the pass itself: its destructor stops the clock before
            // the shapes are compared.
            Watchdog watchdog(in_case.name);
            AEFilterOptimizer(statement.Context(), statement.m_passdown).Optimize(statement.Root());
        }
        // With an empty shape the expected text is the one saved above. The starting shape is also
        // printed on failure, to show which condition moved or failed to move.
        EXPECT_EQ(('\0' == in_case.shape[0]) ? before : in_case.shape, Shape(statement.Root())) << before;
        // Checked for unchanged shapes too: a column reference could go wrong without the printed
        // shape showing it.
        EXPECT_EQ("", StrayColumns(statement.Root()));
    }
}

TEST_F(AEFilterOptimizerTest, ConditionsLandAsLowAsTheJoinsAllow)
{
    // In the three-relation case the AND is split into its clauses: c.b = 3 goes to c, b.k = 2
    // down to b, and a.a = b.x needs both a and b, so it turns the lower cross join into an inner
    // one. Nothing is left for the upper join, which stays a cross join. A left join whose ON has
    // been emptied keeps TRUE instead, since it must still preserve its left rows.
    const Case cases[] = {
        {"one condition to each side of a cross join", "SELECT 1 FROM t AS a, u AS b WHERE a.a = 1 AND b.x = 2",
         "Project(Cross(Select(a; a.a = 1), Select(b; b.x = 2)))"},
        {"a condition over both sides makes an inner join", "SELECT 1 FROM t AS a, u AS b WHERE a.a = b.x",
         "Project(Join INNER(a, b; a.a = b.x))"},
        {"three relations", "SELECT 1 FROM t AS a, u AS b, t AS c WHERE c.b = 3 AND a.a = b.x AND b.k = 2",
         "Project(Cross(Join INNER(a, Select(b; b.k = 2); a.a = b.x), Select(c; c.b = 3)))"},
        {"WHERE on the preserved side of a left join",
         "SELECT 1 FROM t AS a LEFT JOIN u AS b ON a.a = b.a WHERE a.b = 1",
         "Project(Join LEFT(Select(a; a.b = 1), b; a.a = b.a))"},
        {"WHERE on the null-supplying side of a left join stays",
         "SELECT 1 FROM t AS a LEFT JOIN u AS b ON a.a = b.a WHERE b.x = 1", ""},
        {"WHERE on the preserved side of a right join",
         "SELECT 1 FROM t AS a RIGHT JOIN u AS b ON a.a = b.a WHERE b.x = 1",
         "Project(Join RIGHT(a, Select(b; b.x = 1); a.a = b.a))"},
        {"ON of a left join over its right side", "SELECT 1 FROM t AS a LEFT JOIN u AS b ON b.x = 1",
         "Project(Join LEFT(a, Select(b; b.x = 1); TRUE))"},
        {"ON of a left join over its left side stays", "SELECT 1 FROM t AS a LEFT JOIN u AS b ON a.b = 1", ""},
        {"ON of a right join over its left side", "SELECT 1 FROM t AS a RIGHT JOIN u AS b ON a.b = 1 AND a.a = b.a",
         "Project(Join RIGHT(Select(a; a.b = 1), b; a.a = b.a))"},
        // c.x = 1 goes into the outer join's right side and stops above the nested join, whose
        // null-supplying side c is.
        {"into a nested left join's null-supplying side",
         "SELECT 1 FROM t AS a LEFT JOIN (u AS b LEFT JOIN u AS c ON b.a = c.a) ON a.a = b.a AND c.x = 1",
         "Project(Join LEFT(a, Select(Join LEFT(b, c; b.a = c.a); c.x = 1); a.a = b.a))"},
        {"nothing passes a full join", "SELECT 1 FROM t AS a FULL JOIN u AS b ON a.a = b.a AND a.b = 2 WHERE a.b = 1",
         ""},
        {"an inner join's ON over one side", "SELECT 1 FROM t AS a JOIN u AS b ON a.a = b.a AND b.k = 4",
         "Project(Join INNER(a, Select(b; b.k = 4); a.a = b.a))"},
    };
    for (const Case& c : cases)
    {
        ExpectPushedDown(c);
    }
}

TEST_F(AEFilterOptimizerTest, WhatMovesWholeAndWhatStays)
{
    // An OR can be split over neither side: a row failing a.a = 1 may still pass through b.x = 2,
    // so the whole OR becomes the join's condition. Where the ON already holds an equal OR, the
    // expected shape has it once, not twice.
    const Case cases[] = {
        {"OR and NOT move whole", "SELECT 1 FROM t AS a, u AS b WHERE (a.a = 1 OR a.b = 2) AND NOT (b.x = 3 AND b.y = 4)",
         "Project(Cross(Select(a; (a.a = 1 OR a.b = 2)), Select(b; NOT (b.x = 3 AND b.y = 4))))"},
        {"an OR over both sides", "SELECT 1 FROM t AS a, u AS b WHERE a.a = 1 OR b.x = 2",
         "Project(Join INNER(a, b; (a.a = 1 OR b.x = 2)))"},
        {"an OR the inner join's ON already holds", "SELECT 1 FROM t AS a JOIN u AS b ON a.a = 1 OR b.x = 2 "
                                                    "WHERE a.a = 1 OR b.x = 2",
         "Project(Join INNER(a, b; (a.a = 1 OR b.x = 2)))"},
        // EXISTS stays in the Select, which the clean-up then makes the cross join's condition.
        {"EXISTS stays", "SELECT 1 FROM t AS a, u AS b WHERE EXISTS (SELECT 1 FROM u) AND a.a = 1",
         "Project(Join INNER(Select(a; a.a = 1), b; EXISTS))"},
        {"IN over a subquery stays, over a list moves",
         "SELECT 1 FROM t AS a, u AS b WHERE a.a IN (SELECT x FROM u) AND b.x IN (1, 2)",
         "Project(Join INNER(a, Select(b; b.x IN (list)); a.a IN (query)))"},
        {"a quantified comparison stays", "SELECT 1 FROM t AS a WHERE a.a > ALL (SELECT x FROM u)", ""},
        {"a condition over a proxy column stays", "SELECT a.a FROM t AS a GROUP BY a.a HAVING a.a > 1", ""},
        {"a condition inside a CASE stays", "SELECT CASE WHEN a.a = 1 THEN 1 END FROM t AS a, u AS b", ""},
        // No column: down the left operand of every cross join.
        {"a condition over no column", "SELECT 1 FROM t AS a, u AS b, t AS c WHERE 1 = 1",
         "Project(Cross(Cross(Select(a; 1 = 1), b), c))"},
        {"a subquery's conditions stay in it",
         "SELECT 1 FROM t AS a WHERE a.a IN (SELECT b.x FROM u AS b, t AS c WHERE b.k = 1 AND a.b = 2)",
         "Project(Select(a; a.a IN (query)))"},
        {"a correlated condition stays", "SELECT 1 FROM t AS a WHERE EXISTS (SELECT 1 FROM u AS b, t AS c WHERE b.x = a.a)",
         ""},
        {"a TRUE inner join becomes a cross join", "SELECT 1 FROM t AS a JOIN u AS b ON a.a = 1",
         "Project(Cross(Select(a; a.a = 1), b))"},
    };
    for (const Case& c : cases)
    {
        ExpectPushedDown(c);
    }
    // A null root is refused by an assertion naming the parameter, not taken as an empty tree. The
    // statement is built only to supply a context and pass-down settings.
    EXPECT_EQ("Assertion io_node", Refusal([] {
                  Statement statement("SELECT a FROM t");
                  AEFilterOptimizer(statement.Context(), statement.m_passdown).Optimize(nullptr);
              }));
}

// In the case with a join below the left join, w.b = 30 passes the preserved side and stops in the
// inner join's ON, ahead of w.a = c.a, because no Select may sit on the reference; c.b = 10 goes
// on down to c. A derived table does take a Select above it. A filter on the null-supplying side,
// such as u.x IS NULL, stays over the join, as it must see the rows the join fills with NULLs.
TEST_F(AEFilterOptimizerTest, PreservedSideOverADerivedTableOrAWithReference)
{
    // Nothing is fitted above a WITH reference or a PIVOT: a condition over one goes to the
    // lowest join above it that takes it, or stays; the pass ends either way.
    const Case cases[] = {
        {"WITH on a left join's preserved side",
         "WITH w AS (SELECT a, b FROM t) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a WHERE w.b = 30", ""},
        {"WITH on a right join's preserved side",
         "WITH w AS (SELECT a, x FROM u) SELECT t.a, w.x FROM t RIGHT JOIN w ON t.a = w.a WHERE w.x = 100", ""},
        {"WITH on a left join's null-supplying side, in ON",
         "WITH w AS (SELECT a, b FROM t) SELECT u.a, w.b FROM u LEFT JOIN w ON u.a = w.a AND w.b = 30", ""},
        {"WITH under an inner join", "WITH w AS (SELECT a, b FROM t) SELECT 1 FROM w JOIN u ON w.a = u.a WHERE w.b = 30",
         ""},
        {"nested WITH", "WITH w AS (SELECT a, b FROM t), v AS (SELECT a, b FROM w) SELECT v.a, u.x FROM v "
                        "LEFT JOIN u ON v.a = u.a WHERE v.b = 30", ""},
        {"WITH inside a WITH", "WITH w AS (WITH v AS (SELECT a, b FROM t) SELECT a, b FROM v) SELECT w.a, u.x FROM w "
                               "LEFT JOIN u ON w.a = u.a WHERE w.b = 30", ""},
        {"WITH and its join under a left join",
         "WITH w AS (SELECT a, b FROM t) SELECT 1 FROM (w JOIN t AS c ON w.a = c.a) LEFT JOIN u ON w.a = u.a "
         "WHERE w.b = 30 AND c.b = 10",
         "With(Project(Join LEFT(Join INNER(Cte w, Select(c; c.b = 10); (w.b = 30 AND w.a = c.a)), u; w.a = u.a)))"},
        {"both sides filtered", "WITH w AS (SELECT a, b FROM t) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a "
                                "WHERE w.b = 30 AND u.x = 100", ""},
        {"a derived table on a left join's preserved side",
         "SELECT d.a, u.x FROM (SELECT a, b FROM t) AS d LEFT JOIN u ON d.a = u.a WHERE d.b = 30",
         "Project(Join LEFT(Select(Sub d(Project(t)); d.b = 30), u; d.a = u.a))"},
        {"a derived table on a right join's preserved side",
         "SELECT t.a, d.x FROM t RIGHT JOIN (SELECT a, x FROM u) AS d ON t.a = d.a WHERE d.x = 100",
         "Project(Join RIGHT(t, Select(Sub d(Project(u)); d.x = 100); t.a = d.a))"},
        {"a derived table, both sides filtered",
         "SELECT d.a, u.x FROM (SELECT a, b FROM t) AS d LEFT JOIN u ON d.a = u.a WHERE d.b = 20 AND u.x IS NULL",
         "Project(Select(Join LEFT(Select(Sub d(Project(t)); d.b = 20), u; d.a = u.a); AENullPredicate))"},
        {"a PIVOT under a cross join", "SELECT 1 FROM (SELECT a, b FROM t) AS q PIVOT (SUM(b) FOR a IN (1 AS one)) AS p, u "
                                       "WHERE p.one = 10",
         "Project(Join INNER(Pivot p(Sub q(Project(t))), u; p.one = 10))"},
    };
    for (const Case& c : cases)
    {
        ExpectPushedDown(c);
    }
}

// Takes the first WITH statement of the test above through all the passes, where the push-down
// meets whatever trees the other passes leave. The reference then prints as Sub w instead of Cte
// w.
TEST_F(AEFilterOptimizerTest, TheWholeOptimizerEndsOverAWithOnAPreservedSide)
{
    Statement statement("WITH w AS (SELECT a, b FROM t) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a WHERE w.b = 30");
    ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
    {
        // Guards the complete run, so the 10 seconds cover every pass together.
        Watchdog watchdog("the whole optimizer");
        statement.Optimize();
    }
    // The reference is expanded after the push-down; the condition stays over the join.
    EXPECT_EQ("With(Project(Select(Join LEFT(Sub w(Project(t)), u; w.a = u.a); w.b = 30)))", Shape(statement.Root()));
    EXPECT_EQ("", StrayColumns(statement.Root()));
}

// The shape printed from the root shows a subquery in a condition only as (query), so this test
// takes the subquery's node and prints the shape from there.
TEST_F(AEFilterOptimizerTest, InsideSubqueriesConditionsMoveWithinThem)
{
    Statement statement("SELECT 1 FROM t AS a WHERE a.a IN (SELECT b.x FROM u AS b, t AS c WHERE b.k = 1 AND c.a = a.b)");
    ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
    // Optimize is given the outer root, yet the conditions able to move are inside the IN's
    // subquery: the pass has to descend into conditions to reach them.
    AEFilterOptimizer(statement.Context(), statement.m_passdown).Optimize(statement.Root());
    AENode* subquery = NodeOf(statement.Root(), AE_NT_RX_SUBQUERY);
    // Stops here if no subquery is found, before Shape is called on a null node.
    ASSERT_NE(nullptr, subquery);
    // b.k = 1 goes onto b; c.a = a.b names the outer a, found on no side, and stays: the
    // clean-up makes the Select over the cross join an inner join.
    EXPECT_EQ("Sub (Project(Join INNER(Select(b; b.k = 1), c; c.a = a.b)))", Shape(subquery));
}
}
