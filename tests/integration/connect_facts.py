#!/usr/bin/python3
"""What a connected application learns of the server through unixODBC (DSN GravlinDSN, see
connect_facts.sh): SQLGetInfo answers through pyodbc, and the current catalog kept in step between
statements (USE CATALOG, SET of the catalog key), SQLSetConnectAttr and SQLGetConnectAttr through
the driver manager's own calls (pyodbc reads and sets no text attribute).

Usage: connect_facts.py <server version> <Hive major.minor the driver must derive> <Unicode 0|1>
                        <catalog key through SET followed: 0|1 (the protocol is 0xA504 or later)>
                        <the mechanism asks for UID and PWD: 0|1>
The server knows the catalogs spark_catalog (its own) and other_cat.
"""
import ctypes
import sys

import pyodbc

CONNECT = "DSN=GravlinDSN;UID=alice;PWD=wonderland"

# The keywords of a Hive 3 server; older servers lack some of them.
HIVE_3_KEYWORDS = ("CACHE,CONF,CUBE,DATABASE,DAYOFWEEK,EXCHANGE,EXTENDED,FLOOR,FOLLOWING,GROUPING,IF,IMPORT,"
                   "LATERAL,LESS,MACRO,MORE,OUT,OVER,PARTIALSCAN,PARTITION,PERCENT,PRECEDING,RANGE,READS,"
                   "REDUCE,REGEXP,RLIKE,ROLLUP,ROW,START,SYNC,TABLESAMPLE,TRANSFORM,TRIGGER,UNBOUNDED,"
                   "UNIQUEJOIN,UTC_TMESTAMP,WINDOW").split(",")
MISSING_BEFORE = [((3, 0), {"SYNC"}), ((2, 2), {"DAYOFWEEK", "FLOOR"}), ((2, 1), {"CACHE"}),
                  ((2, 0), {"REGEXP", "RLIKE", "START"})]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def expected_keywords(hive):
    words = set(HIVE_3_KEYWORDS)
    for version, missing in MISSING_BEFORE:
        if hive < version:
            words -= missing
    return ",".join(sorted(words))


def expected_conversions(unicode):
    """The SQL_CONVERT mask of a number on a Hive type level 4 server: the numbers but NUMERIC,
    bit and the variable character type."""
    return 8417500 if unicode else 29148


def check_info(server_version, hive, unicode):
    connection = pyodbc.connect(CONNECT, autocommit=True)
    check(connection.getinfo(pyodbc.SQL_DBMS_NAME) == "Spark SQL",
          "DBMS name %r" % connection.getinfo(pyodbc.SQL_DBMS_NAME))
    # ODBC's form, ##.##.####, then the server's own text where the numbers do not say all of it.
    numbers = [int(part) for part in server_version.split(".")]
    dbms_version = "%02d.%02d.%04d" % tuple((numbers + [0, 0])[:3])
    if ".".join(str(number) for number in numbers[:3]) != server_version:
        dbms_version += " " + server_version
    check(connection.getinfo(pyodbc.SQL_DBMS_VER) == dbms_version,
          "DBMS version %r, expected %r" % (connection.getinfo(pyodbc.SQL_DBMS_VER), dbms_version))
    keywords = connection.getinfo(pyodbc.SQL_KEYWORDS)
    check(keywords == expected_keywords(hive), "keywords %r for Hive %r" % (keywords, hive))

    mask = expected_conversions(unicode)
    for name in ("SQL_CONVERT_INTEGER", "SQL_CONVERT_BIGINT", "SQL_CONVERT_DOUBLE", "SQL_CONVERT_BIT"):
        check(connection.getinfo(getattr(pyodbc, name)) == mask,
              "%s %r, expected %r" % (name, connection.getinfo(getattr(pyodbc, name)), mask))
    # Text reaches the dates too.
    text = mask | 32768 | 131072
    wide, narrow = connection.getinfo(pyodbc.SQL_CONVERT_WVARCHAR), connection.getinfo(pyodbc.SQL_CONVERT_VARCHAR)
    check((wide, narrow) == ((text, 0) if unicode else (0, text)), "WVARCHAR %r, VARCHAR %r" % (wide, narrow))
    check(connection.getinfo(pyodbc.SQL_CONVERT_BINARY) == 0, "BINARY conversions")

    # The catalog a USE CATALOG statement chose is the data source's current database.
    cursor = connection.cursor()
    check(connection.getinfo(pyodbc.SQL_DATABASE_NAME) == "spark_catalog", "the first catalog")
    cursor.execute("USE CATALOG other_cat")
    check(connection.getinfo(pyodbc.SQL_DATABASE_NAME) == "other_cat",
          "after USE CATALOG: %r" % connection.getinfo(pyodbc.SQL_DATABASE_NAME))
    check(cursor.execute("SELECT 41 + 1").fetchone()[0] == 42, "a query")
    connection.close()


class Odbc:
    """The driver manager's calls on one connection."""

    SQL_ATTR_CURRENT_CATALOG = 109

    def __init__(self, browse_rounds=None):
        """Connects with SQLDriverConnect, or through SQLBrowseConnect rounds: each a text and
        the keys that round must still ask for (none on the last)."""
        self.lib = ctypes.CDLL("libodbc.so.2")
        self.lib.SQLAllocHandle.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
        self.lib.SQLSetEnvAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        self.lib.SQLDriverConnect.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short,
                                              ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short),
                                              ctypes.c_ushort]
        self.lib.SQLBrowseConnect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short, ctypes.c_char_p,
                                              ctypes.c_short, ctypes.POINTER(ctypes.c_short)]
        self.lib.SQLSetConnectAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self.lib.SQLGetConnectAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_int)]
        self.lib.SQLExecDirect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.SQLFetch.argtypes = [ctypes.c_void_p]
        self.lib.SQLGetData.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_short, ctypes.c_char_p,
                                        ctypes.c_long, ctypes.POINTER(ctypes.c_long)]
        self.lib.SQLFreeHandle.argtypes = [ctypes.c_short, ctypes.c_void_p]
        self.lib.SQLDisconnect.argtypes = [ctypes.c_void_p]
        self.lib.SQLGetDiagRec.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.c_short, ctypes.c_char_p,
                                           ctypes.POINTER(ctypes.c_int), ctypes.c_char_p, ctypes.c_short,
                                           ctypes.POINTER(ctypes.c_short)]
        self.env = ctypes.c_void_p()
        self.lib.SQLAllocHandle(1, None, ctypes.byref(self.env))
        self.lib.SQLSetEnvAttr(self.env, 200, ctypes.c_void_p(3), 0)
        self.dbc = ctypes.c_void_p()
        self.lib.SQLAllocHandle(2, self.env, ctypes.byref(self.dbc))
        if browse_rounds is None:
            rc = self.lib.SQLDriverConnect(self.dbc, None, CONNECT.encode(), -3, None, 0, None, 0)
            check(rc in (0, 1), "connect: %r" % (self.diagnostic(2, self.dbc),))
            return
        for text, required in browse_rounds:
            out, length = ctypes.create_string_buffer(8192), ctypes.c_short()
            rc = self.lib.SQLBrowseConnect(self.dbc, text.encode(), len(text), out, len(out), ctypes.byref(length))
            asked = {item.split(":")[0] for item in out.value.decode().split(";")
                     if item.endswith("?") and not item.startswith("*")}
            expected_rc = (99,) if required else (0, 1)
            check(rc in expected_rc and asked == required,
                  "browse round %r: %d asking for %r (%r), expected %r" % (text, rc, asked, self.diagnostic(2, self.dbc),
                                                                            required))

    def diagnostic(self, kind, handle):
        state, text = ctypes.create_string_buffer(6), ctypes.create_string_buffer(1024)
        native, length = ctypes.c_int(), ctypes.c_short()
        self.lib.SQLGetDiagRec(kind, handle, 1, state, ctypes.byref(native), text, len(text), ctypes.byref(length))
        return state.value.decode(), text.value.decode()

    def catalog_attribute(self):
        value, length = ctypes.create_string_buffer(256), ctypes.c_int()
        rc = self.lib.SQLGetConnectAttr(self.dbc, self.SQL_ATTR_CURRENT_CATALOG, value, len(value),
                                        ctypes.byref(length))
        check(rc == 0, "SQLGetConnectAttr: %r" % (self.diagnostic(2, self.dbc),))
        return value.value.decode()

    def set_catalog_attribute(self, name):
        return self.lib.SQLSetConnectAttr(self.dbc, self.SQL_ATTR_CURRENT_CATALOG, name.encode(), -3)

    def run(self, statement):
        """Runs the statement; the first value of its first row, or None without rows."""
        stmt = ctypes.c_void_p()
        self.lib.SQLAllocHandle(3, self.dbc, ctypes.byref(stmt))
        try:
            rc = self.lib.SQLExecDirect(stmt, statement.encode(), -3)
            check(rc in (0, 1, 100), "%s: %r" % (statement, self.diagnostic(3, stmt)))
            if self.lib.SQLFetch(stmt) != 0:
                return None
            value, indicator = ctypes.create_string_buffer(256), ctypes.c_long()
            self.lib.SQLGetData(stmt, 1, 1, value, len(value), ctypes.byref(indicator))
            return value.value.decode()
        finally:
            self.lib.SQLFreeHandle(3, stmt)

    def close(self):
        self.lib.SQLDisconnect(self.dbc)
        self.lib.SQLFreeHandle(2, self.dbc)
        self.lib.SQLFreeHandle(1, self.env)


def check_catalog_in_step(is_set_followed):
    odbc = Odbc()

    def in_step(expected, after):
        attribute = odbc.catalog_attribute()
        server = odbc.run("SELECT current_catalog()")
        check(attribute == expected and server == expected,
              "after %s: the attribute says %r, the server %r, expected %r" % (after, attribute, server, expected))

    in_step("spark_catalog", "connect")
    odbc.run("USE CATALOG other_cat")
    in_step("other_cat", "USE CATALOG")
    odbc.run("USE default")
    in_step("other_cat", "USE of a database")
    check(odbc.set_catalog_attribute("spark_catalog") == 0, "SQLSetConnectAttr: %r" % (odbc.diagnostic(2, odbc.dbc),))
    in_step("spark_catalog", "SQLSetConnectAttr")
    if is_set_followed:
        odbc.run("SET velmora.catalog = other_cat")
        in_step("other_cat", "SET of the catalog key")
    else:
        odbc.run("USE CATALOG other_cat")
    # A catalog the server refuses leaves both where they were.
    check(odbc.set_catalog_attribute("no_such_catalog") == -1, "an unknown catalog was accepted")
    check("CATALOG_NOT_FOUND" in odbc.diagnostic(2, odbc.dbc)[1], "the refusal: %r" % (odbc.diagnostic(2, odbc.dbc),))
    in_step("other_cat", "a refused SQLSetConnectAttr")
    odbc.close()


def check_browse(is_login_asked):
    """SQLBrowseConnect from the data source's name: the rounds ask for what the mechanism needs,
    the last one connects, and the connection runs a query."""
    rounds = [("DSN=GravlinDSN", {"UID", "PWD"}), ("UID=alice;PWD=wonderland", set())] if is_login_asked else \
        [("DSN=GravlinDSN", set())]
    odbc = Odbc(rounds)
    check(odbc.run("SELECT current_catalog()") == "spark_catalog", "a query on the browsed connection")
    odbc.close()


def main():
    server_version, hive, unicode = sys.argv[1], tuple(int(part) for part in sys.argv[2].split(".")), sys.argv[3] == "1"
    check_info(server_version, hive, unicode)
    check_catalog_in_step(sys.argv[4] == "1")
    check_browse(sys.argv[5] == "1")
    print("connect facts: ok")


if __name__ == "__main__":
    sys.exit(main())
