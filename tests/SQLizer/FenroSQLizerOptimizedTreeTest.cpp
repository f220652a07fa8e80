// Trees as the optimizer leaves them, written by the driver's generator: a filter pushed onto a
// join operand, a WITH scope whose references are expanded, a PIVOT rewritten as a grouping
// under a derived table. Each text must be one the server reads.

#include "FenroSQLizerTestSupport.h"

#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

#include <gtest/gtest.h>

#include <string>

using namespace SQLizerTest;

namespace FenroSQLizerOptimizedTreeTestScope
{
/// The driver's generator over statements the optimizer has rewritten, rewriting passes on.
class OptimizedWorld : public FenroWorld
{
public:
    OptimizedWorld()
    {
        m_engine.SetProperty(DSIEXT_DATAENGINE_OPTIMIZE,
                             AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"Y")).Detach());
    }

    /// In_sql built, optimized and written, or "build ..." with the refusal.
    std::string TranslateOptimized(const std::string& in_sql)
    {
        const std::string refusal = PrepareFenro(in_sql);
        if (!refusal.empty())
        {
            return "build " + refusal;
        }
        Talvo::SQLEngine::DSIExtPassdownInformation passdown;
        // The executor context keeps the executor's address alone.
        int executorStandIn = 0;
        Talvo::SQLEngine::DSIExtExecutorContext context(
            m_engine.GetContext(), reinterpret_cast<Talvo::SQLEngine::DSIExtQueryExecutor*>(&executorStandIn));
        context.SetPassdownInformation(&passdown);
        Talvo::SQLEngine::AETalvoOptimizer(context, 1).Optimize(m_built.Get());
        return GenerateFenro();
    }
};

struct Case
{
    const char* sql;
    const char* text;
};

void ExpectTexts(const Case* in_begin, const Case* in_end)
{
    for (const Case* c = in_begin; c != in_end; ++c)
    {
        SCOPED_TRACE(c->sql);
        OptimizedWorld world;
        EXPECT_EQ(c->text, world.TranslateOptimized(c->sql));
    }
}

// The filter becomes a derived table of the columns read outside it, and those references name
// that table; a filter of which nothing is read keeps its rows with *.
TEST(FenroSQLizerOptimizedTreeTest, FilterOnAJoinOperandIsADerivedTable)
{
    const Case cases[] = {
        // WHERE onto the left operand.
        {"SELECT t.a, u.x FROM t INNER JOIN u ON t.a = u.a WHERE t.b > 10",
         "SELECT C_53.C_3 AS C_43, C_735f75.`x` AS C_0  FROM  ( SELECT  C_735f74.`b` AS C_1, C_735f74.`a` AS C_2, "
         "C_735f74.`a` AS C_3  FROM `s`.`t`  C_735f74 WHERE (C_735f74.`b` > 10)   )C_53 JOIN `s`.`u`  C_735f75 ON "
         "(C_53.C_2 = C_735f75.`a`)  "},
        // ON onto the null-supplying right operand.
        {"SELECT t.a, t.b, u.x FROM t LEFT JOIN u ON t.a = u.a AND u.x > 100",
         "SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0, C_53.C_4 AS C_1  FROM `s`.`t`  C_735f74 LEFT OUTER JOIN  "
         "( SELECT  C_735f75.`x` AS C_2, C_735f75.`a` AS C_3, C_735f75.`x` AS C_4  FROM `s`.`u`  C_735f75 WHERE "
         "(C_735f75.`x` > 100)   )C_53 ON (C_735f74.`a` = C_53.C_3)  "},
        // A condition of no column leaves ON TRUE.
        {"SELECT t.a, u.x FROM t LEFT JOIN u ON 1 = 0",
         "SELECT C_735f74.`a` AS C_43, C_53.C_1 AS C_0  FROM `s`.`t`  C_735f74 LEFT OUTER JOIN  ( SELECT  "
         "C_735f75.`x` AS C_1  FROM `s`.`u`  C_735f75 WHERE (1 = 0)   )C_53 ON TRUE  "},
        {"SELECT COUNT(*) FROM t LEFT JOIN u ON 1 = 0",
         "SELECT COUNT(1) AS C_455850525f31  FROM `s`.`t`  C_735f74 LEFT OUTER JOIN  ( SELECT *  FROM `s`.`u`  "
         "C_735f75 WHERE (1 = 0)   )C_53 ON TRUE   "},
        // Both operands of a cross join.
        {"SELECT t.a FROM t, u WHERE t.b = 1 AND u.x = 2",
         "SELECT C_53.C_3 AS C_43  FROM  ( SELECT  C_735f74.`b` AS C_1, C_735f74.`a` AS C_3  FROM `s`.`t`  C_735f74 "
         "WHERE (C_735f74.`b` = 1)   )C_53 JOIN  ( SELECT  C_735f75.`x` AS C_2  FROM `s`.`u`  C_735f75 WHERE "
         "(C_735f75.`x` = 2)   )S_0  "},
        // A filter over the first join of a chain: both of its tables are read through it.
        {"SELECT t.b, u.x, t3.a FROM t RIGHT JOIN u ON t.a = u.a INNER JOIN t AS t3 ON t3.a = u.k WHERE t.b IS NULL",
         "SELECT C_53.C_6 AS C_43, C_53.C_7 AS C_0, C_7433.`a` AS C_1  FROM  ( SELECT  C_735f74.`a` AS C_2, "
         "C_735f75.`a` AS C_3, C_735f74.`b` AS C_4, C_735f75.`k` AS C_5, C_735f74.`b` AS C_6, C_735f75.`x` AS C_7  "
         "FROM `s`.`t`  C_735f74 RIGHT OUTER JOIN `s`.`u`  C_735f75 ON (C_735f74.`a` = C_735f75.`a`)  WHERE "
         "(C_735f74.`b` IS NULL )   )C_53 JOIN `s`.`t`  C_7433 ON (C_7433.`a` = C_53.C_5)  "},
        // A filtered operand inside a chain, read by the WHERE above the chain.
        {"SELECT t.a, u.x, t3.b FROM (t LEFT JOIN u ON t.a = u.a AND u.x > 100) RIGHT JOIN t AS t3 ON t3.a = t.a "
         "WHERE u.x IS NULL",
         "SELECT C_735f74.`a` AS C_43, C_53.C_5 AS C_0, C_7433.`b` AS C_1  FROM `s`.`t`  C_735f74 LEFT OUTER JOIN  "
         "( SELECT  C_735f75.`x` AS C_2, C_735f75.`a` AS C_3, C_735f75.`x` AS C_4, C_735f75.`x` AS C_5  FROM "
         "`s`.`u`  C_735f75 WHERE (C_735f75.`x` > 100)   )C_53 ON (C_735f74.`a` = C_53.C_3)  RIGHT OUTER JOIN "
         "`s`.`t`  C_7433 ON (C_7433.`a` = C_735f74.`a`)  WHERE (C_53.C_4 IS NULL )  "},
        // A filter over a derived table.
        {"SELECT d.a, u.x FROM (SELECT t.a, t.b FROM t) AS d JOIN u ON d.a = u.a WHERE d.b = 30",
         "SELECT C_53.C_5 AS C_1, C_735f75.`x` AS C_2  FROM  ( SELECT  C_64.C_0 AS C_3, C_64.C_43 AS C_4, C_64.C_43 "
         "AS C_5  FROM (SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0  FROM `s`.`t`  C_735f74 )  C_64 WHERE "
         "(C_64.C_0 = 30)   )C_53 JOIN `s`.`u`  C_735f75 ON (C_53.C_4 = C_735f75.`a`)  "},
        // Under a join whose condition goes into WHERE, inside the derived table of that join.
        {"SELECT 1 FROM t AS a LEFT JOIN (u AS b JOIN u AS c ON b.a < c.a) ON a.a = b.a AND c.x = 1",
         "SELECT 1 AS C_455850525f31  FROM `s`.`t`  C_61 LEFT OUTER JOIN  ( SELECT  S_0.C_43 AS C_1, C_62.`a` AS C_2, "
         "S_0.C_3 AS C_4, C_62.`a` AS C_5  FROM `s`.`u`  C_62 JOIN  ( SELECT  C_63.`x` AS C_43, C_63.`a` AS C_3  FROM "
         "`s`.`u`  C_63 WHERE (C_63.`x` = 1)   )S_0  WHERE (C_62.`a` < S_0.C_3)  )C_53 ON (C_61.`a` = C_53.C_5)  "},
        // A filter over a nested join on the right.
        {"SELECT 1 FROM t AS a LEFT JOIN (u AS b LEFT JOIN u AS c ON b.a = c.a) ON a.a = b.a AND c.x = 1",
         "SELECT 1 AS C_455850525f31  FROM `s`.`t`  C_61 LEFT OUTER JOIN  ( SELECT  C_62.`a` AS C_43, C_63.`a` AS "
         "C_0, C_63.`x` AS C_1, C_62.`a` AS C_2  FROM `s`.`u`  C_62 LEFT OUTER JOIN `s`.`u`  C_63 ON (C_62.`a` = "
         "C_63.`a`)  WHERE (C_63.`x` = 1)   )C_53 ON (C_61.`a` = C_53.C_2)  "},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Every reference is a copy of its entry by then: the query alone is written.
TEST(FenroSQLizerOptimizedTreeTest, WithScopeIsWrittenAsItsQuery)
{
    const Case cases[] = {
        {"WITH w AS (SELECT a, b FROM t WHERE b IS NOT NULL) SELECT w.a, u.x FROM w LEFT JOIN u ON w.a = u.a",
         "SELECT C_43 AS C_1, C_735f75.`x` AS C_2  FROM (SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0  FROM "
         "`s`.`t`  C_735f74 WHERE (C_735f74.`b` IS NOT NULL )  )  C_77 LEFT OUTER JOIN `s`.`u`  C_735f75 ON (C_43 = "
         "C_735f75.`a`)  "},
        // Two references, two copies with names of their own.
        {"WITH w AS (SELECT a, x FROM u) SELECT w1.a, w2.x FROM w AS w1 FULL JOIN w AS w2 ON w1.a = w2.a",
         "SELECT C_43 AS C_4, C_3 AS C_5  FROM (SELECT C_735f75.`a` AS C_43, C_735f75.`x` AS C_0  FROM `s`.`u`  "
         "C_735f75 )  C_7731 FULL OUTER JOIN (SELECT s_u_1.`a` AS C_2, s_u_1.`x` AS C_3  FROM `s`.`u`  s_u_1 )  "
         "C_7732 ON (C_43 = C_2)  "},
        // An entry that refers to an earlier one.
        {"WITH v AS (SELECT a FROM t), w AS (SELECT v.a FROM v, v AS v2 WHERE v.a = v2.a) SELECT COUNT(*) FROM w",
         "SELECT COUNT(1) AS C_455850525f31  FROM (SELECT C_43 AS C_2  FROM (SELECT C_735f74.`a` AS C_43  FROM "
         "`s`.`t`  C_735f74 )  C_76 JOIN (SELECT s_t_0.`a` AS C_1  FROM `s`.`t`  s_t_0 )  C_7632 ON (C_43 = C_1)  )  "
         "C_77  "},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// The derived table's aggregation list, grouping columns first, is its select list.
TEST(FenroSQLizerOptimizedTreeTest, PivotIsAGroupingUnderADerivedTable)
{
    const Case cases[] = {
        {"SELECT * FROM (SELECT a, b FROM t) AS q PIVOT (SUM(b) FOR a IN (1, 2)) AS p",
         "SELECT C_1 AS C_3, C_2 AS C_4  FROM (SELECT SUM(CASE WHEN (C_43 = 1) THEN C_0 END) AS C_1, SUM(CASE WHEN "
         "(C_43 = 2) THEN C_0 END) AS C_2 FROM (SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0  FROM `s`.`t`  "
         "C_735f74 )  C_71 )  C_70 "},
        {"SELECT * FROM (SELECT a, b FROM t) AS q PIVOT (COUNT(*) FOR a IN (2, 3)) AS p",
         "SELECT C_1 AS C_4, C_2 AS C_5, C_3 AS C_6  FROM (SELECT C_0 AS C_1, COUNT(CASE WHEN (C_43 = 2) THEN 1 END) "
         "AS C_2, COUNT(CASE WHEN (C_43 = 3) THEN 1 END) AS C_3 FROM (SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS "
         "C_0  FROM `s`.`t`  C_735f74 )  C_71 GROUP BY C_0 )  C_70 "},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}
}
