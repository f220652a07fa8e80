// Several catalogs, each an attached database per schema: the catalog listings answer per
// catalog, SHOW and DESC read the session's current catalog, and tables carry their comments.

#include "testserver/TestServerClient.h"

using namespace TalvoTest;

namespace
{
// Gives each test a server with two catalogs and a session that asked for both. The tests compare
// what the listing calls and the SQL statements say about the same tables.
class TestServerMultiCatalogTest : public TestServerFixture
{
protected:
    void SetUp() override
    {
        m_config.m_extraCatalogs = {"hive_metastore"};
        m_config.m_extraCatalogSchemas = {{"hive_metastore", "finance"}};
        m_config.m_tableComments = {{"", "default", "orders", "what was sold"},
                                    {"hive_metastore", "finance", "ledger", "money in, money out"}};
        // The same table name in two catalogs shows that rows come from the catalog asked for.
        m_config.m_initSql = "CREATE TABLE orders (id INT);"
                             "CREATE TABLE \"hive_metastore.default\".orders (id INT, total DOUBLE);"
                             "CREATE TABLE \"hive_metastore.finance\".ledger (entry BIGINT);";
        StartServer();
        m_connection = Connect();
        // The listings answer per catalog only to a session that asked for catalogs.
        hs2::TOpenSessionReq request = Hs2Connection::SparkClientRequest();
        request.__set_canUseMultipleCatalogs(true);
        m_session = m_connection->OpenSession(request);
    }

    // Works for any listing reply that has a status and an operation handle. A failed status is
    // reported with the server's message.
    template <typename Reply>
    std::vector<std::string> Rows(const Reply& in_reply)
    {
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, in_reply.status.statusCode) << in_reply.status.errorMessage;
        return FetchAllRows(*m_connection, in_reply.operationHandle);
    }

    std::vector<std::string> Run(const hs2::TSessionHandle& in_session, const std::string& in_sql)
    {
        const hs2::TExecuteStatementResp reply = m_connection->Execute(in_session, in_sql);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << in_sql << ": "
                                                                            << reply.status.errorMessage;
        // USE answers without a result set, so there is nothing to fetch; the empty list matches
        // the empty rows expected of such steps.
        if (!reply.operationHandle.hasResultSet)
        {
            return {};
        }
        return FetchAllRows(*m_connection, reply.operationHandle);
    }

    std::unique_ptr<Hs2Connection> m_connection;
    hs2::TSessionHandle m_session;
};

TEST_F(TestServerMultiCatalogTest, ListingsAnswerPerCatalog)
{
    hs2::TGetCatalogsReq catalogs;
    catalogs.sessionHandle = m_session;
    hs2::TGetCatalogsResp catalogsReply;
    (*m_connection)->GetCatalogs(catalogsReply, catalogs);
    // The default catalog comes first and the extra one after it, so this order is not
    // alphabetical. The schema and table listings below do sort hive_metastore first.
    EXPECT_EQ((std::vector<std::string>{"spark_catalog", "hive_metastore"}), Rows(catalogsReply));

    struct Case
    {
        const char* m_catalog;
        std::vector<std::string> m_schemas;
        std::vector<std::string> m_tables;
    };
    // The catalog name is a pattern that ignores case. In spark\_% the escaped underscore stands
    // for itself and the percent sign for the rest of the name. Without a name both catalogs
    // answer, and global_temp appears only under spark_catalog.
    const std::vector<Case> CASES = {
        {nullptr,
         {"default|hive_metastore", "finance|hive_metastore", "default|spark_catalog", "global_temp|spark_catalog"},
         {"hive_metastore|default|orders|TABLE|", "hive_metastore|finance|ledger|TABLE|money in, money out",
          "spark_catalog|default|orders|TABLE|what was sold"}},
        {"HIVE_METASTORE",
         {"default|hive_metastore", "finance|hive_metastore"},
         {"hive_metastore|default|orders|TABLE|", "hive_metastore|finance|ledger|TABLE|money in, money out"}},
        {"spark\\_%", {"default|spark_catalog", "global_temp|spark_catalog"}, {"spark_catalog|default|orders|TABLE|what was sold"}},
        {"nowhere", {}, {}},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.m_catalog ? c.m_catalog : "<null>");
        hs2::TGetSchemasReq schemas;
        schemas.sessionHandle = m_session;
        hs2::TGetTablesReq tables;
        tables.sessionHandle = m_session;
        // For the null case the field stays unset, which is different from sending an empty name.
        if (c.m_catalog)
        {
            schemas.__set_catalogName(c.m_catalog);
            tables.__set_catalogName(c.m_catalog);
        }
        hs2::TGetSchemasResp schemasReply;
        (*m_connection)->GetSchemas(schemasReply, schemas);
        EXPECT_EQ(c.m_schemas, Rows(schemasReply));
        hs2::TGetTablesResp tablesReply;
        (*m_connection)->GetTables(tablesReply, tables);
        // Each row is cut at the first "|NULL", so "spark_catalog|default|orders|TABLE|what was
        // sold|NULL|..." keeps its five leading fields. An empty remark leaves the closing bar in
        // place.
        std::vector<std::string> rows;
        for (const std::string& row : Rows(tablesReply))
        {
            // Catalog, schema, name, type and remarks; the type columns after them are NULL.
            rows.push_back(row.substr(0, row.find("|NULL")));
        }
        EXPECT_EQ(c.m_tables, rows);
    }

    hs2::TGetColumnsReq columns;
    columns.sessionHandle = m_session;
    // No schema is given, and both catalogs have a table called orders. The column total exists
    // only in the hive_metastore one, so the result shows that the catalog was respected.
    columns.__set_catalogName("hive_metastore");
    columns.__set_tableName("orders");
    hs2::TGetColumnsResp columnsReply;
    (*m_connection)->GetColumns(columnsReply, columns);
    std::vector<std::string> names;
    for (const std::string& row : Rows(columnsReply))
    {
        // Each find starts one past the bar found by the one inside it, so the outermost gives the
        // fourth bar and the row is cut after catalog, schema, table and column.
        names.push_back(row.substr(0, row.find('|', row.find('|', row.find('|', row.find('|') + 1) + 1) + 1)));
    }
    EXPECT_EQ((std::vector<std::string>{"hive_metastore|default|orders|id", "hive_metastore|default|orders|total"}),
              names);
}

TEST_F(TestServerMultiCatalogTest, StatementsReadTheCurrentCatalog)
{
    struct Step
    {
        const char* m_statement;
        std::vector<std::string> m_rows;
    };
    // Each switch of catalog makes its "default" schema current.
    const Step steps[] = {
        {"SHOW SCHEMAS", {"default"}},
        {"SHOW TABLES", {"default|orders|false"}},
        {"USE CATALOG hive_metastore", {}},
        {"SHOW SCHEMAS", {"default", "finance"}},
        {"SHOW TABLES IN `finance`", {"finance|ledger|false"}},
        {"DESC finance.ledger", {"entry|bigint|NULL"}},
        {"USE finance", {}},
        {"SHOW TABLES", {"finance|ledger|false"}},
        {"SET velmora.catalog = spark_catalog", {"velmora.catalog|spark_catalog"}},
        {"SHOW TABLES", {"default|orders|false"}},
        {"DESC orders", {"id|int|NULL"}},
        {"use catalog `HIVE_METASTORE`", {}},
        {"DESC orders", {"id|int|NULL", "total|double|NULL"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_statement);
        EXPECT_EQ(step.m_rows, Run(m_session, step.m_statement));
    }

    // A schema of another catalog is unknown in this one.
    const hs2::TExecuteStatementResp refused = m_connection->Execute(m_session, "SHOW TABLES IN spark_only");
    EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, refused.status.statusCode);
    // The steps ended in hive_metastore, where finance exists. Back in spark_catalog the same name
    // must be refused.
    Run(m_session, "USE CATALOG spark_catalog");
    const hs2::TExecuteStatementResp unknown = m_connection->Execute(m_session, "USE finance");
    EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, unknown.status.statusCode);
    EXPECT_EQ("42704", unknown.status.sqlState);
}

TEST_F(TestServerMultiCatalogTest, InitialNamespaceNamesASchemaOfItsCatalog)
{
    struct Case
    {
        const char* m_catalog;
        const char* m_schema;
        bool m_isOpened;
        const char* m_tables;
    };
    // The schema finance exists only in hive_metastore, so opening a session on it under
    // spark_catalog must fail and not fall back to another schema or catalog.
    const Case CASES[] = {
        {"hive_metastore", "finance", true, "finance|ledger|false"},
        {"hive_metastore", "", true, "default|orders|false"},
        {"spark_catalog", "finance", false, ""},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(std::string(c.m_catalog) + "." + c.m_schema);
        hs2::TOpenSessionReq request;
        request.initialNamespace.__set_catalogName(c.m_catalog);
        request.initialNamespace.__set_schemaName(c.m_schema);
        // The setters above mark only the fields inside the namespace. Without this flag the
        // optional struct would not be sent at all, and the server would see no initial namespace.
        request.__isset.initialNamespace = true;
        hs2::TOpenSessionResp opened;
        (*m_connection)->OpenSession(opened, request);
        // Fatal, so that a session which did not open as expected is not used below.
        ASSERT_EQ(c.m_isOpened, hs2::TStatusCode::SUCCESS_STATUS == opened.status.statusCode)
            << opened.status.errorMessage;
        if (c.m_isOpened)
        {
            EXPECT_EQ(c.m_catalog, opened.initialNamespace.catalogName);
            // An unqualified SHOW TABLES shows which schema the new session really starts in. It
            // runs in the session just opened, not in the fixture's.
            EXPECT_EQ(std::vector<std::string>{c.m_tables}, Run(opened.sessionHandle, "SHOW TABLES"));
        }
    }
}
}
