// The connection's store of table columns: which statements make it forget every table.

#include "Fenro/Core/FenroTableColumnsStore.h"

#include "DSI/Client/DSIResultSetColumns.h"

#include <gtest/gtest.h>

#include <memory>

using Talvo::Fenro::FenroTableColumnsStore;

namespace
{
    // Every case is checked twice: on the static predicate alone, and on what ForgetAfter then
    // does to a table that was kept.
    TEST(FenroTableColumnsStoreTest, OnlyStatementsThatChangeNoTableLeaveTheColumns)
    {
        const struct
        {
            const char* m_statement;
            // True means a kept table survives the statement, false that the store is emptied of
            // it.
            bool m_isLeaving;
        } cases[] = {
            {"SELECT * FROM t", true},
            {"  (select a FROM t) UNION (SELECT b FROM u)", true},
            {"WITH q AS (SELECT 1) SELECT * FROM q", true},
            {"INSERT INTO t VALUES (1)", true},
            {"insert overwrite table t SELECT * FROM u", true},
            {"DELETE FROM t", true},
            {"DESCRIBE t", true},
            {"SHOW TABLES", true},
            {"USE s", true},
            {"ALTER TABLE t ADD COLUMNS (z INT)", false},
            {"create or replace table t (a INT)", false},
            {"DROP TABLE t", false},
            {"REPLACE TABLE t (a INT)", false},
            {"MSCK REPAIR TABLE t", false},
            {"REFRESH TABLE t", false},
            {"SET spark.sql.caseSensitive=true", false},
            // The first word whole: no prefix of a leaving word counts.
            {"SELECTED", false},
            {"-- a comment\nSELECT 1", false},
            {"", false},
        };
        for (const auto& c : cases)
        {
            // All cases share the same expectation lines, so the trace is what names the failing
            // statement.
            SCOPED_TRACE(c.m_statement);
            EXPECT_EQ(c.m_isLeaving, FenroTableColumnsStore::IsLeavingColumns(c.m_statement));

            // A fresh store for each case, so that a table forgotten or kept by one statement
            // can't decide the next.
            FenroTableColumnsStore store;
            // The read time is 5 because it must differ from the 0 that Find reports for a table
            // it doesn't hold.
            store.Keep("spark_catalog", "s", "t", std::make_shared<Talvo::DSI::DSIResultSetColumns>(), 5);
            store.ForgetAfter(c.m_statement);
            const FenroTableColumnsStore::Kept kept = store.Find("spark_catalog", "s", "t");
            EXPECT_EQ(c.m_isLeaving, nullptr != kept.m_columns);
            EXPECT_EQ(c.m_isLeaving ? 5 : 0, kept.m_readAtMs);
        }
    }

    TEST(FenroTableColumnsStoreTest, TablesAreKeptAndForgottenByTheirThreeNames)
    {
        FenroTableColumnsStore store;
        const auto columns = std::make_shared<Talvo::DSI::DSIResultSetColumns>();
        // Run together, these names read "cst", as do "c", "st" and "" in the miss below, so a key
        // that lost the boundaries would wrongly hit.
        store.Keep("c", "s", "t", columns, 1);
        // Compares pointers: Find must give back the very object that was kept, not an equal one.
        EXPECT_EQ(columns, store.Find("c", "s", "t").m_columns);
        // The parts stay apart: "c.s" and "t" is no "c" and "s.t".
        EXPECT_EQ(nullptr, store.Find("c", "st", "").m_columns);
        EXPECT_EQ(nullptr, store.Find("", "c", "s").m_columns);
        store.Forget("c", "s", "t");
        EXPECT_EQ(nullptr, store.Find("c", "s", "t").m_columns);
    }
}
