// Scalar functions: the generic call form (built-in functions, CAST and custom functions), the
// fixed forms of ATAN2, LEFT, RIGHT, CHAR and EXTRACT as a dialect reaches them, their refusal of
// argument lists shorter than they write, and nested calls in time linear in their depth.

#include "SQLizerValueTestSupport.h"

#include "SQLEngine/AETree/Value/FunctionTestSupport.h"
#include "common/RecordingLogger.h"

#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLizer/SQLizerConstants.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ThreadCpuClock.h"

#include <chrono>
#include <string>
#include <vector>

using namespace SQLizerValueTest;

namespace SQLizerScalarFunctionsTestScope
{
    /// Writes the functions that have a fixed form through it, as the driver's dialect does where
    /// the server has the function.
    class FixedFormSQLizer : public FrameSQLizer
    {
    public:
        using FrameSQLizer::FrameSQLizer;

        // The handlers are reached by virtual call, so a subclass that overrides one of them, as
        // DoublingSQLizer does with HandleRight, is entered from this switch too. A call nested in
        // an argument also comes back here, which is why LEFT inside RIGHT takes its fixed form as
        // well.
        void HandleScalarFn(AEScalarFn* in_node, std::string& out_text) override
        {
            switch (in_node->GetScalarFnID())
            {
                case SE_FN_ATAN2:
                    HandleAtan2(in_node, out_text);
                    return;
                case SE_FN_LEFT:
                    HandleLeft(in_node, out_text);
                    return;
                case SE_FN_RIGHT:
                    HandleRight(in_node, out_text);
                    return;
                case SE_FN_CHAR:
                    HandleChar(in_node, out_text);
                    return;
                case SE_FN_EXTRACT:
                    HandleExtract(in_node, out_text);
                    return;
                default:
                    // The qualified name is needed: an unqualified call would enter this override
                    // again without end. Functions without a case above keep the generic call
                    // form.
                    SQLizerBase::HandleScalarFn(in_node, out_text);
            }
        }
    };

    /// A dialect form that writes its first argument twice, as some substitutes for missing
    /// functions must: nested, its text doubles at every level.
    class DoublingSQLizer : public FixedFormSQLizer
    {
    public:
        using FixedFormSQLizer::FixedFormSQLizer;

        // The second argument is dropped and the first is written twice between "F(" and ")", so a
        // text of length L becomes 2L + 3: the 1002 characters of a quoted 1000-character literal
        // give 2007 after one level.
        void HandleRight(AEScalarFn* in_node, std::string& out_text) override
        {
            // The argument is visited once and its text reused. Visiting it for each copy would
            // double the visits at every level as well, and a deep nest would run out of time
            // before it showed anything about the length of the text.
            const std::string text = VisitNode(in_node->GetArguments()->GetChild(0));
            SQLizerAppendText(out_text, "F(");
            SQLizerAppendText(out_text, text);
            SQLizerAppendText(out_text, text);
            SQLizerAppendText(out_text, ")");
        }
    };

    // Call needs a statement that was entered before and holds a literal, since it copies its
    // arguments from there. The tests therefore start with Enter wherever they build calls by
    // hand.
    class SQLizerScalarFunctionsTest : public ValueHandlerTest
    {
    protected:
        /// A call of in_id over in_arguments (copies of the first literals of the statement
        /// entered), built by hand so that its argument list may be shorter than the function's.
        Talvo::Support::SharedPtr<AEScalarFn> Call(SEScalarFnID in_id, const char* in_name, size_t in_arguments,
                                                   bool in_hasList = true)
        {
            // Stays null when in_hasList is false. A function without a list and one with an empty
            // list are different inputs, and the handlers have to cope with both.
            Talvo::Support::AutoPtr<AEValueList> arguments;
            if (in_hasList)
            {
                arguments.Attach(new AEValueList());
                for (size_t i = 0; i < in_arguments; ++i)
                {
                    // Each pass adds a fresh clone, because the list takes ownership of what it is
                    // given while the original literal stays in the statement's tree.
                    arguments->AddNode(
                        Talvo::Support::SharedPtr<AEValueExpr>(First(AE_NT_VX_LITERAL)->GetAsValueExpr()->Clone()));
                }
            }
            std::vector<Talvo::Support::SqlTypeMetadata*> expected;
            // The result type is SQL_DOUBLE whatever the function, LEFT and CHAR included; no text
            // expected from these calls depends on it. The list is moved into the node, so
            // arguments is null afterwards.
            return Talvo::Support::SharedPtr<AEScalarFn>(new AEScalarFn(
                talvo_wstring(in_name), in_id,
                Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_DOUBLE),
                Talvo::Support::AutoPtr<DSI::DSIColumnMetadata>(), std::move(arguments), expected));
        }
    };

    TEST_F(SQLizerScalarFunctionsTest, FunctionsAreWrittenAsPlainCalls)
    {
        // No generator is chosen here, so the fixture's default one writes these. Its form has no
        // blanks around the call and ", " between arguments, which tells it apart from the fixed
        // forms below.
        const ItemCase cases[] = {
            {"SELECT {fn UCASE(c)} FROM t", "UCASE(C_735f74.\"c\")"},
            {"SELECT {fn CONCAT(c, 'x')} FROM t", "CONCAT(C_735f74.\"c\", 'x')"},
            {"SELECT {fn PI()} FROM t", "PI()"},
            {"SELECT {fn ROUND(p, 1)} FROM t", "ROUND(C_735f74.\"p\", 1)"},
            // The generic form writes the function's own name and arguments, for the fixed forms too.
            {"SELECT {fn ATAN2(a, b)} FROM t", "ATAN2(C_735f74.\"a\", C_735f74.\"b\")"},
            {"SELECT {fn RIGHT(c, 2)} FROM t", "RIGHT(C_735f74.\"c\", 2)"},
            // A cast is a call of its stored name over its argument list as the builder keeps it
            // (the value, the target type's name, its attributes); CAST ... AS is the dialect's.
            {"SELECT CAST(a AS VARCHAR(5)) FROM t", "CAST(C_735f74.\"a\", 'VARCHAR', 5)"},
            {"SELECT {fn CONVERT(a, SQL_VARCHAR)} FROM t", "CONVERT(C_735f74.\"a\", 'SQL_VARCHAR')"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
    }

    TEST_F(SQLizerScalarFunctionsTest, FixedFormsTakeTheirArgumentsOneByOne)
    {
        UseGenerator<FixedFormSQLizer>();
        // ATAN2, LEFT, RIGHT and CHAR put a blank before the name and after the closing
        // parenthesis, and no blank after the comma, so a nested call shows its own blanks inside
        // the outer one. EXTRACT has no outer blanks and writes its field as an upper-case
        // keyword, also when it arrives as the string 'Month'.
        const ItemCase cases[] = {
            {"SELECT {fn ATAN2(a, b)} FROM t", " ATAN2(C_735f74.\"a\",C_735f74.\"b\") "},
            {"SELECT {fn LEFT(c, 2)} FROM t", " LEFT(C_735f74.\"c\",2) "},
            {"SELECT {fn RIGHT(c, 2)} FROM t", " RIGHT(C_735f74.\"c\",2) "},
            {"SELECT {fn CHAR(65)} FROM t", " CHAR(65) "},
            {"SELECT {fn RIGHT({fn LEFT(c, 3)}, 2)} FROM t", " RIGHT( LEFT(C_735f74.\"c\",3) ,2) "},
            {"SELECT EXTRACT(YEAR FROM d) FROM t", "EXTRACT(YEAR FROM C_735f74.\"d\")"},
            {"SELECT \"EXTRACT\"('Month', d) FROM t", "EXTRACT(MONTH FROM C_735f74.\"d\")"},
        };
        for (const ItemCase& c : cases)
        {
            EXPECT_EQ(c.text, Item(c.sql)) << c.sql;
        }
        // The fixed forms append; the call form replaces.
        ASSERT_EQ("", Enter("SELECT {fn CHAR(65)} FROM t"));
        AEScalarFn* call = First(AE_NT_VX_SCALAR_FN)->GetAsValueExpr()->GetAsScalarFn();
        // Text already in the buffer makes the difference visible: an appending handler keeps the
        // "x", a replacing one loses it.
        std::string text = "x";
        Generator().HandleChar(call, text);
        EXPECT_EQ("x CHAR(65) ", text);
        // Qualified to get past the override in FixedFormSQLizer, which would send SE_FN_CHAR to
        // HandleChar and leave "x CHAR(65)  CHAR(65) ".
        Generator().SQLizerBase::HandleScalarFn(call, text);
        EXPECT_EQ("CHAR(65)", text);
    }

    TEST_F(SQLizerScalarFunctionsTest, AFixedFormRefusesAShorterArgumentListAndWritesNothing)
    {
        // Supplies the literal that Call clones, hence the 1.5 in the texts at the end of this
        // test.
        ASSERT_EQ("", Enter("SELECT 1.5 FROM t"));
        struct Case
        {
            SEScalarFnID id;
            const char* name;
            size_t arguments;
            bool hasList;
            void (SQLizerBase::*handler)(AEScalarFn*, std::string&);
            const char* error;
        };
        // A row either has one argument fewer than the form writes (one of two for ATAN2, none of
        // one for CHAR) or, with hasList false, no list at all. The last column is the name of the
        // refusing handler as the error carries it.
        const Case cases[] = {
            {SE_FN_ATAN2, "ATAN2", 1, true, &SQLizerBase::HandleAtan2, "SQLizerBase::HandleAtan2"},
            {SE_FN_ATAN2, "ATAN2", 0, false, &SQLizerBase::HandleAtan2, "SQLizerBase::HandleAtan2"},
            {SE_FN_LEFT, "LEFT", 1, true, &SQLizerBase::HandleLeft, "SQLizerBase::HandleLeft"},
            {SE_FN_RIGHT, "RIGHT", 1, true, &SQLizerBase::HandleRight, "SQLizerBase::HandleRight"},
            {SE_FN_CHAR, "CHAR", 0, true, &SQLizerBase::HandleChar, "SQLizerBase::HandleChar"},
            {SE_FN_CHAR, "CHAR", 0, false, &SQLizerBase::HandleChar, "SQLizerBase::HandleChar"},
            {SE_FN_EXTRACT, "EXTRACT", 1, true, &SQLizerBase::HandleExtract, "SQLizerBase::HandleExtract"},
        };
        for (const Case& c : cases)
        {
            // Held in a local because the handler gets only the raw pointer from Get(); the node
            // must live until the handler has returned or thrown.
            Talvo::Support::SharedPtr<AEScalarFn> call = Call(c.id, c.name, c.arguments, c.hasList);
            std::string text = "kept";
            EXPECT_EQ(std::string("error InvalidOperation ") + c.error, Outcome([&] {
                          (Generator().*c.handler)(call.Get(), text);
                          // Reached only if the handler did not refuse. Outcome then yields the
                          // text itself, which cannot match the expected error, so a missing
                          // refusal fails the comparison.
                          return text;
                      }))
                << c.name << " " << c.arguments;
            // A handler has to check its arguments before its first append. One that wrote as it
            // went would leave something like "kept ATAN2(1.5," behind for the one-argument case.
            EXPECT_EQ("kept", text) << c.name;
        }
        // With its arguments, a hand-built call writes as the built ones do.
        std::string text;
        Generator().HandleAtan2(Call(SE_FN_ATAN2, "ATAN2", 2).Get(), text);
        EXPECT_EQ(" ATAN2(1.5,1.5) ", text);
        // The generic form does not refuse a missing list: it writes empty parentheses, and it
        // replaces the ATAN2 text left in the buffer by the call above.
        Generator().HandleScalarFn(Call(SE_FN_ATAN2, "ATAN2", 0, false).Get(), text);
        EXPECT_EQ("ATAN2()", text);
    }

    TEST_F(SQLizerScalarFunctionsTest, ACustomFunctionIsWrittenByItsName)
    {
        ASSERT_EQ("", Enter("SELECT 2 FROM t"));
        using FunctionTest::TestScalarFunction;
        const Talvo::Support::SharedPtr<DSIExtScalarFunction> function(
            new TestScalarFunction("MYFN", {{SQL_DOUBLE}, {SQL_DOUBLE}}, {SQL_DOUBLE}));
        Talvo::Support::AutoPtr<AEValueList> arguments(new AEValueList());
        for (int i = 0; i < 2; ++i)
        {
            arguments->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(First(AE_NT_VX_LITERAL)->GetAsValueExpr()->Clone()));
        }
        const Talvo::Support::SharedPtr<AECustomScalarFn> call(new AECustomScalarFn(function, std::move(arguments)));
        std::string text = "replaced";
        Generator().HandleCustomScalarFn(call.Get(), text);
        EXPECT_EQ("MYFN(2, 2)", text);
        // The same function, declared with two parameters, over a null list. The writer does not
        // compare the count with the declaration and writes "MYFN()".
        const Talvo::Support::SharedPtr<AECustomScalarFn> bare(
            new AECustomScalarFn(function, Talvo::Support::AutoPtr<AEValueList>()));
        EXPECT_EQ("MYFN()", Written(bare.Get()));
    }

    TEST_F(SQLizerScalarFunctionsTest, FixedFormsRecordTheirEntranceAtTraceLevel)
    {
        ASSERT_EQ("", Enter("SELECT {fn ATAN2(a, b)}, {fn LEFT(c, 1)}, {fn RIGHT(c, 1)}, {fn CHAR(65)} FROM t"));
        for (const Talvo::Support::LogLevel level : {Talvo::Support::LOG_TRACE, Talvo::Support::LOG_DEBUG})
        {
            // A new logger for each level, so that records of the first pass cannot appear in the
            // second. It is declared before the generator that holds its address and so outlives
            // it.
            TalvoTest::RecordingLogger logger(level);
            SQLizerBase generator(&m_world.m_engine, m_world.m_built.Get(),
                                  Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer>(new SQLizerAETreeAnalyzer()), &logger,
                                  m_world.m_settings, "main");
            InitializeManagers(generator);
            // The handlers are called directly instead of being reached from the root, so the
            // scopes around the select list are opened by hand, the statement's before the
            // projection's.
            generator.GetQueryScopeManager()->StartVisit(m_world.m_built.Get());
            generator.GetQueryScopeManager()->StartVisit(First(AE_NT_RX_PROJECT));
            const std::vector<AENode*> calls = NodesOf(m_world.m_built.Get(), AE_NT_VX_SCALAR_FN);
            // An ASSERT rather than an EXPECT, because the indexes below rely on four calls; they
            // are also taken to come in select-list order.
            ASSERT_EQ(4u, calls.size());
            std::string text;
            generator.HandleAtan2(calls[0]->GetAsValueExpr()->GetAsScalarFn(), text);
            generator.HandleLeft(calls[1]->GetAsValueExpr()->GetAsScalarFn(), text);
            generator.HandleRight(calls[2]->GetAsValueExpr()->GetAsScalarFn(), text);
            generator.HandleChar(calls[3]->GetAsValueExpr()->GetAsScalarFn(), text);
            // The whole record list is compared, so a further trace record from visiting the
            // arguments would fail the test just as a missing one would. At LOG_DEBUG nothing may
            // be recorded.
            const std::vector<std::string> expected =
                (Talvo::Support::LOG_TRACE == level)
                    ? std::vector<std::string>{"TRACE Talvo::Gravlin::SQLizerBase::HandleAtan2: +++++ enter +++++",
                                               "TRACE Talvo::Gravlin::SQLizerBase::HandleLeft: +++++ enter +++++",
                                               "TRACE Talvo::Gravlin::SQLizerBase::HandleRight: +++++ enter +++++",
                                               "TRACE Talvo::Gravlin::SQLizerBase::HandleChar: +++++ enter +++++"}
                    : std::vector<std::string>();
            EXPECT_EQ(expected, logger.GetRecords()) << level;
        }
    }

    TEST_F(SQLizerScalarFunctionsTest, NestedFixedFormsTakeTimeLinearInTheirDepth)
    {
        UseGenerator<FixedFormSQLizer>();
        struct Case
        {
            const char* open;
            const char* written;
            int depth;
        };
        // If a handler visited its first argument twice, the innermost column would be visited
        // 2^25 = 33,554,432 times at depth 25, far beyond what the time limit allows.
        const Case cases[] = {{"RIGHT", " RIGHT(", 25}, {"ATAN2", " ATAN2(", 10}, {"LEFT", " LEFT(", 25}};
        for (const Case& c : cases)
        {
            std::string sql = "c";
            std::string expected = "C_735f74.\"c\"";
            for (int i = 0; i < c.depth; ++i)
            {
                // Statement and expected text grow together from the inside out. Two levels of
                // RIGHT give {fn RIGHT({fn RIGHT(c, 1)}, 1)} and " RIGHT( RIGHT(C_735f74."c",1)
                // ,1) ".
                sql = std::string("{fn ") + c.open + "(" + sql + ", 1)}";
                expected = c.written + expected + ",1) ";
            }
            // Started after both strings are built, so the limit covers what Item does with the
            // statement and not the setup.
            const auto start = TalvoTest::ThreadCpuClock::now();
            EXPECT_EQ(expected, Item("SELECT " + sql + " FROM t")) << c.open;
            EXPECT_LT(TalvoTest::ThreadCpuClock::now() - start, std::chrono::seconds(1)) << c.open;
        }
    }

    TEST_F(SQLizerScalarFunctionsTest, AFormThatDoublesItsArgumentStopsAtTheTextBound)
    {
        UseGenerator<DoublingSQLizer>();
        // The statement itself stays short, since each level adds 15 characters and 40 levels add
        // 600. The written text would reach 1005 * 2^40 - 3 characters, about 10^15, so the
        // generator must give up on the way instead of building it.
        std::string sql = "'" + std::string(1000, 'x') + "'";
        for (int i = 0; i < 40; ++i)
        {
            sql = "{fn RIGHT(" + sql + ", 1)}";
        }
        EXPECT_EQ("error MaxStatementLenExceeded", Item("SELECT " + sql + " FROM t"));
    }
}
