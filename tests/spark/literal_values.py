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
not know the setting), and with it the values of DDL (comments, table properties), which Spark
unescapes even then, and server-side properties holding ${...}."""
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


def check_session(cursor, check, table, stored, what, before=""):
    """Bound values (each after the text before) and the application's literals read back, and with
    stored (value to its count of rows in table) the rows that = and LIKE find, a statement each."""
    # Read as written, a value ending in a lone backslash is the rest joined to chr(92).
    values = [before + v for v in VALUES]
    markers = ", ".join("?" * len(values))
    literals = ", ".join(odbc_literal(v) for v in values)
    for how, sql, parameters in (("bound", "SELECT " + markers, values), ("literals", "SELECT " + literals, [])):
        try:
            got = [tuple(r) for r in cursor.execute(sql, *parameters).fetchall()]
        except pyodbc.Error as e:
            check(False, "%s: %s: %s" % (what, how, e))
            continue
        check(got == [tuple(values)], "%s: %s: %r" % (what, how, [(v, g) for v, g in zip(values, got[0]) if v != g]))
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


def check_ddl_values(cursor, check, table, using):
    """The values of a table's comment, a column's comment and a table property, which Spark
    unescapes whatever the session reads literals as."""
    for n, value in enumerate(VALUES):
        name = "%s_d%d" % (table, n)
        literal = odbc_literal(value)
        try:
            cursor.execute("DROP TABLE IF EXISTS %s" % name)
            cursor.execute("CREATE TABLE %s (a INT COMMENT %s)%s COMMENT %s TBLPROPERTIES ('k' = %s)"
                           % (name, literal, using, literal, literal))
            column = [tuple(r) for r in cursor.execute("DESCRIBE TABLE %s" % name).fetchall()][0][2]
            comment = [r[1] for r in cursor.execute("DESCRIBE TABLE EXTENDED %s" % name).fetchall()
                       if "Comment" == r[0]]
            prop = cursor.execute("SHOW TBLPROPERTIES %s ('k')" % name).fetchall()[0][-1]
            got = (column, comment[0] if comment else None, prop)
            check(got == (value, value, value), "DDL values read as written: %r gave %r" % (value, got))
            cursor.execute("DROP TABLE %s" % name)
        except pyodbc.Error as e:
            check(False, "DDL values read as written: %r: %s" % (value, e))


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
        check_session(connection.cursor(), check, table, None if before else stored, name, before)
    setting = connect("")
    session = setting.cursor()
    session.execute("SET spark.sql.variable.substitute=false")
    check_session(session, check, table, stored, "substitution off")
    session.execute("SET spark.sql.variable.substitute=true")
    # Keys the server takes for others (server-side properties reach it in lower case) leave
    # its reading as it was.
    session.execute("SET SPARK.SQL.PARSER.ESCAPEDSTRINGLITERALS=true")
    check_session(session, check, table, None, "another key's SET")
    for extra in ("SSP_spark.sql.parser.escapedStringLiterals=true",
                  "SSP_spark.sql.parser.escapedStringLiterals=true;ApplySSPWithQueries=1"):
        property_session = connect(extra)
        check_session(property_session.cursor(), check, table, None, extra)
        property_session.close()
    # A server-side property reaches the server as written, in the OpenSession request's place
    # and as a statement, and leaves the session's substitution as it was (on Spark: the test
    # server substitutes no request value, and resets no single key).
    for extra in ("", ";ApplySSPWithQueries=1") if as_written else ():
        property_session = connect("SSP_spark.gravlin.ref=%s%s" % (REFERENCE, extra))
        got = [tuple(r) for r in property_session.cursor().execute("SET spark.gravlin.ref").fetchall()]
        check(got == [("spark.gravlin.ref", REFERENCE)], "a server-side property holding ${%s: %r" % (extra, got))
        got = [tuple(r) for r in property_session.cursor().execute("SET spark.sql.variable.substitute").fetchall()]
        check(got == [("spark.sql.variable.substitute", "true")], "the substitution after it%s: %r" % (extra, got))
        property_session.close()
    if as_written:
        session.execute("SET spark.sql.parser.escapedStringLiterals=true")
        check_session(session, check, table, stored, "literals read as written")
        check_ddl_values(session, check, table, using)
        session.execute("RESET spark.sql.parser.escapedStringLiterals")
        check_session(session, check, table, None, "after RESET")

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
