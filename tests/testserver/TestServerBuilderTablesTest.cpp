// The SQL engine's builder tables in the server's catalog: GetColumns describes t and u, with
// Spark's type names, sizes and digits, in the schema the configuration names.

#include "testserver/TestServerClient.h"

using namespace TalvoTest;

namespace TestServerBuilderTablesTestScope
{
    class TestServerBuilderTablesTest : public TestServerFixture
    {
    };

    // TABLE_CAT to DECIMAL_DIGITS of each column row.
    std::vector<std::string> Described(Hs2Connection& io_connection, const hs2::TSessionHandle& in_session,
                                       const std::string& in_schema, const std::string& in_table)
    {
        hs2::TGetColumnsReq request;
        request.sessionHandle = in_session;
        // The __set_ methods also raise the field's isset flag; an optional field without it is
        // not sent.
        request.__set_schemaName(in_schema);
        request.__set_tableName(in_table);
        hs2::TGetColumnsResp reply;
        io_connection->GetColumns(reply, request);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        std::vector<std::string> rows;
        for (const std::string& row : FetchAllRows(io_connection, reply.operationHandle))
        {
            std::string kept;
            // Counts the field being read, from 1. Because of the post-increment the ninth bar is
            // the one that compares equal to 9, so nine fields are kept and no bar trails them.
            // The && makes only bars count.
            int fields = 1;
            for (char c : row)
            {
                if (('|' == c) && (9 == fields++))
                {
                    break;
                }
                kept += c;
            }
            rows.push_back(kept);
        }
        return rows;
    }

    TEST_F(TestServerBuilderTablesTest, ColumnsOfTAndUInTheConfiguredSchema)
    {
        const struct
        {
            const char* m_catalog;
            const char* m_schema;
            // A schema other than default has to be listed here as well as in m_schema; default
            // needs no entry.
            std::vector<std::string> m_extraSchemas;
        } cases[] = {
            {"main", "s", {"s"}},
            {"spark_catalog", "default", {}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_schema);
            // Begins again from the defaults, so that the extra schemas of one case do not carry
            // over to the next.
            m_config = DefaultConfig();
            m_config.m_catalogName = c.m_catalog;
            m_config.m_extraSchemas = c.m_extraSchemas;
            m_config.m_builderTablesSchema = c.m_schema;
            StartServer();
            std::unique_ptr<Hs2Connection> connection = Connect();
            const hs2::TSessionHandle session = connection->OpenSession();
            // No catalog: Spark's server grants none.
            const std::string prefix = std::string("NULL|") + c.m_schema + "|";
            // After the column name come type code, type text, size, buffer length and digits: p
            // is 3, DECIMAL(10,2), 8 bytes, NULL, 2. The lists are compared in order, so the
            // columns must come as the table declares them.
            const std::vector<std::string> t = {
                prefix + "t|a|4|INT|4|NULL|0",
                prefix + "t|b|4|INT|4|NULL|0",
                prefix + "t|c|12|VARCHAR(20)|NULL|NULL|NULL",
                prefix + "t|d|91|DATE|4|NULL|NULL",
                prefix + "t|ts|93|TIMESTAMP|8|NULL|6",
                prefix + "t|p|3|DECIMAL(10,2)|8|NULL|2",
                prefix + "t|w|12|VARCHAR(40)|NULL|NULL|NULL",
                prefix + "t|bin|-2|BINARY|NULL|NULL|NULL",
            };
            EXPECT_EQ(t, Described(*connection, session, c.m_schema, "t"));
            const std::vector<std::string> u = {
                prefix + "u|a|4|INT|4|NULL|0",
                prefix + "u|x|4|INT|4|NULL|0",
                prefix + "u|y|4|INT|4|NULL|0",
                prefix + "u|k|4|INT|4|NULL|0",
            };
            EXPECT_EQ(u, Described(*connection, session, c.m_schema, "u"));
            // The client goes first, then the server is stopped and released, so the next case
            // starts its own server with its own configuration.
            connection.reset();
            m_server->Stop();
            m_server.reset();
        }
    }
}
