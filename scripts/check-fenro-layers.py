#!/usr/bin/env python3
"""Checks that includes between the sub-folders of Fenro/ run one way.

The sub-folders, from the bottom:
- Utils/: the settings record, the connection keys, product settings and small text helpers.
- Core/: the driver objects (driver, environment, connection, statement), the settings readers,
  and the interfaces through which they reach the layers above: the backend client and its
  factory (IFenroHiveClient, IFenroHiveClientFactory) and the data engine's services
  (IFenroEngineServices). The layers above install their implementations from the driver's entry.
- SQLizer/: statement texts in the server's dialect, and the result columns of its type names.
- HiveClient/: backend connections, the client's RPCs and result fetching.
- DataEngine/: the data engine, query executor, result sets and catalog metadata.

A file may include headers of its own folder and of the folders below it, never of one above.
Every include line of every source under Fenro/ is read, "Fenro/Folder/..." and paths relative to
the including file alike; a failure names the file, the line and the include. A sub-folder missing from LAYERS fails too, so a new one gets its place here.
Usage: check-fenro-layers.py [source root]; the root defaults to this checkout.
"""

import os
import re
import sys

LAYERS = ["Utils", "Core", "SQLizer", "HiveClient", "DataEngine"]
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def target_folder(include, quoted, folder, fenro):
    """The sub-folder of Fenro/ that an include names, or None for a header outside Fenro/."""
    parts = include.split("/")
    if len(parts) > 2 and parts[0] == "Fenro":
        return parts[1]
    if quoted:
        relative = os.path.relpath(os.path.normpath(os.path.join(folder, include)), fenro).split(os.sep)
        if len(relative) > 1 and relative[0] != "..":
            return relative[0]
    return None


def check(root):
    """The failures under root/Fenro, one line each."""
    fenro = os.path.join(root, "Fenro")
    rank = {name: index for index, name in enumerate(LAYERS)}
    failures = []
    for folder, _, files in sorted(os.walk(fenro)):
        relative = os.path.relpath(folder, fenro)
        if relative == ".":
            continue
        own = relative.split(os.sep)[0]
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, root)
            if own not in rank:
                failures.append("%s: folder Fenro/%s has no place in the layer order" % (shown, own))
                continue
            with open(path, encoding="utf-8", errors="replace") as stream:
                for number, line in enumerate(stream, 1):
                    match = INCLUDE.match(line)
                    target = match and target_folder(match.group(2), match.group(1) == '"', folder, fenro)
                    if not target:
                        continue
                    if target not in rank:
                        failures.append("%s:%d: %s: Fenro/%s has no place in the layer order"
                                        % (shown, number, line.strip(), target))
                    elif rank[target] > rank[own]:
                        failures.append("%s:%d: %s: %s/ may not include %s/, which lies above it"
                                        % (shown, number, line.strip(), own, target))
    return failures


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not os.path.isdir(os.path.join(root, "Fenro")):
        print("no Fenro/ under %s" % root)
        return 2
    failures = check(root)
    for failure in failures:
        print(failure)
    if failures:
        print("includes inside Fenro/ must run %s (see scripts/check-fenro-layers.py)" % " <- ".join(LAYERS))
        return 1
    print("includes inside Fenro/ run one way: %s" % " <- ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
