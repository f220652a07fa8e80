// FROM lists, table references and table names on parser trees: cross-join shapes, registration,
// WITH entries before base tables, correlation names and column aliases, the refusals; the query
// specification's clauses as far as their builders exist, and its hold on the aggregate list.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/AEQTableName.h"

#include "SQLEngine/AEBuilder/Relational/AEQuerySpecBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableNameBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AETableRefListBuilder.h"
#include "SQLEngine/AEManipulator/AETreeManipulator.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    // A relation as "name(columns)" for named ones and "kind(left, right)" for cross joins.
    std::string Shape(AERelationalExpr& in_relation)
    {
        // The nesting of the text mirrors the tree, left operand first: "t, u, z" joined left-deep
        // reads X(X(t, u), z), while a right-deep join would read X(t, X(u, z)).
        if (AE_NT_RX_CROSSJOIN == in_relation.GetNodeType())
        {
            AEBinaryRelationalExpr& join = static_cast<AEBinaryRelationalExpr&>(in_relation);
            return "X(" + Shape(*join.GetLeftOperand()) + ", " + Shape(*join.GetRightOperand()) + ")";
        }
        // Anything that is not a cross join must be a named relation here, because the result of
        // the conversion is used without a check. Projections and other unnamed nodes go through
        // Tree instead.
        talvo_wstring name;
        in_relation.GetAsNamedRelationalExpr()->GetTableName(name);
        // The cte mark tells a WITH entry from a base table of the same name: "t cte(a x y k)"
        // against "t(a b c)".
        std::string text = TextOf(name) + (AE_NT_RX_COMMON_TABLE_EXPR == in_relation.GetNodeType() ? " cte(" : "(");
        const std::vector<std::string> columns = ColumnNames(in_relation);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            text += (0 == i ? "" : " ") + columns[i];
        }
        return text + ")";
    }

    // Tests set m_with and m_openType as inputs, call From, and may then inspect m_scope and
    // m_tableEngine.m_opened for what the build left behind.
    class AETableRefBuilderTest : public BuilderTest
    {
    protected:
        // The FROM list of SELECT a FROM in_from built in a new scope that sees m_with and opens
        // tables as m_openType says: its shape, or the refusal. The scope's relations live in
        // m_relation until the next build.
        std::string From(const std::string& in_from)
        {
            // The select list is there for the parser alone. Just the FROM list node is built, so
            // an "a" that is ambiguous between t and u does not matter here.
            Parse("SELECT a FROM " + in_from);
            // The old relation is released before m_scope is replaced, so it does not outlive the
            // fixture's hold on the scope it was built in.
            m_relation = AutoPtr<AERelationalExpr>();
            m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
            // The scope gets a plain pointer and the fixture stays the owner. It is null in tests
            // that never call WithEntry.
            m_scope->SetWithClause(m_with.get());
            m_scope->SetTableOpenType(m_openType);
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AETableRefListBuilder builder(m_scope);
                m_relation = builder.Build(FindNode(m_root->GetRootNode(), PS_NT_TABLE_REFERENCE_LIST));
                shape = Shape(*m_relation);
            });
            // An empty refusal stands for a build that went through, and only then has shape been
            // filled.
            return refusal.empty() ? shape : refusal;
        }

        void Parse(const std::string& in_sql)
        {
            // Replacing the root frees the previous tree, so nodes found in an earlier parse must
            // not be used after this call.
            m_root.reset(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
        }

        // The first table of the engine's tables renamed in_name and registered as the WITH
        // clause's only entry.
        void WithEntry(const char* in_name)
        {
            // A new clause on each call, so a second call replaces the earlier entry instead of
            // adding to it.
            m_with.reset(new AEWithClause());
            // The entry wraps m_tables[1], whose columns read a x y k. Named "t", it can therefore
            // be told by its columns from the base table t, which has a b c.
            std::unique_ptr<AENamedRelationalExpr> entry(new AESubQuery(
                AutoPtr<AERelationalExpr>(new AETable(TalvoTest::TableResultSetDouble::Make(m_tableEngine.m_tables[1]))),
                WideText(in_name), false, AE_QS_NO_CLAUSE));
            m_with->AddCommonTableExpression(std::move(entry));
        }

        std::unique_ptr<PSRootParseNode> m_root;
        // Given a scope from the start because RefusesMalformedReferences uses it without calling
        // From.
        SharedPtr<AEQueryScope> m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        std::unique_ptr<AEWithClause> m_with;
        // Declared after m_scope and m_with so that it is destroyed before both.
        AutoPtr<AERelationalExpr> m_relation;
        DSIExtTableOpenType m_openType = TABLE_OPEN_READ_ONLY;
    };

    TEST_F(AETableRefBuilderTest, FromListsCrossJoinLeftDeepAndRegisterInWrittenOrder)
    {
        EXPECT_EQ("X(X(t(a b c), u(a x y k)), z(a b c))", From("t, u, t z"));
        // An opened table is logged as catalog|schema|table|open type. The table t appears twice,
        // once per reference, and under its own name rather than the correlation name z; the
        // missing catalog is filled in as main.
        EXPECT_EQ((std::vector<std::string>{"main||t|0", "main||u|0", "main||t|0"}), m_tableEngine.m_opened);
        // Looking up z without an exception shows that the correlation name was registered in the
        // scope, not merely put on the relation.
        EXPECT_EQ("", Raised([&] { m_scope->GetColumns(AEQTableName{{}, {}, {L"z", false}}); }));
    }

    TEST_F(AETableRefBuilderTest, TableReferencesAndTheirRefusals)
    {
        // A refusal is its message key followed by its parameters. For "t AS x (p, q)" these are
        // an empty name, the 3 columns of t and the 2 aliases, hence the double space; the derived
        // table in the same situation reports its name, as in "d 1 2".
        const struct
        {
            const char* from;
            const char* expected;
        } cases[] = {
            {"t AS x (p, q, r)", "x(p q r)"},
            {"t AS x (p, q)", "CorrelationSpecInvalidNumColumns  3 2"},
            {"t, u, t", "TableOrCorNameNotUnique t"},
            {"t x, u x", "TableOrCorNameNotUnique x"},
            // Not found names the table as written: the current catalog is not put in.
            {"nosuch", "TableOrViewNotFound ..nosuch"},
            {"s.nosuch", "TableOrViewNotFound .s.nosuch"},
            {"c.s.nosuch", "TableOrViewNotFound c.s.nosuch"},
            {"t, nosuch", "TableOrViewNotFound ..nosuch"},
            {"(SELECT a FROM u) d", "d(a)"},
            {"(SELECT a FROM u) AS d (p)", "d(p)"},
            {"(SELECT a FROM u) d (p, q)", "CorrelationSpecInvalidNumColumns d 1 2"},
            {"(SELECT x FROM u) d, (SELECT y FROM u) d", "TableOrCorNameNotUnique d"},
        };
        // From makes a new scope for each case, so names registered by one case cannot trigger the
        // uniqueness refusal in the next.
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, From(c.from)) << c.from;
        }
    }

    TEST_F(AETableRefBuilderTest, QualifiedNamesFollowTheCatalogRules)
    {
        EXPECT_EQ("t(a b c)", From("s.t"));
        EXPECT_EQ("u(a x y k)", From("c.s.u"));
        // A single qualifier is the schema, and the current catalog main is added when the table
        // is opened. A written catalog, as in c.s.u, is passed on as it stands.
        EXPECT_EQ((std::vector<std::string>{"main|s|t|0", "c|s|u|0"}), m_tableEngine.m_opened);
    }

    TEST_F(AETableRefBuilderTest, AnUnqualifiedNameFindsTheWithEntryFirst)
    {
        WithEntry("t");
        EXPECT_EQ("t cte(a x y k)", From("t"));
        // The unquoted T still finds the entry, and the relation carries the entry's own spelling,
        // t.
        EXPECT_EQ("t cte(a x y k)", From("T"));
        EXPECT_TRUE(m_tableEngine.m_opened.empty());
        // Quoted names compare case-sensitively here; a schema never names an entry.
        EXPECT_EQ("t(a b c)", From("\"T\""));
        EXPECT_EQ("t(a b c)", From("s.t"));
        EXPECT_EQ((std::vector<std::string>{"main||T|0", "main|s|t|0"}), m_tableEngine.m_opened);
        // A correlation name renames the entry, but the node is still a common table expression.
        EXPECT_EQ("e cte(a x y k)", From("t e"));
        // Writing into an entry is refused; a base table opens writable.
        m_openType = TABLE_OPEN_READ_WRITE;
        EXPECT_EQ("DmlOnCteNotSupported", From("t"));
        // Cleared so that the comparison below sees the opening of u alone. The WITH clause is
        // still set, but u matches no entry and reaches the base table.
        m_tableEngine.m_opened.clear();
        EXPECT_EQ("u(a x y k)", From("u"));
        EXPECT_EQ((std::vector<std::string>{"main||u|1"}), m_tableEngine.m_opened);
    }

    TEST_F(AETableRefBuilderTest, RefusesMalformedReferences)
    {
        // Owns the hand-made nodes, parents and children alike. AddChild merely links them, which
        // is what lets one node appear under several parents.
        std::vector<std::unique_ptr<PSParseNode>> nodes;
        auto node = [&](PSNonTerminalType in_type, std::vector<PSParseNode*> in_children) {
            PSNonTerminalParseNode* made = new PSNonTerminalParseNode(in_type);
            nodes.emplace_back(made);
            for (PSParseNode* child : in_children)
            {
                made->AddChild(child);
            }
            return made;
        };
        // An omitted optional part is written as a null parse node, not as a null pointer or a
        // missing child.
        auto null = [&]() {
            nodes.emplace_back(new PSNullParseNode());
            return nodes.back().get();
        };
        auto name = [&](const char* in_text) {
            nodes.emplace_back(new PSIdentifierParseNode(WideText(in_text), false));
            return nodes.back().get();
        };
        // A well-formed unqualified t: the qualifier node is present and both of its parts are
        // absent. Four of the cases share it, so their refusals come from what stands beside it.
        PSParseNode* tableName = node(PS_NT_TABLE_NAME, {node(PS_NT_SCHEMA_NAME, {null(), null()}), name("t")});
        // After the first case come: two children instead of three, a qualifier that is a bare
        // identifier instead of a schema name node, an absent entry within the alias list, and a
        // select list where the column name list belongs.
        const struct
        {
            PSParseNode* node;
            const char* expected;
        } cases[] = {
            // Column aliases need a correlation name.
            {node(PS_NT_TABLE_REFERENCE, {tableName, null(), node(PS_NT_COLUMN_NAME_LIST, {name("p")})}),
             "InvalidParseTree"},
            {node(PS_NT_TABLE_REFERENCE, {tableName, null()}), "InvalidParseTree"},
            {node(PS_NT_TABLE_REFERENCE,
                  {node(PS_NT_TABLE_NAME, {name("s"), name("t")}), null(), null()}),
             "InvalidParseTree"},
            {node(PS_NT_TABLE_REFERENCE, {tableName, name("x"), node(PS_NT_COLUMN_NAME_LIST, {null()})}),
             "InvalidParseTree"},
            {node(PS_NT_TABLE_REFERENCE, {tableName, name("x"), node(PS_NT_SELECT_LIST, {})}), "InvalidParseTree"},
        };
        for (const auto& c : cases)
        {
            // A fresh scope for each case keeps a table registered before one refusal from
            // changing the outcome of the next.
            EXPECT_EQ(c.expected, BuilderRefusal([&] { AETableRefBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(c.node); }));
        }
        // A FROM list without entries is refused; there is no empty relation to return.
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                      AETableRefListBuilder(m_scope).Build(node(PS_NT_TABLE_REFERENCE_LIST, {}));
                  }));
        // The helper checks its own argument, so a node of the wrong kind is an invalid argument
        // here and not an invalid parse tree.
        EXPECT_EQ("InvalidArgument", Raised([&] { GetRenamedColumnNames(null()); }));
        EXPECT_EQ("InvalidArgument", Raised([] { AETableNameBuilder(SharedPtr<AEQueryScope>(), false); }));
        EXPECT_EQ((std::vector<talvo_wstring>{L"p", L"q"}),
                  GetRenamedColumnNames(node(PS_NT_COLUMN_NAME_LIST, {name("p"), name("q")})));
    }

    // A relation as its stacked nodes, with the column names of each projection.
    std::string Tree(AERelationalExpr& in_relation)
    {
        // For nodes with exactly one operand, since the cast is valid for unary relational nodes
        // only.
        auto operand = [&](const char* in_kind) {
            return std::string(in_kind) + "(" +
                   Tree(*static_cast<AEUnaryRelationalExpr&>(in_relation).GetOperand()) + ")";
        };
        switch (in_relation.GetNodeType())
        {
            case AE_NT_RX_PROJECT:
            {
                std::string names;
                for (const std::string& name : ColumnNames(in_relation))
                {
                    names += (names.empty() ? "" : " ") + name;
                }
                return "Project[" + names + "](" +
                       Tree(*static_cast<AEUnaryRelationalExpr&>(in_relation).GetOperand()) + ")";
            }
            case AE_NT_RX_DISTINCT:
                return operand("Distinct");
            case AE_NT_RX_TOP:
            {
                AETop& top = static_cast<AETop&>(in_relation);
                // The skip expression is optional and null when absent: "LIMIT 2" reads Top,
                // "LIMIT 1, 2" reads TopSkip.
                return operand(nullptr != top.GetSkipValueExpr() ? "TopSkip" : "Top");
            }
            case AE_NT_RX_DUMMY_TABLE:
                return "Dummy";
            case AE_NT_RX_AGGREGATE:
                // The operand is left out, so the expected texts say that an aggregate exists but
                // not what it reads from.
                return "Aggregate";
            case AE_NT_RX_SUBQUERY:
            {
                talvo_wstring name;
                in_relation.GetAsNamedRelationalExpr()->GetTableName(name);
                // The name is printed by its length, so a generated one can be expected without
                // spelling it out: x gives "Sub 1", a generated name "Sub 30".
                return "Sub " + std::to_string(name.GetLength()) + "(" +
                       Tree(*static_cast<AESubQuery&>(in_relation).GetOperand()) + ")";
            }
            default:
                // Shape does not come back to Tree, so whatever lies below a cross join must be
                // something Shape can print.
                return Shape(in_relation);
        }
    }

    TEST_F(AETableRefBuilderTest, QuerySpecificationsStackTheNodesOfTheirClauses)
    {
        // TOP sits above DISTINCT and DISTINCT above the projection, so rows are counted after
        // duplicates are gone. Generated names count the unnamed items, not positions: in "*, b +
        // 1, 2 AS two, c" the sum is the fourth column and still EXPR_1. HAVING without GROUP BY
        // already makes the query a grouped one, which is why a plain a is refused there.
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT 1", "Project[EXPR_1](Dummy)"},
            {"SELECT a FROM t", "Project[a](t(a b c))"},
            {"SELECT *, b + 1, 2 AS two, c FROM t", "Project[a b c EXPR_1 two c](t(a b c))"},
            // A generated name may equal a written one.
            {"SELECT a AS EXPR_1, b + 1 FROM t", "Project[EXPR_1 EXPR_1](t(a b c))"},
            {"SELECT EXPR_1 FROM (SELECT a AS EXPR_1, b + 1 FROM t) d", "NonUniqueColRef EXPR_1"},
            {"SELECT DISTINCT a FROM t", "Distinct(Project[a](t(a b c)))"},
            {"SELECT DISTINCT TOP 3 a FROM t", "Top(Distinct(Project[a](t(a b c))))"},
            {"SELECT a FROM t LIMIT 2", "Top(Project[a](t(a b c)))"},
            {"SELECT a FROM t LIMIT 1, 2", "TopSkip(Project[a](t(a b c)))"},
            // A derived table without a correlation name gets a generated 30-character one.
            {"SELECT * FROM (SELECT a FROM u)", "Project[a](Sub 30(Project[a](u(a x y k))))"},
            {"SELECT x.* FROM (SELECT b + 1 FROM t) x", "Project[EXPR_1](Sub 1(Project[EXPR_1](t(a b c))))"},
            // FROM comes first: its errors win over the later clauses.
            {"SELECT a FROM nosuch WHERE a = 1", "TableOrViewNotFound ..nosuch"},
            {"SELECT zz FROM t", "ColumnNotFound zz"},
            {"SELECT a FROM t, u", "NonUniqueColRef a"},
            {"SELECT a FROM t GROUP BY a + ?", "DynParamNotAllowed GROUP BY"},
            {"SELECT a FROM t GROUP BY a", "Project[a](Aggregate)"},
            {"SELECT a FROM t HAVING a > 1", "NonGroupingColInSelList t.a"},
            {"SELECT COUNT(*) FROM t", "Project[EXPR_1](Aggregate)"},
            {"SELECT a, COUNT(*) FROM t", "NonGroupingColInSelList t.a"},
        };
        for (const auto& c : cases)
        {
            Parse(c.sql);
            std::string tree;
            const std::string refusal = BuilderRefusal([&] {
                AEQuerySpecBuilder builder(AEQueryScope::CreateQueryScope(m_tableEngine));
                // The relation lives only inside this lambda, so its text is taken before it is
                // released.
                AutoPtr<AERelationalExpr> built = builder.Build(FindNode(m_root->GetRootNode(), PS_NT_SELECT_STATEMENT));
                tree = Tree(*built);
            });
            EXPECT_EQ(c.expected, refusal.empty() ? tree : refusal) << c.sql;
        }
    }

    TEST_F(AETableRefBuilderTest, UnnamedItemsWhereNamesAreRequired)
    {
        Parse("SELECT a, a + b FROM t");
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        scope->SetUnnamedExprsAllowedInQuerySpec(false);
        // The 2 is the position of the unnamed item: a is first and has a name, a + b is second
        // and has none.
        EXPECT_EQ("NoColumnNameSpecifiedRelationNameUnknown 2", BuilderRefusal([&] {
                      AEQuerySpecBuilder(scope).Build(FindNode(m_root->GetRootNode(), PS_NT_SELECT_STATEMENT));
                  }));
        // A statement's own query names its columns from its scope's counter.
        EXPECT_EQ("built", Build("SELECT 1, a + b FROM t"));
    }

    TEST_F(AETableRefBuilderTest, AFailedQuerySpecificationTakesTheAggregateList)
    {
        Parse("SELECT a FROM t");
        // The grouping column belongs to g, a table the parsed query does not mention.
        ColumnTable table{"g", std::vector<ColumnSpec>{{"a", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        scope->SetCurrentClause(AE_QS_GROUP_BY);
        scope->AddGroupingExpr(ColumnOf(table, 0));
        // The same question is answered here and raises after the build; the difference is the
        // aggregate list that the build took away.
        EXPECT_TRUE(scope->HasAggregation());
        // The text has no GROUP BY. The expression planted in the scope makes the query a grouped
        // one, and t.a is not the grouping column g.a.
        EXPECT_EQ("NonGroupingColInSelList t.a", BuilderRefusal([&] {
                      AEQuerySpecBuilder(scope).Build(FindNode(m_root->GetRootNode(), PS_NT_SELECT_STATEMENT));
                  }));
        EXPECT_EQ("InvalidOperation", Raised([&] { scope->HasAggregation(); }));
        EXPECT_EQ("InvalidArgument", Raised([] { AEQuerySpecBuilder(SharedPtr<AEQueryScope>()); }));
    }

    TEST_F(AETableRefBuilderTest, ProxyColumnsPointAtTheGivenRelation)
    {
        ColumnTable table{"g", std::vector<ColumnSpec>{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}};
        // Has the same number of columns as g, so column numbers 0 and 1 are valid in either
        // relation.
        ColumnTable other{"h", std::vector<ColumnSpec>{{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}};
        SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        scope->SetCurrentClause(AE_QS_GROUP_BY);
        SharedPtr<AEProxyColumn> first = scope->AddGroupingExpr(ColumnOf(table, 0));
        SharedPtr<AEProxyColumn> second = scope->AddGroupingExpr(ColumnOf(table, 1));
        // Asks for a proxy of an expression that is already grouped; a null result would mean that
        // no grouping expression matched.
        SharedPtr<AEProxyColumn> again = scope->ProxyGroupingExpr(ColumnOf(table, 1).Get());
        ASSERT_FALSE(again.IsNull());
        AETreeManipulator::UpdateProxyColumns(other, *scope);
        for (const SharedPtr<AEProxyColumn>& proxy : {first, second, again})
        {
            EXPECT_EQ(&other, proxy->GetRelationalExpr());
        }
        // The update changes the relation and leaves the column numbers alone. The proxy found by
        // lookup has number 1, like the one made when b was added.
        EXPECT_EQ((std::vector<talvo_uint16>{0, 1, 1}),
                  (std::vector<talvo_uint16>{first->GetColumnNum(), second->GetColumnNum(), again->GetColumnNum()}));
        // The list leaves the scope and, being declared last, is freed before the scope and both
        // tables.
        AutoPtr<AEValueList> list = scope->TakeAggrList();
    }
}
}
