// The conditions the generator writes: AND, OR and NOT with the parentheses that keep their
// grouping, each predicate with its negated form, and chains as long as the parser accepts,
// generated on a small stack.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/Parser/PSParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace SQLizerTest;

namespace PredicateCases
{
    // SELECT a FROM t WHERE ...: t is C_735f74, a's alias C_43 unless a subquery's names come first.
    const std::string WHERE_PREFIX = R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE )";
    const std::string SUBQUERY_WHERE_PREFIX = R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74 WHERE )";
    // The select list of u, named inside a subquery before the query around it.
    const std::string SELECT_X_FROM_U = R"(SELECT C_735f75."x" AS C_43  FROM "s"."u"  C_735f75 )";
    const std::string SELECT_Y_FROM_U = R"(SELECT C_735f75."y" AS C_43  FROM "s"."u"  C_735f75 )";

    std::string Repeated(const std::string& in_text, size_t in_times)
    {
        std::string text;
        for (size_t i = 0; i < in_times; ++i)
        {
            text += in_text;
        }
        return text;
    }

    /// The selection of the prepared SELECT ... FROM ... WHERE statement.
    AESelect* WhereOf(SQLizerWorld& in_world)
    {
        AERelationalExpr* project = in_world.m_built->GetAsQuery()->GetOperand()->GetAsRelationalExpr();
        return project->GetAsProject()->GetOperand()->GetAsSelect();
    }

    struct Case
    {
        const char* condition;
        std::string expected;
    };

    // Every predicate, with and without NOT, and the parentheses of AND and OR: an AND inside an
    // OR stands bare, an OR inside an AND in parentheses.
    TEST(SQLizerPredicateTest, PredicatesAndConnectives)
    {
        const Case cases[] = {
            {"a = 1", R"((C_735f74."a" = 1))"},
            {"a <> 1", R"((C_735f74."a" != 1))"},
            {"a > 1", R"((C_735f74."a" > 1))"},
            {"a >= 1", R"((C_735f74."a" >= 1))"},
            {"a < 1", R"((C_735f74."a" < 1))"},
            {"a <= 1", R"((C_735f74."a" <= 1))"},
            {"NOT a = 1", R"(NOT (C_735f74."a" = 1))"},
            {"NOT (NOT a = 1)", R"((NOT NOT (C_735f74."a" = 1)))"},
            {"NOT (NOT (NOT a = 1))", R"((NOT (NOT NOT (C_735f74."a" = 1))))"},
            {"a = 1 AND b = 2", R"(((C_735f74."a" = 1) AND (C_735f74."b" = 2)))"},
            {"a = 1 OR b = 2", R"(((C_735f74."a" = 1) OR (C_735f74."b" = 2)))"},
            {"a = 1 AND (b = 2 OR c = 'x')",
             R"(((C_735f74."a" = 1) AND ((C_735f74."b" = 2) OR (C_735f74."c" = 'x'))))"},
            {"(a = 1 OR b = 2) AND c = 'x'",
             R"((((C_735f74."a" = 1) OR (C_735f74."b" = 2)) AND (C_735f74."c" = 'x')))"},
            {"a = 1 OR b = 2 AND c = 'x'",
             R"(((C_735f74."a" = 1) OR (C_735f74."b" = 2) AND (C_735f74."c" = 'x')))"},
            // The builder puts an OR's right operand first when its left one is an AND.
            {"a = 1 AND b = 2 OR c = 'x'",
             R"(((C_735f74."c" = 'x') OR (C_735f74."a" = 1) AND (C_735f74."b" = 2)))"},
            // Three terms: the builder puts the last one first.
            {"a = 1 AND b = 2 AND c = 'x'",
             R"(((C_735f74."c" = 'x') AND (C_735f74."a" = 1) AND (C_735f74."b" = 2)))"},
            {"NOT (a = 1 AND b = 2)", R"(NOT ((C_735f74."a" = 1) AND (C_735f74."b" = 2)))"},
            {"NOT (a = 1 OR b = 2)", R"(NOT ((C_735f74."a" = 1) OR (C_735f74."b" = 2)))"},
            {"a = 1 AND NOT (b = 2 OR c = 'x')",
             R"(((C_735f74."a" = 1) AND NOT ((C_735f74."b" = 2) OR (C_735f74."c" = 'x'))))"},
            {"NOT (NOT (a = 1 OR b = 2))", R"((NOT NOT ((C_735f74."a" = 1) OR (C_735f74."b" = 2))))"},
            {"a BETWEEN 1 AND 2", R"(((C_735f74."a" >= 1) AND (C_735f74."a" <= 2)))"},
            {"c LIKE 'x%'", R"((C_735f74."c" LIKE 'x%'))"},
            {"c NOT LIKE 'x%'", R"((C_735f74."c" NOT LIKE 'x%'))"},
            {"c LIKE 'x!%' ESCAPE '!'", R"((C_735f74."c" LIKE 'x!%' ESCAPE '!'))"},
            {"NOT c LIKE 'x!%' ESCAPE '!'", R"((C_735f74."c" NOT LIKE 'x!%' ESCAPE '!'))"},
            {"a IS NULL", R"((C_735f74."a" IS NULL ))"},
            {"a IS NOT NULL", R"((C_735f74."a" IS NOT NULL ))"},
            {"NOT (a IS NULL)", R"((C_735f74."a" IS NOT NULL ))"},
            {"a IN (1, 2)", R"(C_735f74."a" IN (1, 2))"},
            {"a NOT IN (1, 2)", R"(C_735f74."a" NOT IN (1, 2))"},
            // A list of signed numbers and NULLs, each written as it is anywhere else.
            {"a IN (1, -2, NULL)", R"(C_735f74."a" IN (1, (- 2), NULL))"},
            {"a NOT IN (NULL, -1, 2.5)", R"(C_735f74."a" NOT IN (NULL, (- 1), 2.5))"},
        };
        SQLizerWorld world;
        for (const Case& testCase : cases)
        {
            SCOPED_TRACE(testCase.condition);
            EXPECT_EQ(WHERE_PREFIX + testCase.expected + "  ",
                      world.Sqlize(std::string("SELECT a FROM t WHERE ") + testCase.condition));
        }
    }

    // Predicates over subqueries: the subquery in parentheses after EXISTS, IN and the quantified
    // operator, an outer column by its table's name in the scope around.
    TEST(SQLizerPredicateTest, PredicatesOverSubqueries)
    {
        const Case cases[] = {
            {"EXISTS (SELECT x FROM u)", "EXISTS (" + SELECT_X_FROM_U + ")"},
            {"NOT EXISTS (SELECT x FROM u)", "NOT EXISTS (" + SELECT_X_FROM_U + ")"},
            {"EXISTS (SELECT x FROM u WHERE u.a = t.a)",
             "EXISTS (" + SELECT_X_FROM_U + R"(WHERE (C_735f75."a" = C_735f74."a")  ))"},
            {"a IN (SELECT x FROM u)", R"(C_735f74."a" IN ()" + SELECT_X_FROM_U + ")"},
            {"a NOT IN (SELECT x FROM u)", R"(C_735f74."a" NOT IN ()" + SELECT_X_FROM_U + ")"},
            {"b > ALL (SELECT y FROM u)", R"((C_735f74."b" > ALL ()" + SELECT_Y_FROM_U + "))"},
            {"b = ANY (SELECT y FROM u)", R"((C_735f74."b" = ANY ()" + SELECT_Y_FROM_U + "))"},
            {"NOT b < ANY (SELECT y FROM u)", R"(NOT (C_735f74."b" < ANY ()" + SELECT_Y_FROM_U + "))"},
        };
        SQLizerWorld world;
        for (const Case& testCase : cases)
        {
            SCOPED_TRACE(testCase.condition);
            EXPECT_EQ(SUBQUERY_WHERE_PREFIX + testCase.expected + "  ",
                      world.Sqlize(std::string("SELECT a FROM t WHERE ") + testCase.condition));
        }

        // Three levels: each outer column is qualified by the name its table has where it stands.
        const std::string innermost =
            R"(SELECT C_7a."a" AS C_43, C_7a."b" AS C_0, C_7a."c" AS C_1, C_7a."d" AS C_2, C_7a."ts" AS C_3, )"
            R"(C_7a."p" AS C_4, C_7a."w" AS C_5, C_7a."bin" AS C_6  FROM "s"."t"  C_7a )"
            R"(WHERE ((C_7a."b" = C_735f75."x") AND (C_7a."a" = C_735f74."b"))  )";
        const std::string middle =
            R"(SELECT C_735f75."a" AS C_7, C_735f75."x" AS C_8, C_735f75."y" AS C_9, C_735f75."k" AS C_10  )"
            R"(FROM "s"."u"  C_735f75 WHERE ((C_735f75."a" = C_735f74."a") AND EXISTS ()" +
            innermost + "))  ";
        EXPECT_EQ(R"(SELECT C_735f74."a" AS C_11  FROM "s"."t"  C_735f74 WHERE EXISTS ()" + middle + ")  ",
                  world.Sqlize("SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a = t.a AND "
                               "EXISTS (SELECT * FROM t AS z WHERE z.b = u.x AND z.a = t.b))"));
    }

    // TRUE stands where no condition is written; a query's condition replaced by TRUE and by NOT
    // TRUE shows both forms.
    TEST(SQLizerPredicateTest, BooleanTrue)
    {
        SQLizerWorld world;
        for (const bool isNegated : {false, true})
        {
            ASSERT_EQ("", world.Prepare("SELECT a FROM t WHERE a = 1"));
            AESelect* select = WhereOf(world);
            Talvo::Support::AutoPtr<AEBooleanExpr> condition(new AEBooleanTrue());
            if (isNegated)
            {
                condition.Attach(new AENot(std::move(condition)));
            }
            select->TakeSelectCond();
            select->SetSelectCond(std::move(condition));
            EXPECT_EQ(WHERE_PREFIX + (isNegated ? "NOT TRUE" : "TRUE") + "  ", world.Generate());
        }
    }

    /// Writes the escape of a LIKE as nothing, as a dialect's handler may.
    class EmptyEscapeSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleLiteral(AELiteral* in_node, std::string& out_text) override
        {
            const AENode* parent = in_node->GetParent();
            if ((nullptr == parent) || (AE_NT_BX_LIKE != parent->GetNodeType()) ||
                (static_cast<const AELikePredicate*>(parent)->GetEscapeCharacter() != in_node))
            {
                FrameSQLizer::HandleLiteral(in_node, out_text);
            }
        }
    };

    // An escape whose text is empty writes no ESCAPE clause.
    TEST(SQLizerPredicateTest, EmptyEscape)
    {
        SQLizerWorld world;
        ASSERT_EQ("", world.Prepare("SELECT a FROM t WHERE c LIKE 'x!%' ESCAPE '!'"));
        EmptyEscapeSQLizer sqlizer(&world.m_engine, world.m_built.Get(),
                                   Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()),
                                   world.m_settings, "main", true);
        std::string text;
        sqlizer.Generate(text);
        EXPECT_EQ(WHERE_PREFIX + R"((C_735f74."c" LIKE 'x!%')  )", text);
    }

    // A quantifier other than ALL and ANY, which no statement builds, is refused.
    TEST(SQLizerPredicateTest, UnknownQuantifier)
    {
        SQLizerWorld world;
        ASSERT_EQ("", world.Prepare("SELECT a FROM t WHERE b > ALL (SELECT y FROM u)"));
        AESelect* select = WhereOf(world);
        Talvo::Support::AutoPtr<AEBooleanExpr> condition = select->TakeSelectCond();
        AEQuantifiedComparison* quantified = condition->GetAsQuantifiedComparison();
        Talvo::Support::AutoPtr<AEBooleanExpr> unknown(new AEQuantifiedComparison(
            world.m_engine.GetContext().Get(), SE_COMP_GT, static_cast<SEQuantifierType>(2),
            quantified->TakeLeftOperand(), quantified->TakeRightOperand()));
        select->SetSelectCond(std::move(unknown));
        EXPECT_EQ("error InvalidOperation SQLizerBase::HandleQuantifiedComparison", world.Generate());
    }

    // Chains of AND and OR as long as the parser accepts, and NOT, AND and OR nested as deep as it
    // lets them nest, are generated on a 1 MiB stack.
    TEST(SQLizerPredicateTest, ChainsAtTheParsersDepth)
    {
        const std::string term = R"((C_735f74."a" = 1))";
        const size_t terms = Talvo::SQLEngine::PS_MAX_PARSE_TREE_DEPTH - 10;
        std::string conjunction = "a = 1";
        std::string disjunction = "a = 1";
        std::string expectedConjunction = "(" + term;
        std::string expectedDisjunction = "(" + term;
        for (size_t i = 1; i < terms; ++i)
        {
            conjunction += " AND a = 1";
            disjunction += " OR a = 1";
            expectedConjunction += " AND " + term;
            expectedDisjunction += " OR " + term;
        }
        // Nested to the right: every AND and OR stands in one of its kind, so only the outermost
        // is in parentheses; of nested NOTs each but the innermost writes NOT in parentheses.
        const size_t nots = 4994;
        const size_t nesting = 3329;
        const std::string other = R"((C_735f74."b" = 2))";
        const std::string negation = Repeated("NOT (", nots) + "a = 1" + Repeated(")", nots);
        const std::string expectedNegation =
            Repeated("(NOT ", nots - 1) + "NOT " + term + Repeated(")", nots - 1);
        const std::string nestedAnd = Repeated("b = 2 AND (", nesting) + "a = 1" + Repeated(")", nesting);
        const std::string nestedOr = Repeated("b = 2 OR (", nesting) + "a = 1" + Repeated(")", nesting);
        const std::string expectedNestedAnd = Repeated(other + " AND ", nesting) + term + ")";
        const std::string expectedNestedOr = Repeated(other + " OR ", nesting) + term + ")";
        // NOT and AND alternating: each AND under a NOT writes the negation before its parentheses.
        const size_t alternations = 1900;
        const std::string alternating =
            Repeated("NOT (b = 2 AND ", alternations) + "a = 1" + Repeated(")", alternations);
        const std::string expectedAlternating =
            Repeated("NOT (" + other + " AND ", alternations) + term + Repeated(")", alternations);
        const struct
        {
            std::string condition;
            std::string expected;
        } cases[] = {
            {conjunction, expectedConjunction + ")"},
            {disjunction, expectedDisjunction + ")"},
            {negation, expectedNegation},
            {nestedAnd, "(" + expectedNestedAnd},
            {nestedOr, "(" + expectedNestedOr},
            {alternating, expectedAlternating},
        };
        for (const auto& testCase : cases)
        {
            SQLizerWorld world;
            ASSERT_EQ("", world.Prepare("SELECT a FROM t WHERE " + testCase.condition));
            std::string text;
            TalvoTest::OnSmallStack([&] { text = world.Generate(); });
            EXPECT_EQ(WHERE_PREFIX + testCase.expected + "  ", text) << testCase.condition.substr(0, 40);
        }
    }
}
