// The data engine's CREATE TABLE and DROP TABLE for the engine's own statements, over a connection
// to the test server (catalog main, schema s): the texts the server receives, the errors raised
// before anything is sent, what the server then lists, and the existence checks of prepare and
// execution.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroCustomBehaviorProvider.h"
#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "TestServerConnection.h"
#include "common/ErrorText.h"
#include "common/WebHdfsEndpoint.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

namespace FenroTableDdlTestServerTestScope
{
using Talvo::Fenro::FenroDataEngine;
using Talvo::Fenro::FenroTable;
using Talvo::SQLEngine::TableConstraint;
using Talvo::SQLEngine::TableSpecification;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    talvo_wstring Utf8Name(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
    }

    /// A column as CREATE TABLE declares it.
    struct ColumnDefinition
    {
        std::string m_name;
        std::string m_type;
        std::vector<std::string> m_parameters;
        bool m_isNotNull;
    };
}

namespace
{
    /// The driver's own services make the connection's managers while it lives.
    struct RealServices
    {
        explicit RealServices(Talvo::Fenro::IFenroEngineServices& in_double) : m_double(in_double)
        {
            Talvo::Fenro::SetFenroEngineServices(&m_services);
        }
        ~RealServices() { Talvo::Fenro::SetFenroEngineServices(&m_double); }
        Talvo::Fenro::FenroEngineServices m_services;
        Talvo::Fenro::IFenroEngineServices& m_double;
    };
}

class FenroTableDdlTestServerTest : public DataEngineTest::TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerConnectionTest::SetUp();
        m_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
        m_server->Start();
        ConnectTo(m_server->GetPort(), DataEngineTest::BuilderTablesSignIn());
        NewEngine();
    }

    void TearDown() override
    {
        m_engine.Attach(nullptr);
        DataEngineTest::TestServerConnectionTest::TearDown();
        m_server.reset();
    }

    /// A data engine of its own, as each prepared statement has.
    void NewEngine()
    {
        m_engine.Attach(nullptr);
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        Executed();
    }

    /// The columns the driver's column factory makes for in_definitions, as the engine's builder
    /// asks it.
    AutoPtr<Talvo::DSI::IColumns> Columns(const std::vector<ColumnDefinition>& in_definitions)
    {
        Talvo::Fenro::FenroColumnFactory factory(m_engine.Get());
        AutoPtr<Talvo::DSI::DSIResultSetColumns> columns(new Talvo::DSI::DSIResultSetColumns(true));
        for (const ColumnDefinition& definition : in_definitions)
        {
            std::vector<talvo_wstring> parameters;
            for (const std::string& parameter : definition.m_parameters)
            {
                parameters.push_back(Utf8Name(parameter));
            }
            columns->AddColumn(factory.CreateColumn(talvo_wstring(L"main"), talvo_wstring(L"s"), talvo_wstring(L"t"),
                                                    Utf8Name(definition.m_name), Utf8Name(definition.m_type),
                                                    parameters,
                                                    definition.m_isNotNull ? Talvo::DSI::DSI_NO_NULLS
                                                                           : Talvo::DSI::DSI_NULLABLE));
        }
        return AutoPtr<Talvo::DSI::IColumns>(columns.Detach());
    }

    SharedPtr<TableSpecification> Specification(const talvo_wstring& in_catalog, const std::string& in_schema,
                                                const std::string& in_table,
                                                const std::vector<ColumnDefinition>& in_definitions)
    {
        Talvo::Support::AutoVector<TableConstraint> constraints;
        return SharedPtr<TableSpecification>(new TableSpecification(in_catalog, Utf8Name(in_schema),
                                                                     Utf8Name(in_table), constraints,
                                                                     Columns(in_definitions)));
    }

    /// The statements the server ran since the last call.
    std::vector<std::string> Executed() { return DataEngineTest::ExecutedSince(*m_server, m_executedBefore); }

    /// How often the server was asked for table columns since the last call.
    size_t ColumnRequests()
    {
        const size_t all = m_server->GetRequestLog().Entries("GetColumns").size();
        const size_t fresh = all - m_columnRequestsBefore;
        m_columnRequestsBefore = all;
        return fresh;
    }

    /// The existence check of an execution: outside any prepare.
    bool ExistsAtExecution(const std::string& in_table)
    {
        return m_engine->DoesTableExist(talvo_wstring(L"main"), talvo_wstring(L"s"), Utf8Name(in_table));
    }

    std::unique_ptr<Talvo::TestServer::TestServer> m_server;
    AutoPtr<FenroDataEngine> m_engine;
    size_t m_executedBefore = 0;
    size_t m_columnRequestsBefore = 0;
};

TEST_F(FenroTableDdlTestServerTest, CreateTableTextsAndRefusals)
{
    const struct
    {
        const char* m_label;
        talvo_wstring m_catalog;
        std::string m_schema;
        std::string m_table;
        std::vector<ColumnDefinition> m_columns;
        // The text the server receives, or the error raised with nothing sent.
        std::string m_expected;
    } cases[] = {
        {"lengths, precision and NOT NULL", talvo_wstring(L"main"), "s", "n1",
         {{"a", "VARCHAR", {"10"}, true}, {"b", "DECIMAL", {"10", "2"}, false}},
         "CREATE TABLE `main`.`s`.`n1` (`a` VARCHAR(10) NOT NULL, `b` DECIMAL(10, 2))"},
        {"CHAR, plain types, upper-case names", talvo_wstring(L"main"), "S", "N2",
         {{"C", "CHAR", {"3"}, false}, {"i", "INT", {}, true}, {"d", "DOUBLE", {}, false}},
         "CREATE TABLE `main`.`s`.`n2` (`C` CHAR(3), `i` INT NOT NULL, `d` DOUBLE)"},
        {"no catalog: the current one", talvo_wstring(), "s", "n3", {{"a", "INT", {}, false}},
         "CREATE TABLE `main`.`s`.`n3` (`a` INT)"},
        {"the synthetic catalog: the current one", talvo_wstring(L"SPARK"), "", "n4", {{"a", "BIGINT", {}, false}},
         "CREATE TABLE `main`.`s`.`n4` (`a` BIGINT)"},
        {"back quotes and dots in names", talvo_wstring(L"main"), "s", "we`ird.t", {{"c.d`e", "INT", {}, false}},
         "CREATE TABLE `main`.`s`.`we``ird.t` (`c.d``e` INT)"},
        {"VARCHAR of 70000", talvo_wstring(L"main"), "s", "bad1", {{"a", "VARCHAR", {"70000"}, false}},
         "HY000|100|InvalidVarcharColLenError|70000"},
        {"CHAR of 300", talvo_wstring(L"main"), "s", "bad2",
         {{"a", "INT", {}, false}, {"b", "CHAR", {"300"}, false}}, "HY000|100|InvalidVarcharColLenError|300"},
        {"DECIMAL(40, 2)", talvo_wstring(L"main"), "s", "bad3", {{"a", "DECIMAL", {"40", "2"}, false}},
         "HY000|100|InvalidVarcharColLenError|40"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_label);
        SharedPtr<TableSpecification> specification = Specification(c.m_catalog, c.m_schema, c.m_table, c.m_columns);
        const std::string error = TalvoTest::ErrorOf([&] { m_engine->CreateTable(specification); });
        const std::vector<std::string> executed = Executed();
        if ("no error" == error)
        {
            EXPECT_EQ(std::vector<std::string>{c.m_expected}, executed);
        }
        else
        {
            EXPECT_EQ(c.m_expected, error);
            EXPECT_TRUE(executed.empty());
        }
    }

    // The server's own refusal reaches the caller as it is.
    EXPECT_EQ("HY000|100|FenroHQLSyntaxOrSemanticError|org.apache.hive.service.cli.HiveSQLException: Error running query: "
              "[TABLE_OR_VIEW_ALREADY_EXISTS] org.apache.spark.sql.AnalysisException: [TABLE_OR_VIEW_ALREADY_EXISTS] Cannot "
              "create table or view `default`.`t` because it already exists.\nChoose a different name, drop or replace the "
              "existing object, or add the IF NOT EXISTS clause to tolerate pre-existing objects.",
              TalvoTest::ErrorOf([&] {
                  m_engine->CreateTable(Specification(talvo_wstring(L"main"), "s", "t", {{"a", "INT", {}, false}}));
              }));
    EXPECT_EQ(std::vector<std::string>{"CREATE TABLE `main`.`s`.`t` (`a` INT)"}, Executed());
}

TEST_F(FenroTableDdlTestServerTest, TheServerListsACreatedTableWithItsTypes)
{
    m_engine->CreateTable(Specification(talvo_wstring(L"main"), "s", "listed",
                                        {{"v", "VARCHAR", {"20"}, true}, {"d", "DECIMAL", {"12", "3"}, false},
                                         {"c", "CHAR", {"4"}, false}, {"i", "INT", {}, false}}));
    // The statement's cache lists it at once, without asking the server.
    Talvo::Fenro::FenroTableDescriptionSet listed;
    m_engine->GetMetadataCache().GetTables("main", "s", listed);
    Talvo::Fenro::FenroTableDescription key;
    key.m_tableName = "listed";
    ASSERT_EQ(1u, listed.count(key));
    EXPECT_EQ("TABLE", listed.find(key)->m_tableType);

    // Another statement finds it on the server, listed and with the declared types.
    NewEngine();
    listed.clear();
    m_engine->GetMetadataCache().GetTables("main", "s", listed);
    EXPECT_EQ(1u, listed.count(key));
    ASSERT_TRUE(ExistsAtExecution("listed"));
    Talvo::DSI::DSIResultSetColumns* columns = m_engine->GetMetadataCache().GetTableColumns("main", "s", "listed");
    ASSERT_NE(nullptr, columns);
    const struct
    {
        const char* m_name;
        talvo_int16 m_sqlType;
        talvo_uint64 m_size;
    } expected[] = {{"v", SQL_VARCHAR, 20}, {"d", SQL_DECIMAL, 12}, {"c", SQL_CHAR, 4}, {"i", SQL_INTEGER, 10}};
    ASSERT_EQ(4, columns->GetColumnCount());
    for (talvo_uint16 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(expected[i].m_name);
        talvo_wstring name;
        columns->GetColumn(i)->GetName(name);
        EXPECT_EQ(expected[i].m_name, name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        EXPECT_EQ(expected[i].m_sqlType, columns->GetColumn(i)->GetMetadata()->GetSqlType());
        EXPECT_EQ(expected[i].m_size, columns->GetColumn(i)->GetMetadata()->GetColumnSize());
    }
    // Forgotten, the table is asked for again; the columns handed out stay readable.
    ColumnRequests();
    m_engine->GetMetadataCache().ForgetTable("main", "s", "listed");
    EXPECT_EQ(4, columns->GetColumnCount());
    EXPECT_NE(columns, m_engine->GetMetadataCache().GetTableColumns("main", "s", "listed"));
    EXPECT_EQ(1u, ColumnRequests());
}

TEST_F(FenroTableDdlTestServerTest, DropTableTexts)
{
    m_statement->GetClient().Execute("CREATE TABLE s.d1 (a INT)");
    m_statement->GetClient().Execute("CREATE TABLE s.d2 (a INT)");
    Executed();
    const struct
    {
        talvo_wstring m_catalog;
        const char* m_schema;
        const char* m_table;
        const char* m_expected;
    } cases[] = {
        {talvo_wstring(L"main"), "S", "D1", "DROP TABLE IF EXISTS `main`.`s`.`d1`"},
        {talvo_wstring(), "", "d2", "DROP TABLE IF EXISTS `main`.`s`.`d2`"},
        {talvo_wstring(L"Spark"), "s", "we`ird", "DROP TABLE IF EXISTS `main`.`s`.`we``ird`"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        m_engine->DropTable(c.m_catalog, Utf8Name(c.m_schema), Utf8Name(c.m_table),
                            Talvo::SQLEngine::DSIExtTableDropOption());
        EXPECT_EQ(std::vector<std::string>{c.m_expected}, Executed());
    }
    NewEngine();
    EXPECT_FALSE(ExistsAtExecution("d1"));
    EXPECT_FALSE(ExistsAtExecution("d2"));
}

// Each execution of a prepared statement checks the server once; the prepare's check reads the
// statement's cache.
TEST_F(FenroTableDdlTestServerTest, AnExecutionsCheckAsksTheServerOnce)
{
    // DROP TABLE prepared over an existing table, then executed twice.
    m_statement->GetClient().Execute("CREATE TABLE s.dropped (a INT)");
    const std::string prepared =
        TalvoTest::ErrorOf([&] { m_engine->Prepare(talvo_wstring(L"DROP TABLE s.dropped"), false); });
    ASSERT_NE(std::string::npos, prepared.find("no error")) << prepared;
    ColumnRequests();
    EXPECT_TRUE(ExistsAtExecution("dropped"));
    EXPECT_EQ(1u, ColumnRequests());
    m_engine->DropTable(talvo_wstring(L"main"), talvo_wstring(L"s"), talvo_wstring(L"dropped"),
                        Talvo::SQLEngine::DSIExtTableDropOption());
    // The second execution finds the table gone (the engine then raises 42S02).
    EXPECT_FALSE(ExistsAtExecution("dropped"));
    EXPECT_EQ(1u, ColumnRequests());

    // CREATE TABLE prepared over a missing table, made by another connection before the execution.
    NewEngine();
    const std::string createText = "CREATE TABLE s.made (a INT)";
    ASSERT_EQ("no error", TalvoTest::ErrorOf([&] { m_engine->Prepare(Utf8Name(createText), false); }));
    ColumnRequests();
    m_statement->GetClient().Execute(createText);
    EXPECT_TRUE(ExistsAtExecution("made"));
    EXPECT_EQ(1u, ColumnRequests());

    // CREATE TABLE executed twice: the second execution finds the first one's table (42S01).
    NewEngine();
    ASSERT_EQ("no error", TalvoTest::ErrorOf([&] { m_engine->Prepare(talvo_wstring(L"CREATE TABLE s.twice (a INT)"), false); }));
    ColumnRequests();
    Executed();
    EXPECT_FALSE(ExistsAtExecution("twice"));
    m_engine->CreateTable(Specification(talvo_wstring(L"main"), "s", "twice", {{"a", "INT", {}, false}}));
    EXPECT_EQ(std::vector<std::string>{"CREATE TABLE `main`.`s`.`twice` (`a` INT)"}, Executed());
    EXPECT_TRUE(ExistsAtExecution("twice"));
    EXPECT_EQ(2u, ColumnRequests());
}

TEST_F(FenroTableDdlTestServerTest, TheConnectionsNextStatementSeesTheTableMadeOrDropped)
{
    // The connection keeps what its statements learnt of a table's columns for a while; a table
    // this connection makes or drops must not be seen as it was.
    ASSERT_FALSE(ExistsAtExecution("fresh"));
    m_engine->CreateTable(Specification(talvo_wstring(L"main"), "s", "fresh", {{"a", "INT", {}, false}}));
    NewEngine();
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { m_engine->Prepare(talvo_wstring(L"DROP TABLE s.fresh"), false); }));
    m_engine->DropTable(talvo_wstring(L"main"), talvo_wstring(L"s"), talvo_wstring(L"fresh"),
                        Talvo::SQLEngine::DSIExtTableDropOption());
    NewEngine();
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { m_engine->Prepare(talvo_wstring(L"DROP TABLE s.fresh"), false); })
                      .find("42S02"));
}

// The text alone, for what the test server's connection does not show: a server without
// catalogs, one that takes DECIMAL without precision, and the delimited row format of temporary
// tables with a modifier.
TEST_F(FenroTableDdlTestServerTest, CreateTableTextVariants)
{
    AutoPtr<Talvo::DSI::IColumns> columns =
        Columns({{"a", "DECIMAL", {"10", "2"}, false}, {"b", "VARCHAR", {"5"}, true}});
    const Talvo::Fenro::FenroSettings& connected = m_connection->GetSettings();
    const std::string modifier = "EXTERNAL";
    const struct
    {
        const char* m_label;
        bool m_hasCatalogs;
        talvo_int32 m_hiveTypeLevel;
        bool m_withRowFormat;
        const std::string* m_modifier;
        const char* m_expected;
    } cases[] = {
        {"catalogs, DECIMAL with precision", true, 4, false, nullptr,
         "CREATE TABLE `main`.`s`.`t` (`a` DECIMAL(10, 2), `b` VARCHAR(5) NOT NULL)"},
        {"no catalogs", false, 4, false, nullptr, "CREATE TABLE `s`.`t` (`a` DECIMAL(10, 2), `b` VARCHAR(5) NOT NULL)"},
        {"DECIMAL without precision below level 4", true, 3, false, nullptr,
         "CREATE TABLE `main`.`s`.`t` (`a` DECIMAL, `b` VARCHAR(5) NOT NULL)"},
        {"row format and modifier", true, 4, true, &modifier,
         "CREATE EXTERNAL TABLE `main`.`s`.`t` (`a` DECIMAL(10, 2), `b` VARCHAR(5) NOT NULL) ROW FORMAT DELIMITED "
         "FIELDS TERMINATED BY '\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\n'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_label);
        Talvo::Fenro::FenroSettings settings = connected;
        settings.m_isServerSupportsCatalogs = c.m_hasCatalogs;
        settings.m_hiveTypeLevel = c.m_hiveTypeLevel;
        EXPECT_EQ(c.m_expected,
                  FenroTable::CreateTableStatement("main", "s", "t", *columns, settings, c.m_withRowFormat, c.m_modifier));
    }
}
}

namespace FenroTableDdlTestServerTestScope
{
// With temporary tables on, a "#" name is the connection's temporary table: CREATE and DROP go to
// its manager, which names the server table after the connection, the schema and the name. A
// server that refuses Hive's TEMPORARY table (Spark from 2.0; the test server's SQLite by default)
// gives an error naming the "#" table, why and what to do, with the server's own text; a lost
// connection is not such a refusal and reaches the caller as it is. No table is left behind.
TEST_F(FenroTableDdlTestServerTest, HashTablesGoToTheConnectionsTemporaryTableManager)
{
    RealServices services(m_engineServices);
    Talvo::Fenro::FenroSettings& settings = m_connection->GetSettings();
    settings.m_enableTempTable = true;
    settings.m_tempTableGuid = "0123456789abcdef0123456789abcdef";
    settings.m_tempTableGuidLength = settings.m_tempTableGuid.size();
    const std::string backend = "`main`.`s`.`TMP_" + settings.m_tempTableGuid + "73" + "2374`";
    const std::string created = "CREATE TEMPORARY TABLE " + backend +
        " (`a` INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY '\t' ESCAPED BY '\\\\' LINES "
        "TERMINATED BY '\n'";
    const std::string spark = "Operation not allowed: CREATE TEMPORARY TABLE is not supported yet. "
                              "Please use CREATE TEMPORARY VIEW as an alternative.";
    const struct
    {
        const char* m_name;
        // The server's answer to the CREATE: its own (no fault), an error status or a lost
        // connection.
        bool m_isFaulted;
        Talvo::TestServer::FaultAction m_action;
        std::string m_expected;
        // The SQLSTATE the application gets, when the server's own.
        const char* m_customState;
    } cases[] = {
        {"the test server's SQLite", false, Talvo::TestServer::FaultAction::ERROR_STATUS,
         "HY000|100|TempTableRefusedError|#t|temporary table name must be unqualified", "42000"},
        {"Spark's refusal", true, Talvo::TestServer::FaultAction::ERROR_STATUS,
         "HY000|100|TempTableRefusedError|#t|" + spark, "42000"},
        {"a lost connection", true, Talvo::TestServer::FaultAction::DROP_CONNECTION,
         "08S01|100|FenroStatementOutcomeUnknown", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_server->GetFaults().Clear();
        if (c.m_isFaulted)
        {
            Talvo::TestServer::FaultRule rule;
            rule.m_method = "ExecuteStatement";
            rule.m_textContains = "CREATE TEMPORARY TABLE";
            rule.m_action = c.m_action;
            rule.m_times = -1;
            rule.m_sqlState = "42000";
            rule.m_message = spark;
            m_server->GetFaults().Add(rule);
        }
        NewEngine();
        std::string customState;
        const std::string error = TalvoTest::ErrorOf([&] {
            try
            {
                m_engine->CreateTable(Specification(talvo_wstring(L"main"), "S", "#T",
                                                    { { "a", "INT", {}, false } }));
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                customState = e.HasCustomState() ? e.GetCustomState().c_str() : "";
                throw;
            }
        });
        EXPECT_EQ(c.m_expected, error);
        EXPECT_EQ(c.m_customState, customState);
        const std::vector<std::string> executed = Executed();
        ASSERT_FALSE(executed.empty());
        EXPECT_EQ(created, executed.front());
        EXPECT_FALSE(dynamic_cast<Talvo::Fenro::FenroTemporaryTableManager&>(
                         m_statement->GetTemporaryTableManager())
                         .HasTempTable("s", "#t"));
    }
    m_server->GetFaults().Clear();
    NewEngine();

    auto& manager = dynamic_cast<Talvo::Fenro::FenroTemporaryTableManager&>(m_statement->GetTemporaryTableManager());
    EXPECT_FALSE(manager.HasTempTable("s", "#t"));
    // Nothing to drop: nothing is sent.
    m_engine->DropTable(talvo_wstring(L"main"), Utf8Name("s"), Utf8Name("#t"), Talvo::SQLEngine::DSIExtTableDropOption());
    EXPECT_TRUE(Executed().empty());
    // The engine's cache asks the manager for "#" names, which a server table never gets.
    std::string backendName;
    EXPECT_EQ("42S02|100|TempTableNotExistError|SPARK.s.#t", TalvoTest::ErrorOf([&] {
                  m_engine->GetMetadataCache().ConverToBackendTableName("s", "#t", backendName);
              }));

    // With the switch off the name is the server's.
    settings.m_enableTempTable = false;
    NewEngine();
    m_engine->DropTable(talvo_wstring(L"main"), Utf8Name("s"), Utf8Name("#t"), Talvo::SQLEngine::DSIExtTableDropOption());
    EXPECT_EQ(std::vector<std::string>{ "DROP TABLE IF EXISTS `main`.`s`.`#t`" }, Executed());
}
}

namespace FenroTableDdlTestServerTestScope
{
// A "#" table opens over its backend table, with the open type it is asked for; when the server
// no longer has the backend table, the table goes and the lookup gives 42S02.
TEST_F(FenroTableDdlTestServerTest, HashTablesOpenOverTheirBackendTables)
{
    RealServices services(m_engineServices);
    TalvoTest::WebHdfsEndpoint hdfs;
    Talvo::Fenro::FenroSettings& settings = m_connection->GetSettings();
    settings.m_enableTempTable = true;
    settings.m_tempTableGuid = "0123456789abcdef0123456789abcdef";
    settings.m_tempTableGuidLength = settings.m_tempTableGuid.size();
    settings.m_webHdfsHost = "127.0.0.1";
    settings.m_webHdfsPort = static_cast<talvo_uint16>(std::stoi(hdfs.Address().substr(hdfs.Address().find(':') + 1)));
    NewEngine();
    auto& manager = dynamic_cast<Talvo::Fenro::FenroTemporaryTableManager&>(m_statement->GetTemporaryTableManager());
    // The test server keeps no session tables: the backend table is made as a server table, and
    // the manager's CREATE goes to a backend of the test's own.
    const std::string backend = "TMP_" + settings.m_tempTableGuid + "73" + "2374";
    m_statement->GetClient().Execute("CREATE TABLE s." + backend + " (a INT, b STRING)");
    DataEngineTest::FakeServer fakeServer;
    DataEngineTest::FakeClient fakeClient(fakeServer, settings, *m_connection->GetLog());
    Talvo::Fenro::FenroMetadataCache fakeCache(fakeClient, settings, *m_connection->GetLog(), "", nullptr);
    manager.CreateTable("s", "#t", *Columns({ { "a", "INT", {}, false }, { "b", "STRING", {}, false } }), fakeCache,
                        fakeClient);
    Executed();

    for (const auto openType : { Talvo::SQLEngine::TABLE_OPEN_READ_WRITE, Talvo::SQLEngine::TABLE_OPEN_READ_ONLY })
    {
        SharedPtr<Talvo::SQLEngine::DSIExtResultSet> opened =
            m_engine->OpenTable(talvo_wstring(L"main"), talvo_wstring(L"s"), Utf8Name("#t"), openType);
        auto* table = dynamic_cast<Talvo::Fenro::FenroTemporaryTable*>(opened.Get());
        ASSERT_NE(nullptr, table) << openType;
        EXPECT_EQ(2u, table->GetSelectColumns()->GetColumnCount());
        EXPECT_EQ(backend, table->GetBackendTableName());
        // A copied tree's copy of the table reads the same backend table.
        SharedPtr<Talvo::SQLEngine::DSIExtResultSet> copied = opened->Clone();
        auto* copy = dynamic_cast<Talvo::Fenro::FenroTemporaryTable*>(copied.Get());
        ASSERT_NE(nullptr, copy) << openType;
        EXPECT_EQ(2u, copy->GetSelectColumns()->GetColumnCount());
        EXPECT_EQ(backend, copy->GetBackendTableName());
    }
    // Nothing was inserted: no load.
    EXPECT_TRUE(Executed().empty());
    EXPECT_TRUE(hdfs.Requests().empty());

    // A new session no longer has the backend table.
    m_statement->GetClient().Execute("DROP TABLE s." + backend);
    NewEngine();
    m_engine->GetMetadataCache().ForgetTable("main", "s", "#t");
    EXPECT_EQ("42S02|100|FenroTempTableNoLongerExistError|main.s.#t", TalvoTest::ErrorOf([&] {
                  m_engine->OpenTable(talvo_wstring(L"main"), talvo_wstring(L"s"), Utf8Name("#t"),
                                      Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
              }));
    EXPECT_FALSE(manager.HasTempTable("s", "#t"));
    EXPECT_TRUE(m_engine->OpenTable(talvo_wstring(L"main"), talvo_wstring(L"s"), Utf8Name("#t"),
                                    Talvo::SQLEngine::TABLE_OPEN_READ_ONLY)
                    .IsNull());
}
}
