// LOAD DATA INPATH under --hdfs-root: the file leaves the store and its rows enter the table as
// Hive's delimited-text reader reads them, by the table's ROW FORMAT.

#include "testserver/TestServerClient.h"

#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <filesystem>
#include <fstream>

using namespace TalvoTest;

namespace TestServerLoadDataTestScope
{
// Runs each test in one session against a server whose HDFS root is a temporary directory. A file
// written with Put under a name is what LOAD DATA finds at "/" plus that name.
class TestServerLoadDataTest : public TestServerFixture
{
protected:
    void SetUp() override
    {
        // The tests create temporary tables, so the server has to accept them. This and the root
        // are set before the start.
        m_config.m_temporaryTables = Talvo::TestServer::TemporaryTableMode::ACCEPT;
        m_config.m_hdfsRoot = m_store.Path();
        StartServer();
        // Temporary tables belong to a session, so the helpers run all their statements in this
        // one.
        m_connection = Connect();
        m_session = m_connection->OpenSession();
    }

    // Binary mode keeps CR and LF exactly as given. The stream is a temporary and closes at the
    // end of the statement, so the bytes are in the file before LOAD DATA runs. A directory in the
    // name must already exist.
    void Put(const std::string& in_name, const std::string& in_bytes)
    {
        std::ofstream(m_store.File(in_name), std::ios::binary) << in_bytes;
    }

    /// The statement's error message, or "" when it succeeded.
    std::string ErrorOf(const std::string& in_sql)
    {
        hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, in_sql);
        return (hs2::TStatusCode::SUCCESS_STATUS == reply.status.statusCode) ? std::string()
                                                                             : reply.status.errorMessage;
    }

    // Each row is one string with its columns joined by "|" and NULL written as the word.
    std::vector<std::string> Rows(const std::string& in_sql)
    {
        return FetchAllRows(*m_connection, m_connection->Run(m_session, in_sql));
    }

    TempDirectory m_store;
    std::unique_ptr<Hs2Connection> m_connection;
    hs2::TSessionHandle m_session;
};

TEST_F(TestServerLoadDataTest, FilesAreReadAsDelimitedText)
{
    // The SQL text receives a real tab and a real line feed, but two backslashes, which the SQL
    // literal reads as one.
    const char* const TAB_ESCAPED = " ROW FORMAT DELIMITED FIELDS TERMINATED BY '\t' ESCAPED BY '\\\\' LINES "
                                    "TERMINATED BY '\n'";
    // In the typed case 12.345 rounds to 12.35, 2147483648 is one above the INT maximum and gives
    // NULL, and 123456789 needs nine integer digits where DECIMAL(10,2) has room for eight. A date
    // alone becomes midnight.
    const struct
    {
        const char* m_name;
        const char* m_rowFormat;
        // The Ctrl-A file is written as split literals because a hex escape takes all hex digits
        // that follow: "\x01a" would be one character.
        std::string m_file;
        std::vector<std::string> m_rows;  // n|s|d|b|ts, ordered by n
    } cases[] = {
        { "LF, CR and CR LF end lines; the last may go without", TAB_ESCAPED, "1\ta\n2\tb\r3\tc\r\n4\td",
          { "1|a|NULL|NULL|NULL", "2|b|NULL|NULL|NULL", "3|c|NULL|NULL|NULL", "4|d|NULL|NULL|NULL" } },
        { "a final line end makes no row", TAB_ESCAPED, "1\ta\n", { "1|a|NULL|NULL|NULL" } },
        { "escaped delimiters and escapes, removed", TAB_ESCAPED, "1\tx\\\ty\\\\z\\N",
          { "1|x\ty\\zN|NULL|NULL|NULL" } },
        { "\\N is NULL, an escaped one text", TAB_ESCAPED, "1\t\\N\n2\t\\\\N\n\\N\tq",
          { "NULL|q|NULL|NULL|NULL", "1|NULL|NULL|NULL|NULL", "2|\\N|NULL|NULL|NULL" } },
        { "typed text; unparsable values NULL", TAB_ESCAPED,
          "1\tt1\t12.345\tTRUE\t2024-02-29 23:59:58\n2\tt2\t1e400\tyes\tnoon\n"
          "x\tt3\t-0.5\tfalse\t2000-01-01\n2147483648\tt4\t123456789\tfalse\t",
          { "NULL|t3|-0.50|false|2000-01-01 00:00:00", "NULL|t4|NULL|false|NULL",
            "1|t1|12.35|true|2024-02-29 23:59:58", "2|t2|NULL|NULL|NULL" } },
        { "missing fields NULL, extra ones dropped", TAB_ESCAPED, "1\n2\ta\t1.5\ttrue\t2001-02-03 04:05:06\textra\t",
          { "1|NULL|NULL|NULL|NULL", "2|a|1.50|true|2001-02-03 04:05:06" } },
        { "an empty line: an empty first field", TAB_ESCAPED, "\n5\tz",
          { "NULL|NULL|NULL|NULL|NULL", "5|z|NULL|NULL|NULL" } },
        { "no ROW FORMAT: Ctrl-A fields, no escape", "", "1\x01" "a\\\tb\x01" "2.5",
          { "1|a\\\tb|2.50|NULL|NULL" } },
        { "an empty file", TAB_ESCAPED, "", {} },
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new table and file per case, l1 and fl1 first, so no rows carry over.
        const std::string table = "l" + std::to_string(++number);
        ASSERT_EQ("", ErrorOf("CREATE TEMPORARY TABLE " + table +
                              " (n INT, s STRING, d DECIMAL(10,2), b BOOLEAN, ts TIMESTAMP)" + c.m_rowFormat));
        Put("f" + table, c.m_file);
        EXPECT_EQ("", ErrorOf("LOAD DATA INPATH '/f" + table + "' INTO TABLE `default`.`" + table + "`"));
        // NULL sorts first, so the expected lists start with the rows whose n could not be read.
        EXPECT_EQ(c.m_rows, Rows("SELECT * FROM default." + table + " ORDER BY n, s"));
        EXPECT_FALSE(std::filesystem::exists(m_store.File("f" + table)));
    }
}

TEST_F(TestServerLoadDataTest, PathsTablesAndOverwrite)
{
    // Two tables share the name p: a permanent one with one column and a temporary one with two.
    // The number of columns in the results tells which was loaded.
    ASSERT_EQ("", ErrorOf("CREATE TABLE p (a INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ','"));
    ASSERT_EQ("", ErrorOf("CREATE TEMPORARY TABLE p (a INT, b INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ','"));
    std::filesystem::create_directories(m_store.File("dir"));
    Put("dir/it's", "1,2\n3,4");
    // The session's table comes first; the path literal's escapes are read.
    EXPECT_EQ("", ErrorOf("LOAD DATA INPATH '/dir/it\\'s' INTO TABLE p"));
    // Even the qualified name default.p reaches the temporary table.
    EXPECT_EQ((std::vector<std::string>{ "1|2", "3|4" }), Rows("SELECT * FROM default.p ORDER BY a"));
    Put("again", "5,6");
    EXPECT_EQ("", ErrorOf("LOAD DATA INPATH '/again' OVERWRITE INTO TABLE p"));
    EXPECT_EQ((std::vector<std::string>{ "5|6" }), Rows("SELECT * FROM default.p"));

    // A missing file, one outside the store, a directory, and a missing table; nothing moves.
    Put("kept", "7");
    const std::string missing = "LOAD DATA input path does not exist";
    // The second path climbs above the root and the third exists but is a directory; both get the
    // same message as a file that is not there.
    for (const char* path : { "/gone", "/../kept", "/dir" })
    {
        SCOPED_TRACE(path);
        const std::string error = ErrorOf(std::string("LOAD DATA INPATH '") + path + "' INTO TABLE p");
        EXPECT_NE(std::string::npos, error.find(missing)) << error;
    }
    // The path is valid here, so only the table can be the cause. The file must still exist
    // afterwards, as a failed load may not use it up.
    EXPECT_NE(std::string::npos, ErrorOf("LOAD DATA INPATH '/kept' INTO TABLE nope").find("TABLE_OR_VIEW_NOT_FOUND"));
    EXPECT_TRUE(std::filesystem::exists(m_store.File("kept")));
    EXPECT_EQ((std::vector<std::string>{ "5|6" }), Rows("SELECT * FROM default.p"));
}
}
