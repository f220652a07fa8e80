// ORDER BY on parser trees: keys by position, by a select-list name and by expression, hidden
// sort columns, the refusals, names clashing with generated ones, and where TOP and LIMIT go
// for a top-level query, a subquery and a set operation.

#include "SQLEngine/AEBuilder/BuiltTreeOutline.h"

#include "SQLEngine/AEBuilder/AESortSpecListBuilder.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // Serves lob(a, blob, nosort) besides t and u; nosort cannot be sorted.
    class LobEngine : public TableEngine
    {
    public:
        using TableEngine::TableEngine;

        SharedPtr<DSIExtResultSet> OpenTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                             const talvo_wstring& in_table, DSIExtTableOpenType in_openType) override
        {
            SharedPtr<DSIExtResultSet> table = TableEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
            if (!table.IsNull() && ("lob" == TextOf(in_table)))
            {
                table->GetSelectColumns()->GetColumn(2)->GetColumnMetadata()->m_sortable = false;
            }
            return table;
        }
    };

    class AESortSpecListBuilderTest : public BuiltTreeTest
    {
    protected:
        void SetUp() override
        {
            m_lobEngine.m_tables.push_back(
                {"main", "s", "lob", {{"a", SQL_INTEGER}, {"blob", SQL_LONGVARBINARY}, {"nosort", SQL_INTEGER}}});
            m_buildEngine = &m_lobEngine;
        }

        LobEngine m_lobEngine{&m_statement};
    };

    TEST_F(AESortSpecListBuilderTest, KeysByPosition)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a, b FROM t ORDER BY 1 DESC, 2", "Sort{0d 1a /2}(Project[a b](Table t))"},
            {"SELECT a, b FROM t ORDER BY 2 ASC, 1 DESC", "Sort{1a 0d /2}(Project[a b](Table t))"},
            // n, and one past it.
            {"SELECT a, b, c FROM t ORDER BY 3", "Sort{2a /3}(Project[a b c](Table t))"},
            {"SELECT a, b, c FROM t ORDER BY 4", "OrderByPositionNumberOutOfRange"},
            {"SELECT a FROM t ORDER BY 0", "OrderByPositionNumberOutOfRange"},
            // Past 16 bits the number does not convert; 65535 does, and lies past the list.
            {"SELECT a FROM t ORDER BY 70000", "OrderByPositionNumberOutOfRange"},
            {"SELECT a FROM t ORDER BY 65536", "OrderByPositionNumberOutOfRange"},
            {"SELECT a FROM t ORDER BY 65535", "OrderByPositionNumberOutOfRange"},
            // Past 64 bits the literal is no unsigned integer.
            {"SELECT a FROM t ORDER BY 99999999999999999999", "InvalidOrderByExpression"},
            {"SELECT a FROM t ORDER BY 'a'", "InvalidOrderByExpression"},
            {"SELECT a FROM t ORDER BY 1.5", "InvalidOrderByExpression"},
            {"SELECT a FROM t ORDER BY 1E0", "InvalidOrderByExpression"},
            // A signed number is an expression: a hidden constant column.
            {"SELECT a FROM t ORDER BY -1", "Sort{1a /1}(Project[a EXPR_1](Table t))"},
            // A position sorts on the item it names.
            {"SELECT nosort FROM lob ORDER BY 1", "InvalidOrderByColumn lob.nosort"},
            {"SELECT a, blob FROM lob ORDER BY 2", "LOBInOrderByOrGroupBy"},
            {"SELECT a, blob AS x FROM lob ORDER BY 1, 2", "LOBInOrderByOrGroupBy"},
            {"SELECT a FROM t ORDER BY ?", "DynParamNotAllowed ORDER BY"},
            {"SELECT a FROM t ORDER BY a + ?", "DynParamNotAllowed ORDER BY"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    TEST_F(AESortSpecListBuilderTest, KeysByNameAndExpression)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a + b AS total FROM t ORDER BY total", "Sort{0a /1}(Project[total](Table t))"},
            {"SELECT a AS x FROM t ORDER BY X DESC", "Sort{0d /1}(Project[x](Table t))"},
            {"SELECT a FROM t ORDER BY t.a", "Sort{0a /1}(Project[a](Table t))"},
            {"SELECT a FROM t ORDER BY s.t.a", "Sort{0a /1}(Project[a](Table t))"},
            // Duplicates: the same expression twice sorts on the first; two others are refused.
            {"SELECT b, a, a FROM t ORDER BY a", "Sort{1a /3}(Project[b a a](Table t))"},
            {"SELECT t.a, u.a FROM t, u ORDER BY a", "NonUniqueColRef a"},
            {"SELECT a AS x, b AS x FROM t ORDER BY x", "NonUniqueColRef x"},
            {"SELECT a AS x, b AS x FROM t ORDER BY 2", "Sort{1a /2}(Project[x x](Table t))"},
            // Stars are expanded before the keys are read.
            {"SELECT * FROM t ORDER BY c, b", "Sort{2a 1a /3}(Project[a b c](Table t))"},
            {"SELECT * FROM t, u ORDER BY a", "NonUniqueColRef a"},
            {"SELECT * FROM t, u ORDER BY u.a", "Sort{3a /7}(Project[a b c a x y k](CrossJoin(Table t, Table u)))"},
            // A column or expression not in the list is a hidden column the sort does not show.
            {"SELECT a FROM t ORDER BY b", "Sort{1a /1}(Project[a b](Table t))"},
            {"SELECT t.* FROM t, u ORDER BY x DESC", "Sort{3d /3}(Project[a b c x](CrossJoin(Table t, Table u)))"},
            {"SELECT a FROM t ORDER BY b, b DESC", "Sort{1a 1d /1}(Project[a b](Table t))"},
            {"SELECT a + 1 AS x FROM t ORDER BY a + 1", "Sort{0a /1}(Project[x](Table t))"},
            {"SELECT a + 1 FROM t ORDER BY a + 1", "Sort{0a /1}(Project[EXPR_1](Table t))"},
            {"SELECT a + b FROM t ORDER BY a * b", "Sort{1a /1}(Project[EXPR_1 EXPR_2](Table t))"},
            {"SELECT a FROM t ORDER BY zz", "ColumnNotFound zz"},
            {"SELECT a FROM lob ORDER BY nosort", "InvalidOrderByColumn lob.nosort"},
            {"SELECT nosort AS x FROM lob ORDER BY x", "InvalidOrderByColumn lob.x"},
            {"SELECT nosort FROM lob ORDER BY nosort", "InvalidOrderByColumn lob.nosort"},
            {"SELECT a FROM lob ORDER BY blob", "LOBInOrderByOrGroupBy"},
            {"SELECT blob AS x FROM lob ORDER BY x", "LOBInOrderByOrGroupBy"},
            // With DISTINCT every key must be in the list.
            {"SELECT DISTINCT a FROM t ORDER BY b", "OrderByExprNotInSelectDistinct"},
            {"SELECT DISTINCT a FROM t ORDER BY a + 1", "OrderByExprNotInSelectDistinct"},
            {"SELECT DISTINCT a, b FROM t ORDER BY b", "Sort{1a /2}(Distinct(Project[a b](Table t)))"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    // Hidden sort columns take part in the composition over the aggregation, as the select list does.
    TEST_F(AESortSpecListBuilderTest, KeysOverAnAggregation)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a, COUNT(*) FROM t GROUP BY a ORDER BY 2 DESC", "Sort{1d /2}(Project[a EXPR_1](Aggregate(Table t)))"},
            {"SELECT a, SUM(b) AS s FROM t GROUP BY a ORDER BY s", "Sort{1a /2}(Project[a s](Aggregate(Table t)))"},
            {"SELECT a FROM t GROUP BY a ORDER BY SUM(b)", "Sort{1a /1}(Project[a EXPR_1](Aggregate(Table t)))"},
            {"SELECT a, SUM(b) FROM t GROUP BY a ORDER BY SUM(b)", "Sort{1a /2}(Project[a EXPR_1](Aggregate(Table t)))"},
            {"SELECT SUM(b) FROM t ORDER BY 1", "Sort{0a /1}(Project[EXPR_1](Aggregate(Table t)))"},
            // A hidden key must be grouped as a select item must.
            {"SELECT a FROM t GROUP BY a ORDER BY b", "NonGroupingColInSelList t.b"},
            {"SELECT SUM(b) FROM t ORDER BY a", "NonGroupingColInSelList t.a"},
            {"SELECT DISTINCT a FROM t GROUP BY a ORDER BY COUNT(*)", "OrderByExprNotInSelectDistinct"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    // ORDER BY is read before the generated names exist, so it binds to the written name; a
    // derived table's columns carry both, and the name is then ambiguous.
    TEST_F(AESortSpecListBuilderTest, GeneratedNamesThatClash)
    {
        EXPECT_EQ("Sort{0a /2}(Project[EXPR_1 EXPR_1](Table t))",
                  Tree("SELECT a AS EXPR_1, b + 1 FROM t ORDER BY EXPR_1"));
        EXPECT_EQ("Sort{1a /2}(Project[EXPR_1 EXPR_1](Table t))", Tree("SELECT a AS EXPR_1, b + 1 FROM t ORDER BY 2"));
        EXPECT_EQ("NonUniqueColRef EXPR_1", Tree("SELECT * FROM (SELECT a AS EXPR_1, b + 1 FROM t) AS d ORDER BY EXPR_1"));
        EXPECT_EQ("NonUniqueColRef EXPR_1", Tree("SELECT EXPR_1 FROM (SELECT a AS EXPR_1, b + 1 FROM t) AS d"));
    }

    TEST_F(AESortSpecListBuilderTest, TopAndLimitPlacement)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            // The top level: the sort node takes the limit.
            {"SELECT TOP 2 a FROM t ORDER BY b DESC", "TopNSort{1d /1} top 2(Project[a b](Table t))"},
            {"SELECT a FROM t ORDER BY a LIMIT 3, 10", "TopNSort{0a /1} top 10 skip 3(Project[a](Table t))"},
            {"SELECT TOP 2 a FROM t", "Top 2(Project[a](Table t))"},
            // A subquery: the same, in a scope of its own; without a limit it is refused.
            {"SELECT a FROM (SELECT TOP 1 a FROM t ORDER BY b) AS d",
             "Project[a](SubQuery d(TopNSort{1a /1} top 1(Project[a b](Table t))))"},
            {"SELECT a FROM (SELECT a FROM t ORDER BY b LIMIT 1) AS d",
             "Project[a](SubQuery d(TopNSort{1a /1} top 1(Project[a b](Table t))))"},
            {"SELECT a FROM (SELECT a FROM t ORDER BY b) AS d", "OrderByInSubQueryWithoutTop"},
            {"SELECT (SELECT TOP 1 x FROM u ORDER BY y) FROM t",
             "Project[EXPR_1=SQ(TopNSort{1a /1} top 1(Project[x y](Table u)))](Table t)"},
            // A set operation: its ORDER BY sorts the whole operation, read against the first
            // operand's list, and the first operand keeps its TOP.
            {"SELECT TOP 1 a FROM t UNION SELECT x FROM u ORDER BY 1 DESC",
             "Sort{0d /1}(Union(Top 1(Project[a](Table t)), Project[x](Table u)))"},
            {"SELECT a FROM t UNION (SELECT x FROM u LIMIT 2)",
             "Union(Project[a](Table t), Top 2(Project[x](Table u)))"},
            {"SELECT a, b FROM t EXCEPT SELECT x, y FROM u ORDER BY b, a",
             "Sort{1a 0a /2}(Except(Project[a b](Table t), Project[x y](Table u)))"},
            {"SELECT a FROM t UNION SELECT x FROM u ORDER BY b", "OrderByExprNotInSelectList"},
            {"SELECT a FROM t UNION SELECT x FROM u ORDER BY x", "ColumnNotFound x"},
            {"SELECT a FROM t UNION SELECT x FROM u ORDER BY a + 1", "OrderByExprNotInSelectList"},
            {"SELECT a FROM t UNION SELECT x FROM u ORDER BY 2", "OrderByPositionNumberOutOfRange"},
            {"SELECT DISTINCT a FROM t UNION SELECT x FROM u ORDER BY b", "OrderByExprNotInSelectDistinct"},
            // The first operand has a scope of its own: no list of this level to read the keys.
            {"(SELECT TOP 1 a FROM t ORDER BY a) UNION SELECT x FROM u ORDER BY 1", "OrderByExprNotInSelectList"},
            // In a subquery a set operation has no limit for its ORDER BY.
            {"SELECT * FROM (SELECT TOP 1 a FROM t UNION SELECT x FROM u ORDER BY 1) AS d",
             "OrderByInSubQueryWithoutTop"},
            {"SELECT * FROM (SELECT a FROM t UNION (SELECT TOP 1 x FROM u ORDER BY y)) AS d",
             "Project[a](SubQuery d(Union(Project[a](Table t), TopNSort{1a /1} top 1(Project[x y](Table u)))))"},
            // A WITH body is sorted in the WITH clause's scope, below the top.
            {"WITH w AS (SELECT a FROM t) SELECT TOP 1 a FROM w ORDER BY a",
             "CommonTableExprScope(TopNSort{0a /1} top 1(Project[a](CommonTableExpr w)))"},
            {"WITH w AS (SELECT a FROM t) SELECT TOP 1 a FROM w UNION SELECT x FROM u ORDER BY 1",
             "CommonTableExprScope(Sort{0a /1}(Union(Top 1(Project[a](CommonTableExpr w)), Project[x](Table u))))"},
            {"WITH w AS (SELECT a FROM t ORDER BY a) SELECT a FROM w", "OrderByInSubQueryWithoutTop"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    // The builder on its own: specifications and sort expressions one per key, and its refusals.
    TEST_F(AESortSpecListBuilderTest, SpecificationsAndExpressions)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        AEValueList empty;
        AESortSpecListBuilder unused(scope, empty);
        EXPECT_EQ("InvalidOperation AESortSpecListBuilder::TakeSortSpecs", BuilderRefusal([&] { unused.TakeSortSpecs(); }));
        PSNonTerminalParseNode wrong(PS_NT_GROUPBY_EXPRESSION_LIST);
        PSNullParseNode null;
        wrong.AddChild(&null);
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { unused.Build(&wrong); }));
        PSFlagParseNode desc(PS_NT_SORT_SPECIFICATION, PS_FLAG_DESC);
        PSFlagParseNode other(PS_NT_SORT_SPECIFICATION, PS_FLAG_ALL);
        PSIdentifierParseNode identifier(talvo_wstring("x"), false);
        EXPECT_TRUE(AESortSpecListBuilder::IsOrderSpecAscending(&null));
        EXPECT_FALSE(AESortSpecListBuilder::IsOrderSpecAscending(&desc));
        EXPECT_FALSE(AESortSpecListBuilder::IsOrderSpecAscending(&other));
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AESortSpecListBuilder::IsOrderSpecAscending(&identifier); }));
        for (const auto& c : std::vector<std::pair<const char*, const char*>>{
                 {"1", "0"}, {"65535", "65534"}, {"0", "OrderByPositionNumberOutOfRange"},
                 {"65536", "OrderByPositionNumberOutOfRange"}})
        {
            AELiteral literal(PS_LITERAL_USINT, talvo_wstring(c.first), false, true);
            std::string decoded;
            const std::string refusal =
                BuilderRefusal([&] { decoded = std::to_string(AESortSpecListBuilder::DecodeColumnNumber(&literal)); });
            EXPECT_EQ(c.second, refusal.empty() ? decoded : refusal) << c.first;
        }
    }
}
}
