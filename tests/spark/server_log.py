#!/usr/bin/python3
"""Reads a Spark Thrift server's log after the tests ran against it: every statement the driver sent
was accepted, except those the tests send to fail (expected_failures.txt), and the server logged no
other error. Spark logs each statement as "Submitting query '<text>' with <id>" and a failed one as
"Error executing query with <id>"; any other ERROR line is a fault of its own, except the two that
Spark writes for every session that ends (listed below).

With --mismatches (a server the connect tests sent mismatched traffic to) the SASL negotiations
and HTTP sign-ins that failed and the Thrift errors of connections that were refused are expected
too.

Usage: server_log.py [--mismatches] <server log> [expected failures file]
"""
import os
import re
import sys

SUBMITTED = re.compile(r"Submitting query '(.*?)' with ([0-9a-f-]{36})", re.S)
FAILED = re.compile(r"ERROR SparkExecuteStatementOperation: Error executing query with ([0-9a-f-]{36})")
ERROR_LINE = re.compile(r"^\d\d/\d\d/\d\d \d\d:\d\d:\d\d ERROR (\S+): (.*)$", re.M)

# Spark writes these when a session ends: its operation-log folder is gone, and (3.5, Thrift 0.12)
# the end of the stream at a message boundary when the client closes its socket.
SESSION_END = [
    ("HiveSessionImpl", re.compile(r"Unable to access pipeout files")),
    ("TThreadPoolServer", re.compile(r"(Thrift )?error occurred during processing of message", re.I)),
]
STREAM_END_AT_MESSAGE = re.compile(r"org\.apache\.thrift\.transport\.TTransportException\n(\tat [^\n]*\n)*?\tat org\.apache\.thrift\.protocol\.TBinaryProtocol\.readMessageBegin")


def main():
    arguments = sys.argv[1:]
    mismatches = "--mismatches" in arguments
    arguments = [a for a in arguments if a != "--mismatches"]
    log_path = arguments[0]
    expected_path = arguments[1] if len(arguments) > 1 else os.path.join(os.path.dirname(__file__), "expected_failures.txt")
    if not os.path.exists(log_path):
        sys.exit("FAIL: no server log at %s (did the server start?)" % log_path)
    text = open(log_path, encoding="utf-8", errors="replace").read()
    expected = [re.compile(line.rstrip("\n"), re.S | re.I) for line in open(expected_path, encoding="utf-8")
                if line.strip() and not line.startswith("#")]

    statements = {m.group(2): m.group(1) for m in SUBMITTED.finditer(text)}
    faults = []
    for m in FAILED.finditer(text):
        statement = statements.get(m.group(1))
        if statement is None:
            faults.append("a statement failed that the log never showed: %s" % m.group(1))
        elif not any(p.search(statement) for p in expected):
            detail = text[m.end():m.end() + 600].strip().split("\n\tat ")[0]
            faults.append("Spark refused %r:\n    %s" % (statement, detail.replace("\n", "\n    ")))
    for m in ERROR_LINE.finditer(text):
        source, message = m.group(1), m.group(2)
        if source == "SparkExecuteStatementOperation" and message.startswith("Error executing query with"):
            continue
        if source == "HiveSessionImpl" and SESSION_END[0][1].search(message):
            continue
        if source == "TThreadPoolServer" and SESSION_END[1][1].search(message) and \
                (mismatches or STREAM_END_AT_MESSAGE.match(text, m.end() + 1)):
            continue
        if mismatches and source == "TSaslTransport" and message.startswith("SASL negotiation failure"):
            continue
        if mismatches and source == "ThriftHttpServlet" and \
                "Invalid user name or password" in text[m.end():m.end() + 300]:
            continue
        faults.append("the server logged: %s: %s\n    %s" % (source, message,
                                                           text[m.end():m.end() + 400].strip().replace("\n", "\n    ")))
    if not statements:
        faults.append("the log shows no statement: the tests sent nothing?")
    for fault in faults:
        print("FAIL:", fault)
    print("%d statements in %s, %d faults" % (len(statements), log_path, len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
