// hive.support.quoted.identifiers=none: a DESC statement with a back quote is refused, as the
// server reads the word that opens it.

#include "testserver/dialect/QuotedIdentifiers.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/protocol/Session.h"

#include <gtest/gtest.h>

namespace
{
// Runs one table of statements twice through the same session, so the setting is the only thing in
// the session that the test changes between the passes.
TEST(QuotedIdentifiersTest, DescWithBackQuotesIsRefusedWhileQuotingIsOff)
{
    Talvo::TestServer::Session session(apache::hive::service::cli::thrift::THandleIdentifier(), "u", 0, nullptr);
    const struct
    {
        const char* m_statement;
        // Expected outcome of the second pass only; DESCRIPTION `t` is false although it starts
        // with the letters DESC, because the whole opening word has to match.
        bool m_isRefused;
    } cases[] = {
        {"DESC `t`", true},
        {"\n  describe extended `s`.`t`", true},
        {"DESC t -- `x`", true},     // a back quote anywhere
        {"DESC t", false},
        {"SELECT `a` FROM t", false},
        {"/* c */ DESC `t`", false}, // only blanks come before the word
        {"-- c\nDESC `t`", false},
        {"DESCRIPTION `t`", false},
    };
    // Has to run before the setting changes: here even the statements marked true must pass.
    for (const auto& c : cases)
    {
        EXPECT_NO_THROW(Talvo::TestServer::CheckQuotedIdentifiers(c.m_statement, session)) << c.m_statement;
    }
    session.SetConfigurationValue("hive.support.quoted.identifiers", "none");
    for (const auto& c : cases)
    {
        if (c.m_isRefused)
        {
            try
            {
                Talvo::TestServer::CheckQuotedIdentifiers(Talvo::TestServer::SparkStatement(c.m_statement), session);
                // Reached only when nothing was thrown; it records the failure without leaving the
                // loop, so the remaining cases still run.
                ADD_FAILURE() << c.m_statement;
            }
            catch (const Talvo::TestServer::SqlError& e)
            {
                // Only SqlError is caught, so an exception of an unrelated type would end the loop
                // and fail the test.
                EXPECT_EQ("42601", e.GetSqlState()) << c.m_statement;
            }
        }
        else
        {
            EXPECT_NO_THROW(Talvo::TestServer::CheckQuotedIdentifiers(Talvo::TestServer::SparkStatement(c.m_statement),
                                                                      session))
                << c.m_statement;
        }
    }
}
}
