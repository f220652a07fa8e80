// The current-database manager over the raw service against the test server: a switch held
// running on the server makes readers wait, and a refused switch leaves the names.

#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"
#include "testserver/TestServerClient.h"

#include <atomic>
#include <chrono>
#include <thread>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroCurrentDatabaseManagerTestServerTestScope
{

using Talvo::Fenro::FenroCurrentDatabaseManager;
using Talvo::Support::ErrorException;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
struct Owner : public Talvo::Fenro::IFenroCurrentCatalogOwner
{
    void SetCurrentCatalogProperty(const std::string&) override {}
    Talvo::Fenro::IFenroInitialNamespace* GetInitialNamespace() override { return nullptr; }
};

class FenroCurrentDatabaseManagerTestServerTest : public TalvoTest::TestServerFixture
{
protected:
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    // The settings take the addresses of the three locks, so the locks are declared first: members
    // are built in declaration order and destroyed in reverse.
    Talvo::Fenro::FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    Owner m_owner;
    // Declared last because it is given the logger, the settings and the owner, which must exist
    // before it and outlive it.
    FenroCurrentDatabaseManager m_manager{ m_log, m_settings, m_owner };
};

TEST_F(FenroCurrentDatabaseManagerTestServerTest, ReaderWaitsWhileTheServerRunsTheSwitch)
{
    FaultRule hold;
    hold.m_method = "ExecuteStatement";
    // Both statements of the test contain "USE", so one rule delays both; -1 below keeps it in
    // force for the second round.
    hold.m_textContains = "USE";
    hold.m_action = FaultAction::DELAY;
    hold.m_delayMs = 600;
    hold.m_times = -1;
    m_config.m_faults.push_back(hold);
    m_config.m_extraSchemas = { "sales" };
    m_config.m_extraCatalogs = { "main" };
    // The first case leaves the session in "main", so "sales" has to exist in that catalog for the
    // second case.
    m_config.m_extraCatalogSchemas = { { "main", "sales" } };
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    m_settings.m_isServerSupportsCatalogs = true;

    struct Case
    {
        const char* m_statement;
        bool m_isCatalog;
        const char* m_seen;
    };
    const Case cases[] = {
        { "USE CATALOG main", true, "main" },
        { "USE sales", false, "sales" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_statement);
        std::atomic<bool> isSwitched{ false };
        // The switch runs on its own thread, so that this one is free to read while the server
        // still holds the statement.
        std::thread switcher([&] {
            EXPECT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement(c.m_statement, **connection, session));
            isSwitched = true;
        });
        // Gives the switcher time to reach the server. A read that came before the switch began
        // would return the old name at once and fail both checks on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto start = std::chrono::steady_clock::now();
        const std::string seen = c.m_isCatalog ? m_manager.GetCurrentCatalog() : m_manager.GetCurrentDatabase();
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        switcher.join();
        EXPECT_EQ(c.m_seen, seen);
        // Of the 600 ms hold about 450 ms are left after the sleep; the bound of 0.2 s leaves room
        // for a slow thread start.
        EXPECT_GT(waited, 0.2);
        EXPECT_TRUE(isSwitched.load());
    }
}

TEST_F(FenroCurrentDatabaseManagerTestServerTest, RefusedSwitchLeavesTheNames)
{
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    m_settings.m_useSqlStateFromServer = true;
    try
    {
        m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE nowhere", **connection, session);
        // Ends the test body here if nothing was thrown; FAIL() returns and does not throw, so the
        // handler below is not entered.
        FAIL() << "no error";
    }
    catch (const ErrorException& e)
    {
        // As from Spark: its NoSuchDatabaseException is a syntax or analysis error.
        EXPECT_FALSE(e.HasCustomState());
        // The state is expected as a predefined key, not as custom text, although states from the
        // server are switched on above.
        EXPECT_EQ(Talvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, e.GetStateKey());
        EXPECT_EQ("FenroHQLSyntaxOrSemanticError", TalvoTest::Narrow(e.GetMessageKeyOrText()));
    }
    EXPECT_EQ("default", m_manager.GetCurrentDatabase());
    // The lock was let go: another thread reads at once, and a good switch still runs.
    std::thread reader([&] { EXPECT_EQ("default", m_manager.GetCurrentDatabase()); });
    // The read is made on a second thread, since a lock that its holder may enter again would not
    // stop this one.
    reader.join();
    EXPECT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE default", **connection, session));
    // False means the statement is no switch and was not handled here; the caller still has to run
    // it.
    EXPECT_FALSE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("SELECT 1", **connection, session));
}

TEST_F(FenroCurrentDatabaseManagerTestServerTest, CatalogSwitchReachesTheServer)
{
    // The second name holds a backtick. Inside a quoted name it is written twice, so `a``b` below
    // must arrive as a`b.
    m_config.m_extraCatalogs = { "main", "a`b" };
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    m_settings.m_isServerSupportsCatalogs = true;
    // The second statement switches by SET, not by USE CATALOG, and this setting is turned on for
    // it.
    m_settings.m_isServerSupportsVelmoraCatalogSsp = true;
    for (const char* statement : { "USE CATALOG `a``b`", "SET velmora.catalog=main" })
    {
        SCOPED_TRACE(statement);
        ASSERT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement(statement, **connection, session));
        // The server is asked in the same session, as the current catalog belongs to the session;
        // its answer is then compared with the name the manager keeps.
        const std::vector<std::string> rows =
            TalvoTest::FetchAllRows(*connection, connection->Run(session, "SELECT current_catalog()"));
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(rows[0], m_manager.GetCurrentCatalog());
    }
    EXPECT_EQ("main", m_manager.GetCurrentCatalog());
}
}
}  // namespace FenroCurrentDatabaseManagerTestServerTestScope
