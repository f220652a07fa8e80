#!/usr/bin/python3
"""The default mode's marker road, generated. Each query of the fidelity corpus (the engine's
logic-test scripts as make_corpus.py reads them, ../fidelity/corpus.jsonl) and each SELECT of the
translation corpus (tests/SQLizer/corpus, against its expected server text), and a few queries
with literals of every type against the translation tables' columns (TYPED_FORMS), is sent in
forms an application writes:

  markers   its literals replaced by markers bound to the same values (a sign folded into the value)
  signs     the same with each sign kept before its marker ("- ?" bound 5), where a literal has one
  escapes   the markers, and its expressions in ODBC escapes where one exists ({fn}, {d}, {ts}, {oj})
  written   a translation case as written, with its own markers bound to its first parameter set

through the driver in the default mode (UseNativeQuery=0), and compared with the query as written,
with its literals, in the native mode (UseNativeQuery=1): both refused, or the same number of
columns and the same rows, as a multiset (in order under a top-level ORDER BY), numbers by value.

A marker stands only where Spark and the engine take one: not in a LIMIT or TOP, a type's
arguments, an escape's literal, an INTERVAL, an ESCAPE character, an alias or a GROUP BY or ORDER
BY position (RULE_CASES, checked before each run). Each value is bound as pyodbc binds its Python
value: int, Decimal for exact numerics, float, str, bytes, date, datetime, bool and None.

Each difference must be listed in expected_differences.txt (a known fault, or a departure the
marker's type makes) for the server it shows on, and each listed one must still differ where it
ran: the list only shrinks.

markers.py --default CONNECTION --native CONNECTION --server NAME [--sample N] [--seed N]
           [--spark] [--spark-log FILE --refused FILE] [--report FILE] [--connections N] [--list]
NAME is testserver or a release of ../releases.txt: the rows of expected_differences.txt for it apply."""
import argparse
import collections
import datetime
import decimal
import json
import os
import random
import re
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SPARK_TESTS = os.path.dirname(HERE)
ROOT = os.path.normpath(os.path.join(SPARK_TESTS, "..", ".."))
sys.path.insert(0, os.path.join(SPARK_TESTS, "fidelity"))
sys.path.insert(0, SPARK_TESTS)
import make_corpus  # noqa: E402  the corpus's reading of the logic-test scripts
import releases  # noqa: E402

TRANSLATION_CORPUS = os.path.join(ROOT, "tests", "SQLizer", "corpus")
EXPECTED = os.path.join(HERE, "expected_differences.txt")
CORPUS = os.path.join(SPARK_TESTS, "fidelity", "corpus.jsonl")
# On Spark the fidelity check's database, whose tables it keeps; the test server's default one.
DATABASE = "fidelity_corpus"
SERVERS = ("testserver",) + releases.NAMES

# The translation corpus's tables s.t and s.u, made here as tc_t and tc_u with rows of every kind.
TRANSLATION_TABLES = {"t": "tc_t", "u": "tc_u"}
TRANSLATION_SETUP = [
    "CREATE TABLE tc_t (a INT, b INT, c VARCHAR(20), d DATE, ts TIMESTAMP, p DECIMAL(10,2), w VARCHAR(40), "
    "bin BINARY)",
    "INSERT INTO tc_t VALUES (1, 2, 'abc', DATE '2020-01-31', TIMESTAMP '2020-01-31 10:20:30', 12.50, 'wide', X'00FF'), "
    "(2, NULL, 'a_b', DATE '2021-02-01', TIMESTAMP '2021-02-01 00:00:00.5', -3.25, 'x', X'41'), "
    "(3, 5, NULL, NULL, NULL, NULL, NULL, NULL), "
    "(-4, 0, 'x y ', DATE '1999-12-31', TIMESTAMP '1999-12-31 23:59:59', 0.00, '', X'')",
    "CREATE TABLE tc_u (a INT, x INT, y INT, k INT)",
    "INSERT INTO tc_u VALUES (1, 10, 20, 1), (2, 5, NULL, 2), (5, NULL, 3, 1)",
]

TOKEN = re.compile(r"""(?P<bin>[xX]'[0-9A-Fa-f]*')|(?P<str>'(?:[^'\\]|\\.|'')*')|(?P<quoted>"[^"]*"|`[^`]*`)"""
                   r"""|(?P<num>(?:\d+\.\d*|\.\d+|\d+)(?:[eE][+-]?\d+)?)(?![A-Za-z_0-9])"""
                   r"""|(?P<word>[A-Za-z_][A-Za-z0-9_]*)|(?P<space>\s+)|(?P<comment>--[^\n]*)"""
                   r"""|(?P<op><=|>=|<>|!=|\|\||::|<=>|\S)""", re.DOTALL)
# Words after which a sign is unary (the start of an operand).
OPERAND_STARTS = {"SELECT", "WHERE", "AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "IN", "BETWEEN", "ON", "BY",
                  "HAVING", "CASE", "LIKE", "IS", "DISTINCT", "ALL", "ANY", "SOME", "RETURN", "VALUES", "SET", "AS"}
# Clause words that end a GROUP BY or ORDER BY list, or a FROM clause, at their depth.
CLAUSE_ENDS = {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET", "UNION", "INTERSECT", "EXCEPT", "MINUS",
               "WINDOW", "FETCH", "QUALIFY", "SORT", "CLUSTER", "DISTRIBUTE"}
# Types whose arguments are part of the type, after AS in a CAST.
TYPE_WORDS = {"DECIMAL", "NUMERIC", "DEC", "VARCHAR", "CHAR", "CHARACTER", "VARBINARY", "BINARY", "FLOAT",
              "TIMESTAMP", "TIME", "STRING", "WVARCHAR", "WCHAR", "LONGVARCHAR", "INTERVAL", "VARYING"}
# Words whose next literal must stay a literal: counts, escapes of LIKE, intervals, samples.
LITERAL_AFTER = {"LIMIT", "OFFSET", "TOP", "ESCAPE", "INTERVAL", "TABLESAMPLE", "ROWS", "RANGE", "PRECEDING",
                 "FOLLOWING", "FETCH", "FIRST", "NEXT"}
ESCAPE_KEYWORDS = {"d", "t", "ts", "escape", "interval", "guid", "fn", "oj", "call"}
KEYWORDS = OPERAND_STARTS | CLAUSE_ENDS | LITERAL_AFTER | {
    "FROM", "JOIN", "LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "END", "NULL", "TRUE", "FALSE",
    "ASC", "DESC", "NULLS", "EXISTS", "WITH", "OVER", "PARTITION", "CAST", "INTERVAL", "DATE", "TIMESTAMP"}

# SQL function -> (ODBC scalar function, the argument counts it takes in both with the same meaning).
FUNCTIONS = {
    "ABS": ("ABS", {1}), "CEIL": ("CEILING", {1}), "CEILING": ("CEILING", {1}), "FLOOR": ("FLOOR", {1}),
    "SQRT": ("SQRT", {1}), "EXP": ("EXP", {1}), "LN": ("LOG", {1}), "LOG10": ("LOG10", {1}),
    "MOD": ("MOD", {2}), "POWER": ("POWER", {2}), "POW": ("POWER", {2}), "ROUND": ("ROUND", {2}),
    "SIGN": ("SIGN", {1}), "SIN": ("SIN", {1}), "COS": ("COS", {1}), "TAN": ("TAN", {1}), "ASIN": ("ASIN", {1}),
    "ACOS": ("ACOS", {1}), "ATAN": ("ATAN", {1}), "ATAN2": ("ATAN2", {2}), "DEGREES": ("DEGREES", {1}),
    "RADIANS": ("RADIANS", {1}), "UPPER": ("UCASE", {1}), "UCASE": ("UCASE", {1}), "LOWER": ("LCASE", {1}),
    "LCASE": ("LCASE", {1}), "CONCAT": ("CONCAT", {2}), "SUBSTRING": ("SUBSTRING", {3}),
    "SUBSTR": ("SUBSTRING", {3}), "LENGTH": ("CHAR_LENGTH", {1}), "CHAR_LENGTH": ("CHAR_LENGTH", {1}),
    "CHARACTER_LENGTH": ("CHARACTER_LENGTH", {1}), "OCTET_LENGTH": ("OCTET_LENGTH", {1}),
    "LTRIM": ("LTRIM", {1}), "RTRIM": ("RTRIM", {1}), "REPLACE": ("REPLACE", {3}), "REPEAT": ("REPEAT", {2}),
    "LEFT": ("LEFT", {2}), "RIGHT": ("RIGHT", {2}), "ASCII": ("ASCII", {1}), "SPACE": ("SPACE", {1}),
    "SOUNDEX": ("SOUNDEX", {1}), "LOCATE": ("LOCATE", {2, 3}), "IFNULL": ("IFNULL", {2}),
    "YEAR": ("YEAR", {1}), "MONTH": ("MONTH", {1}), "QUARTER": ("QUARTER", {1}), "HOUR": ("HOUR", {1}),
    "MINUTE": ("MINUTE", {1}), "SECOND": ("SECOND", {1}), "DAYOFYEAR": ("DAYOFYEAR", {1}),
    "DAYOFMONTH": ("DAYOFMONTH", {1}), "DAY": ("DAYOFMONTH", {1}), "DAYOFWEEK": ("DAYOFWEEK", {1}),
}
# CAST target -> the CONVERT escape's type, where the two mean the same (ODBC's FLOAT is a double).
CONVERT_TYPES = {"INT": "SQL_INTEGER", "INTEGER": "SQL_INTEGER", "BIGINT": "SQL_BIGINT", "SMALLINT": "SQL_SMALLINT",
                 "TINYINT": "SQL_TINYINT", "DOUBLE": "SQL_FLOAT", "FLOAT": "SQL_REAL", "STRING": "SQL_LONGVARCHAR",
                 "VARCHAR": "SQL_VARCHAR", "DATE": "SQL_DATE", "TIMESTAMP": "SQL_TIMESTAMP", "BOOLEAN": "SQL_BIT",
                 "BINARY": "SQL_VARBINARY"}
READ_QUERY = re.compile(r"^\s*\(?\s*(SELECT|WITH|VALUES)\b", re.IGNORECASE)


class Tok:
    __slots__ = ("kind", "text")

    def __init__(self, kind, text):
        self.kind = kind
        self.text = text

    def upper(self):
        return self.text.upper() if self.kind == "word" else self.text


def tokens(sql):
    return [Tok(m.lastgroup, m.group(0)) for m in TOKEN.finditer(sql)]


def text_of(toks):
    return "".join(t.text for t in toks)


def significant(toks):
    """The indexes of the tokens that are not blanks or comments."""
    return [i for i, t in enumerate(toks) if t.kind not in ("space", "comment")]


def parse_date(text):
    try:
        return datetime.date.fromisoformat(text)
    except ValueError:
        return None


def parse_timestamp(text):
    match = re.fullmatch(r"(\d{4}-\d\d-\d\d)[ T](\d\d):(\d\d):(\d\d)(?:\.(\d{1,6}))?", text)
    if not match:
        return None
    try:
        day = datetime.date.fromisoformat(match.group(1))
        micro = int((match.group(5) or "0").ljust(6, "0"))
        return datetime.datetime(day.year, day.month, day.day, int(match.group(2)), int(match.group(3)),
                                 int(match.group(4)), micro)
    except ValueError:
        return None


def number_value(text):
    if re.search(r"[eE]", text):
        return float(text)
    if "." in text:
        return decimal.Decimal(text)
    value = int(text)
    return value if -2 ** 63 <= value < 2 ** 63 else None


class Marker:
    """A literal of a query that a marker may stand for: its first and last token, its value, and the
    sign token before it, if any."""

    def __init__(self, first, last, value, sign=None):
        self.first, self.last, self.value, self.sign = first, last, value, sign


def literals(toks):
    """The literals of a query a marker may stand for, in order, and the query's markers as written
    (a Marker whose value is filled in from the case's parameters)."""
    sig = significant(toks)
    found = []
    depth = 0
    # Per open parenthesis: the word before it and whether it holds a type's arguments.
    openers = []
    # Depths at which a GROUP BY or ORDER BY list runs.
    by_lists = set()
    # Depths at which a LIMIT clause runs ("LIMIT 1, 2").
    limits = set()
    brace_words = []
    for n, i in enumerate(sig):
        t = toks[i]
        prev = toks[sig[n - 1]] if n > 0 else None
        prev2 = toks[sig[n - 2]] if n > 1 else None
        up = t.upper()
        if t.text == "(":
            opener = prev.upper() if prev is not None else ""
            # CAST(x AS CHAR(n)), NATIONAL CHARACTER(n), CHARACTER VARYING(n)
            is_type = opener in TYPE_WORDS and prev2 is not None and \
                prev2.upper() in ("AS", "CAST", "NATIONAL", "CHARACTER", "CHAR")
            # A PIVOT's values name its columns: they stay literals, at any depth within it.
            within_pivot = bool(openers) and openers[-1][0] == "PIVOT" or bool(openers) and openers[-1][2]
            openers.append((opener, is_type or opener in ("TABLESAMPLE", "PIVOT") or within_pivot,
                            within_pivot or opener == "PIVOT"))
            depth += 1
            continue
        if t.text == ")":
            by_lists.discard(depth)
            limits.discard(depth)
            depth -= 1
            if openers:
                openers.pop()
            continue
        if t.text == "{":
            brace_words.append(None)
            continue
        if t.text == "}":
            if brace_words:
                brace_words.pop()
            continue
        if brace_words and brace_words[-1] is None and t.kind == "word":
            brace_words[-1] = t.text.lower()
        if up == "BY" and prev is not None and prev.upper() in ("GROUP", "ORDER"):
            by_lists.add(depth)
            continue
        if t.kind == "word" and up in CLAUSE_ENDS:
            by_lists.discard(depth)
            limits.discard(depth)
        if up == "LIMIT":
            limits.add(depth)
        if t.text == "?":
            found.append(Marker(i, i, None))
            continue
        value = None
        first = i
        if t.kind == "num":
            value = number_value(t.text)
        elif t.kind == "str":
            body = t.text[1:-1]
            if "''" in body or "\\" in body:
                continue
            if prev is not None and prev.kind == "word" and prev.upper() in ("TIME", "TIMESTAMP_NTZ", "TIMESTAMP_LTZ"):
                continue
            if prev is not None and prev.kind == "word" and prev.upper() in ("DATE", "TIMESTAMP"):
                value = parse_date(body) if prev.upper() == "DATE" else parse_timestamp(body)
                first = sig[n - 1]
                prev = prev2
                if value is None:
                    continue
            else:
                value = body
        elif t.kind == "bin":
            value = bytes.fromhex(t.text[2:-1])
        elif t.kind == "word" and up in ("NULL", "TRUE", "FALSE"):
            if prev is not None and prev.upper() in ("IS", "NOT") or (n + 1 < len(sig) and toks[sig[n + 1]].text == "."):
                continue
            value = None if up == "NULL" else (up == "TRUE")
        else:
            continue
        if value is None and up != "NULL":
            continue
        # Where a marker may not stand: a count, an escape's literal, a type's argument, an alias, a
        # GROUP BY or ORDER BY position.
        if prev is not None and prev.kind == "word" and prev.upper() in LITERAL_AFTER | {"AS"}:
            continue
        if brace_words and brace_words[-1] in ESCAPE_KEYWORDS - {"fn", "oj", "call"}:
            continue
        if openers and openers[-1][1] or depth in limits:
            continue
        if t.kind == "num" and depth in by_lists and prev is not None and prev.upper() in ("BY", ","):
            continue
        if prev is not None and prev.text == "." or (n + 1 < len(sig) and toks[sig[n + 1]].text == "."):
            continue
        sign = None
        if t.kind == "num" and prev is not None and prev.text in ("-", "+"):
            before = toks[sig[n - 2]] if n > 1 else None
            unary = before is None or (before.kind == "op" and before.text not in (")", "]", "}")) or \
                (before.kind == "word" and before.upper() in OPERAND_STARTS)
            if unary:
                sign = sig[n - 1]
        found.append(Marker(first, i, value, sign))
    return found


def marked(toks, found, keep_signs):
    """The query with each literal of found a marker, and the values bound to them."""
    out = []
    values = []
    at = 0
    for m in found:
        start = m.sign if (m.sign is not None and not keep_signs) else m.first
        out.extend(toks[at:start])
        value = m.value
        if m.sign is not None and not keep_signs and toks[m.sign].text == "-":
            value = -value
        if m.sign is not None and keep_signs:
            # "-5" is written "- ?": a sign against a marker, not a negative value.
            out.append(Tok("space", " "))
        out.append(Tok("op", "?"))
        values.append(value)
        at = m.last + 1
    out.extend(toks[at:])
    return out, values


def matching(toks, open_at):
    depth = 0
    for i in range(open_at, len(toks)):
        if toks[i].text == "(":
            depth += 1
        elif toks[i].text == ")":
            depth -= 1
            if depth == 0:
                return i
    return None


def top_level_split(toks, word):
    """The indexes of toks at depth 0 whose text is word (a word compared case-insensitively)."""
    depth = 0
    found = []
    for i, t in enumerate(toks):
        if t.text in ("(", "{"):
            depth += 1
        elif t.text in (")", "}"):
            depth -= 1
        elif depth == 0 and (t.upper() == word or t.text == word):
            found.append(i)
    return found


def escaped(toks):
    """The tokens with function calls, casts, dates and timestamps and single outer joins in ODBC
    escapes where the escape means the same."""
    out = []
    i = 0
    while i < len(toks):
        t = toks[i]
        nxt = next((j for j in range(i + 1, len(toks)) if toks[j].kind != "space"), None)
        prev = next((out[j] for j in range(len(out) - 1, -1, -1) if out[j].kind != "space"), None)
        after_dot = prev is not None and (prev.text == "." or prev.text.lower() == "fn")
        if t.kind == "word" and not after_dot and nxt is not None and toks[nxt].text == "(":
            close = matching(toks, nxt)
            name = t.upper()
            if close is not None and (name in FUNCTIONS or name == "CAST"):
                inner = escaped(toks[nxt + 1:close])
                commas = top_level_split(inner, ",")
                if name == "CAST":
                    ases = top_level_split(inner, "AS")
                    if ases:
                        target = [x for x in inner[ases[-1] + 1:] if x.kind != "space"]
                        kind = target[0].upper() if target else ""
                        plain = len(target) == 1 or (kind == "VARCHAR" and len(target) == 4)
                        if plain and kind in CONVERT_TYPES:
                            out.extend(tokens("{fn CONVERT("))
                            operand = inner[:ases[-1]]
                            while operand and operand[-1].kind == "space":
                                operand.pop()
                            out.extend(operand)
                            out.extend(tokens(", %s)}" % CONVERT_TYPES[kind]))
                            i = close + 1
                            continue
                else:
                    odbc, counts = FUNCTIONS[name]
                    if inner and len(commas) + 1 in counts:
                        out.extend(tokens("{fn %s(" % odbc))
                        out.extend(inner)
                        out.extend(tokens(")}"))
                        i = close + 1
                        continue
                out.append(t)
                out.extend(toks[i + 1:nxt + 1])
                out.extend(inner)
                out.append(toks[close])
                i = close + 1
                continue
        if t.kind == "word" and t.upper() in ("DATE", "TIMESTAMP") and nxt is not None and toks[nxt].kind == "str" \
                and not after_dot:
            body = toks[nxt].text[1:-1]
            if (parse_date(body) if t.upper() == "DATE" else parse_timestamp(body)) is not None:
                out.extend(tokens("{%s %s}" % ("d" if t.upper() == "DATE" else "ts", toks[nxt].text)))
                i = nxt + 1
                continue
        if t.text == "(":
            close = matching(toks, i)
            if close is not None:
                out.append(t)
                out.extend(escaped(toks[i + 1:close]))
                out.append(toks[close])
                i = close + 1
                continue
        out.append(t)
        i += 1
    return outer_joins(out)


def outer_joins(toks):
    """A FROM clause of outer joins only at depth 0, written {oj ...}."""
    froms = top_level_split(toks, "FROM")
    for start in reversed(froms):
        end = len(toks)
        depth = 0
        for j in range(start + 1, len(toks)):
            if toks[j].text in ("(", "{"):
                depth += 1
            elif toks[j].text in (")", "}"):
                depth -= 1
                if depth < 0:
                    end = j
                    break
            elif depth == 0 and toks[j].kind == "word" and toks[j].upper() in CLAUSE_ENDS:
                end = j
                break
        span = toks[start + 1:end]
        depth_words = []
        depth = 0
        for k, t in enumerate(span):
            if t.text in ("(", "{"):
                depth += 1
            elif t.text in (")", "}"):
                depth -= 1
            elif depth == 0 and (t.kind == "word" or t.text == ","):
                depth_words.append((k, t.upper()))
        joins = [k for k, w in depth_words if w == "JOIN"]
        if not joins or any(w in (",", "INNER", "CROSS", "NATURAL", "USING", "LATERAL") for _, w in depth_words):
            continue
        # Every join outer: one {oj}, nested when there are several.
        sides = [[w for k, w in depth_words if k < j][-2:] for j in joins]
        if not all(any(w in ("LEFT", "RIGHT", "FULL") for w in side) for side in sides):
            continue
        new_span = []
        for k, t in enumerate(span):
            new_span.append(t)
            nxt = next((x for x in span[k + 1:] if x.kind != "space"), None)
            if t.kind == "word" and t.upper() in ("LEFT", "RIGHT", "FULL") and nxt is not None and nxt.upper() == "JOIN":
                new_span.extend(tokens(" OUTER"))
        lead = 0
        while lead < len(new_span) and new_span[lead].kind == "space":
            lead += 1
        tail = len(new_span)
        while tail > lead and new_span[tail - 1].kind == "space":
            tail -= 1
        toks = toks[:start + 1] + new_span[:lead] + tokens("{oj ") + new_span[lead:tail] + tokens("}") + \
            new_span[tail:] + toks[end:]
    return toks


def ordered(sql):
    """Whether the query's rows come in an order it names: an ORDER BY at depth 0 after its last
    set operation."""
    toks = [t for t in tokens(sql) if t.kind != "space"]
    depth = 0
    order = False
    for k, t in enumerate(toks):
        if t.text == "(":
            depth += 1
        elif t.text == ")":
            depth -= 1
        elif depth == 0 and t.upper() == "BY" and k > 0 and toks[k - 1].upper() == "ORDER":
            order = True
        elif depth == 0 and t.upper() in ("UNION", "INTERSECT", "EXCEPT"):
            order = False
    return order


def variants(source, sql, native, given=None):
    """The forms of one query: [{"id", "sql", "values", "native"}]. given: the values of the query's
    own markers (a translation case's parameter set)."""
    toks = tokens(sql)
    found = literals(toks)
    given = list(given or [])
    own = [m for m in found if m.first == m.last and toks[m.first].text == "?"]
    if len(own) != len(given):
        return []
    for m, value in zip(own, given):
        m.value = value
    out = []
    if own:
        written, values = marked(toks, own, True)
        out.append({"id": source + " written", "sql": text_of(written), "values": values, "native": native})
    if len(found) > len(own):
        plain, values = marked(toks, found, False)
        out.append({"id": source + " markers", "sql": text_of(plain), "values": values, "native": native})
        if any(m.sign is not None for m in found):
            signed, values_signed = marked(toks, found, True)
            out.append({"id": source + " signs", "sql": text_of(signed), "values": values_signed, "native": native})
        escapes = escaped(plain)
        if text_of(escapes) != text_of(plain):
            out.append({"id": source + " escapes", "sql": text_of(escapes), "values": values, "native": native})
    else:
        escapes = escaped(toks)
        if text_of(escapes) != text_of(toks):
            out.append({"id": source + " escapes", "sql": text_of(escapes), "values": given, "native": native})
    return out


def corpus_forms(corpus):
    forms = []
    seen = collections.Counter()
    for entry in corpus:
        if entry["kind"] != "query" or not READ_QUERY.match(entry["sql"]):
            continue
        source = entry["from"]
        seen[source] += 1
        if seen[source] > 1:
            source = "%s #%d" % (source, seen[source])
        forms.extend(variants(source, entry["sql"], entry["sql"]))
    return forms


# The translation corpus: its cases as the runner reads them (TranslationCorpus.h, corpus/README.md).
def translation_cases():
    cases = []
    for name in sorted(os.listdir(TRANSLATION_CORPUS)):
        if not name.endswith(".txt"):
            continue
        lines = open(os.path.join(TRANSLATION_CORPUS, name), encoding="utf-8").read().split("\n")
        case = None
        part = None
        for line in lines:
            if line.startswith("### "):
                case = {"file": name, "name": line[4:].strip(), "settings": [], "sql": [], "sets": [], "texts": [],
                        "error": None}
                cases.append(case)
                part = "sql"
                continue
            if case is None:
                continue
            if part == "sql":
                if line.startswith("@"):
                    case["settings"].append(line)
                elif line.startswith("# ") or line == "#":
                    pass
                elif line.startswith("---"):
                    part = "params" if line.strip() == "--- params" else "expect"
                elif line.strip():
                    case["sql"].append(line)
            elif part == "params":
                if line.startswith("set "):
                    case["sets"].append(line[4:])
                elif line.strip() == "---":
                    part = "expect"
            elif part == "expect":
                if line.startswith("text |") and line.endswith("|"):
                    case["texts"].append(line[6:-1])
                elif line.startswith("error "):
                    case["error"] = line[6:].strip()
    return cases


PARAMETER = re.compile(r"([A-Z_]+):('(?:[^'\\]|\\.)*'|\S+)")


def parameter_value(kind, text):
    """A case's parameter as the Python value an application binds for it (pyodbc's own type)."""
    if text == "NULL":
        return None
    if text.startswith("'"):
        body = text[1:-1]
        raw = re.sub(r"\\x([0-9a-fA-F]{2})|\\(.)", lambda m: chr(int(m.group(1), 16)) if m.group(1) else
                     {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(m.group(2), m.group(2)), body)
    else:
        raw = text
    if kind in ("INTEGER", "SMALLINT", "TINYINT", "BIGINT"):
        return int(raw)
    if kind == "BIT":
        return raw == "1"
    if kind in ("FLOAT", "REAL", "DOUBLE"):
        return float(raw)
    if kind in ("NUMERIC", "DECIMAL"):
        return decimal.Decimal(raw)
    if kind == "DATE":
        return parse_date(raw)
    if kind == "TIMESTAMP":
        return parse_timestamp(raw)
    if kind in ("BINARY", "VARBINARY", "LONGVARBINARY"):
        return raw.encode("latin-1")
    if kind in ("CHAR", "VARCHAR", "LONGVARCHAR", "WCHAR", "WVARCHAR", "WLONGVARCHAR"):
        return raw
    raise ValueError(kind)


def translation_renamed(sql):
    """A case's SQL over tc_t and tc_u: s.t and t become tc_t (not the {t ...} escape's word)."""
    toks = tokens(sql)
    out = []
    k = 0
    while k < len(toks):
        t = toks[k]
        sig_prev = next((x for x in reversed(out) if x.kind != "space"), None)
        if t.kind == "word" and t.text.lower() == "s" and k + 2 < len(toks) and toks[k + 1].text == "." and \
                toks[k + 2].text.lower() in TRANSLATION_TABLES:
            out.append(Tok("word", TRANSLATION_TABLES[toks[k + 2].text.lower()]))
            k += 3
            continue
        if t.kind == "word" and t.text.lower() in TRANSLATION_TABLES and \
                (sig_prev is None or sig_prev.text not in (".", "{")):
            out.append(Tok("word", TRANSLATION_TABLES[t.text.lower()]))
        else:
            out.append(t)
        k += 1
    return text_of(out)


def translation_forms():
    forms = []
    for case in translation_cases():
        sql = "\n".join(case["sql"])
        if case["settings"] or case["error"] or not case["texts"] or not READ_QUERY.match(sql):
            continue
        if re.search(r"\ball_types\b|\bmain\s*\.|#|\bs\s*\.\s*(?!t\b|u\b)\w", sql, re.IGNORECASE):
            continue
        native = case["texts"][0]
        if "?" in native:
            continue
        native = re.sub(r"`s`\.`(t|u)`", lambda m: "`%s`" % TRANSLATION_TABLES[m.group(1)], native)
        given = []
        if case["sets"]:
            try:
                given = [parameter_value(k, v) for k, v in PARAMETER.findall(case["sets"][0])]
            except ValueError:
                continue
        source = "%s: %s" % (case["file"], case["name"])
        forms.extend(variants(source, translation_renamed(sql), native, given))
    return forms


# Literals of every type against the translation tables' columns, in the places an application
# binds them: the corpus's own literals are mostly numbers and texts.
TYPED_LITERALS = [
    ("a", "1", "-4"), ("p", "12.50", "-3.25"), ("c", "'abc'", "'x y '"), ("d", "DATE '2020-01-31'", "DATE '1999-12-31'"),
    ("ts", "TIMESTAMP '2020-01-31 10:20:30'", "TIMESTAMP '2021-02-01 00:00:00.5'"), ("bin", "X'00FF'", "X''"),
    ("a", "2.5E0", "-1.5E0"), ("b", "NULL", "5"),
]
TYPED_FORMS = [
    "SELECT a FROM tc_t WHERE {c} = {v}",
    "SELECT a FROM tc_t WHERE {c} <> {v} OR {c} IS NULL",
    "SELECT a, {c} = {v}, {c} > {w} FROM tc_t",
    "SELECT a, COALESCE({c}, {v}) FROM tc_t",
    "SELECT a FROM tc_t WHERE {c} IN ({v}, {w})",
    "SELECT a, CASE WHEN {c} = {v} THEN {w} ELSE {c} END FROM tc_t",
    "SELECT COUNT(*) FROM tc_t WHERE {c} BETWEEN {w} AND {v} OR {c} BETWEEN {v} AND {w}",
    "SELECT {v}, {w} FROM tc_u WHERE k = 1",
    "SELECT {v} || {w}, {c} || {v} FROM tc_t",
    "SELECT COUNT(*), MAX({v}) FROM range(3)",
    "SELECT array({v}, {w})[1], map('k', {v})['k'] FROM tc_u WHERE k = 1",
]


def typed_forms():
    forms = []
    for column, value, other in TYPED_LITERALS:
        for number, template in enumerate(TYPED_FORMS, 1):
            sql = template.format(c=column, v=value, w=other)
            forms.extend(variants("typed %d %s %s" % (number, column, value), sql, sql))
    return forms


# Answers and their comparison.
def canonical(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float, decimal.Decimal)):
        if isinstance(value, float):
            if value != value or value in (float("inf"), float("-inf")):
                return repr(value)
            value = decimal.Decimal("%.15g" % value)
        value = decimal.Decimal(value)
        if value == 0:
            return "0"
        return "%s" % value.normalize()
    if isinstance(value, (bytes, bytearray)):
        return "x" + bytes(value).hex()
    if isinstance(value, (datetime.date, datetime.datetime, datetime.time)):
        return value.isoformat()
    return str(value)


def answer(cursor, sql, values, in_order):
    import pyodbc
    try:
        if values:
            cursor.execute(sql, *values)
        else:
            cursor.execute(sql)
        if cursor.description is None:
            return {"state": "", "columns": 0, "rows": []}
        rows = ["\t".join(canonical(v) for v in row) for row in cursor.fetchall()]
        return {"state": "", "columns": len(cursor.description), "rows": rows if in_order else sorted(rows)}
    except pyodbc.Error as e:
        state = e.args[0] if e.args else "?"
        text = e.args[1] if len(e.args) > 1 else ""
        return {"state": state, "message": re.sub(r"^(\[[^]]*\])+\s*", "", text)[:300], "columns": 0, "rows": []}
    except (ValueError, OverflowError, UnicodeError) as e:
        # A value pyodbc cannot bind or read: a difference of its own, never a lost form.
        return {"state": "client", "message": "%s: %s" % (type(e).__name__, e), "columns": 0, "rows": []}


def difference(default, native):
    """The class of difference between the default mode's answer and the native mode's, or None."""
    if default["state"] and native["state"]:
        return None
    if default["state"]:
        return "default refuses %s" % default["state"]
    if native["state"]:
        return "native refuses %s" % native["state"]
    if default["columns"] != native["columns"]:
        return "columns"
    if default["rows"] != native["rows"]:
        if sorted(default["rows"]) == sorted(native["rows"]):
            return "order"
        return "rows" if len(default["rows"]) == len(native["rows"]) else "row count"
    return None


def load_expected():
    """{(server, id): (class, reason)} from expected_differences.txt: lines "servers | class | id |
    reason", servers a comma list of testserver and releases, or *."""
    expected = {}
    for number, line in enumerate(open(EXPECTED, encoding="utf-8"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = [c.strip() for c in line.rstrip("\n").split(" | ")]
        if len(cells) != 4 or not cells[3]:
            sys.exit("%s:%d: not 'servers | class | id | reason'" % (EXPECTED, number))
        servers = SERVERS if cells[0] == "*" else [s.strip() for s in cells[0].split(",")]
        for server in servers:
            if server not in SERVERS:
                sys.exit("%s:%d: unknown server %r" % (EXPECTED, number, server))
            if (server, cells[2]) in expected:
                sys.exit("%s:%d: %s listed twice for %s" % (EXPECTED, number, cells[2], server))
            expected[(server, cells[2])] = (cells[1], cells[3])
    return expected


def all_forms():
    corpus = make_corpus_entries()
    return corpus, corpus_forms(corpus) + translation_forms() + typed_forms()


def make_corpus_entries():
    with open(CORPUS, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def needed_setup(corpus, forms):
    """The setup statements of the corpus that make the tables the forms read, and those they read."""
    setups = [e for e in corpus if e["kind"] == "setup"]
    words = set()
    for form in forms:
        words.update(w.lower() for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", form["native"]))
    chosen = set()
    grew = True
    while grew:
        grew = False
        for k, entry in enumerate(setups):
            if k in chosen:
                continue
            target = make_corpus.CREATED.match(entry["sql"]) or make_corpus.INSERT_VALUES.match(entry["sql"])
            if target and target.group(1).lower() in words:
                chosen.add(k)
                words.update(w.lower() for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", entry["sql"]))
                grew = True
    return [e for k, e in enumerate(setups) if k in chosen]


def set_up(connection_text, corpus, forms, spark):
    import pyodbc
    connection = pyodbc.connect(connection_text, autocommit=True)
    cursor = connection.cursor()
    if spark:
        import fidelity
        # The fidelity check's tables, kept on the server between runs under the hash of their setup.
        fidelity.set_up(cursor, corpus, True)
    else:
        for entry in needed_setup(corpus, forms):
            answer(cursor, entry["sql"], [], False)
    for sql in ["DROP TABLE IF EXISTS tc_t", "DROP TABLE IF EXISTS tc_u"] + TRANSLATION_SETUP:
        cursor.execute(sql)
    connection.close()


def run(options):
    import pyodbc
    corpus, forms = all_forms()
    if options.sample and options.sample < len(forms):
        forms = random.Random(options.seed).sample(forms, options.sample)
        forms.sort(key=lambda f: f["id"])
    if options.list:
        for form in forms:
            print(json.dumps(form, default=str))
        return 0
    expected = load_expected()
    # The log is read from before the set-up: the fidelity check's tables may be made here.
    log_start = os.path.getsize(options.spark_log) if options.spark_log and os.path.exists(options.spark_log) else 0
    started = time.monotonic()
    set_up(options.native, corpus, forms, options.spark)
    set_up_seconds = time.monotonic() - started
    # The forms of one query go to one worker, which asks the native mode once for them all.
    by_native = collections.OrderedDict()
    for at, form in enumerate(forms):
        by_native.setdefault(form["native"], []).append(at)
    groups = list(by_native.values())
    report = [None] * len(forms)
    refused_native = []
    lost = []

    def serve(index):
        links = {}
        for mode in ("default", "native"):
            links[mode] = pyodbc.connect(getattr(options, mode), autocommit=True)
            if options.spark:
                links[mode].cursor().execute("USE " + DATABASE)
        for group in groups[index::options.connections]:
            native = None
            for at in group:
                form = forms[at]
                in_order = ordered(form["native"])
                default = answer(links["default"].cursor(), form["sql"], form["values"], in_order)
                if native is None:
                    native = answer(links["native"].cursor(), form["native"], [], in_order)
                    if native["state"]:
                        refused_native.append(form["native"])
                if "08S01" in (default["state"], native["state"]):
                    lost.append("%s: %s" % (form["id"], default.get("message") or native.get("message")))
                    return
                report[at] = {"id": form["id"], "class": difference(default, native), "sql": form["sql"],
                              "values": [canonical(v) for v in form["values"]], "native": form["native"],
                              "default answer": default, "native answer": native}
        for link in links.values():
            link.close()

    started = time.monotonic()
    workers = [threading.Thread(target=serve, args=(i,)) for i in range(options.connections)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    seconds = time.monotonic() - started
    if lost:
        sys.exit("FAIL: the server went away at %s" % lost[0])
    if None in report:
        sys.exit("FAIL: a worker ended before its forms were answered")
    markers = sum(len(form["values"]) for form in forms)
    print("%d forms (%d markers bound) on %s: set-up %.1f s, queries %.1f s" %
          (len(forms), markers, options.server, set_up_seconds, seconds))
    if options.refused:
        write_refused(options, refused_native, log_start, forms)
    if options.report:
        with open(options.report, "w", encoding="utf-8") as f:
            json.dump(report, f, indent=1, sort_keys=True, default=str)

    faults = []
    by_class = collections.Counter()
    for item in report:
        listed = expected.get((options.server, item["id"]))
        if item["class"]:
            by_class[item["class"]] += 1
        if item["class"] and (listed is None or listed[0] != item["class"]):
            faults.append("a difference not listed: %s: %s\n    default %s %s\n    native  %s\n    answers %s / %s" % (
                item["id"], item["class"], json.dumps(item["sql"]), item["values"], json.dumps(item["native"]),
                json.dumps(item["default answer"])[:400], json.dumps(item["native answer"])[:400]))
        elif listed is not None and not item["class"]:
            faults.append("listed but no longer differs on %s: %s (take it off %s)" %
                          (options.server, item["id"], os.path.basename(EXPECTED)))
    for kind, count in by_class.most_common():
        print("  %5d  %s" % (count, kind))
    for fault in faults:
        print("FAIL:", fault)
    print("%d differences, %d not as listed" % (sum(by_class.values()), len(faults)))
    return 1 if faults else 0


def skeleton(sql):
    """A statement's words and signs without the aliases the default mode writes, its blanks,
    quotes of names and parentheses, lowercase: the same for a query and its written text."""
    sql = re.sub(r"\bAS (C_[0-9a-f]+|EXPR_\d+(_\d+)*)\b", "", sql)
    return re.sub(r"[\s`()]+", "", sql).lower()


def write_refused(options, refused_native, log_start, forms):
    """The statements Spark refused that this check sent, for the check of its log: the native
    texts as sent, and those the default mode wrote for this run's forms, read from the log after
    log_start: the ones naming the corpus's tables, or the same as a form's query but for aliases,
    blanks and parentheses."""
    refused = set(refused_native)
    if options.spark_log and os.path.exists(options.spark_log):
        import server_log
        with open(options.spark_log, encoding="utf-8", errors="replace") as f:
            f.seek(log_start)
            text = f.read()
        statements = {m.group(2): m.group(1) for m in server_log.SUBMITTED.finditer(text)}
        # The logic tests', the differential generator's and the translation corpus's tables, and
        # those of the corpus's own statements (statements.sql) in their database.
        names = re.compile(r"\b(s_[a-z0-9_]+__\w+|d\d+__t\d+|tc_[tu]|fidelity_corpus\.c_\w+)\b", re.IGNORECASE)
        skeletons = {skeleton(form["native"]) for form in forms}
        for m in server_log.FAILED.finditer(text):
            statement = statements.get(m.group(1))
            if statement is not None and (names.search(statement.replace("`", "")) or skeleton(statement) in skeletons):
                refused.add(statement)
    os.makedirs(os.path.dirname(os.path.abspath(options.refused)), exist_ok=True)
    with open(options.refused, "w", encoding="utf-8") as f:
        f.write("".join(json.dumps(sql) + "\n" for sql in sorted(refused)))


# Where a literal becomes a marker and where it stays: (query, its markers form, the values bound).
RULE_CASES = [
    ("SELECT a, 1 FROM t GROUP BY 1, a ORDER BY 2 DESC, 1 LIMIT 3", "SELECT a, ? FROM t GROUP BY 1, a ORDER BY 2 DESC, 1 LIMIT 3", [1]),
    ("SELECT a FROM t ORDER BY a + 1 LIMIT 1, 2", "SELECT a FROM t ORDER BY a + ? LIMIT 1, 2", [1]),
    ("SELECT TOP 2 a FROM t WHERE a = -5", "SELECT TOP 2 a FROM t WHERE a = ?", [-5]),
    ("SELECT a - 5, - 1.50, -(3)", "SELECT a - ?, ?, -(?)", [5, decimal.Decimal("-1.50"), 3]),
    ("SELECT CAST('x' AS DECIMAL(5,1)), CAST(NULL AS VARCHAR(12))", "SELECT CAST(? AS DECIMAL(5,1)), CAST(? AS VARCHAR(12))",
     ["x", None]),
    ("SELECT INTERVAL '1' DAY, {d '2020-01-31'}, {fn TIMESTAMPADD(SQL_TSI_DAY, 2, d)}",
     "SELECT INTERVAL '1' DAY, {d '2020-01-31'}, {fn TIMESTAMPADD(SQL_TSI_DAY, ?, d)}", [2]),
    ("SELECT a FROM t WHERE c LIKE 'a!%' ESCAPE '!' AND b IS NOT NULL AND d = DATE '2020-01-31'",
     "SELECT a FROM t WHERE c LIKE ? ESCAPE '!' AND b IS NOT NULL AND d = ?", ["a!%", datetime.date(2020, 1, 31)]),
    ("SELECT X'00FF', TRUE, 1.5E3, 'it''s', TIMESTAMP '2020-01-31 10:20:30.5'", "SELECT ?, ?, ?, 'it''s', ?",
     [b"\x00\xff", True, 1500.0, datetime.datetime(2020, 1, 31, 10, 20, 30, 500000)]),
    ("SELECT 5 AS five, t.a FROM t", "SELECT ? AS five, t.a FROM t", [5]),
    ("SELECT * FROM t PIVOT (SUM(a + 1) FOR b IN ('p', 'q')) pv WHERE c = 2", "SELECT * FROM t PIVOT (SUM(a + 1) FOR b IN ('p', 'q')) pv WHERE c = ?", [2]),
]


def check_rules():
    """Fails on a rule case whose markers form or values are not as written."""
    wrong = []
    for sql, expected_sql, expected_values in RULE_CASES:
        toks = tokens(sql)
        written, values = marked(toks, literals(toks), False)
        if text_of(written) != expected_sql or values != expected_values:
            wrong.append("%s\n    gives %s %r\n    not   %s %r" % (sql, text_of(written), values, expected_sql, expected_values))
    for line in wrong:
        print("FAIL: markers form of", line)
    return not wrong


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--default", help="the connection in the default mode")
    parser.add_argument("--native", help="the connection in the native mode")
    parser.add_argument("--server", choices=SERVERS, default="testserver")
    parser.add_argument("--sample", type=int, default=0, help="forms drawn (0: all)")
    parser.add_argument("--seed", type=int, default=102)
    parser.add_argument("--spark", action="store_true", help="the server is Spark: its tables are kept")
    parser.add_argument("--spark-log", help="the Spark server's log, read for the texts it refused")
    parser.add_argument("--refused", help="writes the statements Spark refused there, one JSON text a line")
    parser.add_argument("--report", help="writes every form's answers there, as JSON")
    parser.add_argument("--connections", type=int, default=1, help="pairs of connections at once")
    parser.add_argument("--list", action="store_true", help="prints the forms and ends")
    options = parser.parse_args()
    if not options.list and not (options.default and options.native):
        parser.error("--default and --native are needed")
    if not check_rules():
        return 1
    return run(options)


if __name__ == "__main__":
    sys.exit(main())
