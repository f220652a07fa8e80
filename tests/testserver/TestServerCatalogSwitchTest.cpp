// Sessions over several catalogs: the initial namespace, USE CATALOG, SET of the catalog key,
// current_catalog(), and unknown catalogs refused without a switch.

#include "testserver/TestServerClient.h"

#include <cctype>

using namespace TalvoTest;

namespace
{
class TestServerCatalogSwitchTest : public TestServerFixture
{
protected:
    // Asks for the session's catalog twice, by itself and within a larger query, and returns the
    // first answer. The second is checked here, so each call also tests the function inside an
    // expression, a filter and next to a text that looks like it.
    std::string Current(Hs2Connection& io_connection, const hs2::TSessionHandle& in_session)
    {
        const std::vector<std::string> rows =
            FetchAllRows(io_connection, io_connection.Run(in_session, "SELECT current_catalog()"));
        const std::string current = rows.empty() ? "none" : rows[0];
        // Read inside a query too, where its column keeps Spark's name and type.
        const hs2::TOperationHandle inside = io_connection.Run(
            in_session, "SELECT upper(current_catalog()), 'current_catalog()' FROM (SELECT 1) WHERE current_catalog() = '" +
                            current + "'");
        const hs2::TTableSchema schema = io_connection.Metadata(inside);
        // The column is named by the expression as written, not by the catalog's name that it
        // evaluates to.
        EXPECT_EQ("upper(current_catalog())", schema.columns.at(0).columnName);
        EXPECT_EQ(hs2::TTypeId::STRING_TYPE, schema.columns.at(0).typeDesc.types.at(0).primitiveEntry.type);
        std::string upper = current;
        for (char& c : upper)
        {
            // toupper is defined only for values of unsigned char and EOF, hence the inner cast.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // For "main" the row is "MAIN|current_catalog()": the quoted text stays text, and a row
        // comes back at all only if the filter saw the same catalog.
        EXPECT_EQ(std::vector<std::string>{ upper + "|current_catalog()" }, FetchAllRows(io_connection, inside));
        return current;
    }
};

TEST_F(TestServerCatalogSwitchTest, SwitchesAndRefusals)
{
    m_config.m_extraCatalogs = { "main", "hive_metastore" };
    StartServer();
    std::unique_ptr<Hs2Connection> connection = Connect();
    hs2::TOpenSessionReq request;
    // Asked for in capitals, but the reply and the session use the spelling from the
    // configuration.
    request.initialNamespace.__set_catalogName("MAIN");
    // Only the inner field was set through its setter, so the flag of the enclosing struct has to
    // be raised by hand for the namespace to be sent.
    request.__isset.initialNamespace = true;
    hs2::TOpenSessionResp opened;
    (*connection)->OpenSession(opened, request);
    ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, opened.status.statusCode) << opened.status.errorMessage;
    EXPECT_EQ("main", opened.initialNamespace.catalogName);
    const hs2::TSessionHandle session = opened.sessionHandle;
    EXPECT_EQ("main", Current(*connection, session));

    struct Step
    {
        const char* m_statement;
        hs2::TStatusCode::type m_status;
        const char* m_current;
    };
    // The steps share one session and build on each other: m_current is the catalog after the
    // step, so a refused one repeats the catalog of the step before. spark_catalog can be chosen
    // although m_extraCatalogs does not list it.
    const Step steps[] = {
        { "USE CATALOG `hive_metastore`", hs2::TStatusCode::SUCCESS_STATUS, "hive_metastore" },
        { "use catalog SPARK_CATALOG;", hs2::TStatusCode::SUCCESS_STATUS, "spark_catalog" },
        { " SET velmora.catalog=hive_metastore ;", hs2::TStatusCode::SUCCESS_STATUS, "hive_metastore" },
        { "SET velmora.catalog = main", hs2::TStatusCode::SUCCESS_STATUS, "main" },
        { "USE CATALOG nowhere", hs2::TStatusCode::ERROR_STATUS, "main" },
        { "SET VELMORA.CATALOG=nowhere", hs2::TStatusCode::ERROR_STATUS, "main" },
        { "USE default", hs2::TStatusCode::SUCCESS_STATUS, "main" },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_statement);
        const hs2::TExecuteStatementResp reply = connection->Execute(session, step.m_statement);
        EXPECT_EQ(step.m_status, reply.status.statusCode) << reply.status.errorMessage;
        if (hs2::TStatusCode::ERROR_STATUS == step.m_status)
        {
            // The SQLSTATE for an undefined object, the same for USE CATALOG and for SET.
            EXPECT_EQ("42704", reply.status.sqlState);
        }
        EXPECT_EQ(step.m_current, Current(*connection, session));
    }

    // An unknown initial catalog refuses the session.
    hs2::TOpenSessionReq unknown;
    unknown.initialNamespace.__set_catalogName("nowhere");
    unknown.__isset.initialNamespace = true;
    hs2::TOpenSessionResp refused;
    (*connection)->OpenSession(refused, unknown);
    // The refusal arrives as a status in a normal reply, not as an exception from the call.
    EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, refused.status.statusCode);
}
}
