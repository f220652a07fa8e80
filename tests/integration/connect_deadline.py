"""Connects against peers that stall, and connects that fail, through unixODBC.

Each stall point (a listener that accepts and never answers, a server that never answers
OpenSession, a silent plain or TLS proxy, a TLS handshake that never completes) with a login
time-out, once with the default socket time-out and once with none: SQLDriverConnect must fail
with HYT00 within the time-out plus one second, and freeing the handle must not wait on the peer.
pyodbc runs the same connects; it retries a failed wide connect with the ANSI call, so its users
wait up to twice as long. Then the causes that failed connects name, and those of keys that do not
fit the server.
Usage: GRAVLIN_DRIVER=<driver library> connect_deadline.py <stalling server port> <CA file>
(or, for one connect in a process of its own: connect_deadline.py timed|untimed|pyodbc <text>)
"""
import ctypes
import json
import os
import socket
import subprocess
import sys
import threading
import time

import pyodbc

LOGIN_TIMEOUT = 2
SLACK = 1.0
FREE_BOUND = 2.0
# A connect still running after this long is reported as hanging, and its process killed.
HANG = 30.0

SQL_HANDLE_ENV, SQL_HANDLE_DBC = 1, 2
SQL_ATTR_ODBC_VERSION, SQL_ATTR_LOGIN_TIMEOUT = 200, 103
SQL_NTS, SQL_ERROR = -3, -1

odbc = ctypes.CDLL("libodbc.so.2")
odbc.SQLAllocHandle.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
odbc.SQLSetEnvAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
odbc.SQLSetConnectAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
odbc.SQLDriverConnect.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short,
                                  ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short), ctypes.c_ushort]
odbc.SQLGetDiagRec.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.c_short, ctypes.c_char_p,
                               ctypes.POINTER(ctypes.c_int), ctypes.c_char_p, ctypes.c_short,
                               ctypes.POINTER(ctypes.c_short)]
odbc.SQLFreeHandle.argtypes = [ctypes.c_short, ctypes.c_void_p]


class Silent:
    """A loopback listener that accepts and never answers: a stalled server or proxy."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.port = self.sock.getsockname()[1]
        self.held = []
        threading.Thread(target=self.hold, daemon=True).start()

    def hold(self):
        while True:
            self.held.append(self.sock.accept()[0])


def warm_up():
    """Loads and starts the driver before anything is timed: under the sanitizers its loading
    alone takes seconds. Kept loaded, the driver manager's unloading leaves it in place."""
    ctypes.CDLL(os.environ["GRAVLIN_DRIVER"], mode=ctypes.RTLD_GLOBAL)
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    connect(f"DRIVER={{Gravlin}};Host=127.0.0.1;Port={holder.getsockname()[1]};AuthMech=0;SSL=0", 0)


def connect(text, login_timeout):
    """SQLDriverConnect: (return code, SQLSTATE, message, seconds connecting, seconds freeing)."""
    env, dbc = ctypes.c_void_p(), ctypes.c_void_p()
    odbc.SQLAllocHandle(SQL_HANDLE_ENV, None, ctypes.byref(env))
    odbc.SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(3), 0)
    odbc.SQLAllocHandle(SQL_HANDLE_DBC, env, ctypes.byref(dbc))
    if login_timeout:
        odbc.SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, ctypes.c_void_p(login_timeout), 0)
    start = time.monotonic()
    rc = odbc.SQLDriverConnect(dbc, None, text.encode(), SQL_NTS, None, 0, None, 0)
    connecting = time.monotonic() - start
    state, message = ctypes.create_string_buffer(6), ctypes.create_string_buffer(2048)
    native, length = ctypes.c_int(), ctypes.c_short()
    odbc.SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, ctypes.byref(native), message, 2048, ctypes.byref(length))
    start = time.monotonic()
    odbc.SQLFreeHandle(SQL_HANDLE_DBC, dbc)
    freeing = time.monotonic() - start
    odbc.SQLFreeHandle(SQL_HANDLE_ENV, env)
    return rc, state.value.decode(), message.value.decode(errors="replace"), connecting, freeing


def through_pyodbc(text):
    """pyodbc.connect with the login time-out: (SQLSTATE or "connected", seconds)."""
    start = time.monotonic()
    try:
        pyodbc.connect(text, timeout=LOGIN_TIMEOUT, autocommit=True).close()
        outcome = "connected"
    except pyodbc.Error as error:
        outcome = error.args[0]
    return outcome, time.monotonic() - start


def in_parallel(jobs, hanging, script=__file__):
    """Runs each (name, way, text) in a process of its own (the driver manager serialises calls
    into one driver within a process) as "<script> <way> <text>"; returns {name: result}. The
    names of calls still running after HANG seconds go to hanging, and their processes are killed."""
    processes = [(name, subprocess.Popen([sys.executable, script, way, text], stdout=subprocess.PIPE, text=True))
                 for name, way, text in jobs]
    results = {}
    end = time.monotonic() + HANG
    for name, process in processes:
        try:
            out, _ = process.communicate(timeout=max(0.0, end - time.monotonic()))
            results[name] = tuple(json.loads(out))
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            hanging.append(name)
    return results


def main():
    server_port, ca = int(sys.argv[1]), sys.argv[2]
    silent = Silent()
    login = "DRIVER={Gravlin};UID=alice;PWD=wonderland;AuthMech=3;"
    stalls = {
        "accept only, SASL": f"Host=127.0.0.1;Port={silent.port};ThriftTransport=1;SSL=0",
        "accept only, binary": f"Host=127.0.0.1;Port={silent.port};ThriftTransport=0;SSL=0",
        "OpenSession stalled": f"Host=127.0.0.1;Port={server_port};ThriftTransport=1;SSL=0",
        "plain proxy silent": f"Host=127.0.0.1;Port={server_port};ThriftTransport=1;SSL=0;"
                              f"UseProxy=1;ProxyHost=127.0.0.1;ProxyPort={silent.port}",
        "TLS proxy silent": f"Host=localhost;Port={server_port};ThriftTransport=1;SSL=1;TrustedCerts={ca};"
                            f"UseProxy=1;ProxyHost=127.0.0.1;ProxyPort={silent.port}",
        "TLS handshake stalled": f"Host=localhost;Port={silent.port};ThriftTransport=0;SSL=1;TrustedCerts={ca}",
    }
    columns = {"login time-out": "", "SocketTimeout=0": ";SocketTimeout=0"}
    failures = []
    hanging = []
    jobs = [((stall, column), "timed", login + stalls[stall] + columns[column]) for stall in stalls for column in columns]
    for (stall, column), (rc, state, message, connecting, freeing) in sorted(in_parallel(jobs, hanging).items()):
        print(f"{stall:24} {column:16} SQLDriverConnect {connecting:5.2f} s, free {freeing:5.2f} s: {state} {message}")
        if rc != SQL_ERROR or state != "HYT00":
            failures.append(f"{stall}, {column}: expected HYT00, got {rc} {state} {message}")
        if connecting > LOGIN_TIMEOUT + SLACK:
            failures.append(f"{stall}, {column}: SQLDriverConnect took {connecting:.2f} s")
        if freeing > FREE_BOUND:
            failures.append(f"{stall}, {column}: SQLFreeHandle took {freeing:.2f} s")

    jobs = [(stall, "pyodbc", login + stalls[stall]) for stall in stalls]
    for stall, (outcome, seconds) in sorted(in_parallel(jobs, hanging).items()):
        print(f"{stall:24} pyodbc.connect(timeout={LOGIN_TIMEOUT}) {seconds:5.2f} s: {outcome}")
        if outcome != "HYT00":
            failures.append(f"{stall}, pyodbc: expected HYT00, got {outcome}")
        if seconds > 2 * (LOGIN_TIMEOUT + SLACK):
            failures.append(f"{stall}, pyodbc: connect took {seconds:.2f} s")

    # The cause of a failed connect: the system's reason, a time-out named as one, no guessed
    # SASL or SSL mismatch; a line break in ProxyHost refused without echoing it.
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    refused = holder.getsockname()[1]
    causes = [
        ("refused port", f"Host=127.0.0.1;Port={refused};ThriftTransport=1;SSL=0", "08001", "Connection refused"),
        ("refused port, SSL", f"Host=localhost;Port={refused};SSL=1;TrustedCerts={ca}", "08001", "Connection refused"),
        ("unknown host", f"Host=no-such-host.invalid;Port={refused};SSL=0", "08001", "resolve"),
        ("socket time-out, SASL", f"Host=127.0.0.1;Port={silent.port};ThriftTransport=1;SSL=0;SocketTimeout=1",
         "08001", "timed out"),
        ("socket time-out, TLS handshake",
         f"Host=localhost;Port={silent.port};ThriftTransport=1;SSL=1;TrustedCerts={ca};SocketTimeout=1",
         "08001", "timed out"),
        ("line break in ProxyHost", f"Host=127.0.0.1;Port={refused};UseProxy=1;ProxyPort=1;"
                                    "ProxyHost=proxy\r\nX-Injected: 1", "HY000", "ProxyHost"),
    ]
    jobs = [(name, "untimed", login + text) for name, text, _, _ in causes]
    results = in_parallel(jobs, hanging)
    for name, _, state, words in causes:
        if name not in results:
            continue
        rc, got_state, message, connecting, _ = results[name]
        print(f"{name:32} {connecting:5.2f} s: {got_state} {message!r}")
        if rc != SQL_ERROR or got_state != state or words not in message:
            failures.append(f"{name}: expected {state} naming '{words}', got {rc} {got_state} {message!r}")
        for guess in ("SASL", "expect SSL", "accept SSL", "minimum protocol", "\r", "\n", "X-Injected"):
            if guess in message:
                failures.append(f"{name}: the message holds '{guess!r}': {message!r}")
    # Keys that do not fit the server (a SASL server here): the cause its answer names, never the
    # guesses that do not fit ("minimum protocol" for a plain server, "Could not refill buffer").
    mismatches = [
        ("no SASL against SASL", f"Host=127.0.0.1;Port={server_port};AuthMech=0;ThriftTransport=0;SSL=0",
         "may expect SASL"),
        ("TLS against plain", f"Host=localhost;Port={server_port};ThriftTransport=1;SSL=1;TrustedCerts={ca}",
         "may not accept SSL connections"),
        ("HTTP against binary", f"Host=127.0.0.1;Port={server_port};ThriftTransport=2;HTTPPath=cliservice;SSL=0",
         "without an HTTP response"),
    ]
    results = in_parallel([(name, "untimed", login + text) for name, text, _ in mismatches], hanging)
    for name, _, words in mismatches:
        if name not in results:
            continue
        rc, got_state, message, connecting, _ = results[name]
        print(f"{name:32} {connecting:5.2f} s: {got_state} {message!r}")
        if rc != SQL_ERROR or words not in message or "minimum protocol" in message or \
                "failed: Could not refill buffer" in message:
            failures.append(f"{name}: expected a message naming '{words}', got {rc} {got_state} {message!r}")
    failures += [f"{name}: still running after {HANG:.0f} s" for name in hanging]
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] in ("timed", "untimed"):
        warm_up()
        print(json.dumps(connect(sys.argv[2], LOGIN_TIMEOUT if "timed" == sys.argv[1] else 0)))
    elif "pyodbc" == sys.argv[1]:
        warm_up()
        print(json.dumps(through_pyodbc(sys.argv[2])))
    else:
        sys.exit(main())
