// Aggregating query specifications on parser trees: GROUP BY lists by expression and position,
// the select list and HAVING composed over the aggregation, aggregates of subqueries that refer
// outward, and the stacked nodes that result.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprProcessor.h"
#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEGroupListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
// Its helpers' names stand in other files of the folder's batches.
namespace AEGroupingBuilderTestScope
{
namespace
{
    std::string Relation(AERelationalExpr& in_relation);

    // A value as its kind and children; a column by its qualified name (^ when it refers outward),
    // a proxy by its column number and what it stands for.
    std::string GroupedValueText(const AENode& in_node)
    {
        if (in_node.IsRelationalExpr())
        {
            return Relation(const_cast<AERelationalExpr&>(*in_node.GetAsRelationalExpr()));
        }
        std::string text = TextOf(in_node.GetLogString());
        std::string shape = text.substr(0, text.find(':'));
        switch (in_node.GetNodeType())
        {
            case AE_NT_VX_COLUMN:
            {
                const AEColumn& column = static_cast<const AEColumn&>(in_node);
                return TextOf(AEUtils::GetQColString(const_cast<AEColumn*>(&column))) + (column.IsOuterRef() ? "^" : "");
            }
            case AE_NT_VX_PROXY_COLUMN:
            {
                const AEProxyColumn& proxy = static_cast<const AEProxyColumn&>(in_node);
                return "P" + std::to_string(proxy.GetColumnNum()) + "<" + GroupedValueText(*proxy.GetRefVal()) + ">";
            }
            case AE_NT_VX_LITERAL:
                return TextOf(static_cast<const AELiteral&>(in_node).GetLiteralValue());
            case AE_NT_VX_RENAME:
            {
                talvo_wstring name;
                static_cast<const AEValueExpr&>(in_node).GetLabel(name);
                return GroupedValueText(*in_node.GetChild(0)) + " AS " + TextOf(name);
            }
            case AE_NT_VX_AGGR_FN:
            {
                static const char* const names[] = {"AVG", "COUNT", "COUNT(*)", "MAX", "MIN",
                                                    "STDDEV", "STDDEV_POP", "SUM", "VAR", "VAR_POP"};
                return std::string(names[static_cast<const AEAggrFunction&>(in_node).GetFunctionID()]) + "(" +
                       GroupedValueText(*in_node.GetChild(0)) + ")";
            }
            case AE_NT_VX_COUNTSTAR:
                return "COUNT(*)";
            case AE_NT_VALUELIST:
            {
                std::string items;
                for (size_t i = 0; i < in_node.GetChildCount(); ++i)
                {
                    items += (0 < i ? ", " : "") + GroupedValueText(*in_node.GetChild(i));
                }
                return "[" + items + "]";
            }
            case AE_NT_LITERALLIST:
            {
                const AELiteralList& list = static_cast<const AELiteralList&>(in_node);
                std::string items;
                for (size_t i = 0; i < list.GetCount(); ++i)
                {
                    items += (0 < i ? ", " : "") + GroupedValueText(*list.MakeValue(i));
                }
                return "LITERALS[" + items + "]";
            }
            case AE_NT_VX_VALUE_SUBQUERY:
                return "(" + Relation(*static_cast<const AEValueSubQuery&>(in_node).GetOperand()) + ")";
            default:
                break;
        }
        if (0 < in_node.GetChildCount())
        {
            shape += "(";
            for (size_t i = 0; i < in_node.GetChildCount(); ++i)
            {
                shape += (0 < i ? ", " : "") + GroupedValueText(*in_node.GetChild(i));
            }
            shape += ")";
        }
        return shape;
    }

    std::string Values(const AEValueList* in_list)
    {
        std::string text;
        for (size_t i = 0; (nullptr != in_list) && (i < in_list->GetChildCount()); ++i)
        {
            text += (0 < i ? ", " : "") + GroupedValueText(*in_list->GetChild(i));
        }
        return text;
    }

    // A relation as its stacked nodes: a projection with its items, an aggregation with its
    // grouping list and its output list, a table by name.
    std::string Relation(AERelationalExpr& in_relation)
    {
        auto below = [&] {
            return "(" + Relation(*static_cast<AEUnaryRelationalExpr&>(in_relation).GetOperand()) + ")";
        };
        switch (in_relation.GetNodeType())
        {
            case AE_NT_RX_PROJECT:
                return "Project[" + Values(static_cast<AEProject&>(in_relation).GetProjectionList()) + "]" + below();
            case AE_NT_RX_AGGREGATE:
            {
                AEAggregate& aggregate = static_cast<AEAggregate&>(in_relation);
                std::string map;
                for (const auto& entry : aggregate.GetGroupingOrdinalMap())
                {
                    map += " " + std::to_string(entry.first) + ":" + std::to_string(entry.second);
                }
                return "Aggregate[" + Values(aggregate.GetGroupingList()) + map + " | " +
                       Values(aggregate.GetAggregationList()) + "]" + below();
            }
            case AE_NT_RX_SELECT:
                return "Select{" + GroupedValueText(*in_relation.GetChild(1)) + "}" + below();
            case AE_NT_RX_DISTINCT:
                return "Distinct" + below();
            case AE_NT_RX_TOP:
                return "Top" + below();
            case AE_NT_RX_DUMMY_TABLE:
                return "Dummy";
            case AE_NT_RX_SUBQUERY:
                return "Sub(" + Relation(*static_cast<AESubQuery&>(in_relation).GetOperand()) + ")";
            default:
            {
                talvo_wstring name;
                in_relation.GetAsNamedRelationalExpr()->GetTableName(name);
                return TextOf(name);
            }
        }
    }

    class AEGroupingBuilderTest : public BuilderTest
    {
    public:
        // The tree of in_sql's query, or its refusal.
        std::string Tree(const std::string& in_sql)
        {
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            std::string tree;
            const std::string refusal = BuilderRefusal([&] {
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine);
                EXPECT_EQ(AE_NT_STMT_QUERY, statement->GetNodeType());
                // The walk checks each node's parent link: a registered aggregate keeps its list.
                for (AETreeWalker walker(statement.Get()); walker.HasMore();)
                {
                    walker.GetNext();
                }
                tree = Relation(*static_cast<AEQuery&>(*statement).GetOperand()->GetAsRelationalExpr());
                // A copy logs as its source did once the source is gone: its proxies read the
                // copied aggregation (ASan).
                std::vector<std::string> logged;
                for (AETreeWalker walker(statement.Get()); walker.HasMore();)
                {
                    logged.push_back(TextOf(walker.GetNext()->GetLogString()));
                }
                AutoPtr<AEStatement> copy(statement->Clone()->GetAsStatement());
                statement.Clear();
                std::vector<std::string> copied;
                for (AETreeWalker walker(copy.Get()); walker.HasMore();)
                {
                    copied.push_back(TextOf(walker.GetNext()->GetLogString()));
                }
                EXPECT_EQ(logged, copied) << in_sql;
            });
            return refusal.empty() ? tree : refusal;
        }
    };

    struct Case
    {
        const char* sql;
        const char* expected;
    };

    void ExpectTrees(AEGroupingBuilderTest& io_test, std::initializer_list<Case> in_cases);

    TEST_F(AEGroupingBuilderTest, SelectListsComposeOverTheAggregation)
    {
        ExpectTrees(*this, {
            // No GROUP BY: the whole table is one group.
            {"SELECT COUNT(*) FROM t", "Project[P0<COUNT(*)> AS EXPR_1](Aggregate[ | COUNT(*)](t))"},
            // An aggregate written twice is registered once.
            {"SELECT COUNT(*), COUNT(*) FROM t",
             "Project[P0<COUNT(*)> AS EXPR_1, P0<COUNT(*)> AS EXPR_2](Aggregate[ | COUNT(*)](t))"},
            {"SELECT a, SUM(b) FROM t GROUP BY a",
             "Project[P0<t.a>, P1<SUM(t.b)> AS EXPR_1](Aggregate[P0<t.a> | t.a, SUM(t.b)](t))"},
            // The grouped expression as a whole; its operands are not visited.
            {"SELECT a + b FROM t GROUP BY a + b",
             "Project[P0<AEAdd(t.a, t.b)> AS EXPR_1](Aggregate[P0<AEAdd(t.a, t.b)> | AEAdd(t.a, t.b)](t))"},
            {"SELECT a + 1 FROM t GROUP BY a", "Project[AEAdd(P0<t.a>, 1) AS EXPR_1](Aggregate[P0<t.a> | t.a](t))"},
            {"SELECT -a, -(a * 2) FROM t GROUP BY a * 2, a",
             "Project[AENegate(P1<t.a>) AS EXPR_1, AENegate(P0<AEMultiply(t.a, 2)>) AS EXPR_2]"
             "(Aggregate[P0<AEMultiply(t.a, 2)>, P1<t.a> | AEMultiply(t.a, 2), t.a](t))"},
            {"SELECT SUM(a) + 1 FROM t", "Project[AEAdd(P0<SUM(t.a)>, 1) AS EXPR_1](Aggregate[ | SUM(t.a)](t))"},
            {"SELECT a AS y FROM t GROUP BY a", "Project[P0<t.a> AS y](Aggregate[P0<t.a> | t.a](t))"},
            {"SELECT DISTINCT TOP 2 a FROM t GROUP BY a", "Top(Distinct(Project[P0<t.a>](Aggregate[P0<t.a> | t.a](t))))"},
            // A scalar subquery stays as it is.
            {"SELECT COUNT(*), (SELECT x FROM u) FROM t",
             "Project[P0<COUNT(*)> AS EXPR_1, (Project[u.x](u)) AS EXPR_2](Aggregate[ | COUNT(*)](t))"},
            {"SELECT b FROM t GROUP BY a", "NonGroupingColInSelList t.b"},
            {"SELECT a + b FROM t GROUP BY a", "NonGroupingColInSelList t.b"},
            {"SELECT * FROM t GROUP BY a", "NonGroupingColInSelList t.b"},
            {"SELECT a, COUNT(*) FROM t", "NonGroupingColInSelList t.a"},
            // A generated name may equal a written one; through a derived table it is ambiguous.
            {"SELECT a AS EXPR_1, SUM(b) FROM t GROUP BY a",
             "Project[P0<t.a> AS EXPR_1, P1<SUM(t.b)> AS EXPR_1](Aggregate[P0<t.a> | t.a, SUM(t.b)](t))"},
            {"SELECT EXPR_1 FROM (SELECT a AS EXPR_1, SUM(b) FROM t GROUP BY a) d", "NonUniqueColRef EXPR_1"},
        });
    }

    TEST_F(AEGroupingBuilderTest, HavingComposesItsPredicatesOverTheAggregation)
    {
        ExpectTrees(*this, {
            // HAVING alone groups the whole table; an ungrouped column is refused while it composes.
            {"SELECT a FROM t HAVING a > 1", "NonGroupingColInSelList t.a"},
            {"SELECT a, SUM(b) FROM t WHERE c > 'x' GROUP BY a HAVING SUM(b) > 10",
             "Project[P0<t.a>, P1<SUM(t.b)> AS EXPR_1](Select{AEComparison([P1<SUM(t.b)>], [10])}"
             "(Aggregate[P0<t.a> | t.a, SUM(t.b)](Select{AEComparison([t.c], [x])}(t))))"},
            // HAVING registers its aggregates before the select list does.
            {"SELECT COUNT(*) FROM t HAVING SUM(a) > 10",
             "Project[P1<COUNT(*)> AS EXPR_1](Select{AEComparison([P0<SUM(t.a)>], [10])}"
             "(Aggregate[ | SUM(t.a), COUNT(*)](t)))"},
            {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT x FROM u)",
             "Project[P0<t.a>](Select{AEExistsPredicate(Sub(Project[u.x](u)))}(Aggregate[P0<t.a> | t.a](t)))"},
            {"SELECT a FROM t GROUP BY a HAVING a IN (SELECT x FROM u)",
             "Project[P0<t.a>](Select{AEInPredicate([P0<t.a>], Sub(Project[u.x](u)))}(Aggregate[P0<t.a> | t.a](t)))"},
            {"SELECT c FROM t GROUP BY c HAVING c LIKE 'x%' ESCAPE '!' AND NOT c IS NULL",
             "Project[P0<t.c>](Select{AEAnd(AELikePredicate(P0<t.c>, x%, !), AENot(AENullPredicate([P0<t.c>])))}"
             "(Aggregate[P0<t.c> | t.c](t)))"},
            {"SELECT a FROM t GROUP BY a HAVING b > 1", "NonGroupingColInSelList t.b"},
            {"SELECT a FROM t GROUP BY a HAVING a > 1 OR b LIKE 'x'", "NonGroupingColInSelList t.b"},
            // LIKE composes its value, then its pattern, then its escape: the aggregates register
            // in that order.
            {"SELECT COUNT(*) FROM t HAVING MIN(c) LIKE MAX(c) ESCAPE '!'",
             "Project[P2<COUNT(*)> AS EXPR_1](Select{AELikePredicate(P0<MIN(t.c)>, P1<MAX(t.c)>, !)}"
             "(Aggregate[ | MIN(t.c), MAX(t.c), COUNT(*)](t)))"},
            // A predicate standing as a value is composed through its condition.
            {"SELECT b > 1 FROM t GROUP BY a", "NonGroupingColInSelList t.b"},
        });
    }

    TEST_F(AEGroupingBuilderTest, GroupByExpressionsAndPositions)
    {
        ExpectTrees(*this, {
            // Positions 1 and n of a two-item list; the map holds grouping position : item.
            {"SELECT a, b FROM t GROUP BY 1, 2",
             "Project[P0<t.a>, P1<t.b>](Aggregate[P0<t.a>, P1<t.b> 0:0 1:1 | t.a, t.b](t))"},
            {"SELECT b + 1 AS x, SUM(a) FROM t GROUP BY 1",
             "Project[P0<AEAdd(t.b, 1)> AS x, P1<SUM(t.a)> AS EXPR_1]"
             "(Aggregate[P0<AEAdd(t.b, 1)> 0:0 | AEAdd(t.b, 1), SUM(t.a)](t))"},
            {"SELECT c, a FROM t GROUP BY a, 1",
             "Project[P1<t.c>, P0<t.a>](Aggregate[P0<t.a>, P1<t.c> 1:0 | t.a, t.c](t))"},
            {"SELECT a, b FROM t GROUP BY 0", "GroupByPositionNumberOutOfRange"},
            {"SELECT a, b FROM t GROUP BY 3", "GroupByPositionNumberOutOfRange"},
            {"SELECT a, b FROM t GROUP BY 65535", "GroupByPositionNumberOutOfRange"},
            {"SELECT a, b FROM t GROUP BY 65536", "GroupByPositionNumberOutOfRange"},
            {"SELECT a, b FROM t GROUP BY 70000", "GroupByPositionNumberOutOfRange"},
            // Too long for an unsigned integer literal: a constant, not a position.
            {"SELECT a, b FROM t GROUP BY 99999999999999999999999", "ExprInGroupByNotRowBased"},
            {"SELECT a FROM t GROUP BY a + ?", "DynParamNotAllowed GROUP BY"},
            {"SELECT a + ? FROM t GROUP BY 1", "DynParamNotAllowed GROUP BY"},
            {"SELECT * FROM t GROUP BY 1", "GroupByPositionNumberWithStar"},
            {"SELECT a, * FROM t GROUP BY 1", "GroupByPositionNumberWithStar"},
            {"SELECT a FROM t GROUP BY 'x'", "ExprInGroupByNotRowBased"},
            {"SELECT a FROM t GROUP BY -1", "ExprInGroupByNotRowBased"},
            {"SELECT SUM(b) FROM t GROUP BY 1", "AggrFnAndSubQueryInGroupBy"},
            {"SELECT a FROM t GROUP BY SUM(b)", "AggrFnAndSubQueryInGroupBy"},
            {"SELECT a FROM t GROUP BY (SELECT x FROM u)", "AggrFnAndSubQueryInGroupBy"},
            // GROUP BY sees no enclosing query.
            {"SELECT (SELECT x FROM u GROUP BY t.a) FROM t", "MultiPartColNameNotBound t.a"},
            {"SELECT a FROM t GROUP BY zz", "ColumnNotFound zz"},
        });
    }

    // Aggregates and columns of a subquery that belong to the enclosing query, by the clause of
    // the enclosing query they stand in and the query that owns their columns.
    TEST_F(AEGroupingBuilderTest, OuterReferencesAndAggregatesBySubqueryAndOwner)
    {
        ExpectTrees(*this, {
            // The outer query's aggregate, registered with it and read through its proxy.
            {"SELECT a, (SELECT SUM(t.b) FROM u) FROM t GROUP BY a",
             "Project[P0<t.a>, (Project[P1<SUM(t.b^)> AS EXPR_1](u)) AS EXPR_1]"
             "(Aggregate[P0<t.a> | t.a, SUM(t.b^)](t))"},
            // The subquery's own aggregate, over its own table.
            {"SELECT (SELECT COUNT(*) FROM u) FROM t",
             "Project[(Project[P0<COUNT(*)> AS EXPR_1](Aggregate[ | COUNT(*)](u))) AS EXPR_1](t)"},
            {"SELECT a, (SELECT SUM(x) + t.a FROM u) FROM t GROUP BY a",
             "Project[P0<t.a>, (Project[AEAdd(P0<SUM(u.x)>, P0<t.a>) AS EXPR_1](Aggregate[ | SUM(u.x)](u))) AS EXPR_1]"
             "(Aggregate[P0<t.a> | t.a](t))"},
            {"SELECT (SELECT t.b FROM u) FROM t GROUP BY a", "NonGroupingColInSelList t.b"},
            {"SELECT SUM(a), (SELECT t.b FROM u) FROM t", "NonGroupingColInSelList t.b"},
            {"SELECT (SELECT SUM(t.a + x) FROM u) FROM t", "MultiColumnsInAggrFn"},
            // By the clause of the enclosing query: HAVING takes the outer aggregate, WHERE does not.
            {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT x FROM u WHERE u.x = SUM(t.b))",
             "Project[P0<t.a>](Select{AEExistsPredicate(Sub(Project[u.x](Select{AEComparison([u.x], [P1<SUM(t.b^)>])}(u))))}"
             "(Aggregate[P0<t.a> | t.a, SUM(t.b^)](t)))"},
            {"SELECT a FROM t WHERE EXISTS (SELECT SUM(t.b) FROM u)", "AggrFunctionNotInSelListOrHaving"},
            {"SELECT a FROM t WHERE SUM(b) > 1", "AggrFunctionInWhere"},
            {"SELECT a FROM t WHERE EXISTS (SELECT x FROM u HAVING SUM(t.b) > 1)", "AggrFunctionNotInSelListOrHaving"},
            // The tested values of IN refer outward like any other value.
            {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT x FROM u WHERE t.c IN (1, 2))",
             "NonGroupingColInSelList t.c"},
            {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT x FROM u WHERE t.a IN (1, 2))",
             "Project[P0<t.a>](Select{AEExistsPredicate(Sub(Project[u.x](Select{AEInPredicate([P0<t.a>], LITERALS[1, 2])}(u))))}"
             "(Aggregate[P0<t.a> | t.a](t)))"},
        });
    }

    // Sums in a grouped select list, a sum grouped as a whole and an OR chain in HAVING, as deep
    // as the parser accepts, compose in a loop on a 1 MiB stack, and in linear time: each
    // replaced column leaves its table's list from the back.
    TEST_F(AEGroupingBuilderTest, ChainsAtTheParsersDepthComposeOnASmallStack)
    {
        const size_t terms = PS_MAX_PARSE_TREE_DEPTH - 10;
        std::string chain = "b";
        std::string having = "b = 0";
        for (size_t i = 1; i < terms; ++i)
        {
            chain += (0 == i % 2) ? " + b" : " - b";
            having += " OR b = " + std::to_string(i % 7);
        }
        std::string negations = "b";
        for (size_t i = 0; i < 2000; ++i)
        {
            negations = "-(" + negations + ")";
        }
        for (const std::string& sql : {"SELECT SUM(a) + " + chain + " AS s FROM t GROUP BY b",
                                       "SELECT " + negations + " AS s, SUM(a) AS z FROM t GROUP BY b",
                                       "SELECT b + 1 AS s FROM t GROUP BY b HAVING " + having,
                                       "SELECT " + chain + " AS s FROM t GROUP BY " + chain})
        {
            std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(sql), false));
            ASSERT_NE(nullptr, root.get());
            std::string refusal = "not run";
            TalvoTest::OnSmallStack([&] {
                refusal = BuilderRefusal([&] { AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine); });
            });
            EXPECT_EQ("", refusal) << sql.substr(0, 60);
        }
    }

    // Many grouped columns: each select item finds its grouping expression (a repeat is dropped)
    // among the few entries that can match, not by a pass over all of them.
    TEST_F(AEGroupingBuilderTest, ManyGroupedItemsFindTheirGroupingExpressions)
    {
        const size_t count = 600;
        TalvoTest::TableDescription wide{"main", "s", "w", {}};
        std::string items;
        std::string grouping;
        for (size_t i = 0; i < count; ++i)
        {
            wide.columns.push_back({"c" + std::to_string(i), SQL_INTEGER});
            items += (0 < i ? ", c" : "c") + std::to_string(count - 1 - i);
            grouping += (0 < i ? ", c" : "c") + std::to_string(i);
        }
        m_tableEngine.m_tables.push_back(wide);
        const std::string tree = Tree("SELECT " + items + ", SUM(c0) FROM w GROUP BY " + grouping + ", c7");
        // The select list names the columns in reverse order of the grouping list.
        EXPECT_EQ(0u, tree.find("Project[P" + std::to_string(count - 1) + "<w.c" + std::to_string(count - 1) +
                                ">, P" + std::to_string(count - 2) + "<w.c" + std::to_string(count - 2) + ">, "))
            << tree.substr(0, 80);
        EXPECT_NE(std::string::npos, tree.find(", P" + std::to_string(count) + "<SUM(w.c0)> AS EXPR_1]"))
            << tree.substr(0, 80);
    }

    // What no parse tree reaches: a condition of no predicate kind, an empty list.
    TEST_F(AEGroupingBuilderTest, RefusesNodesAndListsItCannotCompose)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        AEBooleanTrue always;
        EXPECT_EQ("InvalidOperation AEBooleanExprProcessor::DefaultVisit",
                  BuilderRefusal([&] { AEBooleanExprProcessor::Process(always, scope); }));
        AEValueList empty;
        EXPECT_EQ("InvalidArgument", Raised([&] { AEValueExprComposer::Compose(empty, scope); }));
        AutoPtr<AEValueList> list = scope->TakeAggrList();
    }

    void ExpectTrees(AEGroupingBuilderTest& io_test, std::initializer_list<Case> in_cases)
    {
        for (const Case& c : in_cases)
        {
            EXPECT_EQ(c.expected, io_test.Tree(c.sql)) << c.sql;
        }
    }
}
}
}
