// The query clauses, joins, set operations, subqueries and derived tables the generator writes,
// generated from statements given as text. The expected texts follow the clause rules blank for
// blank: with the driver's properties t is named C_735f74 (the hexadecimal of "s_t"), u C_735f75,
// and the first derived column of a statement C_43, the later ones C_0, C_1 and on; names are
// handed out for inner scopes before the scopes around them.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLizer/SQLizerJoinChain.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScope.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace SQLizerTest;
using namespace Talvo::SQLizer;

namespace QueryClauseCases
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };

    void ExpectTexts(SQLizerWorld& io_world, const Case* in_cases, size_t in_count)
    {
        for (size_t i = 0; i < in_count; ++i)
        {
            SCOPED_TRACE(in_cases[i].sql);
            EXPECT_EQ(in_cases[i].expected, io_world.Sqlize(in_cases[i].sql));
            // Every handler leaves the states it entered; the statement's scopes leave the rest.
            EXPECT_EQ(0u, io_world.m_sqlizer->GetStateManager()->GetDepth());
        }
    }

    /// An inner join whose condition is not one equality is written in WHERE, as the driver's
    /// dialect asks.
    class JoinConditionsInWhere : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeDuringQueryScopeConstruction(AENode* in_node, SQLizerQueryScope& io_scope) override
        {
            if (AE_NT_RX_JOIN != in_node->GetNodeType())
            {
                return;
            }
            AEJoin* join = static_cast<AEJoin*>(in_node);
            const AENode* condition = join->GetJoinCond();
            const bool isEquality = (nullptr != condition) && (AE_NT_BX_COMPARISON == condition->GetNodeType()) &&
                                    (SE_COMP_EQ == static_cast<const AEComparison*>(condition)->GetComparisonOp());
            if ((AE_INNER_JOIN == join->GetJoinType()) && !isEquality)
            {
                io_scope.SetToGenerateJoinCondInWhereClause(join);
            }
        }
    };

    /// A join directly inside another join is written as a derived table, over what BaseT does.
    template <typename BaseT>
    class WithNestedJoinsAsDerivedTables : public BaseT
    {
    public:
        void AnalyzeBeforeQueryScopeConstruction(AENode* in_node) override
        {
            const AENode* parent = in_node->GetParent();
            if ((AE_NT_RX_JOIN == in_node->GetNodeType()) && (nullptr != parent) &&
                (AE_NT_RX_JOIN == parent->GetNodeType()))
            {
                this->m_scopes->AddSyntheticQueryScopeDefinition(in_node);
            }
        }
    };

    using NestedJoinsAsDerivedTables = WithNestedJoinsAsDerivedTables<SQLizerAETreeAnalyzer>;

    /// A UNION without ALL becomes a derived table holding UNION ALL under SELECT DISTINCT, as for
    /// servers that cannot write UNION DISTINCT; the union node keeps its own flag.
    class UnionAsDistinctOverUnionAll : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeBeforeQueryScopeConstruction(AENode* in_node) override
        {
            if ((AE_NT_RX_UNION == in_node->GetNodeType()) &&
                !static_cast<AESetOperation*>(in_node)->IsAllOptPresent())
            {
                m_scopes->AddSyntheticQueryScopeDefinition(in_node);
            }
        }

        void AnalyzeQueryScopeAfterConstruction(SQLizerQueryScope* in_scope) override
        {
            if (!in_scope->IsSyntheticQueryScope())
            {
                return;
            }
            SQLizerSyntheticQueryScope* scope = static_cast<SQLizerSyntheticQueryScope*>(in_scope);
            AENode* root = scope->GetRootNode();
            if ((AE_NT_RX_UNION == root->GetNodeType()) && !static_cast<AESetOperation*>(root)->IsAllOptPresent())
            {
                scope->GenerateDistinctInParentQueryScope();
                m_scopes->ForceAllOption(root);
            }
        }
    };

    /// A scope with both DISTINCT and GROUP BY writes no DISTINCT.
    class DistinctWithGroupBySuppressed : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeQueryScopeAfterConstruction(SQLizerQueryScope* in_scope) override
        {
            if (in_scope->HasDistinctClause() && in_scope->HasGroupByClause())
            {
                in_scope->AddProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD);
            }
        }
    };

    template <typename AnalyzerT>
    void UseAnalyzer(SQLizerWorld& io_world)
    {
        io_world.m_makeAnalyzer = [] { return new AnalyzerT(); };
    }

    // Each operator writes its clause before its operand's text: SELECT list, FROM, WHERE, GROUP
    // BY, HAVING, with joins in ON and the FROM list as cross joins.
    TEST(SQLizerQueryClauseTest, ClausesAndJoins)
    {
        const Case cases[] = {
            {"SELECT a, b FROM t",
             R"(SELECT C_735f74."a" AS C_43, C_735f74."b" AS C_0  FROM "s"."t"  C_735f74 )"},
            {"SELECT a FROM t WHERE a = 1",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE (C_735f74."a" = 1)  )"},
            // The star is expanded: the generic generator lists the columns.
            {"SELECT * FROM u",
             R"(SELECT C_735f75."a" AS C_43, C_735f75."x" AS C_0, C_735f75."y" AS C_1, C_735f75."k" AS C_2  FROM "s"."u"  C_735f75 )"},
            {"SELECT t.a, u.x FROM t JOIN u ON t.a = u.a",
             R"(SELECT C_735f74."a" AS C_43, C_735f75."x" AS C_0  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 ON (C_735f74."a" = C_735f75."a")  )"},
            {"SELECT t.a FROM {oj t LEFT OUTER JOIN u ON t.a = u.a}",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 LEFT OUTER JOIN "s"."u"  C_735f75 ON (C_735f74."a" = C_735f75."a")  )"},
            {"SELECT t.b FROM t RIGHT OUTER JOIN u ON t.b = u.x",
             R"(SELECT C_735f74."b" AS C_43  FROM "s"."t"  C_735f74 RIGHT OUTER JOIN "s"."u"  C_735f75 ON (C_735f74."b" = C_735f75."x")  )"},
            {"SELECT t.b FROM t FULL OUTER JOIN u ON t.b = u.x",
             R"(SELECT C_735f74."b" AS C_43  FROM "s"."t"  C_735f74 FULL OUTER JOIN "s"."u"  C_735f75 ON (C_735f74."b" = C_735f75."x")  )"},
            // The generic generator keeps any condition in ON.
            {"SELECT t.a FROM t JOIN u ON t.a < u.a",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 ON (C_735f74."a" < C_735f75."a")  )"},
            // A correlation name of the application's becomes a generated one (hex of "z").
            {"SELECT t.a, u.k FROM t CROSS JOIN u, t AS z",
             R"(SELECT C_735f74."a" AS C_43, C_735f75."k" AS C_0  FROM "s"."t"  C_735f74 CROSS JOIN "s"."u"  C_735f75  CROSS JOIN "s"."t"  C_7a  )"},
            {"SELECT t.a, u.x, z.b FROM t JOIN u ON t.a = u.a JOIN t AS z ON z.b = u.k",
             R"(SELECT C_735f74."a" AS C_43, C_735f75."x" AS C_0, C_7a."b" AS C_1  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 ON (C_735f74."a" = C_735f75."a")  INNER JOIN "s"."t"  C_7a ON (C_7a."b" = C_735f75."k")  )"},
            {"SELECT t.a FROM t CROSS JOIN u JOIN t AS z ON z.a = u.a",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 CROSS JOIN "s"."u"  C_735f75  INNER JOIN "s"."t"  C_7a ON (C_7a."a" = C_735f75."a")  )"},
            {"SELECT DISTINCT a FROM t",
             R"(SELECT DISTINCT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74  )"},
            {"SELECT a, SUM(b) FROM t GROUP BY a",
             R"(SELECT C_735f74."a" AS C_43, SUM(ALL C_735f74."b") AS C_455850525f31  FROM "s"."t"  C_735f74 GROUP BY C_735f74."a"  )"},
            {"SELECT a FROM t WHERE b = 2 GROUP BY a HAVING SUM(b) > 1",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE (C_735f74."b" = 2)  GROUP BY C_735f74."a"  HAVING (SUM(ALL C_735f74."b") > 1)  )"},
            // SELECT without FROM: the dummy table writes nothing.
            {"SELECT 1", R"(SELECT 1 AS C_455850525f31   )"},
            // ... nor under the aggregation of a select list of aggregates.
            {"SELECT MAX(1), - 2 AS c", R"(SELECT MAX(ALL 1) AS C_455850525f31, (- 2) AS C_63    )"},
            // A table value constructor.
            {"VALUES (1, 2)", R"((1, 2))"},
        };
        SQLizerWorld world;
        ExpectTexts(world, cases, sizeof(cases) / sizeof(cases[0]));
    }

    // An inner join's condition the dialect moves into WHERE: it opens the WHERE clause, or
    // continues the query's own condition with AND; outer joins keep theirs.
    TEST(SQLizerQueryClauseTest, JoinConditionsMovedIntoWhere)
    {
        const Case cases[] = {
            {"SELECT t.a FROM t JOIN u ON t.a < u.a",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75  WHERE (C_735f74."a" < C_735f75."a") )"},
            {"SELECT t.a FROM t JOIN u ON t.a < u.a WHERE t.b = 1",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75  WHERE (C_735f74."b" = 1) AND (C_735f74."a" < C_735f75."a")  )"},
            {"SELECT t.a FROM t JOIN u ON t.a < u.a JOIN t AS z ON z.b <> u.x",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75  INNER JOIN "s"."t"  C_7a  WHERE (C_7a."b" != C_735f75."x") AND (C_735f74."a" < C_735f75."a") )"},
            {"SELECT t.a FROM t LEFT OUTER JOIN u ON t.a < u.a",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 LEFT OUTER JOIN "s"."u"  C_735f75 ON (C_735f74."a" < C_735f75."a")  )"},
            // A grouped query writes the moved conditions before GROUP BY.
            {"SELECT t.a FROM t JOIN u ON t.a < u.a GROUP BY t.a",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 WHERE (C_735f74."a" < C_735f75."a")  GROUP BY C_735f74."a"  )"},
        };
        SQLizerWorld world;
        UseAnalyzer<JoinConditionsInWhere>(world);
        ExpectTexts(world, cases, sizeof(cases) / sizeof(cases[0]));
    }

    // A subquery in FROM is written in parentheses with its generated name; its columns are seen
    // from outside by their aliases inside it. A scalar subquery sees the outer table by its name.
    TEST(SQLizerQueryClauseTest, SubqueriesAndDerivedTables)
    {
        const Case cases[] = {
            {"SELECT q.m FROM (SELECT a AS m FROM t) AS q",
             R"(SELECT C_6d AS C_43  FROM (SELECT C_735f74."a" AS C_6d  FROM "s"."t"  C_735f74 )  C_71 )"},
            {"SELECT q.m FROM (SELECT a AS m FROM t WHERE b = 1) AS q WHERE q.m > 2",
             R"(SELECT C_6d AS C_43  FROM (SELECT C_735f74."a" AS C_6d  FROM "s"."t"  C_735f74 WHERE (C_735f74."b" = 1)  )  C_71 WHERE (C_6d > 2)  )"},
            {"SELECT q.m, u.x FROM (SELECT a AS m FROM t) AS q JOIN u ON q.m = u.a",
             R"(SELECT C_6d AS C_43, C_735f75."x" AS C_0  FROM (SELECT C_735f74."a" AS C_6d  FROM "s"."t"  C_735f74 )  C_71 INNER JOIN "s"."u"  C_735f75 ON (C_6d = C_735f75."a")  )"},
            // Through a union the columns of the first branch stand for the derived table's.
            {"SELECT q.a FROM (SELECT a FROM t UNION ALL SELECT x FROM u) AS q",
             R"(SELECT C_0 AS C_2  FROM (SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )  C_71 )"},
            {"SELECT a, (SELECT MAX(x) FROM u WHERE u.a = t.a) FROM t",
             R"(SELECT C_735f74."a" AS C_43, (SELECT MAX(ALL C_735f75."x") AS C_455850525f31  FROM "s"."u"  C_735f75 WHERE (C_735f75."a" = C_735f74."a")   )  AS EXPR_1_0  FROM "s"."t"  C_735f74 )"},
        };
        SQLizerWorld world;
        ExpectTexts(world, cases, sizeof(cases) / sizeof(cases[0]));
    }

    // Set operations join whole queries; the i-th columns of all branches share one alias.
    TEST(SQLizerQueryClauseTest, SetOperations)
    {
        const Case cases[] = {
            {"SELECT a FROM t UNION SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            {"SELECT a FROM t UNION ALL SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            {"SELECT a FROM t EXCEPT SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  EXCEPT SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            {"SELECT a FROM t INTERSECT SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  INTERSECT SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            // A set operation on the right of another stands in parentheses.
            {"SELECT a FROM t UNION (SELECT x FROM u EXCEPT SELECT y FROM u)",
             R"(SELECT C_735f74."a" AS C_1  FROM "s"."t"  C_735f74  UNION (SELECT C_735f75."x" AS C_1  FROM "s"."u"  C_735f75  EXCEPT SELECT s_u_0."y" AS C_1  FROM "s"."u"  s_u_0  ) )"},
            {"SELECT a FROM t EXCEPT SELECT x FROM u INTERSECT SELECT y FROM u",
             R"(SELECT C_735f74."a" AS C_1  FROM "s"."t"  C_735f74  EXCEPT (SELECT C_735f75."x" AS C_1  FROM "s"."u"  C_735f75  INTERSECT SELECT s_u_0."y" AS C_1  FROM "s"."u"  s_u_0  ) )"},
            {"SELECT a FROM t EXCEPT ALL SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  EXCEPT ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            {"SELECT a FROM t INTERSECT ALL SELECT x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  INTERSECT ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            // A union or EXCEPT under INTERSECT, which binds tighter, keeps its parentheses.
            {"(SELECT a FROM t UNION SELECT x FROM u) INTERSECT SELECT y FROM u",
             R"((SELECT C_735f74."a" AS C_1  FROM "s"."t"  C_735f74  UNION SELECT C_735f75."x" AS C_1  FROM "s"."u"  C_735f75  ) INTERSECT SELECT s_u_0."y" AS C_1  FROM "s"."u"  s_u_0  )"},
            {"(SELECT a FROM t EXCEPT SELECT x FROM u) INTERSECT ALL SELECT y FROM u",
             R"((SELECT C_735f74."a" AS C_1  FROM "s"."t"  C_735f74  EXCEPT SELECT C_735f75."x" AS C_1  FROM "s"."u"  C_735f75  ) INTERSECT ALL SELECT s_u_0."y" AS C_1  FROM "s"."u"  s_u_0  )"},
            {"(SELECT a FROM t INTERSECT SELECT x FROM u) INTERSECT SELECT y FROM u",
             R"(SELECT C_735f74."a" AS C_1  FROM "s"."t"  C_735f74  INTERSECT SELECT C_735f75."x" AS C_1  FROM "s"."u"  C_735f75   INTERSECT SELECT s_u_0."y" AS C_1  FROM "s"."u"  s_u_0  )"},
            // An operand with its own row limit or ORDER BY stands in parentheses on either side.
            {"SELECT a FROM t UNION ALL SELECT TOP 1 x FROM u",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL (SELECT TOP 1 C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  ) )"},
            {"SELECT TOP 1 a FROM t UNION SELECT x FROM u",
             R"((SELECT TOP 1 C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  ) UNION SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )"},
            {"SELECT a FROM t EXCEPT (SELECT TOP 2 x FROM u ORDER BY x DESC)",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  EXCEPT (SELECT TOP 2 C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  ORDER BY C_0 DESC  ) )"},
        };
        SQLizerWorld world;
        ExpectTexts(world, cases, sizeof(cases) / sizeof(cases[0]));
    }

    // Where the dialect cannot write a construct, the subtree becomes a derived table of its own
    // (a synthetic scope): a join inside a join lists the columns used outside it under aliases,
    // and a UNION becomes SELECT DISTINCT over the derived table that holds UNION ALL.
    TEST(SQLizerQueryClauseTest, SyntheticDerivedTables)
    {
        {
            SQLizerWorld world;
            UseAnalyzer<NestedJoinsAsDerivedTables>(world);
            EXPECT_EQ(
                R"(SELECT C_53.C_4 AS C_43, C_76."x" AS C_0  FROM  ( SELECT  C_735f74."a" AS C_1, C_735f75."a" AS C_2, C_735f75."x" AS C_3, C_735f74."a" AS C_4  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 ON (C_735f74."a" = C_735f75."a")   )C_53 INNER JOIN "s"."u"  C_76 ON (C_53.C_3 = C_76."x")  )",
                world.Sqlize("SELECT t.a, v.x FROM t JOIN u ON t.a = u.a JOIN u AS v ON u.x = v.x"));
            // As a new table's query: a column seen through the derived table is named for the
            // new table by the application's name; v's column keeps its own.
            EXPECT_EQ(
                R"(CREATE TABLE "n" AS SELECT C_53.C_2 AS "a", C_76."x"  FROM  ( SELECT  C_735f74."a" AS C_43, C_735f75."a" AS C_0, C_735f75."x" AS C_1, C_735f74."a" AS C_2  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75 ON (C_735f74."a" = C_735f75."a")   )C_53 INNER JOIN "s"."u"  C_76 ON (C_53.C_1 = C_76."x")  )",
                world.Sqlize("CREATE TABLE n AS SELECT t.a, v.x FROM t JOIN u ON t.a = u.a JOIN u AS v ON u.x = v.x"));
        }
        {
            // The inner join's condition, moved, follows its FROM list inside the derived table.
            SQLizerWorld world;
            UseAnalyzer<WithNestedJoinsAsDerivedTables<JoinConditionsInWhere>>(world);
            EXPECT_EQ(
                R"(SELECT C_53.C_4 AS C_43, C_76."x" AS C_0  FROM  ( SELECT  C_735f74."a" AS C_1, C_735f75."a" AS C_2, C_735f75."x" AS C_3, C_735f74."a" AS C_4  FROM "s"."t"  C_735f74 INNER JOIN "s"."u"  C_735f75  WHERE (C_735f74."a" < C_735f75."a")  )C_53 INNER JOIN "s"."u"  C_76 ON (C_53.C_3 = C_76."x")  )",
                world.Sqlize("SELECT t.a, v.x FROM t JOIN u ON t.a < u.a JOIN u AS v ON u.x = v.x"));
        }
        SQLizerWorld world;
        UseAnalyzer<UnionAsDistinctOverUnionAll>(world);
        const std::string expected =
            R"( SELECT DISTINCT  C_53.C_0 C_0  FROM  (SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75    )C_53)";
        ASSERT_EQ("", world.Prepare("SELECT a FROM t UNION SELECT x FROM u"));
        EXPECT_EQ(expected, world.Generate());
        // The forced ALL lives in the scopes: the union keeps its own flag, and the next run writes
        // the same text.
        EXPECT_FALSE(static_cast<AESetOperation*>(world.m_built->GetChild(0))->IsAllOptPresent());
        EXPECT_EQ(expected, world.Generate());
        // Inside a derived table the synthetic one stands as the subquery's text.
        EXPECT_EQ(
            R"(SELECT C_0 AS C_4  FROM ( SELECT DISTINCT  C_53.C_0 C_0  FROM  (SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75    )C_53)  C_71 )",
            world.Sqlize("SELECT q.a FROM (SELECT a FROM t UNION SELECT x FROM u) AS q"));
        // A union that has ALL stays as it is.
        EXPECT_EQ(
            R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION ALL SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75  )",
            world.Sqlize("SELECT a FROM t UNION ALL SELECT x FROM u"));
    }

    // DISTINCT is written once, by the DISTINCT node, unless the scope's property suppresses it;
    // with the generic properties qualified tables have no correlation names, derived columns no
    // aliases, and a synthetic scope selects "*".
    TEST(SQLizerQueryClauseTest, DistinctAndGenericProperties)
    {
        {
            SQLizerWorld world;
            EXPECT_EQ(R"(SELECT DISTINCT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 GROUP BY C_735f74."a"   )",
                      world.Sqlize("SELECT DISTINCT a FROM t GROUP BY a"));
            UseAnalyzer<DistinctWithGroupBySuppressed>(world);
            EXPECT_EQ(R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 GROUP BY C_735f74."a"   )",
                      world.Sqlize("SELECT DISTINCT a FROM t GROUP BY a"));
            EXPECT_EQ(R"(SELECT DISTINCT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74  )",
                      world.Sqlize("SELECT DISTINCT a FROM t"));
        }
        // The fixture's columns carry no schema name of their own, so a column is qualified by its
        // table's name alone.
        SQLizerWorld world;
        world.m_isDriverProperties = false;
        EXPECT_EQ(R"(SELECT "t"."a"  FROM "s"."t" )", world.Sqlize("SELECT a FROM t"));
        EXPECT_EQ(R"(SELECT C_7a."a"  FROM "s"."t"  AS C_7a )", world.Sqlize("SELECT z.a FROM t AS z"));
        UseAnalyzer<UnionAsDistinctOverUnionAll>(world);
        EXPECT_EQ(
            R"( SELECT DISTINCT * FROM  (SELECT "t"."a"  FROM "s"."t"  UNION ALL SELECT "u"."x"  FROM "s"."u"    )AS C_53)",
            world.Sqlize("SELECT a FROM t UNION SELECT x FROM u"));
    }

    // The catalog is written only for servers with catalogs: the driver's synthetic catalog as
    // the connection's current one when the settings ask, an empty one only when not excluded;
    // the temporary tables' schema leaves the table name alone.
    TEST(SQLizerQueryClauseTest, TableNamesAndCatalogs)
    {
        SQLizerWorld world;
        world.m_engine.m_fixtureTables.push_back({{"SPARK", "s", "sp", {{"a", SQL_INTEGER}}}, {}});
        world.m_engine.m_fixtureTables.push_back({{"", "s", "e", {{"a", SQL_INTEGER}}}, {}});
        world.m_engine.m_fixtureTables.push_back({{"main", "#TEMP", "tmp", {{"a", SQL_INTEGER}}}, {}});
        world.m_currentCatalog = "cur";
        const struct
        {
            bool isServerSupportsCatalogs;
            bool isConvertSyntheticCatalog;
            bool isExcludeEmptyCatalog;
            const char* table;
            const char* expected;
        } cases[] = {
            {false, true, true, "t", R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 )"},
            {false, true, true, "sp", R"(SELECT C_735f7370."a" AS C_43  FROM "s"."sp"  C_735f7370 )"},
            {true, true, true, "t", R"(SELECT C_735f74."a" AS C_43  FROM "main"."s"."t"  C_735f74 )"},
            {true, true, true, "sp", R"(SELECT C_735f7370."a" AS C_43  FROM "cur"."s"."sp"  C_735f7370 )"},
            {true, false, true, "sp", R"(SELECT C_735f7370."a" AS C_43  FROM "SPARK"."s"."sp"  C_735f7370 )"},
            {true, true, true, "e", R"(SELECT C_735f65."a" AS C_43  FROM "s"."e"  C_735f65 )"},
            {true, true, false, "e", R"(SELECT C_735f65."a" AS C_43  FROM ""."s"."e"  C_735f65 )"},
            {true, true, true, "tmp", R"(SELECT C_2354454d505f746d70."a" AS C_43  FROM "tmp"  C_2354454d505f746d70 )"},
        };
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.table);
            world.m_settings.m_isServerSupportsCatalogs = testCase.isServerSupportsCatalogs;
            world.m_settings.m_isConvertSyntheticCatalogToCurrentCatalogForQuery = testCase.isConvertSyntheticCatalog;
            world.m_settings.m_isExcludeEmptyStringCatalogInQuery = testCase.isExcludeEmptyCatalog;
            EXPECT_EQ(testCase.expected, world.Sqlize(std::string("SELECT a FROM ") + testCase.table));
        }
    }

    // TOP and TOP with ORDER BY write SELECT TOP before the operation's text; a DISTINCT below a
    // TOP leaves its keyword to the TOP.
    TEST(SQLizerQueryClauseTest, TopAndSortedTop)
    {
        const Case cases[] = {
            {"SELECT TOP 3 a FROM t ORDER BY a",
             R"(SELECT TOP 3 C_735f74."a" AS C_43  FROM "s"."t"  C_735f74  ORDER BY C_43 ASC  )"},
            {"SELECT TOP 3 a FROM t",
             R"(SELECT TOP 3 C_735f74."a" AS C_43  FROM "s"."t"  C_735f74  )"},
            {"SELECT DISTINCT TOP 3 a FROM t",
             R"(SELECT DISTINCT TOP 3 C_735f74."a" AS C_43  FROM "s"."t"  C_735f74   )"},
        };
        SQLizerWorld world;
        ExpectTexts(world, cases, sizeof(cases) / sizeof(cases[0]));
    }

    /// Writes cross joins as JOIN, as the driver's dialect does.
    class JoinKeywordSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleCrossJoin(AECrossJoin* in_node, std::string& out_text) override
        {
            SQLizerGenerateCrossJoinChain(*this, in_node, "JOIN", out_text);
        }
    };

    // A dialect's keyword for cross joins reaches every link of a chain.
    TEST(SQLizerQueryClauseTest, CrossJoinKeywordOfADialect)
    {
        SQLizerWorld world;
        ASSERT_EQ("", world.Prepare("SELECT t.a FROM t, u, t AS z"));
        JoinKeywordSQLizer sqlizer(&world.m_engine, world.m_built.Get(),
                                   Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()),
                                   world.m_settings, "main", true);
        std::string text;
        sqlizer.Generate(text);
        EXPECT_EQ(R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 JOIN "s"."u"  C_735f75  JOIN "s"."t"  C_7a  )", text);
    }

    // A node no handler writes stops the generation.
    TEST(SQLizerQueryClauseTest, NodesWithoutAHandler)
    {
        SQLizerWorld world;
        EXPECT_EQ("error InvalidOperation DefaultVisit", world.Sqlize("SELECT * FROM t PIVOT (SUM(b) FOR a IN (1, 2))"));
    }

    std::string Hex(const std::string& in_text)
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (const unsigned char c : in_text)
        {
            hex += digits[c >> 4];
            hex += digits[c & 0xF];
        }
        return hex;
    }

    // Chains of joins and cross joins as long as the parser accepts are generated on a 1 MiB
    // stack (a one-column table keeps the joins within their column limit): cross joins to the
    // parser's depth, joins with conditions as far as the parse's memory goes, within a tenth.
    TEST(SQLizerQueryClauseTest, JoinChainsAtTheParsersDepth)
    {
        constexpr size_t depth = Talvo::SQLEngine::PS_MAX_PARSE_TREE_DEPTH;
        for (const bool isCross : {true, false})
        {
            SCOPED_TRACE(isCross ? "CROSS JOIN" : "JOIN ... ON");
            for (size_t joins = depth - 6;; joins -= joins / 10)
            {
                SCOPED_TRACE(joins);
                std::string sql = "SELECT z0.v FROM o AS z0";
                const std::string first = "C_" + Hex("z0");
                std::string expected = "SELECT " + first + R"(."v" AS C_43  FROM "s"."o"  )" + first;
                for (size_t i = 1; i <= joins; ++i)
                {
                    const std::string name = "z" + std::to_string(i);
                    const std::string previous = "C_" + Hex("z" + std::to_string(i - 1));
                    const std::string corrName = "C_" + Hex(name);
                    if (isCross)
                    {
                        sql += " CROSS JOIN o AS " + name;
                        expected += R"( CROSS JOIN "s"."o"  )" + corrName + " ";
                    }
                    else
                    {
                        sql += " JOIN o AS " + name + " ON z" + std::to_string(i - 1) + ".v = " + name + ".v";
                        expected += R"( INNER JOIN "s"."o"  )" + corrName + " ON (" + previous + R"(."v" = )" +
                                    corrName + R"(."v") )";
                    }
                }
                SQLizerWorld world;
                world.m_engine.m_fixtureTables.push_back({{"main", "s", "o", {{"v", SQL_INTEGER}}}, {}});
                const std::string refusal = world.Prepare(sql);
                if (!isCross && (joins > depth / 2) && (std::string::npos != refusal.find("StatementTooLargeToParse")))
                {
                    continue;
                }
                ASSERT_EQ("", refusal);
                std::string text;
                TalvoTest::OnSmallStack([&] { text = world.Generate(); });
                EXPECT_TRUE(expected + " " == text) << text.substr(0, 300);
                break;
            }
        }
    }
}
