// The query executor over a statement the SQL engine built, against the test server: the driver's
// data engine parses and builds over the server's catalog (table s.t of the builders), the
// driver's generator writes the text, and the executor describes the result from the tree, types
// the markers, and writes each parameter set's values into the text it sends (every INSERT ...
// VALUES row in one statement). The log shows no value unless EnableLogParameters is on.

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResults.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/DataEngine/FenroDataEngine.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/FenroTestSupport.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/ErrorException.h"
#include "TestServerConnection.h"
#include "common/FileText.h"
#include "common/NarrowText.h"
#include "common/ParameterStandIns.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace FenroQueryExecutorEngineFormTestScope
{
using FixtureParameter = TalvoTest::ParameterStandIn;
using Talvo::DSI::IQueryExecutor;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroDataEngine;
using Talvo::Fenro::FenroQueryExecutor;
using Talvo::Fenro::FenroSQLizer;
using Talvo::Fenro::FenroStatement;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    // The data engine's pass-through text, which the server is asked to run when it refuses the
    // written one.
    constexpr const char* ALTERNATE_TEXT = "SELECT 'alternate'";
    // How the generator writes SELECT a FROM s.t WHERE <condition>.
    const std::string SELECT_A = "SELECT C_735f74.`a` AS C_43  FROM `main`.`s`.`t`  C_735f74 WHERE ";

    typedef std::vector<std::string> Strings;
    using Parameter = std::shared_ptr<FixtureParameter>;

    Parameter Int(talvo_int32 in_value)
    {
        return FixtureParameter::Of(SQL_INTEGER, in_value);
    }

    Parameter Text(const std::string& in_value)
    {
        return std::make_shared<FixtureParameter>(SQL_VARCHAR, in_value);
    }

    Parameter Null()
    {
        return std::make_shared<FixtureParameter>(SQL_INTEGER, "", true);
    }

    /// A parameter of a set whose value is sent at execution, as the ODBC layer's source stands
    /// for it: without a value of its own to read.
    class SentAtExecution : public FixtureParameter
    {
    public:
        explicit SentAtExecution(talvo_uint16 in_number) : FixtureParameter(SQL_VARCHAR, "", true)
        {
            m_number = in_number;
        }
        bool IsPushedValue() override { return true; }
        const talvo_uint8* GetInputData(talvo_uint32&) override
        {
            ADD_FAILURE() << "the value of parameter " << m_number << " was read from the set";
            return nullptr;
        }
    };

    /// One piece of a value sent at execution, as the ODBC layer pushes it.
    class PushedPiece : public FixtureParameter
    {
    public:
        PushedPiece(talvo_uint16 in_number, const std::string& in_bytes, bool in_isNull = false)
            : FixtureParameter(SQL_VARCHAR, in_bytes, in_isNull)
        {
            m_number = in_number;
        }
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override
        {
            return m_isNull ? nullptr : FixtureParameter::GetInputData(out_length);
        }
    };

    /// The parameter sets of one execution, with their statuses (index 0 unused).
    using Sets = TalvoTest::ParameterSetsStandIn;

    /// What the executor describes of each marker: "index:type unsigned? direction length precision scale"
    /// ("index: type length" of a whole type description).
    class RecordingParameterManager : public Talvo::DSI::IParameterManager
    {
        class Source : public FixtureParameter
        {
        public:
            Source() : FixtureParameter(SQL_UNKNOWN_TYPE, "") {}
            void SetSQLType(talvo_int16 in_type) override { m_fields += "type " + std::to_string(in_type); }
            void SetUnsigned(bool in_isUnsigned) override { m_fields += in_isUnsigned ? " unsigned" : " signed"; }
            void SetParameterType(Talvo::DSI::DSIParameterType in_type) override
            {
                m_fields += " direction " + std::to_string(in_type);
            }
            void SetLength(talvo_uint64 in_length) override { m_fields += " length " + std::to_string(in_length); }
            void SetPrecision(talvo_int16 in_precision) override
            {
                m_fields += " precision " + std::to_string(in_precision);
            }
            void SetScale(talvo_int16 in_scale) override { m_fields += " scale " + std::to_string(in_scale); }
            void SetMetadata(AutoPtr<Talvo::Support::SqlTypeMetadata> in_metadata) override
            {
                m_fields += "type " + std::to_string(in_metadata->GetSqlType()) + " length " +
                            std::to_string(in_metadata->GetLength());
            }

            std::string m_fields;
        };

    public:
        Talvo::DSI::IParameterSource* RegisterParameter(unsigned short in_paramNumber) override
        {
            m_sources.push_back(std::make_unique<Source>());
            m_numbers.push_back(in_paramNumber);
            return m_sources.back().get();
        }

        Strings Described() const
        {
            Strings described;
            for (size_t i = 0; i < m_sources.size(); ++i)
            {
                described.push_back(std::to_string(m_numbers[i]) + ": " + m_sources[i]->m_fields);
            }
            return described;
        }

    private:
        std::vector<std::unique_ptr<Source>> m_sources;
        std::vector<unsigned short> m_numbers;
    };

    /// The driver's data engine, whose SQL engine road ends in the engine form of the executor
    /// over the driver's generator.
    class EngineFormDataEngine : public FenroDataEngine
    {
    public:
        EngineFormDataEngine(FenroStatement& in_statement, FenroConnection& in_connection)
            : FenroDataEngine(in_statement, in_connection.GetSettings(), *in_connection.GetCurrentDatabaseManager()),
              m_statement(in_statement), m_connection(in_connection)
        {
        }

        /// The engine-form executor of in_sql (UTF-8).
        AutoPtr<IQueryExecutor> PrepareEngineForm(const std::string& in_sql)
        {
            m_sql = in_sql;
            ChooseKeptColumnsAge(in_sql);
            return Talvo::SQLEngine::DSIExtSqlDataEngine::Prepare(Wide(in_sql), false);
        }

        AutoPtr<IQueryExecutor> CreateQueryExecutor(AutoPtr<Talvo::SQLEngine::AEStatements> in_statements) override
        {
            Talvo::Fenro::FenroSettings& settings = m_connection.GetSettings();
            AutoPtr<Talvo::SQLEngine::PSRootParseNode> parseTree(
                Talvo::SQLEngine::PSParser::Parse(m_statement.GetParentConnection(), Wide(m_sql), false));
            AutoPtr<FenroSQLizer> sqlizer(new FenroSQLizer(this, in_statements->GetStatement(0), std::move(parseTree),
                                                           m_statement.GetLog(), GetMetadataCache(), settings, "",
                                                           "main"));
            std::string text;
            sqlizer->Generate(text);
            return AutoPtr<IQueryExecutor>(new FenroQueryExecutor(
                std::move(in_statements), std::move(sqlizer), text, m_statement, GetContext(), settings,
                *m_connection.GetCurrentDatabaseManager(), &m_alternate));
        }

    private:
        static talvo_wstring Wide(const std::string& in_text)
        {
            return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
        }

        FenroStatement& m_statement;
        FenroConnection& m_connection;
        std::string m_sql;
        const std::string m_alternate = ALTERNATE_TEXT;
    };
}

class FenroQueryExecutorEngineFormTest : public DataEngineTest::TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerConnectionTest::SetUp();
        m_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
        m_server->Start();
    }

    void TearDown() override
    {
        m_executor.Attach(nullptr);
        m_engine.reset();
        DataEngineTest::TestServerConnectionTest::TearDown();
        m_server.reset();
    }

    /// Connects in the default mode (native-query mode with in_isNative) with in_pairs, logging
    /// at TRACE, with a fresh statement.
    void Connect(FenroTest::Pairs in_pairs = {}, bool in_isNative = false)
    {
        const FenroTest::Pairs signIn = DataEngineTest::BuilderTablesSignIn();
        in_pairs.insert(in_pairs.end(), signIn.begin(), signIn.end());
        in_pairs.insert(in_pairs.end(), {{"UseNativeQuery", in_isNative ? "1" : "0"}, {"LogLevel", "6"},
                                         {"LogPath", m_dir.Path()}});
        m_executor.Attach(nullptr);
        m_engine.reset();
        ASSERT_NO_FATAL_FAILURE(ConnectTo(m_server->GetPort(), in_pairs));
        NewStatement();
    }

    void NewStatement()
    {
        m_executor.Attach(nullptr);
        m_engine.reset();
        m_statement.Attach(static_cast<FenroStatement*>(m_connection->CreateStatement()));
        m_statement->RegisterWarningListener(&m_warnings);
        m_engine = std::make_unique<EngineFormDataEngine>(*m_statement, *m_connection);
    }

    /// Prepares in_sql on the engine road; the text the executor sends, or the error.
    std::string Prepare(const std::string& in_sql)
    {
        std::string text;
        const std::string error = FenroTest::ErrorOf([&] {
            m_executor = m_engine->PrepareEngineForm(in_sql);
            text = static_cast<FenroQueryExecutor&>(*m_executor).GetStatementString();
        });
        return ("no error" == error) ? text : error;
    }

    /// Executes with in_sets (none when null); "no error" or the error.
    std::string Execute(Sets* io_sets = nullptr)
    {
        return FenroTest::ErrorOf([&] { m_executor->Execute(nullptr, io_sets, nullptr, io_sets); });
    }

    /// On a fresh statement, as each SQLExecDirect: prepares in_sql and runs it with the value 1
    /// for its marker; "no error", "prepare failed" or the execution's error.
    std::string PrepareAndRun(const char* in_sql)
    {
        NewStatement();
        if ("no error" != FenroTest::ErrorOf([&] { m_executor = m_engine->PrepareEngineForm(in_sql); }))
        {
            return "prepare failed";
        }
        Sets sets({{Int(1)}});
        return Execute(&sets);
    }

    /// Runs in_texts as written on a connection of its own, as another application would.
    void RunElsewhere(const Strings& in_texts)
    {
        FenroTest::Pairs pairs = DataEngineTest::BuilderTablesSignIn();
        pairs.insert(pairs.end(), {{"Host", "127.0.0.1"}, {"Port", std::to_string(m_server->GetPort())},
                                   {"AuthMech", "3"}, {"ThriftTransport", "1"}, {"SSL", "0"}});
        AutoPtr<FenroConnection> other(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        other->RegisterWarningListener(&m_warnings);
        const FenroTest::Request request(FenroTest::SettingsOf(pairs));
        ASSERT_EQ("no error", FenroTest::ErrorOf([&] { other->Connect(request); }));
        AutoPtr<FenroStatement> statement(static_cast<FenroStatement*>(other->CreateStatement()));
        statement->RegisterWarningListener(&m_warnings);
        for (const std::string& text : in_texts)
        {
            FenroQueryExecutor executor(text, *statement, other->GetSettings(), *other->GetCurrentDatabaseManager());
            ASSERT_EQ("no error", FenroTest::ErrorOf([&] { executor.Execute(nullptr, nullptr, nullptr, nullptr); }))
                << text;
        }
    }

    /// The statements the server was asked to run since the last call.
    Strings Sent() { return DataEngineTest::ExecutedSince(*m_server, m_seen); }

    Talvo::DSI::DSIResults& Results() { return static_cast<Talvo::DSI::DSIResults&>(*m_executor->GetResults()); }

    /// Every result: "count", or the rows of a result set as "v1,v2;..." of its first column.
    Strings ResultsRead()
    {
        Strings read;
        Talvo::DSI::DSIResults& results = Results();
        results.Reset();
        for (Talvo::DSI::IResult* result = results.GetCurrentResult(); nullptr != result;
             results.Next(), result = results.GetCurrentResult())
        {
            if (Talvo::DSI::DSI_ROW_COUNT == result->GetResultType())
            {
                read.push_back("count");
                continue;
            }
            read.push_back(RowsOf(*result));
        }
        results.Reset();
        return read;
    }

    /// The first column's values of every row, as text ("NULL" for NULL), joined by ";".
    static std::string RowsOf(Talvo::DSI::IResult& io_result)
    {
        std::string rows;
        const std::string error = FenroTest::ErrorOf([&] {
            Talvo::DSI::IColumns* columns = io_result.GetSelectColumns();
            Talvo::Support::SqlDataFactory factory;
            AutoPtr<Talvo::Support::SqlData> data = factory.CreateNewSqlData(*columns->GetColumn(0)->GetMetadata());
            while (io_result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
            {
                data->SetNull(false);
                io_result.RetrieveData(0, data.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                rows += rows.empty() ? "" : ";";
                rows += data->IsNull() ? "NULL" : std::to_string(*static_cast<talvo_int32*>(data->GetBuffer()));
            }
        });
        return ("no error" == error) ? rows : error;
    }

    /// "name/label type" of each column the first result describes.
    std::string Described()
    {
        Results().Reset();
        Talvo::DSI::IColumns* columns = Results().GetCurrentResult()->GetSelectColumns();
        std::string text;
        for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            const Talvo::DSI::IColumn& column = *columns->GetColumn(i);
            text += (0 == i) ? "" : " ";
            text += TalvoTest::Narrow(column.GetColumnMetadata()->m_name) + "/" +
                    TalvoTest::Narrow(column.GetColumnMetadata()->m_label) + " " +
                    std::to_string(column.GetMetadata()->GetSqlType());
        }
        return text;
    }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    /// Rows 1, 2, 3 in s.t, a and b equal, c "one" to "three".
    void InsertRows()
    {
        ASSERT_EQ("INSERT INTO TABLE `main`.`s`.`t` (`a`, `b`, `c`) VALUES (?, ?, ?)",
                  Prepare("INSERT INTO s.t (a, b, c) VALUES (?, ?, ?)"));
        Sets sets({{Int(1), Int(1), Text("one")}, {Int(2), Int(2), Text("two")}, {Int(3), Int(3), Text("three")}});
        ASSERT_EQ("no error", Execute(&sets));
        Sent();
    }

    std::unique_ptr<Talvo::TestServer::TestServer> m_server;
    std::unique_ptr<EngineFormDataEngine> m_engine;
    AutoPtr<IQueryExecutor> m_executor;
    size_t m_seen = 0;
};

TEST_F(FenroQueryExecutorEngineFormTest, DescribesTheResultFromTheTreeWithoutRunningIt)
{
    struct Case
    {
        const char* m_sql;
        bool m_isUniqueNames;
        const char* m_described;
    };
    const Case cases[] = {
        {"SELECT a, c FROM s.t", false, "a/a 4 c/c 12"},
        {"SELECT a, c FROM s.t", true, "t.a/a 4 t.c/c 12"},
        {"SELECT x.a, b AS k FROM s.t x WHERE x.a = ?", true, "x.a/a 4 k/k 4"},
        {"SELECT x.a, b AS k FROM s.t x WHERE x.a = ?", false, "a/a 4 k/k 4"},
    };
    // The server's zero-row probe would describe the statement by running it: switched off, the
    // columns come from the tree alone.
    Connect({{"DisableLimitZero", "1"}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_sql) + (c.m_isUniqueNames ? " (unique names)" : ""));
        // The server qualifies column names once the driver has run this SET.
        NewStatement();
        m_statement->GetClient().Execute(std::string("SET hive.resultset.use.unique.column.names=") +
                                         (c.m_isUniqueNames ? "true" : "false"));
        Sent();
        ASSERT_NE(std::string::npos, Prepare(c.m_sql).find("SELECT"));
        EXPECT_EQ(c.m_described, Described());
        EXPECT_EQ(Strings{}, Sent()) << "describing runs nothing";
    }
}

TEST_F(FenroQueryExecutorEngineFormTest, MarkersAreDescribedWithTheEngineTypes)
{
    Connect();
    ASSERT_EQ(SELECT_A + "((C_735f74.`p` > ?) AND (C_735f74.`a` = ?) AND (C_735f74.`c` = ?))  ",
              Prepare("SELECT a FROM s.t WHERE a = ? AND c = ? AND p > ?"));
    EXPECT_EQ(3, m_executor->GetNumParams());
    // Parameterized from the start: no zero-row probe with bare markers (nor of the alternate
    // text), the tree's columns describe it.
    EXPECT_EQ("a/a 4", Described());
    EXPECT_EQ(Strings{}, Sent());
    RecordingParameterManager manager;
    m_executor->PopulateParameters(&manager);
    const Strings expected = {"1: type 4 signed direction 1 length 0 precision 10 scale 0",
                              "2: type 12 unsigned direction 1 length 20 precision 0 scale 0",
                              "3: type 3 signed direction 1 length 0 precision 10 scale 2"};
    EXPECT_EQ(expected, manager.Described());
}

TEST_F(FenroQueryExecutorEngineFormTest, MarkersOfTextWithoutADeclaredLengthAreOfUnknownSize)
{
    // A STRING's marker is of size 0 (its columns' 255 is a display size), so applications that
    // size one buffer per row from the description send its text at execution; a VARCHAR(n)
    // keeps n. Every native-mode marker is text of unknown size.
    Connect();
    m_statement->GetClient().Execute("CREATE TABLE s.st (k STRING, v VARCHAR(30))");
    Sent();
    ASSERT_EQ("INSERT INTO TABLE `main`.`s`.`st` (`k`, `v`) VALUES (?, ?)", Prepare("INSERT INTO s.st (k, v) VALUES (?, ?)"));
    RecordingParameterManager manager;
    m_executor->PopulateParameters(&manager);
    EXPECT_EQ((Strings{"1: type 12 unsigned direction 1 length 0 precision 0 scale 0",
                       "2: type 12 unsigned direction 1 length 30 precision 0 scale 0"}),
              manager.Described());

    Connect({{"EnableNativeParameterizedQuery", "1"}}, true);
    FenroQueryExecutor native("INSERT INTO s.st VALUES (?, ?)", *m_statement, m_connection->GetSettings(),
                              *m_connection->GetCurrentDatabaseManager());
    RecordingParameterManager nativeManager;
    native.PopulateParameters(&nativeManager);
    EXPECT_EQ((Strings{"1: type 12 length 0 direction 1", "2: type 12 length 0 direction 1"}), nativeManager.Described());
}

TEST_F(FenroQueryExecutorEngineFormTest, EachParameterSetOfASelectIsSentWithItsOwnValues)
{
    Connect();
    InsertRows();
    ASSERT_EQ(SELECT_A + "(C_735f74.`b` = ?)  ", Prepare("SELECT a FROM s.t WHERE b = ?"));
    Sets sets({{Int(1)}, {Int(3)}, {Null()}});
    ASSERT_EQ("no error", Execute(&sets));
    const Strings sent = {SELECT_A + "(C_735f74.`b` = 1)  ",
                          SELECT_A + "(C_735f74.`b` = 3)  ",
                          SELECT_A + "(C_735f74.`b` = NULL)  "};
    EXPECT_EQ(sent, Sent());
    EXPECT_EQ((Strings{"1", "3", ""}), ResultsRead());
    EXPECT_EQ((std::vector<Talvo::DSI::DSIParamSetStatus>{Talvo::DSI::DSI_PARAMSET_UNUSED,
                                                          Talvo::DSI::DSI_PARAMSET_SUCCESS,
                                                          Talvo::DSI::DSI_PARAMSET_SUCCESS,
                                                          Talvo::DSI::DSI_PARAMSET_SUCCESS}),
              sets.m_statuses);

    // A second execution replaces the result sets and sends the sets again.
    Sets again({{Int(2)}});
    ASSERT_EQ("no error", Execute(&again));
    EXPECT_EQ(Strings{SELECT_A + "(C_735f74.`b` = 2)  "}, Sent());
    EXPECT_EQ(Strings{"2"}, ResultsRead());
}

TEST_F(FenroQueryExecutorEngineFormTest, InsertValuesSendsEverySetInOneStatement)
{
    Connect();
    ASSERT_EQ("INSERT INTO TABLE `main`.`s`.`t` (`a`, `c`) VALUES (?, ?)",
              Prepare("INSERT INTO s.t (a, c) VALUES (?, ?)"));
    Sets sets({{Int(7), Text("x")}, {Null(), Text("it's")}, {Int(9), Text("z")}});
    ASSERT_EQ("no error", Execute(&sets));
    EXPECT_EQ(Strings{"INSERT INTO TABLE `main`.`s`.`t` (`a`, `c`) VALUES (7, 'x'), (NULL, r\"it's\"), (9, 'z')"},
              Sent());
    EXPECT_EQ(Strings{"count"}, ResultsRead());
    for (size_t i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(Talvo::DSI::DSI_PARAMSET_SUCCESS, sets.m_statuses[i]) << "set " << i;
    }

    // The rows arrived, the NULL as NULL.
    ASSERT_NE(std::string::npos, Prepare("SELECT a FROM s.t ORDER BY c").find("ORDER BY"));
    ASSERT_EQ("no error", Execute());
    EXPECT_EQ(Strings{"NULL;7;9"}, ResultsRead());
}

TEST_F(FenroQueryExecutorEngineFormTest, ValuesSentAtExecutionAreReadFromWhatWasPushed)
{
    Connect();
    ASSERT_EQ("INSERT INTO TABLE `main`.`s`.`t` (`a`, `c`) VALUES (?, ?)",
              Prepare("INSERT INTO s.t (a, c) VALUES (?, ?)"));
    Sets rows({{Int(1), std::make_shared<SentAtExecution>(2)}, {Int(2), std::make_shared<SentAtExecution>(2)}});
    // In pieces, and a NULL.
    PushedPiece first(2, "hel"), second(2, "lo"), null(2, "", true);
    m_executor->PushParamData(1, &first);
    m_executor->PushParamData(1, &second);
    m_executor->PushParamData(2, &null);
    ASSERT_EQ("no error", Execute(&rows));
    EXPECT_EQ(Strings{"INSERT INTO TABLE `main`.`s`.`t` (`a`, `c`) VALUES (1, 'hello'), (2, NULL)"},
              Sent());

    // Each set of a query reads its own pushed value.
    ASSERT_EQ(SELECT_A + "(C_735f74.`c` = ?)  ", Prepare("SELECT a FROM s.t WHERE c = ?"));
    Sets queries({{std::make_shared<SentAtExecution>(1)}, {std::make_shared<SentAtExecution>(1)}});
    PushedPiece hello(1, "hello"), other(1, "x");
    m_executor->PushParamData(1, &hello);
    m_executor->PushParamData(2, &other);
    ASSERT_EQ("no error", Execute(&queries));
    EXPECT_EQ((Strings{SELECT_A + "(C_735f74.`c` = 'hello')  ", SELECT_A + "(C_735f74.`c` = 'x')  "}), Sent());
    EXPECT_EQ((Strings{"1", ""}), ResultsRead());

    // Native parameters carry the pushed values too.
    Connect({{"EnableNativeParameterizedQuery", "1"}}, true);
    ASSERT_TRUE(m_connection->GetSettings().m_isNativeParameterizedQueryActive);
    FenroQueryExecutor native("SELECT a FROM s.t WHERE c = ?", *m_statement, m_connection->GetSettings(),
                              *m_connection->GetCurrentDatabaseManager());
    Sets bound({{std::make_shared<SentAtExecution>(1)}});
    native.PushParamData(1, &hello);
    ASSERT_EQ("no error", FenroTest::ErrorOf([&] { native.Execute(nullptr, &bound, nullptr, &bound); }));
    const auto executions = m_server->GetRequestLog().Entries("ExecuteStatement");
    ASSERT_FALSE(executions.empty());
    EXPECT_EQ("1:STRING:hello", executions.back().Field("parameters"));
}

TEST_F(FenroQueryExecutorEngineFormTest, RowCountStatementRunsOncePerSet)
{
    Connect();
    InsertRows();
    ASSERT_EQ("DELETE FROM `main`.`s`.`t` WHERE (`a` = ?)", Prepare("DELETE FROM s.t WHERE a = ?"));
    Sets sets({{Int(1)}, {Int(3)}});
    ASSERT_EQ("no error", Execute(&sets));
    EXPECT_EQ((Strings{"DELETE FROM `main`.`s`.`t` WHERE (`a` = 1)", "DELETE FROM `main`.`s`.`t` WHERE (`a` = 3)"}),
              Sent());
    EXPECT_EQ((Strings{"count", "count"}), ResultsRead());

    // Without parameter sets the prepared text runs as it is.
    ASSERT_EQ("DELETE FROM `main`.`s`.`t`", Prepare("DELETE FROM s.t"));
    ASSERT_EQ("no error", Execute());
    EXPECT_EQ(Strings{"DELETE FROM `main`.`s`.`t`"}, Sent());
    EXPECT_EQ(Strings{"count"}, ResultsRead());
}

TEST_F(FenroQueryExecutorEngineFormTest, ValuesReachTheLogOnlyWithEnableLogParameters)
{
    const std::string sentinel = "s3ntinel";
    for (const bool isLogged : {false, true})
    {
        SCOPED_TRACE(isLogged ? "EnableLogParameters" : "values not logged");
        Connect({{"EnableLogParameters", isLogged ? "1" : "0"}});
        const size_t logged = LogText().size();
        ASSERT_EQ(SELECT_A + "(C_735f74.`c` = ?)  ", Prepare("SELECT a FROM s.t WHERE c = ?"));
        Sets sets({{Text(sentinel + "1")}, {Text(sentinel + "2")}});
        ASSERT_EQ("no error", Execute(&sets));
        ASSERT_EQ("INSERT INTO TABLE `main`.`s`.`t` (`c`) VALUES (?)",
                  Prepare("INSERT INTO s.t (c) VALUES (?)"));
        Sets rows({{Text(sentinel + "3")}, {Text(sentinel + "4")}});
        ASSERT_EQ("no error", Execute(&rows));
        EXPECT_EQ(3u, Sent().size());

        const std::string log = LogText().substr(logged);
        EXPECT_EQ(isLogged, std::string::npos != log.find(sentinel + "1"));
        EXPECT_EQ(isLogged, std::string::npos != log.find(sentinel + "4"));
        // The ExecuteStatement records name the prepared text and the set in the values' place.
        for (const std::string& record :
             {"statement = " + SELECT_A + "(C_735f74.`c` = ?)   (parameter set 2)",
              std::string("statement = INSERT INTO TABLE `main`.`s`.`t` (`c`) VALUES (?) "
                          "(parameter sets 1 to 2)")})
        {
            EXPECT_EQ(!isLogged, std::string::npos != log.find(record)) << record;
        }
        if (isLogged)
        {
            EXPECT_NE(std::string::npos, log.find("statement = " + SELECT_A + "(C_735f74.`c` = '" + sentinel + "2')"));
        }
    }
}

// A server's error message echoes the statement or a piece of it: the application's error holds
// it whole, the log (and the error's own log text) only with EnableLogParameters; in its place
// the log names the call, the SQLSTATE, the prepared text with the set and the withholding.
TEST_F(FenroQueryExecutorEngineFormTest, ServerMessagesEchoingValuesReachTheLogOnlyWithEnableLogParameters)
{
    using Talvo::TestServer::FaultAction;
    const std::string secret = "hunter2";
    struct Case
    {
        const char* m_name;
        std::string m_sql;
        size_t m_sets;
        // The set whose text the server refuses, by its value.
        std::string m_refused;
        FaultAction m_action;
        std::string m_shown;
    };
    const std::string selectC = SELECT_A + "(C_735f74.`c` = ?)   (parameter set ";
    const Case cases[] = {
        { "one set", "SELECT a FROM s.t WHERE c = ?", 1, secret + "1", FaultAction::ERROR_STATUS, selectC + "1)" },
        { "the second of three sets", "SELECT a FROM s.t WHERE c = ?", 3, secret + "2", FaultAction::ERROR_STATUS,
          selectC + "2)" },
        { "failed while it ran", "SELECT a FROM s.t WHERE c = ?", 1, secret + "1", FaultAction::ERROR_STATE,
          selectC + "1)" },
        { "a row-count statement", "DELETE FROM s.t WHERE c = ?", 2, secret + "2", FaultAction::ERROR_STATUS,
          "DELETE FROM `main`.`s`.`t` WHERE (`c` = ?) (parameter set 2)" },
        { "INSERT ... VALUES of two sets", "INSERT INTO s.t (c) VALUES (?)", 2, secret + "2", FaultAction::ERROR_STATUS,
          "INSERT INTO TABLE `main`.`s`.`t` (`c`) VALUES (?) "
          "(parameter sets 1 to 2)" },
    };
    for (const Case& c : cases)
    {
        for (const bool isLogged : { false, true })
        {
            SCOPED_TRACE(std::string(c.m_name) + (isLogged ? ", EnableLogParameters" : ", values not logged"));
            Connect({ { "EnableLogParameters", isLogged ? "1" : "0" } });
            Talvo::TestServer::FaultRule refusal;
            refusal.m_method = "ExecuteStatement";
            refusal.m_textContains = "'" + c.m_refused + "'";
            refusal.m_action = c.m_action;
            refusal.m_sqlState = "42601";
            refusal.m_message = "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + c.m_refused + "'\n== SQL ==\n" +
                                c.m_refused;
            m_server->GetFaults().Add(refusal);
            const size_t logged = LogText().size();
            ASSERT_NE(std::string::npos, Prepare(c.m_sql).find("?"));
            std::vector<Sets::Set> values;
            for (size_t i = 1; i <= c.m_sets; ++i)
            {
                values.push_back({ Text(secret + std::to_string(i)) });
            }
            Sets sets(values);
            std::string message;
            std::string what;
            try
            {
                m_executor->Execute(nullptr, &sets, nullptr, &sets);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
                {
                    message += TalvoTest::Narrow(parameter.GetText());
                }
                what = e.what();
            }
            m_server->GetFaults().Clear();
            EXPECT_NE(std::string::npos, message.find("Syntax error at or near '" + c.m_refused + "'")) << message;
            EXPECT_EQ(isLogged, std::string::npos != what.find(secret)) << what;
            const std::string log = LogText().substr(logged);
            EXPECT_EQ(isLogged, std::string::npos != log.find(secret));
            if (!isLogged)
            {
                EXPECT_NE(std::string::npos, what.find(c.m_shown)) << what;
                EXPECT_NE(std::string::npos, what.find("SQLSTATE 42601")) << what;
                EXPECT_NE(std::string::npos,
                          log.find(Talvo::Fenro::FenroTCLIServiceUtils::SERVER_MESSAGE_WITHHELD_TEXT));
                EXPECT_NE(std::string::npos, log.find("TStatus.sqlState=42601"));
                EXPECT_NE(std::string::npos, log.find("statement=" + c.m_shown));
            }
        }
    }

    // A statement without values written in logs the server's message as before.
    Connect();
    Talvo::TestServer::FaultRule refusal;
    refusal.m_method = "ExecuteStatement";
    refusal.m_textContains = secret;
    refusal.m_message = "near '" + secret + "'";
    m_server->GetFaults().Add(refusal);
    const size_t logged = LogText().size();
    ASSERT_NE(std::string::npos, Prepare("SELECT a FROM s.t WHERE c = '" + secret + "'").find(secret));
    EXPECT_NE("no error", Execute());
    EXPECT_NE(std::string::npos, LogText().substr(logged).find("near '" + secret + "'"));
}

TEST_F(FenroQueryExecutorEngineFormTest, OnlyATextWithoutValuesFallsBackToTheAlternateText)
{
    Connect();
    // The server refuses the written texts as a semantic error.
    Talvo::TestServer::FaultRule refusal;
    refusal.m_method = "ExecuteStatement";
    refusal.m_textContains = "(C_735f74.`b` = ";
    refusal.m_times = -1;
    refusal.m_sqlState = "42000";
    refusal.m_message = "cannot resolve column";
    m_server->GetFaults().Add(refusal);

    ASSERT_EQ(SELECT_A + "(C_735f74.`b` = 5)  ", Prepare("SELECT a FROM s.t WHERE b = 5"));
    ASSERT_EQ("no error", Execute());
    EXPECT_EQ((Strings{SELECT_A + "(C_735f74.`b` = 5)  ", ALTERNATE_TEXT}), Sent());

    // With values written in, the alternate text (which holds the markers) is never sent.
    ASSERT_EQ(SELECT_A + "(C_735f74.`b` = ?)  ", Prepare("SELECT a FROM s.t WHERE b = ?"));
    Sets sets({{Int(1)}});
    EXPECT_EQ("HY000|100|FenroHQLSyntaxOrSemanticError", Execute(&sets));
    EXPECT_EQ(Strings{SELECT_A + "(C_735f74.`b` = 1)  "}, Sent());
    EXPECT_EQ(Talvo::DSI::DSI_PARAMSET_ERROR, sets.m_statuses[1]);

    // Run without sets, the server refuses the bare marker; the alternate text, which holds the
    // marker too, is not sent after it.
    m_server->GetFaults().Clear();
    EXPECT_NE("no error", Execute());
    EXPECT_EQ(Strings{SELECT_A + "(C_735f74.`b` = ?)  "}, Sent());
}

TEST_F(FenroQueryExecutorEngineFormTest, ErrorsPropagateWithWhatHappenedToEachSet)
{
    using Talvo::DSI::DSI_PARAMSET_ERROR;
    using Talvo::DSI::DSI_PARAMSET_SUCCESS;
    using Talvo::DSI::DSI_PARAMSET_UNUSED;
    using Statuses = std::vector<Talvo::DSI::DSIParamSetStatus>;
    Connect();
    ASSERT_EQ(SELECT_A + "(C_735f74.`b` = ?)  ", Prepare("SELECT a FROM s.t WHERE b = ?"));
    // Cancelled before it runs: the first set failed, the second never ran.
    m_executor->CancelExecute();
    Sets sets({{Int(1)}, {Int(2)}});
    EXPECT_EQ("HY008|100|FenroQueryCancelled", Execute(&sets));
    EXPECT_EQ(Strings{}, Sent());
    EXPECT_EQ((Statuses{DSI_PARAMSET_UNUSED, DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED}), sets.m_statuses);
    m_executor->ClearCancel();
    Sets again({{Int(1)}, {Int(2)}});
    ASSERT_EQ("no error", Execute(&again));
    EXPECT_EQ(2u, Sent().size());

    // A value the generator refuses (a TIME parameter) in the second of three sets: the first
    // ran, the error names the second, the third is never sent.
    const auto time = std::make_shared<FixtureParameter>(SQL_TYPE_TIME, std::string(6, '\0'));
    Sets second({{Int(1)}, {time}, {Int(3)}});
    talvo_int64 row = 0;
    EXPECT_NE("no error", FenroTest::ErrorOf([&] {
        try
        {
            m_executor->Execute(nullptr, &second, nullptr, &second);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            row = e.GetRowNumber();
            throw;
        }
    }));
    EXPECT_EQ(2, row);
    EXPECT_EQ(Strings{SELECT_A + "(C_735f74.`b` = 1)  "}, Sent());
    EXPECT_EQ((Statuses{DSI_PARAMSET_UNUSED, DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED}),
              second.m_statuses);

    // One set alone: its error names no set.
    Sets refused({{time}});
    EXPECT_NE("no error", Execute(&refused));
    EXPECT_EQ(Strings{}, Sent());
    EXPECT_EQ((Statuses{DSI_PARAMSET_UNUSED, DSI_PARAMSET_ERROR}), refused.m_statuses);

    // Every row of an INSERT is written before any is sent: the set refused failed, the others
    // were not used.
    ASSERT_NE(std::string::npos, Prepare("INSERT INTO s.t (a) VALUES (?)").find("INSERT INTO TABLE"));
    Sets rows({{Int(1)}, {time}, {Int(3)}});
    EXPECT_NE("no error", Execute(&rows));
    EXPECT_EQ(Strings{}, Sent());
    EXPECT_EQ((Statuses{DSI_PARAMSET_UNUSED, DSI_PARAMSET_UNUSED, DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED}),
              rows.m_statuses);
}

TEST_F(FenroQueryExecutorEngineFormTest, InsertValuesGoesInStatementsOfBoundedRowsAndBytes)
{
    const std::string head = "INSERT INTO TABLE `main`.`s`.`t` (`a`, `c`) VALUES ";
    const auto values = [](int in_a, const std::string& in_c) {
        return "(" + std::to_string(in_a) + ", '" + in_c + "')";
    };
    const std::string twoRows = head + values(1, "x") + ", " + values(2, "x");
    struct Case
    {
        const char* name;
        FenroTest::Pairs settings;
        Strings sent;
    };
    const Case cases[] = {
        {"the defaults", {}, {twoRows + ", " + values(3, "x") + ", " + values(4, "x") + ", " + values(5, "x")}},
        {"two rows a statement", {{"MaxRowsPerInsert", "2"}},
         {twoRows, head + values(3, "x") + ", " + values(4, "x"), head + values(5, "x")}},
        // Exactly two rows' bytes, and one less.
        {"two rows' bytes", {{"MaxBytesPerInsert", std::to_string(twoRows.size())}},
         {twoRows, head + values(3, "x") + ", " + values(4, "x"), head + values(5, "x")}},
        {"less than two rows' bytes", {{"MaxBytesPerInsert", std::to_string(twoRows.size() - 1)}},
         {head + values(1, "x"), head + values(2, "x"), head + values(3, "x"), head + values(4, "x"),
          head + values(5, "x")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Connect(c.settings);
        ASSERT_NE(std::string::npos, Prepare("INSERT INTO s.t (a, c) VALUES (?, ?)").find("INSERT INTO TABLE"));
        Sets sets({{Int(1), Text("x")}, {Int(2), Text("x")}, {Int(3), Text("x")}, {Int(4), Text("x")},
                   {Int(5), Text("x")}});
        ASSERT_EQ("no error", Execute(&sets));
        EXPECT_EQ(c.sent, Sent());
        EXPECT_EQ(Strings{"count"}, ResultsRead());
        for (size_t i = 1; i <= 5; ++i)
        {
            EXPECT_EQ(Talvo::DSI::DSI_PARAMSET_SUCCESS, sets.m_statuses[i]) << "set " << i;
        }
    }

    // A set whose row alone passes the bound is refused before anything is sent.
    Connect({{"MaxBytesPerInsert", std::to_string(twoRows.size())}});
    ASSERT_NE(std::string::npos, Prepare("INSERT INTO s.t (a, c) VALUES (?, ?)").find("INSERT INTO TABLE"));
    Sets sets({{Int(1), Text("x")}, {Int(2), Text(std::string(twoRows.size(), 'y'))}, {Int(3), Text("x")}});
    talvo_int64 row = 0;
    std::vector<std::string> parameters;
    EXPECT_EQ("HY000|100|FenroInsertRowTooLarge", FenroTest::ErrorOf([&] {
        try
        {
            m_executor->Execute(nullptr, &sets, nullptr, &sets);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            row = e.GetRowNumber();
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                parameters.push_back(TalvoTest::Narrow(parameter.GetText()));
            }
            throw;
        }
    }));
    EXPECT_EQ(2, row);
    const size_t size = head.size() + values(2, std::string(twoRows.size(), 'y')).size();
    EXPECT_EQ((std::vector<std::string>{"2", std::to_string(size), std::to_string(twoRows.size())}), parameters);
    EXPECT_EQ(Strings{}, Sent());
    EXPECT_EQ((std::vector<Talvo::DSI::DSIParamSetStatus>{Talvo::DSI::DSI_PARAMSET_UNUSED,
                                                          Talvo::DSI::DSI_PARAMSET_UNUSED,
                                                          Talvo::DSI::DSI_PARAMSET_ERROR,
                                                          Talvo::DSI::DSI_PARAMSET_UNUSED}),
              sets.m_statuses);
}

TEST_F(FenroQueryExecutorEngineFormTest, EachSetsStatusSaysWhetherItsRowWasStored)
{
    using namespace Talvo::DSI;
    const DSIParamSetStatus S = DSI_PARAMSET_SUCCESS, E = DSI_PARAMSET_ERROR, U = DSI_PARAMSET_UNUSED,
                            D = DSI_PARAMSET_DIAG_UNAVAILABLE;
    /// The ODBC layer converts a set's values while it moves to it, and may refuse them there.
    class RefusingSets : public Sets
    {
    public:
        RefusingSets(std::vector<Set> in_sets, talvo_uint64 in_refused)
            : Sets(std::move(in_sets)), m_refused(in_refused)
        {
        }
        bool Next() override
        {
            if (++m_moves == m_refused)
            {
                throw Talvo::Support::ErrorException(Talvo::Support::DIAG_INVALID_CHAR_VAL_FOR_CAST,
                                                     Talvo::Support::SUPPORT_ERROR, talvo_wstring(L"Refused"));
            }
            return Sets::Next();
        }

    private:
        talvo_uint64 m_refused;
        talvo_uint64 m_moves = 0;
    };
    enum Road
    {
        NATIVE,
        ENGINE,
        ENGINE_BY_TWO
    };
    struct Case
    {
        Road road;
        bool isServerRefusal;
        talvo_uint64 bad;
        std::vector<DSIParamSetStatus> statuses;
        talvo_int64 row;
        const char* stored;
    };
    const Case cases[] = {
        // A statement per set: the sets before the bad one ran, the later ones never went.
        {NATIVE, false, 1, {U, E, U, U, U, U}, 1, ""},
        {NATIVE, false, 3, {U, S, S, E, U, U}, 3, "1;2"},
        {NATIVE, false, 5, {U, S, S, S, S, E}, 5, "1;2;3;4"},
        {NATIVE, true, 1, {U, E, U, U, U, U}, 1, ""},
        {NATIVE, true, 3, {U, S, S, E, U, U}, 3, "1;2"},
        {NATIVE, true, 5, {U, S, S, S, S, E}, 5, "1;2;3;4"},
        // Every row is written before any is sent: a value refused sends nothing.
        {ENGINE, false, 1, {U, E, U, U, U, U}, 1, ""},
        {ENGINE, false, 3, {U, U, U, E, U, U}, 3, ""},
        {ENGINE, false, 5, {U, U, U, U, U, E}, 5, ""},
        // The server refuses the one statement: no set can be told from another.
        {ENGINE, true, 1, {U, D, D, D, D, D}, -1, ""},
        {ENGINE, true, 3, {U, D, D, D, D, D}, -1, ""},
        {ENGINE, true, 5, {U, D, D, D, D, D}, -1, ""},
        // Two sets a statement: the statements before the refused one stored their sets.
        {ENGINE_BY_TWO, false, 3, {U, U, U, E, U, U}, 3, ""},
        {ENGINE_BY_TWO, true, 1, {U, D, D, U, U, U}, -1, ""},
        {ENGINE_BY_TWO, true, 3, {U, S, S, D, D, U}, -1, "1;2"},
        {ENGINE_BY_TWO, true, 5, {U, S, S, S, S, E}, 5, "1;2;3;4"},
    };
    const char* const insert = "INSERT INTO s.t (a, c) VALUES (?, ?)";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string((NATIVE == c.road) ? "native" : (ENGINE == c.road) ? "engine" : "engine, two") +
                     (c.isServerRefusal ? ", the server refuses set " : ", the driver refuses set ") +
                     std::to_string(c.bad));
        m_server->GetFaults().Clear();
        RunElsewhere({"DELETE FROM s.t"});
        Talvo::TestServer::FaultRule refusal;
        refusal.m_method = "ExecuteStatement";
        refusal.m_textContains = "refuse";
        refusal.m_sqlState = "42000";
        m_server->GetFaults().Add(refusal);
        std::vector<Sets::Set> rows;
        for (talvo_uint64 i = 1; i <= 5; ++i)
        {
            // A number for the INTEGER column: Spark refuses a text there.
            Parameter text = Text((c.isServerRefusal && (i == c.bad)) ? "refuse" : "v");
            text->m_number = 2;
            rows.push_back({Int(static_cast<talvo_int32>(i)), text});
        }
        RefusingSets sets(rows, c.isServerRefusal ? 0 : c.bad);
        if (NATIVE == c.road)
        {
            Connect({{"EnableNativeParameterizedQuery", "1"}}, true);
            m_executor.Attach(new FenroQueryExecutor(insert, *m_statement, m_connection->GetSettings(),
                                                     *m_connection->GetCurrentDatabaseManager()));
        }
        else
        {
            Connect((ENGINE == c.road) ? FenroTest::Pairs{} : FenroTest::Pairs{{"MaxRowsPerInsert", "2"}});
            ASSERT_NE(std::string::npos, Prepare(insert).find("INSERT INTO TABLE"));
        }
        talvo_int64 row = 0;
        EXPECT_EQ(c.isServerRefusal ? "HY000|100|FenroHQLSyntaxOrSemanticError" : "22018|3|Refused",
                  FenroTest::ErrorOf([&] {
                      try
                      {
                          m_executor->Execute(nullptr, &sets, nullptr, &sets);
                      }
                      catch (const Talvo::Support::ErrorException& e)
                      {
                          row = e.GetRowNumber();
                          throw;
                      }
                  }));
        EXPECT_EQ(c.statuses, sets.m_statuses);
        EXPECT_EQ(c.row, row);
        m_server->GetFaults().Clear();
        Connect();
        ASSERT_NE(std::string::npos, Prepare("SELECT a FROM s.t ORDER BY a").find("ORDER BY"));
        ASSERT_EQ("no error", Execute());
        EXPECT_EQ(Strings{c.stored}, ResultsRead());
    }
}

TEST_F(FenroQueryExecutorEngineFormTest, TheColumnsRequestOfAPrepareEndsAtTheQueryTimeout)
{
    // The request stalled, and the fetch of its rows stalled: HYT00 at the time-out, not the
    // stall's end nor a lost connection.
    for (const char* stalled : {"GetColumns", "FetchResults"})
    {
        Connect({{"EnableDirectResults", "0"}});
        m_statement->SetProperty(Talvo::DSI::DSI_STMT_QUERY_TIMEOUT,
                                 Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(1).Detach());
        Talvo::TestServer::FaultRule stall;
        stall.m_method = stalled;
        stall.m_action = Talvo::TestServer::FaultAction::DELAY;
        stall.m_delayMs = 4000;
        m_server->GetFaults().Add(stall);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ("HYT00|100|FenroQueryExecTimeoutError", Prepare("SELECT a FROM s.u WHERE a = ?")) << stalled;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3000)) << stalled;
        m_server->GetFaults().Clear();
    }
}

TEST_F(FenroQueryExecutorEngineFormTest, OnlyTheDescriptionsErrorReadsAsAMissingTable)
{
    // GetColumns answers a missing table with no rows, so an error of it is the server's own and
    // reaches the application whole; the server refuses DESC of a missing table.
    const FenroTest::Pairs byDesc = {{"GetColumnsWithQuery", "1"}};
    const struct
    {
        const char* name;
        FenroTest::Pairs pairs;
        // Fails with 42000 and the message "not for you" when true: the GetColumns request, or
        // with GetColumnsWithQuery the statement holding DESC.
        bool isRefused;
        const char* text;
        // The SQLSTATE the application sees, the message key and its parameters.
        const char* error;
    } cases[] = {
        {"GetColumns refused", {}, true, "SELECT a FROM s.u WHERE a = ?", "42000|FenroHQLSyntaxOrSemanticError|not for you"},
        {"GetColumns, no such table", {}, false, "SELECT a FROM s.nosuch WHERE a = ?",
         "42S02|TableOrViewNotFound|.s.nosuch"},
        {"DESC refused", byDesc, true, "SELECT a FROM s.u WHERE a = ?", "42S02|TableOrViewNotFound|.s.u"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Connect(c.pairs);
        const bool isDesc = !c.pairs.empty();
        if (c.isRefused)
        {
            Talvo::TestServer::FaultRule refusal;
            refusal.m_method = isDesc ? "ExecuteStatement" : "GetColumns";
            refusal.m_textContains = isDesc ? "DESC" : "";
            refusal.m_sqlState = "42000";
            refusal.m_message = "not for you";
            refusal.m_times = -1;
            m_server->GetFaults().Add(refusal);
        }
        const size_t asked = m_server->GetRequestLog().Entries("GetColumns").size();
        std::string error = "no error";
        try
        {
            m_engine->PrepareEngineForm(c.text);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            const char* custom = e.GetCustomState().c_str();
            error = std::string(('\0' != *custom) ? custom : Talvo::Support::GetSQLStateText(e.GetStateKey())) + "|" +
                TalvoTest::Narrow(e.GetMessageKeyOrText());
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                error += "|" + TalvoTest::Narrow(parameter.GetText());
            }
        }
        EXPECT_EQ(c.error, error);
        // Each road asked as the case says.
        EXPECT_EQ(!isDesc, m_server->GetRequestLog().Entries("GetColumns").size() > asked);
        m_server->GetFaults().Clear();
    }
}

// Another execution of a prepared query over a table that gained a column. With a marker each
// execution runs on a new context, whose reply shows the change: the columns are not asked for
// again, and the first execution after the change is refused by its reply. Without one the query
// runs again on its first context, whose reply is not read again: columns a second old are read
// again before it, and the change refuses it before anything is sent. Refused, it stays refused
// without sending anything.
TEST_F(FenroQueryExecutorEngineFormTest, AnotherExecutionIsRefusedOnceTheTableChanged)
{
    const struct
    {
        const char* query;
        const char* sent;
        bool hasMarker;
    } cases[] = {
        {"SELECT * FROM s.u WHERE a = ?", "SELECT * FROM `main`.`s`.`u`  C_735f75 WHERE (C_735f75.`a` = ?)  ", true},
        {"SELECT * FROM s.u", "SELECT * FROM `main`.`s`.`u`  C_735f75 ", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.query);
        m_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
        m_server->Start();
        m_seen = 0;
        Connect();
        ASSERT_EQ(c.sent, Prepare(c.query));
        AutoPtr<IQueryExecutor> query(m_executor.Detach());
        auto run = [&] {
            Sets sets({{Int(1)}});
            return FenroTest::ErrorOf([&] { query->Execute(nullptr, c.hasMarker ? &sets : nullptr, nullptr, &sets); });
        };
        ASSERT_EQ("no error", run());
        Sent();
        const size_t asked = m_server->GetRequestLog().Entries("GetColumns").size();

        // Unchanged: a second later the statement runs, its columns asked for again only without
        // a marker.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_EQ("no error", run());
        EXPECT_EQ(asked + (c.hasMarker ? 0 : 1), m_server->GetRequestLog().Entries("GetColumns").size());
        EXPECT_EQ(c.hasMarker ? 1u : 0u, Sent().size());

        {
            FenroQueryExecutor alter("ALTER TABLE s.u ADD COLUMN z INT", *m_statement, m_connection->GetSettings(),
                                     *m_connection->GetCurrentDatabaseManager());
            ASSERT_EQ("no error", FenroTest::ErrorOf([&] { alter.Execute(nullptr, nullptr, nullptr, nullptr); }));
        }
        Sent();
        if (!c.hasMarker)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare", run());
        EXPECT_EQ(c.hasMarker ? 1u : 0u, Sent().size());
        EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare", run());
        EXPECT_EQ(Strings{}, Sent());
        query.Attach(nullptr);
        m_executor.Attach(nullptr);
        m_engine.reset();
        m_statement.Attach(nullptr);
        m_connection.Attach(nullptr);
    }
}

// A statement prepared again (each SQLExecDirect prepares afresh) takes the columns the
// connection read within the last second: its execution is its one request. The connection's own
// DDL forgets them; a change made by another connection shows once they are a second old.
TEST_F(FenroQueryExecutorEngineFormTest, APreparedAgainStatementSendsOnlyItselfWhileTheColumnsAreCurrent)
{
    Connect();
    const char* const query = "SELECT * FROM s.u WHERE a = ?";
    const auto columnsAsked = [this] { return m_server->GetRequestLog().Entries("GetColumns").size(); };
    const auto requests = [this] { return m_server->GetRequestLog().Entries().size(); };
    const auto prepareAndRun = [&] { return PrepareAndRun(query); };
    ASSERT_EQ("no error", prepareAndRun());
    const size_t asked = columnsAsked();
    ASSERT_GE(asked, 1u);
    Sent();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const size_t before = requests();
        ASSERT_EQ("no error", prepareAndRun());
        EXPECT_EQ(1u, Sent().size());
        EXPECT_EQ(before + 1, requests()) << "one request per execution";
    }
    EXPECT_EQ(asked, columnsAsked());
    EXPECT_EQ(std::string::npos, Described().find(" z/"));

    // The connection's own DDL: the next prepare asks again and is built over the new column.
    {
        FenroQueryExecutor alter("ALTER TABLE s.u ADD COLUMN z INT", *m_statement, m_connection->GetSettings(),
                                 *m_connection->GetCurrentDatabaseManager());
        ASSERT_EQ("no error", FenroTest::ErrorOf([&] { alter.Execute(nullptr, nullptr, nullptr, nullptr); }));
    }
    ASSERT_EQ("no error", prepareAndRun());
    EXPECT_EQ(asked + 1, columnsAsked());
    EXPECT_NE(std::string::npos, Described().find(" z/z ")) << Described();

    // Another connection adds a column: a statement prepared before is refused once its columns
    // are a second old, and a statement prepared then is built over the new columns.
    // The statement prepared before lives on with its engine and statement.
    AutoPtr<FenroStatement> beforeStatement(m_statement.Detach());
    std::unique_ptr<EngineFormDataEngine> beforeEngine(std::move(m_engine));
    AutoPtr<IQueryExecutor> before(m_executor.Detach());
    ASSERT_NO_FATAL_FAILURE(RunElsewhere({"ALTER TABLE s.u ADD COLUMN v INT"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    {
        Sets sets({{Int(1)}});
        EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare",
                  FenroTest::ErrorOf([&] { before->Execute(nullptr, &sets, nullptr, &sets); }));
    }
    before.Attach(nullptr);
    beforeEngine.reset();
    beforeStatement.Attach(nullptr);
    ASSERT_EQ("no error", prepareAndRun());
    EXPECT_NE(std::string::npos, Described().find(" v/v ")) << Described();
}

// A query prepared again takes the kept columns whatever their age: the reply shows whether its
// table changed meanwhile. Another connection makes the table again with two columns of one type
// swapped: the text selects with `*`, so read over the kept columns each would come under the
// other's name; the reply's names refuse it instead, and the next prepare reads the new columns.
// An INSERT naming its columns, prepared or new, after its table was made again within the second
// in which the connection takes the columns it read as current: by this connection's other
// statement or by another connection, in the same column order or another. Where the server takes
// a column list each value reaches the column its list names; where it takes none the columns
// are read again before the values are written by position, and a change refuses the statement.
TEST_F(FenroQueryExecutorEngineFormTest, AnInsertsValuesReachItsNamedColumnsAfterItsTableIsMadeAgain)
{
    struct Layout
    {
        const char* name;
        const char* insert;
        const char* remade;
        // a * 100 + b of the row the INSERT of (3, 4) adds, 99 for a NULL b.
        const char* row;
    };
    const Layout layouts[] = {
        {"same order", "INSERT INTO s.q (a, b) VALUES (?, ?)", "CREATE TABLE s.q (a INT, b INT)", "304"},
        {"other order", "INSERT INTO s.q (a, b) VALUES (?, ?)", "CREATE TABLE s.q (b INT, a INT)", "304"},
        {"fewer columns", "INSERT INTO s.q (a) VALUES (?)", "CREATE TABLE s.q (b INT, a INT)", "399"},
    };
    struct Server
    {
        const char* version;
        bool isListed;
    };
    const Server servers[] = {{"3.5.0", true}, {"3.2.4", true}, {"3.0.3", false}};
    for (const Server& server : servers)
    {
        for (const Layout& layout : layouts)
        {
            for (const bool isPrepared : {true, false})
            {
                for (const bool isElsewhere : {false, true})
                {
                    SCOPED_TRACE(std::string(server.version) + ", " + layout.name +
                                 (isPrepared ? ", prepared" : ", new statement") +
                                 (isElsewhere ? ", another connection" : ", same connection"));
                    Talvo::TestServer::TestServerConfig config = DataEngineTest::BuilderTablesServer();
                    config.m_dbmsVersion = server.version;
                    m_executor.Attach(nullptr);
                    m_engine.reset();
                    m_server = std::make_unique<Talvo::TestServer::TestServer>(config);
                    m_server->Start();
                    m_seen = 0;
                    ASSERT_NO_FATAL_FAILURE(RunElsewhere({"CREATE TABLE s.q (a INT, b INT)"}));
                    Connect();
                    const auto started = std::chrono::steady_clock::now();
                    ASSERT_NE(std::string::npos, Prepare(layout.insert).find("INSERT INTO TABLE"));
                    const bool isPair = (nullptr != std::strstr(layout.insert, "(a, b)"));
                    const auto values = [isPair](int in_a, int in_b) {
                        return isPair ? Sets({{Int(in_a), Int(in_b)}}) : Sets({{Int(in_a)}});
                    };
                    Sets first = values(1, 2);
                    ASSERT_EQ("no error", Execute(&first));

                    const Strings remake = {"DROP TABLE s.q", layout.remade};
                    if (isElsewhere)
                    {
                        ASSERT_NO_FATAL_FAILURE(RunElsewhere(remake));
                    }
                    else
                    {
                        AutoPtr<FenroStatement> other(static_cast<FenroStatement*>(m_connection->CreateStatement()));
                        for (const std::string& text : remake)
                        {
                            FenroQueryExecutor ddl(text, *other, m_connection->GetSettings(),
                                                   *m_connection->GetCurrentDatabaseManager());
                            ASSERT_EQ("no error",
                                      FenroTest::ErrorOf([&] { ddl.Execute(nullptr, nullptr, nullptr, nullptr); }));
                        }
                    }
                    if (!isPrepared)
                    {
                        NewStatement();
                        ASSERT_NE(std::string::npos, Prepare(layout.insert).find("INSERT INTO TABLE"));
                    }
                    Sets second = values(3, 4);
                    const std::string outcome = Execute(&second);
                    const bool isWithinTheSecond = (std::chrono::steady_clock::now() - started) < std::chrono::milliseconds(900);

                    NewStatement();
                    ASSERT_NE(std::string::npos,
                              Prepare("SELECT a * 100 + COALESCE(b, 99) FROM s.q WHERE a = 3 OR b = 3").find("SELECT"));
                    ASSERT_EQ("no error", Execute());
                    const std::string row = ResultsRead().at(0);
                    if ("no error" == outcome)
                    {
                        EXPECT_EQ(layout.row, row);
                    }
                    else
                    {
                        EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare", outcome);
                        EXPECT_EQ("", row);
                        // Only a table that changed, and only where values go by position
                        // (or the columns are a second old) is refused.
                        EXPECT_FALSE(server.isListed && isWithinTheSecond);
                        EXPECT_NE("same order", std::string(layout.name));
                    }
                    m_executor.Attach(nullptr);
                    m_engine.reset();
                    m_statement.Attach(nullptr);
                    m_connection.Attach(nullptr);
                }
            }
        }
    }
}

TEST_F(FenroQueryExecutorEngineFormTest, AQueryPreparedAgainIsCheckedByItsReply)
{
    Connect();
    const char* const query = "SELECT * FROM s.u WHERE a = ?";
    const auto requests = [this] { return m_server->GetRequestLog().Entries().size(); };
    ASSERT_EQ("no error", PrepareAndRun(query));
    Sent();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    size_t before = requests();
    ASSERT_EQ("no error", PrepareAndRun(query));
    EXPECT_EQ(1u, Sent().size());
    EXPECT_EQ(before + 1, requests()) << "a second later too, the execution is the one request";

    ASSERT_NO_FATAL_FAILURE(RunElsewhere({"DROP TABLE s.u", "CREATE TABLE s.u (a INT, y INT, x INT, k INT)"}));
    Sent();
    EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare", PrepareAndRun(query));
    EXPECT_EQ(1u, Sent().size());
    // The same statement stays refused, without sending anything.
    EXPECT_EQ("HY000|100|FenroTableChangedSincePrepare", Execute(nullptr));
    EXPECT_EQ(Strings{}, Sent());

    before = m_server->GetRequestLog().Entries("GetColumns").size();
    ASSERT_EQ("no error", PrepareAndRun(query));
    EXPECT_EQ(before + 1, m_server->GetRequestLog().Entries("GetColumns").size());
    EXPECT_EQ("a/a 4 y/y 4 x/x 4 k/k 4", Described());
}

TEST_F(FenroQueryExecutorEngineFormTest, ThePassThroughFormRefusesValuesItCannotCarry)
{
    Connect();
    FenroQueryExecutor executor("SELECT a FROM s.t WHERE b = ?", *m_statement, m_connection->GetSettings(),
                                *m_connection->GetCurrentDatabaseManager());
    Sets sets({{Int(1)}});
    EXPECT_EQ("HY000|100|FenroParameterizedHiveQL",
              FenroTest::ErrorOf([&] { executor.Execute(nullptr, &sets, nullptr, &sets); }));
    EXPECT_EQ(Strings{}, Sent());
    EXPECT_EQ(Talvo::DSI::DSI_PARAMSET_ERROR, sets.m_statuses[1]);

    // Its row-count statements run on a context without a fallback text.
    FenroQueryExecutor deletion("DELETE FROM s.t", *m_statement, m_connection->GetSettings(),
                                *m_connection->GetCurrentDatabaseManager());
    EXPECT_EQ("no error", FenroTest::ErrorOf([&] { deletion.Execute(nullptr, nullptr, nullptr, nullptr); }));
    EXPECT_EQ(Strings{"DELETE FROM s.t"}, Sent());
}

TEST_F(FenroQueryExecutorEngineFormTest, GoesBeforeItsEngineWithResultSetsBeingRead)
{
    Connect({{"RowsFetchedPerBlock", "1"}});
    InsertRows();
    ASSERT_EQ(SELECT_A + "(C_735f74.`b` > ?)  ", Prepare("SELECT a FROM s.t WHERE b > ?"));
    Sets sets({{Int(0)}, {Int(1)}});
    ASSERT_EQ("no error", Execute(&sets));
    // Each result set has moved once, its fetch thread started; the executor goes first, the
    // data engine and its context after it.
    Talvo::DSI::DSIResults& results = Results();
    results.Reset();
    for (Talvo::DSI::IResult* result = results.GetCurrentResult(); nullptr != result;
         results.Next(), result = results.GetCurrentResult())
    {
        EXPECT_TRUE(result->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
    }
    m_executor.Attach(nullptr);
    m_engine.reset();

    // And the other way: the data engine before the executor, which keeps the context alive.
    NewStatement();
    ASSERT_EQ(SELECT_A + "(C_735f74.`b` > ?)  ", Prepare("SELECT a FROM s.t WHERE b > ?"));
    Sets more({{Int(0)}});
    ASSERT_EQ("no error", Execute(&more));
    m_engine.reset();
    EXPECT_EQ(Strings{"1;2;3"}, ResultsRead());
    m_executor.Attach(nullptr);
}
}
