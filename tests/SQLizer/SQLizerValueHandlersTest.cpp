// The value handlers: every kind of value written back from a built tree (columns, literals,
// parameters, arithmetic, aggregates, CASE and its COALESCE form, value lists), ORDER BY and the
// row-limit writers, the placement of DISTINCT, the keyword generators, and their errors.

#include "SQLizerValueTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/Parser/PSParser.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLizer/SQLizerConstants.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "common/ThreadCpuClock.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

using namespace SQLizerValueTest;

namespace SQLizerValueHandlersTestScope
{
    /// Stand-ins for the boolean and relational handlers that CASE, ORDER BY, TOP and set
    /// operations write around: short marks, so that the tests show what the value handlers add.
    class StandInSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        void HandleNot(AENot* in_node, std::string& out_text) override
        {
            out_text = "not(" + VisitNode(in_node->GetOperand()) + ")";
        }

        void HandleNullPredicate(AENullPredicate* in_node, std::string& out_text) override
        {
            out_text = "isnull(" + VisitNode(in_node->GetOperand()) + ")";
        }

        void HandleComparison(AEComparison* in_node, std::string& out_text) override
        {
            // The left operand is written in a statement of its own, which fixes the order: left
            // before right. C++ leaves the order of two calls inside one concatenation open, and
            // handlers that keep state, such as the column counter, would then see either order.
            const std::string left = VisitNode(in_node->GetChild(0));
            out_text = "cmp(" + left + "," + VisitNode(in_node->GetChild(1)) + ")";
        }

        // One mark stands for the whole query block and the select list is not visited. Because
        // the mark is appended, text already in out_text survives, which the direct call of
        // HandleSort with "x" relies on.
        void HandleProject(AEProject*, std::string& out_text) override { out_text += "P"; }

        void HandleDistinct(AEDistinct*, std::string& out_text) override { out_text += "D"; }

        // As the relational handlers write set operations.
        void HandleUnion(AEUnion* in_node, std::string& out_text) override { GenerateSetOperation(in_node, out_text); }

        void HandleExcept(AEExcept* in_node, std::string& out_text) override { GenerateSetOperation(in_node, out_text); }

        void HandleIntersect(AEIntersect* in_node, std::string& out_text) override
        {
            GenerateSetOperation(in_node, out_text);
        }

        /// With m_isListMarked, the operand of IS NULL is written in brackets: its text then
        /// differs from the same value written elsewhere.
        void HandleValueList(AEValueList* in_node, std::string& out_text) override
        {
            // The parent tells a tested value from a result. In WHEN a IS NOT NULL THEN a the same
            // column is written twice, and only the list directly under the null predicate is
            // marked. A list without a parent stays unmarked.
            const bool isMarked = m_isListMarked && (nullptr != in_node->GetParent()) &&
                                  (AE_NT_BX_NULL == in_node->GetParent()->GetNodeType());
            SQLizerBase::HandleValueList(in_node, out_text);
            if (isMarked)
            {
                out_text = "[" + out_text + "]";
            }
        }

        void HandleColumn(AEColumn* in_node, std::string& out_text) override
        {
            // Counted before the base handler runs, so a write that ends in an exception is
            // counted too.
            ++m_columnWrites;
            SQLizerBase::HandleColumn(in_node, out_text);
        }

        // While this is off, a tested value and an equal result have the same text, which is what
        // lets a CASE come back as COALESCE.
        bool m_isListMarked = false;
        // Counts the calls of HandleColumn, including those whose text is later thrown away.
        // Nothing sets it back to zero, so an expected count holds for one generator and
        // everything written with it.
        size_t m_columnWrites = 0;
    };

    /// Makes every join the root of a synthetic scope, as a dialect's analyzer may.
    class SyntheticJoinAnalyzer : public SQLizerAETreeAnalyzer
    {
    public:
        void AnalyzeBeforeQueryScopeConstruction(AENode* in_node) override
        {
            // Nodes of other kinds pass through untouched. The definition is added in the hook
            // that runs before the scopes are constructed, so the join already counts as a scope
            // root when they are.
            if (AE_NT_RX_JOIN == in_node->GetNodeType())
            {
                m_scopes->AddSyntheticQueryScopeDefinition(in_node);
            }
        }
    };

    class SQLizerValueHandlersTest : public ValueHandlerTest
    {
    protected:
        // The cast is unchecked. It is valid only in a test that has called
        // UseGenerator<StandInSQLizer>() before entering its statement; with a plain FrameSQLizer
        // behind Generator() the result would be undefined behaviour.
        StandInSQLizer& StandIns() { return static_cast<StandInSQLizer&>(Generator()); }
    };

    // t is s.t: with the driver's properties its correlation name is "C_" and the hexadecimal of
    // "s_t". The generic generator double-quotes identifiers.
    TEST_F(SQLizerValueHandlersTest, ValuesAreWrittenByTheirKind)
    {
        // The qualifier can be checked by hand: s is 73, the underscore 5f and t 74, which gives
        // C_735f74. Each row shows the text of the first select-list item, so the row with AVG(a),
        // MIN(b) expects the AVG text alone. A row whose value cannot be written expects the error
        // text in place of SQL.
        const ItemCase cases[] = {
            {"SELECT a FROM t", "C_735f74.\"a\""},
            {"SELECT a + b * 2 FROM t", "(C_735f74.\"a\" + (C_735f74.\"b\" * 2))"},
            {"SELECT (a - b) / 2 FROM t", "((C_735f74.\"a\" - C_735f74.\"b\") / 2)"},
            {"SELECT -a FROM t", "(- C_735f74.\"a\")"},
            {"SELECT - (- a) FROM t", "(- (- C_735f74.\"a\"))"},
            {"SELECT 12 FROM t", "12"},
            {"SELECT 1.50 FROM t", "1.50"},
            {"SELECT 'x' FROM t", "'x'"},
            {"SELECT '' FROM t", "''"},
            {"SELECT 'it''s' FROM t", "'it\\'s'"},
            // Only the backslash and the apostrophe need an escape; "${" would be substituted.
            {"SELECT 'a\tb\\c\"d\re\nf\bg' FROM t", "'a\tb\\\\c\"d\re\nf\bg'"},
            {"SELECT '${env:HOME}$' FROM t", "'\\u0024{env:HOME}$'"},
            {"SELECT '\xc3\xa9t\xc3\xa9' FROM t", "'\xc3\xa9t\xc3\xa9'"},
            // Bare, the digits of a binary literal would reach the server as a number.
            {"SELECT 0x1A2b FROM t", "X'1A2B'"},
            {"SELECT {guid '12345678-90ab-cdef-1234-567890abcdef'} FROM t",
             "'12345678-90ab-cdef-1234-567890abcdef'"},
            {"SELECT {d '2020-01-02'} FROM t", "2020-01-02"},
            {"SELECT COUNT(*) FROM t", "COUNT(*)"},
            {"SELECT COUNT(a) FROM t", "COUNT(ALL C_735f74.\"a\")"},
            {"SELECT COUNT(DISTINCT a) FROM t", "COUNT(DISTINCT C_735f74.\"a\")"},
            {"SELECT AVG(a), MIN(b) FROM t", "AVG(ALL C_735f74.\"a\")"},
            {"SELECT MIN(b) FROM t", "MIN(ALL C_735f74.\"b\")"},
            {"SELECT MAX(a) FROM t", "MAX(ALL C_735f74.\"a\")"},
            {"SELECT SUM(DISTINCT a) FROM t", "SUM(DISTINCT C_735f74.\"a\")"},
            {"SELECT STDDEV(a) FROM t", "error InvalidOperation SQLizerBase::HandleAggrFunction"},
            {"SELECT COALESCE(a, b, 3) FROM t", "COALESCE(C_735f74.\"a\", C_735f74.\"b\", 3)"},
            {"SELECT CASE a WHEN 1 THEN 'x' WHEN 2 THEN 'y' END FROM t",
             "CASE C_735f74.\"a\" WHEN 1 THEN 'x' WHEN 2 THEN 'y' END"},
            {"SELECT CASE a WHEN 1 THEN 'x' ELSE c END FROM t",
             "CASE C_735f74.\"a\" WHEN 1 THEN 'x' ELSE C_735f74.\"c\" END"},
            // The alias is the select list's to write.
            {"SELECT a AS x FROM t", "C_735f74.\"a\""},
        };
        for (const ItemCase& c : cases)
        {
            // The check does not end the test, so the remaining rows still run, and the streamed
            // statement tells which row failed.
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, NonFiniteDoublesAreCastFromText)
    {
        struct Case
        {
            const char* text;
            const char* written;
        };
        // Letter case does not matter and a plus sign is dropped. The minus sign is kept for
        // infinity and lost for NaN, so "-nan" and "NaN" give the same cast. Only a whole word
        // matches: "infinite" begins like an infinity but stays as it is, as do an ordinary number
        // and an empty text.
        const Case cases[] = {
            {"NaN", "CAST('NaN' AS DOUBLE)"},       {"-nan", "CAST('NaN' AS DOUBLE)"},
            {"INF", "CAST('Infinity' AS DOUBLE)"},  {"+Infinity", "CAST('Infinity' AS DOUBLE)"},
            {"-INFINITY", "CAST('-Infinity' AS DOUBLE)"}, {"-inf", "CAST('-Infinity' AS DOUBLE)"},
            {"1.5E3", "1.5E3"},                     {"infinite", "infinite"},
            {"", ""},
        };
        for (const Case& c : cases)
        {
            std::string text = c.text;
            // The text is rewritten in place, which is why each row is first copied into a string.
            SQLizerWriteNonFiniteDouble(text);
            EXPECT_EQ(c.written, text) << c.text;
        }
        // The same rule seen through the literal handler: a finite approximate literal keeps its
        // spelling, exponent included, and gets no cast.
        EXPECT_EQ("1.5E3", Item("SELECT 1.5E3 FROM t"));
    }

    // Whole statements through Generate: the values in their clauses, with the frame's and the
    // relational and boolean handlers' texts around them.
    TEST_F(SQLizerValueHandlersTest, ValuesInWholeStatements)
    {
        // The texts are compared blank for blank, double and trailing blanks included, so a change
        // of spacing in any handler shows up here. The alias depends on the item: a lone plain
        // column gets C_43, a computed item C_455850525f31, and the branches of the UNION share
        // C_0.
        const ItemCase cases[] = {
            {"SELECT a, b FROM t ORDER BY a, b DESC",
             R"(SELECT C_735f74."a" AS C_43, C_735f74."b" AS C_0  FROM "s"."t"  C_735f74  ORDER BY C_43 ASC, C_0 DESC )"},
            {"SELECT a FROM t WHERE a IN (1, ?)",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE C_735f74."a" IN (1, ?)  )"},
            {"SELECT COALESCE(a, b) FROM t",
             R"(SELECT COALESCE(C_735f74."a", C_735f74."b") AS C_455850525f31  FROM "s"."t"  C_735f74 )"},
            {"SELECT CASE WHEN NOT (a IS NULL) THEN b END FROM t",
             R"(SELECT CASE WHEN (C_735f74."a" IS NOT NULL ) THEN C_735f74."b" END AS C_455850525f31  FROM "s"."t"  C_735f74 )"},
            {"SELECT a FROM t WHERE c = 'it''s' AND p > -1.5",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE ((C_735f74."c" = 'it\'s') AND (C_735f74."p" > (- 1.5)))  )"},
            // The keys of a sorted set operation are its left-most branch's select-list items,
            // written by the alias their branches share.
            {"SELECT a FROM t UNION SELECT x FROM u ORDER BY 1",
             R"(SELECT C_735f74."a" AS C_0  FROM "s"."t"  C_735f74  UNION SELECT C_735f75."x" AS C_0  FROM "s"."u"  C_735f75   ORDER BY C_0 ASC )"},
            {"SELECT a FROM t WHERE b = (SELECT MAX(x) FROM u)",
             R"(SELECT C_735f74."a" AS C_43  FROM "s"."t"  C_735f74 WHERE (C_735f74."b" = (SELECT MAX(ALL C_735f75."x") AS C_455850525f31  FROM "s"."u"  C_735f75  ) )  )"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, m_world.Sqlize(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, TheGenericPropertiesQualifyAColumnBySchemaAndTable)
    {
        // The flag is read when Prepare constructs the generator, so it has to change before the
        // statement is prepared. With false the constructor leaves the properties as SQLizerBase
        // set them.
        m_world.m_isDriverProperties = false;
        // The fixture's columns carry their table's name but no schema name.
        EXPECT_EQ("\"t\".\"a\"", Item("SELECT a FROM t"));
        // A correlation name qualifies the column in place of the table's names.
        EXPECT_EQ("C_78.\"a\"", Item("SELECT x.a FROM t AS x"));
    }

    TEST_F(SQLizerValueHandlersTest, AColumnOfADerivedTableWithoutAliasIsItsSelectListExpression)
    {
        // Without generated aliases a select-list item that is no rename has no alias: the outer
        // column is written as the expression behind it, from the inner scope (so unqualified).
        m_world.m_isDriverProperties = false;
        // For a set operation the expression comes from the left-most branch. In the last of the
        // "a" rows the right side is itself a set operation, since INTERSECT binds before EXCEPT,
        // yet the column is still written as a, not as x or y. In the rename row the alias is C_65
        // because e is hexadecimal 65.
        const ItemCase cases[] = {
            {"SELECT q.a FROM (SELECT a FROM t) AS q", "\"a\""},
            {"SELECT q.a FROM (SELECT a FROM t UNION SELECT x FROM u) AS q", "\"a\""},
            {"SELECT q.a FROM (SELECT a FROM t EXCEPT SELECT x FROM u INTERSECT SELECT y FROM u) AS q", "\"a\""},
            // A rename has an alias of its own: the outer column is written by it.
            {"SELECT q.e FROM (SELECT a + 1 AS e FROM t) AS q", "C_65"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, AColumnOfAJoinWrittenAsASyntheticScopeIsSeenByItsAliasThere)
    {
        // Prepare calls this function for each statement and puts the pointer it returns into an
        // AutoPtr that passes to the generator. It must therefore return a new object on every
        // call, and it must be set before Enter.
        m_world.m_makeAnalyzer = [] { return new SyntheticJoinAnalyzer(); };
        // Enter gives the refusal as text, so an empty string means that the statement was built
        // and its scope entered. The check is an ASSERT because the lines after it read nodes of
        // the built tree.
        ASSERT_EQ("", Enter("SELECT t.a, u.x FROM t INNER JOIN u ON t.a = u.a"));
        // The qualifier is the synthetic scope's name (the first one is "C_" and the hexadecimal
        // of "S"), the column part the alias the column has inside it.
        for (size_t i = 0; i < 2; ++i)
        {
            std::string alias;
            // The alias is asked from the name manager and not spelled out, so the test pins how
            // the qualifier and alias are put together and not how aliases are numbered. A column
            // the child scope does not expose would give false and end the test here.
            ASSERT_TRUE(Generator().GetNameManager()->GetCorrNameInChildQueryScope(
                SelectItem(i), Generator().GetQueryScopeManager()->GetCurrentQueryScope(), alias));
            EXPECT_EQ("C_53." + alias, Written(SelectItem(i)));
        }
    }

    TEST_F(SQLizerValueHandlersTest, UpdateAndSetListsWriteBareColumnNames)
    {
        ASSERT_EQ("", Enter("SELECT a FROM t"));
        for (SQLizerState state : {SQLIZER_STATE_DML_STATEMENT, SQLIZER_STATE_SET_CLAUSE_LIST})
        {
            // Each EnterState is paired with LeaveCurrentState before the next round. A state left
            // behind would carry into the second round and into the check after the loop.
            Generator().GetStateManager()->EnterState(state);
            EXPECT_EQ("\"a\"", Written(SelectItem(0))) << state;
            Generator().GetStateManager()->LeaveCurrentState();
        }
        // With both states left again, the same node is written with its qualifier: the bare form
        // depends on the current state and leaves nothing behind in the tree.
        EXPECT_EQ("C_735f74.\"a\"", Written(SelectItem(0)));
    }

    TEST_F(SQLizerValueHandlersTest, ParametersNullAndValueListsAreWrittenInPlace)
    {
        ASSERT_EQ("", Enter("SELECT a FROM t WHERE a IN (1, ?, b)"));
        EXPECT_EQ("?", Written(First(AE_NT_VX_PARAMETER)));
        // Both sides of IN are value lists: child 0 holds the single tested value, child 1 the
        // values in parentheses. The list handler writes the items with commas but without the
        // parentheses, which belong to the predicate.
        AENode* in = First(AE_NT_BX_IN);
        EXPECT_EQ("1, ?, C_735f74.\"b\"", Written(in->GetChild(1)));
        // A one-item list is its item.
        EXPECT_EQ("C_735f74.\"a\"", Written(in->GetChild(0)));
        // A new statement replaces the tree, so the node pointer taken above must not be used from
        // here on.
        ASSERT_EQ("", Enter("SELECT COALESCE(NULL, a) FROM t"));
        EXPECT_EQ("NULL", Written(First(AE_NT_VX_NULL)));
    }

    TEST_F(SQLizerValueHandlersTest, IntervalLiteralsTakeTheirQualifierAndEscapedText)
    {
        // The first thirteen rows go through the interval qualifiers in the order of the table
        // that the constants test checks. In the last row the doubled apostrophe of the SQL text
        // stands for one apostrophe, which is written back with a backslash.
        const ItemCase cases[] = {
            {"SELECT INTERVAL '2' YEAR FROM t", "INTERVAL '2' YEAR"},
            {"SELECT INTERVAL '2-3' YEAR TO MONTH FROM t", "INTERVAL '2-3' YEAR TO MONTH"},
            {"SELECT INTERVAL '4' MONTH FROM t", "INTERVAL '4' MONTH"},
            {"SELECT INTERVAL '5' DAY FROM t", "INTERVAL '5' DAY"},
            {"SELECT INTERVAL '3 12' DAY TO HOUR FROM t", "INTERVAL '3 12' DAY TO HOUR"},
            {"SELECT INTERVAL '3 12:30' DAY TO MINUTE FROM t", "INTERVAL '3 12:30' DAY TO MINUTE"},
            {"SELECT INTERVAL '3 12:30:15' DAY TO SECOND FROM t", "INTERVAL '3 12:30:15' DAY TO SECOND"},
            {"SELECT INTERVAL '7' HOUR FROM t", "INTERVAL '7' HOUR"},
            {"SELECT INTERVAL '7:30' HOUR TO MINUTE FROM t", "INTERVAL '7:30' HOUR TO MINUTE"},
            {"SELECT INTERVAL '7:30:15' HOUR TO SECOND FROM t", "INTERVAL '7:30:15' HOUR TO SECOND"},
            {"SELECT INTERVAL '45' MINUTE FROM t", "INTERVAL '45' MINUTE"},
            {"SELECT INTERVAL '45:15' MINUTE TO SECOND FROM t", "INTERVAL '45:15' MINUTE TO SECOND"},
            {"SELECT INTERVAL '15.5' SECOND FROM t", "INTERVAL '15.5' SECOND"},
            // The text is not read when the literal is built: a quote in it stays inside it.
            {"SELECT INTERVAL '1'' OR ''1' DAY FROM t", "INTERVAL '1\\' OR \\'1' DAY"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, ASearchedCaseComesBackAsCoalesceOnlyWhenEveryTestedValueIsItsResult)
    {
        UseGenerator<StandInSQLizer>();
        // The COALESCE form needs three things: each condition is a negated null test, each result
        // is the value tested there, and there is no ELSE. One arm is enough and gives COALESCE
        // with a single argument. A different result in a later arm, as in THEN 2, sends the whole
        // expression back to the general form, and so does a null test without its NOT.
        const ItemCase cases[] = {
            {"SELECT COALESCE(a, b) FROM t", "COALESCE(C_735f74.\"a\", C_735f74.\"b\")"},
            {"SELECT CASE WHEN a IS NOT NULL THEN a END FROM t", "COALESCE(C_735f74.\"a\")"},
            {"SELECT CASE WHEN a IS NOT NULL THEN b END FROM t",
             "CASE WHEN not(isnull(C_735f74.\"a\")) THEN C_735f74.\"b\" END"},
            {"SELECT CASE WHEN a IS NOT NULL THEN a ELSE 0 END FROM t",
             "CASE WHEN not(isnull(C_735f74.\"a\")) THEN C_735f74.\"a\" ELSE 0 END"},
            {"SELECT CASE WHEN a IS NOT NULL THEN a WHEN b IS NOT NULL THEN 2 END FROM t",
             "CASE WHEN not(isnull(C_735f74.\"a\")) THEN C_735f74.\"a\" WHEN not(isnull(C_735f74.\"b\")) THEN 2 END"},
            {"SELECT CASE WHEN a IS NULL THEN a END FROM t", "CASE WHEN isnull(C_735f74.\"a\") THEN C_735f74.\"a\" END"},
            {"SELECT CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 'z' END FROM t",
             "CASE WHEN cmp(C_735f74.\"a\",1) THEN 'x' WHEN cmp(C_735f74.\"a\",2) THEN 'y' ELSE 'z' END"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, PredicatesAndSubqueriesUsedAsValuesWrapTheirOwnText)
    {
        UseGenerator<StandInSQLizer>();
        // The comparison comes back without additions, since its own handler supplies the text.
        // For the subquery the projection adds only P, so the parentheses and the blank after them
        // come from the value side.
        const ItemCase cases[] = {
            {"SELECT a = 1 FROM t", "cmp(C_735f74.\"a\",1)"},
            // A scalar subquery stands in parentheses and one blank.
            {"SELECT (SELECT MAX(x) FROM u) FROM t", "(P) "},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerValueHandlersTest, AFailedCoalesceAttemptWritesEachResultOnce)
    {
        UseGenerator<StandInSQLizer>();
        ASSERT_EQ("", Enter("SELECT CASE WHEN a IS NOT NULL THEN a WHEN b IS NOT NULL THEN b END FROM t"));
        // The tested value is now written as the column in brackets and the result without them.
        // The two texts differ, so the COALESCE attempt fails at the first arm although the tree
        // would allow it. The flag belongs to the generator, and Prepare drops the previous
        // generator, so it is set after Enter.
        StandIns().m_isListMarked = true;
        EXPECT_EQ("CASE WHEN not(isnull([C_735f74.\"a\"])) THEN C_735f74.\"a\" WHEN not(isnull([C_735f74.\"b\"])) "
                  "THEN C_735f74.\"b\" END",
                  Written(SelectItem(0)));
        // The first tested value twice (the attempt stops at it, its condition writes it again),
        // the second once, and each result once: the first result written by the attempt serves
        // the general form.
        EXPECT_EQ(5u, StandIns().m_columnWrites);
    }

    TEST_F(SQLizerValueHandlersTest, NestedCoalesceAndCaseFormsTakeTimeLinearInTheirNesting)
    {
        UseGenerator<StandInSQLizer>();
        struct Case
        {
            const char* open;
            const char* close;
            const char* writtenOpen;
            const char* writtenClose;
            // The number of times the opening and closing texts are wrapped around the innermost
            // b.
            int depth;
        };
        const Case cases[] = {
            // Each COALESCE argument is built twice; the builder goes 10 levels deep.
            {"COALESCE(", ", 1)", "COALESCE(", ", 1)", 10},
            // A result that nests again, 25 deep: the COALESCE form is not tried (a is not its
            // result), so nothing is written twice.
            {"CASE WHEN a IS NOT NULL THEN ", " END", "CASE WHEN not(isnull(C_735f74.\"a\")) THEN ", " END", 25},
            {"CASE b WHEN 1 THEN ", " END", "CASE C_735f74.\"b\" WHEN 1 THEN ", " END", 25},
        };
        for (const Case& c : cases)
        {
            std::string sql = "b";
            std::string expected = "C_735f74.\"b\"";
            // Statement and expected text grow together from the inside out. Two rounds of the
            // first row give COALESCE(COALESCE(b, 1), 1).
            for (int i = 0; i < c.depth; ++i)
            {
                sql = c.open + sql + c.close;
                expected = c.writtenOpen + expected + c.writtenClose;
            }
            ASSERT_EQ("", Enter("SELECT " + sql + " FROM t")) << c.open;
            // The fastest of three runs in CPU time, so that a loaded machine does not fail the bound.
            auto fastest = TalvoTest::ThreadCpuClock::duration::max();
            for (int run = 0; run < 3; ++run)
            {
                const auto start = TalvoTest::ThreadCpuClock::now();
                // The text is checked in each run, so the measured time belongs to a correct and
                // complete result.
                EXPECT_EQ(expected, Written(SelectItem(0))) << c.open;
                fastest = std::min(fastest, TalvoTest::ThreadCpuClock::now() - start);
            }
            // The bound is loose for linear work but not for repeated work. If each level wrote
            // its inner value twice, 25 levels would write the innermost b 2^25 times, about 33.5
            // million, where one write is enough.
            EXPECT_LT(fastest, std::chrono::seconds(1)) << c.open;
        }

        // 25 levels of COALESCE would build 2^25 arguments: the builder refuses them first.
        std::string sql = "a";
        for (int i = 0; i < 25; ++i)
        {
            sql = "COALESCE(" + sql + ", 1)";
        }
        // The refusal comes from building, before any text is generated, and Item returns it as
        // text. Only the message key is searched for, so the wording around it may change.
        const std::string refused = Item("SELECT " + sql + " FROM t");
        EXPECT_NE(std::string::npos, refused.find("StatementNestedTooDeeply")) << refused;
    }

    TEST_F(SQLizerValueHandlersTest, ChainsAsLongAsTheParserAllowsAreWrittenOnASmallStack)
    {
        // The members are strings and not literals because these statements are too long to spell
        // out and are assembled below.
        struct Case
        {
            std::string sql;
            std::string text;
        };
        UseGenerator<StandInSQLizer>();
        std::vector<Case> cases(3);
        // Sums and differences chain to the left, 29,990 terms as the parser allows.
        const size_t terms = 29990;
        cases[0].sql = "1";
        // Each operator closes one pair of parentheses, so n terms open n - 1 of them at the
        // front. With three terms the statement is 1 - b + 1 and the text ((1 - b) + 1), with b
        // standing for its qualified name.
        cases[0].text.assign(terms - 1, '(');
        cases[0].text += "1";
        for (size_t i = 1; i < terms; ++i)
        {
            // Odd positions subtract the column and even ones add 1. Both lines must test the same
            // condition, or statement and expected text would drift apart.
            cases[0].sql += (0 == i % 2) ? " + 1" : " - b";
            cases[0].text += (0 == i % 2) ? " + 1)" : " - C_735f74.\"b\")";
        }
        // Negations nest, 4,990 deep.
        const size_t negations = 4990;
        for (size_t i = 0; i < negations; ++i)
        {
            // The parentheses keep two minus signs from meeting, which SQL would read as the start
            // of a comment. Two rounds give -(-(a)), expected as (- (- a)).
            cases[1].sql += "-(";
            cases[1].text += "(- ";
        }
        cases[1].sql += "a" + std::string(negations, ')');
        cases[1].text += "C_735f74.\"a\"" + std::string(negations, ')');
        // Set operations chain to the left, as long as the parser allows.
        cases[2].sql = "1";
        cases[2].text = "P";
        // This chain follows the parser's own limit, so it changes with PS_MAX_PARSE_TREE_DEPTH;
        // the 5 leaves room below that limit.
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH - 5; ++i)
        {
            // The statement starts as a bare 1 because SELECT is put in front when it is entered.
            // Each operation's text ends in a blank and the next keyword starts with one, so two
            // rounds give "P UNION ALL P  EXCEPT P " with two blanks in the middle.
            cases[2].sql += (0 == i % 2) ? " UNION ALL SELECT 1" : " EXCEPT SELECT 1";
            cases[2].text += (0 == i % 2) ? " UNION ALL P " : " EXCEPT P ";
        }
        for (const Case& c : cases)
        {
            // Only the third chain contains UNION. Its branches select a constant and need no
            // table, while the other two name columns of t and get a FROM clause.
            const bool isSetOperation = (std::string::npos != c.sql.find("UNION"));
            const std::string refusal = Enter("SELECT " + c.sql + (isSetOperation ? "" : " FROM t"));
            // Messages are cut to 200 characters here and below, since the texts in question run
            // to tens of thousands.
            ASSERT_TRUE(refusal.empty()) << refusal.substr(0, 200);
            // A set operation is the statement's first child and is written from there; the other
            // chains are written as a select-list item.
            AENode* top = isSetOperation ? m_world.m_built->GetChild(0) : SelectItem(0);
            std::string text;
            // Only the writing runs on the small stack; parsing and building are done by then. A
            // handler that recursed once per term would need a frame for each of the 29,990 terms.
            // The result goes to a string outside the lambda, so the comparison happens on the
            // normal stack.
            TalvoTest::OnSmallStack([&] { text = Written(top); });
            // Length and equality are checked apart, and equality through a bool, because
            // EXPECT_EQ on the strings would print both in full when they differ.
            EXPECT_EQ(c.text.size(), text.size());
            EXPECT_TRUE(c.text == text) << text.substr(0, 200);
        }
    }

    TEST_F(SQLizerValueHandlersTest, OrderByItemsCarryTheirDirectionAndSeeSelectListAliases)
    {
        UseGenerator<StandInSQLizer>();
        ASSERT_EQ("", m_world.Prepare("SELECT a, b FROM t ORDER BY a, b DESC"));
        ASSERT_EQ("", Enter("SELECT a, b FROM t ORDER BY a, b DESC"));
        // In ORDER BY the items are written by their aliases (the first C_43, the second takes
        // the counter after a clash).
        EXPECT_EQ("P ORDER BY C_43 ASC, C_0 DESC ", Written(First(AE_NT_RX_SORT)));
        // An ordinal key is resolved to the select-list item it counts, so ORDER BY 1 is written
        // by the same alias as ORDER BY a.
        ASSERT_EQ("", Enter("SELECT a FROM t ORDER BY 1"));
        std::string text = "x";
        // The handler is called directly with text already in the buffer, to show that it appends:
        // the x stays in front.
        Generator().HandleSort(First(AE_NT_RX_SORT)->GetAsQueryOperation()->GetAsSort(), text);
        EXPECT_EQ("xP ORDER BY C_43 ASC ", text);
    }

    TEST_F(SQLizerValueHandlersTest, TopIsWrittenWithItsKeywordsBeforeTheOperation)
    {
        UseGenerator<StandInSQLizer>();
        ASSERT_EQ("", Enter("SELECT TOP 3 a FROM t"));
        AETop* top = static_cast<AETop*>(First(AE_NT_RX_TOP));
        struct Case
        {
            bool isPercent;
            bool isDistinct;
            const char* text;
        };
        // Both keywords are passed as arguments, so the one tree of TOP 3 serves all four
        // combinations. DISTINCT goes before TOP and PERCENT after the number.
        const Case cases[] = {
            {false, false, "SELECT TOP 3 P"},
            {true, false, "SELECT TOP 3 PERCENT P"},
            {false, true, "SELECT DISTINCT TOP 3 P"},
            {true, true, "SELECT DISTINCT TOP 3 PERCENT P"},
        };
        for (const Case& c : cases)
        {
            std::string text;
            Generator().GenerateTopInternal(top->GetTopValueExpr(), top->GetOperand(), c.isPercent, c.isDistinct, text);
            EXPECT_EQ(c.text, text);
        }
        std::string limit = "<";
        // The row limit alone is the number and one blank, without a keyword, and it is appended
        // to what the caller has.
        Generator().GenerateRowLimit(top->GetTopValueExpr(), limit);
        EXPECT_EQ("<3 ", limit);
        // Writing the limit may change the generator's state only for its own duration. If a state
        // stayed behind, what is written next would be taken for part of another clause.
        EXPECT_EQ(SQLIZER_STATE_QUERY_SCOPE, Generator().GetStateManager()->GetCurrentState());

        // A TOP over ORDER BY is one TOP-N sort: its operation is written with its ORDER BY.
        ASSERT_EQ("", Enter("SELECT TOP 3 a FROM t ORDER BY a DESC"));
        // The tree holds one node for both clauses here, so a search for a plain TOP or a plain
        // sort would be the wrong one. The text below has no TOP in it: the function writes the
        // operation under the limit and leaves the limit to its caller.
        AENode* sort = First(AE_NT_RX_TOPNSORT);
        ASSERT_NE(nullptr, sort);
        std::string text;
        Generator().GenerateTopQueryOperation(sort->GetAsQueryOperation(), text);
        EXPECT_EQ("P ORDER BY C_43 DESC ", text);
    }

    TEST_F(SQLizerValueHandlersTest, DistinctIsWrittenOnceByTheTopAboveIt)
    {
        ASSERT_EQ("", Enter("SELECT DISTINCT TOP 2 a FROM t"));
        AENode* top = First(AE_NT_RX_TOP);
        AENode* distinct = First(AE_NT_RX_DISTINCT);
        ASSERT_NE(nullptr, top);
        ASSERT_NE(nullptr, distinct);
        // The tree has a node for TOP and one for DISTINCT, and both could write the keyword. The
        // outer one takes it, because DISTINCT has to stand before TOP; if the inner node answered
        // true as well, the word would appear twice.
        EXPECT_TRUE(Generator().IsGenerateKeywordDISTINCT(top));
        EXPECT_FALSE(Generator().IsGenerateKeywordDISTINCT(distinct));
        EXPECT_FALSE(Generator().IsGenerateKeywordDISTINCT(First(AE_NT_RX_PROJECT)));
        // The property overrides the answer for the node that would otherwise write the keyword.
        // It is set on this generator only, so the next statement, entered with a new one, gets
        // its DISTINCT again.
        Generator().GetPropertyManager()->SetGlobalProperty(SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD);
        EXPECT_FALSE(Generator().IsGenerateKeywordDISTINCT(top));

        ASSERT_EQ("", Enter("SELECT DISTINCT a FROM t"));
        EXPECT_TRUE(Generator().IsGenerateKeywordDISTINCT(First(AE_NT_RX_DISTINCT)));
        ASSERT_EQ("", Enter("SELECT TOP 2 a FROM t"));
        EXPECT_FALSE(Generator().IsGenerateKeywordDISTINCT(First(AE_NT_RX_TOP)));
    }

    TEST_F(SQLizerValueHandlersTest, SetOperationsWriteTheirKeywordBetweenTheBranches)
    {
        UseGenerator<StandInSQLizer>();
        // The blank at the end of each text belongs to the set operation, not to its branch. ALL
        // is written only where the statement has it.
        const ItemCase cases[] = {
            {"SELECT a FROM t UNION SELECT x FROM u", "P UNION P "},
            {"SELECT a FROM t UNION ALL SELECT x FROM u", "P UNION ALL P "},
            {"SELECT a FROM t EXCEPT SELECT x FROM u", "P EXCEPT P "},
            {"SELECT a FROM t INTERSECT SELECT x FROM u", "P INTERSECT P "},
        };
        for (const ItemCase& c : cases)
        {
            ASSERT_EQ("", Enter(c.sql)) << c.sql;
            AENode* operation = m_world.m_built->GetChild(0);
            std::string text;
            Generator().GenerateSetOperation(static_cast<AESetOperation*>(operation->GetAsRelationalExpr()), text);
            EXPECT_EQ(c.text, text) << c.sql;
        }
        // A chain is written from the bottom: each operation's text holds the one below it.
        ASSERT_EQ("", Enter("SELECT a FROM t UNION ALL SELECT x FROM u EXCEPT SELECT a FROM t UNION SELECT a FROM t"));
        // The two blanks before EXCEPT and before the last UNION are expected: one ends the inner
        // operation, the other starts the keyword.
        EXPECT_EQ("P UNION ALL P  EXCEPT P  UNION P ", Written(m_world.m_built->GetChild(0)));
        // A set operation on the right, from parentheses or from INTERSECT binding first, is
        // written in parentheses, so that the server does not apply the left one first.
        struct RightCase
        {
            const char* sql;
            const char* text;
        };
        // The parentheses depend on the right operand being a set operation, not on which one it
        // is. In the last row such an operand sits in the middle of a chain, and the outer EXCEPT
        // follows after its closing parenthesis.
        const RightCase rights[] = {
            {"SELECT a FROM t EXCEPT SELECT a FROM t INTERSECT SELECT x FROM u", "P EXCEPT (P INTERSECT P ) "},
            {"SELECT a FROM t UNION (SELECT x FROM u EXCEPT SELECT y FROM u)", "P UNION (P EXCEPT P ) "},
            {"SELECT a FROM t UNION ALL (SELECT x FROM u UNION SELECT y FROM u) EXCEPT SELECT a FROM t",
             "P UNION ALL (P UNION P )  EXCEPT P "},
        };
        for (const RightCase& c : rights)
        {
            ASSERT_EQ("", Enter(c.sql)) << c.sql;
            EXPECT_EQ(c.text, Written(m_world.m_built->GetChild(0))) << c.sql;
        }

        // ALL forced for one build leaves the tree as it is, so the next build writes the same.
        ASSERT_EQ("", Enter("SELECT a FROM t UNION SELECT x FROM u"));
        AESetOperation* operation = static_cast<AESetOperation*>(m_world.m_built->GetChild(0)->GetAsRelationalExpr());
        // The forced ALL is kept by the scope manager, apart from the node, so it ends with that
        // manager and its generator.
        Generator().GetQueryScopeManager()->ForceAllOption(operation);
        std::string text;
        Generator().GenerateSetOperation(operation, text);
        EXPECT_EQ("P UNION ALL P ", text);
        EXPECT_FALSE(operation->IsAllOptPresent());
    }

    TEST_F(SQLizerValueHandlersTest, KeywordGeneratorsReplaceTheirTextAndRefuseUnknownCodes)
    {
        ASSERT_EQ("", Enter("SELECT a FROM t"));
        // The position in each array is the numeric value of the enumerator, so these lists also
        // fix the order of SEComparisonType and AEJoinType. Inserting or moving an enumerator
        // breaks the match.
        const char* const comparisons[] = {"=", "!=", ">", ">=", "<", "<="};
        for (int i = 0; i < 6; ++i)
        {
            // The x must be gone afterwards: operator keywords replace the buffer. The set
            // quantifiers further down append, so their opening parenthesis stays, and each word
            // ends with a blank.
            std::string text = "x";
            Generator().GenerateComparisonOperator(static_cast<SEComparisonType>(i), text);
            EXPECT_EQ(comparisons[i], text);
        }
        const char* const joins[] = {"INNER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "FULL OUTER JOIN"};
        for (int i = 0; i < 4; ++i)
        {
            std::string text = "x";
            Generator().GenerateJoinOperator(static_cast<AEJoinType>(i), text);
            EXPECT_EQ(joins[i], text);
        }
        std::string quantifiers = "(";
        Generator().GenerateSetQuantifier(SE_SQ_ALL, quantifiers);
        Generator().GenerateSetQuantifier(SE_SQ_DISTINCT, quantifiers);
        EXPECT_EQ("(ALL DISTINCT ", quantifiers);

        std::string text;
        // 6 is the first value past the comparison list, as 4 is for the joins. Outcome turns the
        // exception into text, and the operation named in it tells which generator refused.
        EXPECT_EQ("error InvalidOperation SQLizerBase::GenerateComparisonOperator", Outcome([&] {
                      Generator().GenerateComparisonOperator(static_cast<SEComparisonType>(6), text);
                      return text;
                  }));
        EXPECT_EQ("error InvalidOperation SQLizerBase::GenerateJoinOperator", Outcome([&] {
                      Generator().GenerateJoinOperator(static_cast<AEJoinType>(4), text);
                      return text;
                  }));
        EXPECT_EQ("error InvalidOperation SQLizerBase::GenerateSetQuantifier", Outcome([&] {
                      Generator().GenerateSetQuantifier(static_cast<SESetQuantifier>(2), text);
                      return text;
                  }));
    }

    TEST_F(SQLizerValueHandlersTest, ExpressionGeneratorsAndQuotingKeepTheirSpacing)
    {
        ASSERT_EQ("", Enter("SELECT a, b FROM t"));
        std::string text = "x";
        // The binary form appends, so the x stays. The unary form replaces its buffer, which is
        // why the same variable can be used again without clearing. Its flag sets the side: false
        // puts the operator after the operand, true before it.
        Generator().GenerateBinaryExpr(SelectItem(0), SelectItem(1), "AND", text);
        EXPECT_EQ("xC_735f74.\"a\" AND C_735f74.\"b\"", text);
        Generator().GenerateUnaryExpr(SelectItem(0), "IS NULL", false, text);
        EXPECT_EQ("C_735f74.\"a\" IS NULL", text);
        Generator().GenerateUnaryExpr(SelectItem(1), "-", true, text);
        EXPECT_EQ("- C_735f74.\"b\"", text);

        std::string name = "a\"b";
        Generator().QuoteIdentifier(name);
        EXPECT_EQ("\"a\"b\"", name);
        name = "C_1";
        // The call names the base class because the function is virtual and FrameSQLizer overrides
        // it with back quotes that a plain name does not get. Without the qualification this line
        // would test the override.
        Generator().SQLizerBase::QuoteCorrIdentifier(name);
        EXPECT_EQ("\"C_1\"", name);
        name = "ab";
        SQLizerBase::SurroundWithSingleQuotes(name);
        EXPECT_EQ("'ab'", name);
        text = "kept";
        // The generic generator has no other name for a base table, so the output argument keeps
        // what it held.
        Generator().RectifyBaseTableName("t", text);
        EXPECT_EQ("kept", text);

        EXPECT_TRUE(SQLizerBase::HasAncestorOfType(SelectItem(0), AE_NT_RX_PROJECT));
        EXPECT_TRUE(SQLizerBase::HasAncestorOfType(SelectItem(0), AE_NT_STMT_QUERY));
        EXPECT_FALSE(SQLizerBase::HasAncestorOfType(SelectItem(0), AE_NT_RX_SORT));
        // The search starts at the parent: the statement node has the type asked for but does not
        // count as its own ancestor.
        EXPECT_FALSE(SQLizerBase::HasAncestorOfType(m_world.m_built.Get(), AE_NT_STMT_QUERY));

        // Without a scope to look at, the answer follows the global property for derived column
        // aliases. The driver's properties set it, and removing it turns the answer round.
        EXPECT_TRUE(Generator().IsExpandSyntheticQueryScopeSelectList(nullptr));
        Generator().GetPropertyManager()->RemoveGlobalProperty(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES);
        EXPECT_FALSE(Generator().IsExpandSyntheticQueryScopeSelectList(nullptr));
    }

    TEST_F(SQLizerValueHandlersTest, DefaultValuesAndProcedureCallsAreRefused)
    {
        // These two statements are only prepared, not entered, since they have no projection whose
        // scope could be entered. The handlers are then called directly on the nodes.
        ASSERT_EQ("", m_world.Prepare("INSERT INTO t (a) VALUES (DEFAULT)"));
        AENode* value = FirstOf(m_world.m_built.Get(), AE_NT_VX_DEFAULT);
        // The search gives null when the kind does not occur, so this has to hold before the cast
        // and the call below.
        ASSERT_NE(nullptr, value);
        std::string text;
        EXPECT_EQ("error InvalidOperation SQLizerBase::DefaultHandle", Outcome([&] {
                      Generator().HandleDefault(static_cast<AEDefault*>(value), text);
                      return text;
                  }));
        // Preparing the call releases the INSERT's tree, and the DEFAULT node found above goes
        // with it.
        ASSERT_EQ("", m_world.Prepare("{call p(1, 'x')}"));
        AENode* call = FirstOf(m_world.m_built.Get(), AE_NT_STMT_PROCEDURE_CALL);
        ASSERT_NE(nullptr, call);
        EXPECT_EQ("error InvalidOperation SQLizerBase::DefaultHandle", Outcome([&] {
                      Generator().HandleProcedureCall(static_cast<AEProcedureCall*>(call), text);
                      return text;
                  }));
    }

    TEST_F(SQLizerValueHandlersTest, TheConstantTablesHoldTheirEntriesAndNoOthers)
    {
        // Indexed by the distance from PS_LITERAL_INTERVAL_YEAR, which relies on the interval
        // kinds being consecutive and in this order up to PS_LITERAL_INTERVAL_SECOND.
        const char* const qualifiers[] = {"YEAR",          "YEAR TO MONTH",  "MONTH",          "DAY",
                                          "DAY TO HOUR",   "DAY TO MINUTE",  "DAY TO SECOND",  "HOUR",
                                          "HOUR TO MINUTE", "HOUR TO SECOND", "MINUTE",         "MINUTE TO SECOND",
                                          "SECOND"};
        // The loop covers the kinds up to and including PS_LITERAL_NULL, so a literal kind that is
        // no interval is checked as well: it must give a null pointer, not an empty text.
        for (talvo_int32 kind = 0; kind <= PS_LITERAL_NULL; ++kind)
        {
            const std::string* qualifier = SQLizerIntervalQualifier(static_cast<PSLiteralType>(kind));
            if ((kind < PS_LITERAL_INTERVAL_YEAR) || (kind > PS_LITERAL_INTERVAL_SECOND))
            {
                EXPECT_EQ(nullptr, qualifier) << kind;
                continue;
            }
            ASSERT_NE(nullptr, qualifier) << kind;
            EXPECT_EQ(qualifiers[kind - PS_LITERAL_INTERVAL_YEAR], *qualifier) << kind;
        }
        EXPECT_EQ("\"", SQLizerIdentifierQuote());
    }

    TEST_F(SQLizerValueHandlersTest, ATextPastTheBoundIsRefusedBeforeItIsJoined)
    {
        // The bound is inclusive: a text of exactly the maximum length passes and one character
        // more is refused. The check takes a length and not a text, so no string of that size has
        // to be built here or by a caller about to join two texts.
        EXPECT_EQ("", Outcome([] {
                      SQLizerCheckTextLength(SQLIZER_MAX_TEXT_LENGTH);
                      return std::string();
                  }));
        EXPECT_EQ("error MaxStatementLenExceeded", Outcome([] {
                      SQLizerCheckTextLength(SQLIZER_MAX_TEXT_LENGTH + 1);
                      return std::string();
                  }));
        std::string text(16, 'x');
        SQLizerAppendText(text, "yz");
        EXPECT_EQ("xxxxxxxxxxxxxxxxyz", text);
    }
}
