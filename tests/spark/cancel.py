#!/usr/bin/python3
"""A long Spark job (two tasks that sleep for a minute) stopped by SQLCancel from another thread and by the
query time-out, in both modes, through pyodbc: the call returns within the cancel time-out with
HY008 or HYT00, the job is cancelled on the server (the next statement, which needs the server's
two task slots, runs at once), the session lives on (its settings stay), and a write that timed out is not applied, even after the time its
run would have taken.
"""
import threading
import time

from spark_cases import MODES, Failures, connect, error_of

failures = Failures()
# A minute in each of the server's two task slots, asleep: a job that burnt both cores would take
# them from the tests beside it. Spark cancels only the jobs a statement has started: a cancel that
# comes while a loaded server still plans the statement leaves the job it starts afterwards
# running, so the job is bounded and the other tests of the shared server wait for it at worst.
SLEEP = "reflect('java.lang.Thread', 'sleep', CAST(60000 AS BIGINT))"
LONG = "SELECT count(*) FROM (SELECT %s AS r FROM range(0, 2, 1, 2)) WHERE r IS NULL" % SLEEP
# Needs the task slots that the long job held.
NEXT = "SELECT count(*) FROM range(1000) WHERE id % 7 = 0"
# Late enough that a loaded server has begun the job.
CANCEL_AFTER = 6
TIMEOUT = 6
# The cancel time-out (CancelTimeout, 15 s by default) bounds the wait for the server's answer.
CANCEL_BOUND = 15
# Far below what the job would take uncancelled (a minute), above what killing its tasks takes on
# two loaded cores (13 s seen on Spark 4.3).
NEXT_BOUND = 30


def next_statement(what, connection):
    began = time.monotonic()
    got = connection.cursor().execute(NEXT).fetchone()[0]
    took = time.monotonic() - began
    failures.check(got == 143 and took < NEXT_BOUND, "%s: the next statement gave %r after %.1f s" % (what, got, took))
    # The session lived on: Spark ends it with the socket that opened it.
    setting = connection.cursor().execute("SET spark.sql.shuffle.partitions").fetchall()
    failures.check([tuple(r) for r in setting] == [("spark.sql.shuffle.partitions", "7")],
                   "%s: the session's setting is %r" % (what, setting))


for native in MODES:
    what = "UseNativeQuery=%d" % native
    connection = connect(native)
    connection.cursor().execute("SET spark.sql.shuffle.partitions=7")
    connection.cursor().execute("DROP TABLE IF EXISTS gravlin_cancel_%d" % native)
    connection.cursor().execute("CREATE TABLE gravlin_cancel_%d (n BIGINT) USING parquet" % native)

    # SQLCancel from another thread while the statement runs.
    cursor = connection.cursor()
    timer = threading.Timer(CANCEL_AFTER, cursor.cancel)
    began = time.monotonic()
    timer.start()
    outcome = error_of(lambda: cursor.execute(LONG).fetchall())
    took = time.monotonic() - began
    timer.join()
    failures.check(outcome is not None and outcome[0] == "HY008", "%s: SQLCancel gave %r" % (what, outcome))
    failures.check(took < CANCEL_AFTER + CANCEL_BOUND, "%s: SQLCancel returned after %.1f s" % (what, took))
    next_statement(what + ", after SQLCancel", connection)

    # The query time-out, on a query and on a write.
    for kind, statement in (("query", LONG),
                            ("write", "INSERT INTO gravlin_cancel_%d SELECT length(%s) FROM range(0, 2, 1, 2)" % (native, SLEEP))):
        connection.timeout = TIMEOUT
        cursor = connection.cursor()
        connection.timeout = 0
        began = time.monotonic()
        outcome = error_of(lambda: cursor.execute(statement))
        took = time.monotonic() - began
        failures.check(outcome is not None and outcome[0] == "HYT00", "%s: the time-out of a %s gave %r" % (what, kind, outcome))
        failures.check(took < TIMEOUT + CANCEL_BOUND, "%s: the time-out of a %s returned after %.1f s" % (what, kind, took))
        next_statement("%s, after the time-out of a %s" % (what, kind), connection)

    # Nothing was written, and nothing is still running to write it.
    time.sleep(2)
    written = connection.cursor().execute("SELECT count(*) FROM gravlin_cancel_%d" % native).fetchone()[0]
    failures.check(written == 0, "%s: the write that timed out wrote %d rows" % (what, written))
    connection.cursor().execute("DROP TABLE gravlin_cancel_%d" % native)
    connection.close()

failures.finish("cancel")
