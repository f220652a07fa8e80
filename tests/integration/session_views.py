"""What one session sees of another's work (run by default_mode_faults.sh), pyodbc in both modes
against the test server answering as Spark 3.5 and as 4.3: global temporary views, which every
session reads in global_temp, and a session's stale reads of a table of a file source. The cases
and Spark's answers are those tests/spark/spark_catalog.py checks against Spark itself.

Usage: session_views.py <test server>
"""
import os
import sys
import tempfile

import pyodbc

from default_mode_faults import Server, check, failures

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spark"))
import releases  # noqa: E402
from session_views import run_cases  # noqa: E402


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-session-views-") as folder:
        for release in releases.NAMES:
            with Server(program, folder, "--spark-release", release) as server:
                for native in ("0", "1"):
                    text = server.text().replace("UseNativeQuery=0", "UseNativeQuery=" + native)
                    found = run_cases(lambda: pyodbc.connect(text, autocommit=True), release)
                    for failure in found:
                        check(False, "Spark %s, UseNativeQuery=%s: %s" % (release, native, failure))
                    print("Spark %s, UseNativeQuery=%s: %s" % (release, native, "FAILED" if found else "ok"))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
