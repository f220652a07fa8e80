"""Global temporary views and a session's stale reads, as Spark 3.5.10 and 4.3.0 answer them in
both modes: the cases, run on three connections by spark_catalog.py against Spark and by
tests/integration/session_views.py against the test server."""
import pyodbc

ERROR = "error"
# A missing table: Spark's state, or in the default mode the driver's own.
MISSING = (ERROR, ("42P01", "42S02"))
GLOBAL_ROWS = [("global_temp", "sb_gt_v", True), ("global_temp", "sb_gt_w", True)]
GLOBAL_TABLES = [("global_temp", "sb_gt_v", "VIEW"), ("global_temp", "sb_gt_w", "VIEW")]

# (connection, statement, answer): the rows; None for a statement run; (ERROR, SQLSTATEs); or a
# dict of those by release. "TABLES p" is SQLTables of schema pattern p and the tables sb\_gt%
# (schema, name, type); "COLUMNS v" SQLColumns of global_temp.v (name, data type).
CASES = [
    (0, "DROP VIEW IF EXISTS global_temp.sb_gt_v", None),
    (0, "DROP VIEW IF EXISTS global_temp.sb_gt_w", None),
    (0, "DROP TABLE IF EXISTS sb_gt_t", None),
    (0, "DROP TABLE IF EXISTS sb_gt_r", None),
    (0, "DROP TABLE IF EXISTS sb_gt_h", None),
    # Global temporary views: every session reads them in global_temp, none without it.
    (0, "CREATE TABLE sb_gt_t (x INT, s STRING)", None),
    (0, "INSERT INTO sb_gt_t VALUES (1, 'a'), (2, 'b')", None),
    (0, "CREATE GLOBAL TEMPORARY VIEW sb_gt_v AS SELECT x, s FROM sb_gt_t WHERE x > 0", None),
    (1, "CREATE GLOBAL TEMPORARY VIEW sb_gt_v AS SELECT 1 AS x", (ERROR, ("42P07",))),
    (0, "CREATE OR REPLACE GLOBAL TEMPORARY VIEW sb_gt_w AS SELECT 7 AS k", None),
    (0, "CREATE GLOBAL TEMPORARY VIEW IF NOT EXISTS sb_gt_w AS SELECT 8 AS k", (ERROR, ("42000",))),
    (0, "CREATE GLOBAL TEMPORARY VIEW global_temp.sb_gt_w3 AS SELECT 8 AS k",
     {"3.5": (ERROR, ("428EK",)), "4.3": (ERROR, ("42602",))}),
    (0, "CREATE OR REPLACE TEMPORARY VIEW sb_gt_lv AS SELECT 3 AS y", None),
    (1, "SELECT * FROM global_temp.sb_gt_v ORDER BY x", [(1, "a"), (2, "b")]),
    (1, "SELECT * FROM GLOBAL_TEMP.SB_GT_W", [(7,)]),
    (1, "SELECT * FROM sb_gt_v", MISSING),
    (1, "SELECT v.x, w.k FROM global_temp.sb_gt_v v JOIN global_temp.sb_gt_w w ON v.x < w.k ORDER BY 1",
     [(1, 7), (2, 7)]),
    (1, "SELECT count(*) FROM sb_gt_t WHERE x IN (SELECT x FROM global_temp.sb_gt_v)", [(2,)]),
    (1, "SELECT * FROM global_temp.gravlin_missing", MISSING),
    (1, "INSERT INTO global_temp.sb_gt_v VALUES (9, 'z')",
     {"3.5": (ERROR, ("42000",)), "4.3": (ERROR, ("42809",))}),
    (1, "INSERT INTO global_temp.gravlin_missing VALUES (9, 'z')", MISSING),
    # SHOW TABLES IN global_temp lists the session's temporary views too.
    (0, "SHOW TABLES IN global_temp LIKE 'sb_gt*'", GLOBAL_ROWS + [("", "sb_gt_lv", True)]),
    (1, "SHOW TABLES IN global_temp LIKE 'sb_gt*'", GLOBAL_ROWS),
    (1, "DESCRIBE global_temp.sb_gt_v", [("x", "int", None), ("s", "string", None)]),
    (1, "TABLES global_temp", GLOBAL_TABLES),
    (1, "TABLES global\\_temp", GLOBAL_TABLES),
    (0, "TABLES %", [("default", "sb_gt_t", "TABLE"), ("#temp", "sb_gt_lv", "VIEW")] + GLOBAL_TABLES),
    (1, "COLUMNS sb_gt_v", [("x", 4), ("s", 12)]),
    # The view reads its table as the session reads it: afresh from a Hive table, as first read
    # from a table of a file source (Spark 4 makes one where no format is named).
    (0, "SELECT count(*) FROM sb_gt_t", [(2,)]),
    (1, "INSERT INTO sb_gt_t VALUES (3, 'c')", None),
    (1, "SELECT count(*) FROM global_temp.sb_gt_v", [(3,)]),
    (0, "SELECT count(*) FROM global_temp.sb_gt_v", {"3.5": [(3,)], "4.3": [(2,)]}),
    (1, "DROP VIEW global_temp.gravlin_missing", MISSING),
    (1, "DROP VIEW IF EXISTS global_temp.gravlin_missing", None),
    (1, "DROP VIEW global_temp.sb_gt_w", None),
    (0, "SELECT * FROM global_temp.sb_gt_w", MISSING),
    (0, "DROP TABLE global_temp.sb_gt_v", None),
    (1, "TABLES global_temp", []),
    (0, "DROP VIEW sb_gt_lv", None),
    (0, "DROP TABLE sb_gt_t", None),
    # Stale reads: a session that read a table of a file source keeps it as it read it, until
    # REFRESH TABLE or its own write; one that has not read it sees it all.
    (0, "CREATE TABLE sb_gt_r (x INT) USING parquet", None),
    (0, "INSERT INTO sb_gt_r VALUES (1)", None),
    (0, "SELECT count(*) FROM sb_gt_r", [(1,)]),
    (1, "SELECT sum(x) FROM sb_gt_r", [(1,)]),
    (1, "INSERT INTO sb_gt_r VALUES (2)", None),
    (0, "SELECT count(*) FROM sb_gt_r", [(1,)]),
    (0, "SELECT x FROM default.sb_gt_r", [(1,)]),
    (0, "TABLES %", [("default", "sb_gt_r", "TABLE")]),
    (1, "SELECT count(*) FROM sb_gt_r", [(2,)]),
    (0, "REFRESH TABLE sb_gt_r", None),
    (0, "SELECT count(*) FROM sb_gt_r", [(2,)]),
    (1, "INSERT INTO sb_gt_r VALUES (3)", None),
    (2, "SELECT count(*) FROM sb_gt_r", [(3,)]),
    (0, "SELECT count(*) FROM sb_gt_r", [(2,)]),
    (0, "INSERT INTO sb_gt_r VALUES (4)", None),
    (0, "SELECT count(*) FROM sb_gt_r", [(4,)]),
    # A table dropped and made again by another session: the files read before are gone.
    (1, "DROP TABLE sb_gt_r", None),
    (1, "CREATE TABLE sb_gt_r USING parquet AS SELECT 7 AS x", None),
    (0, "SELECT count(*) AS gone FROM sb_gt_r", {"3.5": (ERROR, ("HY000",)), "4.3": (ERROR, ("KD001",))}),
    (1, "SELECT x FROM sb_gt_r", [(7,)]),
    (0, "REFRESH TABLE sb_gt_r", None),
    (0, "SELECT x FROM sb_gt_r", [(7,)]),
    (0, "REFRESH TABLE gravlin_missing", MISSING),
    (0, "DROP TABLE sb_gt_r", None),
    (0, "CREATE TABLE sb_gt_h (x INT)", None),
    (0, "INSERT INTO sb_gt_h VALUES (1)", None),
    (0, "SELECT count(*) FROM sb_gt_h", [(1,)]),
    (1, "INSERT INTO sb_gt_h VALUES (2)", None),
    (0, "SELECT count(*) FROM sb_gt_h", {"3.5": [(2,)], "4.3": [(1,)]}),
    (0, "DROP TABLE sb_gt_h", None),
]


def answer_of(cursor, sql):
    """What the server answers to one case's statement or catalog call."""
    try:
        if sql.startswith("TABLES "):
            return [(row[1], row[2], row[3]) for row in cursor.tables(schema=sql[7:], table="sb\\_gt%").fetchall()]
        if sql.startswith("COLUMNS "):
            return [(row[3], row[4]) for row in cursor.columns(schema="global_temp", table=sql[8:]).fetchall()]
        cursor.execute(sql)
        return [tuple(row) for row in cursor.fetchall()] if cursor.description else None
    except pyodbc.Error as error:
        return (ERROR, error.args[0])


def run_cases(connect, release):
    """Runs the cases on three connections from connect() with the answers of release ("3.5" or
    "4.3"); the failures, as texts."""
    connections = [connect() for _ in range(3)]
    cursors = [connection.cursor() for connection in connections]
    failures = []
    try:
        for session, sql, expected in CASES:
            if isinstance(expected, dict):
                expected = expected[release]
            got = answer_of(cursors[session], sql)
            matched = ((got[0] == ERROR and got[1] in expected[1]) if isinstance(expected, tuple)
                       else got == expected)
            if not matched:
                failures.append("%d: %s: %r, expected %r" % (session, sql, got, expected))
    finally:
        for connection in connections:
            connection.close()
    return failures
