#!/usr/bin/python3
"""Connects through pyodbc to Spark servers of each kind (run by connect.sh, which starts them)
with the keys a user would set for it, and with keys that do not fit the server: each connection
that fits runs a statement in both modes, and each that does not fails with the SQLSTATE and a
text that names the cause.

Usage: connect.py <variant>=<port> ...  (variants: sasl, nosasl, http, tls, https; the TLS ones'
certificates are <folder>/server.pem, the folder given by SPARK_VARIANT_<VARIANT>)
"""
import os
import sys
import time

import pyodbc

from spark_cases import MODES, Failures, error_of

PORTS = dict(argument.split("=", 1) for argument in sys.argv[1:])
# The servers that check passwords take only this user and password (scripts/spark-server.sh).
USER, PASSWORD = "spark", "spark-secret"

SASL = "AuthMech=3;ThriftTransport=1;SSL=0"
NOSASL = "AuthMech=0;ThriftTransport=0;SSL=0"
HTTP = "AuthMech=3;ThriftTransport=2;HTTPPath=cliservice;SSL=0"
TLS = "AuthMech=3;ThriftTransport=1;SSL=1;TrustedCerts=%(pem)s"
HTTPS = "AuthMech=3;ThriftTransport=2;HTTPPath=cliservice;SSL=1;TrustedCerts=%(pem)s"

# (name, server, keys, password, None for a connection that works or (SQLSTATE, [texts]) for one
# refused with those texts in its message).
CASES = [
    ("SASL PLAIN, any user", "sasl", SASL, "whatever", None),
    ("user name only (AuthMech=2)", "sasl", "AuthMech=2;ThriftTransport=1;SSL=0", "", None),
    ("no SASL", "nosasl", NOSASL, "", None),
    ("HTTP", "http", HTTP, PASSWORD, None),
    ("TLS", "tls", TLS, PASSWORD, None),
    ("TLS with a self-signed certificate allowed", "tls", "AuthMech=3;ThriftTransport=1;SSL=1;AllowSelfSignedServerCert=1",
     PASSWORD, None),
    ("HTTPS", "https", HTTPS, "whatever", None),
    ("a wrong password over SASL", "tls", TLS, "wrong", ("28000", ["Authentication failed"])),
    ("a wrong password over HTTP", "http", HTTP, "wrong", ("28000", ["401"])),
    ("a port where no server listens", "closed", SASL, "", ("08001", ["Connection refused"])),
    ("TLS against a plain server", "sasl", TLS, "", ("HY000", ["may not accept SSL connections"])),
    ("TLS against a plain HTTP server", "http", HTTPS, PASSWORD, ("HY000", ["may not accept SSL connections"])),
    ("plain against a TLS server", "tls", SASL, PASSWORD, ("HY000", ["may expect SSL"])),
    ("plain HTTP against an HTTPS server", "https", HTTP, "", ("HY000", ["may expect SSL"])),
    ("no SASL against a SASL server", "sasl", NOSASL, "", ("HY000", ["may expect SASL"])),
    ("SASL against a server without it", "nosasl", SASL, "", ("HY000", ["uses SASL, but the server may not"])),
    ("HTTP against a binary server", "sasl", HTTP, "", ("HY000", ["without an HTTP response", "binary transport"])),
    ("binary against an HTTP server", "http", SASL, PASSWORD, ("HY000", ["HTTP"])),
    ("TLS without the server's certificate trusted", "tls", "AuthMech=3;ThriftTransport=1;SSL=1", PASSWORD,
     ("HY000", ["certificate"])),
]
# Texts that name a cause that is not the one of the case.
WRONG_CAUSES = ["minimum protocol version", "failed: Could not refill buffer"]

failures = Failures()
for name, server, keys, password, refusal in CASES:
    if server != "closed" and server not in PORTS:
        continue
    if server == "closed":
        # A port taken and released: nothing listens there now.
        import socket
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
    else:
        port = PORTS[server]
    # A server without TLS has no certificate: the system's authorities are trusted then.
    folder = os.environ.get("SPARK_VARIANT_" + server.upper())
    pem = os.path.join(folder or "", "server.pem")
    keys = keys % {"pem": pem if os.path.exists(pem) else "/etc/ssl/certs/ca-certificates.crt"}
    for native in MODES:
        what = "%s (UseNativeQuery=%d)" % (name, native)
        text = "DSN=GravlinDSN;Host=127.0.0.1;Port=%s;%s;UID=%s;PWD=%s;UseNativeQuery=%d" % (
            port, keys, USER, password, native)
        began = time.monotonic()
        rows = []

        def run():
            # The login time-out is the connection's attribute (pyodbc's timeout=): no key sets it.
            connection = pyodbc.connect(text, autocommit=True, timeout=30)
            rows.extend(connection.cursor().execute("SELECT 6 * 7").fetchall())
            connection.close()

        outcome = error_of(run)
        took = time.monotonic() - began
        if refusal is None:
            failures.check(outcome is None and rows and rows[0][0] == 42,
                           "%s: %r %r" % (what, outcome, rows))
            continue
        state, texts = refusal
        if not failures.check(outcome is not None, "%s: connected: %r" % (what, rows)):
            continue
        failures.check(outcome[0] == state and all(t in outcome[1] for t in texts) and
                       not any(t in outcome[1] for t in WRONG_CAUSES),
                       "%s: %s %r, not %s with %s" % (what, outcome[0], outcome[1], state, texts))
        # A refusal comes at once, not at the login time-out.
        failures.check(took < 20, "%s: refused after %.1f s" % (what, took))
        # Only the first mode for a refusal: the mode plays no part before the session opens.
        break

failures.finish("connect " + " ".join(sorted(PORTS)))
