// Catalog functions through the driver's data engine against a backend client of the tests' own:
// primary and foreign keys with their filters and empty answers, the tables the SQL engine opens
// (a listed, a missing, a dropped and the system-environment table), every catalog request's
// columns and rows in ODBC order with and without MixedCaseIdentifier, and the statement's
// query time-out handed to the client.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "CatalogTestClient.h"
#include "DSI/Client/MetadataSourceTestSupport.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroCustomBehaviorProvider.h"
#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/DataEngine/FenroSupportedConversions.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/FenroTestSupport.h"
#include "ManagerEngineServices.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroCatalogRequestsTestScope
{

namespace
{
using namespace DataEngineTest;
using FenroTest::Pairs;
using Talvo::Support::AutoPtr;
using Talvo::Support::Variant;

typedef std::vector<std::string> Strings;
// A nullptr entry stands for a NULL argument of the catalog function and "" for an empty one. The
// two are not interchangeable: with no catalog argument SQLTables lists every catalog, while an
// empty one asks for tables of no catalog.
typedef std::vector<const char*> Args;

// The factory maker is a plain function pointer and has no place for state, so the fixture
// publishes its server here. CreateClient dereferences the pointer without a check: SetUp sets it
// before a test connects, and TearDown clears it after the connection is gone.
CatalogServer* s_catalogServer = nullptr;

// Every client made here talks to the fixture's one server, so a test that connects several times
// keeps the same tables and the same record of calls.
class CatalogClientFactory : public FenroTest::DoubleClientFactory
{
public:
    // The settings and the log are held by reference and passed on to each client, so both have to
    // outlive the factory.
    explicit CatalogClientFactory(const FenroClientFactoryContext& in_context) :
        m_settings(in_context.m_settings), m_log(in_context.m_log)
    {
    }

    // Returns a newly allocated client. The warning listener is not used; the tests observe
    // warnings through the one registered on the statement.
    IFenroHiveClient* CreateClient(Talvo::Support::IWarningListener*) override
    {
        return new CatalogClient(*s_catalogServer, m_settings, m_log);
    }

private:
    FenroSettings& m_settings;
    Talvo::Support::ILogger& m_log;
};

IFenroHiveClientFactory* MakeCatalogFactory(const FenroClientFactoryContext& in_context)
{
    return new CatalogClientFactory(in_context);
}

// Builds the argument list of a metadata request, keeping the positions. { nullptr, "s", "" }
// becomes an empty Variant, the text "s" and an empty text, so NULL and "" still differ when they
// reach the engine.
std::vector<Variant> Arguments(const Args& in_args)
{
    std::vector<Variant> arguments;
    for (const char* arg : in_args)
    {
        arguments.push_back((nullptr == arg) ? Variant() : Variant(talvo_wstring(arg)));
    }
    return arguments;
}

// Calls of the server that are catalog or key requests, executions and closes.
Strings Requests(CatalogServer& in_server)
{
    // Fetches are left out because the tests state which requests the driver makes, not in how
    // many steps it collects the rows. What remains keeps the order in which the server saw it.
    Strings requests;
    for (const std::string& call : in_server.Calls())
    {
        // A prefix test: whatever follows "fetch" is ignored. A call shorter than five characters
        // is compared over its own length and is kept.
        if (0 != call.compare(0, 5, "fetch"))
        {
            requests.push_back(call);
        }
    }
    return requests;
}

// Each test calls Connect, which leaves a connection, one statement and one data engine, then asks
// the engine through Catalog or OpenTable. Rows and ColumnNames turn the answer into texts, and
// Requests shows what it cost the server. Server contents may be changed after Connect, as they
// are read when a request arrives.
class FenroCatalogRequestsTest : public FenroTest::FenroDriverTest
{
protected:
    static void SetUpTestSuite() { TypeFactories::Install(); }
    static void TearDownTestSuite() { TypeFactories::Remove(); }

    void SetUp() override
    {
        // The base fixture goes first: m_environment, used further down, comes from it.
        FenroTest::FenroDriverTest::SetUp();
        // Catalog filters read text through the platform's converter.
        Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        Talvo::Fenro::SetFenroEngineServices(&m_managerServices);
        s_catalogServer = &m_server;
        Talvo::Fenro::SetFenroHiveClientFactoryMaker(&MakeCatalogFactory);
        // What the ODBC layer stores when it allocates the environment (0: ODBC).
        m_environment->SetProperty(Talvo::DSI::DSI_ENV_DATA_ACCESS_API,
                                   Talvo::Support::AttributeData::MakeNewInt32AttributeData(0).Detach());
        // The default contents are one catalog with two schemas and three tables. Tests that need
        // others overwrite these maps after connecting.
        m_server.m_catalogs = { "SPARK" };
        m_server.m_schemas["SPARK"] = { "default", "sales" };
        m_server.m_tables[{ "SPARK", "default" }] = { Table("t") };
        m_server.m_tables[{ "SPARK", "sales" }] = { Table("orders"), Table("returns", "VIEW") };
        // Only this table has its columns spelled out. The others, such as default.t and
        // sales.returns, answer with a single column c1, which the cases below rely on.
        m_server.m_columns["sales.orders"] = { "id", "amount" };
    }

    // Releases in the reverse order of creation: the engine was built from the statement and the
    // connection's settings, and the statement came from the connection. All three go before the
    // base fixture, the platform and the server pointer they may still use while closing.
    void TearDown() override
    {
        m_engine.Attach(nullptr);
        m_statement.Attach(nullptr);
        m_connection.Attach(nullptr);
        FenroTest::FenroDriverTest::TearDown();
        Talvo::Support::Platform::UninitializePlatform();
        s_catalogServer = nullptr;
    }

    // Fills in the name and the type alone; the other fields of the description keep their
    // defaults.
    static FenroTableDescription Table(const std::string& in_name, const std::string& in_type = "TABLE")
    {
        FenroTableDescription table;
        table.m_tableName = in_name;
        table.m_tableType = in_type;
        return table;
    }

    // Replaces the connection, the statement and the engine, so a test can call it once per case
    // with other settings. The pairs are taken by value because two more may be added to them.
    void Connect(Pairs in_pairs = {})
    {
        // The old engine and statement have to go before ConnectNew puts another connection into
        // m_connection, since both were made from the old one.
        m_engine.Attach(nullptr);
        m_statement.Attach(nullptr);
        in_pairs.push_back({ "UseNativeQuery", "1" });
        // Newer servers keep the application's letter case unless told otherwise.
        const bool isCaseGiven = std::any_of(in_pairs.begin(), in_pairs.end(),
                                             [](const auto& pair) { return "MixedCaseIdentifier" == pair.first; });
        // Added only when the caller gave no value, so a case that asks for "1" keeps it. All
        // other tests run with the setting off, which is why a catalog argument of "spark" is
        // answered with rows of "SPARK".
        if (!isCaseGiven)
        {
            in_pairs.push_back({ "MixedCaseIdentifier", "0" });
        }
        // ConnectNew returns the error as text, so a failed connection shows its reason in the
        // test output.
        ASSERT_EQ("no error", FenroTest::ConnectNew(*m_environment, m_connection, in_pairs));
        // CreateStatement returns the general statement type; the cast gives access to the
        // driver's own, such as GetClient. m_statement owns the object from here on.
        m_statement.Attach(static_cast<FenroStatement*>(m_connection->CreateStatement()));
        // Registered after connecting, so m_warnings holds what is posted to this statement and
        // nothing from the connection's set-up.
        m_statement->RegisterWarningListener(&m_warnings);
        NewEngine();
    }

    // A new data engine, as the statement layer makes for each catalog function.
    void NewEngine()
    {
        // The old engine is destroyed before the next is made, so the two never share the
        // statement.
        m_engine.Attach(nullptr);
        m_engine.Attach(new FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                            *m_connection->GetCurrentDatabaseManager()));
        // Comes last, so that the calls of connecting and of dropping the old engine are forgotten
        // and Requests starts with the test's own.
        m_server.Clear();
    }

    // Runs one catalog function with a backslash as the search-pattern escape and a backtick as
    // the identifier quote. The arguments stand in the function's own order: catalog, schema,
    // table and table type or column for tables and columns, three names for primary keys, and
    // twice three for foreign keys. The caller owns the result.
    AutoPtr<Talvo::DSI::IResult> Catalog(Talvo::DSI::DSIMetadataTableID in_id, const Args& in_args,
                                         bool in_isMetadataId = false)
    {
        return m_engine->MakeNewMetadataResult(in_id, Arguments(in_args), talvo_wstring(L"\\"), talvo_wstring(L"`"),
                                               in_isMetadataId);
    }

    // The type request takes one 16-bit number instead of names, so it cannot go through
    // Arguments, which makes texts only.
    std::vector<Variant> TypeInfoArguments() { return { Variant(static_cast<talvo_int16>(SQL_ALL_TYPES)) }; }

    // The rows of a result, the cells of in_columns (all when empty) joined with "|"; at most
    // in_limit of them.
    static Strings Rows(Talvo::DSI::IResult& io_result, std::vector<talvo_uint16> in_columns = {},
                        size_t in_limit = SIZE_MAX)
    {
        // The columns are asked for before the first Move: a result has to describe itself before
        // any row is read.
        Talvo::DSI::IColumns& columns = *io_result.GetSelectColumns();
        // The parameter is a copy, so the full list of columns can be filled in here without
        // touching the caller's.
        if (in_columns.empty())
        {
            for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
            {
                in_columns.push_back(i);
            }
        }
        // One cell per requested column, made from that column's metadata and used again for every
        // row. The row's text is built before the next Move, so nothing of a row is lost when its
        // cells are overwritten.
        Talvo::Support::SqlDataFactory factory;
        std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
        for (talvo_uint16 column : in_columns)
        {
            cells.push_back(factory.CreateNewSqlData(*columns.GetColumn(column)->GetMetadata()));
        }
        Strings rows;
        // The limit is tested before the move. With a limit of 0 the cursor is not touched, and
        // with 1 it moves exactly once, so the rewind test can stop a reading at a chosen row
        // without stepping past it.
        while ((rows.size() < in_limit) && io_result.Move(Talvo::DSI::DSI_DIR_NEXT, 0))
        {
            std::string row;
            for (size_t i = 0; i < in_columns.size(); ++i)
            {
                // The cell still carries the state of the row before: without this, a NULL there
                // could show up as NULL in a row that has a value.
                cells[i]->SetNull(false);
                io_result.RetrieveData(in_columns[i], cells[i].Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                // The separator goes in front of every cell but the first, so the cells SPARK,
                // sales, orders and TABLE give "SPARK|sales|orders|TABLE".
                row += (0 == i ? "" : "|") + TalvoTest::CatalogCellText(*cells[i]);
            }
            rows.push_back(row);
        }
        return rows;
    }

    static Strings ColumnNames(Talvo::DSI::IColumns& in_columns)
    {
        Strings names;
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            // Names come out as wide strings and are converted to UTF-8, to be compared with the
            // plain literals of the tests.
            talvo_wstring name;
            in_columns.GetColumn(i)->GetName(name);
            names.push_back(name.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
        return names;
    }

    DataEngineTest::ManagerEngineServices m_managerServices;
    // Declared ahead of the connection, the statement and the engine. Members are destroyed in
    // reverse order, so the server outlives whatever might still call it.
    CatalogServer m_server;
    ConvTest::RecordingWarningListener m_warnings;
    AutoPtr<Talvo::Fenro::FenroConnection> m_connection;
    AutoPtr<FenroStatement> m_statement;
    AutoPtr<FenroDataEngine> m_engine;
};

// ---- primary and foreign keys ----

const std::vector<std::vector<const char*>> PRIMARY_KEY_ROWS = {
    { "main", "s", "t", "id", "1", "pk_t" },
    { "main", "s", "u", "id", "1", "pk_u" },
    { "main", "s", "t", "id2", "2", "pk_t" },
};

// PKTABLE_CAT .. FKCOLUMN_NAME, KEY_SEQ, UPDATE_RULE, DELETE_RULE, FK_NAME, PK_NAME, DEFERRABILITY.
const std::vector<std::vector<const char*>> FOREIGN_KEY_ROWS = {
    { "main", "s", "t", "id", "main", "s", "v", "t_id", "1", "3", "3", "fk_v", "pk_t", "7" },
    { "main", "s", "t", "v", "main", "s", "w", "t_id", "1", "3", "3", "fk_w", nullptr, "7" },
    { "main", "s", "x", "id", "main", "s", "v", "x_id", "1", "3", "3", "fk_vx", "pk_x", "7" },
};

// One key request and all that is expected of it. The answer's columns are not part of a case,
// because they depend only on whether primary or foreign keys are asked for.
struct KeyCase
{
    const char* m_name;
    Pairs m_pairs;
    Talvo::DSI::DSIMetadataTableID m_id;
    Args m_args;
    // True passes the names as identifiers. The cases show the effect: the same request that keeps
    // two rows as ordinary arguments hands on all three rows of the server.
    bool m_isMetadataId;
    // The one request the server sees; "" for none.
    std::string m_request;
    // Cells 0 to 3 of each row the application gets (for foreign keys 4 to 7 as well).
    Strings m_rows;
};

// The server sends the same rows whatever is asked, so a shorter answer shows the driver's own
// filtering. For { "main", "s", "t" } two of the three primary key rows stay and the row of table
// u is dropped.
TEST_F(FenroCatalogRequestsTest, KeyRequestsFilterTheServersRowsOrAnswerEmpty)
{
    const Pairs on = { { "EnablePKFK", "1" } };
    // Cases with an empty request must be answered without asking the server: a NULL or empty
    // catalog, the synthetic one, the metastore one in any letter case, or keys switched off. In
    // the foreign key cases a NULL name filters nothing, so { NULL, NULL, NULL, "main", "s", "v" }
    // keeps the rows fk_v and fk_vx and drops fk_w.
    const KeyCase cases[] = {
        { "rows of the named table only", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "t" }, false,
          "primary keys main s t", { "main|s|t|id|1|pk_t", "main|s|t|id2|2|pk_t" } },
        { "identifiers: every row the server sends", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "t" }, true,
          "primary keys main s t", { "main|s|t|id|1|pk_t", "main|s|u|id|1|pk_u", "main|s|t|id2|2|pk_t" } },
        { "no row passes", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "nothing" }, false,
          "primary keys main s nothing", {} },
        { "NULL catalog", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { nullptr, "s", "t" }, false, "", {} },
        { "empty catalog", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "", "s", "t" }, false, "", {} },
        { "synthetic catalog", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "spark", "s", "t" }, false, "", {} },
        { "metastore catalog", on, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "HIVE_METASTORE", "s", "t" }, false, "", {} },
        { "keys switched off", { { "EnablePKFK", "0" } }, Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "t" }, false, "", {} },
        { "both tables named; PKCOLUMN_NAME is never filtered", on, Talvo::DSI::DSI_MT_FOREIGN_KEYS,
          { "main", "s", "t", "main", "s", "v" }, false, "foreign keys main s t main s v",
          { "main|s|t|id|main|s|v|t_id|1|3|3|fk_v|pk_t|7" } },
        { "foreign table alone", on, Talvo::DSI::DSI_MT_FOREIGN_KEYS, { nullptr, nullptr, nullptr, "main", "s", "v" },
          false, "foreign keys <null> <null> <null> main s v",
          { "main|s|t|id|main|s|v|t_id|1|3|3|fk_v|pk_t|7", "main|s|x|id|main|s|v|x_id|1|3|3|fk_vx|pk_x|7" } },
        { "both catalogs NULL", on, Talvo::DSI::DSI_MT_FOREIGN_KEYS, { nullptr, "s", "t", nullptr, "s", "v" }, false,
          "", {} },
        { "one synthetic catalog", on, Talvo::DSI::DSI_MT_FOREIGN_KEYS, { "main", "s", "t", "Spark", "s", "v" },
          false, "", {} },
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case gets its own connection, because EnablePKFK is a connection setting.
        // Connecting also empties the record of calls.
        Connect(c.m_pairs);
        const bool isForeign = Talvo::DSI::DSI_MT_FOREIGN_KEYS == c.m_id;
        // Set after connecting and before the request, which is when the server reads it.
        m_server.m_keyRows = isForeign ? FOREIGN_KEY_ROWS : PRIMARY_KEY_ROWS;
        AutoPtr<Talvo::DSI::IResult> result = Catalog(c.m_id, c.m_args, c.m_isMetadataId);
        // The columns are checked for the empty answers too: an application must find all 6 or 14
        // of them even when the server was not asked.
        const Strings expectedColumns = isForeign
            ? Strings{ "PKTABLE_CAT", "PKTABLE_SCHEM", "PKTABLE_NAME", "PKCOLUMN_NAME", "FKTABLE_CAT",
                       "FKTABLE_SCHEM", "FKTABLE_NAME", "FKCOLUMN_NAME", "KEY_SEQ", "UPDATE_RULE", "DELETE_RULE",
                       "FK_NAME", "PK_NAME", "DEFERRABILITY" }
            : Strings{ "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME" };
        EXPECT_EQ(expectedColumns, ColumnNames(*result->GetSelectColumns()));
        EXPECT_EQ(c.m_rows, Rows(*result));
        // The result is destroyed before the calls are compared, because the closing request is
        // sent by then at the latest and is part of the expectation.
        result.Attach(nullptr);
        // A request that reaches the server is followed by its close, for example "primary keys
        // main s t" and then "close primary keys". Without a request there must be no close
        // either.
        const Strings expectedRequests =
            c.m_request.empty() ? Strings{} : Strings{ c.m_request, "close " + std::string(isForeign ? "foreign keys" : "primary keys") };
        EXPECT_EQ(expectedRequests, Requests(m_server));
    }
}

// Against a server with catalogs, whose catalogs are named in lower case, the key requests take
// catalog arguments in that case, as SQLTables does, unless MixedCaseIdentifier keeps them.
TEST_F(FenroCatalogRequestsTest, KeyRequestsTakeCatalogsInTheServersCase)
{
    const struct
    {
        // With "0" the argument "MAIN" is sent as "main" and matches the server's rows. With "1"
        // it is sent as "MAIN", and the server's rows, which say "main", fail the driver's filter,
        // so the answer is empty although a request was made.
        const char* m_name;
        const char* m_mixedCase;
        Talvo::DSI::DSIMetadataTableID m_id;
        Args m_args;
        std::string m_request;
        Strings m_rows;
    } cases[] = {
        { "primary keys", "0", Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "MAIN", "s", "t" }, "primary keys main s t",
          { "main|s|t|id|1|pk_t", "main|s|t|id2|2|pk_t" } },
        { "both catalogs of foreign keys", "0", Talvo::DSI::DSI_MT_FOREIGN_KEYS, { "Main", "s", "t", "MAIN", "s", "v" },
          "foreign keys main s t main s v", { "main|s|t|id|main|s|v|t_id|1|3|3|fk_v|pk_t|7" } },
        { "MixedCaseIdentifier keeps the case", "1", Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "MAIN", "s", "t" },
          "primary keys MAIN s t", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect({ { "EnablePKFK", "1" }, { "MixedCaseIdentifier", c.m_mixedCase } });
        // Written straight into the settings of the open connection. The engine is then made anew,
        // so that it starts from the changed value.
        m_connection->GetSettings().m_isServerSupportsCatalogs = true;
        NewEngine();
        const bool isForeign = Talvo::DSI::DSI_MT_FOREIGN_KEYS == c.m_id;
        m_server.m_keyRows = isForeign ? FOREIGN_KEY_ROWS : PRIMARY_KEY_ROWS;
        EXPECT_EQ(c.m_rows, Rows(*Catalog(c.m_id, c.m_args)));
        // The temporary result of the line before is already gone, so a close may follow in the
        // list; the first entry is the key request itself. at() throws when no request was made.
        EXPECT_EQ(c.m_request, Requests(m_server).at(0));
    }
}

// Naming only the primary table is the restriction in question. With
// ThrowOnUnsupportedPkFkRestriction on it is an error; by default it is answered from what the
// server sends.
TEST_F(FenroCatalogRequestsTest, ForeignKeysOfAPrimaryTableAloneFailOnlyWhenAsked)
{
    Connect({ { "EnablePKFK", "1" }, { "ThrowOnUnsupportedPkFkRestriction", "1" } });
    m_server.m_keyRows = FOREIGN_KEY_ROWS;
    EXPECT_EQ("HY000|100|FenroRestrictionsOnPkFkNotSupported",
              FenroTest::ErrorOf([&] { Catalog(Talvo::DSI::DSI_MT_FOREIGN_KEYS, { "main", "s", "t", nullptr, nullptr, nullptr }); }));
    // The setting must not affect a request that names both tables: fk_v is the one row that joins
    // t and v.
    EXPECT_EQ(1u, Rows(*Catalog(Talvo::DSI::DSI_MT_FOREIGN_KEYS, { "main", "s", "t", "main", "s", "v" })).size());

    Connect({ { "EnablePKFK", "1" } });
    m_server.m_keyRows = FOREIGN_KEY_ROWS;
    // The rows fk_v and fk_w refer to table t and stay; fk_vx refers to x and is filtered out.
    EXPECT_EQ(2u, Rows(*Catalog(Talvo::DSI::DSI_MT_FOREIGN_KEYS, { "main", "s", "t", nullptr, nullptr, nullptr })).size());
}

TEST_F(FenroCatalogRequestsTest, AServerWithoutKeyRequestsGivesAWarningAndNoRows)
{
    Connect({ { "EnablePKFK", "1" } });
    // Makes the server fail key requests with this error, which the driver takes to mean that the
    // server does not know the request at all.
    m_server.m_keysErrorKey = "FenroUnknownThriftClientAPI";
    AutoPtr<Talvo::DSI::IResult> result = Catalog(Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "t" });
    // The empty answer still has the full set of primary key columns.
    EXPECT_EQ(6u, result->GetSelectColumns()->GetColumnCount());
    EXPECT_TRUE(Rows(*result).empty());
    // Asserted before the record is looked at, since the next line indexes the list.
    ASSERT_EQ(1u, m_warnings.m_records.size());
    // The position must be 0, so the record has to begin with the warning state and not merely
    // contain it. 01000 is ODBC's general warning.
    EXPECT_EQ(0u, m_warnings.m_records[0].find("W 01000")) << m_warnings.m_records[0];

    // Any other failure of the request reaches the application.
    m_server.m_keysErrorKey = "FenroClientUnknownError";
    EXPECT_EQ("HY000|100|FenroClientUnknownError",
              FenroTest::ErrorOf([&] { Catalog(Talvo::DSI::DSI_MT_PRIMARY_KEYS, { "main", "s", "t" }); }));
}

// ---- tables the SQL engine opens ----

TEST_F(FenroCatalogRequestsTest, OpenTableFindsListedTablesAndSkipsMissingOnes)
{
    Connect();
    // The server now answers the columns request for this table as for one that no longer exists.
    // OpenTable has to turn that into "no such table" and not into an error.
    m_server.m_droppedTables = { "default.gone" };
    // Schema and table are sent in lower case and the catalog as it was given: "Sales" and
    // "Orders" become sales.orders, while "spark" stays. An empty schema means default. A catalog
    // other than the synthetic one opens nothing and costs no request.
    struct Case
    {
        const char* m_catalog;
        const char* m_schema;
        const char* m_table;
        // The opened table's columns; "null" when it does not open.
        std::string m_columns;
        Strings m_requests;
    } cases[] = {
        { "SPARK", "Sales", "Orders", "id,amount", { "columns SPARK.sales.orders" } },
        { "spark", "", "t", "c1", { "columns spark.default.t" } },
        { "main", "default", "t", "null", {} },
        { "SPARK", "default", "gone", "null", { "columns SPARK.default.gone" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_catalog) + "." + c.m_schema + "." + c.m_table);
        // Drops what the engine may remember of the case before and clears the calls, so each list
        // of requests belongs to one table.
        NewEngine();
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table =
            m_engine->OpenTable(talvo_wstring(c.m_catalog), talvo_wstring(c.m_schema), talvo_wstring(c.m_table),
                                Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
        std::string columns = "null";
        // A table that is not found is a null pointer, not an exception; the SQL engine can then
        // look elsewhere or report the name itself.
        if (!table.IsNull())
        {
            columns.clear();
            for (const std::string& name : ColumnNames(*table->GetSelectColumns()))
            {
                columns += (columns.empty() ? "" : ",") + name;
            }
        }
        EXPECT_EQ(c.m_columns, columns);
        EXPECT_EQ(c.m_requests, Requests(m_server));
    }
}

TEST_F(FenroCatalogRequestsTest, AnOpenedTableReadsItsRowsWithQuotedNames)
{
    Connect();
    // The name contains the quote character itself. In the statement it has to be doubled, giving
    // `we``ird`; the columns request takes the name as it is.
    m_server.m_tables[{ "SPARK", "default" }] = { Table("we`ird") };
    Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table = m_engine->OpenTable(
        talvo_wstring("SPARK"), talvo_wstring("default"), talvo_wstring("we`ird"), Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
    ASSERT_FALSE(table.IsNull());
    // Set after the table was opened, which is early enough: the rows come from the SELECT that
    // runs when reading begins.
    m_server.m_totalRows = 3;
    EXPECT_EQ((Strings{ "1", "2", "3" }), Rows(*table));
    // Opening costs one columns request and reading one execution. The SELECT names schema and
    // table but not the synthetic catalog.
    EXPECT_EQ((Strings{ "columns SPARK.default.we`ird", "execute SELECT * FROM `default`.`we``ird`" }),
              Requests(m_server));

    // An ordinary table opened by the driver's engine is a FenroTable, which the cast relies on.
    FenroTable& serverTable = static_cast<FenroTable&>(*table);
    // The write operations must be refused with an error of their own, as an application would
    // otherwise believe its change had been made.
    EXPECT_EQ("HY000|100|InsertNotSupportedError", FenroTest::ErrorOf([&] { serverTable.AppendRow(); }));
    EXPECT_EQ("HY000|100|DeleteNotSupportedError", FenroTest::ErrorOf([&] { serverTable.DeleteRow(); }));
}

TEST_F(FenroCatalogRequestsTest, TheSystemEnvironmentTableEndsWithTheDriversRows)
{
    struct Case
    {
        const char* m_name;
        // When set, the server's statement fails. The error is not passed on, and the table
        // consists of the driver's own two rows.
        bool m_isServerFailing;
        Strings m_rows;
    } cases[] = {
        { "server rows first", false,
          { "spark.app.name|demo", "sys.env.server.version|3.4.1", "sys.env.distribution.vendor|UNKNOWN" } },
        { "a failing server still gives the driver's rows", true,
          { "sys.env.server.version|3.4.1", "sys.env.distribution.vendor|UNKNOWN" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect({ { "ShowSystemTable", "1" } });
        m_server.m_envRows = { { "spark.app.name", "demo" } };
        m_server.m_isEnvFailing = c.m_isServerFailing;
        // Catalog, schema and table are given in mixed letter case on purpose: the system table is
        // found in any of them.
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table =
            m_engine->OpenTable(talvo_wstring("Spark"), talvo_wstring("SPARK_SYSTEM"), talvo_wstring("spark_system"),
                                Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
        ASSERT_FALSE(table.IsNull());
        EXPECT_EQ((Strings{ "envkey", "envvalue" }), ColumnNames(*table->GetSelectColumns()));
        EXPECT_EQ(c.m_rows, Rows(*table));
    }
}

// The engine closes or resets a table and reads it again, a correlated subquery once per outer
// row: each reading gives every row from the first, wherever the reading before it stopped, and
// the server's statement runs once.
TEST_F(FenroCatalogRequestsTest, TheSystemEnvironmentTableReadsEveryRowAgainAfterARewind)
{
    // The order is part of the expectation: the server's three rows first, then the driver's two.
    // A first reading of 4 rows therefore stops between the driver's rows, and one of 3 exactly at
    // the seam.
    const Strings everyRow = { "a|1", "b|2", "c|3", "sys.env.server.version|3.4.1",
                               "sys.env.distribution.vendor|UNKNOWN" };
    const Strings driversRows = { "sys.env.server.version|3.4.1", "sys.env.distribution.vendor|UNKNOWN" };
    struct Case
    {
        const char* m_name;
        // Rows the first reading takes before the rewind.
        size_t m_firstRows;
        // True rewinds with CloseCursor and false with Reset, the two ways the engine goes back to
        // the start.
        bool m_isClosed;
        bool m_isServerFailing;
    } cases[] = {
        { "nothing read, then closed", 0, true, false },
        { "nothing read, then reset", 0, false, false },
        { "one server row, then closed", 1, true, false },
        { "one server row, then reset", 1, false, false },
        { "every server row, then closed", 3, true, false },
        { "one driver's row, then reset", 4, false, false },
        { "every row, then closed", SIZE_MAX, true, false },
        { "every row, then reset", SIZE_MAX, false, false },
        { "a failing server, one row, then closed", 1, true, true },
        { "a failing server, every row, then reset", SIZE_MAX, false, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect({ { "ShowSystemTable", "1" } });
        m_server.m_envRows = { { "a", "1" }, { "b", "2" }, { "c", "3" } };
        m_server.m_isEnvFailing = c.m_isServerFailing;
        m_server.Clear();
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table =
            m_engine->OpenTable(talvo_wstring("SPARK"), talvo_wstring("spark_system"), talvo_wstring("spark_system"),
                                Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
        ASSERT_FALSE(table.IsNull());
        const Strings& rows = c.m_isServerFailing ? driversRows : everyRow;
        // An exception inside becomes text compared below, so a failing case is reported with its
        // name and the remaining cases still run.
        const std::string error = FenroTest::ErrorOf([&] {
            // SIZE_MAX stands for "all" and must be cut to the number of rows, or the end iterator
            // of the expected part would lie outside the vector. Rows gets the uncut value, so in
            // that case it reads until Move reports the end.
            const size_t first = std::min(c.m_firstRows, rows.size());
            EXPECT_EQ(Strings(rows.begin(), rows.begin() + first), Rows(*table, {}, c.m_firstRows));
            // Used twice: first from wherever the first reading stopped, then after a complete
            // reading. Both starting points have to lead back to the first row.
            const auto rewind = [&] { c.m_isClosed ? table->CloseCursor() : table->Reset(); };
            rewind();
            EXPECT_EQ(rows, Rows(*table));
            rewind();
            EXPECT_EQ(rows, Rows(*table));
        });
        EXPECT_EQ("no error", error);
        const Strings calls = m_server.Calls();
        // However often the rows were read, the statement may reach the server once. This holds
        // for a failing server too: the failed attempt is not repeated after a rewind.
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "execute set -v"));
    }
}

// The engine keeps text values past their row (a MAX, a DISTINCT's rows) and writes values of its
// own into data of a table's column types: the cells it reads are its own copies, and data of those
// types takes any length.
TEST_F(FenroCatalogRequestsTest, TheEngineReadsTableTextIntoBuffersOfItsOwn)
{
    Connect({ { "ShowSystemTable", "1" } });
    m_server.m_envRows = { { "spark.app.name", "demo" } };
    Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table =
        m_engine->OpenTable(talvo_wstring("SPARK"), talvo_wstring("spark_system"), talvo_wstring("spark_system"),
                            Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
    ASSERT_FALSE(table.IsNull());
    Talvo::DSI::IColumns& columns = *table->GetSelectColumns();
    ASSERT_EQ(2, columns.GetColumnCount());
    Talvo::Support::SqlDataFactory factory;
    // Two cells of the same column, each filled from a different row. If they shared memory with
    // the table or with each other, the second read would change the first.
    AutoPtr<Talvo::Support::SqlData> first = factory.CreateNewSqlData(*columns.GetColumn(0)->GetMetadata());
    AutoPtr<Talvo::Support::SqlData> second = factory.CreateNewSqlData(*columns.GetColumn(0)->GetMetadata());
    const std::string error = FenroTest::ErrorOf([&] {
        ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
        table->RetrieveData(0, first.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
        ASSERT_TRUE(table->Move(Talvo::DSI::DSI_DIR_NEXT, 0));
        table->RetrieveData(0, second.Get(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
        // Compared only after the table has moved on and another row was read, which is when a
        // cell that merely pointed into the table's row would show the wrong text. The first row
        // comes from the server, the second from the driver.
        EXPECT_EQ("spark.app.name", TalvoTest::CatalogCellText(*first));
        EXPECT_EQ("sys.env.server.version", TalvoTest::CatalogCellText(*second));
        // As an aggregate's result is written: a value of the engine's own, longer than the cell.
        const std::string own = "a value the engine wrote itself";
        // The new text has 31 characters and the one read before had 14, so the cell has to grow.
        // The length is set first and the buffer asked for afterwards, because growing may move
        // it.
        first->SetLength(static_cast<talvo_uint32>(own.size()));
        std::memcpy(first->GetBuffer(), own.data(), own.size());
        EXPECT_EQ(own, TalvoTest::CatalogCellText(*first));
        // Writing into the first cell must leave the second untouched.
        EXPECT_EQ("sys.env.server.version", TalvoTest::CatalogCellText(*second));
    });
    EXPECT_EQ("no error", error);
}

// The engine copies an opened table with the tree over it (each expansion of a WITH entry): the
// copy names, describes and reads the same table.
TEST_F(FenroCatalogRequestsTest, ACopiedTableIsTheSameTable)
{
    // Covers both kinds of table the driver opens, an ordinary one and the system environment, as
    // each has to copy its own state.
    struct Case
    {
        const char* m_catalog;
        const char* m_schema;
        const char* m_table;
        Strings m_rows;
    } cases[] = {
        { "SPARK", "default", "t", { "1", "2" } },
        { "Spark", "SPARK_SYSTEM", "spark_system",
          { "spark.app.name|demo", "sys.env.server.version|3.4.1", "sys.env.distribution.vendor|UNKNOWN" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_table);
        Connect({ { "ShowSystemTable", "1" } });
        m_server.m_tables[{ "SPARK", "default" }] = { Table("t") };
        m_server.m_envRows = { { "spark.app.name", "demo" } };
        // Two rows, numbered "1" and "2", are what the ordinary table's SELECT returns.
        m_server.m_totalRows = 2;
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> table =
            m_engine->OpenTable(talvo_wstring(c.m_catalog), talvo_wstring(c.m_schema), talvo_wstring(c.m_table),
                                Talvo::SQLEngine::TABLE_OPEN_READ_ONLY);
        ASSERT_FALSE(table.IsNull());
        // Copied before anything was read, so the copy has to run its own reading from the start.
        Talvo::Support::SharedPtr<Talvo::SQLEngine::DSIExtResultSet> copy = table->Clone();
        ASSERT_FALSE(copy.IsNull());
        // Collects the three names by which the engine refers to a table, so that both tables can
        // be compared in one step.
        const auto names = [](Talvo::SQLEngine::DSIExtResultSet& in_table) {
            talvo_wstring catalog;
            talvo_wstring schema;
            talvo_wstring name;
            in_table.GetCatalogName(catalog);
            in_table.GetSchemaName(schema);
            in_table.GetTableName(name);
            const auto text = [](const talvo_wstring& in_name) { return in_name.GetAsAnsiString(Talvo::Support::ENC_UTF8); };
            return Strings{ text(catalog), text(schema), text(name) };
        };
        std::string error = FenroTest::ErrorOf([&] { EXPECT_EQ(names(*table), names(*copy)); });
        EXPECT_EQ("no error", error);
        // Kept apart from the comparison of names, so an error there does not hide whether the
        // copy can be described and read.
        error = FenroTest::ErrorOf([&] {
            EXPECT_EQ(ColumnNames(*table->GetSelectColumns()), ColumnNames(*copy->GetSelectColumns()));
            EXPECT_EQ(c.m_rows, Rows(*copy));
        });
        EXPECT_EQ("no error", error);
    }
}

TEST_F(FenroCatalogRequestsTest, TheConnectionReadsTheSystemEnvironmentAsTexts)
{
    Connect();
    m_server.m_envRows = { { "spark.sql.hive.version", "2.3.9" } };
    // Opens the table by the way the connection itself uses, without the SQL engine.
    // ShowSystemTable is not given here, so this reading does not depend on it.
    Talvo::Fenro::FenroEngineServices services;
    AutoPtr<Talvo::Fenro::IFenroSysEnvTable> table(services.OpenSysEnvTable(
        *m_statement, m_statement->GetClient(), m_connection->GetSettings(), *m_statement->GetLog(), "SPARK",
        m_connection->GetCurrentDatabaseManager()->GetCurrentCatalog()));
    Strings rows;
    std::string key;
    std::string value;
    // Move comes before the first read. Column 0 is the key and column 1 the value, both delivered
    // as plain strings, and the driver's rows follow the server's as they do for the SQL engine.
    while (table->Move())
    {
        table->RetrieveData(0, key);
        table->RetrieveData(1, value);
        rows.push_back(key + "=" + value);
    }
    EXPECT_EQ((Strings{ "spark.sql.hive.version=2.3.9", "sys.env.server.version=3.4.1",
                        "sys.env.distribution.vendor=UNKNOWN" }),
              rows);
}

TEST_F(FenroCatalogRequestsTest, ProceduresAreTheServersFunctionsInTheCurrentCatalog)
{
    Connect();
    m_server.m_functions = { "abs", "upper" };
    // The current catalog is asked for and not written out, since functions are found under
    // whichever catalog is current.
    const talvo_wstring current(m_connection->GetCurrentDatabaseManager()->GetCurrentCatalog().c_str());
    // A function is found only by its own name, with the current catalog and an empty schema. The
    // lines below change one of the three at a time, and each must give a null pointer instead of
    // an error.
    EXPECT_FALSE(m_engine->OpenProcedure(current, talvo_wstring(L""), talvo_wstring(L"abs")).IsNull());
    EXPECT_TRUE(m_engine->OpenProcedure(current, talvo_wstring(L""), talvo_wstring(L"nope")).IsNull());
    EXPECT_TRUE(m_engine->OpenProcedure(current, talvo_wstring(L"default"), talvo_wstring(L"abs")).IsNull());
    EXPECT_TRUE(m_engine->OpenProcedure(talvo_wstring(L"other"), talvo_wstring(L""), talvo_wstring(L"abs")).IsNull());
}

TEST_F(FenroCatalogRequestsTest, TheEnginesVarcharColumnsCarryTheDriversTypeName)
{
    Connect();
    // The engine's context takes the driver's column factory and conversions.
    Talvo::SQLEngine::DSIExtCustomBehaviorProvider& provider = *m_engine->GetContext()->GetCustomBehaviorProvider();
    // The pointers have the engine's general types, so the casts prove that the driver's own
    // classes were installed and not the engine's defaults.
    EXPECT_NE(nullptr, dynamic_cast<Talvo::Fenro::FenroColumnFactory*>(provider.GetColumnFactory()));
    EXPECT_NE(nullptr, dynamic_cast<Talvo::Fenro::FenroSupportedConversions*>(provider.GetSupportedConversions()));

    Talvo::Fenro::FenroColumnFactory factory(m_engine.Get());
    // Creates a column as the engine does for a type named in SQL, here VARCHAR(10): the type's
    // parameters arrive as texts, and "10" has to become the column size.
    AutoPtr<Talvo::DSI::IColumn> column =
        factory.CreateColumn(talvo_wstring(L"SPARK"), talvo_wstring(L"default"), talvo_wstring(L"t"),
                             talvo_wstring(L"c"), talvo_wstring(L"VARCHAR"), { talvo_wstring(L"10") },
                             Talvo::DSI::DSINullable());
    EXPECT_EQ(1, column->GetMetadata()->GetUserDataType());
    EXPECT_EQ(10u, column->GetMetadata()->GetColumnSize());
}

// ---- catalog requests ----

struct TablesCase
{
    const char* m_name;
    Pairs m_pairs;
    Args m_args;
    // The first four cells of each row: catalog, schema and table, then the table type for
    // SQLTables or the column name for SQLColumns.
    Strings m_rows;
};

TEST_F(FenroCatalogRequestsTest, SQLTablesRowsInOdbcOrder)
{
    // The escape makes an underscore literal: "sale\_" looks for a schema called "sale_" and finds
    // none, while a bare "sale_" would match "sales". Table types may be quoted and in lower case,
    // so "'view'" finds the VIEW.
    const TablesCase cases[] = {
        { "every table", {}, { nullptr, nullptr, nullptr, nullptr },
          { "SPARK|default|t|TABLE", "SPARK|sales|orders|TABLE", "SPARK|sales|returns|VIEW" } },
        { "arguments in any letter case", {}, { "spark", "Sales", "ORD%", nullptr }, { "SPARK|sales|orders|TABLE" } },
        { "table types in lower case", {}, { "SPARK", "%", "%", "'view'" }, { "SPARK|sales|returns|VIEW" } },
        { "the catalog is a pattern", {}, { "S%", "sales", nullptr, nullptr },
          { "SPARK|sales|orders|TABLE", "SPARK|sales|returns|VIEW" } },
        { "another catalog", {}, { "main", nullptr, nullptr, nullptr }, {} },
        { "escaped underscore", {}, { nullptr, "sale\\_", nullptr, nullptr }, {} },
        // Spark keeps schema and table names in lower case and matches them in any case, with
        // mixed-case identifiers too.
        { "mixed case: schemas and tables in any letter case", { { "MixedCaseIdentifier", "1" } },
          { "SPARK", "Sales", "ORD%", nullptr }, { "SPARK|sales|orders|TABLE" } },
        { "mixed case names, same case", { { "MixedCaseIdentifier", "1" } }, { "SPARK", "sales", "orders", nullptr },
          { "SPARK|sales|orders|TABLE" } },
    };
    for (const TablesCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect(c.m_pairs);
        AutoPtr<Talvo::DSI::IResult> result = Catalog(Talvo::DSI::DSI_MT_TABLES, c.m_args);
        EXPECT_EQ((Strings{ "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS" }),
                  ColumnNames(*result->GetSelectColumns()));
        // REMARKS, the fifth column, is left out of the comparison; its size has a test of its
        // own.
        EXPECT_EQ(c.m_rows, Rows(*result, { 0, 1, 2, 3 }));
    }
}

// SQLTables fills the metadata cache with one tables request carrying its filters; only when tables
// are listed by queries does the walk ask level by level, and a catalog that cannot match asks
// nothing.
TEST_F(FenroCatalogRequestsTest, SQLTablesSendsOneTablesRequestUnlessListedByQueries)
{
    struct Case
    {
        const char* m_name;
        Pairs m_pairs;
        Args m_args;
        Strings m_requests;
        Strings m_rows;
    };
    // Tables of one catalog, ordered by type, then by schema and name: TABLE rows precede the
    // VIEW.
    const Strings all = { "SPARK|default|t|TABLE", "SPARK|sales|orders|TABLE", "SPARK|sales|returns|VIEW" };
    // The filters are put into the server's letter case before they are sent: "spark", "Sales",
    // "ORD%" becomes SPARK, sales, ord%. A catalog pattern is settled by the driver, so "S%" is
    // sent as SPARK and "X%" sends nothing.
    const Case cases[] = {
        { "no arguments", {}, { nullptr, nullptr, nullptr, nullptr }, { "bulk tables SPARK,<null>,<null>" }, all },
        { "the filters travel with it, in the server's case", {}, { "spark", "Sales", "ORD%", nullptr },
          { "bulk tables SPARK,sales,ord%" }, { "SPARK|sales|orders|TABLE" } },
        { "listed by queries", { { "GetTablesWithQuery", "1" } }, { nullptr, nullptr, nullptr, nullptr },
          { "schemas SPARK", "tables SPARK.default", "tables SPARK.sales" }, all },
        { "a catalog pattern the synthetic catalog does not match", {}, { "X%", nullptr, nullptr, nullptr }, {}, {} },
        { "a catalog pattern it matches", {}, { "S%", nullptr, nullptr, nullptr }, { "bulk tables SPARK,<null>,<null>" },
          all },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect(c.m_pairs);
        AutoPtr<Talvo::DSI::IResult> result = Catalog(Talvo::DSI::DSI_MT_TABLES, c.m_args);
        // The rows are read before the requests are compared, so requests made only while the
        // result is walked are in the list as well.
        EXPECT_EQ(c.m_rows, Rows(*result, { 0, 1, 2, 3 }));
        EXPECT_EQ(c.m_requests, Requests(m_server));
    }
}

// SQLTables' catalog argument against a server with catalogs, as the statement layer passes it: a
// NULL catalog arrives as the current catalog escaped as a pattern, an ODBC 3 argument is a
// pattern with the search-pattern escape, and with SQL_ATTR_METADATA_ID on an identifier.
TEST_F(FenroCatalogRequestsTest, SQLTablesCatalogArgumentAgainstAServerWithCatalogs)
{
    struct Case
    {
        const char* m_name;
        const char* m_catalog;
        bool m_isMetadataId;
        Strings m_rows;
        // An ODBC 2 application: the catalog is a plain name, and a NULL one arrives unescaped.
        bool m_isOdbc2 = false;
        // Found only when names are matched in any letter case (MixedCaseIdentifier off).
        bool m_isCaseFolded = false;
    };
    // The rows of the current catalog, used wherever a case must find that catalog and no other.
    const Strings current = { "spark_catalog|default|t|TABLE", "spark_catalog|sales|orders|TABLE" };
    // This catalog differs from spark_catalog only where the underscore stands. It appears exactly
    // when the underscore was taken as a wildcard, so it tells an escaped name from an unescaped
    // one.
    const std::string near = "sparkxcatalog|default|x|TABLE";
    const std::string other = "other|default|o|TABLE";
    // Expected rows follow the order of types and then catalogs; spark_catalog precedes
    // sparkxcatalog because "_" sorts before "x".
    const Case cases[] = {
        { "NULL catalog: the current one, escaped", "spark\\_catalog", false, current },
        { "no catalog argument: every catalog", nullptr, false, { other, current[0], current[1], near } },
        { "%: every catalog", "%", false, { other, current[0], current[1], near } },
        { "an exact name", "other", false, { other } },
        { "an unescaped underscore matches any character", "spark_catalog", false, { current[0], current[1], near } },
        { "an empty catalog: tables of no catalog", "", false, {} },
        { "identifier: the name as it stands", "spark_catalog", true, current },
        { "identifier: the escape is part of the name", "spark\\_catalog", true, {} },
        { "ODBC 2, NULL catalog: the current one as a plain name", "spark_catalog", false, current, true },
        { "ODBC 2: % is no wildcard", "%", false, {}, true },
        { "a name in capitals", "OTHER", false, { other }, false, true },
        { "a pattern in capitals", "SPARK\\_CAT%", false, current, false, true },
    };
    // Every case runs with the setting off and on, since the rules for patterns and escapes must
    // not depend on letter case.
    for (const char* mixedCase : { "0", "1" })
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_name) + ", MixedCaseIdentifier=" + mixedCase);
            // The version belongs to the environment and outlives a case, so it is set each time,
            // and before connecting, so that the new connection finds it.
            m_environment->SetProperty(Talvo::DSI::DSI_ENV_ODBC_VERSION,
                                       Talvo::Support::AttributeData::MakeNewInt32AttributeData(c.m_isOdbc2 ? 2 : 3).Detach());
            Connect({ { "MixedCaseIdentifier", mixedCase } });
            // Without this the driver would offer its synthetic catalog instead of the server's.
            m_connection->GetSettings().m_isServerSupportsCatalogs = true;
            m_connection->GetCurrentDatabaseManager()->SetCurrentCatalog("spark_catalog");
            // Replaces the fixture's contents altogether, so no row of SPARK can slip into an
            // answer.
            m_server.m_catalogs = { "spark_catalog", "sparkxcatalog", "other" };
            m_server.m_schemas = { { "spark_catalog", { "default", "sales" } },
                                   { "sparkxcatalog", { "default" } },
                                   { "other", { "default" } } };
            m_server.m_tables = { { { "spark_catalog", "default" }, { Table("t") } },
                                  { { "spark_catalog", "sales" }, { Table("orders") } },
                                  { { "sparkxcatalog", "default" }, { Table("x") } },
                                  { { "other", "default" }, { Table("o") } } };
            NewEngine();
            AutoPtr<Talvo::DSI::IResult> result =
                Catalog(Talvo::DSI::DSI_MT_TABLES, { c.m_catalog, nullptr, nullptr, nullptr }, c.m_isMetadataId);
            // The cases in capitals find their rows only with the setting off: "OTHER" matches
            // other with "0" and nothing with "1". All other cases expect the same rows both
            // times.
            const bool isFound = !c.m_isCaseFolded || (0 == std::strcmp("0", mixedCase));
            EXPECT_EQ(isFound ? c.m_rows : Strings{}, Rows(*result, { 0, 1, 2, 3 }));
        }
    }
}

TEST_F(FenroCatalogRequestsTest, SQLColumnsSkipsATableDroppedAfterTheListing)
{
    // The rows are listed as if no table had been dropped; those of sales.returns are removed from
    // the expectation further down.
    const TablesCase cases[] = {
        { "every column, table by table", {}, { "SPARK", "%", "%", "%" },
          { "SPARK|default|t|c1", "SPARK|sales|orders|id", "SPARK|sales|orders|amount", "SPARK|sales|returns|c1" } },
        { "arguments in any letter case", {}, { nullptr, "SALES", "Orders", "AMOUNT" },
          { "SPARK|sales|orders|amount" } },
        { "mixed case: schemas and tables in any letter case", { { "MixedCaseIdentifier", "1" } },
          { nullptr, "SALES", "Orders", nullptr }, { "SPARK|sales|orders|id", "SPARK|sales|orders|amount" } },
        // Column names keep the case they were made in, and Spark matches them with it.
        { "mixed case: column names exact", { { "MixedCaseIdentifier", "1" } }, { nullptr, "SALES", "Orders", "AMOUNT" },
          {} },
        { "mixed case: column names, same case", { { "MixedCaseIdentifier", "1" } },
          { nullptr, "SALES", "Orders", "amount" }, { "SPARK|sales|orders|amount" } },
    };
    for (const TablesCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect(c.m_pairs);
        // The view is still in the server's list of tables, but its columns request fails, as when
        // it is dropped between the two. The walk has to go on with the next table.
        m_server.m_droppedTables = { "sales.returns" };
        AutoPtr<Talvo::DSI::IResult> result = Catalog(Talvo::DSI::DSI_MT_COLUMNS, c.m_args);
        const Strings names = ColumnNames(*result->GetSelectColumns());
        // Only the leading columns are compared, those the rows below are made of. ODBC defines
        // more columns after them.
        EXPECT_EQ((Strings{ "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME" }),
                  Strings(names.begin(), names.begin() + 4));
        Strings expected;
        // For the case that lists every column, four rows become three: the one of returns goes,
        // and those of default.t and sales.orders stay.
        for (const std::string& row : c.m_rows)
        {
            // The dropped view has no columns any more.
            if (std::string::npos == row.find("returns"))
            {
                expected.push_back(row);
            }
        }
        EXPECT_EQ(expected, Rows(*result, { 0, 1, 2, 3 }));
    }
}

TEST_F(FenroCatalogRequestsTest, ListsOfCatalogsSchemasAndTypes)
{
    Connect();
    // "%" with an empty schema and table is ODBC's way of asking SQLTables for the catalogs alone,
    // so only the first cell is read.
    EXPECT_EQ((Strings{ "SPARK" }), Rows(*Catalog(Talvo::DSI::DSI_MT_CATALOGS_ONLY, { "%", "", "", nullptr }), { 0 }));
    // "#temp" and "global_temp" are not among the server's schemas; the driver adds them. They are
    // sorted in with the others, and "#" comes before the letters.
    EXPECT_EQ((Strings{ "#temp", "default", "global_temp", "sales" }),
              Rows(*Catalog(Talvo::DSI::DSI_MT_SCHEMAS_ONLY, { "SPARK", "%", "", nullptr }), { 1 }));

    AutoPtr<Talvo::DSI::IResult> types =
        m_engine->MakeNewMetadataResult(Talvo::DSI::DSI_MT_TYPE_INFO, TypeInfoArguments(), talvo_wstring(L"\\"),
                                        talvo_wstring(L"`"), false);
    EXPECT_EQ("TYPE_NAME", ColumnNames(*types->GetSelectColumns()).at(0));
    // Cell 1 is DATA_TYPE, so a row looks like a type name, "|" and a number.
    const Strings typeRows = Rows(*types, { 0, 1 });
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(typeRows.empty());
    // Sorted by DATA_TYPE.
    int previous = -1000;
    // ODBC type codes may be negative, so the comparison starts well below zero.
    for (const std::string& row : typeRows)
    {
        const int dataType = std::stoi(row.substr(row.find('|') + 1));
        // Equal neighbours are allowed, as several type names may share one code.
        EXPECT_LE(previous, dataType) << row;
        previous = dataType;
    }
}

TEST_F(FenroCatalogRequestsTest, RemarksAreSizedByMaxCommentLen)
{
    Connect({ { "MaxCommentLen", "77" } });
    AutoPtr<Talvo::DSI::IResult> result = Catalog(Talvo::DSI::DSI_MT_TABLES, { nullptr, nullptr, nullptr, nullptr });
    // Column 4 is REMARKS, counted from 0.
    EXPECT_EQ(77u, result->GetSelectColumns()->GetColumn(4)->GetMetadata()->GetColumnSize());
}

// The statement layer keeps a statement's data engine from one call to the next and renews it:
// a renewed engine answers as a new one would, asks the server again for what it read for the
// last call (a schema, a table and a column made elsewhere since show), and keeps no argument of
// the last request.
TEST_F(FenroCatalogRequestsTest, ARenewedEngineAnswersAsANewOne)
{
    using Talvo::DSI::DSIMetadataTableID;
    const Args schemas = { "SPARK", "%", "", nullptr };
    const Args salesTables = { nullptr, "sales", nullptr, nullptr };
    const Args orderColumns = { nullptr, "sales", "orders", nullptr };
    // Each case is a pair of requests around one Renew. Pairs of equal requests show that nothing
    // read earlier is served again; the others show that a table or type named in the first
    // request does not narrow the second.
    const struct
    {
        const char* m_name;
        DSIMetadataTableID m_firstId;
        Args m_first;
        DSIMetadataTableID m_secondId;
        Args m_second;
    } cases[] = {
        { "the schemas again", Talvo::DSI::DSI_MT_SCHEMAS_ONLY, schemas, Talvo::DSI::DSI_MT_SCHEMAS_ONLY, schemas },
        { "the tables again", Talvo::DSI::DSI_MT_TABLES, salesTables, Talvo::DSI::DSI_MT_TABLES, salesTables },
        { "the columns again", Talvo::DSI::DSI_MT_COLUMNS, orderColumns, Talvo::DSI::DSI_MT_COLUMNS, orderColumns },
        { "the catalogs, then the schemas", Talvo::DSI::DSI_MT_CATALOGS_ONLY, { "%", "", "", nullptr },
          Talvo::DSI::DSI_MT_SCHEMAS_ONLY, schemas },
        { "a table named, then none", Talvo::DSI::DSI_MT_TABLES, { nullptr, "sales", "orders", nullptr },
          Talvo::DSI::DSI_MT_TABLES, salesTables },
        { "a type named, then none", Talvo::DSI::DSI_MT_TABLES, { nullptr, "sales", nullptr, "VIEW" },
          Talvo::DSI::DSI_MT_TABLES, salesTables },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connect();
        // The contents are set back for each case, because the case before has added a schema, a
        // table and a column to the same server.
        m_server.m_schemas["SPARK"] = { "default", "sales" };
        m_server.m_tables[{ "SPARK", "sales" }] = { Table("orders"), Table("returns", "VIEW") };
        m_server.m_columns["sales.orders"] = { "id", "amount" };
        // Reads the first answer to its end, so the engine has everything it could remember. The
        // result is gone before the engine is renewed.
        Rows(*Catalog(c.m_firstId, c.m_first));
        // Changes made behind the engine's back, one at each level. An engine that kept its
        // earlier lists would miss them, while the fresh engine below sees them.
        m_server.m_schemas["SPARK"].push_back("marketing");
        m_server.m_tables[{ "SPARK", "sales" }].push_back(Table("refunds"));
        m_server.m_columns["sales.orders"].push_back("note");
        // Renew reports whether the engine can be used again; after false the comparison would
        // mean nothing.
        ASSERT_TRUE(m_engine->Renew());
        m_server.Clear();
        AutoPtr<Talvo::DSI::IResult> renewed = Catalog(c.m_secondId, c.m_second);
        const Strings renewedRows = Rows(*renewed, { 1, 2, 3 });
        // Taken while the result still exists, just as for the fresh engine below, so a close sent
        // on destruction appears in neither list.
        const Strings renewedRequests = Requests(m_server);
        // The result came from the engine that NewEngine is about to destroy, so it has to be
        // released first.
        renewed = AutoPtr<Talvo::DSI::IResult>();
        NewEngine();
        AutoPtr<Talvo::DSI::IResult> fresh = Catalog(c.m_secondId, c.m_second);
        EXPECT_EQ(Rows(*fresh, { 1, 2, 3 }), renewedRows);
        // Equal rows are not enough: the renewed engine must also ask the server for exactly what
        // a new one asks, no less from memory and no more.
        EXPECT_EQ(Requests(m_server), renewedRequests);
    }
}

TEST_F(FenroCatalogRequestsTest, CatalogRequestsRunUnderTheStatementsQueryTimeout)
{
    Connect();
    // Set after Connect, which makes a new statement and would lose it. The engine refers to this
    // statement, so it finds the value when the request runs.
    m_statement->SetProperty(Talvo::DSI::DSI_STMT_QUERY_TIMEOUT,
                             Talvo::Support::AttributeData::MakeNewUIntNativeAttributeData(7).Detach());
    // The rows do not matter here; making the request is enough for the server to record the
    // limits it was given.
    Catalog(Talvo::DSI::DSI_MT_TABLES, { nullptr, nullptr, nullptr, nullptr });
    // Asserted first, because the recorded limits mean something only if the client received any.
    ASSERT_TRUE(m_server.m_hasLimits);
    EXPECT_TRUE(m_server.m_limits.m_isQueryTimeoutSet);
    EXPECT_EQ(7u, m_server.m_limits.m_queryTimeout);
}
}
}  // namespace FenroCatalogRequestsTestScope
