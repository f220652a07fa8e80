// Catalog calls and the statements the server answers itself, over SQLite's schema.

#include "testserver/TestServerClient.h"

#include "Protocol/TCLIService_constants.h"

using namespace TalvoTest;

namespace
{
    // Field n (from 0) of a row written as "a|b|c".
    std::string Field(const std::string& in_row, int in_index)
    {
        // Skips one bar for each field before the wanted one: for "a|b|c" and 1, start becomes 2
        // and the result is "b". For the last field find gives npos and substr stops at the row's
        // end. The row must have more than in_index fields and no bar inside a value, since npos +
        // 1 would send the search back to the row's start.
        std::size_t start = 0;
        for (int i = 0; i < in_index; ++i)
        {
            start = in_row.find('|', start) + 1;
        }
        return in_row.substr(start, in_row.find('|', start) - start);
    }

    // Each test gets its own server, connection and session from SetUp, so what one test creates,
    // drops or sets is not there for the next. The tables made here appear in the expected lists
    // of several tests; adding one means changing those too.
    class TestServerCatalogTest : public TestServerFixture
    {
    protected:
        void SetUp() override
        {
            // Must be configured, since the SQL below creates sales.orders.
            m_config.m_extraSchemas = {"sales"};
            // A quote and a double quote in a table name show that names are bound, never spliced.
            m_config.m_initSql =
                "CREATE TABLE parent (id INT PRIMARY KEY, code VARCHAR(8) NOT NULL, price DECIMAL(9,3));"
                "CREATE TABLE child (cid BIGINT, pid INT, note STRING,"
                "  PRIMARY KEY (cid), FOREIGN KEY (pid) REFERENCES parent ON DELETE CASCADE);"
                "CREATE VIEW parent_codes AS SELECT code FROM parent;"
                "CREATE TABLE sales.orders (oid INT, amount DOUBLE);"
                "CREATE TABLE \"we'ird \"\"name\" (x INT);";
            // Comes after the configuration is complete; the connection and the session then
            // depend on the running server.
            StartServer();
            m_connection = Connect();
            m_session = m_connection->OpenSession();
        }

        // The catalog calls answer with different Thrift types that share status and
        // operationHandle, which is all this needs. A failed status is recorded with the server's
        // message, but does not stop the test.
        template <typename Reply>
        std::vector<std::string> Rows(const Reply& in_reply)
        {
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, in_reply.status.statusCode) << in_reply.status.errorMessage;
            return FetchAllRows(*m_connection, in_reply.operationHandle);
        }

        // Runs in the fixture's one session, so a USE or SET in one call still holds in the next
        // call of the same test.
        std::vector<std::string> Run(const std::string& in_sql)
        {
            return FetchAllRows(*m_connection, m_connection->Run(m_session, in_sql));
        }

        std::unique_ptr<Hs2Connection> m_connection;
        hs2::TSessionHandle m_session;
    };

    TEST_F(TestServerCatalogTest, CatalogsSchemasAndTableTypes)
    {
        hs2::TGetCatalogsReq catalogs;
        catalogs.sessionHandle = m_session;
        hs2::TGetCatalogsResp catalogsReply;
        (*m_connection)->GetCatalogs(catalogsReply, catalogs);
        // Spark's server lists no catalog and gives each schema the empty one.
        EXPECT_EQ(std::vector<std::string>{}, Rows(catalogsReply));
        EXPECT_EQ(hs2::TOperationType::GET_CATALOGS, catalogsReply.operationHandle.operationType);

        // A null member leaves the request's field unset, while "" is sent as an empty string; the
        // cases tell these two apart.
        struct Case
        {
            const char* m_catalog;
            const char* m_pattern;
            std::vector<std::string> m_rows;
        };
        // Patterns follow LIKE: "_" stands for one character, so "_efault" finds default, and "%"
        // for any run of them.
        const std::vector<Case> CASES = {
            // The global temporary views' schema comes last, as Spark lists it.
            {nullptr, nullptr, {"default|", "sales|", "global_temp|"}},
            {"", "s%", {"sales|"}},
            {"", "global%", {"global_temp|"}},
            {"spark_catalog", "_efault", {"default|"}},
            // A catalog name filters nothing.
            {"other", nullptr, {"default|", "sales|", "global_temp|"}},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_pattern ? c.m_pattern : "<null>");
            hs2::TGetSchemasReq request;
            request.sessionHandle = m_session;
            if (c.m_catalog)
                request.__set_catalogName(c.m_catalog);
            if (c.m_pattern)
                request.__set_schemaName(c.m_pattern);
            hs2::TGetSchemasResp reply;
            (*m_connection)->GetSchemas(reply, request);
            // Each row is the schema's name followed by its catalog, so the text after the bar is
            // empty.
            EXPECT_EQ(c.m_rows, Rows(reply));
        }

        hs2::TGetTableTypesReq types;
        types.sessionHandle = m_session;
        hs2::TGetTableTypesResp typesReply;
        (*m_connection)->GetTableTypes(typesReply, types);
        // The extra parentheses keep the comma within the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{"TABLE", "VIEW"}), Rows(typesReply));
    }

    TEST_F(TestServerCatalogTest, TablesByPatternAndType)
    {
        struct Case
        {
            const char* m_schema;
            const char* m_table;
            std::vector<std::string> m_types;
            std::vector<std::string> m_names;
        };
        // The order of the names is checked too: tables first, over both schemas, and the view
        // after them, which is why default.parent_codes follows sales.orders. In "parent\\_codes"
        // the backslash makes the underscore stand for itself.
        const std::vector<Case> CASES = {
            {nullptr, nullptr, {}, {"default.child", "default.parent", "default.we'ird \"name", "sales.orders",
                                    "default.parent_codes"}},
            {"default", "par%", {}, {"default.parent", "default.parent_codes"}},
            {nullptr, "%", {"VIEW"}, {"default.parent_codes"}},
            {"sales", nullptr, {"TABLE"}, {"sales.orders"}},
            {nullptr, "we'ird \"name", {}, {"default.we'ird \"name"}},
            {nullptr, "parent\\_codes", {}, {"default.parent_codes"}},
            {nullptr, "nothing%", {}, {}},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_table ? c.m_table : "<null>");
            hs2::TGetTablesReq request;
            request.sessionHandle = m_session;
            if (c.m_schema)
                request.__set_schemaName(c.m_schema);
            if (c.m_table)
                request.__set_tableName(c.m_table);
            // An empty list is not sent at all, and the case then expects tables and views alike.
            if (!c.m_types.empty())
                request.__set_tableTypes(c.m_types);
            hs2::TGetTablesResp reply;
            (*m_connection)->GetTables(reply, request);
            std::vector<std::string> names;
            for (const std::string& row : Rows(reply))
            {
                // The catalog field is an empty text here, whereas GetColumns answers NULL in the
                // same place.
                EXPECT_EQ("", Field(row, 0));
                names.push_back(Field(row, 1) + "." + Field(row, 2));
            }
            EXPECT_EQ(c.m_names, names);
        }
    }

    TEST_F(TestServerCatalogTest, ColumnsCarryTypesSizesAndNullability)
    {
        hs2::TGetColumnsReq request;
        request.sessionHandle = m_session;
        request.__set_schemaName("default");
        request.__set_tableName("parent");
        hs2::TGetColumnsResp reply;
        (*m_connection)->GetColumns(reply, request);
        const std::vector<std::string> rows = Rows(reply);
        // TABLE_CAT .. IS_AUTO_INCREMENT: 23 columns.
        const std::vector<std::string> expected = {
            "NULL|default|parent|id|4|INT|4|NULL|0|10|1||NULL|NULL|NULL|NULL|0|YES|NULL|NULL|NULL|NULL|NO",
            "NULL|default|parent|code|12|VARCHAR(8)|NULL|NULL|NULL|NULL|0||NULL|NULL|NULL|NULL|1|YES|NULL|NULL|NULL|"
            "NULL|NO",
            "NULL|default|parent|price|3|DECIMAL(9,3)|8|NULL|3|10|1||NULL|NULL|NULL|NULL|2|YES|NULL|NULL|NULL|NULL|NO",
        };
        // code is declared NOT NULL: its NULLABLE field is 0 while IS_NULLABLE still says YES.
        // Positions count from 0, and id stays nullable although it is the primary key.
        EXPECT_EQ(expected, rows);

        // Makes the call a second time, because Rows has already read the first operation to its
        // end. The lambda captures by reference, so it sends the same request, and only the schema
        // leaves it.
        const hs2::TTableSchema schema = [&] {
            hs2::TGetColumnsResp again;
            (*m_connection)->GetColumns(again, request);
            return m_connection->Metadata(again.operationHandle);
        }();
        // Fatal, since the next lines index the fifth column.
        ASSERT_EQ(23u, schema.columns.size());
        EXPECT_EQ("DATA_TYPE", schema.columns[4].columnName);
        EXPECT_EQ(hs2::TTypeId::INT_TYPE, schema.columns[4].typeDesc.types[0].primitiveEntry.type);

        // The request is used again, so the schema stays default while table and column change.
        // "p%" then finds pid and price; nothing in sales can match.
        request.__set_columnName("p%");
        request.__set_tableName("%");
        (*m_connection)->GetColumns(reply, request);
        std::vector<std::string> names;
        for (const std::string& row : Rows(reply))
        {
            names.push_back(Field(row, 2) + "." + Field(row, 3));
        }
        EXPECT_EQ((std::vector<std::string>{"child.pid", "parent.price"}), names);

        // As on Spark: schema and table patterns in any letter case, column patterns with case.
        struct Case
        {
            const char* m_schema;
            const char* m_table;
            const char* m_column;
            size_t m_rows;
        };
        // The first case changes the case of schema and table and still finds its column. The
        // other two change only the column pattern, once as a name and once with a wildcard, and
        // find none.
        const Case cases[] = {{"DEFAULT", "PARENT", "price", 1}, {"default", "parent", "PRICE", 0},
                              {"default", "parent", "P%", 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_schema) + "." + c.m_table + "." + c.m_column);
            // All three names are set on every pass, since the shared request would otherwise keep
            // the pattern of the case before.
            request.__set_schemaName(c.m_schema);
            request.__set_tableName(c.m_table);
            request.__set_columnName(c.m_column);
            (*m_connection)->GetColumns(reply, request);
            EXPECT_EQ(c.m_rows, Rows(reply).size());
        }
    }

    TEST_F(TestServerCatalogTest, PrimaryAndForeignKeys)
    {
        hs2::TGetPrimaryKeysReq keys;
        keys.sessionHandle = m_session;
        // The key was declared as a table constraint, apart from the column; its single column
        // gets sequence number 1. The name comes last and is NULL because the constraint has none.
        keys.__set_tableName("child");
        hs2::TGetPrimaryKeysResp keysReply;
        (*m_connection)->GetPrimaryKeys(keysReply, keys);
        EXPECT_EQ(std::vector<std::string>{"spark_catalog|default|child|cid|1|NULL"}, Rows(keysReply));

        hs2::TGetCrossReferenceReq references;
        references.sessionHandle = m_session;
        // Only the parent is named, so the answer holds the foreign keys of whatever tables point
        // at it.
        references.__set_parentTableName("parent");
        // In the row expected below, the rules after the sequence number 1 are JDBC's codes: 3, no
        // action, for the update that the key does not mention, and 0, cascade, for its ON DELETE
        // CASCADE.
        hs2::TGetCrossReferenceResp referencesReply;
        (*m_connection)->GetCrossReference(referencesReply, references);
        // The key names no parent column, so the parent's primary key is the referenced column.
        EXPECT_EQ(std::vector<std::string>{"spark_catalog|default|parent|id|spark_catalog|default|child|pid|1|3|0|"
                                           "NULL|NULL|7"},
                  Rows(referencesReply));

        // The parent's name is still set from the call before, so this asks for keys from parent
        // to itself, and there are none.
        references.__set_foreignTableName("parent");
        (*m_connection)->GetCrossReference(referencesReply, references);
        EXPECT_TRUE(Rows(referencesReply).empty());
    }

    TEST_F(TestServerCatalogTest, TypeInfoAndFunctions)
    {
        hs2::TGetTypeInfoReq types;
        types.sessionHandle = m_session;
        hs2::TGetTypeInfoResp typesReply;
        (*m_connection)->GetTypeInfo(typesReply, types);
        // Read before the expected list is built, and compared as a whole further down.
        const std::vector<std::string> rows = Rows(typesReply);
        // Spark 3.5's and 4.3's list, in their order.
        const std::vector<std::string> expected = {
            "VOID|0|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "BOOLEAN|16|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "STRING|12|NULL|NULL|NULL|NULL|1|true|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "BINARY|-2|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "TINYINT|-6|3|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "SMALLINT|5|5|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "INT|4|10|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "BIGINT|-5|19|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "FLOAT|6|7|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "DOUBLE|8|15|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "DECIMAL|3|38|NULL|NULL|NULL|1|false|3|false|false|false|NULL|0|0|NULL|NULL|10",
            "DATE|91|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "TIMESTAMP|93|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "ARRAY|2003|NULL|NULL|NULL|NULL|1|false|0|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "MAP|2000|NULL|NULL|NULL|NULL|1|false|0|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "STRUCT|2002|NULL|NULL|NULL|NULL|1|false|0|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "CHAR|1|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "VARCHAR|12|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "INTERVAL_YEAR_MONTH|1111|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
            "INTERVAL_DAY_TIME|1111|NULL|NULL|NULL|NULL|1|false|3|true|false|false|NULL|0|0|NULL|NULL|NULL",
        };
        // Order, length and all 18 fields of a row count. Only the number types carry a precision
        // and the radix 10, and they are also the ones whose tenth field, UNSIGNED_ATTRIBUTE, is
        // false.
        EXPECT_EQ(expected, rows);

        hs2::TGetFunctionsReq functions;
        functions.sessionHandle = m_session;
        // No schema is set, so the function comes back once for each schema. global_temp is not
        // among them, although GetSchemas lists it.
        functions.__set_functionName("upp%");
        hs2::TGetFunctionsResp functionsReply;
        (*m_connection)->GetFunctions(functionsReply, functions);
        // Once per schema, of unknown result type, as Spark lists its functions.
        EXPECT_EQ((std::vector<std::string>{"|default|upper||0|upper", "|sales|upper||0|upper"}),
                  Rows(functionsReply));

        struct Case
        {
            const char* m_schema;
            const char* m_function;
            std::vector<std::string> m_rows;
        };
        // The schema is a pattern matched in any letter case: "SALES" finds sales, "d%" only
        // default, and an unknown name gives an empty result rather than an error.
        const Case cases[] = {
            {"SALES", "upper", {"|sales|upper||0|upper"}},
            {"%", "count", {"|default|count||0|count", "|sales|count||0|count"}},
            {"d%", "row_number", {"|default|row_number||0|row_number"}},
            {"nothing", "upper", {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_schema) + "." + c.m_function);
            // Both names are set again for each case, as functions is shared with the call above
            // and between the cases.
            functions.__set_schemaName(c.m_schema);
            functions.__set_functionName(c.m_function);
            (*m_connection)->GetFunctions(functionsReply, functions);
            EXPECT_EQ(c.m_rows, Rows(functionsReply));
        }
    }

    TEST_F(TestServerCatalogTest, ServerCommands)
    {
        // Unlike GetSchemas, the statement leaves global_temp out.
        EXPECT_EQ((std::vector<std::string>{"default", "sales"}), Run("SHOW SCHEMAS"));
        // These statements take "*" as the wildcard, where the catalog calls take "%".
        EXPECT_EQ(std::vector<std::string>{"sales"}, Run("SHOW DATABASES LIKE 'sa*'"));
        EXPECT_EQ((std::vector<std::string>{"default|child|false", "default|parent|false", "default|parent_codes|false",
                                            "default|we'ird \"name|false"}),
                  Run("SHOW TABLES"));
        // The flag at the end says whether the entry is temporary: parent_codes is a stored view,
        // so it is false.
        EXPECT_EQ(std::vector<std::string>{"default|parent_codes|false"}, Run("show tables like '*codes'"));
        EXPECT_EQ((std::vector<std::string>{"id|int|NULL", "code|varchar(8)|NULL", "price|decimal(9,3)|NULL"}),
                  Run("DESCRIBE TABLE parent"));
        // Within backquotes both kinds of quote belong to the name. The backslash is C++'s and
        // does not reach the server.
        EXPECT_EQ(std::vector<std::string>{"x|int|NULL"}, Run("DESC `we'ird \"name`"));

        // Execute is used instead of Run because the reply itself is under test: USE succeeds
        // without a result set.
        const hs2::TExecuteStatementResp use = m_connection->Execute(m_session, "USE sales");
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, use.status.statusCode);
        EXPECT_FALSE(use.operationHandle.hasResultSet);
        // The schema chosen by USE is now the session's: unqualified names resolve in sales, and a
        // table of default needs its prefix, as in the last DESC.
        EXPECT_EQ(std::vector<std::string>{"sales|orders|false"}, Run("SHOW TABLES"));
        EXPECT_EQ((std::vector<std::string>{"oid|int|NULL", "amount|double|NULL"}), Run("DESC orders"));
        EXPECT_EQ(std::vector<std::string>{"x|int|NULL"}, Run("DESC default.`we'ird \"name`"));

        // The blanks around "=" go, the one inside the value stays.
        EXPECT_EQ(std::vector<std::string>{"a.b|one two"}, Run("SET a.b = one two"));
        EXPECT_EQ(std::vector<std::string>{"a.b|one two"}, Run("SET a.b"));
        // Asking for a key that was never set is no error; the answer holds a fixed text in place
        // of the value.
        EXPECT_EQ(std::vector<std::string>{"unset.key|<undefined>"}, Run("SET unset.key"));
        // Lists what this session has set. Asking for unset.key must not have created an entry, so
        // a.b is the only row.
        EXPECT_EQ(std::vector<std::string>{"a.b|one two"}, Run("SET"));
    }

    TEST_F(TestServerCatalogTest, ServerCommandsReadTheirWordsAsWritten)
    {
        const struct
        {
            const char* m_statement;
            // PUT, GET and REMOVE answer with the operation, the remote address, the headers and
            // the local file. Without HEADERS the third field is "{}", and REMOVE has no file, so
            // its last field is empty.
            std::vector<std::string> m_rows;
        } cases[] = {
            // A SET's value is the text after "=" as written, quotes and inner blanks kept, as
            // Spark 3.5 answers it.
            {"SET k.zone=America/Los_Angeles", {"k.zone|America/Los_Angeles"}},
            {"SET k.offset = +08:00", {"k.offset|+08:00"}},
            {"\n ;SET k.words =  one\t two;", {"k.words|one\t two"}},
            {"SET k.ratio=0.5", {"k.ratio|0.5"}},
            {"SET k.path=a.b.c", {"k.path|a.b.c"}},
            {"SET k.quoted = 'x' ", {"k.quoted|'x'"}},
            // Quoted texts lose their quotes; a doubled quote stands for one.
            {"PUT 'it''s.csv' INTO 'https://h/p?x=1'", {"PUT|https://h/p?x=1|{}|it's.csv"}},
            {"REMOVE \"a\"\"b\" HEADERS '{\"k\": 1}'", {"REMOVE|a\"b|{\"k\": 1}|"}},
            {"GET 'u' TO 'f';", {"GET|u|{}|f"}},
            {"SHOW TABLES IN `sales` LIKE 'ord*'", {"sales|orders|false"}},
            {"DESC sales.`orders`", {"oid|int|NULL", "amount|double|NULL"}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            // All statements run in one session, so the SET cases use different keys to stay
            // independent of each other.
            EXPECT_EQ(c.m_rows, Run(c.m_statement));
        }
    }

    TEST_F(TestServerCatalogTest, ViewsAreMadeReplacedAndRefusedAsSparkDoes)
    {
        // Spark 3.5's answers; an empty SQLSTATE is success.
        struct Case
        {
            // The statement, or "GET COLUMNS name", which is no SQL but this table's shorthand for
            // a GetColumns call.
            const char* m_sql;
            const char* m_sqlState;
            std::vector<std::string> m_rows;
        };
        // The cases run in order and depend on each other. CREATE VIEW IF NOT EXISTS leaves pv as
        // it was, OR REPLACE changes it to 3; w first reads v's renamed column p, then is replaced
        // by a query over wt. A name already taken gives 42P07, a missing one 42P01, as when w is
        // dropped twice.
        const std::vector<Case> CASES = {
            {"CREATE TEMPORARY VIEW v AS SELECT 1 AS a", "", {}},
            {"CREATE TEMPORARY VIEW v AS SELECT 2 AS a", "42P07", {}},
            {"CREATE OR REPLACE TEMPORARY VIEW v AS SELECT 3 AS a, 'x' AS b", "", {}},
            {"SELECT * FROM v", "", {"3|x"}},
            {"create or replace temp view v (p, q) as select 4, 5", "", {}},
            {"SELECT q FROM v", "", {"5"}},
            {"CREATE OR REPLACE TEMPORARY VIEW w AS SELECT p FROM v", "", {}},
            {"SELECT * FROM w", "", {"4"}},
            {"CREATE VIEW pv AS SELECT 1 AS a", "", {}},
            {"CREATE VIEW pv AS SELECT 2 AS a", "42P07", {}},
            {"CREATE VIEW IF NOT EXISTS pv AS SELECT 2 AS a", "", {}},
            {"CREATE OR REPLACE VIEW pv AS SELECT 3 AS a", "", {}},
            {"SELECT a FROM pv", "", {"3"}},
            {"SHOW VIEWS IN global_temp", "", {"|v|true", "|w|true"}},
            {"CREATE TABLE wt (n INT)", "", {}},
            {"CREATE OR REPLACE TEMPORARY VIEW w AS SELECT n FROM wt", "", {}},
            {"USE global_temp", "42000", {}},
            {"GET COLUMNS w", "", {"NULL|NULL|w|n|4|INT"}},
            {"DROP VIEW w", "", {}},
            {"DROP VIEW w", "42P01", {}},
            {"DROP VIEW pv", "", {}},
            {"DROP TABLE wt", "", {}},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            // The prefix is 12 characters long, blank included, so the name starts at 12.
            if (0 == std::string(c.m_sql).compare(0, 12, "GET COLUMNS "))
            {
                // A temporary view's columns, under the NULL schema, for any schema pattern.
                hs2::TGetColumnsReq request;
                request.sessionHandle = m_session;
                // Names default although the view belongs to no schema, to show that the pattern
                // does not hide it.
                request.__set_schemaName("default");
                request.__set_tableName(std::string(c.m_sql).substr(12));
                hs2::TGetColumnsResp columns;
                (*m_connection)->GetColumns(columns, request);
                std::vector<std::string> rows;
                for (const std::string& row : Rows(columns))
                {
                    // The first six of the 23 fields, catalog to type name. For w that is
                    // "NULL|NULL|w|n|4|INT", with n taken from the table wt.
                    rows.push_back(Field(row, 0) + "|" + Field(row, 1) + "|" + Field(row, 2) + "|" + Field(row, 3) + "|" +
                                   Field(row, 4) + "|" + Field(row, 5));
                }
                EXPECT_EQ(c.m_rows, rows);
                // The shorthand has been answered by the catalog call and must not reach the
                // server as a statement.
                continue;
            }
            ExpectAnswer(*m_connection, m_session, c.m_sql, c.m_sqlState, c.m_rows);
        }
    }
}

namespace
{
    TEST_F(TestServerCatalogTest, GlobalTemporaryViewsAreSharedByEverySessionAsOnSpark)
    {
        // A second session on the same connection, so whatever the two do or do not share depends
        // on the session alone.
        const hs2::TSessionHandle other = m_connection->OpenSession();
        // Spark 3.5's answers, session 0 the one that makes the views; an empty SQLSTATE is
        // success. "TABLES p" lists GetTables of schema pattern p, "COLUMNS v" GetColumns of
        // global_temp.v.
        struct Case
        {
            // An index into sessions below, not the fixture's handle of the same name.
            int m_session;
            const char* m_sql;
            const char* m_sqlState;
            std::vector<std::string> m_rows;
        };
        // The cases run in order. gv is made by session 0, and session 1 can read it and drop it
        // and is refused the same name; lv, a plain temporary view, shows up only in session 0's
        // lists. Without the global_temp prefix gv is not found. At the end the name is free
        // again, and a new gv answers 9.
        const std::vector<Case> CASES = {
            {0, "CREATE TABLE gt (x INT, s STRING)", "", {}},
            {0, "INSERT INTO gt VALUES (1, 'a'), (2, 'b')", "", {}},
            {0, "CREATE GLOBAL TEMPORARY VIEW gv AS SELECT x, s FROM gt WHERE x > 0", "", {}},
            {0, "CREATE GLOBAL TEMPORARY VIEW gv AS SELECT 1 AS x", "42P07", {}},
            {1, "CREATE GLOBAL TEMPORARY VIEW gv AS SELECT 1 AS x", "42P07", {}},
            {0, "CREATE OR REPLACE GLOBAL TEMPORARY VIEW gw AS SELECT 7 AS k", "", {}},
            {0, "CREATE GLOBAL TEMP VIEW gw2 AS SELECT 8 AS k", "", {}},
            {0, "CREATE GLOBAL TEMPORARY VIEW IF NOT EXISTS gw AS SELECT 8 AS k", "42000", {}},
            {0, "CREATE GLOBAL TEMPORARY VIEW global_temp.gw3 AS SELECT 8 AS k", "428EK", {}},
            {0, "CREATE TEMPORARY VIEW lv AS SELECT 3 AS y", "", {}},
            {1, "SELECT * FROM global_temp.gv ORDER BY x", "", {"1|a", "2|b"}},
            {1, "SELECT * FROM GLOBAL_TEMP.`GW`", "", {"7"}},
            {1, "SELECT * FROM gv", "42P01", {}},
            {1, "SELECT v.x, w.k FROM global_temp.gv v JOIN global_temp.gw w ON v.x < w.k ORDER BY 1", "", {"1|7", "2|7"}},
            {1, "SELECT count(*) FROM gt WHERE x IN (SELECT x FROM global_temp.gv)", "", {"2"}},
            {1, "SELECT * FROM global_temp.missing", "42P01", {}},
            {1, "INSERT INTO global_temp.gv VALUES (9, 'z')", "42000", {}},
            {1, "INSERT INTO global_temp.missing VALUES (9, 'z')", "42P01", {}},
            {0, "SHOW TABLES IN global_temp", "", {"global_temp|gv|true", "global_temp|gw|true", "global_temp|gw2|true", "|lv|true"}},
            {1, "SHOW TABLES IN global_temp LIKE 'gw*'", "", {"global_temp|gw|true", "global_temp|gw2|true"}},
            {0, "SHOW TABLES LIKE 'gt|lv'", "", {"default|gt|false", "|lv|true"}},
            {1, "DESCRIBE global_temp.gv", "", {"x|int|NULL", "s|string|NULL"}},
            {1, "DESCRIBE global_temp.missing", "42P01", {}},
            {1, "TABLES global_temp", "", {"global_temp|gv|VIEW", "global_temp|gw|VIEW", "global_temp|gw2|VIEW"}},
            {1, "TABLES global\\_temp", "", {"global_temp|gv|VIEW", "global_temp|gw|VIEW", "global_temp|gw2|VIEW"}},
            {0, "TABLES %", "", {"default|gt|TABLE", "NULL|lv|VIEW", "global_temp|gv|VIEW", "global_temp|gw|VIEW",
                                 "global_temp|gw2|VIEW"}},
            {1, "COLUMNS gv", "", {"global_temp|gv|x|4", "global_temp|gv|s|12"}},
            // The view reads the table as it is now.
            {1, "INSERT INTO gt VALUES (3, 'c')", "", {}},
            {1, "SELECT count(*) FROM global_temp.gv", "", {"3"}},
            {1, "DROP VIEW global_temp.missing", "42P01", {}},
            {1, "DROP VIEW IF EXISTS global_temp.missing", "", {}},
            {1, "DROP VIEW global_temp.gw", "", {}},
            {0, "SELECT * FROM global_temp.gw", "42P01", {}},
            {0, "DROP TABLE global_temp.gv", "", {}},
            {1, "DROP VIEW global_temp.gv", "42P01", {}},
            {1, "TABLES global_temp", "", {"global_temp|gw2|VIEW"}},
            {0, "CREATE GLOBAL TEMPORARY VIEW gv AS SELECT 9 AS x", "", {}},
            {1, "SELECT x FROM global_temp.gv", "", {"9"}},
        };
        // The order fits the cases' numbers: 0 is the fixture's session, 1 the one opened here.
        const std::vector<hs2::TSessionHandle> sessions = {m_session, other};
        for (const Case& c : CASES)
        {
            // The session's number is part of the trace because some statements occur in both
            // sessions.
            SCOPED_TRACE(std::to_string(c.m_session) + ": " + c.m_sql);
            const std::string sql = c.m_sql;
            // Only a statement that begins with one of these words is shorthand; SHOW TABLES
            // begins differently and runs as SQL.
            if ((0 == sql.compare(0, 7, "TABLES ")) || (0 == sql.compare(0, 8, "COLUMNS ")))
            {
                std::vector<std::string> rows;
                // The two kinds of shorthand differ in their first letter, so that is enough to
                // tell them apart here.
                if ('T' == sql[0])
                {
                    hs2::TGetTablesReq request;
                    request.sessionHandle = sessions[c.m_session];
                    // Everything after the 7 characters of "TABLES " goes out unchanged, so the
                    // backslash in "global\\_temp" reaches the server and makes the underscore
                    // literal. Both spellings find the same views.
                    request.__set_schemaName(sql.substr(7));
                    hs2::TGetTablesResp tables;
                    (*m_connection)->GetTables(tables, request);
                    // The fixture's own tables left out.
                    for (const std::string& row : Rows(tables))
                    {
                        const std::string name = Field(row, 2);
                        // Keeps the names that start with g, and lv. A table or view added to the
                        // cases must fit this filter, or its rows are dropped before the
                        // comparison.
                        if (('g' == name[0]) || ("lv" == name))
                        {
                            // Schema, name and type. The temporary view gives "NULL|lv|VIEW" here,
                            // while SHOW TABLES shows its schema as an empty text.
                            rows.push_back(Field(row, 1) + "|" + name + "|" + Field(row, 3));
                        }
                    }
                }
                else
                {
                    hs2::TGetColumnsReq request;
                    request.sessionHandle = sessions[c.m_session];
                    request.__set_schemaName("global_temp");
                    // The name starts after the 8 characters of "COLUMNS ".
                    request.__set_tableName(sql.substr(8));
                    hs2::TGetColumnsResp columns;
                    (*m_connection)->GetColumns(columns, request);
                    for (const std::string& row : Rows(columns))
                    {
                        // Schema, table, column and type code: the INT column x gives
                        // "global_temp|gv|x|4", the STRING column s ends in 12.
                        rows.push_back(Field(row, 1) + "|" + Field(row, 2) + "|" + Field(row, 3) + "|" + Field(row, 4));
                    }
                }
                EXPECT_EQ(c.m_rows, rows);
                continue;
            }
            ExpectAnswer(*m_connection, sessions[c.m_session], sql, c.m_sqlState, c.m_rows);
        }
    }
}

namespace
{
    // A view's columns keep the types and names of its query's columns, by Spark's rules, in its
    // results, GetColumns and DESC; so do a derived table's and a WITH query's, also through "*".
    // SQLite declares no type for a computed column of a view, and names it by its text.
    TEST_F(TestServerCatalogTest, ViewsDerivedTablesAndWithQueriesKeepTheirColumnsTypesAndNames)
    {
        // Spark 3.5's answers: a query's columns as "name TYPE", GetColumns' COLUMN_NAME and
        // TYPE_NAME, DESC's rows.
        struct Case
        {
            const char* m_sql;
            // Its form depends on the statement, as the loop builds it. An empty list means that
            // the statement has no result set.
            std::vector<std::string> m_answer;
        };
        // The cases run in order, since the views of the early ones are read by later ones.
        // Decimal types follow Spark's arithmetic, with the literals as DECIMAL(1,0): p * 2 over
        // DECIMAL(10,2) gives precision 10 + 1 + 1 = 12 and scale 2, and p + 1 gives 8 whole
        // digits, 2 decimals and one more for the carry, so DECIMAL(11,2).
        const std::vector<Case> CASES = {
            {"CREATE TABLE vt (x INT, s VARCHAR(10), p DECIMAL(10,2))", {}},
            {"INSERT INTO vt VALUES (1, 'ab', 1.50)", {}},
            {"CREATE TEMPORARY VIEW v AS SELECT x + 1 AS y, CAST(x AS DOUBLE) d, count(*) c, 'a' s FROM vt GROUP BY x", {}},
            {"SELECT y, d, c, s FROM v", {"y INT", "d DOUBLE", "c BIGINT", "s STRING"}},
            {"GET COLUMNS v", {"y|INT", "d|DOUBLE", "c|BIGINT", "s|STRING"}},
            {"DESC v", {"y|int|NULL", "d|double|NULL", "c|bigint|NULL", "s|string|NULL"}},
            {"SELECT y + 1 FROM v", {"(y + 1) INT"}},
            // A temporary view's text column is a STRING in the catalog, its own type in results.
            {"CREATE TEMPORARY VIEW w AS SELECT x + 1, x, s, p * 2 FROM vt", {}},
            {"SELECT * FROM w", {"(x + 1) INT", "x INT", "s VARCHAR(10)", "(p * 2) DECIMAL(12,2)"}},
            {"GET COLUMNS w", {"(x + 1)|INT", "x|INT", "s|STRING", "(p * 2)|DECIMAL(12,2)"}},
            {"DESC w", {"(x + 1)|int|NULL", "x|int|NULL", "s|string|NULL", "(p * 2)|decimal(12,2)|NULL"}},
            {"CREATE TEMPORARY VIEW l (a, b) AS SELECT x + 1, s FROM vt", {}},
            {"SELECT * FROM l", {"a INT", "b VARCHAR(10)"}},
            {"GET COLUMNS l", {"a|INT", "b|STRING"}},
            {"CREATE VIEW pv AS SELECT x * 2 AS dbl, p + 1 AS p1, x / 2 AS half, s FROM vt", {}},
            {"SELECT * FROM pv", {"dbl INT", "p1 DECIMAL(11,2)", "half DOUBLE", "s VARCHAR(10)"}},
            {"GET COLUMNS pv", {"dbl|INT", "p1|DECIMAL(11,2)", "half|DOUBLE", "s|VARCHAR(10)"}},
            {"DESC pv", {"dbl|int|NULL", "p1|decimal(11,2)|NULL", "half|double|NULL", "s|varchar(10)|NULL"}},
            {"SELECT dbl + 1 FROM default.pv", {"(dbl + 1) INT"}},
            {"SELECT v.y + 1, w.* FROM v JOIN w ON v.y = w.x",
             {"(y + 1) INT", "(x + 1) INT", "x INT", "s VARCHAR(10)", "(p * 2) DECIMAL(12,2)"}},
            {"SELECT * FROM (SELECT x + 1 FROM vt)", {"(x + 1) INT"}},
            {"SELECT * FROM (SELECT s, x + 1 FROM vt) d", {"s VARCHAR(10)", "(x + 1) INT"}},
            {"SELECT a.*, b.* FROM vt a, (SELECT x * 2 FROM vt) b", {"x INT", "s VARCHAR(10)", "p DECIMAL(10,2)", "(x * 2) INT"}},
            {"SELECT * FROM (SELECT * FROM (SELECT count(*) FROM vt))", {"count(1) BIGINT"}},
            // A derived table's column list names its columns, which SQLite takes only after a WITH query's name.
            {"SELECT * FROM (SELECT x + 1 FROM vt) AS d (k)", {"k INT"}},
            {"SELECT k * 2 FROM (SELECT x + 1 FROM vt) AS d (k)", {"(k * 2) INT"}},
            {"SELECT d.k, d.m FROM (SELECT x + 1 AS y, s FROM vt) d (k, m)", {"k INT", "m VARCHAR(10)"}},
            // The list goes; what stood on either side of it still reads as it did.
            {"SELECT * FROM (SELECT x + 1 FROM vt) AS d (k) WHERE k > 0", {"k INT"}},
            {"SELECT * FROM (SELECT x + 1 FROM vt) AS d(k)WHERE k > 0", {"k INT"}},
            {"WITH q AS (SELECT x + 1, count(*) FROM vt GROUP BY x) SELECT * FROM q", {"(x + 1) INT", "count(1) BIGINT"}},
            {"WITH q AS (SELECT x + 1 AS y FROM vt) SELECT y + 1 FROM q", {"(y + 1) INT"}},
            {"WITH q (a, b) AS (SELECT x + 1, s FROM vt) SELECT * FROM q", {"a INT", "b VARCHAR(10)"}},
            {"WITH q AS (SELECT x * 2 FROM vt), r AS (SELECT * FROM q) SELECT * FROM r", {"(x * 2) INT"}},
        };
        for (const Case& c : CASES)
        {
            SCOPED_TRACE(c.m_sql);
            const std::string sql = c.m_sql;
            // Filled by one of three routes, GetColumns, DESC or a query's metadata, and compared
            // at the end in the same way for all.
            std::vector<std::string> answer;
            if (0 == sql.compare(0, 12, "GET COLUMNS "))
            {
                hs2::TGetColumnsReq request;
                request.sessionHandle = m_session;
                // No schema is set, so temporary views and stored ones are both found by name
                // alone.
                request.__set_tableName(sql.substr(12));
                hs2::TGetColumnsResp columns;
                (*m_connection)->GetColumns(columns, request);
                for (const std::string& row : Rows(columns))
                {
                    // COLUMN_NAME and TYPE_NAME; for the count in v that reads "c|BIGINT".
                    answer.push_back(Field(row, 3) + "|" + Field(row, 5));
                }
            }
            else if (0 == sql.compare(0, 5, "DESC "))
            {
                answer = Run(sql);
            }
            else
            {
                const hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, sql);
                // Fatal, unlike the checks of single answers: later cases need the table or view
                // that this statement makes.
                ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
                // Creating statements have nothing to describe, so their answer stays empty as the
                // case expects.
                if (reply.operationHandle.hasResultSet)
                {
                    // Names and types are taken from the result's metadata, which exists whether
                    // or not the query gives any rows.
                    for (const hs2::TColumnDesc& column : m_connection->Metadata(reply.operationHandle).columns)
                    {
                        const hs2::TPrimitiveTypeEntry& entry = column.typeDesc.types.at(0).primitiveEntry;
                        // The generated table gives the bare name of a type, such as "DECIMAL";
                        // precision, scale and length are held apart in the qualifiers and are
                        // appended below.
                        std::string type = hs2::g_TCLIService_constants.TYPE_NAMES.at(entry.type);
                        const auto& qualifiers = entry.typeQualifiers.qualifiers;
                        // DECIMAL and VARCHAR are the two types in these cases whose numbers
                        // matter: precision 12 and scale 2 become "DECIMAL(12,2)". A missing
                        // qualifier makes at() throw, and so fails the test.
                        if (hs2::TTypeId::DECIMAL_TYPE == entry.type)
                        {
                            type += "(" + std::to_string(qualifiers.at("precision").i32Value) + "," +
                                    std::to_string(qualifiers.at("scale").i32Value) + ")";
                        }
                        else if (hs2::TTypeId::VARCHAR_TYPE == entry.type)
                        {
                            type += "(" + std::to_string(qualifiers.at("characterMaximumLength").i32Value) + ")";
                        }
                        answer.push_back(column.columnName + " " + type);
                    }
                    // The rows are read to the end and dropped; only names and types are compared
                    // here.
                    FetchAllRows(*m_connection, reply.operationHandle);
                }
            }
            EXPECT_EQ(c.m_answer, answer);
        }
    }
}

namespace
{
    // Separate from TestServerCatalogTest, whose SetUp starts a server at once: the test below
    // needs one server for each release, with the release set before the start.
    class TestServerColumnsShapeTest : public TestServerFixture
    {
    };

    // GetColumns' rows of each type, as Spark 3.5 and 4.3 answer them over a Hive-format table:
    // Spark's type text, the bytes of a value, NUM_PREC_RADIX 10 for every number, no default
    // value; 3.5 counts positions from 0 and says YES to IS_NULLABLE, 4.3 counts from 1 and says
    // NO for a NOT NULL column.
    TEST_F(TestServerColumnsShapeTest, EachTypeAsEachReleaseAnswers)
    {
        // One column of the table, with what the server must say of it. The column's name is the
        // part of m_declaration before the first blank.
        struct Column
        {
            const char* m_declaration;
            // DATA_TYPE .. NULLABLE.
            const char* m_facts;
        };
        // The DECIMAL entries mark where the size changes: up to 18 digits take 8 bytes, from 19
        // on 16. Some declarations come back in another form: LONG as BIGINT, and a bare DECIMAL
        // as DECIMAL(10,0). The order here is the order of the table's columns, and with it their
        // positions.
        const Column columns[] = {
            {"t TINYINT", "-6|TINYINT|1|NULL|NULL|10|1"},
            {"sm SMALLINT", "5|SMALLINT|2|NULL|NULL|10|1"},
            {"i INT", "4|INT|4|NULL|0|10|1"},
            {"b BIGINT", "-5|BIGINT|8|NULL|NULL|10|1"},
            {"f FLOAT", "6|FLOAT|4|NULL|7|10|1"},
            {"d DOUBLE", "8|DOUBLE|8|NULL|15|10|1"},
            {"de DECIMAL(12,3)", "3|DECIMAL(12,3)|8|NULL|3|10|1"},
            {"d18 DECIMAL(18,0)", "3|DECIMAL(18,0)|8|NULL|0|10|1"},
            {"d19 DECIMAL(19,0)", "3|DECIMAL(19,0)|16|NULL|0|10|1"},
            {"dw DECIMAL(38,10)", "3|DECIMAL(38,10)|16|NULL|10|10|1"},
            {"dd DECIMAL", "3|DECIMAL(10,0)|8|NULL|0|10|1"},
            {"s STRING", "12|STRING|NULL|NULL|NULL|NULL|1"},
            {"vc VARCHAR(20)", "12|VARCHAR(20)|NULL|NULL|NULL|NULL|1"},
            {"ch CHAR(5)", "1|CHAR(5)|5|NULL|NULL|NULL|1"},
            {"bo BOOLEAN", "16|BOOLEAN|1|NULL|0|NULL|1"},
            {"bi BINARY", "-2|BINARY|NULL|NULL|NULL|NULL|1"},
            {"dt DATE", "91|DATE|4|NULL|NULL|NULL|1"},
            {"ts TIMESTAMP", "93|TIMESTAMP|8|NULL|6|NULL|1"},
            {"l LONG", "-5|BIGINT|8|NULL|NULL|10|1"},
            {"df INT DEFAULT 5", "4|INT|4|NULL|0|10|1"},
            {"nn INT NOT NULL", "4|INT|4|NULL|0|10|0"},
        };
        std::string create = "CREATE TABLE shapes (";
        for (const Column& column : columns)
        {
            // Comparing addresses tells the first column, which gets no comma. This works because
            // the loop takes references; a copy would never have the array's address.
            create += std::string(&column == columns ? "" : ", ") + column.m_declaration;
        }
        create += ")";

        const struct
        {
            Talvo::TestServer::SparkRelease m_release;
            // Where the release starts to count, and also the trace that tells the two passes
            // apart.
            int m_firstPosition;
        } releases[] = {{Talvo::TestServer::SparkRelease::SPARK_3_5, 0}, {Talvo::TestServer::SparkRelease::SPARK_4_3, 1}};
        for (const auto& release : releases)
        {
            SCOPED_TRACE(release.m_firstPosition);
            // The release is fixed in the configuration, so each pass starts from the defaults and
            // brings up a new server, in which the table must be created again.
            m_config = DefaultConfig();
            m_config.m_sparkRelease = release.m_release;
            StartServer();
            std::unique_ptr<Hs2Connection> connection = Connect();
            const hs2::TSessionHandle session = connection->OpenSession();
            connection->Run(session, create);

            std::vector<std::string> expected;
            int position = release.m_firstPosition;
            for (const Column& column : columns)
            {
                const std::string declaration = column.m_declaration;
                // Found in the declaration's text, so a column needs no separate flag; only nn has
                // it.
                const bool isNotNull = std::string::npos != declaration.find("NOT NULL");
                const bool is35 = Talvo::TestServer::SparkRelease::SPARK_3_5 == release.m_release;
                // Puts the 23 fields together. de is the seventh column, so under 3.5 its row ends
                // "|6|YES|NULL|NULL|NULL|NULL|NO", and under 4.3 its position is 7. position
                // advances after use, once for each column.
                expected.push_back("NULL|default|shapes|" + declaration.substr(0, declaration.find(' ')) + "|" +
                                   column.m_facts + "||NULL|NULL|NULL|NULL|" + std::to_string(position++) + "|" +
                                   ((isNotNull && !is35) ? "NO" : "YES") + "|NULL|NULL|NULL|NULL|NO");
            }
            hs2::TGetColumnsReq request;
            request.sessionHandle = session;
            // Neither schema nor column is set, so all columns of the one table called shapes come
            // back.
            request.__set_tableName("shapes");
            hs2::TGetColumnsResp reply;
            (*connection)->GetColumns(reply, request);
            // Fatal, because without a successful reply there is no operation to fetch from.
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            EXPECT_EQ(expected, FetchAllRows(*connection, reply.operationHandle));
            // Closes the client before the server is stopped and released, which clears the way
            // for the next release's server.
            connection.reset();
            m_server->Stop();
            m_server.reset();
        }
    }
}
