#!/usr/bin/python3
"""Reads a Spark Thrift server's log after the tests ran against it: every statement the driver sent
was accepted, except those the tests send to fail (expected_failures.txt), and the server logged no
other error. Spark logs each statement as "Submitting query '<text>' with <id>" and a failed one as
"Error executing query with <id>"; any other ERROR line is a fault of its own, except the two that
Spark writes for every session that ends (listed below).

Tests that send many statements to fail by design (the fidelity check) list them, one JSON text a
line, in files *.jsonl of the folder expected-failures beside the log: those are expected too; a
file *.sessions there holds the number of sessions a test ended with their socket on purpose.

With --mismatches (a server the connect tests sent mismatched traffic to) the SASL negotiations
and HTTP sign-ins that failed and the Thrift errors of connections that were refused are expected
too.

Usage: server_log.py [--mismatches] <server log> [expected failures file]
"""
import json
import os
import re
import sys

SUBMITTED = re.compile(r"Submitting query '(.*?)' with ([0-9a-f-]{36})", re.S)
FAILED = re.compile(r"ERROR SparkExecuteStatementOperation: Error executing query with ([0-9a-f-]{36})")
CLOSED = re.compile(r"Close statement with ([0-9a-f-]{36})")
ERROR_LINE = re.compile(r"^\d\d/\d\d/\d\d \d\d:\d\d:\d\d ERROR (\S+): (.*)$", re.M)

# A statement that fails on a value in its data (a zero divisor under an interval) fails its task.
DATA_ERROR = [
    ("Executor", re.compile(r"^Exception in task ")),
    ("TaskSetManager", re.compile(r"^Task \S+ in stage \S+ failed 1 times; aborting job$")),
]
DATA_ERROR_CAUSE = re.compile(r"\norg\.apache\.spark\.Spark(Arithmetic|Runtime|DateTime|NumberFormat)Exception: \[")
# A session's read of a table another session made again finds the files it had listed gone.
GONE_FILE_CAUSE = re.compile(r"\norg\.apache\.spark\.(SparkFileNotFoundException: File |"
                             r"SparkException: \[FAILED_READ_FILE\.FILE_NOT_EXIST\] )")
# Spark writes these when a session ends: its operation-log folder is gone, and (3.5, Thrift 0.12)
# the end of the stream at a message boundary when the client closes its socket.
# A write stopped by a cancel or a time-out aborts its job and tasks (cancel.py's timed-out INSERT).
WRITE_ABORTED = [
    ("FileFormatWriter", re.compile(r"^Aborting job |^Job:? \S.* aborted\.$")),
    ("Utils", re.compile(r"^Aborting task$")),
]
# A statement that fails or is cancelled while a broadcast of its plan is being stored: Spark cancels
# its job group, and the store of the broadcast fails.
BROADCAST_DROPPED = ("TorrentBroadcast", re.compile(r"^Store broadcast broadcast_\d+ fail, remove all pieces"))
JOB_GROUP_CANCELLED = re.compile(r" INFO DAGScheduler: Asked to cancel job group ")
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

    listed = set()
    # Sessions a test ended with their socket on purpose (fetch_cut.py's cuts), a count a file.
    sessions_cut = 0
    folder = os.path.join(os.path.dirname(log_path), "expected-failures")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".jsonl"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                listed.update(json.loads(line) for line in f if line.strip())
        elif name.endswith(".sessions"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                sessions_cut += int(f.read().strip() or 0)

    statements = {m.group(2): m.group(1) for m in SUBMITTED.finditer(text)}
    faults = []
    for m in FAILED.finditer(text):
        statement = statements.get(m.group(1))
        if statement is None:
            faults.append("a statement failed that the log never showed: %s" % m.group(1))
        elif statement not in listed and not any(p.search(statement) for p in expected):
            detail = text[m.end():m.end() + 600].strip().split("\n\tat ")[0]
            faults.append("Spark refused %r:\n    %s" % (statement, detail.replace("\n", "\n    ")))
    # Spark ends a session whose socket closed before CloseSession: a client that never
    # disconnected, or a cancel that shut the socket that opened the session.
    for m in re.finditer(r"^(\d\d/\d\d/\d\d \d\d:\d\d:\d\d) INFO ThriftCLIService: Session disconnected without closing "
                         r"properly", text, re.M):
        if sessions_cut > 0:
            sessions_cut -= 1
            continue
        # The session's statements close right after: the first names the test.
        closed = CLOSED.search(text, m.end(), m.end() + 2000)
        statement = statements.get(closed.group(1), "") if closed else ""
        faults.append("a session ended with its socket at %s, not by CloseSession%s" %
                      (m.group(1), " (its statement %r)" % statement[:200] if statement else ""))
    for m in ERROR_LINE.finditer(text):
        source, message = m.group(1), m.group(2)
        if source == "SparkExecuteStatementOperation" and message.startswith("Error executing query with"):
            continue
        if source == "HiveSessionImpl" and SESSION_END[0][1].search(message):
            continue
        if any(source == name and pattern.search(message) for name, pattern in WRITE_ABORTED):
            continue
        if source == BROADCAST_DROPPED[0] and BROADCAST_DROPPED[1].search(message) and \
                JOB_GROUP_CANCELLED.search(text, max(0, m.start() - 20000), m.start()):
            continue
        if source == "Executor" and DATA_ERROR[0][1].search(message) and \
                (DATA_ERROR_CAUSE.match(text, m.end()) or GONE_FILE_CAUSE.match(text, m.end())):
            continue
        if source == "TaskSetManager" and DATA_ERROR[1][1].search(message):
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
