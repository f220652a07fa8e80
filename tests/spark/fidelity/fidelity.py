#!/usr/bin/python3
"""Sends every statement of corpus.jsonl to the test server and to a Spark server over the driver in
its native mode, and compares the answers: SQLSTATE, column names, types and sizes, and rows (as a
multiset). Fails on any difference of a class that the table of allowed differences in
testserver/README.md does not list for the release, and on any row of that table for the release that
no difference used (the first row that allows a difference uses it), so the table only shrinks with
the differences.

Steps (kind "step") are compared too, one by one in the corpus's order on one connection after the
queries: they change tables, databases or the session.

fidelity.py --test-server CONNECTION --spark CONNECTION --release RELEASE [--report FILE] [--refused FILE]
[--connections N]
RELEASE is one of ../releases.txt, and so is each release the table's rows name.
The tables go into the database fidelity_corpus of each server. On Spark they are made once: a
table there holds the hash of the setup statements, and a server that has them keeps them."""
import argparse
import collections
import datetime
import decimal
import hashlib
import json
import os
import re
import sys
import threading
import time

import pyodbc

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import releases  # noqa: E402

README = os.path.normpath(os.path.join(HERE, "..", "..", "..", "testserver", "README.md"))
DATABASE = "fidelity_corpus"
# Heads the table of allowed differences in the README; the table ends at the first line that is
# not a table row.
ALLOWED_HEADING = "## Differences from Spark that the fidelity check allows"
EXAMPLES = 3
# Kinds of corpus entries whose answers are compared: queries, and steps (run in order, after them).
COMPARED = ("query", "step")
WRITES = re.compile(r"^\s*(UPDATE|DELETE|MERGE|INSERT)\b", re.IGNORECASE)


def load_corpus(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def type_name(column):
    """The column's type as the driver reports it through pyodbc: Python type and size read back
    as the SQL type (an int of size 10 is INT, of 19 BIGINT)."""
    _, code, _, size, precision, scale, _ = column
    if code is bool:
        return "BOOLEAN"
    if code is int:
        return {3: "TINYINT", 5: "SMALLINT", 10: "INT", 19: "BIGINT", 20: "BIGINT"}.get(size, "INTEGER(%s)" % size)
    if code is float:
        return {7: "FLOAT", 15: "DOUBLE", 53: "DOUBLE", 24: "FLOAT"}.get(size, "FLOAT(%s)" % size)
    if code is decimal.Decimal:
        return "DECIMAL(%s,%s)" % (precision, scale)
    if code is datetime.date:
        return "DATE"
    if code is datetime.datetime:
        return "TIMESTAMP(%s,%s)" % (size, scale)
    if code is str:
        return "TEXT(%s)" % size
    if code in (bytes, bytearray):
        return "BINARY(%s)" % size
    return "%s(%s)" % (getattr(code, "__name__", code), size)


def cell(value):
    """A value in a form both servers' answers compare in: floats to 12 significant digits."""
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return repr(float("%.12g" % value))
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, (bytes, bytearray)):
        return "x" + bytes(value).hex()
    if isinstance(value, (datetime.date, datetime.datetime, datetime.time)):
        return value.isoformat()
    return str(value)


def answer(cursor, sql):
    """{"state": SQLSTATE or "", "columns": [[name, type]], "rows": sorted rows} of one statement."""
    try:
        cursor.execute(sql)
        if cursor.description is None:
            return {"state": "", "columns": [], "rows": []}
        columns = [[c[0], type_name(c)] for c in cursor.description]
        rows = sorted("\t".join(cell(v) for v in row) for row in cursor.fetchall())
        return {"state": "", "columns": columns, "rows": rows}
    except pyodbc.Error as e:
        state = e.args[0] if e.args else "?"
        text = e.args[1] if len(e.args) > 1 else ""
        return {"state": state, "message": text[:300], "columns": [], "rows": []}


def classes(mine, spark):
    """The classes of difference between the test server's answer and Spark's, as short texts."""
    if mine["state"] or spark["state"]:
        if not mine["state"]:
            return ["accepted where Spark refuses (%s)" % spark["state"]]
        if not spark["state"]:
            return ["refused (%s) where Spark answers" % mine["state"]]
        if mine["state"] != spark["state"]:
            return ["SQLSTATE %s where Spark gives %s" % (mine["state"], spark["state"])]
        return []
    found = []
    if len(mine["columns"]) != len(spark["columns"]):
        return ["%d columns where Spark gives %d" % (len(mine["columns"]), len(spark["columns"]))]
    for (my_name, my_type), (name, spark_type) in zip(mine["columns"], spark["columns"]):
        if generic(my_type) != generic(spark_type):
            found.append("type %s where Spark gives %s" % (generic(my_type), generic(spark_type)))
        elif my_type != spark_type:
            found.append("size of %s" % generic(my_type))
        if my_name != name:
            found.append("column name")
    if mine["rows"] != spark["rows"]:
        found.append("rows" if len(mine["rows"]) == len(spark["rows"]) else "row count")
    return sorted(set(found))


def generic(type_text):
    """A type without the sizes that vary with the operands, so that classes group."""
    return re.sub(r"^(DECIMAL|TEXT|BINARY|TIMESTAMP)\(.*\)$", r"\1", type_text)


def allowed_differences(release):
    """[(class pattern, statement pattern, row text)] the README allows for the release, in its
    order."""
    with open(README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if ALLOWED_HEADING not in lines:
        sys.exit("%s has no section %r" % (README, ALLOWED_HEADING))
    rows = []
    started = False
    for line in lines[lines.index(ALLOWED_HEADING) + 1:]:
        if not line.startswith("|"):
            if started:
                break
            continue
        started = True
        # A "|" inside a cell is written "\|".
        cells = [c.strip().replace("\\|", "|") for c in re.split(r"(?<!\\)\|", line.strip().strip("|"))]
        if len(cells) < 4 or cells[0] in ("release", "---"):
            continue
        names, kind, statements = [r.strip() for r in cells[0].split(",")], cells[1].strip("`"), cells[2].strip("`")
        unknown = [r for r in names if r not in releases.NAMES]
        if unknown:
            sys.exit("%s: a row names the unknown release %s: %s" % (README, unknown[0], line.strip()[:160]))
        if release in names:
            rows.append((re.compile(kind), re.compile(statements, re.IGNORECASE | re.DOTALL), line.strip()[:160]))
    return rows


def allowing_row(kind, sql, allowed):
    """The index of the first row that allows the difference, or None."""
    for at, (k, s, _) in enumerate(allowed):
        if k.fullmatch(kind) and s.search(sql):
            return at
    return None


def setup_hash(corpus):
    digest = hashlib.sha256()
    for entry in corpus:
        if entry["kind"] == "setup":
            digest.update(entry["sql"].encode() + b"\n")
    return digest.hexdigest()[:16]


def set_up(cursor, corpus, is_spark):
    """Makes the corpus's tables on the server (on Spark unless it has them); the setup statements
    that fail, with their SQLSTATE."""
    failed = {}
    wanted = setup_hash(corpus)
    if is_spark:
        cursor.execute("CREATE DATABASE IF NOT EXISTS " + DATABASE)
        cursor.execute("USE " + DATABASE)
        # Asked only where it is: a refused statement would be a fault in Spark's log.
        have = answer(cursor, "SHOW TABLES LIKE 'fidelity_setup'")
        have = answer(cursor, "SELECT h FROM fidelity_setup") if have["rows"] else have
        if not have["state"] and have["rows"] and have["rows"][0].startswith(wanted):
            return json.loads(have["rows"][0].split("\t", 1)[1])
        cursor.execute("USE default")
        cursor.execute("DROP DATABASE %s CASCADE" % DATABASE)
        cursor.execute("CREATE DATABASE " + DATABASE)
    cursor.execute("USE " + DATABASE)
    for entry in corpus:
        if entry["kind"] == "setup":
            result = answer(cursor, entry["sql"])
            if result["state"]:
                failed[entry["from"]] = result["state"]
    if is_spark:
        record = wanted + "\t" + json.dumps(failed, sort_keys=True)
        cursor.execute("CREATE TABLE fidelity_setup (h STRING)")
        cursor.execute("INSERT INTO fidelity_setup VALUES ('%s')" % record.replace("\\", "\\\\").replace("'", "\\'"))
    return failed


def run(connection_text, corpus, is_spark, connections):
    """The setup statements that failed, the answer to each query, and the seconds of each part.
    The queries go over several connections at once, each taking every n-th."""
    connection = pyodbc.connect(connection_text, autocommit=True)
    started = time.monotonic()
    failed = set_up(connection.cursor(), corpus, is_spark)
    set_up_seconds = time.monotonic() - started
    compared = [e for e in corpus if e["kind"] in COMPARED]
    queries = [e["sql"] for e in compared]
    answers = [None] * len(queries)
    links = [connection] + [pyodbc.connect(connection_text, autocommit=True) for _ in range(connections - 1)]

    # Steps, and statements that would change a table the server took (UPDATE, DELETE), go last, one
    # by one in the corpus's order.
    writers = [i for i, e in enumerate(compared) if e["kind"] == "step" or WRITES.match(e["sql"])]
    readers = sorted(set(range(len(queries))) - set(writers))

    def serve(index):
        cursor = links[index].cursor()
        cursor.execute("USE " + DATABASE)
        for at in readers[index::connections]:
            answers[at] = answer(cursor, queries[at])

    started = time.monotonic()
    workers = [threading.Thread(target=serve, args=(i,)) for i in range(connections)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    cursor = connection.cursor()
    for at in writers:
        answers[at] = answer(cursor, queries[at])
    seconds = time.monotonic() - started
    for link in links:
        link.close()
    return failed, answers, set_up_seconds, seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--test-server", required=True)
    parser.add_argument("--spark", required=True)
    parser.add_argument("--release", required=True, choices=releases.NAMES)
    parser.add_argument("--corpus", default=os.path.join(HERE, "corpus.jsonl"))
    parser.add_argument("--report", help="writes every difference there, as JSON")
    parser.add_argument("--refused", help="writes each statement Spark refused there, one JSON text a line")
    parser.add_argument("--connections", type=int, default=4, help="connections to each server at once")
    options = parser.parse_args()

    corpus = load_corpus(options.corpus)
    queries = [e for e in corpus if e["kind"] in COMPARED]
    allowed = allowed_differences(options.release)
    my_failed, mine, my_setup, my_seconds = run(options.test_server, corpus, False, options.connections)
    spark_failed, theirs, spark_setup, spark_seconds = run(options.spark, corpus, True, options.connections)
    print("%d queries, %d setup statements; test server %.1f s (setup %.1f s), Spark %s %.1f s (setup %.1f s)" %
          (len(queries), len(corpus) - len(queries), my_seconds, my_setup, options.release, spark_seconds, spark_setup))

    if options.refused:
        refused = [e["sql"] for e in corpus if e["kind"] == "setup" and e["from"] in spark_failed]
        refused += [e["sql"] for e, a in zip(queries, theirs) if a["state"]]
        os.makedirs(os.path.dirname(os.path.abspath(options.refused)), exist_ok=True)
        with open(options.refused, "w", encoding="utf-8") as f:
            f.write("".join(json.dumps(sql) + "\n" for sql in refused))

    by_class = collections.Counter()
    used = collections.Counter()
    unlisted = collections.defaultdict(list)

    def is_allowed(kind, sql):
        at = allowing_row(kind, sql, allowed)
        if at is None:
            return False
        used[at] += 1
        return True

    report = []
    setups = {e["from"]: e["sql"] for e in corpus if e["kind"] == "setup"}
    for where in sorted(set(my_failed) | set(spark_failed)):
        if my_failed.get(where) != spark_failed.get(where):
            kind = "setup: %s where Spark gives %s" % (my_failed.get(where, "ok"), spark_failed.get(where, "ok"))
            by_class[kind] += 1
            report.append({"from": where, "sql": setups[where], "classes": [kind]})
            if not is_allowed(kind, setups[where]):
                unlisted[kind].append({"from": where, "sql": setups[where]})
    for entry, my_answer, spark_answer in zip(queries, mine, theirs):
        found = classes(my_answer, spark_answer)
        for kind in found:
            by_class[kind] += 1
            if not is_allowed(kind, entry["sql"]):
                unlisted[kind].append({"from": entry["from"], "sql": entry["sql"], "test server": my_answer,
                                       "Spark": spark_answer})
        if found:
            report.append({"from": entry["from"], "sql": entry["sql"], "classes": found, "test server": my_answer,
                           "Spark": spark_answer})
    differing = sum(1 for item in report if "test server" in item)
    print("%d of %d queries answer otherwise than Spark %s; by class:" % (differing, len(queries), options.release))
    for kind, count in by_class.most_common():
        print("  %5d  %s%s" % (count, kind, "" if kind not in unlisted else "  (%d not allowed)" % len(unlisted[kind])))
    print("differences each row of the table allows for %s:" % options.release)
    for at, (_, _, text) in enumerate(allowed):
        print("  %5d  %s" % (used[at], text))
    unused = [text for at, (_, _, text) in enumerate(allowed) if not used[at]]
    if options.report:
        with open(options.report, "w", encoding="utf-8") as f:
            json.dump({"by class": dict(by_class), "differences": report}, f, indent=1, sort_keys=True)
    failed = False
    if unused:
        print("\nRows of the table in testserver/README.md that allow no difference of Spark %s (remove them, or "
              "take %s from their releases):" % (options.release, options.release))
        for text in unused:
            print("- " + text)
        failed = True
    if unlisted:
        print("\nDifferences that testserver/README.md does not allow (first %d of each class):" % EXAMPLES)
        for kind, items in sorted(unlisted.items(), key=lambda kv: -len(kv[1])):
            print("- %s: %d" % (kind, len(items)))
            for item in items[:EXAMPLES]:
                print("    " + json.dumps(item, sort_keys=True)[:1200])
        return 1
    if failed:
        return 1
    print("every difference is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
