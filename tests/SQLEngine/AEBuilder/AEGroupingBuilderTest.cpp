// Aggregating query specifications on parser trees: GROUP BY lists by expression and position,
// the select list and HAVING composed over the aggregation, aggregates of subqueries that refer
// outward, and the stacked nodes that result.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEGroupListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprComposer.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    std::string Relation(AERelationalExpr& in_relation);

    // A value as its kind and children; a column by its qualified name (^ when it refers outward),
    // a proxy by its column number and what it stands for.
    std::string Value(const AENode& in_node)
    {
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
                return "P" + std::to_string(proxy.GetColumnNum()) + "<" + Value(*proxy.GetRefVal()) + ">";
            }
            case AE_NT_VX_LITERAL:
                return TextOf(static_cast<const AELiteral&>(in_node).GetLiteralValue());
            case AE_NT_VX_RENAME:
            {
                talvo_wstring name;
                static_cast<const AEValueExpr&>(in_node).GetLabel(name);
                return Value(*in_node.GetChild(0)) + " AS " + TextOf(name);
            }
            case AE_NT_VX_AGGR_FN:
            {
                static const char* const names[] = {"AVG", "COUNT", "COUNT(*)", "MAX", "MIN",
                                                    "STDDEV", "STDDEV_POP", "SUM", "VAR", "VAR_POP"};
                return std::string(names[static_cast<const AEAggrFunction&>(in_node).GetFunctionID()]) + "(" +
                       Value(*in_node.GetChild(0)) + ")";
            }
            case AE_NT_VX_COUNTSTAR:
                return "COUNT(*)";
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
                shape += (0 < i ? ", " : "") + Value(*in_node.GetChild(i));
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
            text += (0 < i ? ", " : "") + Value(*in_list->GetChild(i));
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
                return "Select" + below();
            case AE_NT_RX_DISTINCT:
                return "Distinct" + below();
            case AE_NT_RX_TOP:
                return "Top" + below();
            case AE_NT_RX_DUMMY_TABLE:
                return "Dummy";
            case AE_NT_RX_SUBQUERY:
                return "Sub" + below();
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
            {"SELECT a FROM t HAVING a > 1", "InvalidOperation AEBooleanExprBuilder"},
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
            {"SELECT a FROM t GROUP BY a HAVING (SELECT SUM(t.b) FROM u) > 1", "InvalidOperation AEBooleanExprBuilder"},
        });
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
