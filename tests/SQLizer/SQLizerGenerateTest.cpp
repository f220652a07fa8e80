// Whole statements generated through the handlers: every run over a tree writes the same text,
// the clauses use names as the frame decides, and the state stack ends empty.

#include "SQLizerTestSupport.h"

#include "SQLizer/SQLizerStateManager.h"
#include "common/CountOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SQLizerTest;
using namespace Talvo::SQLizer;

namespace
{
    /// Marks every join and every UNION without ALL to root a synthetic scope.
    class DerivedTablesAnalyzer : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeBeforeQueryScopeConstruction(AENode* in_node) override
        {
            // Chosen by node type alone: in STATEMENTS this marks the INNER JOIN of the second
            // entry and both UNION nodes of the fourth.
            if ((AE_NT_RX_JOIN == in_node->GetNodeType()) || (AE_NT_RX_UNION == in_node->GetNodeType()))
            {
                m_scopes->AddSyntheticQueryScopeDefinition(in_node);
            }
        }
    };

    using TalvoTest::CountOf;

    // Entries may name only tables and columns the fixture has, here t and u. Those without a join
    // or UNION get no synthetic scope in the second pass either.
    const char* const STATEMENTS[] = {
        "SELECT a, b FROM t WHERE a = 1",
        "SELECT x.a, y.x FROM t AS x INNER JOIN u AS y ON x.a = y.a WHERE y.k > 2",
        "SELECT q.a FROM (SELECT a FROM t WHERE b = 2) AS q",
        "SELECT a FROM t UNION SELECT x FROM u UNION SELECT k FROM u",
        "SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1 ORDER BY a",
        "SELECT a FROM t WHERE a IN (SELECT x FROM u WHERE u.k = t.b)",
        "SELECT CASE WHEN a > 1 THEN b ELSE 0 END AS r FROM t",
    };

    TEST(SQLizerGenerateTest, EveryRunOverATreeWritesTheSameText)
    {
        for (bool isSynthetic : {false, true})
        {
            for (const char* sql : STATEMENTS)
            {
                SQLizerWorld world;
                if (isSynthetic)
                {
                    // Has to be set before Sqlize, which generates with the analyzer made here.
                    world.m_makeAnalyzer = [] { return new DerivedTablesAnalyzer(); };
                }
                const std::string first = world.Sqlize(sql);
                // A failed generation returns its message as text, such as "error InvalidOperation
                // DefaultVisit", so two equal failures would otherwise pass the comparisons below.
                EXPECT_EQ(std::string::npos, first.find("error")) << sql << "\n" << first;
                // Generates again from the tree Sqlize has already built, so anything the first
                // run left behind that alters names or clauses shows as a difference.
                EXPECT_EQ(first, world.Generate()) << sql;
                EXPECT_EQ(0u, world.m_sqlizer->GetStateManager()->GetDepth()) << sql;

                // Another build of the same statement, its nodes elsewhere in memory.
                const std::vector<std::string> shift(64, std::string(200, 'x'));
                // world and shift are still alive here, so these nodes cannot reuse their memory;
                // text that depended on pointer order could then differ.
                SQLizerWorld again;
                again.m_makeAnalyzer = world.m_makeAnalyzer;
                EXPECT_EQ(first, again.Sqlize(sql)) << sql;
            }
        }
    }

    TEST(SQLizerGenerateTest, SelectListAliasesAppearOnlyWhereTheyAreVisible)
    {
        struct Case
        {
            const char* sql;
            // Counts the definition as well as the uses: WHERE and GROUP BY write C_735f74."a",
            // leaving 1, while ORDER BY writes C_43 itself, making 2.
            size_t aliasCount;
        };
        const Case cases[] = {
            {"SELECT a FROM t WHERE a > 2", 1},
            {"SELECT a FROM t GROUP BY a", 1},
            {"SELECT a FROM t ORDER BY a", 2},
        };
        for (const Case& c : cases)
        {
            SQLizerWorld world;
            const std::string text = world.Sqlize(c.sql);
            EXPECT_EQ(c.aliasCount, CountOf(text, "C_43")) << c.sql << "\n" << text;
            // Exactly one occurrence defines the alias, so the second one under ORDER BY must be a
            // plain reference.
            EXPECT_EQ(1u, CountOf(text, " AS C_43")) << c.sql << "\n" << text;
        }
    }
}
