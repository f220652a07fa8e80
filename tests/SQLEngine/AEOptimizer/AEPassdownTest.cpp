// The pass-down without an operation-handler factory, as this driver runs it: references to
// common table expressions expanded, PIVOT as a grouped aggregate under a derived table, every
// column moved with the relation that replaced its own.

#include "OptimizerTestSupport.h"

#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AEPassdownTestScope
{
using namespace OptimizerTest;

namespace
{
    class AEPassdownTest : public RelationalNodeTest
    {
    };

    struct Case
    {
        const char* name;
        const char* sql;
        // The full text of the tree, with two blanks of indent for each level, so a node that is
        // moved, lost or added makes the case fail.
        const char* outline; // after the pass
    };

    // Runs one case through the pass with no factory, so the changes seen are those the pass makes
    // by itself.
    void ExpectPassedDown(const Case& in_case)
    {
        SCOPED_TRACE(in_case.name);
        Statement statement(in_case.sql);
        // A failure here leaves only this helper. The loop in the calling test goes on with its
        // next case.
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Passdown();
        EXPECT_EQ(in_case.outline, Outline(statement.Root()));
        EXPECT_EQ("", StrayColumns(statement.Root()));
    }
}

// The scope keeps its definitions as the first child and the body as the second. A reference
// becomes a derived table with a copy of the definition's tree below it, and the definition stays
// under the WITH clause. In the second case w therefore shows up three times: as a definition,
// inside the definition of v, and inside the body's copy of v. A copy carries the alias of its
// reference, so w AS z becomes the derived table z, while w.a inside EXISTS still names the outer
// copy w.
TEST_F(AEPassdownTest, ReferencesToCommonTableExpressionsBecomeCopiesOfTheirDefinitions)
{
    const Case cases[] = {
        {"one definition", "WITH w AS (SELECT a FROM t) SELECT a FROM w",
         "AEQuery\n"
         "  AECommonTableExprScope 1 | columns 1\n"
         "    AEWithClause\n"
         "      AESubQuery: w | columns 1\n"
         "        AEProject | columns 1\n"
         "          AETable: main.s.t | columns 8\n"
         "          AEValueList\n"
         "            AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "    AEProject | columns 1\n"
         "      AESubQuery: w | columns 1\n"
         "        AEProject | columns 1\n"
         "          AETable: main.s.t | columns 8\n"
         "          AEValueList\n"
         "            AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "      AEValueList\n"
         "        AEColumn: \"w\".\"a\"\n"},
        // The definitions first, so that the body's copy of v holds the copy of w.
        {"a definition naming the one before", "WITH w (m) AS (SELECT a FROM t), v AS (SELECT m FROM w) SELECT m FROM v",
         "AEQuery\n"
         "  AECommonTableExprScope 1 | columns 1\n"
         "    AEWithClause\n"
         "      AESubQuery: w | columns 1\n"
         "        AEProject | columns 1\n"
         "          AETable: main.s.t | columns 8\n"
         "          AEValueList\n"
         "            AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "      AESubQuery: v | columns 1\n"
         "        AEProject | columns 1\n"
         "          AESubQuery: w | columns 1\n"
         "            AEProject | columns 1\n"
         "              AETable: main.s.t | columns 8\n"
         "              AEValueList\n"
         "                AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "          AEValueList\n"
         "            AEColumn: \"w\".\"m\"\n"
         "    AEProject | columns 1\n"
         "      AESubQuery: v | columns 1\n"
         "        AEProject | columns 1\n"
         "          AESubQuery: w | columns 1\n"
         "            AEProject | columns 1\n"
         "              AETable: main.s.t | columns 8\n"
         "              AEValueList\n"
         "                AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "          AEValueList\n"
         "            AEColumn: \"w\".\"m\"\n"
         "      AEValueList\n"
         "        AEColumn: \"v\".\"m\"\n"},
        // Each reference its own copy; a correlated subquery's references are expanded too.
        {"two references, one in a correlated subquery",
         "WITH w AS (SELECT a FROM t) SELECT a FROM w WHERE EXISTS (SELECT 1 FROM w AS z WHERE z.a = w.a)",
         "AEQuery\n"
         "  AECommonTableExprScope 1 | columns 1\n"
         "    AEWithClause\n"
         "      AESubQuery: w | columns 1\n"
         "        AEProject | columns 1\n"
         "          AETable: main.s.t | columns 8\n"
         "          AEValueList\n"
         "            AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "    AEProject | columns 1\n"
         "      AESelect | columns 1\n"
         "        AESubQuery: w | columns 1\n"
         "          AEProject | columns 1\n"
         "            AETable: main.s.t | columns 8\n"
         "            AEValueList\n"
         "              AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "        AEExistsPredicate\n"
         "          AESubQuery:  | columns 1\n"
         "            AEProject | columns 1\n"
         "              AESelect | columns 1\n"
         "                AESubQuery: z | columns 1\n"
         "                  AEProject | columns 1\n"
         "                    AETable: main.s.t | columns 8\n"
         "                    AEValueList\n"
         "                      AEColumn: \"main\".\"s\".\"t\".\"a\"\n"
         "                AEComparison: EQ\n"
         "                  AEValueList\n"
         "                    AEColumn: \"z\".\"a\"\n"
         "                  AEValueList\n"
         "                    AEColumn: \"w\".\"a\"\n"
         "              AEValueList\n"
         "                AERename: EXPR_1\n"
         "                  AELiteral: 1; Unsigned Integer Literal\n"
         "      AEValueList\n"
         "        AEColumn: \"w\".\"a\"\n"},
    };
    for (const Case& c : cases)
    {
        ExpectPassedDown(c);
    }
    // The copies are independent of the definition and of each other.
    Statement twice("WITH w AS (SELECT a FROM t) SELECT w.a FROM w, w AS z");
    ASSERT_NE(nullptr, twice.Root()) << twice.m_refusal;
    twice.Passdown();
    const std::vector<AENode*> copies = NodesOf(twice.Root(), AE_NT_RX_SUBQUERY);
    // One derived table is the definition and two are the references. The definition comes first
    // in walking order, as the WITH clause stands before the body, so entries 1 and 2 are w and z.
    // The size must hold before they are indexed.
    ASSERT_EQ(3u, copies.size());
    // Two references must not share a subtree: a node has one parent, and a later change below w
    // would also show below z.
    EXPECT_NE(copies[1]->GetChild(0), copies[2]->GetChild(0));
    // No reference node may be left once the pass is done, neither in the body nor in the
    // definitions.
    EXPECT_EQ(nullptr, NodeOf(twice.Root(), AE_NT_RX_COMMON_TABLE_EXPR));
    EXPECT_EQ("", StrayColumns(twice.Root()));
}

// Each entry of the IN list becomes an aggregate over CASE WHEN x = entry THEN k. There is no
// ELSE, so a row of another entry yields NULL, which SUM and COUNT skip: a row with x = 1 and k =
// 5 adds 5 to measure "1" and nothing to "2". The aggregation list holds the grouping columns
// first and then the measures, and the grouping list points back at the former by proxy columns 0,
// 1 and so on.
TEST_F(AEPassdownTest, PivotBecomesAGroupedAggregateUnderADerivedTable)
{
    // u(a, x, y, k): the columns neither aggregated nor pivoted on are the grouping columns.
    const Case cases[] = {
        {"one aggregate, two entries", "SELECT * FROM u PIVOT (SUM(k) FOR x IN (1, 2)) AS pv",
         "AEQuery\n"
         "  AEProject | columns 4\n"
         "    AESubQuery: pv | columns 4\n"
         "      AEAggregate | columns 4\n"
         "        AETable: main.s.u | columns 4\n"
         "        AEValueList\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"a\"\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"y\"\n"
         "          AEAggrFunction: SUM ALL \"1\"\n"
         "            AERename: 1\n"
         "              AESearchedCase\n"
         "                AEValueList\n"
         "                  AESearchedWhenClause\n"
         "                    AEComparison: EQ\n"
         "                      AEValueList\n"
         "                        AEColumn: \"main\".\"s\".\"u\".\"x\"\n"
         "                      AEValueList\n"
         "                        AELiteral: 1; Unsigned Integer Literal\n"
         "                    AEColumn: \"main\".\"s\".\"u\".\"k\"\n"
         "          AEAggrFunction: SUM ALL \"2\"\n"
         "            AERename: 2\n"
         "              AESearchedCase\n"
         "                AEValueList\n"
         "                  AESearchedWhenClause\n"
         "                    AEComparison: EQ\n"
         "                      AEValueList\n"
         "                        AEColumn: \"main\".\"s\".\"u\".\"x\"\n"
         "                      AEValueList\n"
         "                        AELiteral: 2; Unsigned Integer Literal\n"
         "                    AEColumn: \"main\".\"s\".\"u\".\"k\"\n"
         "        AEValueList\n"
         "          AEProxyColumn 0\n"
         "          AEProxyColumn 1\n"
         "    AEValueList\n"
         "      AEColumn: \"pv\".\"a\"\n"
         "      AEColumn: \"pv\".\"y\"\n"
         "      AEColumn: \"pv\".\"1\"\n"
         "      AEColumn: \"pv\".\"2\"\n"},
        // COUNT(*) has no argument: it counts CASE ... THEN 1.
        {"COUNT(*)", "SELECT * FROM u PIVOT (COUNT(*) FOR x IN (7)) AS pv",
         "AEQuery\n"
         "  AEProject | columns 4\n"
         "    AESubQuery: pv | columns 4\n"
         "      AEAggregate | columns 4\n"
         "        AETable: main.s.u | columns 4\n"
         "        AEValueList\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"a\"\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"y\"\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"k\"\n"
         "          AEAggrFunction: COUNT ALL \"7\"\n"
         "            AERename: 7\n"
         "              AESearchedCase\n"
         "                AEValueList\n"
         "                  AESearchedWhenClause\n"
         "                    AEComparison: EQ\n"
         "                      AEValueList\n"
         "                        AEColumn: \"main\".\"s\".\"u\".\"x\"\n"
         "                      AEValueList\n"
         "                        AELiteral: 7; Unsigned Integer Literal\n"
         "                    AELiteral: 1; Unsigned Integer Literal\n"
         "        AEValueList\n"
         "          AEProxyColumn 0\n"
         "          AEProxyColumn 1\n"
         "          AEProxyColumn 2\n"
         "    AEValueList\n"
         "      AEColumn: \"pv\".\"a\"\n"
         "      AEColumn: \"pv\".\"y\"\n"
         "      AEColumn: \"pv\".\"k\"\n"
         "      AEColumn: \"pv\".\"7\"\n"},
        {"two FOR columns, DISTINCT", "SELECT * FROM u PIVOT (SUM(DISTINCT k) FOR (x, y) IN ((1, 2) AS p)) AS pv",
         "AEQuery\n"
         "  AEProject | columns 2\n"
         "    AESubQuery: pv | columns 2\n"
         "      AEAggregate | columns 2\n"
         "        AETable: main.s.u | columns 4\n"
         "        AEValueList\n"
         "          AEColumn: \"main\".\"s\".\"u\".\"a\"\n"
         "          AEAggrFunction: SUM DISTINCT \"p\"\n"
         "            AERename: p\n"
         "              AESearchedCase\n"
         "                AEValueList\n"
         "                  AESearchedWhenClause\n"
         "                    AEAnd\n"
         "                      AEComparison: EQ\n"
         "                        AEValueList\n"
         "                          AEColumn: \"main\".\"s\".\"u\".\"x\"\n"
         "                        AEValueList\n"
         "                          AELiteral: 1; Unsigned Integer Literal\n"
         "                      AEComparison: EQ\n"
         "                        AEValueList\n"
         "                          AEColumn: \"main\".\"s\".\"u\".\"y\"\n"
         "                        AEValueList\n"
         "                          AELiteral: 2; Unsigned Integer Literal\n"
         "                    AEColumn: \"main\".\"s\".\"u\".\"k\"\n"
         "        AEValueList\n"
         "          AEProxyColumn 0\n"
         "    AEValueList\n"
         "      AEColumn: \"pv\".\"a\"\n"
         "      AEColumn: \"pv\".\"p\"\n"},
    };
    // The widths follow from the columns left for grouping. SUM(k) FOR x groups by a and y and
    // adds two measures, 4 in all. COUNT(*) uses no column, so k groups as well: 3 + 1 = 4. FOR
    // (x, y) leaves only a, and the one entry gives 1 + 1 = 2. With two FOR columns the CASE
    // condition is an AND of one comparison for each column, and the entry's alias p names the
    // measure.
    for (const Case& c : cases)
    {
        ExpectPassedDown(c);
    }
}

// The names a PIVOT shows before the pass must be those of the aggregates after it, or columns
// above would change their names. The test reads them from the pivot node, runs the pass and
// compares them one by one.
TEST_F(AEPassdownTest, PivotMeasuresAreNamedAfterTheirColumnsByAggregateThenEntry)
{
    // Two aggregates (one with an alias) by three entries: six measures, aggregate-major.
    Statement statement("SELECT * FROM u PIVOT (SUM(k) AS s, MAX(k) AS m FOR x IN (1 AS one, 2 AS two, 3)) AS pv");
    ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
    // The pivot has to be looked up before the pass, which puts an aggregate in its place.
    AEPivot* pivot = static_cast<AEPivot*>(NodeOf(statement.Root(), AE_NT_RX_PIVOT));
    ASSERT_NE(nullptr, pivot);
    const size_t groups = pivot->GetGroupbyColumns().GetColumnCount();
    // k is aggregated and x is pivoted on, which leaves a and y for grouping.
    ASSERT_EQ(2u, groups);
    std::vector<std::string> measures;
    // The measures follow the grouping columns, so they are columns 2 to 7 of the eight. The index
    // is talvo_uint16, hence the cast of the start value.
    for (talvo_uint16 i = static_cast<talvo_uint16>(groups); i < pivot->GetColumnCount(); ++i)
    {
        talvo_wstring name;
        pivot->GetColumn(i)->GetName(name);
        // The names are copied as text, so nothing read after the pass depends on the old pivot
        // node.
        measures.push_back(TextOf(name));
    }
    ASSERT_EQ(6u, measures.size());
    statement.Passdown();
    AEAggregate* aggregate = static_cast<AEAggregate*>(NodeOf(statement.Root(), AE_NT_RX_AGGREGATE));
    ASSERT_NE(nullptr, aggregate);
    AEValueList* list = aggregate->GetAggregationList();
    // The aggregation list keeps the pivot's column order, groups first: 2 + 6 = 8 entries.
    ASSERT_EQ(groups + 6, list->GetChildCount());
    // Measure i belongs to aggregate i / 3 and entry i % 3. For example, i = 4 is MAX for the
    // entry 2 AS two, and i = 2 is SUM for the entry 3, which has no alias.
    const char* functions[] = {"SUM", "SUM", "SUM", "MAX", "MAX", "MAX"};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        AENode* measure = list->GetChild(groups + i);
        // The log string of the node ends at ALL. The quoted name seen in the outlines of the
        // other tests is not part of it, so the name is checked on its own below.
        EXPECT_EQ(std::string("AEAggrFunction: ") + functions[i] + " ALL", TextOf(measure->GetLogString()));
        talvo_wstring name;
        measure->GetAsValueExpr()->GetName(name);
        EXPECT_EQ(measures[i], TextOf(name));
        // The argument is wrapped in a rename that carries the measure's name, so the name has to
        // be right in two places: on the function and on its first child.
        EXPECT_EQ("AERename: " + measures[i], TextOf(measure->GetChild(0)->GetLogString()));
    }
    EXPECT_EQ("", StrayColumns(statement.Root()));
}

// Without a factory the pass rewrites references to common table expressions and PIVOT. These
// statements have neither, and even the one with an IN subquery must come out with the same
// outline.
TEST_F(AEPassdownTest, StatementsWithoutRelationsPassUntouched)
{
    for (const char* sql : {"SELECT 1", "SELECT DISTINCT 1 ORDER BY 1", "DELETE FROM t", "UPDATE t SET a = 1",
                            "DELETE FROM t WHERE a IN (SELECT x FROM u)", "INSERT INTO u VALUES (1, 2, 3, 4)"})
    {
        SCOPED_TRACE(sql);
        Statement statement(sql);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        // Kept as text because the pass works on the tree itself and the old shape could not be
        // read afterwards.
        const std::string before = Outline(statement.Root());
        statement.Passdown();
        EXPECT_EQ(before, Outline(statement.Root()));
    }
    // The constructor is given null as well and accepts it. The assertion names io_node, so it is
    // the missing tree that is refused.
    EXPECT_EQ("Assertion io_node", Refusal([] { AEPassdownOpOptimizer(nullptr).Optimize(nullptr); }));
}

// The SQL grows by one short definition at a time while the expanded tree doubles, so a short
// statement could use up memory. The test checks that a modest chain is still expanded in full and
// that a long one is refused with an exception.
TEST_F(AEPassdownTest, CopiesOfDefinitionsAreBounded)
{
    // Each definition names the one before twice: n definitions make 2^n copies of the first.
    const auto chain = [](int in_definitions) {
        // For two definitions the text is WITH d0 AS (SELECT a FROM t), d1 AS (SELECT l.a FROM d0
        // AS l, d0 AS r) SELECT a FROM d1.
        std::string sql = "WITH d0 AS (SELECT a FROM t)";
        for (int i = 1; i < in_definitions; ++i)
        {
            const std::string before = "d" + std::to_string(i - 1);
            // The aliases l and r keep the two references apart, and selecting only l.a gives each
            // definition one column a, which the next one can name in the same way.
            sql += ", d" + std::to_string(i) + " AS (SELECT l.a FROM " + before + " AS l, " + before + " AS r)";
        }
        return sql + " SELECT a FROM d" + std::to_string(in_definitions - 1);
    };
    // Six definitions run from d0 to d5. The definition of d5 alone then holds 2^5 = 32 copies of
    // d0, which is within the bound.
    Statement small(chain(6));
    ASSERT_NE(nullptr, small.Root()) << small.m_refusal;
    small.Passdown();
    EXPECT_EQ(nullptr, NodeOf(small.Root(), AE_NT_RX_COMMON_TABLE_EXPR));
    EXPECT_EQ("", StrayColumns(small.Root()));
    Statement doubling(chain(24));
    // Building the tree must succeed, since a reference is still a single node at this point. Only
    // the pass multiplies them: d23 would hold 2^23 = 8388608 copies of d0.
    ASSERT_NE(nullptr, doubling.Root()) << doubling.m_refusal;
    // Written as try and catch rather than EXPECT_THROW because the message key of the exception
    // is checked too.
    try
    {
        doubling.Passdown();
        // Reached only if the pass returns normally, which would mean that the bound did not
        // apply.
        ADD_FAILURE() << "passed down";
    }
    catch (const SESqlEngineException& e)
    {
        // The key tells this refusal from other engine errors, which are thrown as the same
        // exception type. An exception of another type is not caught here and fails the test.
        EXPECT_EQ("StatementNestedTooDeeply", TextOf(e.GetMessageKeyOrText()));
    }
}
}
