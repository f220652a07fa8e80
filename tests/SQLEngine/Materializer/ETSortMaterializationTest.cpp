// Sort, DISTINCT and TOP over trees built by hand: where sorts are placed (one sort serving an
// ORDER BY over DISTINCT, a TOP with or without its own order), the TOP forms the grammar cannot
// write (PERCENT), and the rows each yields.

#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>
#include <string>

namespace
{
    using namespace MaterializerTest;
    typedef std::vector<SESortSpec> Specs;

    class ETSortMaterializationTest : public RealExecutorTestT<ETTalvoMaterializer>
    {
    protected:
        // Rows "1" to "<in_count>" of one column, or of two columns with the second "<n + 10>".
        AutoPtr<AERelationalExpr> Rows(int in_count, bool in_twoColumns = false)
        {
            // Stays null until the first row is made, so a count of 0 returns a null pointer and a
            // count of 1 a bare table constructor with no union above it.
            AutoPtr<AERelationalExpr> rows;
            for (int i = 1; i <= in_count; ++i)
            {
                m_texts.push_back(std::to_string(i));
                m_texts.push_back(std::to_string(i + 10));
                // Both texts are pushed before a pointer is taken: size() - 2 is then the text of
                // i and back() that of i + 10. For i = 3 that gives "3" and "13".
                const char* first = m_texts[m_texts.size() - 2].c_str();
                AutoPtr<AERelationalExpr> row(new AETableConstructor(
                    in_twoColumns ? ValuesOf({first, m_texts.back().c_str()}) : ValuesOf({first})));
                // Each further row becomes the right operand of a new union over what stands so
                // far, so three rows give ((1, 2), 3). Operands are moved in, and the union node
                // owns them.
                rows = rows.IsNull() ? std::move(row)
                                     : AutoPtr<AERelationalExpr>(new AEUnion(&m_handler, std::move(rows), std::move(row), true));
            }
            return rows;
        }

        static AutoPtr<std::vector<SESortSpec>> SpecsOf(Specs in_specs)
        {
            return AutoPtr<std::vector<SESortSpec>>(new Specs(std::move(in_specs)));
        }

        // The materialized tree's relational nodes, one a line, indented by depth.
        std::string Shape(ETNode* in_node)
        {
            std::istringstream lines(Dump(in_node));
            std::string shape;
            for (std::string line; std::getline(lines, line);)
            {
                // Lines naming a value list or a literal are dropped at whatever depth they stand,
                // so an expected shape need not spell out row values or the operands of a TOP.
                // Kept lines retain their indentation, and each ends in a newline, the last one
                // too.
                if ((std::string::npos == line.find("ETValueList")) && (std::string::npos == line.find("Literal")))
                {
                    shape += line + "\n";
                }
            }
            return shape;
        }

        // A deque, because push_back leaves its earlier elements where they are: a c_str() handed
        // out for row 1 still points at its text after row 7 is added. A vector would move its
        // strings when it grows, and short texts stored inside the string objects would move with
        // them.
        std::deque<std::string> m_texts;
        DSIExtCoercionHandler m_handler;
    };
}

TEST_F(ETSortMaterializationTest, DuplicateSortColumnsKeepTheirFirstPlaceAndDirection)
{
    struct Case
    {
        Specs in;
        Specs out;
    };
    // In the last case the second mention of column 2 and the second of column 1 fall away though
    // their directions differ, which leaves 2 descending, 1 ascending, 0 ascending. A later
    // mention of a column cannot change an order the first one has already settled.
    const Case cases[] = {
        {{}, {}},
        {{SESortSpec(0, true), SESortSpec(0, false)}, {SESortSpec(0, true)}},
        {{SESortSpec(2, false), SESortSpec(1, true), SESortSpec(2, true), SESortSpec(0, true), SESortSpec(1, false)},
         {SESortSpec(2, false), SESortSpec(1, true), SESortSpec(0, true)}},
    };
    for (const Case& c : cases)
    {
        // The specs are deduplicated in place, so the constant case is copied first.
        Specs specs = c.in;
        DeduplicateSortSpecs(specs);
        // Has to stop the test on a mismatch, since the loop below indexes c.out by the size of
        // specs.
        ASSERT_EQ(c.out.size(), specs.size());
        for (size_t i = 0; i < specs.size(); ++i)
        {
            EXPECT_EQ(c.out[i].m_column, specs[i].m_column);
            EXPECT_EQ(c.out[i].m_isAscending, specs[i].m_isAscending);
        }
    }
}

TEST_F(ETSortMaterializationTest, SortsArePlacedOnceWhereTheOrderIsNeeded)
{
    struct Case
    {
        const char* name;
        // A function rather than a finished tree, so that each tree is made in its own round of
        // the loop and belongs to that round alone.
        std::function<AutoPtr<AERelationalExpr>()> build;
        const char* shape;
        size_t rows;
    };
    // AETop with two literals takes the offset first and the limit second. Of 7 rows, offset 5
    // leaves rows 6 and 7 for a limit of 2, while offset 6 leaves just one. 10 percent of 7 is
    // 0.7, which truncates to no row at all.
    const Case cases[] = {
        // The DISTINCT's sort reports itself as the ORDER BY's.
        {"ORDER BY over DISTINCT",
         [&] {
             return AutoPtr<AERelationalExpr>(new AESort(AutoPtr<AERelationalExpr>(new AEDistinct(Rows(3, true))),
                                                         SpecsOf({SESortSpec(1, false)}), 0));
         },
         "ETDistinctMove\n    ETSort\n        ETUnionAll\n", 3},
        {"ORDER BY a, a DESC",
         [&] {
             return AutoPtr<AERelationalExpr>(
                 new AESort(Rows(3), SpecsOf({SESortSpec(0, true), SESortSpec(0, false)}), 0));
         },
         "ETSort\n    ETUnionAll\n", 3},
        {"TOP with its own order",
         [&] { return AutoPtr<AERelationalExpr>(new AETopNSort(Rows(7), LiteralOf("3"), false, SpecsOf({SESortSpec(0, false)}), 0)); },
         "ETTop\n    ETSort\n        ETUnionAll\n", 3},
        // An ORDER BY above a TOP without order sorts the TOP's rows.
        {"ORDER BY over TOP",
         [&] {
             // The place of the sort decides which rows come out: above the ETTop it orders the
             // first three rows, below it the TOP would take the three largest, as in the case
             // before.
             return AutoPtr<AERelationalExpr>(new AESort(
                 AutoPtr<AERelationalExpr>(new AETop(Rows(7), LiteralOf("3"), false)), SpecsOf({SESortSpec(0, false)}), 0));
         },
         "ETSort\n    ETTop\n        ETUnionAll\n", 3},
        {"LIMIT 2 OFFSET 5", [&] { return AutoPtr<AERelationalExpr>(new AETop(Rows(7), LiteralOf("5"), LiteralOf("2"))); },
         "ETTop\n    ETUnionAll\n", 2},
        {"LIMIT 2 OFFSET 6", [&] { return AutoPtr<AERelationalExpr>(new AETop(Rows(7), LiteralOf("6"), LiteralOf("2"))); },
         "ETTop\n    ETUnionAll\n", 1},
        // 7 × 50 / 100 = 3.5, truncated.
        {"TOP 50 PERCENT", [&] { return AutoPtr<AERelationalExpr>(new AETop(Rows(7), LiteralOf("d:50"), true)); },
         "ETTop\n    ETUnionAll\n", 3},
        {"TOP 10 PERCENT", [&] { return AutoPtr<AERelationalExpr>(new AETop(Rows(7), LiteralOf("10"), true)); },
         "ETTop\n    ETUnionAll\n", 0},
        // The sort knows its row count only once it has read its rows.
        {"TOP 50 PERCENT over ORDER BY",
         [&] {
             return AutoPtr<AERelationalExpr>(
                 new AETopNSort(Rows(7), LiteralOf("d:50"), true, SpecsOf({SESortSpec(0, true)}), 0));
         },
         "ETTop\n    ETSort\n        ETUnionAll\n", 3},
        {"TOP 100 PERCENT over ORDER BY",
         [&] {
             return AutoPtr<AERelationalExpr>(
                 new AETopNSort(Rows(7), LiteralOf("100"), true, SpecsOf({SESortSpec(0, true)}), 0));
         },
         "ETTop\n    ETSort\n        ETUnionAll\n", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AERelationalExpr> node = c.build();
        // Declared after node, so the executor tree is destroyed before the tree it was built
        // from.
        AutoPtr<ETRelationalExpr> built(m_materializer.MaterializeRelationalExpr(node.Get(), nullptr));
        EXPECT_EQ(built.Get(), node->GetMaterializedExpr());
        const std::string shape = Shape(built.Get());
        // Compares only as many characters as the expected shape has, so whatever stands below the
        // ETUnionAll is left open.
        EXPECT_EQ(c.shape, shape.substr(0, std::string(c.shape).size()));
        // Looks for a second ETSort behind the first. Without any sort the inner find gives npos,
        // npos + 1 wraps to 0, and the search from the start again finds nothing, so trees without
        // a sort pass as well.
        EXPECT_EQ(std::string::npos, shape.find("ETSort", shape.find("ETSort") + 1)) << shape;
        EXPECT_EQ(c.rows, CountRows(*built));
    }
}
