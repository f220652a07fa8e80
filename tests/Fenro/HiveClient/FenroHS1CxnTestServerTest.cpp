// HiveServer1 backend connections against the test server's HiveServer1 mode: the set-up of a new
// connection, the pool's lending and its switch of idle connections after a USE, the
// current-database manager over a HiveServer1 connection, and the client factory's protocol.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "Protocol/ThriftHive.h"
#include "Support/Exceptions/ErrorException.h"

#include <thrift/transport/TTransportException.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Talvo::Fenro;
using namespace TalvoTest;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;
namespace hs1 = Apache::Hadoop::Hive;

namespace
{
    /// A HiveServer1 connection that records its statements; an execute hook may run first.
    class RecordingHs1Cxn : public hs1::ThriftHiveNull
    {
    public:
        // The statement is recorded before the hook runs, so one whose hook throws still appears
        // in m_calls.
        void execute(const std::string& in_query) override
        {
            m_calls.push_back("execute " + in_query);
            if (m_onExecute)
            {
                m_onExecute(in_query);
            }
        }
        void clean() override { m_calls.push_back("clean"); }

        std::vector<std::string> m_calls;
        // Empty unless a test sets it; execute() checks first because calling an empty
        // std::function throws std::bad_function_call. An exception from the hook passes on to the
        // caller of execute(), which is how a test plays a refused statement.
        std::function<void(const std::string&)> m_onExecute;
    };

    // Fixture for tests that need a running server. SetUp() only fills in the configuration and
    // the settings; a test calls StartServer() itself, so it can add schemas to m_serverConfig
    // before that.
    class HS1CxnTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            m_serverConfig.m_isHiveServer1 = true;
            // The two databases hold different tables, so SHOW TABLES tells which one a connection
            // is in: a connection in sales lists just "orders".
            m_serverConfig.m_initSql = "CREATE TABLE in_default (i INT); CREATE TABLE sales.orders (i INT);";
            m_settings.m_serverType = FENRO_SHARK_SERVER;
            // Version 0.13 is above the 0.8 limit for clean, so unless a test changes the version
            // a "clean" follows each successful set-up statement.
            m_settings.m_hiveMajorVersion = 0;
            m_settings.m_hiveMinorVersion = 13;
        }

        std::unique_ptr<FenroHiveCxnPool> MakeHs1Pool()
        {
            // The pool shares the fixture's database manager. A USE run through that manager, or a
            // name set on it, therefore decides what the pool does with its idle connections.
            return std::make_unique<FenroHiveCxnPool>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        }

        /// The server's statement calls in order: "execute <text>" or "clean", with a "!" after
        /// the method for a refused call.
        std::vector<std::string> ServerStatements()
        {
            // Built from the server's request log, so it shows what arrived and not what the
            // client meant to send. Other methods, such as fetchAll, are left out. A refused "use
            // table" becomes "execute! use table".
            std::vector<std::string> calls;
            for (const Talvo::TestServer::RequestLogEntry& entry : m_server->GetRequestLog().Entries())
            {
                const std::string refused = (0 == entry.m_statusCode) ? "" : "!";
                if ("execute" == entry.m_method)
                {
                    calls.push_back("execute" + refused + " " + entry.m_detail);
                }
                else if ("clean" == entry.m_method)
                {
                    calls.push_back("clean" + refused);
                }
            }
            return calls;
        }

        /// The table names a statement lists on one connection.
        static std::vector<std::string> Rows(hs1::ThriftHiveIf& in_cxn, const std::string& in_statement)
        {
            // Both calls go to the same connection, since the result belongs to the connection
            // that ran the statement. No clean is sent here, and a Thrift exception from either
            // call reaches the test.
            in_cxn.execute(in_statement);
            std::vector<std::string> rows;
            in_cxn.fetchAll(rows);
            return rows;
        }
    };

    TEST_F(HS1CxnTest, SetUpSendsPropertiesInKeyOrderThenTheDatabaseAndCleansFromHive08)
    {
        struct Case
        {
            talvo_uint16 m_major;
            talvo_uint16 m_minor;
            bool m_isCleanupDisabled;
            std::vector<std::string> m_calls;
        };
        // With cleanup on, a clean follows every statement, the final "use" included.
        const std::vector<std::string> cleaned = { "execute set a=x=1", "clean", "execute set b=2", "clean",
                                                   "execute use default", "clean" };
        const std::vector<std::string> uncleaned = { "execute set a=x=1", "execute set b=2", "execute use default" };
        // 0.7 and 0.8 lie on both sides of the limit. 1.0 shows that the major version counts too,
        // as its minor version 0 alone would be below 8. In the last case the switch wins over a
        // version that would clean.
        const Case cases[] = {
            { 0, 7, false, uncleaned },
            { 0, 8, false, cleaned },
            { 1, 0, false, cleaned },
            { 0, 13, true, uncleaned },
        };
        StartServer();
        // Given as b, then a, so the expected order a, b can't come from the order of insertion.
        // The value "x=1" holds an equals sign of its own and must arrive whole, as "set a=x=1".
        m_settings.m_serverSideProperties = { { "b", "2" }, { "a", "x=1" } };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_major) + "." + std::to_string(c.m_minor));
            // One server serves all the cases; without clearing, the statements of earlier cases
            // would be compared as well.
            m_server->GetRequestLog().Clear();
            m_settings.m_hiveMajorVersion = c.m_major;
            m_settings.m_hiveMinorVersion = c.m_minor;
            m_settings.m_disableHS1QueryCleanup = c.m_isCleanupDisabled;
            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            std::unique_ptr<hs1::ThriftHiveIf> cxn(factory.CreateHS1Cxn());
            EXPECT_EQ(c.m_calls, ServerStatements());
            // The set-up makes no session: nothing of HiveServer2 goes out.
            EXPECT_EQ(0u, ServerCount("OpenSession"));
        }
    }

    TEST_F(HS1CxnTest, SetUpQuotesTheDatabaseAsNeededAndReportsARefusedOne)
    {
        struct Case
        {
            const char* m_database;
            std::vector<std::string> m_calls;
            bool m_isRefused;
        };
        // A name that can stand bare is tried bare first and quoted only after a refusal, while a
        // name with a space is quoted from the start. A refused statement has no clean after it.
        const Case cases[] = {
            { "sales", { "execute use sales", "clean" }, false },
            { "my db", { "execute use `my db`", "clean" }, false },
            // A reserved word is refused bare and taken quoted.
            { "table", { "execute! use table", "execute use `table`", "clean" }, false },
            { "nosuch", { "execute! use nosuch", "execute! use `nosuch`" }, true },
            // Quoted at once: not sent twice the same way.
            { "no such", { "execute! use `no such`" }, true },
        };
        // "table" exists, so its quoted form succeeds. "nosuch" and "no such" are missing from the
        // list, so no form of them can succeed.
        m_serverConfig.m_extraSchemas = { "sales", "my db", "table" };
        StartServer();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_database);
            m_server->GetRequestLog().Clear();
            m_currentDatabaseManager.SetCurrentDatabase(c.m_database);
            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            try
            {
                std::unique_ptr<hs1::ThriftHiveIf> cxn(factory.CreateHS1Cxn());
                // Reached only when the set-up did not throw. Together with the check in the
                // handler, it keeps a case from passing by the wrong way out.
                EXPECT_FALSE(c.m_isRefused);
            }
            catch (const ErrorException& e)
            {
                EXPECT_TRUE(c.m_isRefused);
                EXPECT_EQ("FenroSetInitialDatabaseError HY000", KeyAndState(e));
                EXPECT_EQ(3u, e.GetMessageParams().size());
            }
            // Checked after success and after refusal alike, so the number of attempts is verified
            // for the failing names too.
            EXPECT_EQ(c.m_calls, ServerStatements());
        }
    }

    TEST_F(HS1CxnTest, ALostConnectionDuringSetUpPropagatesAndARefusedPropertyDoesNot)
    {
        // Set before the set-up so that the property statement is logged at all. Otherwise the
        // check that the value is absent would prove nothing; the later check for the masked text
        // confirms that the line was written.
        m_log.SetLogLevel(Talvo::Support::LOG_DEBUG);
        StartServer();
        m_settings.m_serverSideProperties = { { "SSP_secret", "hunter2" } };
        Talvo::TestServer::FaultRule refuse;
        refuse.m_method = "execute";
        // Matches the property statement but not "use default", so the set-up can go on after the
        // refusal.
        refuse.m_textContains = "set ";
        m_server->GetFaults().Add(refuse);
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        // No exception is expected: the property is refused, yet a connection comes back. A throw
        // here would fail the test.
        std::unique_ptr<hs1::ThriftHiveIf> cxn(factory.CreateHS1Cxn());
        EXPECT_EQ(std::string::npos, m_log.GetText().find("hunter2"));
        EXPECT_NE(std::string::npos, m_log.GetText().find("set SSP_secret=*****"));

        // The link lost at "use" is no refusal of the name: no quoted retry.
        m_server->GetRequestLog().Clear();
        Talvo::TestServer::FaultRule drop;
        drop.m_method = "execute";
        drop.m_textContains = "use ";
        drop.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
        // The earlier rule is still in force, so the second set-up has its property refused again
        // and only then loses the link at "use".
        m_server->GetFaults().Add(drop);
        // The transport exception must come through as it is, unlike a refused name, which is
        // turned into an ErrorException.
        EXPECT_THROW(factory.CreateHS1Cxn(), apache::thrift::transport::TTransportException);
        EXPECT_EQ(1u, m_server->GetRequestLog().Count("execute", "use default"));
        EXPECT_EQ(0u, m_server->GetRequestLog().Count("execute", "use `default`"));
    }

    TEST_F(HS1CxnTest, PoolLendsTheLastReturnedFirstAndKeepsAtMostMaxIdle)
    {
        StartServer();
        // Both limits are below the six connections lent, so some must be closed on return. Both
        // are at least 2, which the index maxIdle - 2 below needs.
        for (const size_t maxIdle : { 5u, 2u })
        {
            SCOPED_TRACE(maxIdle);
            m_settings.m_maxNumIdleCxns = static_cast<talvo_uint16>(maxIdle);
            // Declared before the wrappers and so destroyed after them: a wrapper hands its
            // connection back to the pool when it is released.
            std::unique_ptr<FenroHiveCxnPool> pool = MakeHs1Pool();
            std::vector<AutoPtr<FenroPooledHS1Cxn>> lent;
            // Kept only to compare addresses. Some of these connections are closed when they are
            // returned, so the pointers must not be used to make calls.
            std::vector<hs1::ThriftHiveIf*> cxns;
            for (int i = 0; i < 6; ++i)
            {
                lent.push_back(pool->GetHS1Cxn());
                cxns.push_back(lent.back()->Get());
            }
            EXPECT_EQ(6u, pool->GetHS1CxnCount());
            EXPECT_EQ(m_settings.m_port, lent.back()->GetPort());
            for (AutoPtr<FenroPooledHS1Cxn>& wrapper : lent)
            {
                // The wrappers are released in the order of lending. With a limit of 2, cxns[0]
                // and cxns[1] are kept and the other four are closed.
                wrapper.Attach(nullptr);
            }
            EXPECT_EQ(maxIdle, pool->GetIdleHS1CxnCount());
            // The total covers lent and idle connections. With none lent any more it equals the
            // idle count, which shows that the surplus ones were closed and not just left out of
            // the idle list.
            EXPECT_EQ(maxIdle, pool->GetHS1CxnCount());
            // Last in, first out: the last one kept goes first.
            AutoPtr<FenroPooledHS1Cxn> again(pool->GetHS1Cxn());
            // With a limit of 5, cxns[4] was the last one kept and comes first, then cxns[3]; with
            // a limit of 2, cxns[1] and then cxns[0].
            EXPECT_EQ(cxns[maxIdle - 1], again->Get());
            AutoPtr<FenroPooledHS1Cxn> next(pool->GetHS1Cxn());
            EXPECT_EQ(cxns[maxIdle - 2], next->Get());
            EXPECT_EQ(0u, pool->GetHS2CxnCount());
            // Giving back a null connection must do no harm. The cast gives the null pointer the
            // HiveServer1 interface type.
            pool->ReleaseBackendCxn(static_cast<hs1::ThriftHiveIf*>(nullptr));
        }
    }

    TEST_F(HS1CxnTest, ReconnectReplacesTheConnectionAndABrokenOneIsNotKept)
    {
        StartServer();
        std::unique_ptr<FenroHiveCxnPool> pool = MakeHs1Pool();
        AutoPtr<FenroPooledHS1Cxn> wrapper(pool->GetHS1Cxn());
        // Reconnect() takes the connection out of the old wrapper and returns a new wrapper. The
        // total stays at 1, as the old connection no longer counts.
        AutoPtr<FenroPooledHS1Cxn> replaced(pool->Reconnect(wrapper));
        EXPECT_EQ(nullptr, wrapper->Get());
        ASSERT_NE(nullptr, replaced->Get());
        EXPECT_EQ(1u, pool->GetHS1CxnCount());
        wrapper.Attach(nullptr);  // empty: gives nothing back
        EXPECT_EQ(0u, pool->GetIdleHS1CxnCount());
        // Each connection was set up: two "use".
        EXPECT_EQ(2u, m_server->GetRequestLog().Count("execute", "use default"));

        Talvo::TestServer::FaultRule drop;
        drop.m_method = "fetchAll";
        drop.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
        m_server->GetFaults().Add(drop);
        // The execute succeeds and the link is lost at fetchAll, so the connection breaks while it
        // is lent out.
        EXPECT_THROW(Rows(*replaced->Get(), "SHOW TABLES"), apache::thrift::TException);
        // On return the pool must notice the break: the connection becomes neither idle nor part
        // of the total.
        replaced.Attach(nullptr);
        EXPECT_EQ(0u, pool->GetIdleHS1CxnCount());
        EXPECT_EQ(0u, pool->GetHS1CxnCount());
    }

    TEST_F(HS1CxnTest, AfterUseAnIdleConnectionIsSwitchedOnceBeforeItIsLent)
    {
        m_serverConfig.m_extraSchemas = { "sales" };
        StartServer();
        std::unique_ptr<FenroHiveCxnPool> pool = MakeHs1Pool();
        AutoPtr<FenroPooledHS1Cxn> first(pool->GetHS1Cxn());
        AutoPtr<FenroPooledHS1Cxn> second(pool->GetHS1Cxn());
        hs1::ThriftHiveIf* idle = first->Get();
        // Only the first connection goes idle. The second stays lent, so the USE below runs on a
        // connection other than the idle one.
        first.Attach(nullptr);

        // The application's USE runs on the second connection.
        EXPECT_TRUE(m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement("USE sales", *second->Get()));
        EXPECT_EQ("sales", m_currentDatabaseManager.GetCurrentDatabase());
        EXPECT_EQ(std::vector<std::string>{ "orders" }, Rows(*second->Get(), "SHOW TABLES"));

        m_server->GetRequestLog().Clear();
        AutoPtr<FenroPooledHS1Cxn> formerlyIdle(pool->GetHS1Cxn());
        // The same connection must come back and not a new one, or the statements below would be
        // those of a set-up. It is an ASSERT because the next line uses the pointer.
        ASSERT_EQ(idle, formerlyIdle->Get());
        EXPECT_EQ(std::vector<std::string>{ "orders" }, Rows(*idle, "SHOW TABLES"));
        // The switch sends the name quoted at once, whereas a set-up would send "use sales" bare.
        // The clean belongs to the switch; SHOW TABLES goes straight to the connection and has
        // none.
        EXPECT_EQ((std::vector<std::string>{ "execute use `sales`", "clean", "execute SHOW TABLES" }),
                  ServerStatements());

        // Switched once: lent again, it goes as it is.
        formerlyIdle.Attach(nullptr);
        m_server->GetRequestLog().Clear();
        formerlyIdle = pool->GetHS1Cxn();
        EXPECT_EQ(std::vector<std::string>{}, ServerStatements());
    }

    TEST_F(HS1CxnTest, AnIdleConnectionThatCannotBeSwitchedIsClosedAndANewOneMade)
    {
        m_serverConfig.m_extraSchemas = { "sales" };
        StartServer();
        std::unique_ptr<FenroHiveCxnPool> pool = MakeHs1Pool();
        // The returned wrapper is a temporary, so the connection is back in the pool, idle, at the
        // end of this statement.
        pool->GetHS1Cxn();
        EXPECT_EQ(1u, pool->GetIdleHS1CxnCount());
        // Changes the name without telling the idle connection, which is still in default and has
        // to be switched before it can be lent.
        m_currentDatabaseManager.SetCurrentDatabase("sales");
        Talvo::TestServer::FaultRule drop;
        drop.m_method = "execute";
        // The back quotes limit the rule to the switch. The set-up of the replacement sends "use
        // sales" bare and gets through.
        drop.m_textContains = "use `sales`";
        drop.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
        m_server->GetFaults().Add(drop);
        AutoPtr<FenroPooledHS1Cxn> cxn(pool->GetHS1Cxn());
        EXPECT_EQ(1u, pool->GetHS1CxnCount());
        EXPECT_EQ(std::vector<std::string>{ "orders" }, Rows(*cxn->Get(), "SHOW TABLES"));
        // One bare "use sales" can only come from a set-up, so a new connection was made after the
        // switch failed.
        EXPECT_EQ(1u, m_server->GetRequestLog().Count("execute", "use sales"));
    }

    TEST_F(HS1CxnTest, AUseOnOneThreadAndANewConnectionOnAnotherBothFinish)
    {
        m_serverConfig.m_extraSchemas = { "sales" };
        StartServer();
        std::unique_ptr<FenroHiveCxnPool> pool = MakeHs1Pool();
        // The set-up of the second thread's connection holds the pool's lock this long before it
        // reads the current database.
        m_settings.m_serverSideProperties = { { "k", "v" } };
        Talvo::TestServer::FaultRule slow;
        slow.m_method = "execute";
        slow.m_textContains = "set k=v";
        slow.m_action = Talvo::TestServer::FaultAction::DELAY;
        slow.m_delayMs = 500;
        m_server->GetFaults().Add(slow);

        // Signals that the creating thread is running. The 100 ms sleep after the wait then gives
        // it time to reach the delayed property statement, leaving most of the 500 ms for the USE
        // to start in.
        std::promise<void> isSettingUp;
        std::future<size_t> creating = std::async(std::launch::async, [&]() {
            isSettingUp.set_value();
            return pool->GetHS1Cxn().IsNull() ? size_t(0) : size_t(1);
        });
        isSettingUp.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A USE as a client runs it: under the manager's lock, it borrows from the pool.
        RecordingHs1Cxn borrower;
        // The two threads want the same two locks in opposite order: the set-up holds the pool's
        // and then reads the current database, while the USE holds the manager's and then asks the
        // pool. Keeping one lock while waiting for the other on both sides would deadlock.
        borrower.m_onExecute = [&](const std::string& in_query) {
            AutoPtr<FenroPooledHS1Cxn> lent(pool->GetHS1Cxn());
            lent->Get()->execute(in_query);
        };
        std::future<bool> using_ = std::async(std::launch::async, [&]() {
            return m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement("use sales", borrower);
        });
        // Both threads need little more than the 500 ms delay, so 20 seconds without a result
        // means that they block each other. The results are fetched only once both futures are
        // ready.
        ASSERT_EQ(std::future_status::ready, creating.wait_for(std::chrono::seconds(20)));
        ASSERT_EQ(std::future_status::ready, using_.wait_for(std::chrono::seconds(20)));
        EXPECT_EQ(1u, creating.get());
        EXPECT_TRUE(using_.get());
        EXPECT_EQ("sales", m_currentDatabaseManager.GetCurrentDatabase());
    }

    TEST_F(HS1CxnTest, TheLoginTimeOutAbortsASetUpThatWaitsOnTheServer)
    {
        StartServer();
        Talvo::TestServer::FaultRule slow;
        // No text is given, so the delay hits whichever statement the set-up sends first.
        slow.m_method = "execute";
        slow.m_action = Talvo::TestServer::FaultAction::DELAY;
        slow.m_delayMs = 3000;
        m_server->GetFaults().Add(slow);
        FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
        factory.SetEstablishing(true);
        const auto start = std::chrono::steady_clock::now();
        // The abort has to come from a second thread because CreateHS1Cxn() blocks this one. The
        // 300 ms let the set-up get as far as waiting for the server's reply.
        std::thread aborter([&factory]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            factory.AbortPendingCxn();
        });
        EXPECT_THROW(factory.CreateHS1Cxn(), apache::thrift::TException);
        // The thread holds a reference to the factory, so it must end before the factory goes out
        // of scope.
        aborter.join();
        factory.SetEstablishing(false);
        // The server answers after 3000 ms at the earliest, so ending within 2500 ms shows that
        // the abort broke off the wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    }

    TEST(HS1CurrentDatabaseTest, OnlyDatabaseStatementsRunAndTheNameIsStoredOnSuccess)
    {
        struct Case
        {
            const char* m_statement;
            talvo_uint16 m_minor;
            bool m_isHandled;
            std::vector<std::string> m_calls;
            const char* m_database;
        };
        // Handled statements are sent just as written, but the name is stored without its back
        // quotes. With minor version 7 no clean follows. The catalog statements are left alone
        // even though the settings below say that the server supports catalogs.
        const Case cases[] = {
            { "USE `my db`", 13, true, { "execute USE `my db`", "clean" }, "my db" },
            { "use sales", 7, true, { "execute use sales" }, "sales" },
            { "USE CATALOG main", 13, false, {}, "default" },
            { "SET velmora.catalog=main", 13, false, {}, "default" },
            { "SELECT 1", 13, false, {}, "default" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            // The settings take pointers to these locks, so the locks are declared first and
            // outlive them.
            Talvo::Support::CriticalSection locks[3];
            RecordingLogger log{ Talvo::Support::LOG_OFF };
            FenroSettings settings(&locks[0], &locks[1], &locks[2]);
            settings.m_hiveMinorVersion = c.m_minor;
            settings.m_isServerSupportsCatalogs = true;
            settings.m_isServerSupportsVelmoraCatalogSsp = true;
            CatalogOwner owner;
            // A new manager for each case, so the name starts as "default" and the change count at
            // 0.
            FenroCurrentDatabaseManager manager(log, settings, owner);
            RecordingHs1Cxn cxn;
            EXPECT_EQ(c.m_isHandled, manager.ExecuteDatabaseOrCatalogSettingStatement(c.m_statement, cxn));
            EXPECT_EQ(c.m_calls, cxn.m_calls);
            EXPECT_EQ(c.m_database, manager.GetCurrentDatabase());
            EXPECT_EQ(c.m_isHandled ? 1u : 0u, manager.GetDatabaseChangeCount());
        }

        // A refused statement leaves the name.
        Talvo::Support::CriticalSection locks[3];
        RecordingLogger log{ Talvo::Support::LOG_OFF };
        FenroSettings settings(&locks[0], &locks[1], &locks[2]);
        CatalogOwner owner;
        FenroCurrentDatabaseManager manager(log, settings, owner);
        RecordingHs1Cxn cxn;
        // The recorder throws in place of a server's refusal; the exception must reach the caller
        // with its type unchanged.
        cxn.m_onExecute = [](const std::string&) { throw hs1::HiveServerException(); };
        EXPECT_THROW(manager.ExecuteDatabaseOrCatalogSettingStatement("USE sales", cxn), hs1::HiveServerException);
        EXPECT_EQ("default", manager.GetCurrentDatabase());
        EXPECT_EQ(0u, manager.GetDatabaseChangeCount());
    }

    TEST_F(HS1CxnTest, TheClientFactoryOfHiveServer1MakesClientsAndAnswersTheOldestProtocolWithoutASession)
    {
        m_serverConfig.m_extraSchemas = { "sales" };
        StartServer();
        ConvTest::RecordingWarningListener warnings;
        // The fixture's database manager goes into the context, so the test can see through it
        // what the factory does to the current database.
        FenroClientFactoryContext context{ m_settings, m_log, &warnings, nullptr, &m_currentDatabaseManager, nullptr };
        FenroHiveClientFactory factory(context);
        EXPECT_EQ(0, factory.GetProtocolVersion());
        AutoPtr<IFenroHiveClient> first(factory.CreateClient(nullptr));
        AutoPtr<IFenroHiveClient> second(factory.CreateClient(nullptr));
        EXPECT_NE(first.Get(), second.Get());
        first->TestConnection();
        EXPECT_EQ(nullptr, factory.GetInitialNamespace());
        first.Attach(nullptr);
        second.Attach(nullptr);
        // Borrowed and given back at once to leave an idle connection in the pool; without it the
        // count of 0 after the reset would prove nothing.
        AutoPtr<FenroPooledHS1Cxn> cxn(factory.GetBackendCxnPool()->GetHS1Cxn());
        cxn.Attach(nullptr);
        factory.ResetBackendConnections();
        EXPECT_EQ(nullptr, factory.GetInitialNamespace());
        EXPECT_EQ(0u, factory.GetBackendCxnPool()->GetHS1CxnCount());

        // A connection reset: the configured database again, and no idle connection that kept
        // the application's settings.
        m_settings.m_database = "default";
        cxn = factory.GetBackendCxnPool()->GetHS1Cxn();
        EXPECT_TRUE(m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement("use sales", *cxn->Get()));
        // Goes back idle while still in sales. The reinitialization must drop it, or a later
        // borrower could get a connection with the old state.
        cxn.Attach(nullptr);
        factory.ReinitializeSession();
        EXPECT_EQ("default", m_currentDatabaseManager.GetCurrentDatabase());
        EXPECT_EQ(nullptr, factory.GetInitialNamespace());
        EXPECT_EQ(0u, factory.GetBackendCxnPool()->GetHS1CxnCount());
        EXPECT_EQ(0u, factory.GetBackendCxnPool()->GetHS2CxnCount());
        // The log is not cleared in this test, so this covers client creation, the connection test
        // and both resets.
        EXPECT_EQ(0u, ServerCount("OpenSession"));
    }
}
