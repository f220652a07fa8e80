"""Shared by the pyodbc scripts of the real-Spark tests: connections to the release's server
(GravlinDSN, written by pyodbc.sh) and the checks of an outcome."""
import os

import pyodbc

import releases

RELEASE = os.environ["SPARK_RELEASE"]
# What the release is expected to answer (releases.txt).
SPARK = releases.RELEASES[RELEASE]
MODES = (0, 1)


def connect(native, extra="", **keywords):
    """A connection to the shared server in the given mode (UseNativeQuery), autocommit on."""
    text = "DSN=GravlinDSN;UID=spark;PWD=any;UseNativeQuery=%d;%s" % (native, extra)
    return pyodbc.connect(text, autocommit=True, **keywords)


def error_of(call):
    """(SQLSTATE, message) of the pyodbc error the call raises, or None when it succeeds."""
    try:
        call()
    except pyodbc.Error as e:
        return e.args[0], e.args[1] if len(e.args) > 1 else ""
    return None


class Failures:
    """Collects the failed checks of a script, so one run shows them all."""

    def __init__(self):
        self.lines = []

    def check(self, condition, what):
        if not condition:
            self.lines.append(what)
            print("FAIL:", what)
        return condition

    def finish(self, name):
        print("%s: %d failures" % (name, len(self.lines)))
        raise SystemExit(1 if self.lines else 0)
