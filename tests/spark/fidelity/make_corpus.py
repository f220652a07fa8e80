#!/usr/bin/env python3
"""Writes corpus.jsonl, the statements that fidelity.py sends to the test server and to Spark:
the engine's logic-test scripts (tests/SQLEngine/LogicTest/scripts), the differential test's
generator over a fixed range of seeds and the corpus's own statements (statements.sql: functions,
DDL, DML and catalog commands). The same sources give the same file.

One JSON object a line: "kind" is "setup" (tables and their rows, run once per server), "query"
(compared) or "step" (compared in the file's order on one connection, after the queries), "from"
names the source, "sql" is the statement. Each script's and each seed's tables get a prefix of
their own, so that all of them live in one database.

Usage: make_corpus.py [--check]   (--check: fails when the file is not what it would write)"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
LOGIC = os.path.join(ROOT, "tests", "SQLEngine", "LogicTest")
SCRIPTS = os.path.join(LOGIC, "scripts")
CORPUS = os.path.join(HERE, "corpus.jsonl")
STATEMENTS = os.path.join(HERE, "statements.sql")

# Differential seeds: few seeds with many queries each keep the tables, and Spark's insert jobs, few.
FIRST_SEED = 1
SEEDS = 9
QUERIES_PER_SEED = 170

# The engine's type names that Spark spells otherwise; a table with a type Spark cannot store
# (TIME, intervals) is left out with the records that name it.
TYPE_NAMES = [
    (r"\bLONGVARCHAR\s*(\(\s*\d+\s*\))?", "STRING"),
    (r"\bWVARCHAR\b", "VARCHAR"),
    (r"\bWCHAR\b", "CHAR"),
    (r"\bVARBINARY\s*(\(\s*\d+\s*\))?", "BINARY"),
    (r"\bBINARY\s*\(\s*\d+\s*\)", "BINARY"),
    (r"\bBIT\b", "BOOLEAN"),
    (r"\bREAL\b", "FLOAT"),
    (r"\bNUMERIC\b", "DECIMAL"),
]
UNSTORABLE = re.compile(r"\b(TIME|INTERVAL)\b", re.IGNORECASE)
# Statements after which a script's tables differ between runs or servers: the script ends there.
ENDS_SCRIPT = re.compile(r"^\s*(DROP|ALTER|TRUNCATE)\b", re.IGNORECASE)
# Compared once, then the script ends: Spark refuses them on its tables, the test server may not.
LAST_COMPARED = re.compile(r"^\s*(UPDATE|DELETE|MERGE)\b", re.IGNORECASE)
SETUP = re.compile(r"^\s*(CREATE\s+(TABLE|VIEW)|INSERT\s+INTO)\b", re.IGNORECASE)
CREATED = re.compile(r"^\s*CREATE\s+(?:TABLE|VIEW)\s+(?:IF\s+NOT\s+EXISTS\s+)?([A-Za-z_][A-Za-z0-9_]*)", re.IGNORECASE)
INSERT_VALUES = re.compile(r"^\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_]*)\s+VALUES\s*", re.IGNORECASE)
TOKEN = re.compile(r"'(?:[^'\\]|\\.|'')*'|\"[^\"]*\"|`[^`]*`|[A-Za-z_][A-Za-z0-9_]*|\s+|.", re.DOTALL)


def records(path):
    """(line, header, sql) of each record of a logic-test script: the header's words, the SQL."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    conditions = []
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            if not line:
                conditions = []
            continue
        words = line.split()
        if words[0] in ("skipif", "onlyif"):
            conditions.append(words[:2])
            continue
        if words[0] == "halt":
            return
        if words[0] not in ("statement", "query"):
            continue
        start = i
        sql = []
        while i < len(lines) and lines[i].strip() and lines[i].strip() != "----":
            sql.append(lines[i])
            i += 1
        if i < len(lines) and lines[i].strip() == "----":
            while i < len(lines) and lines[i].strip():
                i += 1
        # Records for one other runner only are that runner's forms.
        if not any(c[0] == "onlyif" for c in conditions):
            yield start, words, "\n".join(sql).strip()
        conditions = []


def renamed(sql, names, prefix):
    """The SQL with each of the names, as a word outside literals and not after a dot, prefixed."""
    out = []
    previous = ""
    for match in TOKEN.finditer(sql):
        token = match.group(0)
        if token.lower() in names and previous != ".":
            token = prefix + token.lower()
        out.append(token)
        if not token.isspace():
            previous = token
    return "".join(out)


def spark_types(sql):
    for pattern, name in TYPE_NAMES:
        sql = re.sub(pattern, name, sql, flags=re.IGNORECASE)
    return sql


def script_entries(path):
    relative = os.path.relpath(path, SCRIPTS)
    prefix = "s_" + re.sub(r"[^a-z0-9]+", "_", relative[: -len(".test")].lower()) + "__"
    parsed = list(records(path))
    names = set()
    for _, _, sql in parsed:
        created = CREATED.match(sql)
        if created:
            names.add(created.group(1).lower())
    made = set()
    left_out = set()
    entries = []
    for line, header, sql in parsed:
        where = "%s:%d" % (relative, line)
        if not sql or ENDS_SCRIPT.match(sql):
            if sql:
                break
            continue
        created = CREATED.match(sql)
        if created:
            name = created.group(1).lower()
            if name in made:
                break
            made.add(name)
            if UNSTORABLE.search(sql):
                left_out.add(name)
                continue
        named = {w.lower() for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", sql)}
        if named & left_out:
            continue
        text = renamed(sql, names, prefix)
        if header[0] == "statement" and SETUP.match(sql):
            if header[1] == "ok":
                entries.append({"kind": "setup", "from": where, "sql": spark_types(text)})
            # A refused INSERT may be taken by one server and change its rows: not sent.
            continue
        entries.append({"kind": "query", "from": where, "sql": text})
        if LAST_COMPARED.match(sql):
            break
    return entries


def differential_entries():
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "differential_statements")
        subprocess.run(["c++", "-std=c++17", "-O1", "-I", LOGIC, os.path.join(HERE, "differential_statements.cpp"),
                        os.path.join(LOGIC, "DifferentialGenerator.cpp"), "-o", program], check=True)
        out = subprocess.run([program, str(FIRST_SEED), str(SEEDS), str(QUERIES_PER_SEED)], check=True,
                             capture_output=True, text=True).stdout
    entries = []
    names = {}
    for line in out.splitlines():
        item = json.loads(line)
        seed = item["seed"]
        created = CREATED.match(item["sql"])
        if created:
            names.setdefault(seed, set()).add(created.group(1).lower())
        text = renamed(item["sql"], names.get(seed, set()), "d%d__" % seed)
        entries.append({"kind": item["kind"], "from": "differential seed %d" % seed, "sql": text})
    return entries


# Queries that read computed columns through a derived table or a WITH query, by name and through
# "*", over a table of the scripts: the columns' types and names come from the inner select list.
READ_THROUGH_TABLE = "s_aggregate_grouped__t"
READ_THROUGH = [
    "SELECT * FROM (SELECT h + 1, v * 2 AS w, d / 2, COUNT(*) FROM {t} GROUP BY h, v, d) q",
    "SELECT w + 1, w FROM (SELECT v * 2 AS w FROM {t}) q",
    "SELECT * FROM (SELECT * FROM (SELECT g, SUM(v), MAX(d) FROM {t} GROUP BY g))",
    "WITH q AS (SELECT h + v AS s, SUM(d), CAST(h AS DECIMAL(5,1)) * 2 FROM {t} GROUP BY h, v) SELECT * FROM q",
    "WITH q AS (SELECT g, h * 2 AS k FROM {t}), r AS (SELECT * FROM q) SELECT k + 1, r.* FROM r",
    "SELECT x.*, y.n + 1 FROM {t} x JOIN (SELECT h, COUNT(*) AS n FROM {t} GROUP BY h) y ON x.h = y.h",
]


def read_through_entries():
    return [{"kind": "query", "from": "read through %d" % i, "sql": sql.format(t=READ_THROUGH_TABLE)}
            for i, sql in enumerate(READ_THROUGH, 1)]


def own_entries():
    """The statements of statements.sql: "-- == name" names a concern, "-- setup", "-- queries" and
    "-- steps" the kind of the statements after them; a statement ends with ";" at a line's end."""
    kinds = {"setup": "setup", "queries": "query", "steps": "step"}
    entries = []
    concern = kind = None
    sql = []
    start = 0
    with open(STATEMENTS, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        text = line.strip()
        if not sql and text.startswith("--"):
            words = text[2:].split()
            if words[:1] == ["=="]:
                concern, kind = " ".join(words[1:]), None
            elif len(words) == 1 and words[0] in kinds:
                kind = kinds[words[0]]
            continue
        if not sql and not text:
            continue
        if not sql:
            start = number
            if not concern or not kind:
                sys.exit("statements.sql:%d: a statement before its concern and kind" % number)
        sql.append(line)
        if text.endswith(";"):
            entries.append({"kind": kind, "from": "statements.sql:%d %s" % (start, concern),
                            "sql": "\n".join(sql).strip()[:-1].rstrip()})
            sql = []
    if sql:
        sys.exit("statements.sql:%d: a statement without its \";\"" % start)
    return entries


def merged_inserts(entries):
    """The entries with each INSERT ... VALUES joined to the one before it when that fills the same
    table and no other setup statement comes between: each INSERT is a job on Spark. Rows in ODBC
    escapes ({d ...}), which the native mode leaves to the server to refuse, stay apart."""
    merged = []
    last_setup = None
    for entry in entries:
        values = INSERT_VALUES.match(entry["sql"]) if entry["kind"] == "setup" else None
        previous = INSERT_VALUES.match(last_setup["sql"]) if last_setup else None
        joinable = values and previous and "{" not in entry["sql"] and "{" not in last_setup["sql"]
        if joinable and values.group(1).lower() == previous.group(1).lower():
            last_setup["sql"] += ", " + entry["sql"][values.end():]
            continue
        merged.append(dict(entry))
        if entry["kind"] == "setup":
            last_setup = merged[-1]
    return merged


def corpus_text():
    entries = []
    for folder, _, files in sorted(os.walk(SCRIPTS)):
        for name in sorted(files):
            if name.endswith(".test"):
                entries.extend(script_entries(os.path.join(folder, name)))
    entries.extend(differential_entries())
    entries.extend(read_through_entries())
    entries.extend(own_entries())
    return "".join(json.dumps(e, sort_keys=True) + "\n" for e in merged_inserts(entries))


def main():
    text = corpus_text()
    if "--check" in sys.argv[1:]:
        with open(CORPUS, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("corpus.jsonl is not what make_corpus.py writes: run it again")
        return
    with open(CORPUS, "w", encoding="utf-8") as f:
        f.write(text)
    kinds = [json.loads(line)["kind"] for line in text.splitlines()]
    print("%s: %d setup statements, %d queries, %d steps" % (CORPUS, kinds.count("setup"), kinds.count("query"),
                                                            kinds.count("step")))


if __name__ == "__main__":
    main()
