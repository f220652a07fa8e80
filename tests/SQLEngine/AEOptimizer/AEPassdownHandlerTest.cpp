// The pass-down through a data store's handlers (the fixture factory): conditions taken whole or
// clause by clause and cut out, joins replaced by a table with every column moved onto it, sorts
// taken only whole, DML conditions, and correlated subqueries never offered.

#include "FixtureHandlerFactory.h"

#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace AEPassdownHandlerTestScope
{
using namespace OptimizerTest;

namespace
{
    class AEPassdownHandlerTest : public RelationalNodeTest
    {
    };

    /// The numbers of the columns in walking order, each checked to belong to in_table.
    std::string ColumnNumbersOn(AENode* in_root, const AETable* in_table)
    {
        // A column that belongs to another relation gets "!" before its number. With columns 0 and
        // 11 both on in_table the text is "0 11", and if the second still named its old relation
        // it would be "0 !11". One string comparison therefore checks the count, the order, the
        // numbers and the owner of the columns.
        std::string out;
        for (AENode* node : NodesOf(in_root, AE_NT_VX_COLUMN))
        {
            AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
            out += (out.empty() ? "" : " ") + std::string(column->GetNamedRelationalExpr() == in_table ? "" : "!") +
                   std::to_string(column->GetColumnNum());
        }
        return out;
    }

    /// The table's overridden column names, each followed by a blank.
    std::string OverriddenNames(const AETable& in_table)
    {
        std::vector<talvo_wstring> names;
        // The list stays empty for a table whose names are not overridden, so the tests expect ""
        // there and not the names of the underlying table.
        in_table.GetColumnNames(names);
        std::string joined;
        for (const talvo_wstring& name : names)
        {
            joined += TextOf(name) + " ";
        }
        return joined;
    }

    AETable* TableOf(AENode* in_root, size_t in_index = 0)
    {
        // The cast rests on the node type asked for. A tree without such a table gives null, which
        // callers test before they use the result.
        return static_cast<AETable*>(NodeOf(in_root, AE_NT_RX_TABLE, in_index));
    }

    // Builds a handler's answer from the numbers of the offers it should take. Offers({1, 3})
    // takes the second and fourth offer, and Offers({}) declines everything. The condition itself
    // is ignored.
    std::function<bool(size_t, AEBooleanExpr*)> Offers(std::set<size_t> in_taken)
    {
        // The set is captured by value because the function object lives on in the rules after
        // this call has returned.
        return [in_taken](size_t in_offer, AEBooleanExpr*) { return 0 != in_taken.count(in_offer); };
    }

    const char* const EQ = "AEComparison: EQ";
}

// Each case runs one WHERE clause against one set of rules, then compares the factory's log, the
// table's result set and the condition that is left. The first case traced: offer 0 is the whole
// AND, offer 1 is b = 4, offer 2 is a = 3, offer 3 is a = 1 and offer 4 is b = 2. Taking 1 and 3
// leaves a = 3 AND b = 2.
TEST_F(AEPassdownHandlerTest, FilterConditionsGoWholeOrClauseByClause)
{
    const std::string eq = EQ;
    const struct
    {
        const char* name;
        const char* where;
        // The fields are filled by position: filters taken, joins taken, the answer to each offer,
        // then two optional values. In the case with 2 as the fourth value the offers end after
        // the whole AND and its first clause, so the log shows no third offer.
        HandlerRules rules;
        // A single clause is offered once, as the whole condition, and not again as a clause.
        // "result" is logged even when nothing was taken, and "project r0" follows here only where
        // the Select has gone and the projection stands directly on the table.
        std::string calls;
        const char* left; // the condition left, as SQL; "" when the Select gave way to the table
        // Not the same as having taken something: in the fifth-value case all offers are declined,
        // yet the handler hands out a result set, so the table is switched while the whole
        // condition stays.
        bool switched;    // the table reads the handler's result set
    } cases[] = {
        // Offer 0 is the whole condition, then the clauses from the left. The builders put the
        // last conjunct of three or more first: AND(b = 4, AND(a = 3, AND(a = 1, b = 2))).
        {"clauses 0 and 2 of four taken", "a = 1 AND b = 2 AND a = 3 AND b = 4",
         {true, false, Offers({1, 3})},
         "filter t\ndeclines AEAnd\ntakes " + eq + "\ndeclines " + eq + "\ntakes " + eq + "\ndeclines " + eq + "\nresult\n",
         "a = 3 AND b = 2", true},
        {"all clauses one by one", "a = 1 AND b = 2", {true, false, Offers({1, 2})},
         "filter t\ndeclines AEAnd\ntakes " + eq + "\ntakes " + eq + "\nresult\nproject r0\n", "", true},
        {"the whole condition", "a = 1 AND b = 2", {true, false, Offers({0})},
         "filter t\ntakes AEAnd\nresult\nproject r0\n", "", true},
        {"nothing taken, a result all the same", "a = 1 AND b = 2",
         {true, false, Offers({}), 1000, true},
         "filter t\ndeclines AEAnd\ndeclines " + eq + "\ndeclines " + eq + "\nresult\n", "a = 1 AND b = 2", true},
        {"one clause declined", "a = 1", {true, false, Offers({})}, "filter t\ndeclines " + eq + "\nresult\n", "a = 1",
         false},
        {"no more clauses after the first", "a = 1 AND b = 2 AND a = 3", {true, false, Offers({1}), 2},
         "filter t\ndeclines AEAnd\ntakes " + eq + "\nresult\n", "a = 1 AND b = 2", true},
        {"no handler", "a = 1", {}, "filter t\n", "a = 1", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FixtureHandlerFactory factory(c.rules);
        Statement statement(std::string("SELECT a FROM t WHERE ") + c.where);
        // A failed ASSERT leaves the whole test, so the cases after it do not run. The refusal
        // text says why the statement was not built.
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ(c.calls, factory.Calls());
        AETable* table = TableOf(statement.Root());
        ASSERT_NE(nullptr, table);
        // The emptiness test must come first, since a handler that gives no result set leaves
        // m_results empty and index 0 would be out of range.
        EXPECT_EQ(c.switched, !factory.m_results.empty() && (table->GetTable().Get() == factory.m_results[0].Get()));
        AENode* select = NodeOf(statement.Root(), AE_NT_RX_SELECT);
        // Wrapped in std::string to compare the characters. Two const char pointers would be
        // compared by address.
        if (std::string("") == c.left)
        {
            EXPECT_EQ(nullptr, select);
            continue;
        }
        ASSERT_NE(nullptr, select);
        // The expected condition is built from SQL too and is not passed down, so the outlines
        // also compare how the remaining clauses are nested and ordered.
        Statement expected(std::string("SELECT a FROM t WHERE ") + c.left);
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        // Columns name the table's result set, the handler's after a switch.
        EXPECT_EQ(Outline(NodeOf(expected.Root(), AE_NT_RX_SELECT)->GetChild(1)),
                  std::regex_replace(Outline(select->GetChild(1)), std::regex("\"r0\""), "\"t\""));
        EXPECT_EQ("", StrayColumns(statement.Root()));
    }
}

// A taken join becomes one table, and each column above it must be renumbered: a column of t keeps
// its number, a column of u moves up by eight. So u.x, number 1 in u, becomes 9, and u.k, number
// 3, becomes 11.
TEST_F(AEPassdownHandlerTest, JoinsGiveWayToATableThatHoldsTheirColumns)
{
    const std::string eq = EQ;
    // t has eight columns and u four: u's columns follow t's on the join table.
    {
        SCOPED_TRACE("an inner join, one clause of two taken; the other stays above in a Select");
        // The same answer serves both handlers, and each counts its offers from 0. The join takes
        // its offer 1, t.a = u.a. The clause left over is then offer 0 of the filter on r0 and is
        // declined, which keeps the Select.
        FixtureHandlerFactory factory({true, true, Offers({1})});
        Statement statement("SELECT t.a FROM t JOIN u ON t.a = u.a AND t.b = u.x");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ("join t u type 0\ndeclines AEAnd\ntakes " + eq + "\ndeclines " + eq + "\nresult\nfilter r0\ndeclines " +
                      eq + "\nresult\n",
                  factory.Calls());
        AETable* table = TableOf(statement.Root());
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(factory.m_results[0].Get(), table->GetTable().Get());
        EXPECT_EQ(nullptr, NodeOf(statement.Root(), AE_NT_RX_JOIN));
        ASSERT_NE(nullptr, NodeOf(statement.Root(), AE_NT_RX_SELECT));
        EXPECT_EQ(table->GetParent(), NodeOf(statement.Root(), AE_NT_RX_SELECT));
        // In walking order these are t.b and u.x in the Select's condition, then t.a in the
        // projection: 1, 8 + 1 and 0.
        EXPECT_EQ("1 9 0", ColumnNumbersOn(statement.Root(), table));
    }
    {
        SCOPED_TRACE("a cross join taken");
        // A cross join carries the condition TRUE, which is a single clause, so offer 0 is the
        // only one made and taking it takes the join.
        FixtureHandlerFactory factory({false, true, Offers({0})});
        Statement statement("SELECT t.a, u.k FROM t CROSS JOIN u");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ("join t u type 0\ntakes AEBooleanTrue\nresult\nproject r0\n", factory.Calls());
        AETable* table = TableOf(statement.Root());
        EXPECT_EQ(factory.m_results[0].Get(), table->GetTable().Get());
        EXPECT_EQ("0 11", ColumnNumbersOn(statement.Root(), table));
    }
    {
        SCOPED_TRACE("the join table takes the operands' overridden names, or keeps its own");
        // Once one operand has overridden names, the join table needs a name for all eight
        // columns: p, q, r, s come from a, and b adds its own a, x, y, k. With no override on
        // either side nothing is set.
        for (const bool renamed : {true, false})
        {
            FixtureHandlerFactory factory({false, true, Offers({0})});
            Statement statement(renamed ? "SELECT 1 FROM u AS a (p, q, r, s) CROSS JOIN u AS b"
                                        : "SELECT 1 FROM u AS a CROSS JOIN u AS b");
            ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
            statement.Passdown(&factory);
            AETable* table = TableOf(statement.Root());
            ASSERT_NE(nullptr, table);
            EXPECT_EQ(renamed ? "p q r s a x y k " : "", OverriddenNames(*table));
        }
    }
    {
        SCOPED_TRACE("an outer join declined stays a join");
        FixtureHandlerFactory factory({true, true, Offers({})});
        Statement statement("SELECT t.a FROM t LEFT JOIN u ON t.a = u.a");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        // The pass changes the tree in place, so the outline has to be taken before it runs.
        const std::string before = Outline(statement.Root());
        statement.Passdown(&factory);
        // After the declined condition no result is asked for, and the log ends there.
        EXPECT_EQ("join t u type 1\ndeclines " + eq + "\n", factory.Calls());
        EXPECT_EQ(before, Outline(statement.Root()));
    }
    {
        SCOPED_TRACE("an outer join's condition taken whole");
        FixtureHandlerFactory factory({true, true, Offers({0})});
        Statement statement("SELECT u.k FROM t RIGHT JOIN u ON t.a = u.a");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ("join t u type 2\ntakes " + eq + "\nresult\nproject r0\n", factory.Calls());
        // A RIGHT JOIN keeps the operands in the order t, u, so u's columns still come after the
        // eight of t: 8 + 3 = 11.
        EXPECT_EQ("11", ColumnNumbersOn(statement.Root(), TableOf(statement.Root())));
    }
    {
        SCOPED_TRACE("a result set that cannot place a column");
        HandlerRules rules{false, true, Offers({0})};
        rules.unresolvable = true;
        FixtureHandlerFactory factory(rules);
        Statement statement("SELECT t.a FROM t CROSS JOIN u");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        EXPECT_THROW(statement.Passdown(&factory), SELogicErrorException);
    }
}

// ORDER BY a, b has two keys. The sort node goes only if the handler honours both and the reported
// state allows it: with state 0, two honoured keys are enough and one is not, while state 1 keeps
// the sort even with both honoured.
TEST_F(AEPassdownHandlerTest, SortsAreTakenOnlyWhole)
{
    const struct
    {
        talvo_int32 state;
        int honoured;
        bool sorted;
    } cases[] = {{0, 2, true}, {0, 1, false}, {1, 2, false}, {7, 2, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.honoured));
        HandlerRules rules;
        // The projection has to be taken first, so that the sort stands directly on a table and is
        // offered to that table's result set.
        rules.projects = true;
        rules.sortState = c.state;
        rules.honouredSorts = c.honoured;
        FixtureHandlerFactory factory(rules);
        Statement statement("SELECT a, b FROM t ORDER BY a, b");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        // Both questions are logged in all four cases; "sorts" appears only where the sort is
        // really handed over.
        EXPECT_EQ(std::string("projects t\nsort projected\ncan sort 2\n") + (c.sorted ? "sorts\n" : ""), factory.Calls());
        EXPECT_EQ(!c.sorted, nullptr != NodeOf(statement.Root(), AE_NT_RX_SORT));
        const AETable* table = TableOf(statement.Root());
        ASSERT_NE(nullptr, table);
        // Result 0 comes from the projection and result 1 from the sort. A sort that is refused
        // leaves the table on the projection's result.
        EXPECT_EQ(c.sorted ? factory.m_results[1].Get() : factory.m_results[0].Get(), table->GetTable().Get());
        if (c.sorted)
        {
            // The state reported by the handler is kept on the table as its sort code, so 7
            // arrives as 7.
            EXPECT_EQ(c.state, table->GetSortInfo().m_sortCode);
        }
    }
}

TEST_F(AEPassdownHandlerTest, DmlConditionsAndSubqueries)
{
    const std::string eq = EQ;
    {
        SCOPED_TRACE("UPDATE whose whole condition is taken");
        FixtureHandlerFactory factory({true, false, Offers({0})});
        Statement statement("UPDATE t SET a = 1 WHERE b = 2");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ("filter t\ntakes " + eq + "\nresult\n", factory.Calls());
        AESearchedSetStatement* update = static_cast<AESearchedSetStatement*>(statement.Root());
        // A query drops its Select once the condition is used up, but the UPDATE keeps its
        // operand, so TRUE takes the place of the condition.
        EXPECT_EQ(AE_NT_BX_BOOLEAN_TRUE, update->GetThirdOperand()->GetNodeType());
        EXPECT_EQ(factory.m_results[0].Get(), update->GetFirstOperand()->GetTable().Get());
    }
    const struct
    {
        const char* sql;
        // The order of the log is part of the check: the UPDATE's filter comes before the
        // aggregate in its SET clause, while the uncorrelated EXISTS offers its inner filter on u
        // before the outer one on t.
        std::string calls;
    } cases[] = {
        // Without WHERE nothing is offered, not even the subqueries of the SET clauses.
        {"DELETE FROM t", ""},
        {"UPDATE t SET a = (SELECT MAX(x) FROM u)", ""},
        {"UPDATE t SET a = (SELECT MAX(x) FROM u) WHERE b = 2", "filter t\ndeclines " + eq + "\nresult\naggregate\n"},
        // A correlated subquery is offered without the factory.
        {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.x = t.a)", "filter t\ndeclines AEExistsPredicate\nresult\n"},
        {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.x = 1)",
         "filter u\ndeclines " + eq + "\nresult\nfilter t\ndeclines AEExistsPredicate\nresult\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        // Filters are offered but none is taken, so the log shows what reaches the handlers
        // without any change made by an accepted condition.
        FixtureHandlerFactory factory({true, false, Offers({})});
        Statement statement(c.sql);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        EXPECT_EQ(c.calls, factory.Calls());
    }
    // The optimizer tells the factory the parameter sets first.
    FixtureHandlerFactory factory;
    Statement statement("DELETE FROM t");
    // This runs the whole optimizer, not just the pass-down. DELETE without WHERE offers no
    // condition, so the parameter set count is the only entry in the log.
    AETalvoOptimizer(*statement.ExecutorContext(&factory), 3).Optimize(statement.Root());
    EXPECT_EQ("parameter sets 3\n", factory.Calls());
}

TEST_F(AEPassdownHandlerTest, SubqueriesReducedToATable)
{
    // The projection handler gives a table of the projected table's columns: u's four.
    HandlerRules rules;
    // Nothing else is switched on. The table handed back is as wide as u, four columns, although
    // the subqueries below select only x.
    rules.projects = true;
    {
        SCOPED_TRACE("under EXISTS any width");
        FixtureHandlerFactory factory(rules);
        Statement statement("SELECT a FROM t WHERE EXISTS (SELECT x FROM u)");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        AENode* exists = NodeOf(statement.Root(), AE_NT_BX_EXISTS);
        ASSERT_NE(nullptr, exists);
        // The table is the direct child of EXISTS, with no projection left between them. Four
        // columns do no harm, as EXISTS only asks whether there is a row.
        ASSERT_EQ(AE_NT_RX_TABLE, exists->GetChild(0)->GetNodeType());
        EXPECT_EQ(factory.m_results[0].Get(), static_cast<AETable*>(exists->GetChild(0))->GetTable().Get());
    }
    FixtureHandlerFactory factory(rules);
    Statement statement("SELECT a FROM t WHERE a IN (SELECT x FROM u)");
    ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
    // IN compares a with a single column, so a reduced subquery of four columns must stop at the
    // assertion rather than compare with the wrong column.
    EXPECT_EQ("Assertion 1 == result->GetColumnCount()", Refusal([&] { statement.Passdown(&factory); }));
}

TEST_F(AEPassdownHandlerTest, AnAggregateTakenGivesWayToATableItsProxiesRead)
{
    HandlerRules rules;
    rules.aggregates = true;
    for (const bool renamed : {false, true})
    {
        SCOPED_TRACE(renamed ? "renamed" : "plain");
        FixtureHandlerFactory factory(rules);
        Statement statement(renamed ? "SELECT m, SUM(n) FROM u AS z (m, n, o, q) GROUP BY m"
                                    : "SELECT a, SUM(x) FROM u GROUP BY a");
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown(&factory);
        // The projection above is offered after the aggregate has been replaced, so it already
        // names the new result, "grouped".
        EXPECT_EQ("aggregate\nproject grouped\n", factory.Calls());
        EXPECT_EQ(nullptr, NodeOf(statement.Root(), AE_NT_RX_AGGREGATE));
        // Proxy columns point into an aggregate's list. With the aggregate gone, each one left
        // behind would point at nothing, so they must have become plain columns of the table.
        EXPECT_EQ(nullptr, NodeOf(statement.Root(), AE_NT_VX_PROXY_COLUMN));
        AETable* table = TableOf(statement.Root());
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(factory.m_results[0].Get(), table->GetTable().Get());
        // The grouping column, then the sum: columns 0 and 1 of the new table.
        EXPECT_EQ("0 1", ColumnNumbersOn(statement.Root(), table));
        // Overridden names of the operand: the grouping expression's name first, then the
        // result's own names.
        EXPECT_EQ(renamed ? "m x y k " : "", OverriddenNames(*table));
    }
}
}
