"""Values, literals and names of the default mode (UseNativeQuery=0) that the server must read as
the application's characters: Spark substitutes ${...} anywhere in a statement's text before it
parses it (spark.sql.variable.substitute, on by default), and with
spark.sql.parser.escapedStringLiterals on it reads backslashes in literals as written. Shared by
statements.py (real Spark) and tests/integration/literal_values.py (the test server, which
substitutes as Spark does).

check_values(connect, check, table, as_written=True, using=" USING parquet") runs every case on
connections that connect(extra) opens, in a schema where it may create table (in the format using
names: a text table would split a value at its line feed); check(condition, what) records a
failure. as_written=False leaves out the session reading literals as written (a server that does
not know the setting)."""
import pyodbc

VALUES = ["${env:HOME}", "${system:user.name}", "${spark:x}", "${hiveconf:x}", "${hivevar:x}", "${x}", "$", "$$",
          "{", "}", "\\$", "\\${x}", "ends in $", "$${x}}", "a\nline feed", "it's", "back\\slash", "\\", "say \"hi\""]
REFERENCE = "${system:user.name}"


def odbc_literal(value):
    return "'" + value.replace("'", "''") + "'"


# pyodbc sends a value longer than maxwrite bytes (at least 255; even, as it cuts wide text there)
# with SQLPutData: the values of that
# path come after this.
LONG = "." * 300


def binding_paths(connect):
    """(name, connection, the text before each value) for each way a text value is bound:
    SQL_C_WCHAR (pyodbc's own), SQL_C_CHAR as UTF-8, and data at execution."""
    wide = connect("")
    narrow = connect("")
    narrow.setencoding(encoding="utf-8", ctype=pyodbc.SQL_CHAR)
    pieces = connect("")
    pieces.maxwrite = 256
    return [("SQL_C_WCHAR", wide, ""), ("SQL_C_CHAR", narrow, ""), ("data at execution", pieces, LONG)]


def is_written(value, as_written):
    """Read as written, a literal ending in a lone backslash has no form: the driver refuses it."""
    if not as_written:
        return True
    at = 0
    while at < len(value) - 1:
        at += 2 if value[at] == "\\" else 1
    return not (at == len(value) - 1 and value[-1] == "\\")


def one_of(value, as_written, check, what, run):
    """Runs the statement; a value that has no form read as written must be refused (100908)."""
    try:
        got = run()
    except pyodbc.Error as e:
        check(not is_written(value, as_written) and "100908" in str(e), "%s: %s" % (what, e))
        return None
    check(is_written(value, as_written), "%s: sent though it has no form" % what)
    return got


def check_session(cursor, check, table, stored, what, as_written, before=""):
    """Bound values (each after the text before) and the application's literals read back, and with
    stored (value to its count of rows in table) the rows that = and LIKE find, a statement each."""
    values = [before + v for v in VALUES if is_written(v, as_written)]
    for value in (before + v for v in VALUES if not is_written(v, as_written)):
        one_of(value, as_written, check, "%s: %r" % (what, value), lambda: cursor.execute("SELECT ?", value))
    markers = ", ".join("?" * len(values))
    literals = ", ".join(odbc_literal(v) for v in values)
    for how, sql, parameters in (("bound", "SELECT " + markers, values), ("literals", "SELECT " + literals, [])):
        got = one_of("", as_written, check, "%s: %s" % (what, how),
                     lambda: [tuple(r) for r in cursor.execute(sql, *parameters).fetchall()])
        check(got is None or got == [tuple(values)],
              "%s: %s: %r" % (what, how, got and [(v, g) for v, g in zip(values, got[0]) if v != g]))
    if not stored:
        return
    expected = sorted((v, stored[v]) for v in values)
    where = " OR ".join("(s = %s AND s LIKE %s)" for _ in values)
    for how, condition, parameters in (("bound", where % (("?",) * 2 * len(values)), [v for v in values for _ in "=~"]),
                                       ("literals", where % tuple(odbc_literal(v) for v in values for _ in "=~"), [])):
        sql = "SELECT s, count(*) FROM %s WHERE %s GROUP BY s" % (table, condition)
        try:
            got = sorted(tuple(r) for r in cursor.execute(sql, *parameters).fetchall())
        except pyodbc.Error as e:
            check(False, "%s: = and LIKE, %s: %s" % (what, how, e))
            continue
        check(got == expected, "%s: = and LIKE, %s: %r" % (what, how, [r for r in got if r not in expected] +
                                                          [r for r in expected if r not in got]))


def check_values(connect, check, table, as_written=True, using=" USING parquet"):
    paths = binding_paths(connect)
    cursor = paths[0][1].cursor()
    cursor.execute("DROP TABLE IF EXISTS %s" % table)
    cursor.execute("CREATE TABLE %s (id INT, s STRING)%s" % (table, using))
    # Stored through each path: one row at a time, and as a parameter array in one INSERT.
    rows = []
    for n, (name, connection, before) in enumerate(paths):
        insert = connection.cursor()
        insert.execute("INSERT INTO %s (id, s) VALUES (?, ?)" % table, 100 * n, before + REFERENCE)
        # The other paths row by row, a few values: a statement each.
        insert.fast_executemany = "SQL_C_WCHAR" == name
        values = VALUES if insert.fast_executemany else VALUES[:3]
        batch = [(100 * n + 1 + i, before + v) for i, v in enumerate(values)]
        insert.executemany("INSERT INTO %s (id, s) VALUES (?, ?)" % table, batch)
        rows += [(100 * n, before + REFERENCE)] + batch
    got = [tuple(r) for r in cursor.execute("SELECT id, s FROM %s ORDER BY id" % table).fetchall()]
    check(got == sorted(rows), "stored byte for byte: %r" % [r for r in got if r not in rows])
    stored = {v: sum(1 for _, s in rows if s == v) for v in VALUES}

    for name, connection, before in paths:
        check_session(connection.cursor(), check, table, None if before else stored, name, False, before)
    setting = connect("")
    session = setting.cursor()
    session.execute("SET spark.sql.variable.substitute=false")
    check_session(session, check, table, stored, "substitution off", False)
    session.execute("SET spark.sql.variable.substitute=true")
    # Keys the server takes for others (server-side properties reach it in lower case) leave
    # its reading as it was.
    session.execute("SET SPARK.SQL.PARSER.ESCAPEDSTRINGLITERALS=true")
    check_session(session, check, table, None, "another key's SET", False)
    for extra in ("SSP_spark.sql.parser.escapedStringLiterals=true",
                  "SSP_spark.sql.parser.escapedStringLiterals=true;ApplySSPWithQueries=1"):
        property_session = connect(extra)
        check_session(property_session.cursor(), check, table, None, extra, False)
        property_session.close()
    if as_written:
        session.execute("SET spark.sql.parser.escapedStringLiterals=true")
        check_session(session, check, table, stored, "literals read as written", True)
        session.execute("RESET spark.sql.parser.escapedStringLiterals")
        check_session(session, check, table, None, "after RESET", False)

    # A name holding ${ has no form: refused before anything is sent, nothing created. A column
    # alias stays the driver's own.
    try:
        session.execute('CREATE TABLE %s_n ("%s" INT)' % (table, REFERENCE))
        check(False, "a name holding ${ was sent")
    except pyodbc.Error as e:
        check(e.args[0] == "42000" and "100907" in str(e), "a name holding ${: %s" % e)
    check(not [r for r in session.tables(table=table + "_n")], "a table made of a refused name")
    session.execute('SELECT s AS "%s" FROM %s WHERE id = 0' % (REFERENCE, table)).fetchall()
    check([d[0] for d in session.description] == [REFERENCE], "an alias: %r" % (session.description,))
    session.execute('CREATE TABLE %s_n ("a$" INT, "{b}" INT)' % table)
    session.execute("INSERT INTO %s_n VALUES (1, 2)" % table)
    got = [tuple(r) for r in session.execute('SELECT "a$", "{b}" FROM %s_n' % table).fetchall()]
    check(got == [(1, 2)] and [d[0] for d in session.description] == ["a$", "{b}"], "names with $ and {: %r" % got)
    session.execute("DROP TABLE %s_n" % table)
    cursor.execute("DROP TABLE %s" % table)
    for _, connection, _ in paths:
        connection.close()
    setting.close()
