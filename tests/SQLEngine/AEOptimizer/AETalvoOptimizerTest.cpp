// The optimizer's driver: which passes run for which statement and property, COUNT over a literal
// turned into COUNT(*), the tree dumps between passes, and the parameter-set count handed to a
// factory.

#include "OptimizerTestSupport.h"

#include "SQLEngine/AEOptimizer/AEValueExprSimplifier.h"
#include "SQLEngine/AETree/AETreeLog.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

namespace AETalvoOptimizerTestScope
{
using namespace OptimizerTest;

namespace
{
    class AETalvoOptimizerTest : public RelationalNodeTest
    {
    };

    /// The optimized tree of in_sql against the tree built of in_expected.
    void ExpectOptimized(const std::string& in_sql, const std::string& in_expected,
                         const std::vector<EngineProperty>& in_properties = {})
    {
        Statement statement(in_sql, in_properties);
        Statement expected(in_expected);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        ASSERT_NE(nullptr, expected.Root()) << expected.m_refusal;
        statement.Optimize();
        EXPECT_EQ(expected.Print(), statement.Print());
    }

    /// A log's text without the time and thread that open each record.
    std::string Untimed(const std::string& in_text)
    {
        static const std::regex stamp("(^|\n)[A-Z][a-z]{2} +[0-9]+ [0-9:.]+ [A-Z]+ +[0-9]+ ");
        return std::regex_replace(in_text, stamp, "$1");
    }

    /// The log strings of the aggregation list of each Aggregate, in walking order, "; " between
    /// aggregates.
    std::string AggregationLists(AENode* in_root)
    {
        std::string out;
        for (AENode* aggregate : NodesOf(in_root, AE_NT_RX_AGGREGATE))
        {
            out += out.empty() ? "" : "; ";
            const AEValueList* list = static_cast<AEAggregate*>(aggregate)->GetAggregationList();
            for (size_t i = 0; i < list->GetChildCount(); ++i)
            {
                out += (0 == i ? "" : ", ") + TextOf(list->GetChild(i)->GetLogString());
            }
        }
        return out;
    }
}

TEST_F(AETalvoOptimizerTest, CountOverALiteralBecomesCountStar)
{
    const struct
    {
        const char* sql;
        const char* lists; // the aggregation lists after the pass
    } cases[] = {
        {"SELECT COUNT(1) FROM t", "AECountStarAggrFunction"},
        // The grouping columns come first in the list.
        {"SELECT COUNT('x') FROM t GROUP BY a", "AEColumn: \"main\".\"s\".\"t\".\"a\", AECountStarAggrFunction"},
        {"SELECT COUNT(a) FROM t", "AEAggrFunction: COUNT ALL"},
        {"SELECT COUNT(NULL) FROM t", "AEAggrFunction: COUNT ALL"},
        {"SELECT COUNT(DISTINCT 1) FROM t", "AEAggrFunction: COUNT DISTINCT"},
        {"SELECT SUM(1) FROM t", "AEAggrFunction: SUM ALL"},
        {"SELECT COUNT(*) FROM t", "AECountStarAggrFunction"},
        {"SELECT SUM(a), COUNT(1), MAX(b), COUNT(2) FROM t",
         "AEAggrFunction: SUM ALL, AECountStarAggrFunction, AEAggrFunction: MAX ALL, AECountStarAggrFunction"},
        {"SELECT a FROM t WHERE b > (SELECT COUNT(1) FROM u)", "AECountStarAggrFunction"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        Statement statement(c.sql);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        AEValueExprSimplifier().Optimize(statement.Root());
        EXPECT_EQ(c.lists, AggregationLists(statement.Root()));
    }
    // The builders register COUNT(1) once; a second one after SUM(a) is added by hand. Each gets
    // a COUNT(*) of its own, at its own position.
    Statement twice("SELECT COUNT(1), SUM(a) FROM t");
    ASSERT_NE(nullptr, twice.Root()) << twice.m_refusal;
    AEValueList* list = static_cast<AEAggregate*>(NodeOf(twice.Root(), AE_NT_RX_AGGREGATE))->GetAggregationList();
    ASSERT_EQ(2u, list->GetChildCount());
    list->AddNode(SharedPtr<AEValueExpr>(list->GetChild(0)->GetAsValueExpr()->Clone()));
    twice.Optimize();
    EXPECT_EQ("AECountStarAggrFunction, AEAggrFunction: SUM ALL, AECountStarAggrFunction", AggregationLists(twice.Root()));
    EXPECT_NE(list->GetChild(0), list->GetChild(2));
    EXPECT_EQ("Assertion io_node", Refusal([] { AEValueExprSimplifier().Optimize(nullptr); }));
}

TEST_F(AETalvoOptimizerTest, PassesRunByPropertyAndStatementKind)
{
    // De Morgan pushes the NOT down, the reorderer moves u beside the t it is compared with, the
    // filters go down (x.a = z.a joins x and z), COUNT(1) becomes COUNT(*).
    const std::string query = "SELECT COUNT(1) FROM t AS x, u AS y, t AS z WHERE NOT (x.a <> z.a OR y.x = 1)";
    const struct
    {
        std::vector<EngineProperty> properties;
        const char* shape;
        const char* aggregates;
    } cases[] = {
        {{}, "Project(Aggregate(Cross(Join INNER(x, z; x.a = z.a), Select(y; y.x <> 1))))", "AECountStarAggrFunction"},
        {{{DSIEXT_DATAENGINE_OPTIMIZE, "Y"}},
         "Project(Aggregate(Cross(Join INNER(x, z; x.a = z.a), Select(y; y.x <> 1))))",
         "AECountStarAggrFunction"},
        // Only "Y" exactly switches the rewrites on.
        {{{DSIEXT_DATAENGINE_OPTIMIZE, "N"}}, "Project(Aggregate(Select(Cross(Cross(x, y), z); NOT (x.a <> z.a OR y.x = 1))))",
         "AEAggrFunction: COUNT ALL"},
        {{{DSIEXT_DATAENGINE_OPTIMIZE, "y"}}, "Project(Aggregate(Select(Cross(Cross(x, y), z); NOT (x.a <> z.a OR y.x = 1))))",
         "AEAggrFunction: COUNT ALL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shape);
        Statement statement(query, c.properties);
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Optimize();
        EXPECT_EQ(c.shape, Shape(statement.Root()));
        EXPECT_EQ(c.aggregates, AggregationLists(statement.Root()));
    }
    // Another statement gets De Morgan only; its query is neither reordered nor simplified.
    ExpectOptimized("INSERT INTO u SELECT COUNT(1), 1, 2, 3 FROM t AS x, u AS y, t AS z WHERE NOT (x.a <> z.a)",
                    "INSERT INTO u SELECT COUNT(1), 1, 2, 3 FROM t AS x, u AS y, t AS z WHERE x.a = z.a");
    ExpectOptimized("DELETE FROM t WHERE NOT (NOT (a = 1))", "DELETE FROM t WHERE a = 1");
}

TEST_F(AETalvoOptimizerTest, CachingIsEvaluatedOnlyWhenAsked)
{
    // A subquery under an IN evaluates whether its rows may be cached; without the property
    // nothing is marked.
    for (const char* value : {"N", "Y"})
    {
        SCOPED_TRACE(value);
        Statement statement("SELECT a FROM t WHERE a IN (SELECT x FROM u)", {{DSIEXT_DATAENGINE_USE_RESULT_CACHE, value}});
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Optimize();
        AESubQuery* subquery = static_cast<AESubQuery*>(NodeOf(statement.Root(), AE_NT_RX_SUBQUERY));
        EXPECT_EQ(std::string("Y") == value, subquery->GetOperand()->CanUseCache());
    }
}

TEST_F(AETalvoOptimizerTest, MaskBitsDumpTheTreeAfterTheirPass)
{
    const std::string prefix = "Talvo::SQLEngine::AETalvoOptimizer::Optimize: ";
    const std::string rule = " ==========================================================\n";
    const struct
    {
        const char* sql;
        talvo_uint32 mask;
        std::vector<std::string> labels; // in the order written
        std::vector<std::string> graphs; // the GraphViz files written
    } cases[] = {
        {"SELECT a FROM t", 0, {}, {}},
        {"SELECT a FROM t", 0x20, {}, {}},
        {"SELECT a FROM t", 0x01, {}, {}},
        {"SELECT a FROM t", 0x04, {"Post-Optimize"}, {}},
        {"SELECT a FROM t",
         0x7E,
         {"Post-DeMorgan's", "Post-ReOrder", "Post-Optimize", "Post-Simplify", "Post-Passdown"},
         {"AETreePostDeMorgan.dot", "AETreePostReOrder.dot", "AETreePostOptimize.dot", "AETreePostSimplify.dot",
          "AETreePostPassdown.dot"}},
        {"DELETE FROM t WHERE a = 1", 0x7E, {"Post-DeMorgan's", "Post-Passdown"},
         {"AETreePostDeMorgan.dot", "AETreePostPassdown.dot"}},
        {"SELECT a FROM t", 0x18, {"Post-DeMorgan's", "Post-Passdown"}, {}},
    };
    const char* allGraphs[] = {"AETreePostDeMorgan.dot", "AETreePostReOrder.dot", "AETreePostOptimize.dot",
                               "AETreePostSimplify.dot", "AETreePostPassdown.dot", "AETreePreOptimize.dot"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        TalvoTest::TempDirectory dir;
        ASSERT_EQ(0, ::setenv("LogPath", dir.Path().c_str(), 1));
        Support::TalvoSettingReader::Finalize();
        Statement statement(c.sql, {{DSIEXT_DATAENGINE_LOG_AETREE, "", c.mask}});
        ASSERT_NE(nullptr, statement.Root()) << statement.m_refusal;
        statement.Optimize();
        // Nothing here changes the tree, so every dump is the dump of the final tree.
        {
            AETreeLog outline(talvo_wstring(L"Expected.log"));
            outline.DumpToLog(statement.Root());
            AEGraphVizLog graph(talvo_wstring(L"Expected.dot"));
            graph.DumpToLog(statement.Root());
        }
        const std::string dump = Untimed(TalvoTest::ReadFileText(dir.File("Expected.log")));
        std::string expected;
        for (const std::string& label : c.labels)
        {
            expected += prefix + label + rule + dump;
        }
        EXPECT_EQ(expected, Untimed(TalvoTest::ReadFileText(dir.File("AETree.log"))));
        const std::string graph = TalvoTest::ReadFileText(dir.File("Expected.dot"));
        for (const char* file : allGraphs)
        {
            const bool written = c.graphs.end() != std::find(c.graphs.begin(), c.graphs.end(), file);
            EXPECT_EQ(written ? graph : "", TalvoTest::ReadFileText(dir.File(file))) << file;
        }
    }
    ASSERT_EQ(0, ::unsetenv("LogPath"));
    Support::TalvoSettingReader::Finalize();
}

TEST_F(AETalvoOptimizerTest, ConstructionChecksTheExecutorContext)
{
    Statement statement("SELECT a FROM t");
    const std::unique_ptr<DSIExtExecutorContext> context = statement.ExecutorContext();
    EXPECT_EQ("Assertion io_node", Refusal([&] { AETalvoOptimizer(*context, 1).Optimize(nullptr); }));
    // An executor context that was never given the pass-down information.
    context->SetPassdownInformation(nullptr);
    EXPECT_EQ("Assertion in_toCheckAndDeref", Refusal([&] { AETalvoOptimizer(*context, 1); }));
}
}
