// The temporary-table manager's backend names, the hiding of backend tables in listings, the
// server's clock through the timestamp file, and the time-to-live clean-up of older Hive versions
// against a backend client of the tests' own and the loopback WebHDFS stand-in.

#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"

#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/DataEngine/FenroEngineServices.h"
#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTempTableMetadataCache.h"
#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include "../DataEngineTestSupport.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/WebHdfsEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace DataEngineTest;
using Talvo::Support::AutoPtr;
using TalvoTest::ErrorOf;

const std::string OWN_ID = "0123456789abcdef0123456789abcdef";
// Identifier of a foreign connection. Like OWN_ID it has 32 digits, and the length matters: the
// tests cut one digit off to get names that are not recognised.
const std::string OTHER_ID = "fedcba9876543210fedcba9876543210";

// Base fixture on Hive 0.13, the version whose clean-up runs when the manager is destroyed.
class FenroTemporaryTableManagerTest : public ::testing::Test
{
protected:
    FenroTemporaryTableManagerTest()
    {
        m_settings.m_hiveMajorVersion = 0;
        m_settings.m_hiveMinorVersion = 13;
        m_settings.m_tempTableGuid = OWN_ID;
        m_settings.m_tempTableGuidLength = OWN_ID.size();
        m_settings.m_encodedHdfsTempTableDir = "/tmp/talvo";
        // Lies in the same directory as the row files. The tests seed and look up these paths
        // without the leading slash, as tmp/talvo/...
        m_settings.m_tempTableTimestampFilePath = "/tmp/talvo/talvotemp_" + OWN_ID + "_timestamp";
        m_settings.m_hdfsUser = "alice";
        // Made in the body, after the settings are filled, and not in the member list, so that it
        // is built over complete settings.
        m_hdfsFiles.reset(new HDFSFileManager(m_hdfs.Address(), m_settings, m_log));
    }

    // The manager works with the fixture's settings, factory and files by reference, so it has to
    // be destroyed before them. Tests call reset() on it to run the clean-up at a chosen point.
    std::unique_ptr<FenroTemporaryTableManager> NewManager()
    {
        return std::unique_ptr<FenroTemporaryTableManager>(
            new FenroTemporaryTableManager(m_settings, m_factory, *m_hdfsFiles, m_log, "spark_catalog"));
    }

    static FenroTableDescriptionSet Listing(const std::vector<std::string>& in_names)
    {
        FenroTableDescriptionSet set;
        for (const std::string& name : in_names)
        {
            set.insert(FenroTableDescription{ name, talvo_wstring(), "TABLE" });
        }
        return set;
    }

    static std::vector<std::string> Names(const FenroTableDescriptionSet& in_set)
    {
        std::vector<std::string> names;
        for (const FenroTableDescription& table : in_set)
        {
            names.push_back(table.m_tableName);
        }
        return names;
    }

    // Takes a copy, so the caller's list stays as it was. Sorting both sides keeps comparisons
    // free of the set's own order.
    static std::vector<std::string> Sorted(std::vector<std::string> in_names)
    {
        std::sort(in_names.begin(), in_names.end());
        return in_names;
    }

    /// The DROP statements the backend received.
    std::vector<std::string> Drops()
    {
        // Unlike Statements() of the derived fixture, this leaves the server's record in place, so
        // repeated calls see the same drops again.
        std::vector<std::string> drops;
        for (const std::string& call : m_server.Calls())
        {
            if (std::string::npos != call.find("DROP TABLE"))
            {
                drops.push_back(call);
            }
        }
        return drops;
    }

    // The order of these members is the order of their construction: settings need the locks, and
    // the client factory needs server, settings and log.
    Talvo::Support::CriticalSection m_locks[3];
    FenroSettings m_settings{ &m_locks[0], &m_locks[1], &m_locks[2] };
    TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_WARNING };
    FakeServer m_server;
    FakeClientFactory m_factory{ m_server, m_settings, m_log };
    TalvoTest::WebHdfsEndpoint m_hdfs;
    std::unique_ptr<HDFSFileManager> m_hdfsFiles;
};

TEST_F(FenroTemporaryTableManagerTest, OdbcTempTableNames)
{
    // The mark counts at the very first position only: a leading blank or a trailing # does not
    // make a temporary name, while a lone # does.
    const std::pair<const char*, bool> cases[] = { { "", false }, { "#", true }, { " #", false }, { "#t1", true },
                                                   { "t#", false } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, FenroTemporaryTableManager::IsOdbcTempTableName(std::string(c.first))) << c.first;
        EXPECT_EQ(c.second, FenroTemporaryTableManager::IsOdbcTempTableName(talvo_wstring(c.first))) << c.first;
    }
}

TEST_F(FenroTemporaryTableManagerTest, BackendNamesRecognised)
{
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    struct Case
    {
        std::string m_name;
        bool m_isRecognised;
        std::string m_identifier;
        std::string m_expiry;
    };
    // A recognised name is the lower-case word talvotemp, an underscore and a 32-digit identifier;
    // what follows up to the next underscore is the expiry, which may be empty or not a number.
    // The TMP_ form is not recognised here, as it carries no expiry.
    const Case cases[] = {
        // The older form of schema "default" and #t1.
        { "talvotemp_" + OTHER_ID + "_1700000000000_64656661756c74237431", true, OTHER_ID, "1700000000000" },
        { "talvotemp_" + OWN_ID + "_timestamp", true, OWN_ID, "timestamp" },
        { "talvotemp_" + OTHER_ID, true, OTHER_ID, "" },
        { "talvotemp_" + OTHER_ID + "_", true, OTHER_ID, "" },
        { "talvotemp_" + OTHER_ID.substr(1) + "_5_x", false, "", "" },
        { "talvotemp", false, "", "" },
        { "talvotempx_" + OTHER_ID + "_5", false, "", "" },
        { "Talvotemp_" + OTHER_ID + "_5", false, "", "" },
        { "TMP_" + OTHER_ID + "64656661756c74237431", false, "", "" },
        { "", false, "", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Preset to a marker, so that an expected empty expiry proves the call wrote it rather
        // than left it alone. For names not recognised the outputs are not checked.
        std::string identifier = "unset";
        std::string expiry = "unset";
        EXPECT_EQ(c.m_isRecognised, manager->ExtractTempTableGuidAndTimestamp(c.m_name, identifier, expiry));
        if (c.m_isRecognised)
        {
            EXPECT_EQ(c.m_identifier, identifier);
            EXPECT_EQ(c.m_expiry, expiry);
        }
    }
}

TEST_F(FenroTemporaryTableManagerTest, ListingsHideBackendNamesAndExpiredForeignTablesAreDropped)
{
    m_hdfs.SetClock(5000);
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    // Starts with the underscore that divides it from the expiry, giving for example
    // ..._4999_64656661756c74237431.
    const std::string hex = "_64656661756c74237431";
    // Own names are hidden in both forms and in either case of TMP_. Of the foreign ones the
    // talvotemp form is hidden, even with an unusable expiry, but the TMP_ form stays visible, as
    // does the name whose identifier is one digit short.
    FenroTableDescriptionSet listing = Listing({
        "orders",
        "talvotemp_" + OWN_ID + "_1" + hex,
        "TMP_" + OWN_ID + "64656661756c74237431",
        "tmp_" + OWN_ID + "61237431",
        "TMP_" + OTHER_ID + "61237431",
        "talvotemp_" + OTHER_ID + "_4999" + hex,
        "talvotemp_" + OTHER_ID + "_5000" + hex,
        "talvotemp_" + OTHER_ID + "_abc" + hex,
        "talvotemp_" + OTHER_ID + "_" + hex.substr(1),
        "talvotemp_" + OTHER_ID.substr(1) + "_1" + hex,
    });
    // Besides hiding names, this records foreign tables for the later clean-up. With the clock at
    // 5000, the table expiring at 4999 will be dropped and the one at 5000 will not: a table's
    // expiry must lie before the clock. An expiry of abc, or the hexadecimal part standing in its
    // place, never leads to a drop.
    manager->FilterTempTables("sales", listing);
    const std::vector<std::string> shown = { "TMP_" + OTHER_ID + "61237431", "orders",
                                             "talvotemp_" + OTHER_ID.substr(1) + "_1" + hex };
    EXPECT_EQ(Sorted(shown), Sorted(Names(listing)));
    // The schema listed again: nothing recorded twice, and the names still hidden.
    FenroTableDescriptionSet again = Listing({ "talvotemp_" + OTHER_ID + "_4999" + hex, "orders" });
    manager->FilterTempTables("sales", again);
    EXPECT_EQ(std::vector<std::string>{ "orders" }, Names(again));

    // The default schema was never listed: the clean-up lists it itself.
    m_server.m_tables[{ "SPARK", "default" }] = { { "talvotemp_" + OTHER_ID + "_10" + hex, talvo_wstring(), "TABLE" } };
    manager.reset();
    const std::vector<std::string> drops = {
        "internal DROP TABLE IF EXISTS `default`.`talvotemp_" + OTHER_ID + "_10" + hex + "`",
        "internal DROP TABLE IF EXISTS `sales`.`talvotemp_" + OTHER_ID + "_4999" + hex + "`",
    };
    // Compares the full list, so the repeated listing of "sales" must not have produced a second
    // drop of the 4999 table.
    EXPECT_EQ(drops, Drops());
    // The timestamp file read the clock and went at the end.
    EXPECT_FALSE(m_hdfs.Exists("tmp/talvo/talvotemp_" + OWN_ID + "_timestamp"));
}

TEST_F(FenroTemporaryTableManagerTest, ExpiredFilesOfOtherConnectionsAreDeleted)
{
    // The trailing _0 is the number of the row file, which the file names carry after the table's
    // backend name.
    m_hdfs.SetClock(400000);
    const std::string hex = "_64656661756c74237431_0";
    struct Case
    {
        std::string m_name;
        const char* m_meta;
        bool m_isDeleted;
    };
    // Files go when their expiry is at or before the clock: 400000 is deleted at 400000, unlike a
    // table, while 400001 stays. A timestamp file has no expiry in its name and goes by age:
    // 400000 - 100000 = 300000 is old enough, 299999 is not. Files with the connection's own
    // identifier are left alone here even when long expired.
    const Case cases[] = {
        { "talvotemp_" + OTHER_ID + "_399999" + hex, "{\"owner\": \"bob&x y\"}", true },
        { "talvotemp_" + OTHER_ID + "_400000" + hex, "", true },
        { "talvotemp_" + OTHER_ID + "_400001" + hex, "", false },
        { "talvotemp_" + OWN_ID + "_1" + hex, "", false },
        { "talvotemp_" + OTHER_ID + "_timestamp", "{\"modificationTime\": 100000}", true },
        { "talvotemp_" + OTHER_ID.substr(0, 31) + "9_timestamp", "{\"modificationTime\": 100001}", false },
        { "talvotemp_" + OTHER_ID + "_abc" + hex, "", false },
        { "orders_0", "", false },
        // Expired by name, but they would change the request's path or query.
        { "talvotemp_" + OTHER_ID + "_1_%2F..", "", false },
        { "talvotemp_" + OTHER_ID + "_1_a?b", "", false },
        { "talvotemp_" + OTHER_ID + "_1_a#b", "", false },
        { "talvotemp_" + OTHER_ID + "_1_a&op=x", "", false },
    };
    for (const Case& c : cases)
    {
        m_hdfs.Seed("tmp/talvo/" + c.m_name, "rows", c.m_meta);
    }
    // A directory named as an expired file is never deleted.
    m_hdfs.Seed("tmp/talvo/talvotemp_" + OTHER_ID + "_1_dir/inner", "rows");
    // Makes a manager and destroys it at once. Nothing was created or listed through it, so the
    // file clean-up does not depend on earlier use of the manager.
    NewManager().reset();
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_isDeleted, !m_hdfs.Exists("tmp/talvo/" + c.m_name)) << c.m_name;
    }
    EXPECT_TRUE(m_hdfs.Exists("tmp/talvo/talvotemp_" + OTHER_ID + "_1_dir/inner"));
    // Each file is deleted as its owner, whose name is encoded.
    bool isOwnerSeen = false;
    // Searches for the file whose owner name holds an ampersand and a blank. They must arrive as
    // %26 and %20; a raw ampersand would end the user name and start another query parameter.
    for (const TalvoTest::WebHdfsRequest& request : m_hdfs.Requests())
    {
        if (std::string::npos != request.m_path.find("_399999_"))
        {
            EXPECT_EQ("OP=DELETE&recursive=true&user.name=bob%26x%20y", request.m_query);
            isOwnerSeen = true;
        }
    }
    // Without this flag the loop would pass even if no delete request had been sent for that file.
    EXPECT_TRUE(isOwnerSeen);
}

TEST_F(FenroTemporaryTableManagerTest, CleanUpNeverThrowsAndIsSkippedFromHive014)
{
    const std::string hex = "_64656661756c74237431";
    struct Case
    {
        const char* m_name;
        talvo_uint16 m_major;
        talvo_uint16 m_minor;
        const char* m_faults;
        size_t m_requests;
        size_t m_drops;
    };
    // The last two numbers are the requests and drops expected in total. Without a reading of the
    // clock nothing can be judged expired, so a refused timestamp file must end in no drop; a
    // refused file listing comes after the tables and leaves their drop standing.
    const Case cases[] = {
        { "Hive 0.14", 0, 14, "[]", 0, 0 },
        { "Hive 2.3", 2, 3, "[]", 0, 0 },
        // The drop's and the files' clock both fail: no drop, nothing listed, no timestamp to delete.
        { "timestamp file refused", 0, 13,
          "[{\"op\": \"CREATE\", \"call\": 1, \"status\": 403}, {\"op\": \"CREATE\", \"call\": 2, \"status\": 403}]", 2, 0 },
        // The drop goes ahead; then the clock, the refused listing and the timestamp file's delete.
        { "listing refused", 0, 13, "[{\"op\": \"LISTSTATUS\", \"call\": 1, \"status\": 500}]", 8, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::WebHdfsEndpoint hdfs;
        hdfs.Script(c.m_faults);
        hdfs.SetClock(5000);
        HDFSFileManager files(hdfs.Address(), m_settings, m_log);
        // Set before the manager is made, and left in the shared settings until the next case
        // overwrites them.
        m_settings.m_hiveMajorVersion = c.m_major;
        m_settings.m_hiveMinorVersion = c.m_minor;
        // Forgets the previous case's calls, since Drops() counts whatever is still recorded.
        m_server.Clear();
        {
            // The inner scope ends the manager, and with it runs the clean-up, before the counts
            // are read. Reaching those counts also shows that no failure escaped from it.
            FenroTemporaryTableManager manager(m_settings, m_factory, files, m_log, "spark_catalog");
            FenroTableDescriptionSet listing = Listing({ "talvotemp_" + OTHER_ID + "_1" + hex });
            manager.FilterTempTables("default", listing);
            // Holds for every version in the table: names are hidden even where no clean-up
            // follows.
            EXPECT_TRUE(listing.empty());
        }
        EXPECT_EQ(c.m_requests, hdfs.Requests().size());
        EXPECT_EQ(c.m_drops, Drops().size());
    }
}
}

namespace
{
// Fixture on Hive 2.3 with a two-column table definition, a client and a cache. The base
// constructor has already set 0.13, which is overwritten here before any manager exists.
class FenroTemporaryTableSlotsTest : public FenroTemporaryTableManagerTest
{
protected:
    // GoogleTest calls this before it constructs the suite's first fixture, so the factories are
    // in place when the constructor makes its columns. Suites of derived fixtures inherit both
    // functions.
    static void SetUpTestSuite() { TypeFactories::Install(); }
    static void TearDownTestSuite() { TypeFactories::Remove(); }

    FenroTemporaryTableSlotsTest()
    {
        m_settings.m_hiveMajorVersion = 2;
        m_settings.m_hiveMinorVersion = 3;
        // Detach gives up the temporary holder's ownership; otherwise the column would be freed at
        // the end of the statement while the list still refers to it.
        m_columns.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn({ "", "", "", "a" }, "INT", &m_log, m_settings)
                                .Detach());
        m_columns.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn({ "", "", "", "b" }, "STRING", &m_log,
                                                                            m_settings)
                                .Detach());
    }

    /// What the backend received, fetches and closes left out.
    std::vector<std::string> Statements()
    {
        // Keeps calls that start with "internal " (9 characters) or "execute " (8), prefix
        // included.
        std::vector<std::string> statements;
        for (const std::string& call : m_server.Calls())
        {
            if ((0 == call.compare(0, 9, "internal ")) || (0 == call.compare(0, 8, "execute ")))
            {
                statements.push_back(call);
            }
        }
        // Empties the whole record, skipped calls included. Each call thus returns what came since
        // the previous one, and a bare Statements() serves to discard.
        m_server.Clear();
        return statements;
    }

    /// Two rows, as the engine writes them: terminator, then the cells each followed by a tab.
    static void WriteRows(FenroHiveTemporaryTable& io_table, const std::vector<std::vector<std::string>>& in_rows)
    {
        // The rows {1, NULL} and {2, x} end up as 1, tab, NULL, tab, newline, 2, tab, x, tab. The
        // newline stands between rows: a file begins without one and its last row is not
        // terminated.
        for (const std::vector<std::string>& row : in_rows)
        {
            io_table.StartAppendRow();
            for (const std::string& cell : row)
            {
                io_table.Append(cell);
                io_table.Append("\t");
            }
        }
    }

    // Cache after client, as it is constructed over it.
    Talvo::DSI::DSIResultSetColumns m_columns{ true };
    FakeClient m_client{ m_server, m_settings, m_log };
    FenroMetadataCache m_cache{ m_client, m_settings, m_log, "", nullptr };
};

TEST_F(FenroTemporaryTableSlotsTest, CreateDropAndTheSlotsOfEachSchemaAndName)
{
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    // From Hive 0.14 the name is TMP_, the connection's identifier and the hexadecimal form of
    // schema and name run together, here "default" and "#t1". It has no expiry, so it stays the
    // same when the table is dropped and made again.
    const std::string backend = "TMP_" + OWN_ID + "64656661756c74237431";
    manager->CreateTable("default", "#t1", m_columns, m_cache, m_client);
    EXPECT_EQ(std::vector<std::string>{ "internal CREATE TEMPORARY TABLE `default`.`" + backend +
                                        "` (`a` INT, `b` STRING) ROW FORMAT DELIMITED FIELDS TERMINATED BY '\t' "
                                        "ESCAPED BY '\\\\' LINES TERMINATED BY '\n'" },
              Statements());
    EXPECT_EQ("42S01|100|TempTableAlreadyExistsError|SPARK.default.#t1",
              ErrorOf([&] { manager->CreateTable("default", "#t1", m_columns, m_cache, m_client); }));
    // The duplicate is refused from the manager's own record, before anything is sent to the
    // server.
    EXPECT_TRUE(Statements().empty());
    // The same name in another schema is another table.
    manager->CreateTable("b", "#t1", m_columns, m_cache, m_client);
    EXPECT_EQ(1u, Statements().size());
    EXPECT_TRUE(manager->HasTempTable("default", "#t1"));
    EXPECT_FALSE(manager->HasTempTable("default", "#never"));
    // Dropping a name that was never created is neither an error nor a statement.
    manager->DropTable("default", "#never", m_client);
    EXPECT_TRUE(Statements().empty());

    // The listing already holds #t1 and the names are appended twice, yet #t1 must appear once.
    FenroTableDescriptionSet listing = Listing({ "#t1", "orders" });
    manager->AppendTempTablesOdbcNames("default", listing);
    manager->AppendTempTablesOdbcNames("default", listing);
    EXPECT_EQ((std::vector<std::string>{ "#t1", "orders" }), Sorted(Names(listing)));

    AutoPtr<FenroLockedHiveTemporaryTable> found(manager->GetLockedBackendTemporaryTable("default", "#t1"));
    // Tells this making of the table from a later one under the same name. It is copied out
    // because the handle is let go before the drop.
    const talvo_uint64 number = found->GetTableNumber();
    EXPECT_EQ(backend, found->GetTable().GetBackendTableName());
    found.Attach(nullptr);

    manager->DropTable("default", "#t1", m_client);
    EXPECT_EQ(std::vector<std::string>{ "internal DROP TABLE IF EXISTS `default`.`" + backend + "`" }, Statements());
    EXPECT_FALSE(manager->HasTempTable("default", "#t1"));
    // Dropping in "default" must leave the table of the same name in "b" alone.
    EXPECT_TRUE(manager->HasTempTable("b", "#t1"));
    EXPECT_EQ("42S02|100|TempTableNotExistError|SPARK.default.#t1",
              ErrorOf([&] { AutoPtr<FenroLockedHiveTemporaryTable>(manager->GetLockedBackendTemporaryTable("default", "#t1")); }));
    listing = Listing({});
    manager->AppendTempTablesOdbcNames("default", listing);
    EXPECT_TRUE(listing.empty());

    // Made again: a handle of the table found before the drop acts on nothing.
    manager->CreateTable("default", "#t1", m_columns, m_cache, m_client);
    EXPECT_EQ("42S02|100|TempTableNotExistError|SPARK.default.#t1", ErrorOf([&] {
                  AutoPtr<FenroLockedHiveTemporaryTable>(
                      manager->GetLockedBackendTemporaryTable("default", "#t1", number));
              }));
    // The remade table carries the next number, although b.#t1 was made in between: the count
    // belongs to one schema and name, not to the manager. The temporary holder releases the table
    // at the end of the statement.
    AutoPtr<FenroLockedHiveTemporaryTable>(manager->GetLockedBackendTemporaryTable("default", "#t1", number + 1));
    // From Hive 0.14 the session ends the tables: the manager's end sends nothing.
    Statements();
    manager.reset();
    EXPECT_TRUE(Statements().empty());
    // No rows were written and no clean-up ran, so WebHDFS was never contacted.
    EXPECT_TRUE(m_hdfs.Requests().empty());
}

TEST_F(FenroTemporaryTableSlotsTest, RowFilesAreWrittenThroughWebHdfsAndLoaded)
{
    // Used for the LOAD statement, while the files themselves are written under the encoded
    // directory, /tmp/talvo. The quote and the backslash must both be escaped inside the
    // statement's literal.
    m_settings.m_hdfsTempTableDir = "/tmp/o'k\\d";
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    manager->CreateTable("default", "#t1", m_columns, m_cache, m_client);
    Statements();
    const std::string backend = "TMP_" + OWN_ID + "64656661756c74237431";
    const std::string load = "execute LOAD DATA INPATH '/tmp/o\\'k\\\\d/" + backend + "_%' INTO TABLE `default`.`" +
                             backend + "`";
    // Puts a file number in place of the percent sign: loadOf(0) ends its path in _0.
    auto loadOf = [&](int in_file) {
        std::string text = load;
        return text.replace(text.find('%'), 1, std::to_string(in_file));
    };
    AutoPtr<FenroLockedHiveTemporaryTable> locked(manager->GetLockedBackendTemporaryTable("default", "#t1"));
    FenroHiveTemporaryTable& table = locked->GetTable();
    // Nothing inserted: no load.
    table.LoadDataToTable(m_client);
    EXPECT_TRUE(Statements().empty());
    WriteRows(table, { { "1", "NULL" }, { "2", "x" } });
    table.LoadDataToTable(m_client);
    EXPECT_EQ(std::vector<std::string>{ loadOf(0) }, Statements());
    EXPECT_EQ("1\tNULL\t\n2\tx\t", m_hdfs.Content("tmp/talvo/" + backend + "_0"));
    // Everything written is already loaded, so a second call must send nothing, or the rows would
    // be doubled.
    table.LoadDataToTable(m_client);
    EXPECT_TRUE(Statements().empty());

    // The next rows go to the next file; a load that fails is tried again on the same file.
    WriteRows(table, { { "3", "y" } });
    // Makes the server fail LOAD statements until the key is cleared.
    m_server.m_executeErrorKey = "ServerGone";
    EXPECT_EQ("HY000|100|LoadDataIntoTempTableError|#t1|No message available", ErrorOf([&] { table.LoadDataToTable(m_client); }));
    m_server.m_executeErrorKey.clear();
    table.LoadDataToTable(m_client);
    // The failed attempt and its repetition both name file 1. Moving on to file 2 would have lost
    // the row.
    EXPECT_EQ((std::vector<std::string>{ loadOf(1), loadOf(1) }), Statements());
    EXPECT_EQ("3\ty\t", m_hdfs.Content("tmp/talvo/" + backend + "_1"));

    // A load whose reply was lost after the server moved the file is not sent again.
    WriteRows(table, { { "4", "z" } });
    m_server.m_executeErrorKey = "ReplyLost";
    EXPECT_NE("no error", ErrorOf([&] { table.LoadDataToTable(m_client); }));
    m_server.m_executeErrorKey.clear();
    // Imitates the server having moved the file although its reply failed. The next call has to
    // take the missing file as a completed load, which is why loadOf(2) appears once below.
    std::filesystem::remove(m_hdfs.File("tmp/talvo/" + backend + "_2"));
    table.LoadDataToTable(m_client);
    EXPECT_EQ(std::vector<std::string>{ loadOf(2) }, Statements());
    WriteRows(table, { { "5", "w" } });
    table.LoadDataToTable(m_client);
    // Number 2 is used up even though its load was reported as failed, so the next row goes to
    // file 3.
    EXPECT_EQ(std::vector<std::string>{ loadOf(3) }, Statements());
    EXPECT_EQ("5\tw\t", m_hdfs.Content("tmp/talvo/" + backend + "_3"));

    // Rows still buffered when the table goes are neither sent nor left in a file.
    WriteRows(table, { { "6", "v" } });
    // The file is there as soon as rows are started, before the buffered cells reach it.
    EXPECT_TRUE(m_hdfs.Exists("tmp/talvo/" + backend + "_4"));
    // Lets the locked table go before the manager that owns it is destroyed.
    locked.Attach(nullptr);
    const size_t requests = m_hdfs.Requests().size();
    manager.reset();
    EXPECT_FALSE(m_hdfs.Exists("tmp/talvo/" + backend + "_4"));
    // Looks only at requests made after the mark taken above. All of them must be deletes;
    // anything else would mean that buffered rows were still being sent.
    for (size_t i = requests; i < m_hdfs.Requests().size(); ++i)
    {
        EXPECT_EQ("DELETE", m_hdfs.Requests()[i].m_method);
    }
    EXPECT_TRUE(Statements().empty());
}

TEST_F(FenroTemporaryTableSlotsTest, OlderHiveNamesCarryTheExpiryAndAreDroppedAtTheEnd)
{
    m_settings.m_hiveMajorVersion = 0;
    m_settings.m_hiveMinorVersion = 13;
    // Counted in minutes: 10 * 60 * 1000 = 600000, added to the clock's 1000, gives the 601000 in
    // the name. The clock must therefore be set before the table is created.
    m_settings.m_tempTableTTL = 10;
    m_hdfs.SetClock(1000);
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    manager->CreateTable("default", "#t1", m_columns, m_cache, m_client);
    const std::string backend = "talvotemp_" + OWN_ID + "_601000_64656661756c74237431";
    // Without TEMPORARY, unlike the statement for later versions, so the table outlives the
    // session unless it is dropped.
    EXPECT_EQ(std::vector<std::string>{ "internal CREATE TABLE `default`.`" + backend +
                                        "` (`a` INT, `b` STRING) ROW FORMAT DELIMITED FIELDS TERMINATED BY '\t' "
                                        "ESCAPED BY '\\\\' LINES TERMINATED BY '\n'" },
              Statements());
    // This connection's own table is hidden, never recorded as another's.
    FenroTableDescriptionSet listing = Listing({ backend });
    manager->FilterTempTables("default", listing);
    EXPECT_TRUE(listing.empty());
    manager.reset();
    // One drop in all: the connection's own table goes as its own, and the listing above must not
    // have added a second one.
    EXPECT_EQ(std::vector<std::string>{ "internal DROP TABLE IF EXISTS `default`.`" + backend + "`" }, Statements());
}
}

namespace
{
// Statements of one connection on several threads, each with a backend client and a cache of its
// own: creating, testing, writing rows, loading, listing and dropping a name they share and a name
// of their own. The shared name only ever exists once or not at all; a thread's own table gets
// every row it wrote, whole, in its files and loads (run under ThreadSanitizer by scripts/tsan.sh).
TEST_F(FenroTemporaryTableSlotsTest, ThreadsCreateWriteLoadAndDropSharedAndOwnNames)
{
    std::unique_ptr<FenroTemporaryTableManager> manager = NewManager();
    const int THREADS = 4;
    const int ROUNDS = 6;
    // One list per thread, so no lock is needed. The threads only collect texts; the assertions
    // run on the main thread after the join.
    std::vector<std::string> problems[THREADS];
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        // The thread's number is captured by value because the loop goes on changing it. The rest
        // is captured by reference and stays alive, as the threads are joined within this
        // function.
        threads.emplace_back([&, t] {
            FakeClient client(m_server, m_settings, m_log);
            FenroMetadataCache cache(client, m_settings, m_log, "", nullptr);
            const std::string own = "#o" + std::to_string(t);
            const auto note = [&](const std::string& in_what, const std::string& in_error) {
                problems[t].push_back(in_what + ": " + in_error);
            };
            for (int round = 0; round < ROUNDS; ++round)
            {
                // Two outcomes are allowed: this thread made #s, or another had it already.
                const std::string sharedCreate =
                    ErrorOf([&] { manager->CreateTable("default", "#s", m_columns, cache, client); });
                if (("no error" != sharedCreate) && (0 != sharedCreate.find("42S01|100|TempTableAlreadyExistsError|")))
                {
                    note("create #s", sharedCreate);
                }
                const std::string ownCreate =
                    ErrorOf([&] { manager->CreateTable("default", own, m_columns, cache, client); });
                if ("no error" != ownCreate)
                {
                    note("create " + own, ownCreate);
                }
                for (const std::string& name : { std::string("#s"), own })
                {
                    const std::string written = ErrorOf([&] {
                        // Held from the first cell to the load, so that a row written to the
                        // shared table goes out whole with the load that follows.
                        AutoPtr<FenroLockedHiveTemporaryTable> locked(
                            manager->GetLockedBackendTemporaryTable("default", name));
                        WriteRows(locked->GetTable(), { { std::to_string(t), std::to_string(round) } });
                        locked->GetTable().LoadDataToTable(client);
                    });
                    // Another thread may drop #s between the create above and this lookup. Nobody
                    // else touches the thread's own table, so the same error there is a problem.
                    const bool isDroppedByAnother = (own != name) &&
                                                    (0 == written.find("42S02|100|TempTableNotExistError|"));
                    if (("no error" != written) && !isDroppedByAnother)
                    {
                        note("write " + name, written);
                    }
                }
                FenroTableDescriptionSet listing = Listing({ "orders" });
                manager->AppendTempTablesOdbcNames("default", listing);
                // Filtering after appending must leave the # names in place, as only backend names
                // are hidden.
                manager->FilterTempTables("default", listing);
                const std::vector<std::string> names = Names(listing);
                // Exactly one for the thread's own table, but none or one for #s, which other
                // threads create and drop meanwhile.
                if (1 != std::count(names.begin(), names.end(), own))
                {
                    note("listing", "no " + own);
                }
                if (std::count(names.begin(), names.end(), "#s") > 1)
                {
                    note("listing", "#s twice");
                }
                // Another thread may already have dropped #s, which is harmless, since dropping an
                // absent name does nothing.
                manager->DropTable("default", "#s", client);
                manager->DropTable("default", own, client);
                if (manager->HasTempTable("default", own))
                {
                    note("drop", own + " stays");
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < THREADS; ++t)
    {
        EXPECT_EQ(std::vector<std::string>(), problems[t]) << "thread " << t;
        // Each round's table loaded its one row from its first file; the last round's file holds it.
        const std::string own = "#o" + std::to_string(t);
        // "default" and "#o<t>" in hexadecimal.
        const std::string backend = "TMP_" + OWN_ID + "64656661756c74" + "236f3" + std::to_string(t);
        // Each round makes the table anew and starts again at file 0, so the content left is that
        // of round 5: for thread 2 it is 2, tab, 5, tab.
        EXPECT_EQ(std::to_string(t) + "\t" + std::to_string(ROUNDS - 1) + "\t",
                  m_hdfs.Content("tmp/talvo/" + backend + "_0"));
        const std::vector<std::string> calls = m_server.Calls();
        // One load per round, 6 in all. The closing quote in the pattern pins the file number to
        // exactly 0.
        EXPECT_EQ(ROUNDS, std::count_if(calls.begin(), calls.end(), [&](const std::string& in_call) {
                      return (0 == in_call.rfind("execute LOAD DATA INPATH '", 0)) &&
                             std::string::npos != in_call.find("/" + backend + "_0'");
                  })) << own;
    }
    // Each thread drops #s after its own attempt to create it, so whichever thread comes last
    // leaves none behind.
    EXPECT_FALSE(manager->HasTempTable("default", "#s"));
}

TEST_F(FenroTemporaryTableManagerTest, EngineServicesMakeTheConnectionsManager)
{
    Talvo::Fenro::FenroEngineServices services;
    AutoPtr<IFenroConnectionService> files(services.CreateHDFSFileManager(m_hdfs.Address(), m_settings, m_log));
    AutoPtr<IFenroConnectionService> service(
        services.CreateTemporaryTableManager(m_settings, m_factory, *files, m_log, "spark_catalog"));
    // The service returns the connection interface; the cast shows that the concrete manager
    // stands behind it and gives access to its clock.
    FenroTemporaryTableManager* manager = dynamic_cast<FenroTemporaryTableManager*>(service.Get());
    ASSERT_NE(nullptr, manager);
    // Over the connection's WebHDFS files: the clock comes from the stand-in.
    m_hdfs.SetClock(1234);
    EXPECT_EQ(1234u, manager->GetHdfsTimestamp());
}
}

namespace
{
std::string Lower(std::string in_text)
{
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(in_text.begin(), in_text.end(), in_text.begin(),
                   [](unsigned char in_char) { return static_cast<char>(std::tolower(in_char)); });
    return in_text;
}

/// The metadata cache of the temporary tables over the manager's #a and #b in "default".
class FenroTempTableMetadataCacheTest : public FenroTemporaryTableSlotsTest
{
protected:
    FenroTempTableMetadataCacheTest() : m_manager(NewManager())
    {
        for (const char* name : { "#a", "#b" })
        {
            m_manager->CreateTable("default", name, m_columns, m_cache, m_client);
        }
        // Discards the CREATE statements, so tests see only the calls they cause.
        m_server.Clear();
    }

    // Fails with the table-not-exist error if the manager has no such table in "default". The
    // handle is released on return; the caller gets a string of its own.
    std::string BackendOf(const std::string& in_name)
    {
        AutoPtr<FenroLockedHiveTemporaryTable> found(m_manager->GetLockedBackendTemporaryTable("default", in_name));
        return found->GetTable().GetBackendTableName();
    }

    // A new cache remembers nothing, so its answers must come from the server and the manager.
    std::unique_ptr<FenroTempTableMetadataCache> NewCache()
    {
        return std::unique_ptr<FenroTempTableMetadataCache>(
            new FenroTempTableMetadataCache(m_client, *m_manager, m_settings, m_log, "", nullptr));
    }

    static std::vector<std::string> Described(const FenroTableDescriptionSet& in_tables)
    {
        std::vector<std::string> described;
        for (const FenroTableDescription& table : in_tables)
        {
            described.push_back(table.m_tableName + "|" + table.m_tableType + "|" +
                                (table.m_remarks.IsNull() ? "NULL" : "remark"));
        }
        return described;
    }

    std::unique_ptr<FenroTemporaryTableManager> m_manager;
};

TEST_F(FenroTempTableMetadataCacheTest, ListingsShowOdbcNamesAndHideEveryBackendTable)
{
    const std::string foreign = "TMP_" + OTHER_ID + "64656661756c74237431";
    // The backend name of #b comes in lower case, as a server may report it, and must still be
    // recognised. The other connection's TMP_ name stays visible.
    const std::vector<FenroTableDescription> listed = {
        { "orders", talvo_wstring("the orders"), "TABLE" },
        { BackendOf("#a"), talvo_wstring(), "TABLE" },
        { Lower(BackendOf("#b")), talvo_wstring(), "TABLE" },
        { foreign, talvo_wstring(), "TABLE" },
    };
    // Servers list session tables in their schema, among the temporaries, or both.
    m_server.m_tables[{ "SPARK", "default" }] = listed;
    m_server.m_tempTables[{ "SPARK", "default" }] = listed;
    m_server.m_tempTables[{ "SPARK", "#temp" }] = listed;
    // In plain byte order, which puts # before T before o, as the set is compared without sorting.
    // Each table appears once although several of the server's lists name it.
    const std::vector<std::string> shown = { "#a|TABLE|NULL", "#b|TABLE|NULL", foreign + "|TABLE|NULL",
                                             "orders|TABLE|remark" };
    // Once with the tables fetched on demand and once prefetched in bulk; both roads must show the
    // same list.
    for (const bool isBulk : { false, true })
    {
        std::unique_ptr<FenroTempTableMetadataCache> cache = NewCache();
        if (isBulk)
        {
            cache->PrefetchTablesMetadata(talvo_wstring("SPARK"), talvo_wstring("default"), talvo_wstring(), true);
        }
        FenroTableDescriptionSet tables;
        cache->GetTables("SPARK", "default", tables);
        EXPECT_EQ(shown, Described(tables)) << isBulk;
        for (const FenroTableDescription& view : cache->GetTemporaryViews("SPARK"))
        {
            // Compared in lower case, so a backend name is caught in whichever case the server
            // gave it.
            EXPECT_EQ(std::string::npos, Lower(view.m_tableName).find(OWN_ID)) << view.m_tableName;
        }
    }
}

TEST_F(FenroTempTableMetadataCacheTest, BackendNamesAndAddedTables)
{
    std::unique_ptr<FenroTempTableMetadataCache> cache = NewCache();
    std::string name;
    cache->ConverToBackendTableName("default", "orders", name);
    EXPECT_EQ("orders", name);
    cache->ConverToBackendTableName("default", "#a", name);
    EXPECT_EQ(BackendOf("#a"), name);
    // #a exists in "default" only.
    EXPECT_EQ("42S02|100|TempTableNotExistError|SPARK.b.#a",
              ErrorOf([&] { cache->ConverToBackendTableName("b", "#a", name); }));

    cache->AddTable("SPARK", "default", "#c");
    cache->AddTable("SPARK", "default", "made");
    FenroTableDescriptionSet tables;
    cache->GetTables("SPARK", "default", tables);
    // #c is absent because the manager has no such table: # names come from the manager, and
    // adding one to the cache does not bring it into being. The plain name is listed at once.
    EXPECT_EQ((std::vector<std::string>{ "#a|TABLE|NULL", "#b|TABLE|NULL", "made|TABLE|NULL" }), Described(tables));
}

TEST_F(FenroTempTableMetadataCacheTest, ColumnsComeFromTheBackendTableUntilItIsGone)
{
    // How the server answers the columns of a gone table: no column, or on the DESC road a semantic
    // error, or its own error naming the missing table by state or by error class.
    const struct
    {
        bool m_isReadByStatement;
        const char* m_goneTableStatus;
    } roads[] = {
        { false, "" },
        { true, "" },
        { true, "42P01:[TABLE_OR_VIEW_NOT_FOUND] The table or view cannot be found." },
        { true, "HY000:Error running query: [TABLE_OR_VIEW_NOT_FOUND] The table or view cannot be found." },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.m_goneTableStatus);
        SCOPED_TRACE(road.m_isReadByStatement);
        m_server.m_isSchemaReadByStatement = road.m_isReadByStatement;
        m_server.m_goneTableStatus = road.m_goneTableStatus;
        // The previous round ended with #b gone, so every round after the first has to make it
        // again.
        if (!m_manager->HasTempTable("default", "#b"))
        {
            m_manager->CreateTable("default", "#b", m_columns, m_cache, m_client);
        }
        std::unique_ptr<FenroTempTableMetadataCache> cache = NewCache();
        m_server.Clear();
        Talvo::DSI::DSIResultSetColumns* columns = cache->GetTableColumns("SPARK", "default", "#a");
        ASSERT_NE(nullptr, columns);
        // The table was created with two columns, so a count of one shows that the answer is the
        // server's and not the definition kept from the CREATE.
        EXPECT_EQ(1u, columns->GetColumnCount());
        EXPECT_EQ(std::vector<std::string>{ "columns SPARK.default." + BackendOf("#a") }, m_server.Calls());
        // Plain tables are asked for by their own name.
        m_server.Clear();
        cache->GetTableColumns("SPARK", "default", "orders");
        EXPECT_EQ(std::vector<std::string>{ "columns SPARK.default.orders" }, m_server.Calls());

        // The server session lost #b's backend table: the table goes, and may be made again.
        m_server.m_goneTables = { BackendOf("#b") };
        Talvo::DSI::DSIResultSetColumns read(true);
        EXPECT_EQ("42S02|100|FenroTempTableNoLongerExistError|SPARK.default.#b",
                  ErrorOf([&] { cache->ReadTableColumns("SPARK", "default", "#b", read); }));
        // Reading the columns has a side effect: on learning that the backend table is gone, the
        // manager forgets the entry, and the name is free for another CREATE.
        EXPECT_FALSE(m_manager->HasTempTable("default", "#b"));
        EXPECT_TRUE(m_manager->HasTempTable("default", "#a"));
        // The remade #b gets the same backend name, so leaving the entry would make the new table
        // look gone as well.
        m_server.m_goneTables.clear();
    }

    // Any other error of the DESC road is the server's: it reaches the caller and the table stays.
    m_manager->CreateTable("default", "#b", m_columns, m_cache, m_client);
    m_server.m_goneTables = { BackendOf("#b") };
    // Neither the state 42P01 nor the class TABLE_OR_VIEW_NOT_FOUND appears, so this must not
    // count as a missing table. The statement road is still switched on from the last round.
    m_server.m_goneTableStatus = "HY000:[INTERNAL_ERROR] The metastore is unreachable.";
    Talvo::DSI::DSIResultSetColumns read(true);
    EXPECT_EQ("HY000|100|FenroTCLIServiceClientStatusError|0|[INTERNAL_ERROR] The metastore is unreachable.",
              ErrorOf([&] { NewCache()->ReadTableColumns("SPARK", "default", "#b", read); }));
    EXPECT_TRUE(m_manager->HasTempTable("default", "#b"));
}
}
