// Select items found among the grouping expressions by equivalence: operands of a sum or a
// product in either order, at any depth, literals by their own equality, columns by their relation.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Talvo::SQLEngine;
using namespace RelationalTest;

namespace
{
    class AEGroupingLookupTest : public BuilderTest
    {
    };

    TEST_F(AEGroupingLookupTest, SelectItemsMatchEquivalentGroupingExpressions)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT b + a FROM t GROUP BY a + b", "built"},
            {"SELECT (b + a) * 2 FROM t GROUP BY (a + b) * 2", "built"},
            {"SELECT 2 * (b + a) FROM t GROUP BY (a + b) * 2", "built"},
            // A difference does not match its operands crossed.
            {"SELECT (a + 1) - b FROM t GROUP BY b - (a + 1)", "NonGroupingColInSelList t.a"},
            {"SELECT ((b + a) + 3) * 2 - 1 FROM t GROUP BY (3 + (a + b)) * 2 - 1", "built"},
            {"SELECT (((a + 1) + 2) + 3) + 4 FROM t GROUP BY (((a + 1) + 2) + 3) + 4", "built"},
            {"SELECT (((a + 1) + 2) + 3) + 4 FROM t GROUP BY (((a + 1) + 2) + 3) + 5", "NonGroupingColInSelList t.a"},
            {"SELECT a + 10 FROM t GROUP BY a + 10", "built"},
            {"SELECT a + 10 FROM t GROUP BY a + 1", "NonGroupingColInSelList t.a"},
            {"SELECT a + 1 FROM t GROUP BY a + 1.0", "NonGroupingColInSelList t.a"},
            {"SELECT t1.a + 1 FROM t t1, t t2 GROUP BY t2.a + 1", "NonGroupingColInSelList t.a"},
            {"SELECT t2.a + 1 FROM t t1, t t2 GROUP BY t1.a + 1, t2.a + 1", "built"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Build(c.sql)) << c.sql;
        }
    }

    // Many grouping expressions over few columns, each select item among them.
    TEST_F(AEGroupingLookupTest, ManyGroupingExpressionsOverFewColumns)
    {
        std::string select = "SELECT ";
        std::string group = " GROUP BY ";
        for (int i = 0; i < 300; ++i)
        {
            const std::string item = std::string(1, "ab"[i % 2]) + " + " + std::to_string(i);
            select += (0 == i ? "" : ", ") + item;
            group += (0 == i ? "" : ", ") + item;
        }
        EXPECT_EQ("built", Build(select + " FROM t" + group));
        EXPECT_EQ("NonGroupingColInSelList t.a", Build(select + ", a + 300 FROM t" + group));
    }
}
