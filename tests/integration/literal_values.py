#!/usr/bin/python3
"""The default mode against the test server, which substitutes ${...} as Spark does (run by
default_mode_faults.sh): values bound through each path, the application's literals and names
reach the server as the application's characters, with substitution on and off; the cases are
those of the real-Spark test (tests/spark/literal_values.py), the session reading literals as
written aside, as the test server does not.

Usage: literal_values.py <test server>
"""
import os
import sys
import tempfile

import pyodbc

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spark"))
import literal_values  # noqa: E402
from default_mode_faults import Server  # noqa: E402


def main():
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAIL " + what)

    with tempfile.TemporaryDirectory(prefix="gravlin-literal-values-") as folder:
        with Server(sys.argv[1], folder) as server:
            literal_values.check_values(lambda extra: pyodbc.connect(server.text(extra), autocommit=True), check,
                                        "lv_values", as_written=False, using="")
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
