#!/usr/bin/env python3
"""Writes tests/test-costs.txt afresh: runs each ctest entry of a built sanitized tree, and each
GoogleTest suite of an entry that runs several, alone in a process, the fixtures first, and keeps
the seconds of those that took 0.6 s or more.

Usage: scripts/measure-test-costs.py [build dir (build/test)] [parallel runs (4)]
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/test"))
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else 4
LEAST = 0.6

listing = json.loads(subprocess.check_output(["ctest", "--test-dir", BUILD, "--show-only=json-v1"],
                                             stderr=subprocess.DEVNULL))
env = dict(os.environ)
env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
env.setdefault("LSAN_OPTIONS", "suppressions=%s/tests/lsan.supp" % ROOT)

setups, runs = [], []
for test in listing["tests"]:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if properties.get("DISABLED") or "command" not in test:
        continue
    command = test["command"]
    run_env = dict(env)
    for entry in properties.get("ENVIRONMENT", []):
        key, _, value = entry.partition("=")
        run_env[key] = value
    where = properties.get("WORKING_DIRECTORY", BUILD)
    filters = [a for a in command if a.startswith("--gtest_filter=")]
    suites = filters[0][len("--gtest_filter="):].split(":") if filters else []
    if len(suites) > 1:
        # One run per suite ("Suite.*").
        for suite in suites:
            runs.append((suite[:-2], [command[0], "--gtest_filter=" + suite], run_env, where))
    else:
        (setups if properties.get("FIXTURES_SETUP") else runs).append((test["name"], command, run_env, where))


def timed(run):
    name, command, run_env, where = run
    start = time.monotonic()
    result = subprocess.run(command, cwd=where, env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        print("%s failed (%d); its time is kept" % (name, result.returncode), file=sys.stderr)
    return name, time.monotonic() - start


times = [timed(run) for run in setups]
with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
    times += list(pool.map(timed, runs))

path = os.path.join(ROOT, "tests/test-costs.txt")
with open(path) as current:
    header = [line for line in current.read().splitlines() if line.startswith("#")]
kept = sorted(((seconds, name) for name, seconds in times if seconds >= LEAST and not re.search(r"\s", name)),
              reverse=True)
with open(path, "w") as out:
    out.write("\n".join(header + ["%.2f %s" % entry for entry in kept]) + "\n")
print("%d of %d runs kept in %s" % (len(kept), len(times), path))
