// Value expressions and select lists built from parsed statements: literals under signs, the
// arithmetic nodes, aggregates and their checks, parameters, the escapes, columns and stars.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"
#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEColumnBuilder.h"
#include "SQLEngine/AEBuilder/Value/AESelectListBuilder.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    typedef std::vector<ColumnSpec> Columns;
    using Support::AttributeData;

    // A node as its kind and its text where it has one, its children in brackets.
    std::string Shape(const AENode& in_node)
    {
        // The log string starts with the node's kind and may go on after a colon. Without a colon,
        // find gives npos and substr keeps the whole text.
        std::string text = TextOf(in_node.GetLogString());
        const size_t colon = text.find(':');
        std::string shape = text.substr(0, colon);
        if (AE_NT_VX_LITERAL == in_node.GetNodeType())
        {
            const AELiteral& literal = static_cast<const AELiteral&>(in_node);
            // The type is the numeric SQL type code, so a literal reads "AELiteral 1 type 5". The
            // const_cast is needed because GetMetadata is called on a node received as const.
            shape += " " + TextOf(literal.GetLiteralValue()) + " type " +
                     std::to_string(const_cast<AELiteral&>(literal).GetMetadata()->GetSqlType());
        }
        if (AE_NT_VX_AGGR_FN == in_node.GetNodeType())
        {
            const AEAggrFunction& aggregate = static_cast<const AEAggrFunction&>(in_node);
            // Just DISTINCT is marked; SUM(ALL b) therefore reads the same as a sum without a
            // quantifier.
            shape += " " + std::to_string(aggregate.GetFunctionID()) +
                     (SE_SQ_DISTINCT == aggregate.GetSetQuantifier() ? " DISTINCT" : "");
        }
        // Leaves get no brackets, so "AEColumn" alone also says that the node has no children.
        if (0 < in_node.GetChildCount())
        {
            shape += "(";
            for (size_t i = 0; i < in_node.GetChildCount(); ++i)
            {
                shape += (0 < i ? ", " : "") + Shape(*in_node.GetChild(i));
            }
            shape += ")";
        }
        return shape;
    }

    // t(a, b, c) and u(a, x) in the scope of a select list.
    class AEValueExprBuilderTest : public BuilderTest
    {
    protected:
        void SetUp() override
        {
            // Catalogs but no schemas.
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_SCHEMA_TERM,
                                               AttributeData::MakeNewWStringAttributeData(talvo_wstring("")));
            m_scope = AEQueryScope::CreateQueryScope(m_engine);
            // The tables are registered by address and stay owned by the fixture.
            m_scope->AddTableSymbol(&m_t);
            m_scope->AddTableSymbol(&m_u);
            // Aggregates are accepted in this clause. A test that needs another clause changes it
            // on the same scope.
            m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
        }

        PSParseNode* Parse(const std::string& in_sql)
        {
            // Trees are kept until the test ends, so a returned node stays valid after further
            // parses. Growth of the vector moves the pointers, not the trees.
            m_roots.emplace_back(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            return m_roots.back()->GetRootNode();
        }

        // The shape of each select-list item of "SELECT in_items FROM t, u", or the refusal.
        std::string SelectList(const std::string& in_items)
        {
            // The FROM text merely completes the statement. Names are resolved against the tables
            // that SetUp registered in m_scope.
            PSParseNode* list = FindNode(Parse("SELECT " + in_items + " FROM t, u"), PS_NT_SELECT_LIST);
            EXPECT_NE(nullptr, list) << in_items;
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AESelectListBuilder builder(m_scope);
                AutoPtr<AEValueList> items = builder.Build(list);
                for (size_t i = 0; i < items->GetChildCount(); ++i)
                {
                    // Items are separated by semicolons because commas already separate the
                    // children within one item.
                    shape += (0 < i ? "; " : "") + Shape(*items->GetChild(i));
                }
            });
            return refusal.empty() ? shape : refusal;
        }

        // The shape of the value in_value, the first item of its select list.
        std::string Value(const std::string& in_value)
        {
            // Although the text says FROM t, the scope holds both t and u. That is why the value
            // "a" is refused as ambiguous and a name from u would also be found.
            PSParseNode* item = FindNode(Parse("SELECT " + in_value + " FROM t"), PS_NT_DERIVED_COLUMN);
            EXPECT_NE(nullptr, item) << in_value;
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AEValueExprBuilder builder(m_scope);
                // The first three handlers pass on the exceptions that BuilderRefusal turns into
                // text. They must stand before the general handler, since the first matching
                // handler is taken and it would otherwise reduce them to their bare key.
                try
                {
                    // The first child of a derived column is the value itself. The built node is a
                    // temporary and is gone once its shape has been taken.
                    shape = Shape(*builder.Build(item->GetChild(0)));
                }
                catch (const SESqlErrorException&)
                {
                    throw;
                }
                catch (const SEInvalidOperationException&)
                {
                    throw;
                }
                catch (const SEInvalidParseTreeException&)
                {
                    throw;
                }
                catch (const Support::ErrorException& e)
                {
                    // A malformed literal value.
                    shape = TextOf(e.GetMessageKeyOrText());
                }
            });
            return refusal.empty() ? shape : refusal;
        }

        // Both tables are declared before m_scope and so are destroyed after it, which keeps the
        // addresses registered there valid for the scope's whole life.
        ColumnTable m_t{"t", Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR, 20}}};
        ColumnTable m_u{"u", Columns{{"a", SQL_INTEGER}, {"x", SQL_DOUBLE}}};
        SharedPtr<AEQueryScope> m_scope;
        std::vector<std::unique_ptr<PSRootParseNode>> m_roots;
    };

    TEST_F(AEValueExprBuilderTest, LiteralsSignsAndArithmetic)
    {
        // Literal contents are checked, not just their form: 2024-02-29 exists and 2023-02-29 does
        // not, although both have the same pattern. An unknown name is also reported differently
        // with a qualifier (t.zz) and without one (zz).
        const struct
        {
            const char* value;
            // A literal's type depends on where it stands: 1 is type 5 when compared with b and
            // type 8 when subtracted from it, and 40000 is type 4 alone but type -5 under a minus.
            const char* expected;
        } cases[] = {
            // Under a sign a literal is typed as signed; the sign is a negation or nothing.
            {"40000", "AELiteral 40000 type 4"},
            {"-40000", "AENegate(AELiteral 40000 type -5)"},
            {"+40000", "AELiteral 40000 type 4"},   // the parser drops the sign
            {"b", "AEColumn"},
            {"-(b)", "AENegate(AEColumn)"},
            {"+(b)", "AEColumn"},
            {"-(-b)", "AENegate(AENegate(AEColumn))"},
            {"b - 1", "AESubtract(AEColumn, AELiteral 1 type 8)"},
            {"b * 2 / 3", "AEDivide(AEMultiply(AEColumn, AELiteral 2 type 8), AELiteral 3 type 8)"},
            // Concatenation is a sum, its operands in order.
            {"c || 'x'", "AEAdd(AEColumn, AELiteral x type -8)"},
            {"'x'", "AELiteral x type -8"},
            {"NULL", "AENull"},
            {"0x0A", "AELiteral 0A type -2"},
            {"0x0A1", "OddNumberHexDigitsNotSupported 0x0A1"},
            {"{d '2024-02-29'}", "AELiteral 2024-02-29 type 91"},
            {"{d '2023-02-29'}", "InvalidDateValue"},
            {"{t '10:11:12'}", "AELiteral 10:11:12 type 92"},
            {"{ts '2024-01-02 10:11:12.5'}", "AELiteral 2024-01-02 10:11:12.5 type 93"},
            {"{guid '12345678-1234-1234-1234-123456789012'}", "AELiteral 12345678-1234-1234-1234-123456789012 type -11"},
            {"INTERVAL '3' DAY", "AEIntervalLiteral"},
            {"zz", "ColumnNotFound zz"},
            {"t.zz", "MultiPartColNameNotBound t.zz"},
            {"a", "NonUniqueColRef a"},
            {"cat.sch.t.a", "SchemaNotSupported"},
            {"USER", "AEScalarFn"},
            // As Spark reads it: the user's name unless a column has the name.
            {"CURRENT_USER", "AEScalarFn"},
            {"current_user", "AEScalarFn"},
            {"\"CURRENT_USER\"", "ColumnNotFound CURRENT_USER"},
            {"t.current_user", "MultiPartColNameNotBound t.current_user"},
            // A predicate used as a value.
            {"b = 1", "AEBooleanValueExpr(AEComparison(AEValueList(AEColumn), AEValueList(AELiteral 1 type 5)))"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Value(c.value)) << c.value;
        }
    }

    // A marker under signs builds in every clause and is typed as a number: by its context where
    // that is one, DOUBLE where it is text (Spark makes a number of text under a sign), INTEGER
    // where nothing types it. A plus on a marker is two negations, as on text.
    TEST(SignedMarkerTest, TypedAsNumbersInEveryClause)
    {
        // In "UPDATE t SET c = - ?, p = + ? WHERE b = - ?" the markers take 8 from the text column
        // c, 3 from p and 4 from b. In "VALUES (- ?, ?), (?, - ?)" for (a, c), the unsigned marker
        // for c stays 12 and the signed one becomes 8, so the sign makes the difference and not
        // the column alone.
        const struct
        {
            const char* sql;
            const char* types;  // the SQL type of each marker, in marker order
        } cases[] = {
            {"SELECT - ? FROM t", "4"},
            {"SELECT + ? FROM t", "4"},
            {"SELECT - - ? FROM t", "4"},
            {"SELECT -(-(?)) FROM t", "4"},
            {"SELECT - ? + p FROM t", "3"},
            {"SELECT a FROM t WHERE a = -?", "4"},
            {"SELECT a FROM t WHERE p > + ?", "3"},
            {"SELECT a FROM t WHERE c = - ?", "8"},
            {"SELECT a FROM t WHERE w = + ?", "8"},
            {"SELECT a FROM t WHERE a IN (- ?, 1)", "5"},
            {"SELECT a FROM t WHERE a IN (- ?, + ?)", "4 4"},
            {"SELECT a FROM t WHERE - ? = - ?", "4 4"},
            {"SELECT a FROM t WHERE a BETWEEN - ? AND + ?", "4 4"},
            {"SELECT a FROM t WHERE d = - ?", "8"},
            {"UPDATE t SET a = - ?", "4"},
            {"UPDATE t SET c = - ?, p = + ? WHERE b = - ?", "8 3 4"},
            {"INSERT INTO t (a, c) VALUES (- ?, 'z')", "4"},
            {"INSERT INTO t (c, p) VALUES (+ ?, - - ?)", "8 3"},
            {"INSERT INTO t (a, c) VALUES (- ?, ?), (?, - ?)", "4 12 4 8"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.sql);
            // A new world for each statement, so its context lists the markers of this statement
            // and no others.
            FixtureWorld world;
            const std::string built = world.Build(c.sql);
            // Stops here with the error text, because the marker types of a failed build would say
            // nothing.
            ASSERT_TRUE(world.m_errorKey.empty()) << built;
            std::string types;
            // The comparison depends on the order of this list as well as on the types: it has to
            // follow the markers as written, also across SET and WHERE or several rows.
            for (AEParameter* parameter : world.m_engine.GetContext()->GetParameters())
            {
                types += (types.empty() ? "" : " ") + std::to_string(parameter->GetMetadata()->GetSqlType());
            }
            EXPECT_EQ(c.types, types);
        }
    }

    TEST_F(AEValueExprBuilderTest, ACurrentUserColumnComesBeforeTheUsersName)
    {
        ColumnTable users{"v", Columns{{"current_user", SQL_INTEGER}}};
        m_scope->AddTableSymbol(&users);
        // The unquoted name matches the column without regard to case. USER is a different word,
        // so the column does not affect it.
        EXPECT_EQ("AEColumn", Value("CURRENT_USER"));
        EXPECT_EQ("AEScalarFn", Value("USER"));
    }

    TEST_F(AEValueExprBuilderTest, AggregatesAndTheirChecks)
    {
        // The number after the kind is the function ID: 0 for AVG, 1 for COUNT, 3 for MAX, 7 for
        // SUM. COUNT(*) is a node kind of its own and prints none. The last case shows that the
        // nesting check reaches through arithmetic and not only to a direct argument.
        const struct
        {
            const char* value;
            const char* expected;
        } cases[] = {
            {"COUNT(*)", "AECountStarAggrFunction"},
            {"COUNT(b)", "AEAggrFunction 1(AEColumn)"},
            {"COUNT(DISTINCT b)", "AEAggrFunction 1 DISTINCT(AEColumn)"},
            {"SUM(ALL b)", "AEAggrFunction 7(AEColumn)"},
            {"AVG(b)", "AEAggrFunction 0(AEColumn)"},
            {"MAX(c)", "AEAggrFunction 3(AEColumn)"},
            {"SUM(AVG(b))", "NestedAggrFunctionNotAllowed"},
            {"SUM(b + COUNT(*))", "NestedAggrFunctionNotAllowed"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Value(c.value)) << c.value;
        }
        // Changing the clause is enough to have a sum over b refused, with the scope and its
        // tables unchanged.
        m_scope->SetCurrentClause(AE_QS_WHERE);
        EXPECT_EQ("AggrFunctionInWhere", Value("SUM(b)"));
    }

    TEST_F(AEValueExprBuilderTest, ParametersAreRegisteredWithTheContext)
    {
        // Compared as a difference, so the test does not depend on what the context already holds.
        const size_t before = m_context->GetParameters().size();
        EXPECT_EQ("AEParameter", Value("?"));
        EXPECT_EQ("AEAdd(AEColumn, AEParameter)", Value("b + ?"));
        // Two builds with one marker each add two entries. Their nodes were released when Value
        // returned, so the list may be counted here but its entries must not be followed.
        ASSERT_EQ(before + 2, m_context->GetParameters().size());
    }

    TEST_F(AEValueExprBuilderTest, HandBuiltFlagsAndShapes)
    {
        // The nodes are locals linked by address, so each must outlive the loop that builds from
        // them.
        PSFlagParseNode nullFlag(PS_NT_VALUE, PS_FLAG_NULL);
        PSFlagParseNode defaultFlag(PS_NT_VALUE, PS_FLAG_DEFAULT);
        // A flag that exists in the grammar but is not a value, in contrast to NULL and DEFAULT.
        PSFlagParseNode other(PS_NT_VALUE, PS_FLAG_ALL);
        // A binary sign left without operands, to show that a missing child is refused rather than
        // read.
        PSNonTerminalParseNode lonePlus(PS_NT_BINARY_PLUS_SIGN);
        PSNullParseNode absent;
        PSNonTerminalParseNode unknown(PS_NT_ORDER_BY);
        PSLiteralParseNode number(talvo_wstring("40000"), PS_LITERAL_USINT);
        PSNonTerminalParseNode plus(PS_NT_UNARY_PLUS_SIGN);
        // The parser drops a plus before a literal, so this shape has to be made by hand. The
        // literal comes out as type -5, as it does under a minus, and not as the type 4 of an
        // unsigned 40000.
        plus.AddChild(&number);
        const struct
        {
            PSParseNode* node;
            const char* expected;
        } cases[] = {
            {&nullFlag, "AENull"},
            // A literal under a plus sign is the signed literal itself.
            {&plus, "AELiteral 40000 type -5"},
            {&defaultFlag, "AEDefault"},
            {&other, "InvalidParseTree"},
            {&lonePlus, "InvalidParseTree"},
            {&absent, "InvalidParseTree"},
            {&unknown, "InvalidParseTree"},
        };
        for (const auto& c : cases)
        {
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AEValueExprBuilder builder(m_scope);
                shape = Shape(*builder.Build(c.node));
            });
            // There is no SQL text to show for a hand-made node, so its log string identifies the
            // failing case.
            EXPECT_EQ(c.expected, refusal.empty() ? shape : refusal) << TextOf(c.node->GetLogString());
        }
    }

    TEST_F(AEValueExprBuilderTest, SelectListsExpandStarsInPlace)
    {
        // The number of entries shows the expansion: "*" gives the three columns of t and the two
        // of u, and "b AS z, u.*, 1" gives 1 + 2 + 1 = 4 items, with the star's columns between
        // its neighbours.
        const struct
        {
            const char* items;
            const char* expected;
        } cases[] = {
            {"*", "AEColumn; AEColumn; AEColumn; AEColumn; AEColumn"},
            {"u.*", "AEColumn; AEColumn"},
            {"b AS z, u.*, 1", "AERename(AEColumn); AEColumn; AEColumn; AELiteral 1 type 5"},
            {"x.*", "InvalidColumnPrefix x"},
            {"cat.sch.u.*", "SchemaNotSupported"},
            {"b, zz", "ColumnNotFound zz"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, SelectList(c.items)) << c.items;
        }
        // A star's columns are resolved in the select list's scope.
        AESelectListBuilder builder(m_scope);
        AutoPtr<AEValueList> items = builder.Build(FindNode(Parse("SELECT * FROM t, u"), PS_NT_SELECT_LIST));
        for (size_t i = 0; i < items->GetChildCount(); ++i)
        {
            // The kind is asserted first because the static_cast on the next line is valid for
            // columns only.
            ASSERT_EQ(AE_NT_VX_COLUMN, items->GetChild(i)->GetNodeType());
            // Compares addresses: the column must point at this very scope, not at an equal one.
            EXPECT_EQ(m_scope.Get(), static_cast<AEColumn*>(items->GetChild(i))->GetQueryScopeResolved().Get());
        }
    }
}
}

namespace RelationalTest
{
namespace
{
    // Drives the context's parameter lists directly, without a parser or builder. The context
    // receives plain pointers while the nodes stay owned by m_nodes, so a test can free a node
    // that is still listed.
    class ParameterSettlingTest : public BuilderTest
    {
    protected:
        // in_default decides whether the marker is left out of the non-default list once the
        // parameters are settled.
        AEParameter* Register(talvo_uint16 in_index, bool in_default)
        {
            m_nodes.emplace_back(new AEParameter(in_index, in_default, m_context.Get()));
            m_context->AddParameter(m_nodes.back().get());
            return m_nodes.back().get();
        }

        static std::string Indices(const std::vector<AEParameter*>& in_list)
        {
            std::string text;
            for (const AEParameter* parameter : in_list)
            {
                // A blank follows each index, the last one too, so the expected texts end in a
                // blank.
                text += std::to_string(parameter->GetIndex()) + " ";
            }
            return text;
        }

        std::vector<std::unique_ptr<AEParameter>> m_nodes;
    };

    TEST_F(ParameterSettlingTest, EachMarkerOnceInMarkerOrderOrNoneOnFailure)
    {
        // An earlier statement's registration, whose node is gone before the next build.
        Register(7, false);
        // Frees the node but leaves its entry in the context. Settling must therefore drop entries
        // before the mark without looking at what they point to.
        m_nodes.back().reset();
        // The mark is the length of the list before the build, here 1, which separates the stale
        // entry from those that follow.
        const size_t mark = m_context->GetParameters().size();
        // x = ? AND y = ? AND z = ? built right first, and COALESCE(?, a) building its first twice.
        AEParameter* first = Register(3, false);
        Register(1, true);
        Register(2, false);
        Register(3, false);
        // The list goes in as 7 | 3 1 2 3, with the bar at the mark. A successful build drops what
        // lies before the bar, sorts the rest by index and keeps one node for each index, leaving
        // 1 2 3.
        m_context->SettleParameters(mark, true);
        EXPECT_EQ("1 2 3 ", Indices(m_context->GetParameters()));
        // Marker 1 was registered as a default parameter and so is missing from this list.
        EXPECT_EQ("2 3 ", Indices(m_context->GetNonDefaultParameters()));
        // Of the two nodes with index 3 the one registered first is kept, and sorting has moved it
        // to the end.
        EXPECT_EQ(first, m_context->GetParameters().back());

        // A failed build leaves the lists as they were.
        const size_t next = m_context->GetParameters().size();
        Register(4, false);
        Register(5, true);
        // With false, everything from the mark on is taken back, whether default or not: 4 and 5
        // go and the three settled entries stay.
        m_context->SettleParameters(next, false);
        EXPECT_EQ("1 2 3 ", Indices(m_context->GetParameters()));
        EXPECT_EQ("2 3 ", Indices(m_context->GetNonDefaultParameters()));
    }

    TEST_F(ParameterSettlingTest, AStatementBuiltAfterAnotherListsItsOwnMarkers)
    {
        // The parse tree is freed when the lambda returns, so the statement it hands back has to
        // live without it.
        const auto build = [this](const std::string& in_sql) {
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            return AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine);
        };
        // The first statement is gone before the second is built, as on a new prepare.
        build("SELECT a + ?, b + ? FROM t");
        // The statement is held until the end of the test because the context's list points at its
        // parameter nodes, which Indices reads below.
        Support::AutoPtr<AEStatement> second = build("SELECT a + ? FROM t");
        // One entry, although the first statement had two markers: entries from an earlier build
        // do not carry over.
        EXPECT_EQ("1 ", Indices(m_tableEngine.GetContext()->GetParameters()));
        EXPECT_EQ("1 ", Indices(m_tableEngine.GetContext()->GetNonDefaultParameters()));
    }
}
}

namespace RelationalTest
{
namespace
{
    class ValueDepthTest : public AEValueExprBuilderTest
    {
    };

    // Chains as deep as the parser accepts are built in a loop, on a 1 MiB stack.
    TEST_F(ValueDepthTest, ChainsAtTheParsersDepthOnASmallStack)
    {
        const size_t terms = PS_MAX_PARSE_TREE_DEPTH - 10;
        std::string sum = "b";
        std::string negations = "b";
        // Starts at 1 because the text already holds one b, so the finished sum has exactly
        // "terms" operands. The signs alternate to mix additions and subtractions in one chain.
        for (size_t i = 1; i < terms; ++i)
        {
            sum += (0 == i % 2) ? " + b" : " - b";
        }
        // Nested parentheses exhaust the parser's own stack far sooner.
        const size_t signs = 2000;
        for (size_t i = 0; i < signs; ++i)
        {
            // The parentheses keep consecutive minus signs from running together into "--", which
            // begins a comment in SQL.
            negations = "-(" + negations + ")";
        }
        for (const std::string& value : {sum, negations})
        {
            PSParseNode* item = FindNode(Parse("SELECT " + value + " FROM t"), PS_NT_DERIVED_COLUMN);
            ASSERT_NE(nullptr, item);
            size_t depth = 0;
            // The built tree is local to this lambda, so it is also released on the small stack.
            // Recursion per level would be a problem in the destructor as much as in the builder.
            TalvoTest::OnSmallStack([&] {
                AEValueExprBuilder builder(m_scope);
                SharedPtr<AEValueExpr> built = builder.Build(item->GetChild(0));
                // The chain is followed in a loop, since Shape would recurse once per level. Sums
                // lean left, so the first child leads down the whole chain and ends at the column
                // b, which has no children.
                for (const AENode* node = built.Get(); 0 < node->GetChildCount(); node = node->GetChild(0))
                {
                    ++depth;
                }
            });
            // A sum of n operands has n - 1 operator nodes, while each sign is one negation node.
            // The parentheses leave no node behind.
            EXPECT_EQ((value == sum) ? terms - 1 : signs, depth);
        }
    }
}
}

namespace RelationalTest
{
namespace
{
    class TopNSortTest : public AEValueExprBuilderTest
    {
    };

    // TOP and LIMIT build their counts as values, in the clause of no query part.
    TEST_F(TopNSortTest, RowCountsAndThePercentOption)
    {
        PSLiteralParseNode five(talvo_wstring("5"), PS_LITERAL_USINT);
        PSFlagParseNode percent(PS_NT_TOP_PERCENT_OPT, static_cast<PSFlagValue>(20));
        PSNonTerminalParseNode handMade(PS_NT_SELECT_LIMIT);
        // The row count comes first and the percent option second.
        handMade.AddChild(&five);
        handMade.AddChild(&percent);
        const struct
        {
            const char* sql;
            bool percent;
            const char* top;
            const char* skip;
        } cases[] = {
            {"SELECT TOP 5 b FROM t", false, "AELiteral 5 type 5", ""},
            // The grammar writes no PERCENT: the flag comes from a tree made by hand.
            {nullptr, true, "AELiteral 5 type 5", ""},
            {"SELECT b FROM t LIMIT ?", false, "AEParameter", ""},
            {"SELECT b FROM t LIMIT 3, 10", false, "AELiteral 10 type 5", "AELiteral 3 type 5"},
        };
        for (const auto& c : cases)
        {
            // A case without SQL text uses the hand-made tree.
            PSParseNode* limit = &handMade;
            if (nullptr != c.sql)
            {
                PSParseNode* select = Parse(c.sql);
                limit = FindNode(select, PS_NT_SELECT_LIMIT);
                // A limit with a skip count is a different node type, so it is looked up when the
                // plain one is not found. "LIMIT 3, 10" takes this way.
                limit = (nullptr == limit) ? FindNode(select, PS_NT_SELECT_LIMIT_SKIP) : limit;
                ASSERT_NE(nullptr, limit) << (c.sql ? c.sql : "TOP 5 PERCENT");
            }
            // The sort specification reaches the builder through the scope and not as an argument,
            // so it is set anew before each build.
            m_scope->SetSortSpec(AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>{SESortSpec(0, true)}));
            AutoPtr<AERelationalExpr> sorted = BuildTopNSortNode(
                limit->GetAsNonTerminalParseNode(),
                AutoPtr<AERelationalExpr>(new ColumnTable("v", Columns{{"b", SQL_INTEGER}})), m_scope);
            // SetUp left the scope in the select list clause, so in the first case this value can
            // only come from the build.
            EXPECT_EQ(AE_QS_NONE, m_scope->GetCurrentClause());
            // Guards the static_cast below, which is valid for this node type only.
            ASSERT_EQ(AE_NT_RX_TOPNSORT, sorted->GetNodeType()) << (c.sql ? c.sql : "TOP 5 PERCENT");
            const AETopNSort* top = static_cast<const AETopNSort*>(sorted.Get());
            EXPECT_EQ(c.percent, top->IsPercent()) << (c.sql ? c.sql : "TOP 5 PERCENT");
            EXPECT_EQ(c.top, Shape(*top->GetTopValueExpr())) << (c.sql ? c.sql : "TOP 5 PERCENT");
            // A missing skip expression counts as an empty text. In "LIMIT 3, 10" the first number
            // is the skip and the second the row count.
            EXPECT_EQ(c.skip, (nullptr == top->GetSkipValueExpr()) ? "" : Shape(*top->GetSkipValueExpr())) << (c.sql ? c.sql : "TOP 5 PERCENT");
        }
    }
}
}
