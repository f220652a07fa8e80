// The driver's quoting means the same on the test server: a literal or identifier the driver
// quoted comes back as the same text.

#include "Fenro/Utils/FenroUtils.h"
#include "testserver/TestServerClient.h"

using Talvo::Fenro::FenroUtils;

namespace
{
// Sends text quoted by the driver to a test server and compares what comes back with the original.
// Each test starts the server, connects and opens one session, in that order, and runs its
// statements there. Literals are judged by the fetched row and identifiers by the column name in
// the result's metadata.
class FenroQuotingTestServerTest : public TalvoTest::TestServerFixture
{
};

TEST_F(FenroQuotingTestServerTest, QuotedTextRoundTrips)
{
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    for (const std::string text : { "plain", "it's", "back\\slash", "\\'", "two\\\\n", "x`y", "tab\there", "naïve",
                                    "''", "-- not a comment", "/* nor this */" })
    {
        SCOPED_TRACE(text);
        std::string literal;
        FenroUtils::EscapeQuotesAndSurroundWithQuotes(text, "'", literal);
        std::string identifier;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(text, identifier);
        // One statement tests both kinds of quoting: the text is the value of the only column and
        // also its name.
        const TalvoTest::hs2::TOperationHandle operation =
            connection->Run(session, "SELECT " + literal + " AS " + identifier);
        EXPECT_EQ(std::vector<std::string>{ text }, TalvoTest::FetchAllRows(*connection, operation));
        const TalvoTest::hs2::TTableSchema schema = connection->Metadata(operation);
        ASSERT_EQ(1u, schema.columns.size());
        EXPECT_EQ(text, schema.columns[0].columnName);
    }
}

// The server substitutes ${...} in the whole text before it reads it, inside literals too.
TEST_F(FenroQuotingTestServerTest, LiteralsKeepTheirValueWhereTheServerSubstitutesVariables)
{
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    // Runs every statement in the same session, so a SET made through it still holds for the
    // SELECTs that follow.
    const auto run = [&](const std::string& in_sql) {
        return TalvoTest::FetchAllRows(*connection, connection->Run(session, in_sql));
    };
    const std::string values[] = { "${env:HOME}", "${system:user.name}", "${spark:x}", "${hiveconf:x}", "${hivevar:x}",
                                   "${x}",        "$",                   "$$",         "{",             "}",
                                   "\\$",       "\\${x}",            "ends in $",  "$${x}}",        "it's ${x}" };
    // Both settings are needed: a literal has to read back the same whether or not the server
    // substitutes, since WriteStringLiteral is not told which applies.
    for (const bool isSubstituting : { true, false })
    {
        // The SELECT after this one is a control. It shows that the setting took effect, without
        // which the loop over the values would prove little.
        run(std::string("SET spark.sql.variable.substitute=") + (isSubstituting ? "true" : "false"));
        // The stand-in substitutes as the server does.
        EXPECT_EQ(std::vector<std::string>{ isSubstituting ? "" : "${x}" }, run("SELECT '${x}'"));
        for (const std::string& value : values)
        {
            SCOPED_TRACE(value);
            std::string literal;
            FenroUtils::WriteStringLiteral(value, false, literal);
            EXPECT_EQ(std::vector<std::string>{ value }, run("SELECT " + literal));
        }
    }
}
}
