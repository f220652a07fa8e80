// The generator's frame: which nodes are written as names, the aliases and correlation names
// appended after a node's text, the quoting of generated and clashing names, the properties,
// and the dispatch of node kinds.

#include "SQLizerTestSupport.h"

#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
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
    // Helpers go through m_world on each call instead of keeping pointers, so after a second
    // EnterQuery in one test they reach the generator and tree of the new statement. Nodes and
    // managers that a test fetched earlier belong to the previous one and have to be fetched
    // again.
    class SQLizerFrameTest : public ::testing::Test
    {
    protected:
        void EnterQuery(const std::string& in_sql) { m_world.EnterQuery(in_sql); }

        /// The name in_node is written by in the current state, or "-" when its text is written.
        std::string WrittenAs(AENode* in_node)
        {
            // GenerateCorrName returns whether a name stands in for the node in the current state.
            // The name is read only on true, so "-" can't be mistaken for a generated name.
            std::string name;
            return Generator().GenerateCorrName(in_node, name) ? name : "-";
        }

        FrameSQLizer& Generator() { return *m_world.m_sqlizer; }
        SQLizerQueryScopeManager* Scopes() { return Generator().GetQueryScopeManager(); }
        SQLizerStateManager* States() { return Generator().GetStateManager(); }
        // in_skip passes over that many matches first: with a query nested in FROM,
        // First(AE_NT_RX_PROJECT) is the outer projection and First(AE_NT_RX_PROJECT, 1) the one
        // inside the subquery.
        AENode* First(AENodeType in_type, size_t in_skip = 0)
        {
            return FirstOf(m_world.m_built.Get(), in_type, in_skip);
        }

        /// The first column of the projection list.
        AENode* SelectedColumn()
        {
            // The cast is unchecked, so the current statement needs a projection with at least one
            // column.
            return static_cast<AEProject*>(First(AE_NT_RX_PROJECT))->GetProjectionList()->GetChild(0);
        }

        // GoogleTest constructs a new fixture for each test, so a state that a test leaves entered
        // at its end doesn't reach the next one.
        SQLizerWorld m_world;
    };

    TEST_F(SQLizerFrameTest, SelectListAliasesAreVisibleOnlyInOrderByAndRowLimits)
    {
        EnterQuery("SELECT a FROM t WHERE a = 1");
        AENode* selected = SelectedColumn();
        AENode* table = First(AE_NT_RX_TABLE);
        // One row per state: the name expected for the column and for the table ("-" when written
        // in full), and whether an alias or correlation name is appended after the node's own
        // text.
        struct Case
        {
            SQLizerState state;
            const char* column;
            bool isAliasAppended;
            const char* table;
            bool isCorrNameAppended;
        };
        // Defining a name and using it exclude each other here. In the select list the column is
        // written in full and its alias appended; in ORDER BY the same column is just C_43. The
        // table likewise defines its name in the table reference list and is known by it in the
        // other states, GROUP BY excepted.
        const Case cases[] = {
            {SQLIZER_STATE_SELECT_LIST, "-", true, "C_735f74", false},
            {SQLIZER_STATE_SYNTHETIC_SELECT_LIST, "-", true, "C_735f74", false},
            {SQLIZER_STATE_WHERE_CONDITION, "-", false, "C_735f74", false},
            {SQLIZER_STATE_JOIN_CONDITION, "-", false, "C_735f74", false},
            {SQLIZER_STATE_HAVING_CONDITION, "-", false, "C_735f74", false},
            {SQLIZER_STATE_ORDER_BY_LIST, "C_43", false, "C_735f74", false},
            {SQLIZER_STATE_ROW_LIMIT, "C_43", false, "C_735f74", false},
            {SQLIZER_STATE_TABLE_REFERENCE_LIST, "-", false, "-", true},
            // GROUP BY writes everything in full, the table too.
            {SQLIZER_STATE_GROUP_BY_LIST, "-", false, "-", false},
        };
        for (const Case& c : cases)
        {
            // Each state is left again at the end of the loop body, so a row is judged on the
            // state it entered and not on a stack of earlier ones.
            States()->EnterState(c.state);
            EXPECT_EQ(c.column, WrittenAs(selected)) << c.state;
            EXPECT_EQ(c.isAliasAppended, Generator().IsGeneratingDerivedColumn(selected)) << c.state;
            EXPECT_EQ(c.table, WrittenAs(table)) << c.state;
            EXPECT_EQ(c.isCorrNameAppended, Generator().IsGeneratingTableReference(table)) << c.state;
            States()->LeaveCurrentState();
        }

        // Both functions append to the text passed in and depend on the current state, so the
        // state is entered first and the text starts as the node's own.
        States()->EnterState(SQLIZER_STATE_SELECT_LIST);
        std::string text = "a";
        Generator().GenerateDerivedColumnAlias(selected, text);
        EXPECT_EQ("a AS C_43", text);
        States()->LeaveCurrentState();
        States()->EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
        text = "s.t";
        Generator().GenerateTableReferenceCorrName(table, text);
        EXPECT_EQ("s.t  C_735f74", text);
    }

    TEST_F(SQLizerFrameTest, TheGenericPropertiesWriteASBeforeCorrelationNames)
    {
        // The flag is set before EnterQuery, because it decides the properties the generator
        // starts with; changing it afterwards would leave the expectations below to the driver's
        // set.
        m_world.m_isDriverProperties = false;
        EnterQuery("SELECT q.a FROM (SELECT x.a FROM t AS x) AS q");
        States()->EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
        std::string text = "(...)";
        // "(...)" stands for the subquery's text. The function leaves it as it is and adds the
        // name after it, here with AS, where the driver properties give two blanks and the bare
        // name.
        Generator().GenerateTableReferenceCorrName(First(AE_NT_RX_SUBQUERY), text);
        EXPECT_EQ("(...)  AS C_71", text);
        States()->LeaveCurrentState();
        // Without an alias of its own, a derived column gets none.
        States()->EnterState(SQLIZER_STATE_SELECT_LIST);
        text = "q.a";
        Generator().GenerateDerivedColumnAlias(SelectedColumn(), text);
        EXPECT_EQ("q.a", text);
        // Inside the subquery, the table's name is written after it.
        Scopes()->StartVisit(First(AE_NT_RX_PROJECT, 1));
        States()->EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
        text = "t";
        // The table's name belongs to the inner query, so the inner projection's scope is opened
        // before the state is entered.
        Generator().GenerateTableReferenceCorrName(First(AE_NT_RX_TABLE), text);
        EXPECT_EQ("t  AS C_78", text);
    }

    TEST_F(SQLizerFrameTest, AColumnOfASubqueryIsSeenByItsAliasInsideTheSubquery)
    {
        EnterQuery("SELECT q.a FROM (SELECT b AS a FROM t) AS q WHERE q.a > 0");
        // Child 1 of the selection is its condition. The search starts there so that it finds the
        // q.a of WHERE and not the one in the select list.
        AENode* outerColumn = FirstOf(First(AE_NT_RX_SELECT)->GetChild(1), AE_NT_VX_COLUMN);
        ASSERT_NE(nullptr, outerColumn);
        States()->EnterState(SQLIZER_STATE_WHERE_CONDITION);
        // Aliases: the subquery q, then inside it b AS a, then the outer select list.
        EXPECT_EQ("C_61", WrittenAs(outerColumn));
        // A WHERE condition hides the aliases of its own select list, yet it sees names that a
        // subquery in FROM defines: the column is C_61, from the alias a, and not a name made from
        // b.
        EXPECT_EQ("C_71", WrittenAs(First(AE_NT_RX_SUBQUERY)));
    }

    TEST_F(SQLizerFrameTest, ApplicationNamesAreBackQuotedUnlessPlainAndGeneratedNamesStayBare)
    {
        // Three aliases, three paths: the first repeats the table's name, the second is spelled
        // like the name the first gets after the clash, and the third contains a back quote.
        EnterQuery("SELECT a AS \"x y\", b AS \"x y_0\", c AS \"q`r\" FROM t AS \"x y\"");
        States()->EnterState(SQLIZER_STATE_SELECT_LIST);
        AEValueList* list = static_cast<AEProject*>(First(AE_NT_RX_PROJECT))->GetProjectionList();
        std::vector<std::string> aliases;
        for (size_t i = 0; i < list->GetChildCount(); ++i)
        {
            std::string text;
            // The text starts empty, so each result is just the appended part, with the blank that
            // separates it from a column's text.
            Generator().GenerateDerivedColumnAlias(list->GetChild(i), text);
            aliases.push_back(text);
        }
        // The table took "C_" and the hexadecimal of "x y"; the first alias clashes with it and
        // becomes "x y_0", which needs quotes; the others are encoded, whatever they hold.
        const std::vector<std::string> expected = {" AS `x y_0`", " AS C_7820795f30", " AS C_716072"};
        // The second and first results stay distinct although both come from the spelling x y_0:
        // one is encoded with the C_ prefix, the other quoted as it stands. A back quote in an
        // alias is encoded too, so C_716072 needs no quoting.
        EXPECT_EQ(expected, aliases);

        struct Case
        {
            const char* name;
            const char* written;
        };
        // A name stays bare when it starts with a letter or underscore and goes on with letters,
        // digits or underscores. A leading digit, a blank, a dash, a dot, a non-ASCII byte or an
        // empty name brings quotes, and a back quote inside is doubled: a`b_1 becomes `a``b_1`.
        const Case cases[] = {
            {"C_54", "C_54"},   {"T_0", "T_0"},       {"_x9", "_x9"},         {"x y_0", "`x y_0`"},
            {"9a", "`9a`"},     {"a`b_1", "`a``b_1`"}, {"", "``"},           {"\xc3\xa9_0", "`\xc3\xa9_0`"},
            {"a-b", "`a-b`"},   {"a.b", "`a.b`"},
        };
        for (const Case& c : cases)
        {
            // BackQuoteUnlessPlain rewrites its argument, so it gets a copy and the case's own
            // text is still there for the message.
            std::string name = c.name;
            SQLizerBase::BackQuoteUnlessPlain(name);
            EXPECT_EQ(c.written, name) << c.name;
        }
    }

    TEST_F(SQLizerFrameTest, UniqueNamesShareOneCounterAcrossPrefixes)
    {
        EnterQuery("SELECT a FROM t");
        SQLizerNameManager* names = Generator().GetNameManager();
        // Entering the query may already have used names; Initialize forgets them and sets the
        // counter back, so the numbers below start at 0.
        names->Initialize();
        // The first request for a prefix gives the encoded name and leaves the counter alone; a
        // repeated one takes the prefix, an underscore and the next number. T, T, S, S thus gives
        // C_54, T_0, C_53, S_1, and the last T gets 4 because C and the empty prefix took 2 and 3.
        const std::vector<std::pair<std::string, std::string>> requests = {
            {"T", "C_54"}, {"T", "T_0"}, {"S", "C_53"}, {"S", "S_1"}, {"C", "C_43"}, {"C", "C_2"},
            {"", "C_"},    {"", "_3"},   {"T", "T_4"},
        };
        for (const auto& request : requests)
        {
            std::string name;
            names->GenerateUniqueCorrName(request.first, name);
            EXPECT_EQ(request.second, name) << request.first;
        }
        std::string synthetic;
        names->GenerateSyntheticSubqueryCorrName(synthetic);
        // Synthetic subqueries draw on the prefix S and the same counter. S was requested above,
        // so this is a repeat and takes 5; after Initialize the same call is a first request and
        // gives C_53.
        EXPECT_EQ("S_5", synthetic);
        names->Initialize();
        names->GenerateSyntheticSubqueryCorrName(synthetic);
        EXPECT_EQ("C_53", synthetic);
    }

    TEST_F(SQLizerFrameTest, PropertiesApplyGloballyOrInTheScopeThatSetThem)
    {
        EnterQuery("SELECT a FROM (SELECT a FROM t) AS q");
        SQLizerPropertyManager* properties = Generator().GetPropertyManager();
        EXPECT_FALSE(properties->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME));
        EXPECT_TRUE(properties->IsPropertyApplied(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES));
        EXPECT_FALSE(properties->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));

        // Set on the scope that is current now. The pointer to it is kept below, to look at its
        // own properties once the inner scope has become current.
        properties->SetScopeProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD);
        EXPECT_TRUE(properties->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));
        SQLizerQueryScope* outer = Scopes()->GetCurrentQueryScope();
        Scopes()->StartVisit(First(AE_NT_RX_PROJECT, 1));
        ASSERT_NE(outer, Scopes()->GetCurrentQueryScope());
        // A nested scope doesn't inherit the property from the scope around it; a global one does
        // apply there.
        EXPECT_FALSE(properties->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));
        properties->SetGlobalProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD);
        EXPECT_TRUE(properties->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));
        properties->RemoveGlobalProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD);
        EXPECT_FALSE(properties->IsPropertyApplied(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));
        // Removing the global property leaves the outer scope's own setting in place.
        EXPECT_TRUE(outer->HasProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD));
        // HasProperty looks at the scope's own settings: the alias property applies globally, as
        // checked above, but isn't reported here.
        EXPECT_FALSE(outer->HasProperty(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES));

        // The generic generator starts with AS before both kinds of correlation name.
        m_world.m_isDriverProperties = false;
        EnterQuery("SELECT a FROM t");
        EXPECT_TRUE(Generator().GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME));
        EXPECT_TRUE(Generator().GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME));
        EXPECT_FALSE(
            Generator().GetPropertyManager()->IsPropertyApplied(SQLIZER_PROP_CORR_NAME_FOR_QUALIFIED_TABLES));
    }

    TEST_F(SQLizerFrameTest, GenerationEntersAndLeavesAScopeAtItsFirstNode)
    {
        // BuildScopes leaves the scopes unentered, unlike EnterQuery, so the depths below count
        // from an empty stack: 2 for the root, 3 with the outer projection, 4 with the inner one.
        m_world.BuildScopes("SELECT a FROM (SELECT a FROM t) AS q");
        AENode* query = m_world.m_built.Get();
        AENode* outer = First(AE_NT_RX_PROJECT);
        AENode* inner = First(AE_NT_RX_PROJECT, 1);
        Scopes()->StartVisit(query);
        EXPECT_EQ(2u, States()->GetDepth());
        Scopes()->StartVisit(outer);
        EXPECT_EQ(3u, States()->GetDepth());
        // The subquery is a table reference and a value never changes the scope.
        Scopes()->StartVisit(First(AE_NT_RX_SUBQUERY));
        Scopes()->StartVisit(SelectedColumn());
        EXPECT_EQ(3u, States()->GetDepth());
        Scopes()->StartVisit(inner);
        EXPECT_EQ(4u, States()->GetDepth());
        EXPECT_EQ(Scopes()->GetQueryScope(inner), Scopes()->GetCurrentQueryScope());
        // The table isn't the first node of a scope, so ending its visit changes nothing. Scopes
        // close in the reverse of the order in which they opened, each at the node that opened it.
        Scopes()->EndVisit(First(AE_NT_RX_TABLE));
        EXPECT_EQ(4u, States()->GetDepth());
        Scopes()->EndVisit(inner);
        EXPECT_EQ(Scopes()->GetQueryScope(outer), Scopes()->GetCurrentQueryScope());
        Scopes()->EndVisit(outer);
        EXPECT_EQ(Scopes()->GetRootQueryScope(), Scopes()->GetCurrentQueryScope());
        // The root scope has no projection: it leaves two states, the stack is empty.
        Scopes()->EndVisit(query);
        EXPECT_EQ(nullptr, Scopes()->GetCurrentQueryScope());
        EXPECT_EQ(0u, States()->GetDepth());
    }

    /// Writes a scalar function's kind instead of its text: shows which handler a node reached.
    class ScalarFnProbe : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleScalarFn(Talvo::SQLEngine::AEScalarFn* in_node, std::string& out_text) override
        {
            // The number is the node type's enumerator value, so the text expected from this probe
            // changes if the enumeration is renumbered.
            out_text = "scalar function " + std::to_string(in_node->GetNodeType());
        }
    };

    TEST_F(SQLizerFrameTest, AScopeWithoutProjectionLeavesTheStatesOfItsVisitorAlone)
    {
        EnterQuery("SELECT * FROM (VALUES (1, 2), (3, 4)) AS v (p, q)");
        // Two VALUES rows are built as a union, which gives a scope with no projection below the
        // root.
        AENode* values = First(AE_NT_RX_UNION);
        ASSERT_NE(nullptr, values);
        ASSERT_FALSE(Scopes()->GetQueryScope(values)->HasProjection());
        const size_t depth = States()->GetDepth();
        States()->EnterState(SQLIZER_STATE_TABLE_REFERENCE_LIST);
        Scopes()->StartVisit(values);
        // One state for the table reference list and one for the scope. Ending the visit may take
        // back just the second: if it took two, as the root does, the table reference state would
        // be gone and the derived table's correlation name wouldn't be appended.
        EXPECT_EQ(depth + 2, States()->GetDepth());
        Scopes()->EndVisit(values);
        EXPECT_EQ(depth + 1, States()->GetDepth());
        EXPECT_EQ(SQLIZER_STATE_TABLE_REFERENCE_LIST, States()->GetCurrentState());

        // Generated whole, the derived table keeps its correlation name and the stack ends empty.
        const std::string text = m_world.Sqlize("SELECT * FROM (VALUES (1, 2), (3, 4)) AS v (p, q)");
        EXPECT_NE(std::string::npos, text.find("C_76")) << text;
        EXPECT_EQ(0u, States()->GetDepth());
    }

    TEST_F(SQLizerFrameTest, KindsWithoutAHandlerAreRefusedAndCastsReachTheScalarFunctionHandler)
    {
        EnterQuery("SELECT * FROM t PIVOT (SUM(b) FOR c IN ('p1', 'p2')) v");
        // PIVOT serves as a kind for which this generator has no handler, so its visit ends in the
        // default one, which throws.
        AENode* pivot = First(AE_NT_RX_PIVOT);
        ASSERT_NE(nullptr, pivot);
        EXPECT_EQ("InvalidOperation DefaultVisit",
                  BuilderRefusal([&] { pivot->AcceptVisitor(*Generator().GetVisitor()); }));

        EnterQuery("SELECT CAST(a AS VARCHAR(5)) FROM t");
        // The probe works on the tree, engine and settings owned by m_world and takes ownership of
        // its analyzer. It has to be gone before the next EnterQuery replaces the tree.
        ScalarFnProbe probe(&m_world.m_engine, m_world.m_built.Get(),
                            Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()),
                            m_world.m_settings, "main", true);
        // The probe is constructed here and not by EnterQuery, so its managers are set up by hand
        // before a node visits it.
        InitializeManagers(probe);
        AENode* cast = First(AE_NT_VX_CAST_FN);
        ASSERT_NE(nullptr, cast);
        cast->AcceptVisitor(*probe.GetVisitor());
        EXPECT_EQ("scalar function 35", probe.GetVisitor()->GetQueryString());
    }
}

namespace
{
    TEST_F(SQLizerFrameTest, ATextWrittenAheadIsTakenOnceByTheNextVisit)
    {
        EnterQuery("SELECT * FROM t PIVOT (SUM(b) FOR c IN ('p1', 'p2')) v");
        AENode* pivot = First(AE_NT_RX_PIVOT);
        SQLizerAETreeVisitor& visitor = *Generator().GetVisitor();
        // A pivot is refused when visited normally, so a visit that succeeds can only have taken
        // the prepared text.
        visitor.PrepareText(pivot, "(the pivot's text)");
        EXPECT_TRUE(visitor.HasPreparedText(pivot));
        pivot->AcceptVisitor(visitor);
        EXPECT_EQ("(the pivot's text)", visitor.GetQueryString());
        // Taking the text removes it, so it can't be written a second time for the same node.
        EXPECT_FALSE(visitor.HasPreparedText(pivot));
        // The next visit writes the node again, and no node is written that way.
        EXPECT_EQ("InvalidOperation DefaultVisit", BuilderRefusal([&] { pivot->AcceptVisitor(visitor); }));
    }
}
