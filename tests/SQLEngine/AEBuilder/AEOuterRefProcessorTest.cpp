// Outer references from a subquery over u (x, y) into a query over t (a, b, c; the test columns
// carry no table name): grouping proxies, aggregates moved to the enclosing query, ungrouped
// references refused, select-list references recorded, and the tested values of IN processed too.

#include "SQLEngine/AETree/Relational/RelationalTestSupport.h"

#include "SQLEngine/AEBuilder/Boolean/AEBooleanExprOuterRefProcessor.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprOuterRefProcessor.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // Builds small value and condition trees by hand over two nested query scopes, runs the outer
    // reference processors (in the last test, the aggregate check) on them and compares the
    // outcome as text. The outer scope holds t and the inner one u, so a column's scope tells
    // whether it is an outer reference. A test first puts the outer scope in a clause, with a
    // grouping expression where it needs one, because the same reference is replaced, refused,
    // recorded or left alone depending on that state. The helpers fold a result or a raised error
    // into one string, so a single comparison covers both.
    typedef std::vector<ColumnSpec> Columns;
    typedef SharedPtr<AEValueExpr> Value;

    class AEOuterRefProcessorTest : public RelationalNodeTest
    {
    protected:
        AEOuterRefProcessorTest()
        {
            m_outer->AddTableSymbol(&m_t);
            m_inner->AddTableSymbol(&m_u);
            m_inner->SetCurrentClause(AE_QS_WHERE);
        }

        ~AEOuterRefProcessorTest() override
        {
            // The lists refer to the scopes that hold them.
            m_outer->TakeAggrList();
            m_inner->TakeAggrList();
        }

        // Indexes count from 0: T(0) is t.a, T(1) t.b and T(2) t.c. A call makes a fresh node, so
        // a match with a grouping expression or a registered aggregate can't come from node
        // identity.
        Value T(talvo_uint16 in_index) { return Value(new AEColumn(&m_t, in_index, m_outer)); }

        Value U(talvo_uint16 in_index) { return Value(new AEColumn(&m_u, in_index, m_inner)); }

        Value One() { return Value(new AELiteral(PS_LITERAL_USINT, talvo_wstring("1"), false, true)); }

        Value Plus(Value in_left, Value in_right) { return Value(new AEAdd(&m_handler, in_left, in_right)); }

        Value Sum(Value in_operand) { return Value(new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, in_operand, &m_handler)); }

        static AutoPtr<AEValueList> List(std::vector<Value> in_values)
        {
            AutoPtr<AEValueList> list(new AEValueList());
            for (Value& value : in_values)
            {
                list->AddNode(value);
            }
            return list;
        }

        // The outer query groups by in_expr and builds in_clause.
        void GroupBy(Value in_expr, AEQSClauseType in_clause)
        {
            // The scope must be in GROUP BY while the expression is added; only then does it move
            // to the clause under test.
            m_outer->SetCurrentClause(AE_QS_GROUP_BY);
            m_grouping = m_outer->AddGroupingExpr(in_expr);
            m_outer->SetCurrentClause(in_clause);
        }

        // The processed value as its kind (proxy with its number, column, aggregate) or the error.
        std::string Processed(Value in_value)
        {
            std::string text;
            const std::string error = Raised([&] {
                Value result = AEValueExprOuterRefProcessor::Process(*in_value, m_inner);
                // "same" speaks of the root node only; an operand below it may still have been
                // replaced.
                text = (result.Get() == in_value.Get()) ? "same" : "new";
                if (AE_NT_VX_PROXY_COLUMN == result->GetNodeType())
                {
                    AEProxyColumn* proxy = static_cast<AEProxyColumn*>(result.Get());
                    text += " proxy " + std::to_string(proxy->GetColumnNum()) +
                            ((proxy->GetQueryScopeResolved().Get() == m_outer.Get()) ? " outer" : " inner");
                }
                // The result is held until the fixture goes, so a proxy from one call is still
                // alive when a later call in the same test runs.
                m_kept.push_back(result);
            });
            return error.empty() ? text : error;
        }

        // u.y = in_right processed as a condition, and what its right side became.
        std::string ComparedWith(Value in_right)
        {
            // The condition is processed in place, so the outcome is read back from the
            // comparison's right operand and not from a return value. The left side, u.y, belongs
            // to the subquery and raises nothing itself.
            AEComparison comparison(m_context.Get(), SE_COMP_EQ, List({U(1)}), List({in_right}));
            const std::string error =
                Raised([&] { AEBooleanExprOuterRefProcessor::Process(comparison, m_inner); });
            if (!error.empty())
            {
                return error;
            }
            AENode* right = comparison.GetRightOperand()->GetChild(0);
            return (AE_NT_VX_PROXY_COLUMN == right->GetNodeType()) ? "proxy" : "kept";
        }

        // Declaration order matters from here on: m_outer must exist before m_inner is created
        // under it, and destruction runs backwards, so the kept values and the scopes go before
        // the tables and the handler they were given by address.
        DSIExtCoercionHandler m_handler;
        ColumnTable m_t{"t", Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}}};
        ColumnTable m_u{"u", Columns{{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> m_outer = AEQueryScope::CreateQueryScope(AEQueryScope::CreateQueryScope(m_engine));
        SharedPtr<AEQueryScope> m_inner = AEQueryScope::CreateQueryScope(m_outer);
        SharedPtr<AEProxyColumn> m_grouping;
        std::vector<Value> m_kept;
    };

    TEST_F(AEOuterRefProcessorTest, GroupedReferencesBecomeProxiesAndOthersAreRefused)
    {
        GroupBy(T(0), AE_QS_SELECT_LIST);
        EXPECT_EQ("proxy", ComparedWith(T(0)));
        EXPECT_EQ("NonGroupingColInSelList b", ComparedWith(T(1)));
        EXPECT_EQ("kept", ComparedWith(U(0)));   // the subquery's own column
        EXPECT_EQ("new proxy 0 outer", Processed(T(0)));
        EXPECT_EQ("same", Processed(One()));
        // A HAVING clause is grouped too.
        m_outer->SetCurrentClause(AE_QS_HAVING);
        EXPECT_EQ("NonGroupingColInSelList c", Processed(T(2)));
    }

    TEST_F(AEOuterRefProcessorTest, WholeGroupingExpressionsAreMatchedFirst)
    {
        GroupBy(Plus(T(0), One()), AE_QS_SELECT_LIST);
        // This a + 1 is a second tree equal to the grouped one; it is matched as a whole before
        // its operand t.a is looked at, which alone would be refused as on the next line.
        EXPECT_EQ("new proxy 0 outer", Processed(Plus(T(0), One())));
        EXPECT_EQ("NonGroupingColInSelList a", Processed(T(0)));
        // A sum over the subquery's own column keeps its node, its outer operand processed.
        EXPECT_EQ("NonGroupingColInSelList a", Processed(Plus(U(0), T(0))));
        // In u.x + (t.a + 1) the root is no grouping expression, but its right operand is, so
        // nothing is refused and the root stays.
        EXPECT_EQ("same", Processed(Plus(U(0), Plus(T(0), One()))));
    }

    TEST_F(AEOuterRefProcessorTest, AggregatesOverOuterColumnsMoveToTheOuterQuery)
    {
        m_outer->SetCurrentClause(AE_QS_SELECT_LIST);
        EXPECT_EQ("new proxy 0 outer", Processed(Sum(T(1))));
        EXPECT_TRUE(m_outer->HasAggregation());
        EXPECT_EQ(1u, m_outer->GetQuerySpecInfo().GetAggrList()->GetChildCount());
        EXPECT_EQ("same", Processed(Sum(U(0))));   // the subquery's own aggregate
        // One aggregate mixing u.x and t.b has no single query to belong to and is refused.
        EXPECT_EQ("MultiColumnsInAggrFn", Processed(Sum(Plus(U(0), T(1)))));
        EXPECT_EQ("new proxy 0 outer", Processed(Sum(T(1))));   // the equivalent registration
        // Still one entry: the subquery's own SUM, the refused one and the repeated one added
        // nothing to the outer list.
        EXPECT_EQ(1u, m_outer->GetQuerySpecInfo().GetAggrList()->GetChildCount());
    }

    TEST_F(AEOuterRefProcessorTest, SelectListReferencesIntoAQueryWithoutAggregationAreRecorded)
    {
        m_outer->SetCurrentClause(AE_QS_WHERE);
        EXPECT_EQ("same", Processed(T(2)));
        EXPECT_TRUE(m_outer->GetSelListSubQueryColRefs().empty());
        m_outer->SetCurrentClause(AE_QS_SELECT_LIST);
        // Held in a variable so that the recorded entry can be compared with this very node. The
        // count of 1 also shows that the earlier pass in WHERE left nothing behind.
        Value column = T(2);
        EXPECT_EQ("same", Processed(column));
        ASSERT_EQ(1u, m_outer->GetSelListSubQueryColRefs().size());
        EXPECT_EQ(column.Get(), m_outer->GetSelListSubQueryColRefs()[0]);
    }

    TEST_F(AEOuterRefProcessorTest, InProcessesItsTestedValuesAndItsList)
    {
        GroupBy(T(0), AE_QS_HAVING);
        auto in = [&](Value in_tested, std::vector<Value> in_list) {
            AEInPredicate predicate(*m_context, List({in_tested}), AutoPtr<AENode>(List(in_list).Detach()));
            // The NOT takes ownership of a predicate that lives on the stack. Processing starts at
            // the NOT, so the IN is reached only by descending through it.
            AENot negation{AutoPtr<AEBooleanExpr>(&predicate)};
            std::string result =
                Raised([&] { AEBooleanExprOuterRefProcessor::Process(negation, m_inner); });
            // Ownership must be taken back before the lambda ends, or the NOT would delete a stack
            // object. Raised hands errors back as text, so this line runs after a refusal too.
            negation.TakeOperand().Detach();
            if (result.empty())
            {
                // Only the first tested value and the first list entry are reported, as node type
                // numbers: u.x IN (t.a, 1) gives the column's number, then the proxy's.
                result = std::to_string(predicate.GetLeftOperand()->GetChild(0)->GetNodeType()) + " " +
                         std::to_string(predicate.GetRightOperand()->GetChild(0)->GetNodeType());
            }
            return result;
        };
        const std::string proxy = std::to_string(AE_NT_VX_PROXY_COLUMN);
        const std::string column = std::to_string(AE_NT_VX_COLUMN);
        const std::string literal = std::to_string(AE_NT_VX_LITERAL);
        EXPECT_EQ(column + " " + proxy, in(U(0), {T(0), One()}));
        EXPECT_EQ("NonGroupingColInSelList c", in(U(0), {T(2), One()}));
        // The tested value: an ungrouped t.c is refused, a grouped t.a points at the aggregation.
        EXPECT_EQ("NonGroupingColInSelList c", in(T(2), {One(), One()}));
        EXPECT_EQ(proxy + " " + literal, in(T(0), {One(), One()}));
    }

    TEST_F(AEOuterRefProcessorTest, NothingChangesWithoutOuterReferences)
    {
        m_outer->SetCurrentClause(AE_QS_SELECT_LIST);
        AutoPtr<AEValueList> list = List({U(0), Plus(U(1), One()), Sum(U(0))});
        std::vector<AENode*> before;
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            // Node addresses are noted before processing, since a replaced entry would show up as
            // a different pointer at the same index.
            before.push_back(list->GetChild(i));
        }
        AEValueExprOuterRefProcessor::Process(*list, m_inner);
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            EXPECT_EQ(before[i], list->GetChild(i));
        }
        // The list's SUM(u.x) belongs to the subquery, so the outer query must not count as
        // aggregating.
        EXPECT_FALSE(m_outer->HasAggregation());
        AEValueList empty;
        EXPECT_EQ("InvalidArgument", Raised([&] { AEValueExprOuterRefProcessor::Process(empty, m_inner); }));
        // DEFAULT is refused under the same key as an ungrouped column, with its own log string in
        // place of the column name.
        EXPECT_EQ("NonGroupingColInSelList " + TextOf(AEDefault().GetLogString()),
                  Processed(Value(new AEDefault())));
    }

    TEST_F(AEOuterRefProcessorTest, ClausesThatAggregateNothingRefuseTheirOwnAggregates)
    {
        m_outer->SetCurrentClause(AE_QS_SELECT_LIST);
        for (AEQSClauseType clause : {AE_QS_NONE, AE_QS_UNPIVOT})
        {
            m_inner->SetCurrentClause(clause);
            // SUM(1) refers to no column at all, yet it is refused just like SUM(u.x): with no
            // outer column to tie it elsewhere, it counts as the inner query's own.
            for (Value aggregate : {Sum(U(0)), Sum(One())})
            {
                EXPECT_EQ("AggrFunctionNotInSelListOrHaving",
                          Raised([&] { AESemantics::CheckAggrFnColRefs(*aggregate, *m_inner); }))
                    << clause;
            }
            // An aggregate of the enclosing query's select list may still stand there.
            SharedPtr<AEQueryScope> owner;
            EXPECT_EQ("", Raised([&] { owner = AESemantics::CheckAggrFnColRefs(*Sum(T(1)), *m_inner); }));
            // The owner starts out null, so this shows that the check returned the outer scope for
            // SUM(t.b), whose select list may aggregate.
            EXPECT_EQ(m_outer.Get(), owner.Get());
        }
    }
}
}
