// The builder frame: statement dispatch over parser trees, the shapes the query builder refuses,
// the builder base's hand-over of its node, and the generated names of a VALUES statement's unions.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Statement/AEQueryBuilder.h"
#include "SQLEngine/AEBuilder/Statement/AEStatementBuilder.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/PSTreeWalker.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include "DSI/Client/DSIColumnMetadata.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    typedef std::vector<ColumnSpec> Columns;

    class AEStatementBuilderTest : public BuilderTest
    {
    };

    TEST_F(AEStatementBuilderTest, DispatchesEveryStatementKind)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            // The paths whose builders come later refuse naming the builder.
            {"SELECT a FROM t", "built"},
            {"SELECT a FROM t ORDER BY a", "built"},
            {"SELECT a FROM t UNION SELECT a FROM u", "built"},
            {"SELECT a FROM t EXCEPT ALL SELECT a FROM u", "built"},
            {"WITH w AS (SELECT 1 AS x) SELECT x FROM w", "built"},
            {"VALUES (1, 2), (3, 4)", "built"},
            // The table engine has no procedures.
            {"{call p(1)}", "StoredProcedureNotFound p"},
            {"{?=call p(1)}", "StoredProcedureNotFound p"},
            {"CREATE TABLE n (a INTEGER)", "CreateTableNotSupported"},
            {"DROP TABLE n", "DropTableNotSupported"},
            {"CREATE INDEX i ON t (a)", "CreateIndexNotSupported"},
            // The statements the engine does not build, each named.
            {"ALTER TABLE t ADD COLUMN z INTEGER", "FeatureNotSupported ALTER TABLE"},
            {"CREATE VIEW v AS SELECT a FROM t", "FeatureNotSupported CREATE VIEW"},
            {"DROP VIEW v CASCADE", "FeatureNotSupported DROP VIEW"},
            {"GRANT SELECT ON t TO someone", "FeatureNotSupported GRANT"},
            {"REVOKE SELECT ON t FROM someone CASCADE", "FeatureNotSupported REVOKE"},
            {"SET CATALOG 'c'", "FeatureNotSupported SET CATALOG"},
            {"SET SCHEMA 's'", "FeatureNotSupported SET SCHEMA"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Build(c.sql)) << c.sql;
        }
    }

    TEST_F(AEStatementBuilderTest, RefusesRootsOfNoStatementKind)
    {
        EXPECT_EQ("InvalidArgument", BuilderRefusal([&] { AEAetBuilder::Build(nullptr, &m_engine); }));
        PSNullParseNode null;
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AEAetBuilder::Build(&null, &m_engine); }));
        for (PSNonTerminalType type : {PS_NT_SORTED_SELECT_STATEMENT, PS_NT_ORDER_BY})
        {
            PSNonTerminalParseNode node(type);
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AEAetBuilder::Build(&node, &m_engine); })) << type;
        }
        PSNonTerminalParseNode select(PS_NT_SELECT_STATEMENT);
        EXPECT_EQ("InvalidArgument", BuilderRefusal([&] { AEAetBuilder::Build(&select, nullptr); }));
    }

    TEST_F(AEStatementBuilderTest, SortedSelectsOfAnotherShapeAreInvalidTrees)
    {
        // Parse nodes do not own their children.
        std::vector<std::unique_ptr<PSParseNode>> keep;
        auto owned = [&](PSParseNode* in_node) {
            keep.emplace_back(in_node);
            return in_node;
        };
        auto orderBy = [&](size_t in_lists) {
            PSNonTerminalParseNode* node = new PSNonTerminalParseNode(PS_NT_ORDER_BY);
            for (size_t i = 0; i < in_lists; ++i)
            {
                node->AddChild(owned(new PSNonTerminalParseNode(PS_NT_SORT_SPECIFICATION_LIST)));
            }
            return node;
        };
        const std::vector<std::vector<PSParseNode*>> shapes = {
            {owned(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT))},
            {owned(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT)), owned(new PSNullParseNode())},
            {owned(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT)), owned(orderBy(0))},
            {owned(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT)), owned(orderBy(2))},
            {owned(new PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT)), owned(new PSNonTerminalParseNode(PS_NT_SELECT_LIMIT))},
        };
        for (const std::vector<PSParseNode*>& shape : shapes)
        {
            PSNonTerminalParseNode node(PS_NT_TOP_LEVEL_SELECT_STATEMENT);
            for (PSParseNode* child : shape)
            {
                node.AddChild(child);
            }
            SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AEQueryBuilder::BuildTopLevelSelectStatement(node, scope); }));
            EXPECT_FALSE(scope->HasOrderBy());
            while (0 < node.GetChildCount())
            {
                node.TakeChild(0);
            }
        }
        EXPECT_EQ("InvalidArgument", BuilderRefusal([] { AEStatementBuilder builder(nullptr); }));
    }

    // Builds a value of its own for every identifier, or nothing for a literal.
    class ValueBuilder : public AEBuilderBaseT<AEValueExpr, SharedPtr<AEValueExpr>>
    {
    public:
        ValueBuilder() : AEBuilderBaseT(SharedPtr<AEQueryScope>()) {}

        void VisitIdentifierParseNode(PSIdentifierParseNode*) override
        {
            m_nodePtr = SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "v"));
        }

        void VisitLiteralParseNode(PSLiteralParseNode*) override {}

        AEValueExpr* Kept() const { return m_nodePtr.Get(); }
    };

    TEST_F(AEStatementBuilderTest, BuildersHandOverTheNodeOfTheirVisit)
    {
        ValueBuilder builder;
        PSIdentifierParseNode identifier(talvo_wstring("x"), false);
        SharedPtr<AEValueExpr> first = builder.Build(&identifier);
        EXPECT_EQ(first.Get(), builder.Kept());   // a shared result stays with the builder too
        SharedPtr<AEValueExpr> second = builder.Build(&identifier);
        EXPECT_NE(first.Get(), second.Get());
        PSLiteralParseNode literal(talvo_wstring("1"), PS_LITERAL_USINT);
        EXPECT_EQ("Assertion", Raised([&] { builder.Build(&literal); }));
        PSNullParseNode null;
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { builder.Build(&null); }));
        EXPECT_EQ("InvalidArgument", Raised([&] { builder.Build(nullptr); }));
        EXPECT_TRUE(IsNull(&null));
        EXPECT_FALSE(IsNull(&identifier));
        EXPECT_EQ("Assertion", Raised([] { IsNull(nullptr); }));
    }

    TEST_F(AEStatementBuilderTest, NamesUnnamedUnionColumnsOutermostFirst)
    {
        DSIExtCoercionHandler handler;
        auto table = [](const char* in_name) {
            return AutoPtr<AERelationalExpr>(new ColumnTable(in_name, Columns{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}));
        };
        AutoPtr<AERelationalExpr> inner(new AEUnion(&handler, table("t1"), table("t2"), true));
        AERelationalExpr* innerUnion = inner.Get();
        AutoPtr<AERelationalExpr> outer(new AEUnion(&handler, std::move(inner), table("t3"), true));
        AERelationalExpr* outerUnion = outer.Get();
        AEQuery query{AutoPtr<AEQueryOperation>(std::move(outer))};
        for (AERelationalExpr* relation : {innerUnion, outerUnion})
        {
            for (talvo_uint16 i = 0; i < 2; ++i)
            {
                relation->GetColumn(i)->GetColumnMetadata()->m_unnamed = true;
            }
        }
        innerUnion->GetColumn(1)->GetColumnMetadata()->m_unnamed = false;

        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
        AEStatementBuilder::NameUnionColumns(query, *scope);
        auto names = [](AERelationalExpr* in_relation) {
            std::string text;
            for (talvo_uint16 i = 0; i < 2; ++i)
            {
                const DSI::DSIColumnMetadata* column = in_relation->GetColumn(i)->GetColumnMetadata();
                text += TextOf(column->m_label) + "/" + TextOf(column->m_name) + (column->m_unnamed ? "?" : "") + " ";
            }
            return text;
        };
        EXPECT_EQ("EXPR_1/EXPR_1 EXPR_2/EXPR_2 ", names(outerUnion));
        EXPECT_EQ("EXPR_3/EXPR_3 b/b ", names(innerUnion));
    }
}
}

namespace RelationalTest
{
namespace
{
    TEST(AEInvalidAetExceptionTest, CarriesItsKeyAndParametersAsAGeneralError)
    {
        const AEInvalidAetException error(AE_EK_UNSUPPORTED_TYPE,
                                          std::vector<Support::LocalizableString>{talvo_wstring("x.cpp"), talvo_wstring("7")});
        EXPECT_EQ("TypeUnsupported", TextOf(error.GetMessageKeyOrText()));
        ASSERT_EQ(2u, error.GetMessageParams().size());
        EXPECT_EQ("7", TextOf(error.GetMessageParams()[1].GetText()));
        EXPECT_EQ(Support::DIAG_GENERAL_ERROR, error.GetStateKey());
        EXPECT_EQ(Support::NO_ROW_NUMBER, error.GetRowNumber());
    }
}
}

namespace RelationalTest
{
namespace
{
    class AECreateColumnTest : public BuilderTest
    {
    protected:
        // The columns of the definitions of in_sql's CREATE TABLE, each as name, type and length.
        std::vector<std::string> Columns(const std::string& in_sql)
        {
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_engine);
            std::vector<std::string> columns;
            for (PSTreeWalker walker(root->GetRootNode()); walker.HasMore();)
            {
                PSParseNode* node = walker.GetNext();
                if ((PS_DT_PARENT != node->GetDataType()) || (PS_NT_COLUMN_DEFINITION != node->GetNonTerminalType()))
                {
                    continue;
                }
                std::string text;
                const std::string error = Raised([&] {
                    AutoPtr<DSI::IColumn> column = CreateColumn(node, *scope);
                    talvo_wstring name;
                    column->GetName(name);
                    text = TextOf(name) + " " + std::to_string(column->GetMetadata()->GetSqlType()) + " " +
                           std::to_string(column->GetMetadata()->GetColumnSize());
                });
                columns.push_back(error.empty() ? text : error);
            }
            return columns;
        }
    };

    TEST_F(AECreateColumnTest, ColumnsOfTheTypesTheEngineKnows)
    {
        const talvo_wstring interval =
            m_context->GetSqlDataTypeUtilities().GetStringForSqlType(SQL_INTERVAL_DAY_TO_SECOND);
        m_engine.m_typeRows = {TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR), TalvoTest::TypeRow("INTEGER", SQL_INTEGER),
                               TalvoTest::TypeRow(TextOf(interval).c_str(), SQL_INTERVAL_DAY_TO_SECOND)};
        const std::vector<std::string> expected = {"a 12 20", "b 4 10", "c 110 " + std::to_string(3 + 10 + 2),
                                                   "InvalidSqlDataTypeSpecified NOSUCH"};
        EXPECT_EQ(expected, Columns("CREATE TABLE n (a VARCHAR(20), b INTEGER, c INTERVAL DAY(3) TO SECOND(2), "
                                    "d NOSUCH)"));
    }
}
}
