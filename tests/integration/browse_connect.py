"""SQLBrowseConnect rounds through unixODBC against the driver (ctypes: pyodbc has no browse).

Usage: browse_connect.py <folder holding the driver's logs>
Each round names what is still required ("KEY:Label=?") and what may be given ("*KEY:..."); the
last round connects, to a loopback port where nothing listens, and fails.
"""
import ctypes
import glob
import re
import sys

SQL_NEED_DATA = 99
SQL_ERROR = -1

odbc = ctypes.CDLL("libodbc.so.2")
odbc.SQLAllocHandle.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
odbc.SQLSetEnvAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
odbc.SQLBrowseConnect.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short, ctypes.c_char_p,
                                  ctypes.c_short, ctypes.POINTER(ctypes.c_short)]
odbc.SQLGetDiagRec.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.c_short, ctypes.c_char_p,
                               ctypes.POINTER(ctypes.c_int), ctypes.c_char_p, ctypes.c_short,
                               ctypes.POINTER(ctypes.c_short)]


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


env = ctypes.c_void_p()
odbc.SQLAllocHandle(1, None, ctypes.byref(env))
odbc.SQLSetEnvAttr(env, 200, ctypes.c_void_p(3), 0)


def browse(dbc, text):
    out = ctypes.create_string_buffer(8192)
    length = ctypes.c_short()
    rc = odbc.SQLBrowseConnect(dbc, text.encode(), len(text), out, len(out), ctypes.byref(length))
    return rc, out.value.decode()


def keys(result, required):
    """The keys of a browse result string, required ones or optional ones."""
    found = set()
    for item in result.split(";"):
        match = re.match(r"(\*?)([^:=]+)", item)
        if match and item.endswith("?") and (match.group(1) == "") == required:
            found.add(match.group(2))
    return found


def diagnostic(dbc):
    state = ctypes.create_string_buffer(6)
    native = ctypes.c_int()
    text = ctypes.create_string_buffer(1024)
    length = ctypes.c_short()
    odbc.SQLGetDiagRec(2, dbc, 1, state, ctypes.byref(native), text, len(text), ctypes.byref(length))
    return state.value.decode(), text.value.decode()


def session(rounds, last):
    """Browses the rounds (each: text, required keys, some optional keys), then connects with the
    last text, which fails (nothing listens on the port); the error's message."""
    dbc = ctypes.c_void_p()
    odbc.SQLAllocHandle(2, env, ctypes.byref(dbc))
    for text, required, offered in rounds:
        rc, result = browse(dbc, text)
        if rc != SQL_NEED_DATA:
            fail("round %r answered %d (%s): %r" % (text, rc, result, diagnostic(dbc)))
        if keys(result, True) != required:
            fail("round %r: required %r, expected %r in %r" % (text, keys(result, True), required, result))
        if not offered <= keys(result, False):
            fail("round %r: optional %r lacks %r" % (text, keys(result, False), offered))
    rc, result = browse(dbc, last)
    if rc != SQL_ERROR:
        fail("the last round %r answered %d: %r" % (last, rc, result))
    return diagnostic(dbc)[1]


session([("DRIVER={GravlinTest};Host=127.0.0.1", {"Port"}, {"AuthMech", "SSL", "ThriftTransport"}),
                   ("Port=1;AuthMech=3", {"UID", "PWD"}, set())],
                  "UID=alice;PWD=browse-secret")
# With an encrypted password the plain one is only optional: the user name alone completes the browse.
session([("DRIVER={GravlinTest};Host=127.0.0.1;Port=1;AuthMech=3;EncryptedPWD=abcd", {"UID"}, {"PWD"})],
        "UID=bob")

logs = "".join(open(name, errors="replace").read() for name in glob.glob(sys.argv[1] + "/*.log"))
if "DSIConnSettingResponseMap" not in logs:
    fail("the browse rounds were not logged")
if "browse-secret" in logs or "abcd" in logs:
    fail("a secret of the browse rounds reached the log")
print("browse connect: ok")
