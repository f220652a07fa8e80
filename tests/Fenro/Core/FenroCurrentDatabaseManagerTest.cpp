// The current catalog and database: which statements switch them, the catalog rules, quoting
// round trips, and readers waiting while a switch runs.

#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using Talvo::Fenro::FenroCurrentDatabaseManager;
using Talvo::Fenro::FenroSettings;
using Talvo::Support::ErrorException;

namespace
{
// The manager under test sits between two doubles: Owner takes the calls by which a switched name
// is passed on, and Client takes the statements sent to the server. Both only record, except that
// Client can also hold a statement or make it fail. The fixture joins Owner, a recording logger
// and the settings to a manager, and the settings decide which statement forms and names are
// accepted. The tests go from parsing alone, through switching by name, to running statements
// through a Client, and end with a reader on a second thread while a switch is held.
struct Owner : public Talvo::Fenro::IFenroCurrentCatalogOwner, public Talvo::Fenro::IFenroInitialNamespace
{
    void SetCurrentCatalogProperty(const std::string& in_catalog) override
    {
        // Each call is stored with a prefix for its kind in one common list, so a test can check
        // the order between property and namespace calls as well as their values.
        m_calls.push_back("property=" + in_catalog);
    }
    // Owner plays both roles, so it returns itself. With m_hasSession off it returns null, which
    // stands for a connection that has no session yet.
    Talvo::Fenro::IFenroInitialNamespace* GetInitialNamespace() override { return m_hasSession ? this : nullptr; }
    void SetCatalogInInitialNamespace(const std::string& in_catalog) override
    {
        m_calls.push_back("ns.catalog=" + in_catalog);
    }
    void SetSchemaInInitialNamespace(const std::string& in_schema) override
    {
        m_calls.push_back("ns.schema=" + in_schema);
    }

    bool m_hasSession = true;
    std::vector<std::string> m_calls;
};

// Records the statements it runs; can hold one until released, or fail.
class Client : public Talvo::Fenro::IFenroHiveClient
{
public:
    void TestConnection() override {}
    std::string GetServerName() override { return "Spark SQL"; }
    std::string GetServerVersion() override { return "3.4.1"; }
    // The manager runs its statements through the call below only.
    void AsyncCancelQuery(Talvo::Fenro::FenroQueryExecutionContext&) override { Unused(); }
    Talvo::Fenro::FenroTCLIServiceIf* Connect() override { Unused(); }
    Talvo::Fenro::FenroQueryExecutionContext* CreateQueryExecutionContext(const std::string&, const std::atomic<bool>&,
                                                                          bool, const Talvo::Fenro::FenroStatementLimits*,
                                                                          const std::string*) override
    {
        Unused();
    }
    void Execute(Talvo::Fenro::FenroQueryExecutionContext&) override { Unused(); }
    void Reconnect(apache::thrift::transport::TTransportException&, bool) override { Unused(); }
    // [[noreturn]] lets overrides with a result type call this without a return statement. The
    // exception is not an ErrorException, so an unexpected call cannot pass for a refused
    // statement in the tests that expect one.
    [[noreturn]] static void Unused() { throw std::logic_error("not used by the manager"); }
    void GetCatalogs(std::vector<std::string>&) override { Unused(); }
    void GetSchemaNames(const std::string&, const std::string&, std::vector<std::string>&) override { Unused(); }
    void GetTables(std::vector<Talvo::Fenro::FenroTableDescription>&, std::vector<Talvo::Fenro::FenroTableDescription>&,
                   std::vector<Talvo::Fenro::FenroTableDescription>&, const std::string&, const std::string&,
                   const std::string&) override
    {
        Unused();
    }
    bool GetColumns(Talvo::DSI::DSIResultSetColumns&, const Talvo::Support::talvo_wstring&,
                    const Talvo::Support::talvo_wstring&, const Talvo::Support::talvo_wstring&,
                    const Talvo::Support::talvo_wstring&, Talvo::Fenro::FenroColumnRemarksTable*) override
    {
        Unused();
    }
    void GetTableSchema(Talvo::DSI::DSIResultSetColumns&, const Talvo::Support::talvo_wstring&, const std::string&,
                        const Talvo::Support::talvo_wstring&, const Talvo::Support::talvo_wstring&,
                        Talvo::Fenro::FenroColumnRemarksTable*) override
    {
        Unused();
    }
    Talvo::Fenro::FenroQueryExecutionContext* GetPrimaryKeys(const std::vector<Talvo::Support::Variant>&,
                                                             Talvo::DSI::IColumns&) override
    {
        Unused();
    }
    Talvo::Fenro::FenroQueryExecutionContext* GetForeignKeys(const std::vector<Talvo::Support::Variant>&,
                                                             Talvo::DSI::IColumns&) override
    {
        Unused();
    }
    const std::vector<std::string>* GetFunctions() override { Unused(); }
    std::string GetServerSideProperty(const std::string&) override { Unused(); }
    void AddSysEnvTableRowTorBuffer(const std::string&, const std::string&, Talvo::Fenro::FenroRowSetBuffer&) override
    {
        Unused();
    }
    void PrepareSysEnvResultBufferForDataRetrieval(Talvo::Fenro::FenroRowSetBuffer&,
                                                   Talvo::Fenro::FenroQueryExecutionContext&) override
    {
        Unused();
    }

    // The statement is recorded before the hold and the failure are looked at, so a statement that
    // fails still appears in m_statements.
    void Execute(const std::string& in_statement) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_statements.push_back(in_statement);
        m_started = true;
        m_changed.notify_all();
        // The wait gives up m_mutex while it blocks, which is what lets WaitStarted and Release
        // take it from another thread. With m_hold off the condition is already true and the call
        // goes straight on.
        m_changed.wait(lock, [&] { return !m_hold; });
        if (m_fail)
        {
            throw ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, 100, Talvo::Support::talvo_wstring(L"Refused"));
        }
    }

    void Release()
    {
        // m_hold is changed under the mutex of the waiting thread, so the change cannot fall
        // between its test of the condition and its going to sleep, where the notification would
        // be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }

    void WaitStarted()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_started is a flag that stays set, so this returns at once if the statement began
        // before the call. It is not cleared either, so on the same client it cannot be used to
        // wait for a second statement.
        m_changed.wait(lock, [&] { return m_started; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_statements;
    bool m_hold = false;
    bool m_started = false;
    bool m_fail = false;
};

class FenroCurrentDatabaseManagerTest : public testing::Test
{
protected:
    // The order of these members matters: the settings take the addresses of the three critical
    // sections, and the manager takes the log, the settings and the owner. Each is therefore
    // declared after the things it is built from.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    Owner m_owner;
    FenroCurrentDatabaseManager m_manager{ m_log, m_settings, m_owner };
};

std::string KeyOf(const ErrorException& in_error)
{
    return TalvoTest::Narrow(in_error.GetMessageKeyOrText());
}

TEST_F(FenroCurrentDatabaseManagerTest, SettingStatements)
{
    // One row is a statement under two settings. The prefix of m_expected tells a database from a
    // catalog, so a name that is parsed correctly but reported as the wrong kind still fails.
    struct Case
    {
        const char* m_statement;
        bool m_catalogs;
        bool m_allowEmpty;
        // "db:<name>", "catalog:<name>", "no", or "error:<key>".
        const char* m_expected;
    };
    // In quoted names a doubled closing quote stands for one, so [x]]y] gives x]y, and a missing
    // closing quote is accepted. Single quotes do not quote and stay in the name, as does a
    // trailing semicolon. CATALOG is a keyword only when it is unquoted and a name follows: "USE
    // CATALOG" alone selects a database of that name, and with `CATALOG` in quotes the statement
    // has two names and is not a setting statement. Further words are ignored after a catalog name
    // but not after a database name.
    const Case cases[] = {
        { "use mydb", true, false, "db:mydb" },
        { "UsE mydb", false, false, "db:mydb" },
        { "USE mydb;", true, false, "db:mydb;" },
        { "  USE\tmydb  ", true, false, "db:mydb" },
        { "USE `my db`", true, false, "db:my db" },
        { "USE `a``b`", true, false, "db:a`b" },
        { "USE [x]]y]", true, false, "db:x]y" },
        { "USE \"a\"\"b\"", true, false, "db:a\"b" },
        { "USE `open", true, false, "db:open" },
        { "USE 'lit'", true, false, "db:'lit'" },
        { "USE", true, false, "no" },
        { "USE a b", true, false, "no" },
        { "USE CATALOG", true, false, "db:CATALOG" },
        { "USE CATALOG main", true, false, "catalog:main" },
        { "use catalog `x``y`", true, false, "catalog:x`y" },
        { "USE CATALOG main other", true, false, "catalog:main" },
        { "USE `CATALOG` main", true, false, "no" },
        { "USE CATALOG main", false, false, "no" },
        { "USE CATALOG ``", true, false, "error:TEEmptyStringAsCurrentCatalogError" },
        { "USE CATALOG ``", true, true, "catalog:" },
        { "SET velmora.catalog=main", true, false, "catalog:main" },
        { "SET VELMORA.Catalog = main ", true, false, "catalog:main" },
        { "set velmora.catalog=main", false, false, "no" },
        { "SET velmora.catalog=a=b", true, false, "no" },
        { "SET velmora.catalog=", true, false, "error:TEEmptyStringAsCurrentCatalogError" },
        { "SET velmora.catalog=  ", true, true, "catalog:" },
        { "  SET velmora.catalog=main", true, false, "no" },
        { "SET other.key=main", true, false, "no" },
        { "SET velmora.catalog", true, false, "no" },
        { "SET", true, false, "no" },
        { "SELECT 1", true, false, "no" },
        { "", true, false, "no" },
        { " \r\n", true, false, "no" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_statement);
        m_settings.m_isServerSupportsCatalogs = c.m_catalogs;
        m_settings.m_isAllowEmptyStringCurrentCatalog = c.m_allowEmpty;
        // The SET rows need both this switch and m_catalogs. In that form the key ignores letter
        // case and blanks around the value are dropped, but leading blanks before SET or a second
        // equals sign mean that the statement is not handled.
        m_settings.m_isServerSupportsVelmoraCatalogSsp = true;
        std::string outcome;
        try
        {
            std::string name = "unchanged";
            bool isDatabase = false;
            // The return value says whether the statement is a setting statement at all. name and
            // isDatabase are read only when it is, so the rows marked "no" make no claim about
            // them.
            outcome = m_manager.ParseStatement(c.m_statement, name, isDatabase)
                ? std::string(isDatabase ? "db:" : "catalog:") + name
                : "no";
        }
        catch (const ErrorException& e)
        {
            // An empty catalog name is reported by an exception and not by a false result, so it
            // is turned into text to fit the same comparison.
            outcome = "error:" + KeyOf(e);
        }
        EXPECT_EQ(c.m_expected, outcome);
    }
    // The SET form is handled only when the server takes the catalog key.
    m_settings.m_isServerSupportsCatalogs = true;
    m_settings.m_isServerSupportsVelmoraCatalogSsp = false;
    std::string name;
    bool isDatabase = true;
    EXPECT_FALSE(m_manager.ParseStatement("SET velmora.catalog=main", name, isDatabase));
    // The USE CATALOG form does not depend on the catalog key, so it is still recognised with that
    // switch off.
    EXPECT_TRUE(m_manager.ParseStatement("USE CATALOG main", name, isDatabase));
}

TEST_F(FenroCurrentDatabaseManagerTest, SetCurrentCatalog)
{
    // m_calls holds the calls that Owner received, in order and joined by blanks. A real switch,
    // as in the first row, resets the database to "default", then tells the session its catalog
    // and schema, and sets the property last.
    struct Case
    {
        bool m_catalogs;
        bool m_syntheticValid;
        const char* m_name;
        const char* m_catalogAfter;
        const char* m_databaseAfter;
        const char* m_calls;
    };
    // Each row starts from catalog "main" and database "sales".
    const Case cases[] = {
        { true, false, "other", "other", "default", "ns.catalog=other ns.schema=default property=other" },
        { true, false, "MAIN", "main", "sales", "property=MAIN" },
        { true, false, "spark", "main", "sales", "property=SPARK" },
        { true, true, "spark", "spark", "default", "ns.catalog=spark ns.schema=default property=spark" },
        { false, false, "other", "main", "sales", "property=SPARK" },
        { false, false, "Spark", "main", "sales", "property=Spark" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Both switches are turned on first, because the previous row may have left them off and
        // "main" could then not be set.
        m_settings.m_isServerSupportsCatalogs = true;
        m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog = true;
        m_manager.SetCurrentCatalog("main");
        // Set after the catalog, since switching the catalog puts the database back to "default".
        m_manager.SetCurrentDatabase("sales");
        // The calls made while preparing the row are dropped, so that only those of the switch
        // under test are compared.
        m_owner.m_calls.clear();
        m_settings.m_isServerSupportsCatalogs = c.m_catalogs;
        m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog = c.m_syntheticValid;
        // In the rows that do not switch, only the property is set. "MAIN" matches the current
        // "main" regardless of case, so the names stay and the property takes the spelling passed
        // in. "spark" without a valid synthetic catalog, and "other" without catalog support, both
        // give the property SPARK. "Spark" without catalog support keeps its own spelling.
        m_manager.SetCurrentCatalog(c.m_name);
        EXPECT_EQ(c.m_catalogAfter, m_manager.GetCurrentCatalog());
        EXPECT_EQ(c.m_databaseAfter, m_manager.GetCurrentDatabase());
        std::string calls;
        for (const std::string& call : m_owner.m_calls)
        {
            calls += (calls.empty() ? "" : " ") + call;
        }
        EXPECT_EQ(c.m_calls, calls);
    }
}

TEST_F(FenroCurrentDatabaseManagerTest, InitialNamesAndEmptyCatalog)
{
    // Nothing has been set yet, so these are the names that a new manager starts with.
    EXPECT_EQ("SPARK", m_manager.GetCurrentCatalog());
    EXPECT_EQ("default", m_manager.GetCurrentDatabase());
    // Without a session the names are still kept.
    m_owner.m_hasSession = false;
    m_settings.m_isServerSupportsCatalogs = true;
    m_settings.m_isAllowEmptyStringCurrentCatalog = true;
    m_manager.SetCurrentCatalog("");
    EXPECT_EQ("", m_manager.GetCurrentCatalog());
    m_settings.m_isAllowEmptyStringCurrentCatalog = false;
    // A try block instead of EXPECT_THROW, because the key, component and state of the error are
    // checked too. The empty name was stored while it was allowed, so the error arises on reading
    // it, after the setting has changed.
    try
    {
        m_manager.GetCurrentCatalog();
        FAIL() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("TEEmptyStringCurrentCatalogSetError", KeyOf(e));
        EXPECT_EQ(200, e.GetComponentId());
        EXPECT_EQ(Talvo::Support::DIAG_GENERAL_ERROR, e.GetStateKey());
    }
}

TEST_F(FenroCurrentDatabaseManagerTest, QuotedNamesRoundTrip)
{
    m_settings.m_isServerSupportsCatalogs = true;
    // The names cover what quoting has to carry through unchanged: backquotes inside and alone,
    // blanks, a backslash before a backquote, statement separators and non-ASCII text.
    for (const char* name : { "plain", "a`b", "``", "x y", "x\\`; DROP TABLE t; --", "naïve" })
    {
        SCOPED_TRACE(name);
        std::string quoted;
        // Each backquote is doubled and one is put at either end, so the name of two backquotes
        // becomes six. Parsing has to undo exactly this to get the two back.
        Talvo::Fenro::FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(name, quoted);
        // A new client for each name keeps the count of two statements below to this pass.
        Client client;
        ASSERT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE CATALOG " + quoted, client));
        EXPECT_EQ(name, m_manager.GetCurrentCatalog());
        ASSERT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE " + quoted, client));
        EXPECT_EQ(name, m_manager.GetCurrentDatabase());
        ASSERT_EQ(2u, client.m_statements.size());
        // The client receives the statement as it was written, quotes included, not one rebuilt
        // from the parsed name.
        EXPECT_EQ("USE CATALOG " + quoted, client.m_statements[0]);
    }
}

TEST_F(FenroCurrentDatabaseManagerTest, ExecuteThroughTheClient)
{
    m_settings.m_isServerSupportsCatalogs = true;
    Client client;
    // Not a setting statement: nothing runs, the caller runs it.
    EXPECT_FALSE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("SELECT 1", client));
    EXPECT_TRUE(client.m_statements.empty());
    // A database statement stores the name without telling the session manager.
    m_owner.m_calls.clear();
    EXPECT_TRUE(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE sales", client));
    EXPECT_EQ("sales", m_manager.GetCurrentDatabase());
    EXPECT_TRUE(m_owner.m_calls.empty());
    // A failing statement leaves the names and releases the lock.
    client.m_fail = true;
    // The statement runs before the names are stored, so an error from the client leaves "SPARK"
    // and "sales" in place.
    EXPECT_THROW(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE CATALOG other", client), ErrorException);
    EXPECT_EQ("SPARK", m_manager.GetCurrentCatalog());
    // Read from another thread on purpose: a recursive lock would let the thread that still held
    // it in again and hide the problem. If the lock were still held, the join below would not
    // return.
    std::thread reader([&] { EXPECT_EQ("sales", m_manager.GetCurrentDatabase()); });
    reader.join();
    // An empty catalog name is refused before anything is sent.
    client.m_fail = false;
    // The earlier "USE sales" and the failed "USE CATALOG other" are both in the list, so it has
    // to be emptied before the check that nothing was sent.
    client.m_statements.clear();
    EXPECT_THROW(m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE CATALOG ``", client), ErrorException);
    EXPECT_TRUE(client.m_statements.empty());
}

TEST_F(FenroCurrentDatabaseManagerTest, ReaderWaitsForARunningSwitch)
{
    m_settings.m_isServerSupportsCatalogs = true;
    Client client;
    // Set before the thread starts, so the write needs no lock.
    client.m_hold = true;
    std::thread switcher([&] { m_manager.ExecuteDatabaseOrCatalogSettingStatement("USE CATALOG other", client); });
    // Makes sure that the switch is inside the client before the reader starts. Without it the
    // reader could get in first and correctly see the old "SPARK".
    client.WaitStarted();
    std::atomic<bool> isRead{ false };
    std::string seen;
    std::thread reader([&] {
        // seen is a plain string, written here and read by the test only after the join. isRead is
        // atomic because the test looks at it while this thread is running.
        seen = m_manager.GetCurrentCatalog();
        isRead = true;
    });
    // Gives a reader that did not wait enough time to finish and set isRead. One that waits
    // properly is still blocked after it, however long the pause is.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(isRead.load());
    client.Release();
    switcher.join();
    reader.join();
    // The reader was blocked during the switch, so it has to come back with the new name and not
    // with the "SPARK" that was current when it asked.
    EXPECT_EQ("other", seen);
    EXPECT_EQ("default", m_manager.GetCurrentDatabase());
}
}
