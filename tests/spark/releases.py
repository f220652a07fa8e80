#!/usr/bin/python3
"""The Spark releases of releases.txt, for the Python tests and (as a command) the shell scripts.

releases.py <release> <column>: one cell of a release named by its name or its version (version,
sha256)."""
import collections
import os
import re
import sys

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "releases.txt")
Release = collections.namedtuple("Release", "name version sha256 ansi timestamp_ntz")
SWITCHES = {"ansi": {"on": True, "off": False}, "timestamp_ntz": {"yes": True, "no": False}}


def load(path=PATH):
    """{name: Release} in the file's order; exits on a line that is not a release."""
    releases = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = [c.strip() for c in line.split("|")]
            where = "%s:%d" % (path, number)
            if len(cells) != len(Release._fields) or not all(cells):
                sys.exit("%s: not 'release | version | sha256 | ANSI | TIMESTAMP_NTZ'" % where)
            values = dict(zip(Release._fields, cells))
            # The tests' names take the release without its dot: Spark35_Smoke.
            if not re.fullmatch(r"\d+\.\d+", values["name"]):
                sys.exit("%s: release %r is not <major>.<minor>" % (where, values["name"]))
            for column, words in SWITCHES.items():
                if values[column] not in words:
                    sys.exit("%s: %s is %r, not %s" % (where, column, values[column], " or ".join(words)))
                values[column] = words[values[column]]
            if values["name"] in releases:
                sys.exit("%s: release %s listed twice" % (where, values["name"]))
            releases[values["name"]] = Release(**values)
    return releases


RELEASES = load()
NAMES = tuple(RELEASES)


def find(text):
    """The release named by its name or its full version, or None."""
    return RELEASES.get(text) or next((r for r in RELEASES.values() if r.version == text), None)


def main(arguments):
    if len(arguments) != 2 or arguments[1] not in Release._fields:
        sys.exit("usage: releases.py <release> <%s>" % "|".join(Release._fields))
    release = find(arguments[0])
    if release is None:
        sys.exit("unknown release '%s': %s has %s" % (arguments[0], os.path.basename(PATH), ", ".join(NAMES)))
    print(getattr(release, arguments[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
