// What a session held that a new one lacks, read from the statements the server ran: the SET
// statements in force (the last of each key) and the temporary objects made and not dropped.

#include "Fenro/HiveClient/FenroSessionChanges.h"

#include <gtest/gtest.h>

using Talvo::Fenro::FenroSessionChanges;

namespace
{
// Joins the settings as "key <- statement" in the order the object reports them, so one comparison
// checks keys, text and order.
std::string Settings(const FenroSessionChanges& in_changes)
{
    std::string text;
    for (const auto& setting : in_changes.GetSettings())
    {
        text += (text.empty() ? "" : " | ") + setting.first + " <- " + setting.second;
    }
    return text;
}

// Joins the objects in reported order; an entry carries its kind, as in "temporary view v1".
std::string Objects(const FenroSessionChanges& in_changes)
{
    std::string text;
    for (const std::string& object : in_changes.GetTemporaryObjects())
    {
        text += (text.empty() ? "" : " | ") + object;
    }
    return text;
}

TEST(FenroSessionChangesTest, StatementsOfASession)
{
    // The statements run in order on one object; an empty expectation means that nothing is left
    // in force.
    struct Case
    {
        const char* m_name;
        std::vector<std::string> m_statements;
        const char* m_settings;
        const char* m_objects;
    };
    // The key ends at the first "=", so "SET x.y=a=b" has the key x.y. Setting a key again moves
    // it to the end: a=1, b=2, a=3 leaves b, then a. The statement is kept exactly as written,
    // with its comments and semicolon.
    const Case cases[] = {
        { "a setting as written", { "SET spark.sql.ansi.enabled = true" },
          "spark.sql.ansi.enabled <- SET spark.sql.ansi.enabled = true", "" },
        { "the last of a key, in the order last set",
          { "set a=1", "set b=2", "SET a=3;" }, "b <- set b=2 | a <- SET a=3;", "" },
        { "a value holding =", { "SET x.y=a=b" }, "x.y <- SET x.y=a=b", "" },
        { "time zone", { "SET TIME ZONE 'UTC'" }, "TIME ZONE <- SET TIME ZONE 'UTC'", "" },
        { "reads and variables set nothing",
          { "SET", "SET -v", "SET spark.sql.ansi.enabled", "SET VAR v = 1", "SET VARIABLE v = 2", "SETTINGS=1",
            "SELECT 'SET a=1'" },
          "", "" },
        { "comments before the statement", { "-- note\n/* more */ SET a=1" }, "a <- -- note\n/* more */ SET a=1", "" },
        { "reset of one key, then of all", { "set a=1", "set b=2", "RESET a" }, "b <- set b=2", "" },
        { "reset of all", { "set a=1", "set b=2", "reset;" }, "", "" },
        { "temporary views and functions",
          { "CREATE TEMPORARY VIEW v1 AS SELECT 1", "create or replace temp view `my view` as select 2",
            "CREATE GLOBAL TEMPORARY VIEW g AS SELECT 3", "CREATE TEMPORARY FUNCTION f AS 'x.Y'",
            "CREATE TEMPORARY VIEW IF NOT EXISTS v2 AS SELECT 4" },
          "",
          "temporary view v1 | temporary view `my view` | global temporary view global_temp.g | "
          "temporary function f | "
          "temporary view v2" },
        { "made again, dropped in another case or quoting",
          { "CREATE TEMP VIEW v AS SELECT 1", "CREATE OR REPLACE TEMP VIEW V AS SELECT 2",
            "CREATE GLOBAL TEMP VIEW g AS SELECT 3", "CREATE GLOBAL TEMP VIEW h AS SELECT 4", "DROP VIEW `v`",
            "DROP VIEW IF EXISTS global_temp.g" },
          "", "global temporary view global_temp.h" },
        { "a cached query is a temporary view; a cached table is not",
          { "CACHE TABLE c1 AS SELECT 1", "CACHE LAZY TABLE c2 OPTIONS ('storageLevel' 'DISK_ONLY') SELECT 2",
            "CACHE TABLE t", "CACHE LAZY TABLE t2 OPTIONS ('storageLevel' 'DISK_ONLY')" },
          "", "temporary view c1 | temporary view c2" },
        { "session variables", { "DECLARE VARIABLE x INT", "DECLARE OR REPLACE y = 1", "DROP TEMPORARY VARIABLE x" },
          "", "session variable y" },
        { "permanent objects are not the session's",
          { "CREATE VIEW p AS SELECT 1", "CREATE OR REPLACE VIEW p AS SELECT 2", "CREATE FUNCTION pf AS 'x.Y'",
            "CREATE TABLE t (a INT)", "CREATE TEMPORARY TABLE tt (a INT)", "CREATE ORDER" },
          "", "" },
        { "a temporary function dropped", { "CREATE TEMPORARY FUNCTION f AS 'x.Y'", "DROP TEMPORARY FUNCTION f" },
          "", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new object for each case, so settings and objects do not carry over from the case
        // before.
        FenroSessionChanges changes;
        for (const std::string& statement : c.m_statements)
        {
            // A drop finds its object whatever the case or quoting of the name: v, replaced as V,
            // is one view, and DROP VIEW `v` removes it. A global view is known by its global_temp
            // name.
            changes.NoteStatement(statement);
        }
        EXPECT_EQ(c.m_settings, Settings(changes));
        // CACHE TABLE counts when a query follows, as for c1 and c2; without a query, as for t and
        // t2, it names an existing table and adds nothing.
        EXPECT_EQ(c.m_objects, Objects(changes));
    }
}

// A new session has no temporary object; the settings it refused are no longer in force.
TEST(FenroSessionChangesTest, NewSession)
{
    FenroSessionChanges changes;
    for (const char* statement : { "SET a=1", "SET b=2", "CREATE TEMPORARY VIEW v AS SELECT 1" })
    {
        changes.NoteStatement(statement);
    }
    // The argument lists the keys that the new session refused. Here b goes, a stays with its
    // statement, and the view goes without being named.
    changes.StartNewSession({ "b" });
    EXPECT_EQ("a <- SET a=1", Settings(changes));
    EXPECT_EQ("", Objects(changes));
}
}
