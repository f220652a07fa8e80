// The SQL data engine's road from text to executor: the built statement handed to the executor
// hook with its parameters typed, the parse-tree hook, the parser's limits relaxed by property 6,
// the tree logs of properties 7 and 4, errors passed on unchanged with nothing built left behind,
// and the base hooks that refuse.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include "SQLEngine/AETree/AETreeLog.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/Parser/PSParseTreeLog.h"
#include "SQLEngine/Parser/ParserTestOutcome.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "common/FileText.h"
#include "common/SmallStack.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

namespace DSIExtPrepareTestScope
{
using namespace RelationalTest;
using Talvo::DSI::DSIConnPropertyKey;

namespace
{
    /// The engine's connection, whose parser limits and keywords (with their DSI defaults, set
    /// by name and counted as read) come from a parser test connection.
    class PrepareConnection : public TalvoTest::EngineTestConnection
    {
    public:
        const AttributeData* GetProperty(DSIConnPropertyKey in_key) const override
        {
            // Keys in this set are answered by m_parser, so a test can set a limit there and count
            // how often a key was read. Other keys, such as the schema term that PrepareStatement
            // sets, go to the base. A parser key missing from the set would escape both the limit
            // and the count.
            static const std::set<DSIConnPropertyKey> parserKeys = {
                DSI::DSI_CONN_KEYWORDS, DSI::DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG, DSI::DSI_CONN_MAX_BINARY_LITERAL_LEN,
                DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN, DSI::DSI_CONN_MAX_INDEX_SIZE, DSI::DSI_CONN_MAX_ROW_SIZE,
                DSI::DSI_CONN_MAX_STATEMENT_LEN, DSI::DSI_CONN_MAX_CATALOG_NAME_LEN, DSI::DSI_CONN_MAX_COLUMN_NAME_LEN,
                DSI::DSI_CONN_MAX_COLUMNS_IN_GROUP_BY, DSI::DSI_CONN_MAX_COLUMNS_IN_INDEX,
                DSI::DSI_CONN_MAX_COLUMNS_IN_ORDER_BY, DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT,
                DSI::DSI_CONN_MAX_COLUMNS_IN_TABLE, DSI::DSI_CONN_MAX_CURSOR_NAME_LEN,
                DSI::DSI_CONN_MAX_PROCEDURE_NAME_LEN, DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN,
                DSI::DSI_CONN_MAX_TABLE_NAME_LEN, DSI::DSI_CONN_MAX_TABLES_IN_SELECT, DSI::DSI_CONN_MAX_USER_NAME_LEN,
                DSI::DSI_CONN_MAX_IDENTIFIER_LEN, DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE};
            return (0 != parserKeys.count(in_key)) ? m_parser.GetProperty(in_key) : EngineTestConnection::GetProperty(in_key);
        }

        SharedPtr<DSI::DSIMessageSource> GetMessageSource() override { return m_parser.GetMessageSource(); }
        std::string GetLocale() override { return m_parser.GetLocale(); }

        TalvoTest::ParserTestConnection m_parser;
    };

    // A statement with a connection of its own. Overriding GetParentConnection is what brings
    // PrepareConnection's properties to an engine built on this statement; the statement keeps
    // ownership of the connection.
    class PrepareStatement : public TalvoTest::EngineTestStatement
    {
    public:
        PrepareStatement()
        {
            m_connection.Set(DSI::DSI_CONN_SCHEMA_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"schema")));
            m_connection.Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR,
                             AttributeData::MakeNewWStringAttributeData(talvo_wstring(L".")));
        }

        DSI::IConnection* GetParentConnection() override { return &m_connection; }

        PrepareConnection m_connection;
    };

    /// The executor the engine under test makes: it holds the statements it was given.
    class StatementsExecutor : public DSI::IQueryExecutor
    {
    public:
        explicit StatementsExecutor(AutoPtr<AEStatements> in_statements) : m_statements(std::move(in_statements)) {}

        // These calls throw, so a Prepare that touched the executor instead of just returning it
        // would fail the test.
        void CancelExecute() override { NotUsed(); }
        void ClearCancel() override { NotUsed(); }
        void PopulateParameters(DSI::IParameterManager*) override { NotUsed(); }
        void PushParamData(talvo_uint64, DSI::IParameterSource*) override { NotUsed(); }
        void FinalizePushedParamData() override { NotUsed(); }
        void Execute(Support::IWarningListener*, DSI::IParameterSetIter*, DSI::IParameterSetIter*,
                     DSI::IParameterSetStatusSet*) override
        {
            NotUsed();
        }
        DSI::IResults* GetResults() override { NotUsed(); }
        talvo_uint16 GetNumParams() override { NotUsed(); }

        AutoPtr<AEStatements> m_statements;

    private:
        // Being noreturn, this lets the members that return a value end without a return
        // statement.
        [[noreturn]] static void NotUsed() { throw std::logic_error("not used"); }
    };

    /// The fixture engine on the base's Prepare road. Its executor hook records the tree it is
    /// handed as printed (unless m_print is off), then runs m_onExecutor (which may throw) and makes a StatementsExecutor;
    /// with m_baseExecutor it leaves the hook to the base.
    class PreparingEngine : public FixtureEngine
    {
    public:
        using FixtureEngine::FixtureEngine;

        AutoPtr<DSI::IQueryExecutor> Prepare(const talvo_wstring& in_sql, bool in_autoPopulateIPD) override
        {
            // The qualified call goes straight to DSIExtSqlDataEngine, past whatever FixtureEngine
            // does in its place.
            return DSIExtSqlDataEngine::Prepare(in_sql, in_autoPopulateIPD);
        }

        void OnSqlParsed(const talvo_wstring& in_sql, PSRootParseNode& in_parseTree) override
        {
            m_parsed.push_back(TextOf(in_sql));
            // A borrowed pointer. It is valid only as long as the parse tree stands, that is
            // during Prepare or, if the tree is taken, for the life of m_taken.
            m_parseRoot = in_parseTree.GetRootNode();
            // Recorded before the base is called, so a count of 0 shows that the hook runs ahead
            // of the build.
            m_parametersWhenParsed = GetContext()->GetParameters().size();
            // The base must still be called, since the parse-tree log of property 7 is written
            // there.
            DSIExtSqlDataEngine::OnSqlParsed(in_sql, in_parseTree);
        }

        AutoPtr<DSI::IQueryExecutor> CreateQueryExecutor(AutoPtr<AEStatements> in_statements) override
        {
            // This path returns before the recording starts, so m_executorCalls, m_printed and
            // m_executor say nothing about a base executor.
            if (m_baseExecutor)
            {
                return DSIExtSqlDataEngine::CreateQueryExecutor(std::move(in_statements));
            }
            ++m_executorCalls;
            // The parse tree still stands while the executor is made.
            m_parseRootChildren = m_parseRoot->GetChildCount();
            // The first take moves ownership into m_taken, so the tree outlives Prepare. The
            // second must come back empty, or two owners would hold the same tree.
            if (m_takeTree)
            {
                m_taken = TakeParseTree();
                m_isTakenTwice = !TakeParseTree().IsNull();
            }
            m_printed.clear();
            // Printing has to happen before in_statements is moved into the executor below. With
            // m_print off the loop does not start and m_printed stays empty.
            for (size_t i = 0; m_print && (i < in_statements->GetCount()); ++i)
            {
                m_printed += PrintAet(in_statements->GetStatement(i), GetContext().Get());
            }
            // Runs while in_statements still owns the tree. If the hook throws, unwinding destroys
            // the statements, and m_executor keeps its former value.
            if (m_onExecutor)
            {
                m_onExecutor(*in_statements);
            }
            AutoPtr<DSI::IQueryExecutor> executor(new StatementsExecutor(std::move(in_statements)));
            // Kept only to compare identity with what Prepare returns; ownership goes to the
            // caller.
            m_executor = executor.Get();
            return executor;
        }

        std::vector<std::string> m_parsed;
        PSParseNode* m_parseRoot = nullptr;
        size_t m_parametersWhenParsed = 0;
        size_t m_parseRootChildren = 0;
        int m_executorCalls = 0;
        std::string m_printed;
        std::function<void(AEStatements&)> m_onExecutor;
        bool m_baseExecutor = false;
        bool m_print = true;
        DSI::IQueryExecutor* m_executor = nullptr;
        bool m_takeTree = false;
        AutoPtr<PSRootParseNode> m_taken;
        bool m_isTakenTwice = false;
    };

    /// A statement and its engine, the statement's log folder set; and the same text built
    /// directly by the builder, for comparison.
    class DSIExtSqlDataEnginePrepareTest : public ::testing::Test
    {
    protected:
        // The engine types are installed once for the whole suite, and the platform is released
        // only after the last test, so single tests must not uninitialize it.
        static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

        static void TearDownTestSuite() { Support::Platform::UninitializePlatform(); }

        // The log folder is set before a test body creates an engine. A fatal failure in SetUp
        // keeps the test body from running, so logs cannot land in some other folder.
        void SetUp() override { ASSERT_EQ(0, ::setenv("LogPath", m_dir.Path().c_str(), 1)); }

        void TearDown() override
        {
            ::unsetenv("LogPath");
            // Finalize comes after the variable is removed, so settings already read for this
            // folder are not carried over into the next test.
            Support::TalvoSettingReader::Finalize();
        }

        /// Prepare's executor; "" in out_error, or the error it raised as "Class key SQLSTATE"
        /// and its parameters.
        AutoPtr<DSI::IQueryExecutor> Prepare(const std::string& in_sql, std::string& out_error)
        {
            return Prepare(m_engine, in_sql, out_error);
        }

        static AutoPtr<DSI::IQueryExecutor> Prepare(PreparingEngine& io_engine, const std::string& in_sql,
                                                    std::string& out_error)
        {
            // Cleared first, so one string can serve several calls and a success does not show the
            // error of an earlier failure.
            out_error.clear();
            try
            {
                // Only ErrorException is turned into text here. Other exceptions pass through,
                // which is why the test with a std::runtime_error calls the engine directly.
                return io_engine.Prepare(TalvoTest::ParserWide(in_sql), false);
            }
            catch (const Support::ErrorException& e)
            {
                out_error = ErrorClass(e) + " " + TalvoTest::DescribeError(e);
            }
            return AutoPtr<DSI::IQueryExecutor>();
        }

        /// The builder's tree of in_sql over an engine of its own on the same connection.
        std::string BuiltDirectly(const std::string& in_sql)
        {
            // Parses and builds without Prepare. The engine is separate so that the parameters of
            // this build do not enter the context of m_engine, and root stays alive until the tree
            // is printed.
            AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_statement.m_connection, TalvoTest::ParserWide(in_sql), false));
            PreparingEngine engine(&m_statement);
            AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &engine);
            return PrintAet(statement.Get(), engine.GetContext().Get());
        }

        std::string LogText(const char* in_name) { return TalvoTest::ReadFileText(m_dir.File(in_name)); }

        TalvoTest::TempDirectory m_dir;
        PrepareStatement m_statement;
        PreparingEngine m_engine{&m_statement};
    };
}

TEST_F(DSIExtSqlDataEnginePrepareTest, TheBuiltStatementReachesTheExecutorHook)
{
    const std::string sql = "SELECT a, ? FROM t WHERE b = ? AND c = 'x'";
    std::string error;
    AutoPtr<DSI::IQueryExecutor> executor = Prepare(sql, error);
    ASSERT_EQ("", error);
    // The hook's executor is Prepare's, and it holds the one statement of the text.
    EXPECT_EQ(m_engine.m_executor, executor.Get());
    ASSERT_EQ(1, m_engine.m_executorCalls);
    EXPECT_EQ(1u, static_cast<StatementsExecutor*>(executor.Get())->m_statements->GetCount());
    // Equality with the direct build shows that Prepare hands over the builder's tree as it is,
    // apart from nothing a printout would show.
    EXPECT_EQ(BuiltDirectly(sql), m_engine.m_printed);
    // One marker stands in the select list and one in a comparison. Both must be registered as
    // parameters and also listed among the non-default ones before the hook runs.
    EXPECT_NE(std::string::npos, m_engine.m_printed.find("parameters: 1 2\nnon-default: 1 2\n")) << m_engine.m_printed;
    // The hook saw the parse once, before anything was built, with its root standing until the
    // executor was made.
    EXPECT_EQ(std::vector<std::string>{sql}, m_engine.m_parsed);
    EXPECT_EQ(0u, m_engine.m_parametersWhenParsed);
    EXPECT_NE(0u, m_engine.m_parseRootChildren);
}

TEST_F(DSIExtSqlDataEnginePrepareTest, AChainOfTheParsersDepthPreparesOnASmallStack)
{
    // One marker a term: every one is typed before the executor is made.
    std::string sql = "SELECT a FROM t WHERE a = ?";
    // The count stays ten below the parser's depth constant. One term is already in the text, so
    // the loop starts at 1 and the statement ends up with exactly this many markers.
    const size_t terms = PS_MAX_PARSE_TREE_DEPTH - 10;
    for (size_t i = 1; i < terms; ++i)
    {
        sql += " OR a = ?";
    }
    m_engine.m_print = false;
    size_t typed = 0;
    // Counting in the hook proves that the types were assigned before the executor was made, not
    // some time later in Prepare.
    m_engine.m_onExecutor = [&](AEStatements&) {
        for (AEParameter* parameter : m_engine.GetContext()->GetNonDefaultParameters())
        {
            typed += (SQL_INTEGER == parameter->GetMetadata()->GetSqlType()) ? 1 : 0;
        }
    };
    std::string error;
    // The executor is not kept, so it is destroyed inside this call. Parsing, building, typing and
    // freeing the deep tree therefore all have to manage on the small stack.
    TalvoTest::OnSmallStack([&] { Prepare(sql, error); });
    EXPECT_EQ("", error);
    EXPECT_EQ(1, m_engine.m_executorCalls);
    EXPECT_EQ(terms, typed);
}

TEST_F(DSIExtSqlDataEnginePrepareTest, PropertySixRelaxesTheParsersLimitsWhenExactlyY)
{
    // The value must match exactly: lower case, a trailing blank, an empty text and a number in
    // place of text leave the limits in force.
    const struct
    {
        const wchar_t* value; // null: a number in place of the text
        bool relaxed;
    } cases[] = {{L"Y", true}, {L"N", false}, {L"y", false}, {L"Y ", false}, {L"", false}, {nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE((nullptr == c.value) ? std::string("a number") : TextOf(talvo_wstring(c.value)));
        PrepareStatement statement;
        // With at most one select column allowed, the two-column query below fails unless the
        // limits are relaxed.
        statement.m_connection.m_parser.Set(DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT, "1");
        PreparingEngine engine(&statement);
        // Detach gives up the AutoPtr's ownership, so the engine receives the raw attribute and
        // the test must not free it.
        engine.SetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS,
                           (nullptr == c.value) ? AttributeData::MakeNewUInt32AttributeData(1).Detach()
                                                : AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.value)).Detach());
        std::string error;
        Prepare(engine, "SELECT a, b FROM t", error);
        // Relaxed, only the identifier length is read; else the limit applies and the keywords
        // are read.
        EXPECT_EQ(c.relaxed ? "" : "SESqlErrorException MaxColumnsInSelectExceeded", error.substr(0, 46));
        // With the limit applied, parsing fails and the hook is not reached, so the call count
        // tells the two cases apart.
        EXPECT_EQ(c.relaxed ? 1 : 0, engine.m_executorCalls);
        EXPECT_EQ(c.relaxed ? 0 : 1, statement.m_connection.m_parser.Reads(DSI::DSI_CONN_KEYWORDS));
        EXPECT_LT(0, statement.m_connection.m_parser.Reads(DSI::DSI_CONN_MAX_IDENTIFIER_LEN));
    }
}

TEST_F(DSIExtSqlDataEnginePrepareTest, TheExecutorHookMayTakeTheTreeParsedWithTheLimits)
{
    for (bool relaxed : {false, true})
    {
        SCOPED_TRACE(relaxed ? "limits relaxed" : "limits kept");
        PrepareStatement statement;
        PreparingEngine engine(&statement);
        // Both settings are given explicitly, so only the text of the property differs between the
        // two rounds.
        engine.SetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS,
                           AttributeData::MakeNewWStringAttributeData(talvo_wstring(relaxed ? L"Y" : L"N")).Detach());
        engine.m_takeTree = true;
        std::string error;
        AutoPtr<DSI::IQueryExecutor> executor = Prepare(engine, "SELECT a FROM t WHERE b = ?", error);
        ASSERT_EQ("", error);
        // Taken once, it outlives Prepare; a tree parsed without the limits is not handed on.
        EXPECT_EQ(relaxed, engine.m_taken.IsNull());
        // The taken root is the very node that OnSqlParsed saw, not a copy, and its children can
        // still be read after Prepare has returned.
        if (!relaxed)
        {
            EXPECT_EQ(engine.m_parseRoot, engine.m_taken->GetRootNode());
            EXPECT_NE(0u, engine.m_taken->GetRootNode()->GetChildCount());
        }
        // With relaxed limits this holds as well: the first take already gave nothing, and so did
        // the second.
        EXPECT_FALSE(engine.m_isTakenTwice);
    }
}

TEST_F(DSIExtSqlDataEnginePrepareTest, ErrorsPassUnchangedAndLeaveNothingBuilt)
{
    // The parser's own error, as parsing alone raises it; nothing is built or told.
    std::string parsed;
    try
    {
        AutoPtr<PSRootParseNode> root(
            PSParser::Parse(&m_statement.m_connection, TalvoTest::ParserWide("SELECT FROM WHERE"), false));
    }
    catch (const Support::ErrorException& e)
    {
        // Formatted just as the fixture's Prepare does it, so the two texts can be compared whole.
        parsed = ErrorClass(e) + " " + TalvoTest::DescribeError(e);
    }
    // Guards the comparison below: if neither road raised an error, two empty texts would compare
    // equal.
    ASSERT_NE("", parsed);
    std::string error;
    Prepare("SELECT FROM WHERE", error);
    EXPECT_EQ(parsed, error);
    EXPECT_TRUE(m_engine.m_parsed.empty());

    // A build error after the parse was told.
    Prepare("SELECT zz FROM t WHERE a = ?", error);
    EXPECT_EQ(0u, error.find("SESqlErrorException ColumnNotFound 42S22")) << error;
    // The count is 1, not 2: the text that failed to parse was not told, while this one was told
    // before its column could not be found.
    EXPECT_EQ(1u, m_engine.m_parsed.size());

    // The executor hook's error: the built tree goes, the context stays and lists none of its
    // parameters (their nodes are freed), and the next text prepares over it.
    SharedPtr<DSIExtDataEngineContext> context = m_engine.GetContext();
    // The hook checks that two parameters are registered at the moment of the throw, so the empty
    // lists afterwards are the result of cleaning up and not of never having been filled.
    m_engine.m_onExecutor = [&](AEStatements&) {
        EXPECT_EQ(2u, context->GetParameters().size());
        throw std::runtime_error("executor refused");
    };
    try
    {
        // Called on the engine itself, because the fixture's Prepare does not catch
        // std::runtime_error.
        m_engine.Prepare(TalvoTest::ParserWide("SELECT a FROM t WHERE a = ? AND b = ?"), false);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("executor refused", e.what());
    }
    // The context is the same object as before, so pointers to freed parameter nodes left in it
    // would be met by the next Prepare.
    EXPECT_EQ(context.Get(), m_engine.GetContext().Get());
    EXPECT_TRUE(context->GetParameters().empty());
    EXPECT_TRUE(context->GetNonDefaultParameters().empty());
    // The hook has to be removed, or the next Prepare would be refused in the same way.
    m_engine.m_onExecutor = nullptr;
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("SELECT a FROM t WHERE b = ?", error);
    EXPECT_EQ("", error);
    // One parameter, not three: the two from the refused text do not linger in the context.
    EXPECT_EQ(1u, context->GetParameters().size());
}

// More markers than SQLNumParams can count are refused before anything is built (no parse is
// told); as many as it counts build.
TEST_F(DSIExtSqlDataEnginePrepareTest, MoreMarkersThanTheODBCLayerNumbersAreRefusedBeforeTheBuild)
{
    // The text starts with one marker and the loop adds the others, so inList(3) gives "a IN (?,
    // ?, ?)".
    const auto inList = [](size_t in_markers) {
        std::string sql = "SELECT a FROM t WHERE a IN (?";
        for (size_t i = 1; i < in_markers; ++i)
        {
            sql += ", ?";
        }
        return sql + ")";
    };
    std::string error;
    // SQLNumParams returns its count in a signed 16-bit integer, whose largest value is 32767, so
    // 32768 is the first number it cannot express.
    Prepare(inList(32768), error);
    // Only the first 200 characters are shown on failure, since a message quoting the statement
    // could run to nearly 100,000.
    EXPECT_EQ(0u, error.find("SESqlEngineException TooManyNumberedParameters 42000")) << error.substr(0, 200);
    EXPECT_NE(std::string::npos, error.find("32768")) << error.substr(0, 200);
    EXPECT_TRUE(m_engine.m_parsed.empty());
    AutoPtr<DSI::IQueryExecutor> executor = Prepare(inList(32767), error);
    EXPECT_EQ("", error.substr(0, 200));
    EXPECT_EQ(32767u, m_engine.GetContext()->GetParameters().size());
}

TEST_F(DSIExtSqlDataEnginePrepareTest, TheBaseExecutorRunsLocallyAndTheTableHooksRefuse)
{
    // The base executor is the engine's own: it keeps the tree, its parameters and its columns.
    m_engine.m_baseExecutor = true;
    std::string error;
    AutoPtr<DSI::IQueryExecutor> executor = Prepare("SELECT a FROM t WHERE b = ?", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(executor.IsNull());
    // The counts come from the executor, so it must still have the tree after Prepare has
    // returned: one marker and one selected column.
    EXPECT_EQ(1u, executor->GetNumParams());
    ASSERT_NE(nullptr, executor->GetPrepareMetadata());
    EXPECT_EQ(1u, executor->GetPrepareMetadata()->GetColumnCount());
    EXPECT_EQ(1u, m_engine.GetContext()->GetParameters().size());

    // Turns a refusal into text. It catches only DSIException and leaves out the class name, so
    // the expected texts begin with the message key; "passed" means that nothing was thrown.
    const auto refusal = [](const std::function<void()>& in_call) {
        try
        {
            in_call();
        }
        catch (const DSI::DSIException& e)
        {
            return TalvoTest::DescribeError(e);
        }
        return std::string("passed");
    };
    const talvo_wstring name(L"x");
    // An empty specification is enough, because the base refuses the call whatever table is
    // described.
    EXPECT_EQ("FuncNotSupported HY000", refusal([&] { m_engine.CreateTable(SharedPtr<TableSpecification>()); }));
    EXPECT_EQ("FuncNotSupported HY000", refusal([&] { m_engine.BeginCreateTable(SharedPtr<TableSpecification>()); }));
    EXPECT_EQ("FuncNotSupported HY000", refusal([&] { m_engine.DropTable(name, name, name, TABLE_DROP_DEFAULT); }));
    // Unlike the table hooks above, this one does not throw: an empty pointer says that the engine
    // has no handler factory.
    EXPECT_TRUE(m_engine.CreateOperationHandlerFactory().IsNull());

    // Without the defaults there is no property 6 to read.
    class BareEngine : public DSIExtSqlDataEngine
    {
    public:
        using DSIExtSqlDataEngine::DSIExtSqlDataEngine;
        // This and OpenTable are overridden only to throw, so the test also shows that Prepare
        // fails before it asks for a table.
        AutoPtr<DSI::DSIMetadataSource> MakeNewMetadataTable(DSI::DSIMetadataTableID,
                                                             std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>&,
                                                             const std::vector<DSI::DSIMetadataFilter*>&,
                                                             const talvo_wstring&, const talvo_wstring&, bool) override
        {
            throw std::logic_error("not used");
        }
        SharedPtr<DSIExtResultSet> OpenTable(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&,
                                             DSIExtTableOpenType) override
        {
            throw std::logic_error("not used");
        }
    } bare(&m_statement, false);
    try
    {
        bare.Prepare(TalvoTest::ParserWide("SELECT 1"), false);
        ADD_FAILURE() << "no error";
    }
    catch (const SESqlErrorException& e)
    {
        // The caught exception is thrown again inside the lambda so that Raised can format it like
        // the other errors. Its static type is the caught class, so nothing is sliced off that
        // type.
        EXPECT_EQ("InvalidDataEngineProp 6", Raised([&] { throw e; }));
    }
}

TEST_F(DSIExtSqlDataEnginePrepareTest, PropertySevenDumpsEachParseTree)
{
    const std::string sql = "SELECT a FROM t WHERE b = 1";
    {
        // The log object lives in its own block, so it is destroyed before its file is read below.
        PSParseTreeLog expected(talvo_wstring(L"Expected.log"));
        AutoPtr<PSRootParseNode> root(PSParser::Parse(&m_statement.m_connection, TalvoTest::ParserWide(sql), false));
        expected.DumpParseTreeToLog(root->GetRootNode());
    }
    const std::string dump = LogText("Expected.log");
    // An empty reference dump would make the comparison at the end meaningless.
    ASSERT_NE("", dump);
    // The three engines share one log folder. If "N" or "y" wrote too, the banner would appear
    // more than once in ParseTree.log.
    for (const wchar_t* value : {L"N", L"y", L"Y"})
    {
        SCOPED_TRACE(TextOf(talvo_wstring(value)));
        PreparingEngine engine(&m_statement);
        engine.SetProperty(DSIEXT_DATAENGINE_LOG_PARSETREE,
                           AttributeData::MakeNewWStringAttributeData(talvo_wstring(value)).Detach());
        std::string error;
        Prepare(engine, sql, error);
        EXPECT_EQ("", error);
    }
    // Only "Y" wrote: its banner line, then the tree as the parse-tree log dumps it.
    const std::string text = LogText("ParseTree.log");
    const std::string banner =
        "Talvo::SQLEngine::DSIExtSqlDataEngine::OnSqlParsed: ParseTree ==========================================================\n";
    const size_t at = text.find(banner);
    ASSERT_NE(std::string::npos, at) << text;
    // The comparison runs to the end of the file, so nothing may follow the dump.
    EXPECT_EQ(dump, text.substr(at + banner.size()));
    EXPECT_EQ(std::string::npos, text.find(banner, at + 1));
}

TEST_F(DSIExtSqlDataEnginePrepareTest, PropertyFourDumpsTheBuiltTree)
{
    const std::string sql = "SELECT a FROM t WHERE b = ?";
    const std::string banner = "Talvo::SQLEngine::DSIExtSqlDataEngine::Prepare: Pre-Optimize "
                               "==========================================================\n";
    // Bit 0x01 turns the outline on, and 0x20 adds the graph only when 0x01 is set too: 0x20 alone
    // writes nothing, 0x21 writes both. The bits in 0x1E have no effect here.
    const struct
    {
        talvo_uint32 mask;
        bool outline;
        bool graph;
    } cases[] = {{0, false, false}, {0x20, false, false}, {0x1E, false, false}, {0x01, true, false}, {0x21, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // Each case gets a folder of its own, so a file written for one mask cannot be mistaken
        // for the output of another.
        TalvoTest::TempDirectory dir;
        ASSERT_EQ(0, ::setenv("LogPath", dir.Path().c_str(), 1));
        // Without this, settings read for an earlier folder could stay in use although LogPath has
        // changed.
        Support::TalvoSettingReader::Finalize();
        PreparingEngine engine(&m_statement);
        engine.SetProperty(DSIEXT_DATAENGINE_LOG_AETREE, AttributeData::MakeNewUInt32AttributeData(c.mask).Detach());
        std::string expectedOutline;
        std::string expectedGraph;
        // The reference dumps are made in the hook, where the built statements are at hand. The
        // inner block destroys both logs before their files are read, and the file names differ
        // from those Prepare writes.
        engine.m_onExecutor = [&](AEStatements& in_statements) {
            {
                AETreeLog outline(talvo_wstring(L"Expected.log"));
                outline.DumpToLog(in_statements.GetStatement(0));
                AEGraphVizLog graph(talvo_wstring(L"Expected.dot"));
                graph.DumpToLog(in_statements.GetStatement(0));
            }
            expectedOutline = TalvoTest::ReadFileText(dir.File("Expected.log"));
            expectedGraph = TalvoTest::ReadFileText(dir.File("Expected.dot"));
        };
        engine.Prepare(TalvoTest::ParserWide(sql), false);
        ASSERT_NE("", expectedOutline);
        const std::string outline = TalvoTest::ReadFileText(dir.File("AETree.log"));
        if (c.outline)
        {
            // This has to be fatal: with the banner missing, find would return npos, and adding
            // the banner's length would wrap round to a small, wrong offset.
            ASSERT_NE(std::string::npos, outline.find(banner)) << outline;
            EXPECT_EQ(expectedOutline, outline.substr(outline.find(banner) + banner.size()));
        }
        else
        {
            EXPECT_EQ("", outline);
        }
        // The graph file carries no banner, so it is compared whole; where no graph is due,
        // reading it must give an empty text.
        EXPECT_EQ(c.graph ? expectedGraph : "", TalvoTest::ReadFileText(dir.File("AETreePreOptimize.dot")));
    }
}
}
