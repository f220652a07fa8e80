// Set operations and VALUES lists on parser trees: the node of each kind, chains and their
// precedence, checked column counts and types, the correlated flag, and depth: a chain as long
// as the parser accepts built on a small stack, nesting past the stack refused as too deep.

#include "SQLEngine/AEBuilder/BuiltTreeOutline.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Relational/AESetOperationBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableConstructorListBuilder.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    class AESetOperationBuilderTest : public BuiltTreeTest
    {
    protected:
        void SetUp() override
        {
            m_tableEngine.m_tables.push_back({"main", "s", "bt", {{"bin", SQL_BINARY}, {"d", SQL_TYPE_DATE}}});
        }

        // The refusal's key and first parameter, whatever its class; "" when in_call passes.
        static std::string Refusal(const std::function<void()>& in_call)
        {
            try
            {
                in_call();
            }
            catch (const Support::ErrorException& e)
            {
                return TextOf(e.GetMessageKeyOrText()) + " " + TextOf(e.GetMessageParams().at(0).GetText());
            }
            return "";
        }

        // "SELECT 1" and in_count more, joined by UNION ALL and EXCEPT in turn.
        static std::string Chain(size_t in_count)
        {
            std::string sql = "SELECT 1";
            for (size_t i = 0; i < in_count; ++i)
            {
                sql += ((0 == i % 2) ? " UNION ALL " : " EXCEPT ") + std::string("SELECT 1");
            }
            return sql;
        }

        // in_count levels of in_before ... in_after around SELECT 1.
        static std::string Nest(size_t in_count, const std::string& in_before, const std::string& in_after)
        {
            std::string sql = "SELECT 1";
            for (size_t i = 0; i < in_count; ++i)
            {
                sql = in_before + sql + in_after;
            }
            return sql;
        }
    };

    TEST_F(AESetOperationBuilderTest, EachKindAndChain)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a FROM t UNION SELECT x FROM u", "Union(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t UNION DISTINCT SELECT x FROM u", "Union(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t UNION ALL SELECT x FROM u", "Union ALL(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t EXCEPT SELECT x FROM u", "Except(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t EXCEPT ALL SELECT x FROM u", "Except ALL(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t INTERSECT SELECT x FROM u", "Intersect(Project[a](Table t), Project[x](Table u))"},
            {"SELECT a FROM t INTERSECT ALL SELECT x FROM u",
             "Intersect ALL(Project[a](Table t), Project[x](Table u))"},
            // Left-deep, INTERSECT binding closer than UNION and EXCEPT.
            {"SELECT a FROM t UNION SELECT x FROM u EXCEPT ALL SELECT k FROM u",
             "Except ALL(Union(Project[a](Table t), Project[x](Table u)), Project[k](Table u))"},
            {"SELECT a FROM t UNION SELECT x FROM u INTERSECT SELECT k FROM u",
             "Union(Project[a](Table t), Intersect(Project[x](Table u), Project[k](Table u)))"},
            {"SELECT a FROM t UNION (SELECT x FROM u UNION ALL SELECT k FROM u)",
             "Union(Project[a](Table t), Union ALL(Project[x](Table u), Project[k](Table u)))"},
            // Each operand names its items in a scope of its own.
            {"SELECT a + 1 FROM t UNION SELECT x + 1 FROM u",
             "Union(Project[EXPR_1](Table t), Project[EXPR_1](Table u))"},
            // The right operand sees none of the left operand's tables, also where the left
            // operand's query specification is the statement's own (with ORDER BY).
            {"SELECT a FROM t UNION SELECT b FROM u", "ColumnNotFound b"},
            {"SELECT a FROM t UNION SELECT t.b FROM u", "MultiPartColNameNotBound t.b"},
            {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", "ColumnNotFound b"},
            {"SELECT a FROM t UNION SELECT x FROM u UNION SELECT t.b FROM u ORDER BY 1", "MultiPartColNameNotBound t.b"},
            {"WITH w AS (SELECT a FROM t) SELECT a FROM w UNION SELECT w.a FROM u ORDER BY 1",
             "MultiPartColNameNotBound w.a"},
            {"WITH w AS (SELECT a FROM t) SELECT x FROM u UNION SELECT a FROM w ORDER BY 1",
             "CommonTableExprScope(Sort{0a /1}(Union(Project[x](Table u), Project[a](CommonTableExpr w))))"},
            {"SELECT * FROM (SELECT a FROM t UNION SELECT x FROM u) AS d",
             "Project[a](SubQuery d(Union(Project[a](Table t), Project[x](Table u))))"},
            {"WITH w AS (SELECT a FROM t UNION SELECT x FROM u) SELECT a FROM w",
             "CommonTableExprScope(Project[a](CommonTableExpr w))"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    TEST_F(AESetOperationBuilderTest, ColumnCountsAndTypesAreChecked)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a, b FROM t INTERSECT SELECT x FROM u", "InvalidNumberColumnsSet INTERSECT"},
            {"SELECT a FROM t UNION ALL SELECT x, y FROM u", "InvalidNumberColumnsSet UNION"},
            {"SELECT a FROM t UNION SELECT x FROM u EXCEPT SELECT x, y FROM u", "InvalidNumberColumnsSet EXCEPT"},
            {"SELECT * FROM t EXCEPT SELECT * FROM u", "InvalidNumberColumnsSet EXCEPT"},
            // The left type must convert to the right one.
            {"SELECT bin FROM bt UNION SELECT a FROM t", "IncompatibleSetColumnTypes UNION SQL_BINARY SQL_INTEGER"},
            {"SELECT a, bin FROM t, bt EXCEPT SELECT a, d FROM t, bt",
             "IncompatibleSetColumnTypes EXCEPT SQL_BINARY SQL_TYPE_DATE"},
            // A pair that converts but has no common type is refused by the node's coercion.
            {"SELECT a FROM t EXCEPT ALL SELECT bin FROM bt", "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_BINARY except"},
            {"SELECT c, d FROM t, bt INTERSECT SELECT c, bin FROM t, bt",
             "IncompatibleBinaryOperandTypes SQL_TYPE_DATE SQL_BINARY intersect"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    // A set operation inside a subquery is correlated when either operand refers outward.
    TEST_F(AESetOperationBuilderTest, CorrelatedWhenEitherOperandIs)
    {
        EXPECT_EQ("Project[EXPR_1=SQ(Union(Project[x](Table u), Project[k](Table u)))](Table t)",
                  Tree("SELECT (SELECT x FROM u UNION SELECT k FROM u) FROM t"));
        EXPECT_EQ("Project[EXPR_1=SQ*(Union(Project[b](Table u), Project[k](Table u)))](Table t)",
                  Tree("SELECT (SELECT t.b FROM u UNION SELECT k FROM u) FROM t"));
        EXPECT_EQ("Project[EXPR_1=SQ*(Except(Project[x](Table u), Project[b](Table u)))](Table t)",
                  Tree("SELECT (SELECT x FROM u EXCEPT SELECT t.b FROM u) FROM t"));
        EXPECT_EQ("Project[EXPR_1=SQ*(Union(Union(Project[x](Table u), Project[b](Table u)), Project[k](Table u)))](Table t)",
                  Tree("SELECT (SELECT x FROM u UNION SELECT t.b FROM u UNION SELECT k FROM u) FROM t"));
    }

    // Markers of every operand and row are listed once, in marker order; a refused statement
    // leaves none.
    TEST_F(AESetOperationBuilderTest, ParametersInMarkerOrder)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a FROM t WHERE a = ? UNION SELECT x FROM u WHERE x = ? ORDER BY 1", "1 2"},
            {"SELECT a + ? FROM t EXCEPT SELECT x FROM u WHERE ? = x INTERSECT SELECT ? FROM u", "1 2 3"},
            {"SELECT TOP ? a FROM t UNION SELECT x FROM u ORDER BY 1", "1"},
            {"VALUES (1, ?), (?, 2), (3, 4)", "1 2"},
            {"SELECT a FROM t WHERE a = ? UNION SELECT x, y FROM u WHERE y = ?", "InvalidNumberColumnsSet UNION"},
        };
        for (const auto& c : cases)
        {
            // An engine of its own: the context's list would still hold the last statement's.
            TableEngine engine{&m_statement};
            SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
            const size_t before = context->GetParameters().size();
            std::string indices;
            const std::string refusal = BuilderRefusal([&] {
                std::unique_ptr<PSRootParseNode> root(
                    PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(c.sql), false));
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &engine);
                for (size_t i = before; i < context->GetParameters().size(); ++i)
                {
                    indices += (indices.empty() ? "" : " ") + std::to_string(context->GetParameters()[i]->GetIndex());
                }
            });
            EXPECT_EQ(c.expected, refusal.empty() ? indices : refusal) << c.sql;
            if (!refusal.empty())
            {
                EXPECT_EQ(before, context->GetParameters().size()) << c.sql;
            }
        }
    }

    TEST_F(AESetOperationBuilderTest, TreesOfAnotherShape)
    {
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        EXPECT_EQ("InvalidArgument", BuilderRefusal([] { AESetOperationBuilder builder(SharedPtr<AEQueryScope>(), true); }));
        EXPECT_EQ("InvalidArgument",
                  BuilderRefusal([] { AETableConstructorListBuilder builder((SharedPtr<AEQueryScope>())); }));
        PSNullParseNode null;
        PSNonTerminalParseNode select(PS_NT_SELECT_STATEMENT);
        PSNonTerminalParseNode one(PS_NT_UNION);
        one.AddChild(&select);
        PSNonTerminalParseNode nullRight(PS_NT_EXCEPT_ALL);
        nullRight.AddChild(&select);
        nullRight.AddChild(&null);
        // An inner level of a chain is checked as the outer one.
        PSNonTerminalParseNode outer(PS_NT_INTERSECT);
        outer.AddChild(&nullRight);
        outer.AddChild(&select);
        PSNonTerminalParseNode noRows(PS_NT_TABLE_VALUE_LIST);
        for (PSNonTerminalParseNode* node : {&one, &nullRight, &outer})
        {
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AESetOperationBuilder(scope, true).Build(node); }));
        }
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AETableConstructorListBuilder(scope).Build(&noRows); }));
    }

    TEST_F(AESetOperationBuilderTest, ValuesRowsChainedByUnionAll)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"VALUES (1)", "TableConstructor"},
            {"VALUES (1, 'a'), (2, 'b'), (3, 'c')", "Union ALL(Union ALL(TableConstructor, TableConstructor), TableConstructor)"},
            {"SELECT * FROM (VALUES (1, 2), (3, 4)) AS d (p, q)",
             "Project[p q](SubQuery d(Union ALL(TableConstructor, TableConstructor)))"},
            {"SELECT a FROM t UNION VALUES (1), (2)",
             "Union(Project[a](Table t), Union ALL(TableConstructor, TableConstructor))"},
            {"VALUES (1, 'a') EXCEPT SELECT a, c FROM t", "Except(TableConstructor, Project[a c](Table t))"},
            {"VALUES (1, 2) INTERSECT SELECT a FROM t", "InvalidNumberColumnsSet INTERSECT"},
            // Rows are not checked against each other; the unions coerce their types.
            {"VALUES (1), (2.5)", "Union ALL(TableConstructor, TableConstructor)"},
            {"VALUES (1), ({d '2020-01-01'})", "IncompatibleBinaryOperandTypes SQL_SMALLINT SQL_TYPE_DATE union"},
            // Nothing of the VALUES list's own level reads an ORDER BY.
            {"VALUES (1), (2) ORDER BY 1", "OrderByExprNotInSelectList"},
            {"VALUES (1) UNION SELECT a FROM t ORDER BY 1", "OrderByExprNotInSelectList"},
            {"SELECT a FROM t UNION VALUES (1) ORDER BY 1",
             "Sort{0a /1}(Union(Project[a](Table t), TableConstructor))"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Tree(c.sql)) << c.sql;
        }
    }

    // A VALUES statement names its unions' unnamed columns from one scope.
    TEST_F(AESetOperationBuilderTest, ValuesStatementNamesItsColumns)
    {
        std::unique_ptr<PSRootParseNode> root(
            PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide("VALUES (1, 2), (3, 4), (5, 6)"), false));
        AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine);
        AERelationalExpr* outer = statement->GetChild(0)->GetAsRelationalExpr();
        EXPECT_EQ((std::vector<std::string>{"EXPR_1", "EXPR_2"}), ColumnNames(*outer));
        EXPECT_EQ((std::vector<std::string>{"EXPR_3", "EXPR_4"}), ColumnNames(*outer->GetChild(0)->GetAsRelationalExpr()));
    }

    TEST_F(AESetOperationBuilderTest, ValuesRowsOfOneLengthUpToTheParsersDepth)
    {
        EXPECT_EQ("TableValueConstructorRowsInconsistentCardinality", Tree("VALUES (1), (2, 3)"));
        EXPECT_EQ("TableValueConstructorRowsInconsistentCardinality", Tree("VALUES (1, 2), (3, 4), (5)"));
        EXPECT_EQ("TableValueConstructorRowsInconsistentCardinality", Tree("SELECT * FROM (VALUES (1), (2, 3)) AS d"));
        // Each row past the first is a level of union: one row past the parser's depth is refused.
        std::string rows = "VALUES 1";
        for (size_t i = 1; i <= PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            rows += ", 1";
        }
        EXPECT_EQ("StatementNestedTooDeeply 30000", Refusal([&] { Tree(rows); }));
        // At the depth the rows build, on a 1 MiB stack.
        rows.resize(rows.size() - 3);
        std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(rows), false));
        size_t unions = 0;
        TalvoTest::OnSmallStack([&] {
            AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine);
            for (const AENode* node = statement->GetChild(0); AE_NT_RX_UNION == node->GetNodeType();
                 node = node->GetChild(0))
            {
                ++unions;
            }
        });
        EXPECT_EQ(PS_MAX_PARSE_TREE_DEPTH - 1, unions);
    }

    // A chain of set operations as long as the parser accepts builds on a 1 MiB stack.
    TEST_F(AESetOperationBuilderTest, ChainsAtTheParsersDepthOnASmallStack)
    {
        const size_t links = PS_MAX_PARSE_TREE_DEPTH - 5;
        std::unique_ptr<PSRootParseNode> root(
            PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(Chain(links)), false));
        size_t depth = 0;
        TalvoTest::OnSmallStack([&] {
            AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine);
            for (const AENode* node = statement->GetChild(0); AE_NT_RX_PROJECT != node->GetNodeType();
                 node = node->GetChild(0))
            {
                ++depth;
            }
        });
        EXPECT_EQ(links, depth);
    }

    // Nesting through parentheses, derived tables and scalar subqueries recurses once per level:
    // on a 1 MiB stack it is refused as too deep before the stack runs out, with the levels reached.
    TEST_F(AESetOperationBuilderTest, NestingPastTheStackIsRefused)
    {
        const struct
        {
            const char* before;
            const char* after;
        } cases[] = {
            {"SELECT 1 UNION (", ")"},
            {"SELECT * FROM (", ") AS d"},
            {"SELECT (", ")"},
        };
        for (const auto& c : cases)
        {
            const std::string shallow = Nest(10, c.before, c.after);
            const std::string deep = Nest(1600, c.before, c.after);
            std::string refusal;
            TalvoTest::OnSmallStack([&] {
                EXPECT_EQ("", Refusal([&] { Tree(shallow); })) << c.before;
                refusal = Refusal([&] { Tree(deep); });
            });
            EXPECT_EQ(0u, refusal.rfind("StatementNestedTooDeeply ", 0)) << refusal;
        }
    }
}
}
