// Joined tables on parser trees: the shapes of CROSS and qualified joins and {oj}, columns bound
// across join operands and from an enclosing query, malformed trees, the current join of the
// scope on every path, and join chains as deep as the parser accepts on a small stack.

#include "SQLEngine/AEBuilder/FromClauseTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Relational/AEJoinedTableBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    // A relation as "X(left, right)" for a cross join, "J<join type>(left, right)" for a join and
    // "name(columns)" for a named one; an operand marked as one of an outer join ends in "'".
    std::string JoinShape(AERelationalExpr& in_relation)
    {
        std::string shape;
        const AENodeType type = in_relation.GetNodeType();
        if ((AE_NT_RX_CROSSJOIN == type) || (AE_NT_RX_JOIN == type))
        {
            AEBinaryRelationalExpr& join = static_cast<AEBinaryRelationalExpr&>(in_relation);
            shape = (AE_NT_RX_CROSSJOIN == type)
                        ? std::string("X(")
                        : "J" + std::to_string(static_cast<AEJoin&>(in_relation).GetJoinType()) + "(";
            shape += JoinShape(*join.GetLeftOperand()) + ", " + JoinShape(*join.GetRightOperand()) + ")";
        }
        else
        {
            talvo_wstring name;
            in_relation.GetAsNamedRelationalExpr()->GetTableName(name);
            shape = TextOf(name) + "(";
            const std::vector<std::string> columns = ColumnNames(in_relation);
            for (size_t i = 0; i < columns.size(); ++i)
            {
                shape += (0 == i ? "" : " ") + columns[i];
            }
            shape += ")";
        }
        return shape + (in_relation.IsOuterJoinExpr() ? "'" : "");
    }

    class AEJoinedTableBuilderTest : public FromClauseTest
    {
    protected:
        std::string From(const std::string& in_from) { return FromClauseTest::From(in_from, JoinShape); }

        // The query specification of in_sql built in a top-level scope; its projection in m_relation.
        std::string Query(const std::string& in_sql)
        {
            PSParseNode* select = FindNode(Parse(in_sql), PS_NT_SELECT_STATEMENT);
            EXPECT_NE(nullptr, select) << in_sql;
            m_relation = AutoPtr<AERelationalExpr>();
            m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
            return BuilderRefusal([&] { m_relation = AEQuerySpecBuilder(m_scope).Build(select); });
        }

        // The table reference of the table in_name.
        PSParseNode* Table(const char* in_name)
        {
            m_nodes.emplace_back(new PSIdentifierParseNode(WideText(in_name), false));
            PSParseNode* name = m_nodes.back().get();
            return Node(PS_NT_TABLE_REFERENCE,
                        {Node(PS_NT_TABLE_NAME, {Node(PS_NT_SCHEMA_NAME, {Null(), Null()}), name}), Null(), Null()});
        }

        std::string BuildJoin(PSParseNode* in_node)
        {
            m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
            return BuilderRefusal([&] { AEJoinedTableBuilder(m_scope).Build(in_node); });
        }
    };

    TEST_F(AEJoinedTableBuilderTest, CrossJoinsTakeTheShapeOfTheirParseTrees)
    {
        const struct
        {
            const char* from;
            const char* expected;
        } cases[] = {
            {"t CROSS JOIN u", "X(t(a b c), u(a x y k))"},
            // Left-deep as written, right-deep where parentheses say so.
            {"t CROSS JOIN u CROSS JOIN t z", "X(X(t(a b c), u(a x y k)), z(a b c))"},
            {"t CROSS JOIN (u CROSS JOIN t z)", "X(t(a b c), X(u(a x y k), z(a b c)))"},
            {"(t CROSS JOIN u) CROSS JOIN (t z CROSS JOIN u w)",
             "X(X(t(a b c), u(a x y k)), X(z(a b c), w(a x y k)))"},
            // A FROM list cross-joins its references, joined tables among them.
            {"t, u CROSS JOIN t z", "X(t(a b c), X(u(a x y k), z(a b c)))"},
            // The escape adds nothing.
            {"{oj t CROSS JOIN u}", "X(t(a b c), u(a x y k))"},
            {"o, {oj t CROSS JOIN u}", "X(o(v), X(t(a b c), u(a x y k)))"},
            // Operands may be derived tables, with their names and aliases.
            {"t CROSS JOIN (SELECT x FROM u) d (p)", "X(t(a b c), d(p))"},
            {"(SELECT x FROM u) d CROSS JOIN t AS e (p, q, r)", "X(d(x), e(p q r))"},
            // Every operand registers with the scope: names stay unique across the whole FROM.
            {"t CROSS JOIN t", "TableOrCorNameNotUnique t"},
            {"t, u CROSS JOIN t", "TableOrCorNameNotUnique t"},
            {"t CROSS JOIN (u CROSS JOIN u)", "TableOrCorNameNotUnique u"},
            {"t CROSS JOIN nosuch", "TableOrViewNotFound ..nosuch"},
            {"nosuch CROSS JOIN t", "TableOrViewNotFound ..nosuch"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, From(c.from)) << c.from;
        }
        // The operands opened in written order.
        m_tableEngine.m_opened.clear();
        EXPECT_EQ("X(X(t(a b c), u(a x y k)), X(z(a b c), w(a x y k)))",
                  From("(t CROSS JOIN u) CROSS JOIN (t z CROSS JOIN u w)"));
        EXPECT_EQ((std::vector<std::string>{"main||t|0", "main||u|0", "main||t|0", "main||u|0"}),
                  m_tableEngine.m_opened);
    }

    TEST_F(AEJoinedTableBuilderTest, QualifiedJoinsMarkBothOperandsOfAnOuterJoin)
    {
        const struct
        {
            const char* from;
            const char* expected;
        } cases[] = {
            {"t JOIN u ON t.a = u.a", "J0(t(a b c), u(a x y k))"},
            {"t INNER JOIN u ON t.a = u.a", "J0(t(a b c), u(a x y k))"},
            // Both operands of an outer join are marked, not only the side that supplies nulls.
            {"t LEFT JOIN u ON t.a = u.a", "J1(t(a b c)', u(a x y k)')"},
            {"t RIGHT OUTER JOIN u ON t.a = u.a", "J2(t(a b c)', u(a x y k)')"},
            {"t FULL JOIN u ON t.a = u.a", "J3(t(a b c)', u(a x y k)')"},
            // An inner join over an outer one marks its operand false; the operands below keep theirs.
            {"t LEFT JOIN u ON t.a = u.a JOIN o ON v = x", "J0(J1(t(a b c)', u(a x y k)'), o(v))"},
            {"o JOIN (t RIGHT JOIN u ON t.a = u.a) ON v = x", "J0(o(v), J2(t(a b c)', u(a x y k)'))"},
            {"t CROSS JOIN u FULL JOIN o ON v = x", "J3(X(t(a b c), u(a x y k))', o(v)')"},
            // The escape yields the join written without it, also inside a FROM list.
            {"{oj t LEFT OUTER JOIN u ON t.a = u.a}", "J1(t(a b c)', u(a x y k)')"},
            {"o, {oj t LEFT OUTER JOIN u ON t.a = u.a}", "X(o(v), J1(t(a b c)', u(a x y k)'))"},
            // A condition always true still makes a join.
            {"t JOIN u ON 1 = 1", "J0(t(a b c), u(a x y k))"},
            {"t JOIN u ON t.a IN (SELECT v FROM o WHERE v = u.x)", "J0(t(a b c), u(a x y k))"},
            // The condition sees its own join's operands and nothing else of the FROM clause.
            {"t JOIN u ON a = 1", "NonUniqueColRef a"},
            {"t JOIN u ON t.a = u.a JOIN t z ON a = 1", "NonUniqueColRef a"},
            {"t JOIN u ON zz = 1", "ColumnNotFound zz"},
            {"t JOIN u ON v = 1 JOIN o ON 1 = 1", "ColumnNotFound v"},
            {"o, t JOIN u ON v = 1", "ColumnNotFound v"},
            {"o JOIN (t JOIN u ON v = x) ON 1 = 1", "ColumnNotFound v"},
            {"t JOIN u ON o.v = 1", "MultiPartColNameNotBound o.v"},
            {"t JOIN u ON t.b = u.x JOIN o ON t.c = v", ""},
            {"t JOIN u ON SUM(x) > 1", "AggrFunctionInOn"},
            {"t JOIN nosuch ON 1 = 1", "TableOrViewNotFound ..nosuch"},
        };
        for (const auto& c : cases)
        {
            const std::string shape = From(c.from);
            if (0 == *c.expected)
            {
                EXPECT_EQ('J', shape[0]) << c.from << ": " << shape;
            }
            else
            {
                EXPECT_EQ(c.expected, shape) << c.from;
            }
            EXPECT_EQ(nullptr, m_scope->GetCurrentJoinExpr()) << c.from;
        }
    }

    // The relation a projected column was bound to, and its position there.
    std::string BoundTo(AEValueExpr& in_item)
    {
        if (AE_NT_VX_COLUMN != in_item.GetNodeType())
        {
            return "not a column";
        }
        AEColumn* column = in_item.GetAsColumn();
        talvo_wstring table;
        column->GetNamedRelationalExpr()->GetTableName(table);
        return TextOf(table) + "." + std::to_string(column->GetColumnNum()) + (column->IsOuterRef() ? " outer" : "");
    }

    TEST_F(AEJoinedTableBuilderTest, ColumnsBindToTheOperandThatHasThem)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT t.a, x, z.c, u.a FROM t CROSS JOIN u CROSS JOIN t z", "t.0 u.1 z.2 u.0"},
            {"SELECT v, k FROM o, t CROSS JOIN u", "o.0 u.3"},
            {"SELECT p FROM t CROSS JOIN (SELECT x FROM u) d (p)", "d.0"},
            // A name that two operands have is ambiguous, also across a FROM list and nested joins.
            {"SELECT a FROM t CROSS JOIN u", "NonUniqueColRef a"},
            {"SELECT b FROM t CROSS JOIN (o CROSS JOIN t z)", "NonUniqueColRef b"},
            {"SELECT t.x FROM t CROSS JOIN u", "MultiPartColNameNotBound t.x"},
            {"SELECT zz FROM {oj t CROSS JOIN u}", "ColumnNotFound zz"},
            // A table without columns adds none to a star.
            {"SELECT * FROM e, o CROSS JOIN e f", "o.0"},
            // A star of no column leaves the select list empty, which no statement can write.
            {"SELECT * FROM e", "InvalidParseTree"},
        };
        m_tableEngine.m_tables.push_back({"main", "s", "e", {}});
        for (const auto& c : cases)
        {
            const std::string refusal = Query(c.sql);
            if (!refusal.empty())
            {
                EXPECT_EQ(c.expected, refusal) << c.sql;
                continue;
            }
            ASSERT_EQ(AE_NT_RX_PROJECT, m_relation->GetNodeType()) << c.sql;
            AEValueList* items = static_cast<AEProject*>(m_relation.Get())->GetProjectionList();
            std::string bound;
            for (size_t i = 0; i < items->GetChildCount(); ++i)
            {
                bound += (0 == i ? "" : " ") + BoundTo(*items->GetChild(i)->GetAsValueExpr());
            }
            EXPECT_EQ(c.expected, bound) << c.sql;
        }
    }

    // The columns of a join's condition and where they were bound, left to right.
    std::string ConditionColumns(AENode& in_node)
    {
        if ((AE_NT_VX_COLUMN == in_node.GetNodeType()))
        {
            return BoundTo(static_cast<AEValueExpr&>(in_node)) + ";";
        }
        std::string columns;
        for (size_t i = 0; i < in_node.GetChildCount(); ++i)
        {
            if (nullptr != in_node.GetChild(i))
            {
                columns += ConditionColumns(*in_node.GetChild(i));
            }
        }
        return columns;
    }

    TEST_F(AEJoinedTableBuilderTest, AConditionInASubqueryReachesTheEnclosingQuery)
    {
        const struct
        {
            const char* sql;
            bool correlated;
            const char* expected;
        } cases[] = {
            {"SELECT (SELECT u.x FROM u JOIN o ON v = t.b) FROM t", true, "o.0;t.1 outer;"},
            {"SELECT (SELECT u.x FROM u JOIN o ON v = k) FROM t", false, "o.0;u.3;"},
            // A name the join's operands have hides the enclosing query's.
            {"SELECT (SELECT u.x FROM u JOIN o ON v = a) FROM t", false, "o.0;u.0;"},
            {"SELECT (SELECT u.x FROM u JOIN o ON v = zz) FROM t", false, "ColumnNotFound zz"},
        };
        for (const auto& c : cases)
        {
            const std::string refusal = Query(c.sql);
            if (!refusal.empty())
            {
                EXPECT_EQ(c.expected, refusal) << c.sql;
                continue;
            }
            AEValueList* items = static_cast<AEProject*>(m_relation.Get())->GetProjectionList();
            AEValueSubQuery* subquery = static_cast<AEValueSubQuery*>(items->GetChild(0)->GetChild(0));
            EXPECT_EQ(c.correlated, subquery->IsCorrelated()) << c.sql;
            AEUnaryRelationalExpr* inner = static_cast<AEUnaryRelationalExpr*>(subquery->GetOperand());
            ASSERT_EQ(AE_NT_RX_JOIN, inner->GetOperand()->GetNodeType()) << c.sql;
            EXPECT_EQ(c.expected, ConditionColumns(*static_cast<AEJoin*>(inner->GetOperand())->GetJoinCond()))
                << c.sql;
        }
    }

    // In a nested query the condition is processed for outer references: against a grouped
    // enclosing query a grouped column becomes its proxy and an ungrouped one is refused.
    TEST_F(AEJoinedTableBuilderTest, AConditionInAGroupedQuerysSubqueryIsProcessed)
    {
        ColumnTable outerTable("p", std::vector<ColumnSpec>{{"q", SQL_INTEGER}, {"r", SQL_INTEGER}});
        SharedPtr<AEQueryScope> outer = AEQueryScope::CreateQueryScope(m_tableEngine);
        outer->AddTableSymbol(&outerTable);
        outer->SetCurrentClause(AE_QS_GROUP_BY);
        SharedPtr<AEProxyColumn> grouping = outer->AddGroupingExpr(ColumnOf(outerTable, 0));
        outer->SetCurrentClause(AE_QS_SELECT_LIST);
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT * FROM t JOIN u ON t.a = p.q", "column, proxy"},
            {"SELECT * FROM t JOIN u ON t.a = p.r", "NonGroupingColInSelList r"},
        };
        for (const auto& c : cases)
        {
            PSParseNode* join = FindNode(Parse(c.sql), PS_NT_INNER_JOIN);
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AutoPtr<AERelationalExpr> built = AEJoinedTableBuilder(AEQueryScope::CreateQueryScope(outer)).Build(join);
                AENode& condition = *static_cast<AEJoin&>(*built).GetJoinCond();
                for (size_t i = 0; i < condition.GetChildCount(); ++i)
                {
                    AENode* operand = condition.GetChild(i);
                    while ((AE_NT_VX_COLUMN != operand->GetNodeType()) &&
                           (AE_NT_VX_PROXY_COLUMN != operand->GetNodeType()) && (0 < operand->GetChildCount()))
                    {
                        operand = operand->GetChild(0);
                    }
                    shape += std::string(0 == i ? "" : ", ") +
                             ((AE_NT_VX_PROXY_COLUMN == operand->GetNodeType()) ? "proxy" : "column");
                }
            });
            EXPECT_EQ(c.expected, refusal.empty() ? shape : refusal) << c.sql;
        }
        AutoPtr<AEValueList> list = outer->TakeAggrList();
    }

    // A failed condition leaves the scope's current join as it found it.
    TEST_F(AEJoinedTableBuilderTest, AFailedConditionPutsTheCurrentJoinBack)
    {
        PSParseNode* join = FindNode(Parse("SELECT * FROM t JOIN u ON zz = 1"), PS_NT_INNER_JOIN);
        ASSERT_NE(nullptr, join);
        AEJoin outer(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(new ColumnTable("p", std::vector<ColumnSpec>{{"q", SQL_INTEGER}})),
                     AutoPtr<AERelationalExpr>(new ColumnTable("r", std::vector<ColumnSpec>{{"s", SQL_INTEGER}})));
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        scope->SetCurrentJoinExpr(&outer);
        EXPECT_EQ("ColumnNotFound zz", BuilderRefusal([&] { AEJoinedTableBuilder(scope).Build(join); }));
        EXPECT_EQ(&outer, scope->GetCurrentJoinExpr());
        scope->SetCurrentJoinExpr(nullptr);
        // The scope's next join resolves against itself, not the freed one, and clears it again.
        PSParseNode* next = FindNode(Parse("SELECT * FROM o JOIN t z ON v = z.a"), PS_NT_INNER_JOIN);
        AutoPtr<AERelationalExpr> built;
        EXPECT_EQ("", BuilderRefusal([&] { built = AEJoinedTableBuilder(scope).Build(next); }));
        EXPECT_EQ(nullptr, scope->GetCurrentJoinExpr());
    }

    TEST_F(AEJoinedTableBuilderTest, AJoinInASubqueryReachesTheEnclosingQuery)
    {
        const struct
        {
            const char* sql;
            bool correlated;
            const char* expected;
        } cases[] = {
            // t.b is none of the join's: it comes from the enclosing query.
            {"SELECT (SELECT t.b FROM u CROSS JOIN o) FROM t", true, "t.1 outer"},
            {"SELECT (SELECT k FROM u CROSS JOIN o) FROM t", false, "u.3"},
            // The join's own operand hides the enclosing query's table of the same name.
            {"SELECT (SELECT t.b FROM u CROSS JOIN t) FROM t z", false, "t.1"},
        };
        for (const auto& c : cases)
        {
            ASSERT_EQ("", Query(c.sql)) << c.sql;
            AEValueList* items = static_cast<AEProject*>(m_relation.Get())->GetProjectionList();
            // Named EXPR_1.
            AENode* item = items->GetChild(0)->GetChild(0);
            ASSERT_EQ(AE_NT_VX_VALUE_SUBQUERY, item->GetAsValueExpr()->GetNodeType()) << c.sql;
            AEValueSubQuery* subquery = static_cast<AEValueSubQuery*>(item);
            EXPECT_EQ(c.correlated, subquery->IsCorrelated()) << c.sql;
            AERelationalExpr* inner = subquery->GetOperand();
            ASSERT_EQ(AE_NT_RX_PROJECT, inner->GetNodeType()) << c.sql;
            EXPECT_EQ(c.expected,
                      BoundTo(*static_cast<AEProject*>(inner)->GetProjectionList()->GetChild(0)->GetAsValueExpr()))
                << c.sql;
        }
    }

    TEST_F(AEJoinedTableBuilderTest, RefusesMalformedJoins)
    {
        PSParseNode* condition = Node(PS_NT_EQUALS_OP, {});
        const struct
        {
            PSParseNode* node;
            const char* expected;
        } cases[] = {
            {Node(PS_NT_CROSS_JOIN, {Table("t")}), "InvalidParseTree"},
            {Node(PS_NT_CROSS_JOIN, {Table("t"), Null()}), "InvalidParseTree"},
            {Node(PS_NT_CROSS_JOIN, {Table("t"), Table("u"), condition}), "InvalidParseTree"},
            {Node(PS_NT_INNER_JOIN, {Table("t"), Table("u")}), "InvalidParseTree"},
            {Node(PS_NT_LEFT_OUTER_JOIN, {Table("t"), Table("u"), Null()}), "InvalidParseTree"},
            {Node(PS_NT_FULL_OUTER_JOIN, {Null(), Table("u"), condition}), "InvalidParseTree"},
            // {oj} holds a join, not a plain table.
            {Node(PS_NT_OUTER_JOIN_VT, {Table("t")}), "InvalidParseTree"},
            {Node(PS_NT_OUTER_JOIN_VT, {Null()}), "InvalidParseTree"},
            {Node(PS_NT_OUTER_JOIN_VT, {}), "InvalidParseTree"},
            {Node(PS_NT_OUTER_JOIN_VT, {Node(PS_NT_OUTER_JOIN_VT, {Node(PS_NT_CROSS_JOIN, {Table("t"), Table("u")})})}),
             ""},
            {Node(PS_NT_TABLE_REFERENCE_LIST, {Table("t")}), "InvalidParseTree"},
            // An operand of no known kind, checked once the left operand is built.
            {Node(PS_NT_CROSS_JOIN, {Table("t"), Node(PS_NT_SELECT_LIST, {})}), "InvalidParseTree"},
            {Node(PS_NT_CROSS_JOIN, {Node(PS_NT_CROSS_JOIN, {Table("t"), Table("nosuch")}), Table("u")}),
             "TableOrViewNotFound ..nosuch"},
        };
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            EXPECT_EQ(cases[i].expected, BuildJoin(cases[i].node)) << i;
            EXPECT_EQ(nullptr, m_scope->GetCurrentJoinExpr()) << i;
        }
        EXPECT_EQ(AE_INNER_JOIN, AEJoinedTableBuilder::TranslateJoinType(PS_NT_INNER_JOIN));
        EXPECT_EQ(AE_LEFT_OUTER_JOIN, AEJoinedTableBuilder::TranslateJoinType(PS_NT_LEFT_OUTER_JOIN));
        EXPECT_EQ(AE_RIGHT_OUTER_JOIN, AEJoinedTableBuilder::TranslateJoinType(PS_NT_RIGHT_OUTER_JOIN));
        EXPECT_EQ(AE_FULL_OUTER_JOIN, AEJoinedTableBuilder::TranslateJoinType(PS_NT_FULL_OUTER_JOIN));
        EXPECT_EQ("InvalidArgument", Raised([] { AEJoinedTableBuilder::TranslateJoinType(PS_NT_CROSS_JOIN); }));
        EXPECT_EQ("InvalidArgument", Raised([] { AEJoinedTableBuilder(SharedPtr<AEQueryScope>()); }));
    }

    // The depth of a left-deep or right-deep join chain, counted along its operands without recursion.
    size_t JoinDepth(AERelationalExpr* in_relation, bool in_left)
    {
        size_t depth = 0;
        while ((AE_NT_RX_CROSSJOIN == in_relation->GetNodeType()) || (AE_NT_RX_JOIN == in_relation->GetNodeType()))
        {
            AEBinaryRelationalExpr* join = static_cast<AEBinaryRelationalExpr*>(in_relation);
            in_relation = in_left ? join->GetLeftOperand() : join->GetRightOperand();
            ++depth;
        }
        return depth;
    }

    class JoinDepthTest : public AEJoinedTableBuilderTest
    {
    protected:
        // "o j0 <join> o j1 <join> ... o jn", each join followed by in_tail.
        static std::string LeftDeepChain(size_t in_joins, const std::string& in_join, const std::string& in_tail)
        {
            std::string chain = "o j0";
            for (size_t i = 1; i <= in_joins; ++i)
            {
                chain += " " + in_join + " o j" + std::to_string(i) + in_tail;
            }
            return chain;
        }

        // "o j0 CROSS JOIN (o j1 CROSS JOIN (... CROSS JOIN o jn))".
        static std::string RightDeepChain(size_t in_joins)
        {
            std::string chain;
            for (size_t i = 0; i < in_joins; ++i)
            {
                chain += "o j" + std::to_string(i) + ((i + 1 < in_joins) ? " CROSS JOIN (" : " CROSS JOIN ");
            }
            return chain + "o j" + std::to_string(in_joins) + std::string(in_joins - 1, ')');
        }

        bool Parses(const std::string& in_from)
        {
            try
            {
                std::unique_ptr<PSRootParseNode> root(
                    PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide("SELECT * FROM " + in_from), false));
                return true;
            }
            catch (const SESqlEngineException&)
            {
                return false;
            }
        }

        // The longest chain make(n) that parses, found by bisection below in_below.
        size_t Longest(const std::function<std::string(size_t)>& in_make, size_t in_below)
        {
            size_t low = 1;
            size_t high = in_below;
            while (low + 1 < high)
            {
                const size_t middle = (low + high) / 2;
                (Parses(in_make(middle)) ? low : high) = middle;
            }
            return low;
        }

        // The longest left-deep chain: each join is one level more than the statement around it.
        size_t LongestLeftDeep(const std::string& in_join, const std::string& in_tail)
        {
            PSParseNode* one = Parse("SELECT * FROM " + LeftDeepChain(1, in_join, in_tail));
            const size_t joins = PS_MAX_PARSE_TREE_DEPTH - (PSMeasureTreeDepth(one, PS_MAX_PARSE_TREE_DEPTH) - 1);
            EXPECT_TRUE(Parses(LeftDeepChain(joins, in_join, in_tail)));
            EXPECT_FALSE(Parses(LeftDeepChain(joins + 1, in_join, in_tail)));
            return joins;
        }

        // Builds the FROM list of "SELECT * FROM in_from" on a 1 MiB stack; the chain's depth.
        size_t BuildOnSmallStack(const std::string& in_from, bool in_left)
        {
            PSParseNode* list = FindNode(Parse("SELECT * FROM " + in_from), PS_NT_TABLE_REFERENCE_LIST);
            size_t depth = 0;
            std::string refusal;
            TalvoTest::OnSmallStack([&] {
                refusal = BuilderRefusal([&] {
                    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
                    AutoPtr<AERelationalExpr> built = AETableRefListBuilder(scope).Build(list);
                    depth = JoinDepth(built.Get(), in_left);
                });
            });
            EXPECT_EQ("", refusal);
            return depth;
        }
    };

    // Left-deep chains reach the parser's depth; a right-deep one the parser's own stack; one
    // with a condition on each join the parse's memory, short of that depth.
    TEST_F(JoinDepthTest, ChainsAsDeepAsTheParserAcceptsOnASmallStack)
    {
        const size_t leftDeep = LongestLeftDeep("CROSS JOIN", "");
        EXPECT_LT(PS_MAX_PARSE_TREE_DEPTH - 10, leftDeep);
        EXPECT_EQ(leftDeep, BuildOnSmallStack(LeftDeepChain(leftDeep, "CROSS JOIN", ""), true));
        const size_t rightDeep = Longest(RightDeepChain, PS_MAX_PARSE_TREE_DEPTH);
        EXPECT_LT(1000u, rightDeep);
        EXPECT_EQ(rightDeep, BuildOnSmallStack(RightDeepChain(rightDeep), false));
        // Within a tenth of the longest that parses.
        size_t withConditions = PS_MAX_PARSE_TREE_DEPTH;
        while (!Parses(LeftDeepChain(withConditions, "JOIN", " ON 1 = 1")))
        {
            withConditions -= withConditions / 10;
        }
        EXPECT_LT(PS_MAX_PARSE_TREE_DEPTH / 2, withConditions);
        EXPECT_EQ(withConditions, BuildOnSmallStack(LeftDeepChain(withConditions, "JOIN", " ON 1 = 1"), true));
    }

    // A qualified star finds its relation by name: one per table of a long chain, each compared
    // with every relation, took minutes.
    TEST_F(JoinDepthTest, AQualifiedStarPerTableOfALongChain)
    {
        const size_t joins = 10000;
        std::string select = "SELECT j0.*";
        for (size_t i = 1; i <= joins; ++i)
        {
            select += ", j" + std::to_string(i) + ".*";
        }
        ASSERT_EQ("", Query(select + " FROM " + LeftDeepChain(joins, "CROSS JOIN", "")));
        ASSERT_EQ(joins + 1, m_relation->GetColumnCount());
        const AEColumn* last = static_cast<AEProject*>(m_relation.Get())->GetProjectionList()->GetChild(joins)->GetAsValueExpr()->GetAsColumn();
        talvo_wstring table;
        last->GetNamedRelationalExpr()->GetTableName(table);
        EXPECT_EQ("j" + std::to_string(joins), TextOf(table));
    }
}
}
