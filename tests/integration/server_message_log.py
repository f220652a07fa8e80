#!/usr/bin/env python3
"""A server whose error message echoes a bound value (the test server answers every statement
holding the value with such an error): the application's diagnostic holds the value, and the
driver's logs hold it only with EnableLogParameters; without it they say the message is withheld.
Statements whose values the driver writes into the text: one parameter set, several sets in one
execution (row-count statements, each set its own), and INSERT ... VALUES of several sets (one
statement). In native-query mode without native parameters the value is never sent.
Usage: server_message_log.py <connection string> <value> <EnableLogParameters 0|1> <log folder>
"""

import os
import sys

import pyodbc

WITHHELD = "the server's message is withheld, as it may hold parameter values"


def check(condition, what):
    if not condition:
        print("FAILED: " + what)
        sys.exit(1)


def log_texts(folder):
    texts = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as handle:
                texts[path] = handle.read().decode("utf-8", "replace")
    return texts


def failure(connection_string, run):
    connection = pyodbc.connect(connection_string, autocommit=True)
    try:
        run(connection.cursor())
    except pyodbc.Error as error:
        return str(error)
    finally:
        connection.close()
    return None


def main():
    connection_string, value, logged, folder = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4]

    def several(sql, rows):
        def run(cursor):
            cursor.fast_executemany = True
            cursor.executemany(sql, rows)
        return run

    cases = [
        ("one set", "UseNativeQuery=0",
         lambda cursor: cursor.execute("SELECT i FROM dm_t WHERE s = ?", value)),
        ("several sets", "UseNativeQuery=0",
         several("DELETE FROM dm_t WHERE s = ? AND i = 9", [("a",), (value,)])),
        ("INSERT ... VALUES of several sets", "UseNativeQuery=0",
         several("INSERT INTO dm_rows (id, name) VALUES (?, ?)", [(1, "a"), (2, value)])),
    ]
    for name, mode, run in cases:
        message = failure(connection_string + ";" + mode, run)
        check(message is not None, name + ": no error")
        check(value in message, name + ": the diagnostic lacks the server's message: " + message)

    # Native-query mode without native parameters sends the marker, never the value: the
    # server's answer to that text holds no value of the application's.
    native = failure(connection_string + ";UseNativeQuery=1;EnableNativeParameterizedQuery=0",
                     lambda cursor: cursor.execute("SELECT i FROM dm_t WHERE s = ?", value))
    check(native is None or value not in native, "native mode: the value reached the server: " + str(native))

    texts = log_texts(folder)
    check(texts, "no log in " + folder)
    holding = [path for path, text in texts.items() if value in text]
    if logged:
        check(holding, "EnableLogParameters=1: the value is in no log")
    else:
        check(not holding, "the value reached " + ", ".join(holding))
        check(any(WITHHELD in text for text in texts.values()), "no log says the message is withheld")
    print("server message log (EnableLogParameters=%d): ok" % logged)
    return 0


if __name__ == "__main__":
    sys.exit(main())
