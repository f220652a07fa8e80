// The query-scope tree built from statements given as text, the correlation names and aliases
// its build hands out, and the generator's choice between a node's text and its name.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SQLizerTest;
using namespace Talvo::SQLizer;

namespace
{
    /// Marks every join to root a synthetic scope, as a dialect that writes joins as derived tables.
    class JoinsAsDerivedTables : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeBeforeQueryScopeConstruction(AENode* in_node) override
        {
            if (AE_NT_RX_JOIN == in_node->GetNodeType())
            {
                m_scopes->AddSyntheticQueryScopeDefinition(in_node);
            }
        }
    };

    class SQLizerQueryScopeTest : public ::testing::Test
    {
    protected:
        void BuildScopes(const std::string& in_sql) { m_world.BuildScopes(in_sql); }
        void Initialize() { m_world.InitializeManagers(); }

        SQLizerQueryScopeManager* Scopes() { return m_world.m_sqlizer->GetQueryScopeManager(); }
        SQLizerStateManager* States() { return m_world.m_sqlizer->GetStateManager(); }
        AENode* Root() { return m_world.m_built.Get(); }

        AENode* First(AENodeType in_type) { return FirstOf(Root(), in_type); }

        /// The name in_node has in its scope's map, or "-".
        std::string NameOf(AENode* in_node)
        {
            SQLizerQueryScope* scope = Scopes()->GetQueryScope(in_node);
            const std::string* name =
                (nullptr == scope) ? nullptr : scope->GetCorrNameMap().Find(SQLizerNameManager::Unwrap(in_node));
            return (nullptr == name) ? "-" : *name;
        }

        /// Every scope's names in the order they were stored, scope by scope from the root.
        std::string AllNames()
        {
            std::string out;
            std::vector<SQLizerQueryScope*> work{Scopes()->GetRootQueryScope()};
            while (!work.empty())
            {
                SQLizerQueryScope* scope = work.back();
                work.pop_back();
                out += "[";
                for (const auto& entry : scope->GetCorrNameMap())
                {
                    out += " " + entry.second;
                }
                out += " ]";
                const auto& children = scope->GetChildQueryScopes();
                for (auto child = children.end(); child != children.begin();)
                {
                    work.push_back(*--child);
                }
            }
            return out;
        }

        SQLizerWorld m_world;
    };

    TEST_F(SQLizerQueryScopeTest, OneTableQueryHasARootScopeOfTheStatementAndOneScopeBelow)
    {
        BuildScopes("SELECT a, b FROM t WHERE a = 1");
        SQLizerQueryScope* root = Scopes()->GetRootQueryScope();
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(root, Scopes()->GetQueryScope(Root()));
        ASSERT_EQ(1u, root->GetChildQueryScopes().Size());
        SQLizerQueryScope* query = *root->GetChildQueryScopes().begin();
        EXPECT_EQ(query, Scopes()->GetDefinedQueryScope(Root()));
        EXPECT_EQ(root, query->GetParent());
        EXPECT_FALSE(query->IsSyntheticQueryScope());

        AENode* table = First(AE_NT_RX_TABLE);
        EXPECT_EQ(query, Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT)));
        EXPECT_EQ(query, Scopes()->GetQueryScope(table));
        EXPECT_TRUE(Scopes()->IsTableReference(table));
        EXPECT_EQ(1u, query->GetTableReferences().Size());
        EXPECT_EQ(2u, query->GetDerivedColumns().Size());
        EXPECT_TRUE(query->HasProjection());
        EXPECT_TRUE(query->HasWhereClause());
        EXPECT_FALSE(query->HasHavingClause());
        EXPECT_FALSE(query->HasGroupByClause());
        EXPECT_FALSE(root->HasProjection());

        // The qualified table s.t is named after "s_t"; then the select list, in order.
        EXPECT_EQ("C_735f74", NameOf(table));
        EXPECT_EQ("[ ][ C_735f74 C_43 C_0 ]", AllNames());
    }

    TEST_F(SQLizerQueryScopeTest, NamesFollowTheRulesOfEachKindOfNode)
    {
        struct Case
        {
            const char* sql;
            bool isDriverProperties;
            const char* names;
        };
        const Case cases[] = {
            // A correlation name of the application is encoded as any other name.
            {"SELECT a FROM t AS x", true, "[ ][ C_78 C_43 ]"},
            // Two tables of one name: the second one clashes and takes the name and the counter.
            {"SELECT x.a FROM t AS x CROSS JOIN u AS x2, t AS T", true, "[ ][ C_78 C_7832 C_54 C_43 ]"},
            // Two tables named T: the inner scope is completed first and takes "C_54".
            {"SELECT T.a FROM t AS T WHERE T.a IN (SELECT T.a FROM u AS T)", true, "[ ][ T_0 C_1 ][ C_54 C_43 ]"},
            // An alias that clashes with a correlation name takes the alias and the counter.
            {"SELECT a AS x FROM t AS x", true, "[ ][ C_78 x_0 ]"},
            // An alias of the application, and a clash with a generated name.
            {"SELECT a AS x, b AS \"C\", c FROM t AS y", true, "[ ][ C_79 C_78 C_43 C_0 ]"},
            // The generic properties: no name for a qualified table, no alias without one.
            {"SELECT a, b AS x FROM t", false, "[ ][ C_78 ]"},
            {"SELECT a FROM t AS x", false, "[ ][ C_78 ]"},
        };
        for (const Case& c : cases)
        {
            m_world.m_isDriverProperties = c.isDriverProperties;
            BuildScopes(c.sql);
            EXPECT_EQ(c.names, AllNames()) << c.sql;
        }
    }

    TEST_F(SQLizerQueryScopeTest, SubqueryInFromBelongsToTheOuterScopeAndOpensItsOwn)
    {
        BuildScopes("SELECT q.a FROM (SELECT a FROM t) AS q WHERE q.a > 0");
        AENode* subquery = First(AE_NT_RX_SUBQUERY);
        SQLizerQueryScope* outer = Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT));
        SQLizerQueryScope* inner = Scopes()->GetDefinedQueryScope(subquery);
        ASSERT_NE(nullptr, inner);
        EXPECT_EQ(outer, Scopes()->GetQueryScope(subquery));
        EXPECT_TRUE(outer->GetTableReferences().Contains(subquery));
        EXPECT_EQ(outer, inner->GetParent());
        EXPECT_EQ(inner, Scopes()->GetQueryScope(First(AE_NT_RX_TABLE)));
        EXPECT_EQ(inner, Scopes()->GetQueryScope(NodesOf(Root(), AE_NT_RX_PROJECT).at(1)));
        // The inner scope is completed first: its table, then its select list; then the outer.
        EXPECT_EQ("[ ][ C_71 C_0 ][ C_735f74 C_43 ]", AllNames());
        EXPECT_EQ("C_71", NameOf(subquery));
    }

    TEST_F(SQLizerQueryScopeTest, ClausesAreRecordedOnTheirScope)
    {
        BuildScopes("SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1");
        SQLizerQueryScope* query = Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT));
        EXPECT_TRUE(query->HasGroupByClause());
        EXPECT_TRUE(query->HasHavingClause());
        EXPECT_FALSE(query->HasWhereClause());
        // The aggregation stands between the selection and the table: still a table reference.
        EXPECT_TRUE(Scopes()->IsTableReference(First(AE_NT_RX_TABLE)));

        BuildScopes("SELECT DISTINCT a FROM t ORDER BY a");
        query = Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT));
        EXPECT_TRUE(query->HasDistinctClause());
        EXPECT_TRUE(query->HasOrderByClause());
        EXPECT_FALSE(query->HasTopClause());
        EXPECT_FALSE(query->HasWhereClause());
    }

    TEST_F(SQLizerQueryScopeTest, TheBranchesOfASetOperationChainShareOneAliasPerColumn)
    {
        BuildScopes("SELECT a, b FROM t UNION SELECT x, y FROM u UNION SELECT k, a FROM u");
        const std::vector<AENode*> projects = NodesOf(Root(), AE_NT_RX_PROJECT);
        ASSERT_EQ(3u, projects.size());
        std::vector<AEValueExpr*> firsts;
        std::vector<AEValueExpr*> seconds;
        for (AENode* project : projects)
        {
            AEValueList* list = static_cast<AEProject*>(project)->GetProjectionList();
            firsts.push_back(list->GetChild(0)->GetAsValueExpr());
            seconds.push_back(list->GetChild(1)->GetAsValueExpr());
        }
        const auto* first = Scopes()->GetLinkedDerivedColumns(firsts[0]);
        const auto* second = Scopes()->GetLinkedDerivedColumns(seconds[2]);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);
        EXPECT_EQ(3u, first->Size());
        EXPECT_EQ(3u, second->Size());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(first, Scopes()->GetLinkedDerivedColumns(firsts[i]));
            EXPECT_EQ(second, Scopes()->GetLinkedDerivedColumns(seconds[i]));
            EXPECT_EQ(NameOf(firsts[0]), NameOf(firsts[i]));
            EXPECT_EQ(NameOf(seconds[0]), NameOf(seconds[i]));
        }
        EXPECT_NE(NameOf(firsts[0]), NameOf(seconds[0]));

        // Without the shared aliases every branch names its own columns.
        m_world.m_isDriverProperties = true;
        ASSERT_EQ("", m_world.Prepare("SELECT a FROM t UNION SELECT x FROM u"));
        m_world.m_sqlizer->GetPropertyManager()->RemoveGlobalProperty(SQLIZER_PROP_SHARE_LINKED_COLUMN_ALIASES);
        Initialize();
        const std::vector<AENode*> two = NodesOf(Root(), AE_NT_RX_PROJECT);
        EXPECT_NE(NameOf(static_cast<AEProject*>(two[0])->GetProjectionList()->GetChild(0)),
                  NameOf(static_cast<AEProject*>(two[1])->GetProjectionList()->GetChild(0)));
    }

    TEST_F(SQLizerQueryScopeTest, JoinTableColumnsAreExportedFromASyntheticJoinScope)
    {
        m_world.m_makeAnalyzer = [] { return new JoinsAsDerivedTables(); };
        BuildScopes("SELECT t.a, u.x FROM t INNER JOIN u ON t.a = u.a WHERE u.k = 2");
        AENode* join = First(AE_NT_RX_JOIN);
        SQLizerQueryScope* synthetic = Scopes()->GetDefinedQueryScope(join);
        ASSERT_NE(nullptr, synthetic);
        ASSERT_TRUE(synthetic->IsSyntheticQueryScope());
        SQLizerQueryScope* query = Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT));
        EXPECT_EQ(query, synthetic->GetParent());
        EXPECT_EQ(synthetic, Scopes()->GetQueryScope(join));
        EXPECT_TRUE(synthetic->IsGenerateParenAroundQueryScope());
        EXPECT_FALSE(synthetic->IsGenerateParenAroundTableReferenceList());
        std::string corrName;
        static_cast<SQLizerSyntheticQueryScope*>(synthetic)->GetCorrName(corrName);
        EXPECT_EQ("C_53", corrName);

        // Both tables are references of the join's scope; every column of them, in ON, in the
        // select list and in WHERE, is exported through it under a generated alias.
        const std::vector<AENode*> tables = NodesOf(Root(), AE_NT_RX_TABLE);
        ASSERT_EQ(2u, tables.size());
        EXPECT_TRUE(synthetic->GetTableReferences().Contains(tables[0]));
        EXPECT_TRUE(synthetic->GetTableReferences().Contains(tables[1]));
        const std::vector<AENode*> columns = NodesOf(Root(), AE_NT_VX_COLUMN);
        EXPECT_EQ(columns.size(), Scopes()->GetReferencedJoinTableColumns().Size());
        EXPECT_EQ(columns.size(), synthetic->GetSyntheticSelectList().Size());
        for (AENode* column : columns)
        {
            EXPECT_EQ(synthetic, Scopes()->GetQueryScope(column));
            EXPECT_TRUE(synthetic->GetDerivedColumns().Contains(column->GetAsValueExpr()));
            EXPECT_NE("-", NameOf(column));
        }
    }

    TEST_F(SQLizerQueryScopeTest, JoinTableColumnsAreNotExportedBeyondAScopeWithGroupBy)
    {
        m_world.m_makeAnalyzer = [] { return new JoinsAsDerivedTables(); };
        const char* const sqls[] = {
            "SELECT q.a FROM (SELECT t.a FROM t INNER JOIN u ON t.a = u.a) AS q",
            "SELECT q.a FROM (SELECT t.a FROM t INNER JOIN u ON t.a = u.a GROUP BY t.a) AS q",
        };
        std::vector<size_t> exported;
        for (const char* sql : sqls)
        {
            BuildScopes(sql);
            SQLizerQueryScope* subquery = Scopes()->GetDefinedQueryScope(First(AE_NT_RX_SUBQUERY));
            SQLizerQueryScope* join = Scopes()->GetDefinedQueryScope(First(AE_NT_RX_JOIN));
            ASSERT_NE(nullptr, subquery);
            ASSERT_NE(nullptr, join);
            EXPECT_EQ(subquery, join->GetParent()) << sql;
            // t.a in the select list and in ON, u.a in ON: each leaves the join's scope.
            EXPECT_EQ(3u, join->GetSyntheticSelectList().Size()) << sql;
            exported.push_back(subquery->GetSyntheticSelectList().Size());
        }
        // Without GROUP BY the subquery passes them on to the query around it.
        EXPECT_EQ((std::vector<size_t>{3, 0}), exported);
    }

    TEST_F(SQLizerQueryScopeTest, EveryBuildOverTheSameTreeHandsOutTheSameNames)
    {
        m_world.m_makeAnalyzer = [] { return new JoinsAsDerivedTables(); };
        BuildScopes("SELECT t.a, u.x AS ux, (SELECT MAX(b) FROM t AS z WHERE z.a = t.a) FROM t INNER JOIN u ON "
                    "t.a = u.a UNION SELECT a, b, a FROM t AS w");
        const std::string first = AllNames();
        const size_t joinColumns = Scopes()->GetReferencedJoinTableColumns().Size();
        Initialize();
        EXPECT_EQ(first, AllNames());
        EXPECT_EQ(joinColumns, Scopes()->GetReferencedJoinTableColumns().Size());
        EXPECT_NE(nullptr, Scopes()->GetDefinedQueryScope(First(AE_NT_RX_JOIN)));
    }

    TEST_F(SQLizerQueryScopeTest, ScopeBuildAndBookkeepingRunOnASmallStackAtTheParsersDepth)
    {
        // A chain of 20000 ORs: the builders make it from a work list, so it is as deep as the
        // tree gets; the scope build walks it without recursion.
        std::string sql = "SELECT a FROM t WHERE a = 0";
        for (int i = 1; i < 20000; ++i)
        {
            sql += " OR a = " + std::to_string(i);
        }
        ASSERT_EQ("", m_world.Prepare(sql));
        TalvoTest::OnSmallStack([&] { Initialize(); });
        SQLizerQueryScope* query = Scopes()->GetQueryScope(First(AE_NT_RX_PROJECT));
        const std::vector<AENode*> comparisons = NodesOf(Root(), AE_NT_BX_COMPARISON);
        ASSERT_EQ(20000u, comparisons.size());
        EXPECT_EQ(query, Scopes()->GetQueryScope(comparisons.back()));
        EXPECT_EQ(query, Scopes()->GetQueryScope(comparisons.front()));
    }
}
