// CASE values built from parsed statements: searched and simple CASE and the three forms that
// become a searched CASE (COALESCE, NULLIF, IF), and the parse shapes they refuse.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "SQLEngine/AEBuilder/ValueShape.h"

#include "SQLEngine/AEBuilder/Value/AECaseExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEWhenClauseListBuilder.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>

namespace RelationalTest
{
namespace
{
    typedef std::vector<ColumnSpec> CaseColumns;

    // Value() parses a one-item SELECT, takes the expression out of its select list and hands it
    // to Built(), which turns either result into text: the shape of the built value, or the
    // refusal. One table can therefore hold accepted and refused input side by side. A test that
    // makes its own parse nodes calls Built() directly.
    class AECaseExprBuilderTest : public BuilderTest
    {
    protected:
        // The scope lets the builders resolve column names: a, b and c are found through m_t,
        // while zz, which the table does not have, comes back as ColumnNotFound.
        void SetUp() override
        {
            m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
            m_scope->AddTableSymbol(&m_t);
            m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
        }

        // The returned node belongs to the tree just stored in m_roots, so it stays usable until
        // the fixture is destroyed. A further call may grow the vector, which moves the owning
        // pointers but leaves the trees where they are.
        PSParseNode* Parse(const std::string& in_sql)
        {
            m_roots.emplace_back(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            return m_roots.back()->GetRootNode();
        }

        // The shape of in_value built in the select list of "SELECT in_value FROM t", or the
        // refusal.
        std::string Value(const std::string& in_value)
        {
            PSParseNode* item = FindNode(Parse("SELECT " + in_value + " FROM t"), PS_NT_DERIVED_COLUMN);
            // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in
            // void functions.
            EXPECT_NE(nullptr, item) << in_value;
            return Built(item->GetChild(0));
        }

        // An empty refusal means that the build went through, and then the shape is returned.
        // Nothing is caught here, so an exception that BuilderRefusal() lets through reaches the
        // caller.
        std::string Built(PSParseNode* in_node)
        {
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AEValueExprBuilder builder(m_scope);
                shape = ValueShape(*builder.Build(in_node));
            });
            return refusal.empty() ? shape : refusal;
        }

        // The integers a and b can stand together in one COALESCE, and the text c brings the type
        // conflict: COALESCE(a, b, 1) builds, COALESCE(a, b, c) is refused. Declared before
        // m_scope, so the table outlives the scope that was given its address.
        ColumnTable m_t{"t", CaseColumns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR, 20}}};
        SharedPtr<AEQueryScope> m_scope;
        std::vector<std::unique_ptr<PSRootParseNode>> m_roots;
    };

    // The shape lists the operand, the WHEN clauses as written and then the ELSE value. Without an
    // ELSE there is no third part, not a NULL: CASE b + 1 WHEN a THEN c END stops after its
    // AEValueList. Columns a, b and c all print as AEColumn, so it is the literals that show the
    // order.
    TEST_F(AECaseExprBuilderTest, SimpleCaseKeepsItsClausesInOrder)
    {
        const struct
        {
            const char* value;
            const char* expected;
        } cases[] = {
            {"CASE b WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE 'c' END",
             "AESimpleCase(AEColumn, AEValueList(AESimpleWhenClause(AELiteral 1, AELiteral a), "
             "AESimpleWhenClause(AELiteral 2, AELiteral b)), AELiteral c)"},
            {"CASE b + 1 WHEN a THEN c END",
             "AESimpleCase(AEAdd(AEColumn, AELiteral 1), AEValueList(AESimpleWhenClause(AEColumn, AEColumn)))"},
            // Nested in the operand, a WHEN value, a THEN value and the ELSE value.
            {"CASE CASE b WHEN 1 THEN 2 END WHEN CASE a WHEN 3 THEN 4 END THEN 5 ELSE CASE c WHEN 'x' THEN 6 END END",
             "AESimpleCase(AESimpleCase(AEColumn, AEValueList(AESimpleWhenClause(AELiteral 1, AELiteral 2))), "
             "AEValueList(AESimpleWhenClause(AESimpleCase(AEColumn, AEValueList(AESimpleWhenClause(AELiteral 3, "
             "AELiteral 4))), AELiteral 5)), AESimpleCase(AEColumn, AEValueList(AESimpleWhenClause(AELiteral x, "
             "AELiteral 6))))"},
            // The values' own errors pass through.
            {"CASE zz WHEN 1 THEN 2 END", "ColumnNotFound zz"},
            {"CASE b WHEN 1 THEN zz END", "ColumnNotFound zz"},
            {"CASE b WHEN 1 THEN 2 ELSE zz END", "ColumnNotFound zz"},
            {"CASE b WHEN 1 THEN 'x' ELSE 0x01 END", "IncompatibleBinaryOperandTypes"},
        };
        for (const auto& c : cases)
        {
            const std::string built = Value(c.value);
            // Only as much of the result as the expected text is long gets compared, so a refusal
            // can be given by its key alone: IncompatibleBinaryOperandTypes matches by its 30
            // characters, whatever follows. For a shorter result substr() stops at the end, and
            // the texts then differ.
            EXPECT_EQ(c.expected, built.substr(0, std::string(c.expected).size())) << c.value;
        }
    }

    // COALESCE(a, b, 1) gives three clauses of the form WHEN NOT (x IS NULL) THEN x and no ELSE,
    // even for the last argument. NULLIF(a, b) becomes WHEN a = b THEN NULL ELSE a, and IF turns
    // its third argument into the ELSE value. A predicate used as a THEN value is wrapped in
    // AEBooleanValueExpr; as a condition it stands bare.
    TEST_F(AECaseExprBuilderTest, SearchedCaseAndTheFormsThatBecomeOne)
    {
        const struct
        {
            const char* value;
            const char* expected;
        } cases[] = {
            {"CASE WHEN b > 0 THEN 'p' END",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AEComparison GT(AEValueList(AEColumn), "
             "AEValueList(AELiteral 0)), AELiteral p)))"},
            {"CASE WHEN b > 0 THEN 'p' WHEN b < 0 OR a IS NULL THEN 'n' ELSE 'z' END",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AEComparison GT(AEValueList(AEColumn), "
             "AEValueList(AELiteral 0)), AELiteral p), AESearchedWhenClause(AEOr(AEComparison LT(AEValueList(AEColumn), "
             "AEValueList(AELiteral 0)), AENullPredicate(AEValueList(AEColumn))), AELiteral n)), AELiteral z)"},
            // Each argument twice: in its test and as its value.
            {"COALESCE(a, b, c)", "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_VARCHAR union"},
            {"COALESCE(a, b, 1)",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AENot(AENullPredicate(AEValueList(AEColumn))), AEColumn), "
             "AESearchedWhenClause(AENot(AENullPredicate(AEValueList(AEColumn))), AEColumn), "
             "AESearchedWhenClause(AENot(AENullPredicate(AEValueList(AELiteral 1))), AELiteral 1)))"},
            {"NULLIF(a, b)",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AEComparison EQ(AEValueList(AEColumn), AEValueList(AEColumn)), "
             "AENull)), AEColumn)"},
            {"IF(b > 0, a, b)",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AEComparison GT(AEValueList(AEColumn), "
             "AEValueList(AELiteral 0)), AEColumn)), AEColumn)"},
            // Nested in a condition, and a predicate as a THEN value.
            {"CASE WHEN CASE b WHEN 1 THEN 1 END = 1 THEN b = 2 END",
             "AESearchedCase(AEValueList(AESearchedWhenClause(AEComparison EQ(AEValueList(AESimpleCase(AEColumn, "
             "AEValueList(AESimpleWhenClause(AELiteral 1, AELiteral 1)))), AEValueList(AELiteral 1)), "
             "AEBooleanValueExpr(AEComparison EQ(AEValueList(AEColumn), AEValueList(AELiteral 2))))))"},
            {"CASE WHEN zz > 0 THEN 1 END", "ColumnNotFound zz"},
            {"COALESCE(a, zz)", "ColumnNotFound zz"},
            {"NULLIF(zz, 1)", "ColumnNotFound zz"},
            {"IF(b > 0, 1, zz)", "ColumnNotFound zz"},
            {"NULLIF(c, 0x01)", "CompareBinaryTypesNotSupported"},
        };
        for (const auto& c : cases)
        {
            // The whole text must match here, so a refusal is listed with its parameters too.
            EXPECT_EQ(c.expected, Value(c.value)) << c.value;
        }
    }

    // A marker built into two places of the tree must still ask for its value once. In "NULLIF(?,
    // ?), IF(a = ?, ?, ?)" the first marker is built for the comparison and again for the ELSE
    // value, yet the list reads 1 2 3 4 5.
    TEST_F(AECaseExprBuilderTest, ArgumentsBuiltTwiceListTheirMarkersOnce)
    {
        const struct
        {
            const char* sql;
            // The indexes count from 1 in the order of the SQL text. Each is followed by a space,
            // the last one too, which keeps "1 2" apart from "12".
            const char* markers;
        } cases[] = {
            {"SELECT COALESCE(?, a) FROM t", "1 "},
            {"SELECT COALESCE(a, ?, ?) FROM t", "1 2 "},
            {"SELECT NULLIF(?, ?), IF(a = ?, ?, ?) FROM t", "1 2 3 4 5 "},
            {"SELECT CASE ? WHEN ? THEN ? ELSE COALESCE(?, b) END FROM t", "1 2 3 4 "},
        };
        std::vector<AutoPtr<AEStatement>> statements;
        for (const auto& c : cases)
        {
            // The context lists the last statement's own nodes: it stays while the list is read.
            EXPECT_EQ("", BuilderRefusal([&] {
                          statements.push_back(AEAetBuilder::Build(Parse(c.sql), &m_tableEngine));
                      })) << c.sql;
            std::string markers;
            const std::vector<AEParameter*>& parameters = m_tableEngine.GetContext()->GetParameters();
            for (const AEParameter* parameter : parameters)
            {
                markers += std::to_string(parameter->GetIndex()) + " ";
            }
            EXPECT_EQ(c.markers, markers) << c.sql;
        }
    }

    // An argument built twice doubles everything inside it: nested, the copies multiply, and a
    // statement whose copies would pass the limit is refused instead of built for ever.
    TEST_F(AECaseExprBuilderTest, NestedArgumentsBuiltTwiceHaveALimit)
    {
        // Wraps from the inside out: nested("COALESCE(", ", 1)", 2, "b") gives
        // COALESCE(COALESCE(b, 1), 1).
        auto nested = [](const char* in_before, const char* in_after, size_t in_levels, const std::string& in_inner) {
            std::string value = in_inner;
            for (size_t i = 0; i < in_levels; ++i)
            {
                value = in_before + value + in_after;
            }
            return value;
        };
        std::string sum = "b";
        for (int i = 0; i < 9; ++i)
        {
            sum += " + b";
        }
        // Where each level builds its argument twice, the innermost value is built 256 times at 8
        // levels and about 10^12 times at 40. COALESCE(1, NULLIF(x, 2)) doubles twice in one
        // level, so 20 levels of it equal 40. For the sum, 59 nodes times 255 repeats make 15,045
        // and pass; times 511 they make 30,149 and do not.
        const struct
        {
            // A std::string, because nested() returns a temporary that a const char* would
            // outlive.
            std::string value;
            const char* expected;
        } cases[] = {
            {nested("COALESCE(", ", 1)", 8, "b"), "AESearchedCase"},
            {nested("NULLIF(", ", 1)", 8, "b"), "AESearchedCase"},
            // The second argument of NULLIF is built once.
            {nested("NULLIF(1, ", ")", 40, "b"), "AESearchedCase"},
            {nested("COALESCE(", ", 1)", 40, "b"), "StatementNestedTooDeeply"},
            {nested("NULLIF(", ", 1)", 40, "b"), "StatementNestedTooDeeply"},
            {nested("COALESCE(1, NULLIF(", ", 2))", 20, "b"), "StatementNestedTooDeeply"},
            // A sum of 59 parse nodes (10 column references) built again 1 + 2 + ... + 128 times
            // passes, 256 more times do not.
            {nested("COALESCE(", ", 1)", 8, sum), "AESearchedCase"},
            {nested("COALESCE(", ", 1)", 9, sum), "StatementNestedTooDeeply"},
        };
        for (const auto& c : cases)
        {
            std::string outcome;
            try
            {
                outcome = Value(c.value);
            }
            catch (const SESqlEngineException& e)
            {
                outcome = TextOf(e.GetMessageKeyOrText());
            }
            // An accepted shape repeats its inner value up to 256 times, so just the outermost
            // name is compared, and the failure message is cut to 60 characters of the SQL.
            EXPECT_EQ(c.expected, outcome.substr(0, std::string(c.expected).size())) << c.value.substr(0, 60);
        }
        // Each statement has the whole allowance again.
        EXPECT_EQ("AESearchedCase", Value(nested("COALESCE(", ", 1)", 8, sum)).substr(0, 14));
    }

    // The trees are put together by hand from good parts of one parsed CASE and one wrong part
    // each. The untouched CASE comes first in the table and must build, which shows that the
    // shared operand and WHEN list are not what causes the refusals.
    TEST_F(AECaseExprBuilderTest, ParseShapesTheBuildersRefuse)
    {
        PSParseNode* simple = FindNode(Parse("SELECT CASE b WHEN 1 THEN 2 ELSE 3 END FROM t"), PS_NT_SIMPLE_CASE);
        ASSERT_NE(nullptr, simple);
        PSParseNode* elseClause = simple->GetChild(2);
        PSParseNode* whenList = simple->GetChild(1);
        PSLiteralParseNode one(talvo_wstring("1"), PS_LITERAL_USINT);
        // Fills the ELSE position of a CASE without an ELSE. halfCase and mixedCase carry it so
        // that they have all three children and only their WHEN list is wrong; shortCase lacks the
        // child itself.
        PSNullParseNode absent;

        // A deque leaves its elements in place when one is added at the end; a vector could move
        // them and leave the pointers returned by node() dangling.
        std::deque<PSNonTerminalParseNode> made;
        // Inner node() calls in a child list finish before the outer call begins, so made.back()
        // stays the outer node while its children are added.
        auto node = [&](PSNonTerminalType in_type, std::initializer_list<PSParseNode*> in_children) {
            made.emplace_back(in_type);
            for (PSParseNode* child : in_children)
            {
                made.back().AddChild(child);
            }
            return &made.back();
        };
        PSParseNode* operand = simple->GetChild(0);
        // An ELSE with two values, or something else in its place.
        PSParseNode* badElse = node(PS_NT_SIMPLE_CASE, {operand, whenList, node(PS_NT_ELSE_CLAUSE, {&one, &one})});
        PSParseNode* notElse = node(PS_NT_SIMPLE_CASE, {operand, whenList, &one});
        // A WHEN clause with one part, and a list holding a clause of the other kind.
        PSParseNode* halfCase = node(
            PS_NT_SIMPLE_CASE,
            {operand, node(PS_NT_SIMPLE_WHEN_CLAUSE_LIST, {node(PS_NT_SIMPLE_WHEN_CLAUSE, {&one})}), &absent});
        PSParseNode* mixedCase = node(
            PS_NT_SIMPLE_CASE,
            {operand, node(PS_NT_SIMPLE_WHEN_CLAUSE_LIST, {node(PS_NT_SEARCHED_WHEN_CLAUSE, {&one, &one})}), &absent});
        // A simple CASE missing its ELSE position.
        PSParseNode* shortCase = node(PS_NT_SIMPLE_CASE, {operand, whenList});
        const struct
        {
            PSParseNode* node;
            const char* expected;
        } cases[] = {
            {simple, "AESimpleCase(AEColumn, AEValueList(AESimpleWhenClause(AELiteral 1, AELiteral 2)), AELiteral 3)"},
            {badElse, "InvalidParseTree"},
            {notElse, "InvalidParseTree"},
            {halfCase, "InvalidParseTree"},
            {mixedCase, "InvalidParseTree"},
            {shortCase, "InvalidParseTree"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Built(c.node)) << TextOf(c.node->GetLogString());
        }

        // Each builder refuses the nodes of the other.
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                      // Called directly and not through Built(), which goes by way of
                      // AEValueExprBuilder. The WHEN list is the good one of the parsed CASE; it
                      // is refused because it is not a CASE itself.
                      AECaseExprBuilder builder(m_scope);
                      builder.Build(whenList);
                  }));
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                      AEWhenClauseListBuilder builder(m_scope);
                      builder.Build(simple);
                  }));
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                      AEWhenClauseListBuilder builder(m_scope);
                      builder.Build(elseClause);
                  }));
    }
}
}
