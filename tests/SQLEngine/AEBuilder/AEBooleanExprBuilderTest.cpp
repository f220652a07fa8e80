// Search conditions built from parsed statements: the AND and OR shapes, NOT, the predicates and
// their operands, IN, EXISTS and quantified comparisons over subqueries, parameters of operands
// built twice or out of order, and chains as deep as the parser accepts.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Boolean/AEBetweenPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEInPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AELikePredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEQuantifiedComparisonPredicateBuilder.h"
#include "SQLEngine/AEBuilder/Boolean/AEWhereSearchCondBuilder.h"
#include "SQLEngine/AEBuilder/Value/AENativeValueExprBuilder.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/AEBuildDepth.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "common/ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace RelationalTest
{
namespace
{
    // A condition as its connectives and predicates: comparisons by operator, columns by name,
    // literals by text, parameters by number, subqueries with their correlated flag and clause.
    std::string Condition(const AENode& in_node)
    {
        // Joins the texts of the children from in_from on, each rendered by Condition itself, so
        // the text nests as the tree does. The separator is tested against in_from rather than 0,
        // so the first child printed never gets a leading comma.
        auto children = [&](size_t in_from) {
            std::string text;
            for (size_t i = in_from; i < in_node.GetChildCount(); ++i)
            {
                text += (in_from < i ? ", " : "") + Condition(*in_node.GetChild(i));
            }
            return text;
        };
        // The log string is cut in three ways below: the part after ": " is a comparison's
        // operator, the part after the last dot is a column's quoted name, and the part before the
        // first colon is the node's own name.
        const std::string log = TextOf(in_node.GetLogString());
        switch (in_node.GetNodeType())
        {
            case AE_NT_BX_AND:
                return "AND(" + children(0) + ")";
            case AE_NT_BX_OR:
                return "OR(" + children(0) + ")";
            case AE_NT_BX_NOT:
                return "NOT(" + children(0) + ")";
            case AE_NT_BX_COMPARISON:
                // A log of the form "label: EQ" gives "EQ": find lands on the colon, and adding 2
                // steps over the colon and the space.
                return log.substr(log.find(": ") + 2) + "(" + children(0) + ")";
            case AE_NT_BX_QUANTIFIED_COMPARISON:
            {
                // A quantifier other than SE_QUANT_ALL prints as ANY, so a mix-up of the two shows
                // in the text, while a third kind would read as ANY.
                const AEQuantifiedComparison& node = static_cast<const AEQuantifiedComparison&>(in_node);
                return log.substr(log.find(": ") + 2) + (SE_QUANT_ALL == node.GetQuantifierType() ? " ALL(" : " ANY(") +
                       children(0) + ")";
            }
            case AE_NT_BX_NULL:
                return "ISNULL(" + children(0) + ")";
            case AE_NT_BX_LIKE:
                return "LIKE(" + children(0) + ")";
            case AE_NT_BX_IN:
                return "IN(" + children(0) + ")";
            case AE_NT_BX_EXISTS:
                return "EXISTS(" + children(0) + ")";
            case AE_NT_VALUELIST:
                // A list of one value prints bare, so a = 1 reads EQ(a, 1) and only a real row
                // such as (a, b) gets brackets. An empty list prints as "[]", which the native
                // value tests rely on.
                return (1 == in_node.GetChildCount()) ? children(0) : "[" + children(0) + "]";
            case AE_NT_LITERALLIST:
            {
                // The items of a literal list are fetched by index, not as child nodes, so the
                // children helper is no use here. The LITERALS prefix lets a test tell this
                // compact form from a value list with one node for each value.
                const AELiteralList& list = static_cast<const AELiteralList&>(in_node);
                std::string items;
                for (size_t i = 0; i < list.GetCount(); ++i)
                {
                    // The sign is kept apart from the literal's text, so -2 prints as "-" followed
                    // by "2". A NULL item is printed without making a literal for it.
                    items += (0 < i ? ", " : "") +
                             (list.IsNull(i) ? std::string("NULL")
                                             : (list.IsNegated(i) ? "-" : "") + TextOf(list.MakeLiteral(i)->GetLiteralValue()));
                }
                return "LITERALS[" + items + "]";
            }
            case AE_NT_VX_COLUMN:
            {
                // The log string quotes the qualified name.
                const std::string name = log.substr(log.rfind('.') + 1);
                // Drops the quotes at both ends: for a log ending in "t"."a", the text after the
                // last dot is "a" with its quotes, and taking size - 2 characters from position 1
                // leaves the bare letter. This needs column names that hold no dot.
                return name.substr(1, name.size() - 2);
            }
            case AE_NT_VX_LITERAL:
                return TextOf(static_cast<const AELiteral&>(in_node).GetLiteralValue());
            case AE_NT_VX_PARAMETER:
                return "?" + std::to_string(static_cast<const AEParameter&>(in_node).GetIndex());
            case AE_NT_RX_SUBQUERY:
            {
                // A subquery under IN, EXISTS or a quantifier prints as a leaf, so a wrong tree
                // inside it goes unseen in these texts. A value subquery falls to the default case
                // instead and prints its whole tree.
                const AESubQuery& node = static_cast<const AESubQuery&>(in_node);
                return std::string("SUB") + (node.IsCorrelated() ? " correlated" : "") +
                       (const_cast<AESubQuery&>(node).IsInFromClause() ? " FROM" : "");
            }
            default:
                // Covers the relational nodes and the rest, such as AETable or AENegate(b). If the
                // log has no colon, find gives npos and substr keeps the whole string.
                return log.substr(0, log.find(':')) + (0 < in_node.GetChildCount() ? "(" + children(0) + ")" : "");
        }
    }

    // The first selection under in_node, depth first.
    const AESelect* FindSelect(const AENode& in_node)
    {
        // The node is tested before its children, so an outer selection is found ahead of one
        // nested in its condition. The pointer returned belongs to the tree and is good only while
        // the statement lives; nullptr means there is no selection.
        if (AE_NT_RX_SELECT == in_node.GetNodeType())
        {
            return static_cast<const AESelect*>(&in_node);
        }
        for (size_t i = 0; i < in_node.GetChildCount(); ++i)
        {
            if (const AESelect* found = FindSelect(*in_node.GetChild(i)))
            {
                return found;
            }
        }
        return nullptr;
    }

    // t(a, b, c, d, bin) and u(a, x, y, k).
    class AEBooleanExprBuilderTest : public BuilderTest
    {
    protected:
        // Extends the first table with a date column, which the marker typing test needs as a type
        // unlike INTEGER, and a binary column, which the comparison refusals need.
        AEBooleanExprBuilderTest()
        {
            m_tableEngine.m_tables[0].columns.push_back({"d", SQL_TYPE_DATE});
            m_tableEngine.m_tables[0].columns.push_back({"bin", SQL_BINARY});
        }

        PSParseNode* Parse(const std::string& in_sql)
        {
            // The root is stored in m_roots, so the raw pointer returned stays valid until the
            // fixture ends or a test clears m_roots. Builders may therefore run long after this
            // call.
            m_roots.emplace_back(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            return m_roots.back()->GetRootNode();
        }

        // The condition of the first selection of in_sql's statement, or the build's refusal.
        std::string Where(const std::string& in_sql)
        {
            // Parsing stays outside BuilderRefusal, so only what goes wrong in the build comes
            // back as refusal text.
            PSParseNode* root = Parse(in_sql);
            std::string condition;
            // The condition is turned into text inside the callback because the statement is
            // destroyed at its end. An empty refusal is taken to mean that the build went through.
            const std::string refusal = BuilderRefusal([&] {
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root, &m_tableEngine);
                const AESelect* select = FindSelect(*statement);
                condition = (nullptr == select) ? "no selection" : Condition(*select->GetSelectCond());
            });
            // The statement's parameters are gone with it.
            m_tableEngine.GetContext()->SettleParameters(0, false);
            return refusal.empty() ? condition : refusal;
        }

        // The markers the context lists after in_sql's build, in list order.
        std::string Markers(const std::string& in_sql)
        {
            // Lets go of the tree of an earlier call before the next build adds its markers to the
            // same context.
            m_built = AutoPtr<AEStatement>();
            PSParseNode* root = Parse(in_sql);
            // The tree is kept in m_built because the context lists pointers to parameter nodes,
            // and the callers go on to read them. The refusal text is dropped, so a refused build
            // shows only through the marker list, which should then be empty. Callers release
            // m_built and settle the context when they are done.
            BuilderRefusal([&] { m_built = AEAetBuilder::Build(root, &m_tableEngine); });
            std::string text;
            for (const AEParameter* parameter : m_tableEngine.GetContext()->GetParameters())
            {
                text += (text.empty() ? "" : " ") + std::to_string(parameter->GetIndex());
            }
            return text;
        }

        // Declared before m_built, so at teardown the statement is destroyed first and the parse
        // trees after it.
        std::vector<std::unique_ptr<PSRootParseNode>> m_roots;
        AutoPtr<AEStatement> m_built;
    };

    TEST_F(AEBooleanExprBuilderTest, ConjunctionsOnTheLeftMoveToTheRight)
    {
        // The rows fix one rule. When the left operand is a conjunction L, it moves to the right.
        // Under AND, a right operand already built as AND(x, y) is also taken apart, giving AND(y,
        // AND(x, L)). With L = (1, 2) and the right side (3, 4), that is AND(4, AND(3, AND(1,
        // 2))). Under OR the two sides only change places, and a disjunction on the left stays
        // where it is.
        const struct
        {
            const char* condition;
            const char* expected;
        } cases[] = {
            {"a = 1 AND a = 2", "AND(EQ(a, 1), EQ(a, 2))"},
            {"(a = 1 AND a = 2) AND a = 3", "AND(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2)))"},
            {"(a = 1 AND a = 2) OR a = 3", "OR(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2)))"},
            {"a = 1 AND (a = 2 AND a = 3)", "AND(EQ(a, 1), AND(EQ(a, 2), EQ(a, 3)))"},
            {"a = 1 OR (a = 2 AND a = 3)", "OR(EQ(a, 1), AND(EQ(a, 2), EQ(a, 3)))"},
            {"(a = 1 OR a = 2) AND a = 3", "AND(OR(EQ(a, 1), EQ(a, 2)), EQ(a, 3))"},
            {"(a = 1 AND a = 2) AND (a = 3 AND a = 4)", "AND(EQ(a, 4), AND(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2))))"},
            {"(a = 1 AND a = 2) OR (a = 3 AND a = 4)", "OR(AND(EQ(a, 3), EQ(a, 4)), AND(EQ(a, 1), EQ(a, 2)))"},
            // A chain is left-deep in the parse tree: it ends up right-deep, last term first.
            {"a = 1 AND a = 2 AND a = 3 AND a = 4", "AND(EQ(a, 4), AND(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2))))"},
            {"a = 1 OR a = 2 OR a = 3", "OR(OR(EQ(a, 1), EQ(a, 2)), EQ(a, 3))"},
            {"a = 1 AND a = 2 OR a = 3 AND a = 4", "OR(AND(EQ(a, 3), EQ(a, 4)), AND(EQ(a, 1), EQ(a, 2)))"},
            {"(a = 1 AND a = 2) AND ((a = 3 AND a = 4) AND a = 5)",
             "AND(AND(EQ(a, 3), EQ(a, 4)), AND(EQ(a, 5), AND(EQ(a, 1), EQ(a, 2))))"},
            {"NOT a = 1", "NOT(EQ(a, 1))"},
            {"NOT (NOT (a = 1 AND a = 2))", "NOT(NOT(AND(EQ(a, 1), EQ(a, 2))))"},
            {"NOT (a = 1 AND a = 2) AND a = 3", "AND(NOT(AND(EQ(a, 1), EQ(a, 2))), EQ(a, 3))"},
            // The right operand of a conjunction on the left is built first, so its error wins.
            {"(zz = 1 AND a = 2) AND yy = 3", "ColumnNotFound yy"},
            {"zz = 1 AND yy = 3", "ColumnNotFound zz"},
        };
        // Each condition is put into a whole SELECT, so its names are resolved against t as in a
        // real statement. EXPECT rather than ASSERT lets the remaining rows run after a mismatch,
        // and the condition in the message tells which row it was.
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Where(std::string("SELECT a FROM t WHERE ") + c.condition)) << c.condition;
        }
    }

    TEST_F(AEBooleanExprBuilderTest, PredicatesAndTheirOperands)
    {
        // BETWEEN has no node of its own: it becomes two comparisons joined by AND, and NOT
        // BETWEEN becomes the opposite comparisons joined by OR. The negated forms of LIKE, IN and
        // IS NULL are instead a NOT node around the plain predicate. Rows expecting a key such as
        // MultiExprsInSubQuery check that the build refuses the condition.
        const struct
        {
            const char* condition;
            const char* expected;
        } cases[] = {
            {"a <> 1", "NE(a, 1)"},
            {"a > 1", "GT(a, 1)"},
            {"a >= 1", "GE(a, 1)"},
            {"a < 1", "LT(a, 1)"},
            {"a <= b", "LE(a, b)"},
            {"(a, b) = (1, 2)", "EQ([a, b], [1, 2])"},
            {"a BETWEEN 1 AND 5", "AND(GE(a, 1), LE(a, 5))"},
            {"a NOT BETWEEN 1 AND 5", "OR(LT(a, 1), GT(a, 5))"},
            {"a IS NULL", "ISNULL(a)"},
            {"a IS NOT NULL", "NOT(ISNULL(a))"},
            {"(a, b) IS NULL", "ISNULL([a, b])"},
            {"c LIKE 'x%'", "LIKE(c, x%)"},
            {"c NOT LIKE 'x%'", "NOT(LIKE(c, x%))"},
            {"c LIKE 'x!%' ESCAPE '!'", "LIKE(c, x!%, !)"},
            {"c LIKE ? ESCAPE ?", "LIKE(c, ?1, ?2)"},
            // Literals alone (numbers of either sign, strings, NULL) are held as one list; a value
            // of another kind, or a parameter tested against them, makes a node of each.
            {"a IN (1, 2, 3)", "IN(a, LITERALS[1, 2, 3])"},
            {"a NOT IN (1, 2)", "NOT(IN(a, LITERALS[1, 2]))"},
            {"c IN ('p', 'q', 'p')", "IN(c, LITERALS[p, q, p])"},
            {"a IN (1, 2, b)", "IN(a, [1, 2, b])"},
            {"a IN (1, -2)", "IN(a, LITERALS[1, -2])"},
            {"a IN (-1.5, NULL, 2E1, -3)", "IN(a, LITERALS[-1.5, NULL, 2E1, -3])"},
            {"a NOT IN (NULL)", "NOT(IN(a, LITERALS[NULL]))"},
            {"a IN (1, -b)", "IN(a, [1, AENegate(b)])"},
            {"a IN (1, - -2)", "IN(a, LITERALS[1, 2])"},
            {"c IN ('p', -'q')", "IN(c, [p, AENegate(q)])"},
            {"? IN (1, -2)", "IN(?1, [1, AENegate(2)])"},
            {"? IN (1, NULL)", "IN(?1, [1, AENull])"},
            {"? IN (1, 2)", "IN(?1, [1, 2])"},
            {"a IN (b, ?, (SELECT x FROM u))", "IN(a, [b, ?1, AEValueSubQuery(AEProject(AETable, x))])"},
            {"a IN (SELECT x FROM u)", "IN(a, SUB)"},
            {"(a, b) IN (SELECT x FROM u)", "IN([a, b], SUB)"},
            {"a IN (SELECT x FROM u WHERE u.y = t.b)", "IN(a, SUB correlated)"},
            {"EXISTS (SELECT x, y FROM u)", "EXISTS(SUB)"},
            {"EXISTS (SELECT x FROM u WHERE u.y = t.b)", "EXISTS(SUB correlated)"},
            // The tested values of IN refer outward too, as the candidates may.
            {"EXISTS (SELECT x FROM u WHERE t.c IN ('p', 'q'))", "EXISTS(SUB correlated)"},
            {"EXISTS (SELECT x FROM u WHERE u.x IN (t.a, 2))", "EXISTS(SUB correlated)"},
            {"EXISTS (SELECT x FROM u WHERE u.x IN (1, 2))", "EXISTS(SUB)"},
            {"a = ANY (SELECT x FROM u)", "EQ ANY(a, SUB)"},
            {"a > ALL (SELECT x FROM u)", "GT ALL(a, SUB)"},
            {"a = ANY (SELECT x FROM u WHERE x = t.b)", "EQ ANY(a, SUB correlated)"},
            {"NOT a > ALL (SELECT x FROM u)", "NOT(GT ALL(a, SUB))"},
            // Refusals of the operands, the subqueries and the predicate nodes.
            {"a IN (SELECT x, y FROM u)", "MultiExprsInSubQuery"},
            {"a = ANY (SELECT x, y FROM u)", "MultiExprsInSubQuery"},
            {"bin = bin", "CompareBinaryTypesNotSupported"},
            // LIKE matches values that convert to character data.
            {"bin LIKE 'x'", "LIKE(bin, x)"},
            {"a LIKE 'x'", "LIKE(a, x)"},
            {"bin IS NULL", "ISNULL(bin)"},
            {"bin IN (SELECT x FROM u)", "CompareBinaryTypesNotSupported"},
            {"SUM(b) > 1", "AggrFunctionInWhere"},
            {"zz IS NULL", "ColumnNotFound zz"},
            {"a = (SELECT x, y FROM u)", "MultiExprsInSubQuery"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Where(std::string("SELECT a FROM t WHERE ") + c.condition)) << c.condition;
        }
    }

    TEST_F(AEBooleanExprBuilderTest, WhereStacksASelectionOverTheFromRelation)
    {
        PSParseNode* root = Parse("SELECT a FROM t WHERE a = 1");
        AutoPtr<AEStatement> statement = AEAetBuilder::Build(root, &m_tableEngine);
        // Prints the whole statement, not only its condition, so the order of the layers is
        // checked: the table lies below the selection, and the projection above it with its list
        // as second child. The one-item list prints as a bare a.
        EXPECT_EQ("AEQuery(AEProject(AESelect(AETable, EQ(a, 1)), a))", Condition(*statement));
    }

    // The two comparisons of BETWEEN each own an operand built from the one parse node.
    TEST_F(AEBooleanExprBuilderTest, BetweenBuildsItsOperandTwice)
    {
        for (const char* sql : {"SELECT a FROM t WHERE b BETWEEN 1 AND 5", "SELECT a FROM t WHERE b NOT BETWEEN 1 AND 5"})
        {
            AutoPtr<AEStatement> statement = AEAetBuilder::Build(Parse(sql), &m_tableEngine);
            const AENode* condition = FindSelect(*statement)->GetSelectCond();
            // Three steps down: the first comparison, its left value list, then the value b in
            // that list. The next line takes the same path through the second comparison.
            const AENode* first = condition->GetChild(0)->GetChild(0)->GetChild(0);
            const AENode* second = condition->GetChild(1)->GetChild(0)->GetChild(0);
            // The operands must be two nodes that are equal in content. One node shared by both
            // comparisons could name only one of them as its parent, and each comparison would own
            // it.
            EXPECT_NE(first, second) << sql;
            EXPECT_TRUE(first->IsEquivalent(second)) << sql;
            EXPECT_EQ(condition->GetChild(1)->GetChild(0), second->GetParent()) << sql;
        }
    }

    // After a build the context lists each marker once, in marker order; a failed build adds none.
    TEST_F(AEBooleanExprBuilderTest, ParametersOnceInMarkerOrder)
    {
        // The order of building differs from the order of the markers, and BETWEEN makes two nodes
        // for one marker, so a list merely appended to would give "3 1 2" or repeat a number. In
        // the last row marker 1 is built before zz fails, and it must not stay listed.
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            // Built right first: markers 3, 1, 2.
            {"SELECT a FROM t WHERE a = ? AND b = ? AND c = ?", "1 2 3"},
            {"SELECT a FROM t WHERE (a = ? AND b = ?) AND (c = ? AND a = ?)", "1 2 3 4"},
            // The tested operand is built twice.
            {"SELECT a FROM t WHERE ? BETWEEN a AND ?", "1 2"},
            {"SELECT a FROM t WHERE ? NOT BETWEEN ? AND ?", "1 2 3"},
            {"SELECT a FROM t WHERE (?, ?) IN (SELECT x FROM u WHERE y = ?) OR c LIKE ?", "1 2 3 4"},
            {"SELECT a FROM t WHERE a = ? AND zz = ?", ""},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Markers(c.sql)) << c.sql;
            // The tree goes first and the context is settled at zero parameters after it, the same
            // order as in Where, so that no row leaves its markers to the next.
            m_built = AutoPtr<AEStatement>();
            m_tableEngine.GetContext()->SettleParameters(0, false);
        }
        // The listed node is one of the tree's.
        EXPECT_EQ("1", Markers("SELECT a FROM t WHERE ? BETWEEN 1 AND 2"));
        // Markers left the statement in m_built, so both the tree and the listed node can still be
        // looked at here.
        const AENode* condition = FindSelect(*m_built)->GetSelectCond();
        const AENode* listed = m_tableEngine.GetContext()->GetParameters().front();
        // BETWEEN built marker 1 twice, once under each comparison. Either copy may be the listed
        // one; what matters is that the context does not point at a node outside the tree.
        EXPECT_TRUE((listed == condition->GetChild(0)->GetChild(0)->GetChild(0)) ||
                    (listed == condition->GetChild(1)->GetChild(0)->GetChild(0)));
        m_built = AutoPtr<AEStatement>();
        m_tableEngine.GetContext()->SettleParameters(0, false);
    }

    // A marker in an IN list takes the type of the list's first member that is no marker, and of
    // the tested value when every member is one.
    TEST_F(AEBooleanExprBuilderTest, MarkersInAListTakeTheTypeOfTheFirstOtherMember)
    {
        // Gives the SQL type code of each listed marker, in list order. The codes are read while
        // m_built still holds the tree, since the parameters belong to it.
        const auto types = [this](const std::string& in_sql) {
            Markers(in_sql);
            std::string text;
            for (AEParameter* parameter : m_tableEngine.GetContext()->GetParameters())
            {
                text += (text.empty() ? "" : " ") + std::to_string(parameter->GetMetadata()->GetSqlType());
            }
            m_built = AutoPtr<AEStatement>();
            m_tableEngine.GetContext()->SettleParameters(0, false);
            return text;
        };
        // The code 4 is INTEGER, the type of a, and 91 is the date type of d. In the first row
        // there are only markers in the list, so they fall back on the tested a. In the last row
        // the tested value is a marker itself and also takes the type of d.
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a FROM t WHERE a IN (?, ?, ?)", "4 4 4"},
            {"SELECT a FROM t WHERE d IN (?, d, ?)", "91 91"},
            {"SELECT a FROM t WHERE d IN (d, ?, ?, d)", "91 91"},
            {"SELECT a FROM t WHERE ? IN (?, d)", "91 91"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, types(c.sql)) << c.sql;
        }
        // A decimal member gives its own type, not the tested INTEGER's.
        const std::string mixed = types("SELECT a FROM t WHERE a IN (?, 2.5, ?)");
        // The decimal type's code is not spelled out. It is enough that the pair is not INTEGER
        // twice and that the texts before and after the space are equal, that is, that both
        // markers got one type.
        EXPECT_NE("4 4", mixed);
        EXPECT_EQ(mixed.substr(0, mixed.find(' ')), mixed.substr(mixed.find(' ') + 1));
    }

    // Typing the markers of a list looks for the list's typed members once, not once per marker:
    // four times the markers take about four times as long (sixteen, before).
    TEST_F(AEBooleanExprBuilderTest, AListOfManyMarkersIsTypedInLinearTime)
    {
        // Returns the shortest of three timings for a list of in_markers markers. One slow round,
        // caused by something other than the code measured, then does not decide the result.
        const auto fastest = [this](size_t in_markers) {
            std::string sql = "SELECT a FROM t WHERE a IN (?";
            // Starts at 1 because the opening text already holds the first marker, so 2000 asked
            // for gives exactly 2000.
            for (size_t i = 1; i < in_markers; ++i)
            {
                sql += ", ?";
            }
            sql += ")";
            // Larger than a round can take, so the first measurement replaces it.
            double best = 1e9;
            for (int round = 0; round < 3; ++round)
            {
                const auto start = TalvoTest::ThreadCpuClock::now();
                EXPECT_EQ("", BuilderRefusal([&] {
                              PSParseNode* root = Parse(sql);
                              m_built = AEAetBuilder::Build(root, &m_tableEngine);
                              for (AEParameter* parameter : m_tableEngine.GetContext()->GetParameters())
                              {
                                  // Asks for each marker's type inside the timed part, so typing
                                  // work put off until the metadata is wanted is counted too.
                                  parameter->GetMetadata();
                              }
                          }));
                best = std::min(best, std::chrono::duration<double>(TalvoTest::ThreadCpuClock::now() - start).count());
                // Cleaning up comes after the clock has been read and is not measured. The parse
                // trees are cleared last, once the statement is gone; without that, each round
                // would add another large tree to m_roots.
                m_built = AutoPtr<AEStatement>();
                m_tableEngine.GetContext()->SettleParameters(0, false);
                m_roots.clear();
            }
            return best;
        };
        const double small = fastest(2000);
        const double large = fastest(8000);
        // Four times the markers cost about 4 times as much when the work is linear and 16 times
        // when it is quadratic. The limit of 8 lies between them, a factor of two from each, which
        // leaves room for noise.
        EXPECT_LT(large, 8 * small) << small << " s for 2000 markers, " << large << " s for 8000";
    }

    // A quantified comparison's subquery stands in the clause it is built in, an IN or EXISTS
    // subquery in none: in a join condition (FROM) only the first answers IsInFromClause.
    TEST_F(AEBooleanExprBuilderTest, SubqueryClauseKinds)
    {
        // Only the WHERE node is taken from the parsed statement. Its condition is then built
        // directly, so the test can choose the clause instead of getting the one a whole statement
        // would set.
        PSParseNode* where = FindNode(
            Parse("SELECT a FROM t WHERE 1 = ANY (SELECT x FROM u) AND 1 IN (SELECT x FROM u) AND EXISTS (SELECT x FROM u)"),
            PS_NT_WHERE_CLAUSE);
        ASSERT_NE(nullptr, where);
        // This scope has no FROM relation of its own. That is enough because the condition tests
        // literals only, and the subqueries find their columns in their own FROM.
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        for (const AEQSClauseType clause : {AE_QS_FROM, AE_QS_WHERE})
        {
            // Must be set before the build, since the subquery nodes get their clause while they
            // are built. One scope serves both rounds, so each round sets it anew.
            scope->SetCurrentClause(clause);
            AutoPtr<AEBooleanExpr> built = AEBooleanExprBuilder(scope).Build(where->GetChild(0));
            // The three terms parse as (ANY AND IN) AND EXISTS. The conjunction on the left moves
            // to the right, which is why EXISTS comes first in the text.
            EXPECT_EQ(AE_QS_FROM == clause ? "AND(EXISTS(SUB), AND(EQ ANY(1, SUB FROM), IN(1, SUB)))"
                                           : "AND(EXISTS(SUB), AND(EQ ANY(1, SUB), IN(1, SUB)))",
                      Condition(*built));
        }
    }

    // In a join condition a quantified comparison's subquery stands in FROM; IN's and EXISTS's in
    // no clause.
    TEST_F(AEBooleanExprBuilderTest, SubqueriesOfAJoinCondition)
    {
        PSParseNode* root = Parse("SELECT t.a FROM t JOIN u ON t.a = ANY (SELECT x FROM u) AND t.b IN (SELECT y FROM u) "
                                  "AND EXISTS (SELECT k FROM u)");
        std::string tree;
        // The statement is a temporary that lives until the end of the full expression, so
        // Condition reads a live tree, and only its text is kept.
        const std::string refusal = BuilderRefusal([&] { tree = Condition(*AEAetBuilder::Build(root, &m_tableEngine)); });
        // Looks for the condition within the whole tree's text, so the test does not depend on how
        // the join around it prints. On failure the refusal or the tree is shown, whichever is not
        // empty.
        EXPECT_NE(std::string::npos, tree.find("AND(EXISTS(SUB), AND(EQ ANY(a, SUB FROM), IN(b, SUB)))")) << refusal << tree;
    }

    TEST_F(AEBooleanExprBuilderTest, MalformedTreesAreRefused)
    {
        // The trees are put together by hand because the parser would not hand over such shapes.
        // The nodes live in this function's frame, which outlasts the builder calls, and some of
        // them stand under several parents.
        PSNullParseNode absent;
        PSLiteralParseNode one(talvo_wstring("1"), PS_LITERAL_USINT);
        PSNonTerminalParseNode list(PS_NT_ROW_VALUE_LIST);
        list.AddChild(&one);
        // The sound comparison 1 = 1, with one list on both sides. It serves as the good part of
        // the broken trees below, so a refusal there must come from the other part.
        PSNonTerminalParseNode equals(PS_NT_EQUALS_OP);
        equals.AddChild(&list);
        equals.AddChild(&list);
        PSNonTerminalParseNode emptyWhere(PS_NT_WHERE_CLAUSE);
        emptyWhere.AddChild(&absent);
        // A valid condition under the wrong kind of clause, so only the kind of the node can be
        // what is refused.
        PSNonTerminalParseNode notWhere(PS_NT_HAVING);
        notWhere.AddChild(&equals);
        PSNonTerminalParseNode loneAnd(PS_NT_AND);
        loneAnd.AddChild(&equals);
        PSNonTerminalParseNode orWithAbsent(PS_NT_OR);
        orWithAbsent.AddChild(&equals);
        orWithAbsent.AddChild(&absent);
        PSNonTerminalParseNode emptyNot(PS_NT_NOT);
        // The left operand is sound and the fault lies one level down on the right, so the builder
        // has to carry on past the first operand to meet it.
        PSNonTerminalParseNode deepBad(PS_NT_AND);
        deepBad.AddChild(&equals);
        deepBad.AddChild(&emptyNot);
        PSNonTerminalParseNode unknown(PS_NT_ORDER_BY);
        PSNonTerminalParseNode loneComparison(PS_NT_LESS_THAN_OP);
        loneComparison.AddChild(&list);
        PSFlagParseNode flag(PS_NT_VALUE, PS_FLAG_NULL);
        PSNonTerminalParseNode between(PS_NT_BETWEEN);
        PSNonTerminalParseNode like(PS_NT_LIKE);
        PSNonTerminalParseNode in(PS_NT_IN);
        PSFlagParseNode other(PS_NT_QUANTIFIER, PS_FLAG_NOT);
        PSNonTerminalParseNode quantified(PS_NT_QUANTIFIED_COMPARISON_PREDICATE);
        // Compares a row with a row. Under a quantifier the right side should be a query, so the
        // comparison is well formed by itself and wrong only in this place.
        PSNonTerminalParseNode subqueryComparison(PS_NT_EQUALS_OP);
        subqueryComparison.AddChild(&list);
        subqueryComparison.AddChild(&list);
        quantified.AddChild(&subqueryComparison);
        quantified.AddChild(&other);
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        auto boolean = [&](PSParseNode* in_node) {
            // Captures by value because the callable outlives this call: in_node is a parameter
            // and would dangle if held by reference. The copy of scope shares the one scope.
            return [=] { AEBooleanExprBuilder(scope).Build(in_node); };
        };
        const struct
        {
            // The build is stored, not run, so that each one is carried out inside BuilderRefusal
            // in the loop below.
            std::function<void()> build;
            const char* expected;
        } cases[] = {
            {[&] { AEWhereSearchCondBuilder(scope).Build(&emptyWhere); }, "InvalidParseTree"},
            {[&] { AEWhereSearchCondBuilder(scope).Build(&notWhere); }, "InvalidParseTree"},
            {[&] { AEWhereSearchCondBuilder(scope).Build(&absent); }, "InvalidParseTree"},
            {boolean(&loneAnd), "InvalidParseTree"},
            {boolean(&orWithAbsent), "InvalidParseTree"},
            {boolean(&emptyNot), "InvalidParseTree"},
            {boolean(&deepBad), "InvalidParseTree"},
            {boolean(&unknown), "InvalidParseTree"},
            {boolean(&loneComparison), "InvalidParseTree"},
            {boolean(&flag), "InvalidParseTree"},
            {boolean(&between), "InvalidParseTree"},
            // The predicate builders given another kind of node.
            {[&] { AEBetweenPredicateBuilder(scope).Build(&like); }, "InvalidOperation AEBetweenPredicateBuilder::VisitNonTerminalParseNode"},
            {[&] { AELikePredicateBuilder(scope).Build(&between); }, "InvalidOperation AELikePredicateBuilder::VisitNonTerminalParseNode"},
            {[&] { AEInPredicateBuilder(scope).Build(&like); }, "InvalidOperation AEInPredicateBuilder::VisitNonTerminalParseNode"},
            {boolean(&in), "InvalidParseTree"},
            // A quantified comparison over a row instead of a query.
            {boolean(&quantified), "InvalidParseTree"},
        };
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            // The rows carry no text of their own, so the index is what identifies a failing one.
            EXPECT_EQ(cases[i].expected, BuilderRefusal(cases[i].build)) << i;
        }
        // The well-formed comparison builds.
        EXPECT_EQ("EQ(1, 1)", Condition(*AEBooleanExprBuilder(scope).Build(&equals)));
    }

    // Adds what the depth tests share: a way to build a statement with little stack, and a way to
    // write deeply nested conditions. Tables, parsing and parameter handling come from the base
    // fixture.
    class BooleanDepthTest : public AEBooleanExprBuilderTest
    {
    protected:
        // in_sql's statement built on a 1 MiB stack: "built", or the refusal without its figure.
        std::string BuildOnStack(const std::string& in_sql)
        {
            // Parsed on the test's normal stack, so the small stack limits the build alone.
            PSParseNode* root = Parse(in_sql);
            std::string outcome;
            TalvoTest::OnSmallStack([&] {
                // Exceptions that BuilderRefusal lets through are caught inside the callback, so
                // they never have to cross OnSmallStack. Only the message key is kept, because the
                // depth reported with it varies with the statement and the stack.
                try
                {
                    outcome = BuilderRefusal([&] { AEAetBuilder::Build(root, &m_tableEngine); });
                }
                catch (const SESqlEngineException& e)
                {
                    outcome = TextOf(e.GetMessageKeyOrText());
                }
            });
            return outcome.empty() ? "built" : outcome;
        }

        static std::string Nested(const std::string& in_before, const std::string& in_after, size_t in_levels,
                                  const std::string& in_inner = "a = 1")
        {
            // Wraps the text from the inside outwards: "NOT (" and ")" with two levels give NOT
            // (NOT (a = 1)). With zero levels the inner text comes back unchanged.
            std::string text = in_inner;
            for (size_t i = 0; i < in_levels; ++i)
            {
                text = in_before + text + in_after;
            }
            return text;
        }
    };

    // Chains as long as the parser accepts, and nesting as deep, build on a small stack, also in a
    // subquery, whose condition is walked again for outer references.
    TEST_F(BooleanDepthTest, ChainsAndNestingAtTheParsersDepth)
    {
        // A chain of n terms parses into a tree about n levels deep. Ten levels are left for the
        // nodes around it, such as the statement and its WHERE clause.
        const size_t terms = PS_MAX_PARSE_TREE_DEPTH - 10;
        std::string conjunction = "a = 1";
        std::string disjunction = "a = 1";
        std::string mixed = "u.x = 1";
        for (size_t i = 1; i < terms; ++i)
        {
            conjunction += " AND a = 1";
            disjunction += " OR b = 2";
            // Odd terms are joined by AND and even ones by OR, so the text runs u.x = 1 AND u.x =
            // 2 OR t.a = 1 AND u.x = 2 and so on. As AND binds tighter, this is a long OR chain of
            // short conjunctions. The column t.a belongs to the outer query, so the subquery has
            // outer references to find.
            mixed += (0 == i % 2) ? " OR t.a = 1" : " AND u.x = 2";
        }
        const std::string where = "SELECT a FROM t WHERE ";
        EXPECT_EQ("built", BuildOnStack(where + conjunction));
        EXPECT_EQ("built", BuildOnStack(where + disjunction));
        EXPECT_EQ("built", BuildOnStack(where + "EXISTS (SELECT x FROM u WHERE " + mixed + ")"));
        // The deepest the parser's own stack allows.
        EXPECT_EQ("built", BuildOnStack(where + Nested("NOT (", ")", 4994)));
        EXPECT_EQ("built", BuildOnStack(where + Nested("a = 2 AND (", ")", 3329)));
        EXPECT_EQ("built", BuildOnStack(where + Nested("b = 2 OR (", ")", 3329)));
    }

    // Subqueries nest by recursion: 500 deep, which the parser accepts, they are refused as the
    // parser refuses a tree too deep, and the deepest nesting a 1 MiB stack holds builds there.
    TEST_F(BooleanDepthTest, NestedSubqueriesStopBeforeTheStackRunsOut)
    {
        const std::string refused = "StatementNestedTooDeeply";
        const size_t parsed = 500;
        // Each kind nests a subquery in another place. The last one nests in the select list
        // instead of the condition: two levels give a = (SELECT a = (SELECT x FROM u) FROM u).
        const struct
        {
            const char* before;
            const char* after;
            const char* inner;
        } kinds[] = {
            {"EXISTS (SELECT x FROM u WHERE ", ")", "a = 1"},
            {"a = (SELECT x FROM u WHERE ", ")", "a = 1"},
            {"a IN (SELECT x FROM u WHERE ", ")", "a = 1"},
            {"a > ALL (SELECT x FROM u WHERE ", ")", "a = 1"},
            {"a = (SELECT ", " FROM u)", "x"},
        };
        for (const auto& kind : kinds)
        {
            auto sql = [&](size_t in_levels) {
                return "SELECT a FROM t WHERE " + Nested(kind.before, kind.after, in_levels, kind.inner);
            };
            // Confirms the upper end of the search below before it is relied on.
            EXPECT_EQ(refused, BuildOnStack(sql(parsed))) << kind.before;
            size_t accepted = 1;
            size_t refusedAt = parsed;
            // Halves the gap between a depth that builds and one that is refused until they are
            // neighbours. From 1 and 500 the first try is 250, and about nine builds are needed.
            // This presumes that every depth below an accepted one is accepted too.
            while (accepted + 1 < refusedAt)
            {
                const size_t middle = (accepted + refusedAt) / 2;
                const std::string outcome = BuildOnStack(sql(middle));
                (("built" == outcome) ? accepted : refusedAt) = middle;
                // An outcome of neither kind would have moved the upper bound for the wrong
                // reason, so the test stops here instead of searching on.
                ASSERT_TRUE(("built" == outcome) || (refused == outcome)) << outcome.substr(0, 200);
            }
            // The exact limit depends on the size of the stack frames and so is not fixed. A floor
            // of 20 levels keeps the guard from refusing ordinary statements.
            EXPECT_LE(20u, accepted) << kind.before;
            // Builds both neighbours again. This also covers the lower bound of 1, which the
            // search took for granted, and shows that the limit is the same on a second run.
            EXPECT_EQ("built", BuildOnStack(sql(accepted))) << kind.before;
            EXPECT_EQ(refused, BuildOnStack(sql(accepted + 1))) << kind.before;
            // Refused builds leave by an exception, so the count is back at zero only if each
            // level gives up its share while unwinding. Anything left over would shorten the depth
            // allowed to later builds.
            EXPECT_EQ(0u, AEBuildDepthGuard::GetDepth());
        }
    }

    // On an application thread whose whole stack is smaller than what the engine keeps free, the
    // refusal names the stack the engine needs and what the thread has, not a nesting the
    // statement does not have ("nested too deeply (deeper than 0 levels)").
    TEST_F(BooleanDepthTest, AThreadStackTooSmallForTheEngineIsNamed)
    {
        // Both statements are parsed here, on the normal stack, and only their builds run on the
        // small one.
        PSParseNode* shallow = Parse("SELECT a FROM t WHERE a = 1");
        PSParseNode* nested = Parse("SELECT a FROM t WHERE EXISTS (SELECT x FROM u WHERE a = 1)");
        const size_t kib = 1024;
        struct Case
        {
            PSParseNode* root;
            size_t stack;
            std::string outcome;
        };
        // The figure comes from the engine's own constant, so the expected text follows when the
        // reserve is changed.
        const std::string tooSmall = "ThreadStackTooSmall HY000 needs " + std::to_string(AE_BUILD_STACK_RESERVE / kib) + " KiB";
        const Case cases[] = {
            {shallow, 128 * kib, tooSmall + " of 128 KiB"},
            {shallow, 256 * kib, tooSmall + " of 256 KiB"},
            {nested, 256 * kib, tooSmall + " of 256 KiB"},
            {shallow, 1024 * kib, "built"},
            {nested, 1024 * kib, "built"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.stack);
            // Stays "built" unless an exception replaces it, so going through without one counts
            // as success.
            std::string outcome = "built";
            TalvoTest::OnSmallStack(
                [&] {
                    try
                    {
                        // Called without BuilderRefusal, because the parameters of the exception
                        // are examined below and a refusal text would not give them one by one.
                        AEAetBuilder::Build(c.root, &m_tableEngine);
                    }
                    catch (const SESqlEngineException& e)
                    {
                        const auto& params = e.GetMessageParams();
                        outcome = TextOf(e.GetMessageKeyOrText()) + " " + e.GetCustomState().c_str();
                        // The parameters are, in order, the stack needed, what is left of it, and
                        // the thread's whole stack, in KiB. With another count the outcome stays
                        // without its figures and fails the comparison below.
                        if (3 == params.size())
                        {
                            outcome += " needs " + TextOf(params[0].GetText()) + " KiB of " + TextOf(params[2].GetText()) + " KiB";
                            // What is left is less than the thread's stack and than the need.
                            const size_t left = std::stoul(TextOf(params[1].GetText()));
                            // What is left depends on the frames already in use, so it is held
                            // between limits rather than to a value: on a 128 KiB stack it must be
                            // below 128.
                            EXPECT_LT(left, c.stack / kib);
                            EXPECT_LT(left, AE_BUILD_STACK_RESERVE / kib);
                        }
                    }
                },
                c.stack);
            EXPECT_EQ(c.outcome, outcome);
            EXPECT_EQ(0u, AEBuildDepthGuard::GetDepth());
        }
    }

    // The tested values of IN inside a subquery of a grouped query name a grouping expression,
    // as any outer reference there must, and point at the aggregation's proxy for it.
    TEST_F(AEBooleanExprBuilderTest, TestedValuesOfInUnderAGroupedQuery)
    {
        // In the first row t.c is not grouped on, so the subquery may not refer to it. In the
        // second it is, and the tested value inside the subquery prints as AEProxyColumn where an
        // ungrouped query would show c.
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a, (SELECT COUNT(*) FROM u WHERE t.c IN ('p')) FROM t GROUP BY a", "NonGroupingColInSelList t.c"},
            {"SELECT c, (SELECT COUNT(*) FROM u WHERE t.c IN ('p')) FROM t GROUP BY c",
             "AEQuery(AEProject(AEAggregate(AETable, c, AEProxyColumn), [AEProxyColumn, AERename(AEValueSubQuery("
             "AEProject(AEAggregate(AESelect(AETable, IN(AEProxyColumn, LITERALS[p])), AECountStarAggrFunction), "
             "AERename(AEProxyColumn))))]))"},
        };
        for (const auto& c : cases)
        {
            PSParseNode* root = Parse(c.sql);
            std::string tree;
            const std::string refusal = BuilderRefusal([&] {
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root, &m_tableEngine);
                // The text is taken before the callback ends and the statement with it. The value
                // subquery prints its whole tree, so the IN inside it can be checked.
                tree = Condition(*statement);
            });
            EXPECT_EQ(c.expected, refusal.empty() ? tree : refusal) << c.sql;
        }
    }

    // A native value's object: records what it is handed, and may drop a passed value's type.
    class NativeValueDouble : public DSIExtNativeValueExpression
    {
    public:
        explicit NativeValueDouble(bool in_dropsFirstType) : m_dropsFirstType(in_dropsFirstType) {}

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_types, bool in_isFirst) override
        {
            // One entry for each call, such as "2 first": the number of types handed over and
            // whether the call was marked as the first.
            m_calls.push_back(std::to_string(io_types.size()) + (in_isFirst ? " first" : " again"));
            if (m_dropsFirstType && !io_types.empty())
            {
                // Deletes the first type and then clears its slot, so the vector keeps its length
                // but holds no pointer to freed memory. The builder then has a passed value
                // without a type to deal with.
                auto first = io_types.begin();
                delete *first;
                *first = nullptr;
            }
        }

        std::vector<std::string> m_calls;

    private:
        const bool m_dropsFirstType;
    };

    // Evaluates native value expressions when m_isNative, recording the text and names asked for.
    class NativeEngine : public TableEngine
    {
    public:
        using TableEngine::TableEngine;

        SharedPtr<DSIExtNativeValueExpression> CreateNativeValueExpression(
            const talvo_wstring& in_text, const std::vector<talvo_wstring>& in_names) override
        {
            std::string asked = TextOf(in_text);
            for (const talvo_wstring& name : in_names)
            {
                asked += "|" + TextOf(name);
            }
            // Recorded before the choice below, so a request is noted even when it is refused. The
            // text and the names are joined by bars, and a value without a name adds a bar with
            // nothing after it.
            m_asked.push_back(asked);
            if (!m_isNative)
            {
                return TableEngine::CreateNativeValueExpression(in_text, in_names);
            }
            // The engine keeps its own share of the object, so a test can read the recorded calls
            // after the statement is gone. The next request replaces it.
            m_native = SharedPtr<NativeValueDouble>(new NativeValueDouble(m_dropsFirstType));
            return m_native;
        }

        bool m_isNative = false;
        bool m_dropsFirstType = false;
        std::vector<std::string> m_asked;
        SharedPtr<NativeValueDouble> m_native;
    };

    class NativeValueBuilderTest : public AEBooleanExprBuilderTest
    {
    protected:
        NativeValueBuilderTest()
        {
            // Type rows for the two type names the native texts below use. NOSUCH has no row and
            // is expected to be refused.
            m_native.m_typeRows = {TalvoTest::TypeRow("INTEGER", SQL_INTEGER), TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR)};
        }

        // The native value of "SELECT in_value FROM t" as its result type and passed values, or
        // the refusal.
        std::string Native(const std::string& in_value)
        {
            PSParseNode* root = Parse("SELECT " + in_value + " FROM t");
            std::string shape;
            try
            {
                const std::string refusal = BuilderRefusal([&] {
                    // Built against m_native instead of the base fixture's engine, so the markers
                    // are listed in that engine's context, and that is the one settled afterwards.
                    AutoPtr<AEStatement> statement = AEAetBuilder::Build(root, &m_native);
                    const AENode* project = statement->GetChild(0);
                    // Child 0 of the statement is the projection, whose child 1 is the select
                    // list; the native value is its first item. A rename node may wrap it and is
                    // stepped over on the next line.
                    const AENode* item = project->GetChild(1)->GetChild(0);
                    item = (AE_NT_VX_RENAME == item->GetNodeType()) ? item->GetChild(0) : item;
                    EXPECT_EQ(AE_NT_VX_NATIVE, item->GetNodeType());
                    const AENativeValueExpr& native = static_cast<const AENativeValueExpr&>(*item);
                    // The text reads as result type, passed values, then the type of each passed
                    // value: "12 passing [a, ?1] 12 4" is a VARCHAR result from two values passed
                    // as VARCHAR and INTEGER.
                    shape = std::to_string(const_cast<AENativeValueExpr&>(native).GetMetadata()->GetSqlType()) +
                            " passing " + Condition(*native.GetParamList());
                    for (const Support::SqlTypeMetadata* type : const_cast<AENativeValueExpr&>(native).GetParamMetadata())
                    {
                        shape += " " + std::to_string(type->GetSqlType());
                    }
                });
                m_native.GetContext()->SettleParameters(0, false);
                return refusal.empty() ? shape : refusal;
            }
            catch (const Support::ErrorException& e)
            {
                // The exception skipped the settling above, so it is repeated here; otherwise the
                // markers of a failed build could still be listed at the next call.
                m_native.GetContext()->SettleParameters(0, false);
                return TextOf(e.GetMessageKeyOrText());
            }
        }

        // Separate from the m_tableEngine of the base fixture, but made on the same statement, so
        // Parse serves both.
        NativeEngine m_native{&m_statement};
    };

    TEST_F(NativeValueBuilderTest, TheDataEngineDecides)
    {
        // This system's data engine evaluates no native text, once the passed values are built.
        EXPECT_EQ("FuncNotSupported", Native("{NATIVE 'abs(-1)' RETURNING INTEGER}"));
        EXPECT_EQ("FuncNotSupported", Native("{NATIVE 'f(?)' PASSING (a : VARCHAR AS p) RETURNING INTEGER}"));
        EXPECT_EQ("ColumnNotFound zz", Native("{NATIVE 'f(?)' PASSING (zz AS p) RETURNING INTEGER}"));
        EXPECT_EQ("InvalidSqlDataTypeSpecified NOSUCH", Native("{NATIVE 'x' RETURNING NOSUCH}"));
        // Four values were tried but only two requests noted: an unknown column and an unknown
        // type are refused before the engine is asked.
        EXPECT_EQ((std::vector<std::string>{"abs(-1)", "f(?)|p"}), m_native.m_asked);

        m_native.m_isNative = true;
        // With nothing passed, the native object is still told so: the next line expects one call
        // with zero types.
        EXPECT_EQ("4 passing []", Native("{NATIVE 'abs(-1)' RETURNING INTEGER}"));
        EXPECT_EQ((std::vector<std::string>{"0 first"}), m_native.m_native->m_calls);
        EXPECT_EQ("12 passing [a, ?1] 12 4", Native("{NATIVE 'f(?, ?)' PASSING (a : VARCHAR AS p, ? : INTEGER) RETURNING VARCHAR(10)}"));
        // The bar at the end is the empty name of the second value, which was passed without AS. A
        // nameless value thus keeps its place in the list of names.
        EXPECT_EQ("f(?, ?)|p|", m_native.m_asked.back());
        EXPECT_EQ((std::vector<std::string>{"2 first"}), m_native.m_native->m_calls);
        // A passed value the native object leaves without a type.
        m_native.m_dropsFirstType = true;
        EXPECT_EQ("InvalidSqlDataTypeSpecified NULL", Native("{NATIVE 'f(?)' PASSING (a AS p) RETURNING INTEGER}"));
    }

    TEST_F(NativeValueBuilderTest, MalformedNativeValuesAreRefusedBeforeTheEngineIsAsked)
    {
        // With the engine ready to accept native text, a refusal below can come only from the
        // builder's own checks.
        m_native.m_isNative = true;
        PSParseNode* native = FindNode(Parse("SELECT {NATIVE 'x' RETURNING INTEGER} FROM t"), PS_NT_NATIVE_VALUE);
        ASSERT_NE(nullptr, native);
        PSIdentifierParseNode identifier(talvo_wstring("x"), false);
        PSNullParseNode absent;
        // A sound node has three children: the text, the passed values and the returned type. Each
        // broken one differs in a single respect: an identifier in place of the text, no returned
        // type, or only two children. The sound parts are borrowed from the parsed node.
        PSNonTerminalParseNode byName(PS_NT_NATIVE_VALUE);
        byName.AddChild(&identifier);
        byName.AddChild(&absent);
        byName.AddChild(native->GetChild(2));
        PSNonTerminalParseNode noReturning(PS_NT_NATIVE_VALUE);
        noReturning.AddChild(native->GetChild(0));
        noReturning.AddChild(&absent);
        noReturning.AddChild(&absent);
        PSNonTerminalParseNode twoChildren(PS_NT_NATIVE_VALUE);
        twoChildren.AddChild(native->GetChild(0));
        twoChildren.AddChild(native->GetChild(2));
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_native);
        for (PSParseNode* node : {static_cast<PSParseNode*>(&byName), static_cast<PSParseNode*>(&noReturning),
                                  static_cast<PSParseNode*>(&twoChildren)})
        {
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AENativeValueExprBuilder(scope).Build(node); }));
        }
        // Has to come before the last check, whose successful build does ask the engine.
        EXPECT_TRUE(m_native.m_asked.empty());
        EXPECT_EQ(AE_NT_VX_NATIVE, AENativeValueExprBuilder(scope).Build(native)->GetNodeType());
    }
}
}
